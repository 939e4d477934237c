// Controls drawn from their cached pictures: the same pixels as drawing them directly, at any
// scale and sub-pixel position; made once while nothing changes; made again on each change of
// what they show.
#include "stage/paint_cache.h"
#include "stage/label.h"
#include "stage/theme_keys.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include <functional>

namespace {

// Opaque, so translucent shadows and fills blend into plain colours and two pictures can be
// compared without their alpha.
const QColor BACKGROUND(0x34, 0x4a, 0x7c);

// A title dressed as the login screen's: outline, drop shadow and a box with a soft shadow.
std::unique_ptr<Label> dressed_label(bool outlined, bool boxed) {
    auto label = std::make_unique<Label>(QStringLiteral("Tessivane 麻将"));
    label->add_font_size_override(30);
    label->add_color_override(ThemeKey::FONT_COLOR, QColor(255, 255, 255, 235));
    label->add_color_override(ThemeKey::FONT_SHADOW_COLOR, QColor(0, 0, 0, 90));
    label->add_constant_override(ThemeKey::SHADOW_OFFSET_Y, 3);
    if (outlined) {
        label->add_color_override(ThemeKey::FONT_OUTLINE_COLOR, QColor(0xb0, 0x50, 0x10));
        label->add_constant_override(ThemeKey::OUTLINE_SIZE, 6);
    }
    StyleBox box = boxed ? StyleBox::flat(QColor(255, 255, 255, 60), 14, QMarginsF(12, 6, 12, 6))
                         : StyleBox::empty();
    if (boxed) {
        box.shadow_color = QColor(0, 0, 0, 120);
        box.shadow_size = 8;
        box.shadow_offset = QPointF(0, 3);
    }
    // Set even when the box is empty, so that the label's box comes from here in both cases.
    label->add_style_override(ThemeKey::NORMAL, box);
    // Done last, because the size hint has to reflect the font, outline and margins set above. The
    // label sits at the origin, which leaves its placement to the painter's transform alone.
    label->setGeometry(QRectF(QPointF(), label->effectiveSizeHint(Qt::PreferredSize)));
    return label;
}

using Paint = std::function<void(QPainter*)>;

// What paint draws over the background with the painter turned by transform, on a device of
// the given pixel ratio.
QImage picture(const QTransform& transform, const Paint& paint, qreal dpr = 1) {
    // Sized in device pixels while the painter works in logical ones: at a ratio of 2 the image is
    // 840 by 400 pixels but is still drawn on as 420 by 200.
    QImage img(QSize(420, 200) * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(BACKGROUND);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                     QPainter::SmoothPixmapTransform);
    p.setTransform(transform);
    paint(&p);
    return img;
}

void paint_item(QPainter* p, QGraphicsItem* item) {
    QStyleOptionGraphicsItem option;
    // The item is painted outside any scene, so nobody else fills in the option. The whole
    // bounding rectangle is marked exposed, so that a paint limited to the exposed part still
    // draws everything.
    option.exposedRect = item->boundingRect();
    item->paint(p, &option, nullptr);
}

// The label drawn straight onto the window, layer over layer, as it is without a cache.
void paint_directly(QPainter* p, Label* label) {
    const QColor tint = label->effective_tint();
    const StyleBox box = label->theme_style(ThemeKey::NORMAL, StyleBox::empty());
    box.paint(p, label->rect(), tint);
    const TextLook look = label->look();
    const QFont font = label->theme_font();
    // Half the outline size comes off each side, so an outline of 6 moves the text in by 3. This
    // has to agree with the label's own layout, or the direct and cached pictures would be shifted
    // against each other.
    const qreal inset = look.outline_size / 2.0;
    TextDraw::draw(p, box.content_rect(label->rect()).adjusted(inset, inset, -inset, -inset),
                   TextDraw::lines(label->text(), font), font, look, label->alignment(), tint);
}

// The largest gap in any one colour channel of any pixel: (52, 74, 124) against (50, 74, 130)
// gives 6. Alpha is not compared. The loops follow the size of a, so b must be at least as large.
int max_difference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(pa) - qRed(pb)), std::abs(qGreen(pa) - qGreen(pb)),
                             std::abs(qBlue(pa) - qBlue(pb))});
        }
    return most;
}

}  // namespace

class PaintCacheTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cached_label_matches_a_direct_paint_data() {
        QTest::addColumn<bool>("outlined");
        QTest::addColumn<bool>("boxed");
        QTest::addColumn<QTransform>("transform");
        QTest::addColumn<qreal>("dpr");
        const QTransform whole = QTransform::fromTranslate(20, 30);
        const QTransform half = QTransform::fromTranslate(20.5, 30.25);
        const QTransform up = QTransform::fromTranslate(10.3, 12.7).scale(1.37, 1.37);
        const QTransform down = QTransform::fromTranslate(15.6, 20.1).scale(0.78, 0.78);
        // Turning by 90 degrees sends the point (x, y) to (200 - y, 10 + x). The label's height
        // therefore runs leftwards, and without the offset of 200 it would fall off the image.
        const QTransform turned = QTransform::fromTranslate(200, 10).rotate(90);
        // The first entry is spelled as a std::pair so that the list's element type can be
        // deduced; the others convert to it.
        for (const auto& [name, t] : {std::pair{"whole pixels", whole},
                                      {"half a pixel", half},
                                      {"scale 1.37", up},
                                      {"scale 0.78", down},
                                      {"turned", turned}}) {
            QTest::addRow("outlined, %s", name) << true << false << t << 1.0;
            QTest::addRow("plain in a shadowed box, %s", name) << false << true << t << 1.0;
        }
        // A pixel ratio changes the phase on the device: 20.5 becomes a whole 41, while 30.25
        // becomes 60.5.
        QTest::addRow("outlined, half a pixel, pixel ratio 2") << true << false << half << 2.0;
        QTest::addRow("plain in a shadowed box, scale 0.78, pixel ratio 1.5")
            << false << true << down << 1.5;
    }
    void cached_label_matches_a_direct_paint() {
        QFETCH(bool, outlined);
        QFETCH(bool, boxed);
        QFETCH(QTransform, transform);
        QFETCH(qreal, dpr);
        auto label = dressed_label(outlined, boxed);
        const QImage direct = picture(
            transform, [&](QPainter* p) { paint_directly(p, label.get()); }, dpr);
        const QImage cached = picture(
            transform, [&](QPainter* p) { paint_item(p, label.get()); }, dpr);
        // Not an exact match, because composing the layers in a picture of its own and then
        // blending that rounds to 8 bits at other points than painting layer over layer.
        QVERIFY(max_difference(direct, cached) <= 4);
        // The picture made, it is blitted the same again.
        QCOMPARE(picture(
                     transform, [&](QPainter* p) { paint_item(p, label.get()); }, dpr),
                 cached);
    }

    // A still label costs a blit; only a new scale or sub-pixel phase redraws it, and a turned
    // one is drawn directly.
    void pictures_are_made_only_for_a_new_scale_or_phase() {
        auto label = dressed_label(true, true);
        const auto renders_for = [&](const QTransform& t) {
            // The counter is shared by all cached pictures and never starts from a known value
            // here, so only the difference across one paint counts.
            const quint64 before = PaintCache::renders();
            picture(t, [&](QPainter* p) { paint_item(p, label.get()); });
            return PaintCache::renders() - before;
        };
        QCOMPARE(renders_for(QTransform::fromTranslate(20, 30)), 1u);
        QCOMPARE(renders_for(QTransform::fromTranslate(20, 30)), 0u);
        // A move by whole pixels keeps the sub-pixel phase at zero, so the picture is reused at
        // the new place.
        QCOMPARE(renders_for(QTransform::fromTranslate(57, 3)), 0u);
        // The half pixel in x is a new phase, though the scale is unchanged.
        QCOMPARE(renders_for(QTransform::fromTranslate(57.5, 3)), 1u);
        QCOMPARE(renders_for(QTransform::fromTranslate(57.5, 3).scale(1.5, 1.5)), 1u);
        // A snapshot at another scale between two frames keeps the window's picture, and its own.
        QCOMPARE(renders_for(QTransform::fromTranslate(57.5, 3)), 0u);
        QCOMPARE(renders_for(QTransform::fromTranslate(57.5, 3).scale(1.5, 1.5)), 0u);
        // A third scale pushes out the picture used longest ago. Scale 1 was last used two steps
        // back and scale 1.5 one step back, so scale 1 goes, and the next line has to render it
        // again.
        QCOMPARE(renders_for(QTransform::fromTranslate(57.5, 3).scale(0.25, 0.25)), 1u);
        QCOMPARE(renders_for(QTransform::fromTranslate(57.5, 3)), 1u);
        QCOMPARE(renders_for(QTransform::fromTranslate(200, 10).rotate(90)), 0u);
    }

    // A screen fading in changes its controls' opacity on every frame: they keep their one
    // picture through the fade, each step shows part of the label, and at full opacity the
    // label is painted as it is directly.
    void a_fade_remakes_no_picture_per_step_data() {
        QTest::addColumn<QList<qreal>>("steps");
        QTest::newRow("in to opaque") << QList<qreal>{0.04, 0.3, 0.55, 0.8, 0.95, 1.0};
        // This fade stops short of full opacity, so its single picture is made and kept while the
        // label is translucent throughout.
        QTest::newRow("in to half") << QList<qreal>{0.02, 0.15, 0.3, 0.45, 0.5};
        QTest::newRow("out from opaque") << QList<qreal>{1.0, 0.8, 0.5, 0.2, 0.05};
    }
    void a_fade_remakes_no_picture_per_step() {
        QFETCH(QList<qreal>, steps);
        auto label = dressed_label(true, true);
        const QTransform at = QTransform::fromTranslate(20, 30);
        const auto at_opacity = [&](qreal opacity, bool direct) {
            return picture(at, [&](QPainter* p) {
                // Set on the painter, as a scene does for an item's opacity, so the label itself
                // does not change between steps.
                p->setOpacity(opacity);
                direct ? paint_directly(p, label.get()) : paint_item(p, label.get());
            });
        };
        const quint64 before = PaintCache::renders();
        QList<QImage> shown;
        for (const qreal opacity : steps) shown << at_opacity(opacity, false);
        // Checked before the comparisons below, which paint the label again and could add renders
        // of their own.
        QCOMPARE(PaintCache::renders() - before, 1u);
        const QImage bare = picture(at, [](QPainter*) {});
        for (qsizetype i = 0; i < steps.size(); ++i) {
            // An exact comparison, as the faintest step barely shows: near-white text at 0.02 over
            // a red channel of 52 shifts it by about 4.
            QVERIFY2(shown[i] != bare, qPrintable(QString::number(steps[i])));
            // Guards against a picture blitted without the painter's opacity. Even at 0.95 the
            // text falls short of its full strength by about 9, above the tolerance of 4.
            if (steps[i] < 1) QVERIFY2(max_difference(shown[i], at_opacity(1, true)) > 4, qPrintable(QString::number(steps[i])));
        }
        // Checked after every list, including those that end translucent, so a picture kept from
        // the fade must not spoil the opaque look.
        QVERIFY(max_difference(at_opacity(1, false), at_opacity(1, true)) <= 4);
    }

    void each_change_of_the_look_remakes_the_picture_data() {
        QTest::addColumn<std::function<void(Label*)>>("change");
        using Change = std::function<void(Label*)>;
        // Each lambda is wrapped in Change because the test table checks a value's type against
        // its column, and a bare lambda has a type of its own.
        QTest::newRow("text") << Change([](Label* l) { l->set_text(QStringLiteral("新的文字")); });
        QTest::newRow("alignment") << Change([](Label* l) {
            // The label was sized to fit its text exactly, so it needs spare width before another
            // alignment can move the text.
            l->resize(l->size() + QSizeF(60, 0));
            l->set_alignment(Qt::AlignRight | Qt::AlignVCenter);
        });
        QTest::newRow("outline colour") << Change([](Label* l) {
            l->add_color_override(ThemeKey::FONT_OUTLINE_COLOR, QColor(0x20, 0xa0, 0x40));
        });
        QTest::newRow("shadow offset")
            << Change([](Label* l) { l->add_constant_override(ThemeKey::SHADOW_OFFSET_Y, 8); });
        // The margins are the same as before, so the text keeps its place and only the box itself
        // changes.
        QTest::newRow("box") << Change([](Label* l) {
            l->add_style_override(ThemeKey::NORMAL,
                                  StyleBox::flat(Qt::red, 4, QMarginsF(12, 6, 12, 6)));
        });
        QTest::newRow("theme") << Change([](Label* l) {
            Theme t;
            t.set_color("Label", "font_outline_color", QColor(Qt::yellow));
            // The label's own override is dropped so that the outline colour comes from the theme.
            l->clear_color_override(ThemeKey::FONT_OUTLINE_COLOR);
            l->set_theme(std::make_shared<const Theme>(t));
        });
        QTest::newRow("size") << Change([](Label* l) { l->resize(l->size() + QSizeF(0, 30)); });
        QTest::newRow("tint") << Change([](Label* l) { l->set_modulate(QColor(255, 120, 120)); });
    }
    void each_change_of_the_look_remakes_the_picture() {
        QFETCH(std::function<void(Label*)>, change);
        // Dressed with both outline and box, so that every change in the table has something
        // visible to act on.
        auto label = dressed_label(true, true);
        const QTransform at = QTransform::fromTranslate(20, 30);
        // This paint also fills the cache. Without it the later paint would be a first render and
        // would pass even if changes were missed.
        const QImage before = picture(at, [&](QPainter* p) { paint_item(p, label.get()); });
        change(label.get());
        const QImage after = picture(at, [&](QPainter* p) { paint_item(p, label.get()); });
        QVERIFY(after != before);
        // Being different is not enough: the remade picture must also match a direct paint of the
        // label as it now is, which rules out one made from partly outdated values.
        QVERIFY(max_difference(
                    after, picture(at, [&](QPainter* p) { paint_directly(p, label.get()); })) <= 4);
    }
};

QTEST_MAIN(PaintCacheTest)
#include "paint_cache_test.moc"
