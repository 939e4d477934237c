// A scroll box's axes by mode: the range each offers, the bars it shows, and what the
// wheel and the offsets do on an axis that is disabled.
#include "stage/scroll_box.h"

#include <QGraphicsScene>
#include <QGraphicsSceneWheelEvent>
#include <QTest>

#include <memory>

namespace {

using Mode = ScrollBox::ScrollMode;

ScrollBar* bar_of(ScrollBox* box, Qt::Orientation o) {
    for (QGraphicsItem* c : box->childItems())
        if (auto* bar = qgraphicsitem_cast<ScrollBar*>(c); bar && bar->orientation() == o) return bar;
    return nullptr;
}

void wheel(QGraphicsScene& scene, ScrollBox* box, Qt::Orientation o) {
    QGraphicsSceneWheelEvent e(QEvent::GraphicsSceneWheel);
    e.setDelta(-120);
    e.setOrientation(o);
    e.setPos(box->rect().center());
    scene.sendEvent(box, &e);
}

// Tells when its teardown has begun: its own body runs before the scroll box's.
class DyingBox : public ScrollBox {
public:
    explicit DyingBox(bool* dying, QGraphicsItem* parent = nullptr) : ScrollBox(parent), _dying(dying) {}
    ~DyingBox() override { *_dying = true; }

private:
    bool* _dying;
};

}  // namespace

class ScrollBoxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void axes_follow_their_modes_data() {
        QTest::addColumn<Mode>("h_mode");
        QTest::addColumn<Mode>("v_mode");
        QTest::addColumn<QPointF>("range");  // max_h_scroll, max_scroll
        QTest::newRow("vertical only") << Mode::DISABLED << Mode::AUTO << QPointF(0, 440);
        QTest::newRow("horizontal only") << Mode::AUTO << Mode::DISABLED << QPointF(540, 0);
        QTest::newRow("both axes") << Mode::AUTO << Mode::AUTO << QPointF(540, 440);
    }
    void axes_follow_their_modes() {
        QFETCH(Mode, h_mode);
        QFETCH(Mode, v_mode);
        QFETCH(QPointF, range);
        QGraphicsScene scene;
        auto* box = new ScrollBox;
        scene.addItem(box);
        box->resize(260, 260);
        auto* sheet = new Control;
        sheet->setMinimumSize(800, 700);
        sheet->setMaximumSize(800, 700);
        box->content()->add(sheet);
        box->set_horizontal_mode(h_mode);
        box->set_vertical_mode(v_mode);
        box->refresh();
        QCOMPARE(QPointF(box->max_h_scroll(), box->max_scroll()), range);

        // A bar for each axis that scrolls; two leave the corner free.
        ScrollBar* h_bar = bar_of(box, Qt::Horizontal);
        ScrollBar* v_bar = bar_of(box, Qt::Vertical);
        QCOMPARE(h_bar->isVisible(), h_mode == Mode::AUTO);
        QCOMPARE(v_bar->isVisible(), v_mode == Mode::AUTO);
        const qreal corner = range.x() > 0 && range.y() > 0 ? ScrollBox::BAR_WIDTH : 0;
        QCOMPARE(h_bar->geometry(), QRectF(0, 260 - ScrollBox::BAR_WIDTH, 260 - corner, ScrollBox::BAR_WIDTH));
        QCOMPARE(v_bar->geometry(), QRectF(260 - ScrollBox::BAR_WIDTH, 0, ScrollBox::BAR_WIDTH, 260 - corner));

        // The wheel moves only an axis that scrolls.
        wheel(scene, box, Qt::Horizontal);
        wheel(scene, box, Qt::Vertical);
        const QPointF step(range.x() > 0 ? ScrollBox::WHEEL_STEP : 0, range.y() > 0 ? ScrollBox::WHEEL_STEP : 0);
        QCOMPARE(QPointF(box->h_scroll(), box->scroll()), step);
        QCOMPARE(box->content()->pos(), -step);

        // Offsets stay within the range; at the end the grabber reaches the bar's end.
        box->set_h_scroll(1e6);
        box->set_scroll(1e6);
        QCOMPARE(QPointF(box->h_scroll(), box->scroll()), range);
        if (range.x() > 0) QCOMPARE(h_bar->grabber_rect().right(), h_bar->size().width());
        if (range.y() > 0) QCOMPARE(v_bar->grabber_rect().bottom(), v_bar->size().height());

        // Turning an axis off puts its content back at the start.
        box->set_horizontal_mode(Mode::DISABLED);
        box->set_vertical_mode(Mode::DISABLED);
        QCOMPARE(box->content()->pos(), QPointF(0, 0));
        delete box;
    }

    // Tearing a box down takes its content's children apart, and the content reports each
    // removal as a layout change. Nothing bound to the box may still run then: it would read
    // a half-destroyed object.
    void teardown_reaches_no_handler_of_the_box_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("deleted") << "delete";
        QTest::newRow("with its parent") << "parent";
        QTest::newRow("with its scene") << "scene";
        QTest::newRow("with a refresh queued") << "queued";
    }
    void teardown_reaches_no_handler_of_the_box() {
        QFETCH(QString, how);
        auto scene = std::make_unique<QGraphicsScene>();
        auto* parent = new Control;
        scene->addItem(parent);
        bool dying = false;
        auto* box = new DyingBox(&dying, parent);
        box->resize(200, 200);
        for (int i = 0; i < 4; ++i) {
            auto* row = new Control;
            row->setMinimumSize(100, 120);
            box->content()->add(row);
        }
        box->refresh();
        // Laid out, as a box on a shown screen is: only a laid-out content reports changes.
        QCoreApplication::processEvents();

        int changes_while_dying = 0;
        int handled_while_dying = 0;
        QObject outside;
        QObject::connect(box->content(), &BoxContainer::layout_changed, &outside,
                         [&] { changes_while_dying += dying; });
        QObject::connect(box->content(), &BoxContainer::layout_changed, box,
                         [&] { handled_while_dying += dying; });

        if (how == "queued") box->content()->add(new Control);
        if (how == "parent") delete parent;
        else if (how == "scene") scene.reset();
        else delete box;
        QCoreApplication::processEvents();

        QVERIFY(dying);
        QVERIFY(changes_while_dying > 0);  // else the case shows nothing
        QCOMPARE(handled_while_dying, 0);
    }
};

QTEST_MAIN(ScrollBoxTest)
#include "scroll_box_test.moc"
