// What the page global `__mjText` receives: the JSON form, which fields count, when it
// is republished, and taps outside a field, with a page that records what it is told.
#include "platform/page_bridge.h"
#include "stage/frame_clock.h"
#include "stage/line_edit.h"
#include "stage/stage.h"
#include "ui/input/web_text_focus.h"
#include "ui/theme/themes.h"

#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QTest>

namespace {

// Plays the web page: it is the installed bridge for as long as it lives and records each call in
// order, so tests can count publications and read their text.
struct FakePage final : PageBridge {
    QList<QPair<QString, QByteArray>> sets;
    FakePage() { PageBridge::install(this); }
    // Takes the pointer out again, so that no bridge to a destroyed object is left for the next
    // test.
    ~FakePage() override { PageBridge::install(nullptr); }
    bool present() const override { return true; }
    void set_global_json(const QString& name, const QByteArray& json) override { sets << qMakePair(name, json); }
};

}  // namespace

class WebTextFocusTest : public QObject {
    Q_OBJECT

    struct Rig {
        // Members are destroyed in reverse order: the stage with its fields goes first, while the
        // clock and the page still exist.
        FakePage page;
        FrameClock frames;
        Stage stage;
        LineEdit* a = nullptr;
        LineEdit* b = nullptr;
        WebTextFocus* web = nullptr;
    };
    // Builds a shown, active stage with two fields, one above the other, and attaches the code
    // under test. The window size sets the scale; without an argument it is the base size.
    std::unique_ptr<Rig> make(QSize window = Stage::BASE_LANDSCAPE) {
        auto r = std::make_unique<Rig>();
        r->stage.resize(window);
        r->stage.root()->set_theme(Themes::dark());
        r->a = new LineEdit(r->stage.root());
        r->a->setGeometry(100, 100, 300, 60);
        r->b = new LineEdit(r->stage.root());
        r->b->setGeometry(100, 300, 300, 60);
        r->web = WebTextFocus::attach(r->stage);
        // A click on a place that takes no focus clears it in the scene itself; off, so
        // that only the rule under test drops the focus.
        r->stage.stage_scene()->setStickyFocus(true);
        r->stage.show();
        r->stage.activateWindow();
        // Keyboard focus needs an active window. A failure only warns, so cases that do not depend
        // on focus can still pass.
        if (!QTest::qWaitForWindowActive(&r->stage)) qWarning("stage not active");
        return r;
    }

private Q_SLOTS:
    void json_form_data() {
        QTest::addColumn<QList<QRect>>("rects");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("none") << QList<QRect>{} << QByteArray("[]");
        // QRect's corner points are inclusive while the JSON holds the exclusive ones: 405 becomes
        // 406 and 165 becomes 166. These are the numbers of a field at 100, 100 of size 300 x 60
        // grown by 6.
        QTest::newRow("one") << QList<QRect>{QRect(QPoint(94, 94), QPoint(405, 165))} << QByteArray("[[94,94,406,166]]");
        // Left and top plus the size give the far corner: -6 + 12 = 6 and -6 + 10 = 4.
        QTest::newRow("two, negative") << QList<QRect>{QRect(-6, -6, 12, 10), QRect(10, 20, 30, 40)}
                                       << QByteArray("[[-6,-6,6,4],[10,20,40,60]]");
    }
    void json_form() {
        QFETCH(QList<QRect>, rects);
        QFETCH(QByteArray, json);
        QCOMPARE(WebTextFocus::to_json(rects), json);
    }

    void publishes_grown_window_rects() {
        // At half scale the fields' rectangles halve before they are grown by 6 px.
        auto r = make(QSize(640, 360));
        r->frames.step(0.2);
        QCOMPARE(r->page.sets.size(), 1);
        QCOMPARE(r->page.sets[0].first, QStringLiteral("__mjText"));
        // The expected text is computed from the real geometry. A left edge at 100 gives 100 / 2 -
        // 6 = 44, a right edge at 400 gives 400 / 2 + 6 = 206.
        const QRectF a = r->a->geometry(), b = r->b->geometry();
        auto edge = [](qreal v) { return QByteArray::number(qRound(v)); };
        const QByteArray want = "[[" + edge(a.left() / 2 - 6) + ',' + edge(a.top() / 2 - 6) + ',' +
                                edge(a.right() / 2 + 6) + ',' + edge(a.bottom() / 2 + 6) + "],[" + edge(b.left() / 2 - 6) +
                                ',' + edge(b.top() / 2 - 6) + ',' + edge(b.right() / 2 + 6) + ',' +
                                edge(b.bottom() / 2 + 6) + "]]";
        QCOMPARE(r->page.sets[0].second, want);
    }

    // The fields are looked at once per 0.2 s of clock time, and the page is told only when the
    // text differs from the last one.
    void republishes_only_changes_every_interval() {
        auto r = make();
        r->frames.step(0.1);
        QCOMPARE(r->page.sets.size(), 0);  // below the interval
        r->frames.step(0.1);
        QCOMPARE(r->page.sets.size(), 1);
        for (int i = 0; i < 5; ++i) r->frames.step(0.2);
        QCOMPARE(r->page.sets.size(), 1);  // nothing changed
        r->b->setVisible(false);
        r->frames.step(0.1);
        QCOMPARE(r->page.sets.size(), 1);
        r->frames.step(0.1);
        QCOMPARE(r->page.sets.size(), 2);
        // One bracket opens the list and one opens the single rectangle, hence two.
        QCOMPARE(r->page.sets.last().second.count('['), 2);  // only a is left
        // A read-only field takes no typing, so it drops out of the list just like a hidden one.
        r->a->set_read_only(true);
        r->frames.step(0.2);
        QCOMPARE(r->page.sets.last().second, QByteArray("[]"));
        r->a->setPos(r->a->pos() + QPointF(0, 40));
        r->a->set_read_only(false);
        r->frames.step(0.2);
        // The four publications are both fields, a alone, the empty list, and a again at its new
        // place.
        QCOMPARE(r->page.sets.size(), 4);
        QCOMPARE(r->web->last(), r->page.sets.last().second);
    }

    // Without fields the first check still publishes, since the page has not been told anything
    // yet; the second finds the same empty list and stays silent.
    void first_check_publishes_an_empty_list() {
        FakePage page;
        FrameClock frames;
        Stage stage;
        stage.resize(Stage::BASE_LANDSCAPE);
        WebTextFocus::attach(stage);
        frames.step(0.25);
        QCOMPARE(page.sets.size(), 1);
        QCOMPARE(page.sets[0].second, QByteArray("[]"));
        frames.step(0.25);
        QCOMPARE(page.sets.size(), 1);
    }

    void tap_outside_the_grown_field_drops_focus_data() {
        QTest::addColumn<QPointF>("offset");  // from the field's right edge at mid height, window px
        QTest::addColumn<bool>("keeps");
        // The padding is 6 px, so 5 px beyond the edge still counts as the field and 8 px does
        // not.
        QTest::newRow("inside the padding") << QPointF(5, 0) << true;
        QTest::newRow("beyond the padding") << QPointF(8, 0) << false;
    }
    void tap_outside_the_grown_field_drops_focus() {
        QFETCH(QPointF, offset);
        QFETCH(bool, keeps);
        auto r = make();
        // The focus is held by the proxy of the embedded editor, a child of the LineEdit, not by
        // the LineEdit itself.
        QGraphicsItem* proxy = nullptr;
        for (QGraphicsItem* c : r->a->childItems())
            if (qgraphicsitem_cast<QGraphicsProxyWidget*>(c)) proxy = c;
        r->stage.stage_scene()->setFocusItem(proxy);
        QCOMPARE(r->stage.stage_scene()->focusItem(), proxy);
        const QRectF g = r->a->sceneBoundingRect();
        // The edge is mapped to viewport pixels before the offset is added, because the padding is
        // measured in window pixels and not in scene units.
        const QPoint at = r->stage.mapFromScene(QPointF(g.right(), g.center().y())) + offset.toPoint();
        QTest::mouseClick(r->stage.viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(r->stage.stage_scene()->focusItem() == proxy, keeps);
    }
};

QTEST_MAIN(WebTextFocusTest)
#include "web_text_focus_test.moc"
