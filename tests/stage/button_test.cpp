/*
 * Drives a themed button on a shown stage with simulated mouse and key events, then reads back its
 * draw state, fill, text colour and signals. Each test starts from a fresh stage and button made
 * by init, under a theme in which every box has its own fill, so a wrongly chosen state shows as a
 * wrong colour. Events go to the stage's viewport, so positions are given in scene coordinates and
 * mapped to viewport pixels first.
 */
#include "stage/button.h"
#include "stage/stage.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Each state has a box whose fill tells it apart.
std::shared_ptr<const Theme> state_theme() {
    Theme t;
    const std::pair<const char*, QColor> boxes[] = {{"normal", Qt::red},      {"hover", Qt::green},
                                                    {"pressed", Qt::blue},    {"hover_pressed", Qt::cyan},
                                                    {"disabled", Qt::gray},   {"focus", Qt::yellow}};
    for (const auto& [name, c] : boxes) t.set_style("Button", name, StyleBox::flat(c, 8, QMarginsF(20, 10, 20, 10)));
    // These differ by a single step, which is enough because they are only compared for equality.
    // There is no entry for hover-pressed text, and toggle_shows_hover_pressed depends on that
    // gap.
    t.set_color("Button", "font_color", QColor(1, 1, 1));
    t.set_color("Button", "font_hover_color", QColor(2, 2, 2));
    t.set_color("Button", "font_pressed_color", QColor(3, 3, 3));
    t.set_color("Button", "font_disabled_color", QColor(4, 4, 4));
    t.set_color("Button", "font_focus_color", QColor(5, 5, 5));
    return std::make_shared<const Theme>(t);
}

}  // namespace

class ButtonTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> _stage;
    // Not owned here: the button is parented to the stage's root, and init points this at a new
    // one for each test.
    Button* _button = nullptr;

    QPoint at(QPointF scene_pos) const { return _stage->mapFromScene(scene_pos); }
    // The button spans x 200 to 320 and y 200 to 250, so this is well within it.
    QPoint inside() const { return at(QPointF(250, 225)); }
    // Clear of the button, yet still inside the 1280 by 720 stage, so the move lands in the
    // viewport.
    QPoint outside() const { return at(QPointF(800, 600)); }

private Q_SLOTS:
    void init() {
        _stage = std::make_unique<Stage>();
        _stage->resize(1280, 720);
        _stage->root()->set_theme(state_theme());
        _button = new Button(QStringLiteral("确 定"), _stage->root());
        _button->setGeometry(200, 200, 120, 50);
        _stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(_stage.get()));
    }
    void cleanup() { _stage.reset(); }

    void pointer_moves_through_the_states() {
        QSignalSpy clicked(_button, &Button::clicked);
        QCOMPARE(_button->draw_state(), Button::DrawState::NORMAL);
        QCOMPARE(_button->current_style().bg, QColor(Qt::red));

        QTest::mouseMove(_stage->viewport(), inside());
        // Polled, since the hover may reach the button only once the event loop has run.
        QTRY_COMPARE(_button->draw_state(), Button::DrawState::HOVER);
        QCOMPARE(_button->current_text_color(), QColor(2, 2, 2));

        QTest::mousePress(_stage->viewport(), Qt::LeftButton, {}, inside());
        QCOMPARE(_button->draw_state(), Button::DrawState::PRESSED);
        QCOMPARE(_button->current_style().bg, QColor(Qt::blue));
        QCOMPARE(_button->current_text_color(), QColor(3, 3, 3));

        // Dragged off while held: no longer pressed, and a release there is no click.
        QTest::mouseMove(_stage->viewport(), outside());
        QCOMPARE(_button->draw_state(), Button::DrawState::NORMAL);
        QTest::mouseRelease(_stage->viewport(), Qt::LeftButton, {}, outside());
        QCOMPARE(clicked.size(), 0);

        // A full press and release. The count going from 0 to 1 also shows that the abandoned drag
        // left nothing held down.
        QTest::mouseClick(_stage->viewport(), Qt::LeftButton, {}, inside());
        QCOMPARE(clicked.size(), 1);
        // A click focuses the button but shows no focus ring.
        QVERIFY(_button->hasFocus());
        QVERIFY(!_button->focus_shown());
    }

    void disabled_takes_no_click() {
        QSignalSpy clicked(_button, &Button::clicked);
        // Disabled before the pointer arrives, so both hover and press get a chance to override
        // the disabled look.
        _button->set_disabled(true);
        QTest::mouseMove(_stage->viewport(), inside());
        QTest::mouseClick(_stage->viewport(), Qt::LeftButton, {}, inside());
        QCOMPARE(_button->draw_state(), Button::DrawState::DISABLED);
        QCOMPARE(_button->current_style().bg, QColor(Qt::gray));
        QCOMPARE(_button->current_text_color(), QColor(4, 4, 4));
        QCOMPARE(clicked.size(), 0);
    }

    void toggle_shows_hover_pressed() {
        QSignalSpy toggled(_button, &Button::toggled);
        _button->set_toggle_mode(true);
        // The pointer stays over the button after the click, so the latched state and the hover
        // hold at once.
        QTest::mouseClick(_stage->viewport(), Qt::LeftButton, {}, inside());
        QVERIFY(_button->is_pressed());
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(_button->draw_state(), Button::DrawState::HOVER_PRESSED);
        QCOMPARE(_button->current_style().bg, QColor(Qt::cyan));
        // No hover-pressed colour of its own: the pressed one.
        QCOMPARE(_button->current_text_color(), QColor(3, 3, 3));
        QTest::mouseMove(_stage->viewport(), outside());
        QTRY_COMPARE(_button->draw_state(), Button::DrawState::PRESSED);
        QTest::mouseClick(_stage->viewport(), Qt::LeftButton, {}, inside());
        QVERIFY(!_button->is_pressed());
    }

    void keyboard_focus_shows_the_ring_and_activates() {
        QSignalSpy clicked(_button, &Button::clicked);
        // The focus reason is what differs from the click in pointer_moves_through_the_states,
        // which focuses the button but shows no ring.
        _stage->stage_scene()->setFocusItem(_button, Qt::TabFocusReason);
        QVERIFY(_button->focus_shown());
        QCOMPARE(_button->current_text_color(), QColor(5, 5, 5));
        // Sent to the viewport; it reaches the button as the scene's focus item.
        QTest::keyClick(_stage->viewport(), Qt::Key_Space);
        QCOMPARE(clicked.size(), 1);
    }

    // The pressed box's own margins place the content, so the text sinks with it.
    void size_follows_text_and_normal_margins() {
        const QSizeF hint = _button->effectiveSizeHint(Qt::PreferredSize);
        _button->set_text(QStringLiteral("确 定 确 定"));
        QVERIFY(_button->effectiveSizeHint(Qt::PreferredSize).width() > hint.width());
        // The normal box's margins alone take 10 above and 10 below, so anything over 20 is the
        // text's own height.
        QVERIFY(hint.height() > 20);
    }
};

QTEST_MAIN(ButtonTest)
#include "button_test.moc"
