// Draws a gallery of each theme: every button kind and variant in every state, the
// labels, panels, fields and icons, and the style helpers' boxes, at the landscape
// and the portrait design size. Items flow into rows that wrap at the design's
// width and onto a further page when the design's height is used up, so nothing is
// clipped. The pictures go into the build folder; the test checks that every
// character has a glyph in its font, that no text is squeezed, that no two items
// overlap and that every item lies on the page.
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/line_edit.h"
#include "stage/panel_container.h"
#include "stage/stage.h"
#include "stage/texture_rect.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/palette.h"
#include "ui/theme/themes.h"
#include "ui/theme/ui_style.h"

#include <QDir>
#include <QFontInfo>
#include <QLineEdit>
#include <QRawFont>
#include <QTest>

#include <functional>
#include <set>
#include <vector>

namespace {

using State = Button::DrawState;

struct Column {
    const char* text;
    State state;
    bool focus;
};
const Column STATES[] = {{"正常", State::NORMAL, false},   {"悬停", State::HOVER, false},
                         {"按下", State::PRESSED, false},  {"禁用", State::DISABLED, false},
                         {"焦点", State::NORMAL, true}};
const Column HOVER_PRESSED{"选中悬停", State::HOVER_PRESSED, false};

struct Look {
    bool dark;
    std::shared_ptr<const Theme> theme;
    QColor page;    // page background
    QColor accent;  // fill of the style helpers' boxes
    QColor on_accent, on_panel;
};

Look look_of(bool dark) {
    if (dark) return {true, Themes::dark(), Palette::BG_DEEP, Palette::GOLD, Palette::INK, Palette::IVORY};
    return {false, Themes::hall(), HallPalette::CARD_SOFT, HallPalette::ORANGE, Qt::white, Palette::IVORY};
}

// The theme's variants of a kind: the usual ones first, then any other.
QStringList variants_of(const Theme& t, const QString& kind, const QStringList& usual) {
    QStringList out;
    if (t.find(kind)) out << QString();
    for (const QString& v : usual)
        if (const ThemeType* tt = t.find(v); tt && tt->base_type == kind) out << v;
    for (const auto& [name, tt] : t.types)
        if (tt.base_type == kind && !out.contains(name)) out << name;
    return out;
}

// A section is a heading and the items made for it; it is made again on a new page
// when it does not fit on the current one.
struct Section {
    QString heading;
    std::function<QList<Control*>()> make;
};

Label* text(const QString& s, const QString& variant = {}) {
    auto* l = new Label(s);
    l->set_variant(variant);
    return l;
}

Label* boxed(const QString& s, const StyleBox& box, const QColor& color) {
    auto* l = new Label(s);
    l->add_style_override(QStringLiteral("normal"), box);
    UIStyle::font_color(l, color);
    return l;
}

QList<Section> sections(const Look& look) {
    const Theme& t = *look.theme;
    QList<Section> out;
    out << Section{{}, [look] {
                       return QList<Control*>{
                           text(look.dark ? QStringLiteral("深色主题 · 牌桌") : QStringLiteral("浅色主题 · 大厅"),
                                QStringLiteral("TitleLabel")),
                           text(QStringLiteral("每种按钮在每种状态下各一个"), QStringLiteral("SubtleLabel"))};
                   }};

    const QStringList buttons = variants_of(t, QStringLiteral("Button"),
                                            {"PrimaryButton", "SecondaryButton", "DangerButton", "GhostButton",
                                             "TableChip", "SegmentButton", "ChipButton"});
    for (const QString& variant : buttons) {
        const bool toggle = t.style(variant, QStringLiteral("hover_pressed")) != nullptr;
        out << Section{variant.isEmpty() ? QStringLiteral("Button") : variant, [variant, toggle] {
                           QList<Column> columns(std::begin(STATES), std::end(STATES));
                           if (toggle) columns << HOVER_PRESSED;
                           QList<Control*> items;
                           for (const Column& c : columns) {
                               auto* b = new Button(QString::fromUtf8(c.text));
                               b->set_variant(variant);
                               b->set_disabled(c.state == State::DISABLED);
                               b->set_preview(c.state, c.focus);
                               items << b;
                           }
                           return items;
                       }};
    }

    out << Section{QStringLiteral("Label"), [&t] {
                       QList<Control*> items;
                       const QStringList labels = variants_of(t, QStringLiteral("Label"),
                                                              {"TitleLabel", "SubtleLabel", "Chip"});
                       for (const QString& v : labels) {
                           const QString sample = v == QLatin1String("TitleLabel") ? QStringLiteral("房号 标题")
                                                  : v == QLatin1String("Chip")     ? QStringLiteral("新手场")
                                                  : v.isEmpty() ? QStringLiteral("余额 1,250.00 U")
                                                                : QStringLiteral("次要文字 %1").arg(v);
                           items << text(sample, v);
                       }
                       return items;
                   }};

    out << Section{QStringLiteral("PanelContainer · LineEdit"), [&t] {
                       QList<Control*> items;
                       for (const QString& v : variants_of(t, QStringLiteral("PanelContainer"), {"Card"})) {
                           auto* panel = new PanelContainer;
                           panel->set_variant(v);
                           panel->set_spacing(8);
                           panel->add(text(v.isEmpty() ? QStringLiteral("面板") : QStringLiteral("卡片 ") + v), 0,
                                      Qt::AlignLeft);
                           panel->add(text(QStringLiteral("输入六位房号加入"), QStringLiteral("SubtleLabel")), 0,
                                      Qt::AlignLeft);
                           items << panel;
                       }
                       const auto field = [](const QString& value, const QString& placeholder) {
                           auto* f = new LineEdit;
                           f->set_text(value);
                           f->set_placeholder(placeholder);
                           f->setMinimumWidth(200);
                           f->setMaximumWidth(200);
                           return f;
                       };
                       items << field({}, QStringLiteral("请输入房号")) << field(QStringLiteral("玩家8866"), {});
                       auto* focused = field(QStringLiteral("正在输入"), {});
                       focused->setObjectName(QStringLiteral("focused"));
                       auto* read_only = field(QStringLiteral("只读 8866"), {});
                       read_only->set_read_only(true);
                       items << focused << read_only;
                       return items;
                   }};

    std::set<QString> icons;
    for (const auto& [type, tt] : t.types)
        for (const auto& [name, path] : tt.icons) icons.insert(path);
    if (!icons.empty())
        out << Section{QStringLiteral("icons"), [icons] {
                           QList<Control*> items;
                           for (const QString& path : icons) items << new TextureRect(path);
                           return items;
                       }};

    out << Section{QStringLiteral("UIStyle"), [look] {
                       QList<Control*> items;
                       for (const char* state : {"normal", "hover", "pressed", "disabled"})
                           items << boxed(QStringLiteral("raised %1").arg(QLatin1String(state)),
                                          UIStyle::raised(look.accent, QString::fromLatin1(state)), look.on_accent);
                       items << boxed(QStringLiteral("pill 胶囊"), UIStyle::pill(look.accent), look.on_accent)
                             << boxed(QStringLiteral("panel 面板"), UIStyle::panel(), look.on_panel)
                             << boxed(QStringLiteral("flat 平面"), UIStyle::flat(Colors::at_alpha(look.accent, 0.2)),
                                      look.dark ? look.accent : HallPalette::ORANGE_DARK);
                       if (!look.dark) {
                           // The hall's white back button and coin pill sit on its sky.
                           auto* sky = new PanelContainer;
                           sky->add_style_override(QStringLiteral("panel"), UIStyle::flat(HallPalette::SKY_TOP));
                           auto* row = new BoxContainer(Qt::Horizontal);
                           row->set_spacing(12);
                           auto* back = new Button;
                           UIStyle::hall_back_button(back);
                           auto* coin = new Button(QStringLiteral("1,250.00"));
                           UIStyle::hall_coin_pill(coin);
                           auto* coin_text = new Label(QStringLiteral("88.00"));
                           UIStyle::hall_coin_pill(coin_text);
                           row->add(back);
                           row->add(coin);
                           row->add(coin_text);
                           sky->add(row);
                           items << sky;
                       }
                       return items;
                   }};
    return out;
}

struct Page {
    std::unique_ptr<Stage> stage;
    QList<Control*> placed;  // the flowed items, each its own rect on the page
};

constexpr qreal GAP = 12;

QList<Control*> descendants(Control* c) {
    QList<Control*> out{c};
    for (QGraphicsItem* child : c->childItems())
        if (auto* cc = qobject_cast<Control*>(child->toGraphicsObject())) out += descendants(cc);
    return out;
}

class Gallery {
public:
    Gallery(const Look& look, QSize design) : _look(look), _design(design) {
        _margin = design.width() < 600 ? 20 : 40;
    }

    std::vector<Page> build() {
        new_page();
        for (const Section& s : sections(_look)) {
            if (place(s)) continue;
            // Not on this page: make it again on a fresh one.
            new_page();
            if (!place(s)) {
                QTest::qFail(qPrintable(QStringLiteral("section %1 is taller than a page").arg(s.heading)), __FILE__,
                             __LINE__);
                break;
            }
        }
        return std::move(_pages);
    }

private:
    void new_page() {
        Page p;
        p.stage = std::make_unique<Stage>();
        p.stage->resize(_design);
        p.stage->root()->set_theme(_look.theme);
        auto* bg = new ColorRect(_look.page, p.stage->root());
        bg->set_fill_parent(true);
        _pages.push_back(std::move(p));
        _x = _y = _row_bottom = _margin;
    }

    // Places a section as a block: beside the previous one when it fits, else below
    // them, its items wrapping inside it. False (and nothing left behind) when it
    // would run past the page's bottom.
    bool place(const Section& s) {
        Page& page = _pages.back();
        QList<Control*> items = s.make();
        if (!s.heading.isEmpty()) items.prepend(text(s.heading, QStringLiteral("SubtleLabel")));
        for (Control* c : items) c->setParentItem(page.stage->root());
        const qreal right = _design.width() - _margin;
        qreal natural = 0;  // all items in one row, the heading on its own
        for (qsizetype i = s.heading.isEmpty() ? 0 : 1; i < items.size(); ++i)
            natural += items[i]->effectiveSizeHint(Qt::PreferredSize).width() + (natural > 0 ? GAP : 0);
        if (!s.heading.isEmpty()) natural = std::max(natural, items[0]->effectiveSizeHint(Qt::PreferredSize).width());
        if (_x > _margin && _x + natural > right) {
            _x = _margin;
            _y = _row_bottom + 2 * GAP;
        }
        const qreal left = _x, block_right = std::min(right, left + natural);
        qreal x = left, y = _y, row_h = 0;
        for (qsizetype i = 0; i < items.size(); ++i) {
            Control* c = items[i];
            const QSizeF size = c->effectiveSizeHint(Qt::PreferredSize);
            // The heading has a line of its own.
            const bool after_heading = !s.heading.isEmpty() && i == 1;
            if (i > 0 && (x + size.width() > block_right + 0.5 || after_heading)) {
                x = left;
                y += row_h + GAP;
                row_h = 0;
            }
            c->setGeometry(QRectF(QPointF(x, y), size));
            x += size.width() + GAP;
            row_h = std::max(row_h, size.height());
        }
        const qreal bottom = y + row_h;
        const bool fits = bottom <= _design.height() - _margin;
        if (!fits && !page.placed.isEmpty()) {
            qDeleteAll(items);
            if (left > _margin) {
                // Try below the blocks of this row before giving up the page.
                _x = right;
                return place(s);
            }
            return false;
        }
        page.placed += items;
        _x = block_right + 3 * GAP;
        _row_bottom = std::max(_row_bottom, bottom);
        return fits;
    }

    Look _look;
    QSize _design;
    qreal _margin;
    qreal _x = 0, _y = 0, _row_bottom = 0;  // where the next block goes; the bottom of this row of blocks
    std::vector<Page> _pages;
};

QString text_of(Control* c) {
    if (auto* b = qobject_cast<Button*>(c)) return b->text();
    if (auto* l = qobject_cast<Label*>(c)) return l->text();
    if (auto* e = qobject_cast<LineEdit*>(c)) return e->text() + e->editor()->placeholderText();
    return {};
}

// Drawn with a CJK face (Noto CJK or the bundled title face) that has every character, and
// given at least the room it asks for.
void check_text(Control* c) {
    const QString s = text_of(c);
    if (s.isEmpty()) return;
    auto* edit = qobject_cast<LineEdit*>(c);
    const QFont font = edit ? edit->editor()->font() : c->theme_font();
    const QString family = QFontInfo(font).family();
    QVERIFY2(family.contains(QLatin1String("CJK")) || family == Palette::FONT_TITLE.family, qPrintable(family));
    const QRawFont raw = QRawFont::fromFont(font);
    for (char32_t ch : s.toUcs4()) {
        if (QChar::isSpace(ch)) continue;
        QVERIFY2(raw.supportsCharacter(ch),
                 qPrintable(QStringLiteral("no glyph for %1 in \"%2\"").arg(QString::fromUcs4(&ch, 1), s)));
    }
    const QSizeF need = c->effectiveSizeHint(Qt::MinimumSize);
    QVERIFY2(c->size().width() + 0.5 >= need.width() && c->size().height() + 0.5 >= need.height(), qPrintable(s));
}

}  // namespace

class GalleryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    void gallery_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("design");
        QTest::addColumn<QSize>("window");
        for (const bool dark : {true, false})
            for (const QSize size : {Stage::BASE_LANDSCAPE, Stage::BASE_PORTRAIT})
                QTest::addRow("%s %dx%d", dark ? "dark" : "hall", size.width(), size.height())
                    << dark << size << size;
        // Scaled up: shadows and text are drawn at the window's pixels, not stretched.
        QTest::newRow("dark 1280x720 in 1920x1080") << true << Stage::BASE_LANDSCAPE << QSize(1920, 1080);
    }
    void gallery() {
        QFETCH(bool, dark);
        QFETCH(QSize, design);
        QFETCH(QSize, window);
        // A missing theme item or image would be drawn as a placeholder.
        QTest::failOnWarning(QRegularExpression("\\[(theme|texture)\\]"));
        std::vector<Page> pages = Gallery(look_of(dark), design).build();
        QVERIFY(!pages.empty());
        QVERIFY(QDir().mkpath(QStringLiteral(SHOT_DIR)));
        for (size_t n = 0; n < pages.size(); ++n) {
            Page& page = pages[n];
            Stage& stage = *page.stage;
            stage.resize(window);
            stage.show();
            QVERIFY(QTest::qWaitForWindowExposed(&stage));
            QCOMPARE(stage.design_size(), design);
            const auto focused_at = std::find_if(page.placed.begin(), page.placed.end(), [](Control* c) {
                return c->objectName() == QLatin1String("focused");
            });
            if (focused_at != page.placed.end()) {
                auto* focused = qobject_cast<LineEdit*>(*focused_at);
                stage.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&stage));
                focused->editor()->setFocus(Qt::TabFocusReason);
                QTRY_VERIFY(focused->editing());
            }
            QCoreApplication::processEvents();

            const QRectF sheet{QPointF(0, 0), QSizeF(design)};
            for (qsizetype i = 0; i < page.placed.size(); ++i) {
                Control* c = page.placed[i];
                const QRectF r = c->mapRectToScene(c->rect());
                QVERIFY2(sheet.contains(r), qPrintable(text_of(c)));
                for (qsizetype j = i + 1; j < page.placed.size(); ++j)
                    QVERIFY2(!r.intersects(page.placed[j]->mapRectToScene(page.placed[j]->rect())),
                             qPrintable(text_of(c) + " / " + text_of(page.placed[j])));
                for (Control* d : descendants(c)) check_text(d);
            }

            const QString path = QStringLiteral(SHOT_DIR "/gallery_%1_%2x%3%4_%5.png")
                                     .arg(dark ? "dark" : "hall")
                                     .arg(design.width())
                                     .arg(design.height())
                                     .arg(window == design ? QString() : QStringLiteral("_in_%1").arg(window.width()))
                                     .arg(n + 1);
            const QImage shot = stage.grab().toImage();
            QCOMPARE(shot.size(), window);
            QVERIFY(shot.save(path));
            qInfo("[shot] %s", qPrintable(path));
        }
    }
};

QTEST_MAIN(GalleryTest)
#include "gallery_test.moc"
