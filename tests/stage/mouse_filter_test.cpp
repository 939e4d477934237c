/*
 * Clicks on overlapping controls and checks which of them takes the press under each mouse filter.
 * Counting controls are stacked as a full-size one below, a cover over it and a child in the
 * cover's corner, and one click is sent at a chosen scene point. The table runs every case at two
 * window sizes, so the mapping from scene to window pixels is tested along with the filters. A
 * last test puts a real button inside a passing container.
 */
#include "stage/button.h"
#include "stage/stage.h"

#include <QGraphicsSceneMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// A control that counts the presses it takes.
class Target : public Control {
public:
    using Control::Control;
    int presses = 0;

protected:
    // The base handler runs first because it settles whether the event stays accepted. A press it
    // ignores is offered to the item beneath and must not be counted here.
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
        Control::mousePressEvent(event);
        if (event->isAccepted()) ++presses;
    }
};

}  // namespace

class MouseFilterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void press_goes_where_the_filters_say_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<Control::MouseFilter>("filter");
        QTest::addColumn<bool>("on_child");
        QTest::addColumn<int>("below");
        QTest::addColumn<int>("cover");
        QTest::addColumn<int>("child");
        struct Case {
            const char* name;
            Control::MouseFilter filter;
            bool on_child;
            int below, cover, child;
        };
        // In each row exactly one of the three counts is 1: a press is taken once and never lost.
        // The pass and ignore rows expect the same counts; the pressed_through signal tells them
        // apart.
        const Case cases[] = {
            {"pass, empty part", Control::MouseFilter::PASS, false, 1, 0, 0},
            {"pass, on its child", Control::MouseFilter::PASS, true, 0, 0, 1},
            {"stop, empty part", Control::MouseFilter::STOP, false, 0, 1, 0},
            {"stop, on its child", Control::MouseFilter::STOP, true, 0, 0, 1},
            {"ignore, empty part", Control::MouseFilter::IGNORE, false, 1, 0, 0},
            {"ignore, on its child", Control::MouseFilter::IGNORE, true, 0, 0, 1},
        };
        // At the design size and in a window half as large.
        for (const QSize window : {QSize(1280, 720), QSize(640, 360)})
            for (const Case& c : cases)
                QTest::addRow("%s, %dx%d", c.name, window.width(), window.height())
                    << window << c.filter << c.on_child << c.below << c.cover << c.child;
    }
    // A cover lies over a control below; the cover's child sits in one corner.
    void press_goes_where_the_filters_say() {
        QFETCH(QSize, window);
        QFETCH(Control::MouseFilter, filter);
        QFETCH(bool, on_child);
        QFETCH(int, below);
        QFETCH(int, cover);
        QFETCH(int, child);

        Stage stage;
        stage.resize(window);
        auto* under = new Target(stage.root());
        // Covers the whole design area, so a press the cover lets through has somewhere to land.
        // Being added first, it is stacked under its later sibling.
        under->setGeometry(0, 0, 1280, 720);
        auto* top = new Target(stage.root());
        top->setGeometry(100, 100, 600, 400);
        top->set_mouse_filter(filter);
        auto* inner = new Target(top);
        // In the cover's coordinates: in the scene this is x 110 to 210 and y 110 to 160.
        inner->setGeometry(10, 10, 100, 50);
        QSignalSpy seen(top, &Control::pressed_through);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        // Waits for the scale to settle (640 / 1280 = 0.5), since mapFromScene below depends on
        // it.
        QTRY_COMPARE(stage.view_scale(), window.width() / 1280.0);

        // (150, 130) falls on the child; (400, 300) is on the cover, which spans (100, 100) to
        // (700, 500), but off the child.
        const QPointF at = on_child ? QPointF(150, 130) : QPointF(400, 300);
        QTest::mouseClick(stage.viewport(), Qt::LeftButton, {}, stage.mapFromScene(at));
        QCOMPARE(under->presses, below);
        QCOMPARE(top->presses, cover);
        QCOMPARE(inner->presses, child);
        // Only a passing control sees the press on its way through.
        QCOMPARE(seen.size(), filter == Control::MouseFilter::PASS && !on_child ? 1 : 0);
    }

    // A button inside a passing container still takes its click.
    void button_in_a_passing_box_clicks() {
        Stage stage;
        stage.resize(1280, 720);
        auto* under = new Target(stage.root());
        under->setGeometry(0, 0, 1280, 720);
        auto* cover = new Control(stage.root());
        cover->set_mouse_filter(Control::MouseFilter::PASS);
        cover->setGeometry(0, 0, 1280, 720);
        auto* button = new Button(QStringLiteral("OK"), cover);
        button->setGeometry(200, 200, 120, 50);
        QSignalSpy clicked(button, &Button::clicked);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        QTest::mouseClick(stage.viewport(), Qt::LeftButton, {}, stage.mapFromScene(QPointF(250, 220)));
        QCOMPARE(clicked.size(), 1);
        // The cover would pass a press on, so a zero here shows that the button itself ended its
        // journey.
        QCOMPARE(under->presses, 0);
    }
};

QTEST_MAIN(MouseFilterTest)
#include "mouse_filter_test.moc"
