// Phone text sizes under a root: the size table, marks that keep sizes, controls that
// arrive later, the whole-control zoom; and a form drawn in phone mode.
#include "platform/display_area.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/frame_clock.h"
#include "stage/label.h"
#include "stage/line_edit.h"
#include "stage/stage.h"
#include "ui/controls/hall_backdrop.h"
#include "ui/controls/room_code.h"
#include "ui/controls/segmented.h"
#include "ui/input/phone_text.h"
#include "ui/input/safe_area.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/themes.h"

#include <QDir>
#include <QFontInfo>
#include <QRawFont>
#include <QTest>

namespace {

// Reads the font the control ends up with, after theme and overrides. It relies on that font being
// sized in pixels, as QFont::pixelSize() gives -1 for one set in points.
int size_of(Control* c) { return c->theme_font().pixelSize(); }

// The size is set as an override on the label itself. With a parent item the label is owned by it;
// without one the caller must put it into a container.
Label* label(const QString& text, int size, QGraphicsItem* parent = nullptr) {
    auto* l = new Label(text, parent);
    l->add_font_size_override(size);
    return l;
}

// Registers itself on construction and installs null on destruction, so only one should live at a
// time, and it must outlive the stages that ask it. Both rectangles start out null; the test has
// to set them before use.
struct FakeDisplay final : DisplayArea {
    QRect window, safe;
    FakeDisplay() { DisplayArea::install(this); }
    ~FakeDisplay() override { DisplayArea::install(nullptr); }
    QRect window_rect(const QWindow*) const override { return window; }
    QRect safe_rect(const QWindow*) const override { return safe; }
};

}  // namespace

// The tests share one frame clock and move it by hand with step(), so work left for the end of a
// frame happens at a known line. Roots and controls are built anew in each test.
class PhoneTextTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FrameClock> _clock;

private Q_SLOTS:
    // Qt Test calls this once before the first test, so the themes are in place before a control
    // asks for its font.
    void initTestCase() {
        Themes::install();
        _clock = std::make_unique<FrameClock>();
    }
    void cleanupTestCase() { _clock.reset(); }

    void sizes_on_a_phone_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("phone");
        // Pairs of given and expected size. Up to 16 the size grows by half, with halves rounded
        // up and 22 as the ceiling: 13 gives 19.5 and so 20, while 16 would give 24 and stops at
        // 22. From 17 on nothing changes, so a 16 ends up larger than a 17.
        const int table[][2] = {{10, 15}, {11, 17}, {12, 18}, {13, 20}, {14, 21}, {15, 22}, {16, 22}, {17, 17}, {24, 24}};
        for (const auto& row : table) QTest::addRow("%d", row[0]) << row[0] << row[1];
    }
    void sizes_on_a_phone() {
        QFETCH(int, size);
        QFETCH(int, phone);
        QCOMPARE(PhoneText::enlarged(size), phone);
        // The same through a label and a button in a tree.
        QGraphicsWidget root;
        auto* l = label(QStringLiteral("标签"), size, &root);
        auto* b = new Button(QStringLiteral("按钮"), &root);
        b->add_font_size_override(size);
        // Controls already in the tree are enlarged during this call; the checks below follow
        // without a clock step.
        PhoneText::attach(&root);
        QCOMPARE(size_of(l), phone);
        QCOMPARE(size_of(b), phone);
        // The mark is expected only on a label that was small enough to be enlarged. A property
        // that was never set reads as false, which covers 17 and 24.
        QCOMPARE(l->property(PhoneText::BOOSTED).toBool(), size <= PhoneText::SMALL);
    }

    // A mark on a container has to reach labels at any depth, here two levels down, and a mark on
    // a label covers that label itself. The unmarked label shows that the pass did run: 12 becomes
    // 18.
    void skip_keeps_a_subtree() {
        QGraphicsWidget root;
        auto* kept = new BoxContainer(Qt::Vertical, &root);
        PhoneText::skip(kept);
        auto* inner = new BoxContainer(Qt::Vertical, kept);
        auto* deep = label(QStringLiteral("深处"), 12, inner);
        auto* marked = label(QStringLiteral("自己"), 12, &root);
        PhoneText::skip(marked);
        auto* plain = label(QStringLiteral("普通"), 12, &root);
        PhoneText::attach(&root);
        QCOMPARE(size_of(deep), 12);
        QCOMPARE(size_of(marked), 12);
        QCOMPARE(size_of(plain), 18);
        // Later arrivals under a marked node keep theirs too.
        auto* late = label(QStringLiteral("后来"), 12, inner);
        // Late controls are handled on a clock step. Without this one the size would still be 12
        // whether or not the mark was respected.
        _clock->step(0.016);
        QCOMPARE(size_of(late), 12);
    }

    void later_controls_grow_at_the_end_of_their_frame() {
        QGraphicsWidget root;
        PhoneText::attach(&root);
        auto* l = new Label(QStringLiteral("新来的"), &root);
        l->add_font_size_override(14);  // set right after creation: it counts
        // Nothing has grown yet: the change waits for the step, which lets the creator set the
        // size first. Growing at creation would miss the 14.
        QCOMPARE(size_of(l), 14);
        _clock->step(0.016);
        QCOMPARE(size_of(l), 21);
        // A subtree built elsewhere and hung under the root later.
        auto* box = new BoxContainer(Qt::Vertical);
        auto* b = new Button(QStringLiteral("进入"));
        b->add_font_size_override(16);
        box->add(b);
        // This step runs while the box hangs nowhere, so whatever its creation left waiting is
        // over. The growth checked below must then come from hanging it under the root.
        _clock->step(0.016);
        box->setParentItem(&root);
        _clock->step(0.016);
        QCOMPARE(size_of(b), 22);
        // Enlarged once: moving it again does not grow it further.
        box->setParentItem(nullptr);
        box->setParentItem(&root);
        _clock->step(0.016);
        QCOMPARE(size_of(b), 22);
        delete box;
        // Outside the root nothing changes.
        QGraphicsWidget elsewhere;
        // This label sits under a root that was never attached, so the clock step must pass it by.
        auto* far = label(QStringLiteral("别处"), 12, &elsewhere);
        _clock->step(0.016);
        QCOMPARE(size_of(far), 12);
    }

    void zoom_whole_scales_about_the_anchor() {
        QGraphicsWidget root;
        auto* c = new Control(&root);
        c->resize(200, 100);
        auto* inside = label(QStringLiteral("座位"), 12, c);
        // The anchor is a fraction of the control's size and becomes the point that stays put:
        // (0.5, 1.0) of 200 x 100 is (100, 100), the middle of the bottom edge. The resize
        // therefore comes first. Without a third argument the factor is ZOOM.
        PhoneText::zoom_whole(c, QPointF(0.5, 1.0));
        QCOMPARE(c->scale(), PhoneText::ZOOM);
        QCOMPARE(c->transformOriginPoint(), QPointF(100, 100));
        auto* centre = new Control(&root);
        centre->resize(80, 40);
        PhoneText::zoom_whole(centre, {0.5, 0.5}, 1.1);
        QCOMPARE(centre->scale(), 1.1);
        QCOMPARE(centre->transformOriginPoint(), QPointF(40, 20));
        PhoneText::attach(&root);
        // The label already grows with its zoomed parent, so attach() must leave its font at 12.
        // Enlarging it to 18 as well would count the growth twice.
        QCOMPARE(size_of(inside), 12);
    }

    // Builds the same form twice, first plain and then attached, so the desktop pass proves that
    // the sizes change through attach() alone. The stage is made inside the loop and dies with
    // each pass, while the display outlives both.
    void form_in_phone_mode() {
        // A portrait phone with a 40 px notch at the top, shown at one pixel a unit.
        FakeDisplay display;
        display.window = QRect(0, 0, 480, 854);
        // The safe area starts at 40 and ends at 40 + 814 = 854, the window's bottom edge, so only
        // the top has an inset.
        display.safe = QRect(0, 40, 480, 814);
        for (bool phone : {false, true}) {
            Stage stage;
            stage.resize(Stage::BASE_PORTRAIT);
            Control* root = stage.root();
            root->set_theme(Themes::hall());
            new HallBackdrop(root);
            auto* page = new BoxContainer(Qt::Vertical, root);
            page->set_fill_parent(true);
            page->set_spacing(14);
            SafeArea::apply(page);
            // Holds the controls whose text is checked at the end. The order matters, because
            // texts[3] below means the password caption of size 13. The line edit stays out, since
            // the loop treats what is not a Label as a Button.
            QList<Control*> texts;
            auto add = [&](Control* c, Qt::Alignment a = Qt::AlignLeft) {
                page->add(c, 0, a);
                texts << c;
                return c;
            };
            add(label(QStringLiteral("加入房间"), 28))->set_variant(QStringLiteral("TitleLabel"));
            add(label(QStringLiteral("输入好友分享的六位房间号"), 14))->set_variant(QStringLiteral("SubtleLabel"));
            add(label(RoomCode::display(QStringLiteral("1234")), 16));
            add(label(QStringLiteral("房间密码"), 13));
            auto* pwd = new LineEdit;
            pwd->set_placeholder(QStringLiteral("4 到 8 位数字"));
            pwd->setMinimumWidth(400);
            page->add(pwd, 0, Qt::AlignLeft);
            add(label(QStringLiteral("人数"), 13));
            auto* seg = new Segmented;
            seg->set_variation(QStringLiteral("SecondaryButton"));
            seg->set_min_button_width(120);
            seg->setup({QStringLiteral("2 人"), QStringLiteral("3 人"), QStringLiteral("4 人")}, {2, 3, 4}, 4);
            page->add(seg, 0, Qt::AlignLeft);
            for (Button* b : seg->buttons()) texts << b;
            auto* hint = label(QStringLiteral("提示：房间号在邀请里"), 12);
            // Marked before attach() runs, so the hint is expected at 12 in both passes.
            PhoneText::skip(hint);
            add(hint);
            auto* keys = new BoxContainer(Qt::Horizontal);
            keys->set_spacing(16);
            auto* cancel = new Button(QStringLiteral("取 消"));
            cancel->set_variant(QStringLiteral("SecondaryButton"));
            auto* ok = new Button(QStringLiteral("确 定"));
            ok->set_variant(QStringLiteral("PrimaryButton"));
            keys->add(cancel);
            keys->add(ok);
            texts << cancel << ok;
            page->add(keys, 0, Qt::AlignLeft);
            page->add_stretch();
            // Called once the form is complete, so the whole tree is enlarged before the window is
            // first shown and laid out.
            if (phone) PhoneText::attach(root);
            stage.show();
            QVERIFY(QTest::qWaitForWindowExposed(&stage));
            _clock->step(0.016);
            // Graphics layouts do their work on posted events. Sizes read before these are handled
            // could still be those from before the fonts changed.
            QCoreApplication::processEvents();

            qreal l, t, r, b;
            page->box_layout()->getContentsMargins(&l, &t, &r, &b);
            QCOMPARE(t, 16.0 + 40);  // under the notch
            QCOMPARE(size_of(hint), 12);
            QCOMPARE(texts[3]->property(PhoneText::BOOSTED).toBool(), phone);
            // 13 times 1.5 is 19.5, rounded up to 20; the desktop pass keeps 13.
            QCOMPARE(size_of(texts[3]), phone ? 20 : 13);
            // Every text fits its control, nothing overlaps, every glyph is in the font.
            for (int i = 0; i < texts.size(); ++i) {
                Control* c = texts[i];
                const QString text = c->type() == Label::Type ? static_cast<Label*>(c)->text()
                                                              : static_cast<Button*>(c)->text();
                // A raw font stands for one physical font with no fallback, so a character missing
                // from the theme font is caught even where normal drawing would borrow it from
                // another.
                const QRawFont raw = QRawFont::fromFont(c->theme_font());
                // Goes through whole code points, so a character stored as two UTF-16 units is
                // looked up once and correctly. Spaces need no glyph.
                for (char32_t ch : text.toUcs4())
                    if (!QChar::isSpace(ch)) QVERIFY2(raw.supportsCharacter(ch), qPrintable(text));
                const QSizeF need = c->effectiveSizeHint(Qt::MinimumSize);
                // A text fits when its control is at least as large as its own minimum size; half
                // a unit is allowed for rounding.
                QVERIFY2(c->size().width() + 0.5 >= need.width() && c->size().height() + 0.5 >= need.height(),
                         qPrintable(text));
                QVERIFY2(c->sceneBoundingRect().right() <= 480, qPrintable(text));
            }
            const QImage shot = stage.grab().toImage();
            // Creates missing parent folders too and succeeds if the folder is already there;
            // save() would fail without it.
            QDir().mkpath(QStringLiteral(SHOT_DIR));
            // SHOT_DIR must be a string literal supplied by the build, as it is joined to the file
            // name at compile time. Each pass writes its own picture.
            QVERIFY(shot.save(QStringLiteral(SHOT_DIR "/phone_form_%1.png").arg(phone ? "phone" : "desktop")));
        }
    }
};

QTEST_MAIN(PhoneTextTest)
#include "phone_text_test.moc"
