/*
 * Checks the style boxes that UIStyle builds and what its helpers do to live scene items. The
 * themes are installed once, then the cases fall into two kinds: pure ones, which call a builder
 * and compare margins, borders, colours and shadows, and scene ones, which put controls or a
 * backdrop into a QGraphicsScene and watch size, lifetime or snapshots. Deferred work is driven by
 * hand, by stepping a FrameClock or by processing events, so the state before and after a frame
 * can be told apart. Functions ending in _data fill the table whose rows feed the test of the same
 * name.
 */
#include "stage/backdrop.h"
#include "stage/button.h"
#include "stage/frame_clock.h"
#include "stage/label.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/themes.h"
#include "ui/theme/ui_style.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>

class UiStyleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first test function, so each case below runs with the
    // themes in place.
    void initTestCase() { Themes::install(); }

    void raised_key_states_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("edge");
        QTest::addColumn<double>("edge_alpha");
        QTest::addColumn<int>("shadow");
        QTest::newRow("normal") << "normal" << 10 << 14 << 4 << 1.0 << 6;
        QTest::newRow("hover") << "hover" << 10 << 14 << 4 << 1.0 << 6;
        // Pressing moves the face down by 3: the edge shrinks from 4 to 1, the top margin grows
        // from 10 to 13 and the bottom one falls from 14 to 11. The sum stays 24, so a layout does
        // not jump.
        QTest::newRow("pressed") << "pressed" << 13 << 11 << 1 << 1.0 << 2;
        QTest::newRow("disabled") << "disabled" << 12 << 12 << 2 << 0.4 << 0;
        // A state name the builder does not know must give the same numbers as the first row.
        QTest::newRow("any other text is normal") << "focus" << 10 << 14 << 4 << 1.0 << 6;
    }
    void raised_key_states() {
        QFETCH(QString, state);
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(int, edge);
        QFETCH(double, edge_alpha);
        QFETCH(int, shadow);
        const StyleBox b = UIStyle::raised(Palette::GOLD, state);
        // QMarginsF takes left, top, right, bottom, so the two columns of the table land in the
        // second and fourth place.
        QCOMPARE(b.margins, QMarginsF(20, top, 20, bottom));
        QCOMPARE(b.border, QMargins(0, 0, 0, edge));
        QCOMPARE(b.radius[0], Palette::RADIUS);
        const QColor want = Colors::darkened(Palette::GOLD, 0.42);
        // rgb() leaves the opacity out, so this line compares only the hue; the next one checks
        // the opacity on its own.
        QCOMPARE(b.border_color.rgb(), want.rgb());
        // QColor keeps its channels as integers, so 0.4 does not come back exactly and needs a
        // tolerance.
        QVERIFY(qAbs(b.border_color.alphaF() - edge_alpha) < 1e-3);
        QCOMPARE(b.shadow_size, shadow);
        // Every state is equally tall: mt + mb + the full depth.
        QCOMPARE(b.minimum_size().height(), 24.0);
    }

    void faint_key_has_no_shadow_data() {
        QTest::addColumn<QString>("state");
        for (const char* s : {"normal", "hover", "pressed", "disabled"}) QTest::newRow(s) << QString::fromLatin1(s);
    }
    void faint_key_has_no_shadow() {
        QFETCH(QString, state);
        // A half transparent fill must lose its shadow in each state, also in those where a solid
        // key has one.
        const StyleBox b = UIStyle::raised(Colors::at_alpha(Palette::IVORY, 0.5), state);
        QCOMPARE(b.shadow_size, 0);
        // Its automatic edge is at least 0.6 opaque, however faint the key.
        if (state != QLatin1String("disabled")) QVERIFY(qAbs(b.border_color.alphaF() - 0.6) < 1e-3);
    }

    // An edge colour passed by the caller replaces the automatic one and is kept as given, except
    // when disabled, where its opacity is multiplied: 0.28 * 0.4 = 0.112.
    void explicit_edge_is_kept() {
        const QColor edge = Colors::at_alpha(Qt::black, 0.28);
        for (const char* s : {"normal", "hover", "pressed"})
            QCOMPARE(UIStyle::raised(Palette::JADE, QString::fromLatin1(s), 12, edge).border_color, edge);
        QVERIFY(qAbs(UIStyle::raised(Palette::JADE, "disabled", 12, edge).border_color.alphaF() - 0.28 * 0.4) < 1e-3);
    }

    void builders() {
        const StyleBox f = UIStyle::flat(Palette::JADE);
        QCOMPARE(f.margins, QMarginsF(16, 10, 16, 10));
        QCOMPARE(f.radius[3], Palette::RADIUS);
        const StyleBox p = UIStyle::pill(Palette::GOLD);
        QCOMPARE(p.margins, QMarginsF(22, 10, 22, 10));
        // The ends of a pill are half circles: on a box of 100 x 40 the radius comes down to half
        // the height, 20.
        QCOMPARE(p.effective_radius(StyleBox::TOP_LEFT, QSizeF(100, 40)), 20.0);
        const StyleBox panel = UIStyle::panel();
        QCOMPARE(panel.radius[0], Palette::RADIUS_LG);
        QCOMPARE(panel.border, QMargins(1, 1, 1, 1));
        QCOMPARE(panel.shadow_offset, QPointF(0, 4));
    }

    // Children leave the parent and the scene at once but are deleted only by the next clock step,
    // so code still running inside one of them in this frame keeps a live object.
    void clear_children_frees_at_the_end_of_the_frame() {
        FrameClock clock;
        QGraphicsScene scene;
        auto* node = new Control;
        scene.addItem(node);
        // A QPointer turns null when its object is deleted, which is how the test sees the moment
        // of deletion.
        QPointer<Control> old_a = new Control(node), old_b = new Label("a", node);
        UIStyle::clear_children(node);
        QVERIFY(node->childItems().isEmpty());
        // A child added after the clearing but before the step must survive it; only the old ones
        // were marked.
        auto* fresh = new Label("b", node);
        QCOMPARE(node->childItems(), QList<QGraphicsItem*>{fresh});
        QVERIFY(old_a && old_b);  // still alive until the frame ends
        QVERIFY(!old_a->scene() && !old_a->parentItem());
        clock.step(0.016);
        QVERIFY(!old_a && !old_b);
        QCOMPARE(node->childItems(), QList<QGraphicsItem*>{fresh});

        // The same delay holds for an item that has neither parent nor scene.
        QPointer<Control> lone = new Control;
        UIStyle::drop(lone);
        QVERIFY(lone);
        clock.step(0.016);
        QVERIFY(!lone);
        // Deleting the node also removes it and its remaining child from the scene, which is still
        // alive here.
        delete node;
    }

    void coin_pill_on_a_label_and_a_button() {
        Label label("1,000.00 U");
        UIStyle::hall_coin_pill(&label);
        QCOMPARE(label.theme_style("normal").margins, QMarginsF(18, 6, 18, 6));
        QCOMPARE(label.theme_color("font_color"), HallPalette::COIN);
        QCOMPARE(label.theme_constant("outline_size"), 4);
        QCOMPARE(label.theme_font().pixelSize(), 18);

        Button button("12.50 U");
        UIStyle::hall_coin_pill(&button);
        // The same side margin in all five states keeps the text from shifting when the state
        // changes.
        for (const char* s : {"normal", "hover", "pressed", "disabled", "focus"})
            QCOMPARE(button.theme_style(QString::fromLatin1(s)).margins.left(), 10.0);
        QVERIFY(button.theme_style("hover").bg.alphaF() > button.theme_style("normal").bg.alphaF());
        QCOMPARE(button.theme_constant("icon_max_width"), 28);
        QCOMPARE(button.theme_constant("h_separation"), 8);
        // The icon is an asset; until it is there it is drawn as a placeholder.
        QVERIFY(button.effectiveSizeHint(Qt::PreferredSize).width() > 28);
    }

    void back_button_is_round_and_never_focused() {
        // The button starts with a text so that the check for an empty one proves the helper
        // removed it.
        Button button("返回");
        UIStyle::hall_back_button(&button);
        QVERIFY(button.text().isEmpty());
        QVERIFY(button.focusPolicy() == Qt::NoFocus);
        QVERIFY(button.effectiveSizeHint(Qt::MinimumSize).width() >= 46);
        QCOMPARE(button.theme_style("hover").bg.alphaF(), button.theme_style("hover").bg.alphaF());
        QVERIFY(qAbs(button.theme_style("hover").bg.alphaF() - 0.32) < 0.01);
        QVERIFY(qAbs(button.theme_style("pressed").bg.alphaF() - 0.12) < 0.01);
        // The three opacities go 0.22 at rest, 0.32 under the pointer and 0.12 while pressed, so a
        // press makes the disc fainter than at rest.
        QVERIFY(qAbs(button.theme_style("normal").bg.alphaF() - 0.22) < 0.01);
        QCOMPARE(button.theme_style("focus").margins, QMarginsF(11, 11, 11, 11));
    }

    void backdrop_fills_its_parent_and_stops_presses() {
        QGraphicsScene scene;
        auto* dialog = new Control;
        dialog->resize(400, 300);
        scene.addItem(dialog);
        Backdrop* b = UIStyle::backdrop(dialog, 0.55);
        QCOMPARE(b->objectName(), QStringLiteral("Backdrop"));
        QCOMPARE(b->size(), QSizeF(400, 300));
        QCOMPARE(b->dim(), 0.55);
        QVERIFY(b->mouse_filter() == Control::MouseFilter::STOP);
        // Resizing the parent later must carry the backdrop along, not just its size at creation.
        dialog->resize(500, 200);
        QCOMPARE(b->size(), QSizeF(500, 200));
        b->refresh();
        QVERIFY(b->has_snapshot());
        delete dialog;
    }

    // Shown while wholly transparent, the backdrop takes its picture at the first frame it is
    // seen, whether its own opacity rises or its dialog's.
    void backdrop_waits_until_seen_data() {
        QTest::addColumn<bool>("own");
        QTest::newRow("its own opacity") << true;
        QTest::newRow("its dialog's") << false;
    }
    void backdrop_waits_until_seen() {
        QFETCH(bool, own);
        QGraphicsScene scene(0, 0, 400, 300);
        auto* dialog = new Control;
        dialog->resize(400, 300);
        // The dialog stays hidden until the opacity is 0; shown earlier, the backdrop would be
        // visible for a moment and could take its picture too soon.
        dialog->hide();
        scene.addItem(dialog);
        Backdrop* b = UIStyle::backdrop(dialog, 0.55);
        QGraphicsItem* faded = own ? static_cast<QGraphicsItem*>(b) : dialog;
        faded->setOpacity(0);
        dialog->show();
        // Lets queued work run first, so a snapshot taken too early would be caught by the next
        // line.
        QCoreApplication::processEvents();
        QVERIFY(!b->has_snapshot());
        faded->setOpacity(0.1);
        // A frame: the dialog's fade reaches the backdrop only through its painting.
        QImage frame(400, 300, QImage::Format_ARGB32_Premultiplied);
        {
            // The inner braces end the painter before events are processed and before the image
            // goes away.
            QPainter p(&frame);
            scene.render(&p);
        }
        QCoreApplication::processEvents();
        QVERIFY(b->has_snapshot());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here.
QTEST_MAIN(UiStyleTest)
#include "ui_style_test.moc"
