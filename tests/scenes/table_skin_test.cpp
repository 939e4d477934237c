// The table skin: where rails, gold lines, the board and the phone button row stand for screens
// of several shapes, what the felt picture shows, that presses reach the buttons through the felt
// and the dismiss popup's dim, that a still skin paints nothing, and pictures of it.
#include "scenes/table/views/table_skin.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/stage.h"
#include "support/services_rig.h"
#include "ui/theme/palette.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Counts its paints, to see whether a still screen draws anything.
class CountingSkin : public TableSkin {
public:
    using TableSkin::TableSkin;
    int paints = 0;
    void paint(QPainter* p, const QStyleOptionGraphicsItem* o, QWidget* w) override {
        ++paints;
        TableSkin::paint(p, o, w);
    }
};

// A stand-in for the table screen: the controls the skin dresses, in the scene's places.
struct Screen {
    Control* root = nullptr;
    CountingSkin* skin = nullptr;
    Control* board = nullptr;
    Label* tag = nullptr;
    Button* auto_btn = nullptr;
    Button* dismiss_btn = nullptr;
    Button* exit_btn = nullptr;
    Control* popup = nullptr;
    Button* agree = nullptr;
    Button* refuse = nullptr;
    Label* banner = nullptr;
    Control* center = nullptr;

    Button* button(const QString& name, const QString& text, QRectF place) {
        auto* b = Nodes::named(new Button(text, board), name);
        b->setGeometry(place);
        return b;
    }

    explicit Screen(Control* parent, bool phone, bool with_popup = false) {
        root = Nodes::fill_parent(new Control(parent));
        skin = new CountingSkin(root);
        board = Nodes::named(new Control(root), QStringLiteral("Board"));
        board->resize(TableSkin::BOARD);
        tag = Nodes::named(new Label(QStringLiteral("房号 428913 · 第 2/4 局"), board),
                           QStringLiteral("RoomTag"));
        auto_btn = button(QStringLiteral("AutoBtn"), QStringLiteral("托管"), {984, 10, 80, 48});
        dismiss_btn =
            button(QStringLiteral("DismissBtn"), QStringLiteral("解散"), {1074, 10, 80, 48});
        exit_btn = button(QStringLiteral("ExitBtn"), QStringLiteral("退出"), {1164, 10, 90, 48});
        TableSkin::Controls c{.board = board,
                              .room_tag = tag,
                              .auto_btn = auto_btn,
                              .dismiss_btn = dismiss_btn,
                              .exit_btn = exit_btn};
        center = Nodes::named(new Control(board), QStringLiteral("Center"));
        center->set_mouse_filter(Control::MouseFilter::IGNORE);
        center->setGeometry(QRectF(490, 100, 300, 140));
        c.center = center;
        if (with_popup) {
            popup = Nodes::fill_parent(new Control(board));
            popup->setObjectName(QStringLiteral("DismissPopup"));
            Nodes::fill_parent(
                Nodes::named(new ColorRect(Qt::white, popup), QStringLiteral("PopupDim")));
            auto* card = Nodes::named(new PanelContainer(popup), QStringLiteral("PopupCard"));
            auto* title = new Label(QStringLiteral("对家发起解散牌局，是否同意？"));
            auto* progress = new Label(
                QStringLiteral("已同意 1/4 · 还剩 28 秒\n到时没表态的算拒绝，全部同意才解散"));
            agree = Nodes::named(new Button(QStringLiteral("同 意")), QStringLiteral("PopupAgree"));
            refuse =
                Nodes::named(new Button(QStringLiteral("拒 绝")), QStringLiteral("PopupRefuse"));
            card->add(title);
            card->add(progress);
            card->add(agree);
            card->add(refuse);
            c.popup_agree = agree;
            c.popup_refuse = refuse;
            c.popup_title = title;
            c.popup_progress = progress;
            c.dismiss_popup = popup;
        }
        banner =
            Nodes::named(new Label(QStringLiteral("自摸"), board), QStringLiteral("WinBanner"));
        banner->setGeometry(QRectF(340, 200, 600, 140));
        banner->setVisible(false);
        c.win_banner = banner;
        skin->set_phone(phone);
        skin->apply(c);
    }
    ~Screen() { delete root; }
};

QColor near(const QImage& img, QPoint p) {
    return img.pixelColor(p);
}

int distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

}  // namespace

class TableSkinTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> _stage;

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) frames().step(0.016);
        QCoreApplication::processEvents();
    }
    void show_at(QSize window) {
        _stage->resize(window);
        QCoreApplication::processEvents();
        step(3);
    }
    void click(const QPointF& scene_point) {
        QTest::mouseClick(_stage->viewport(), Qt::LeftButton, {},
                          _stage->mapFromScene(scene_point));
    }
    QPointF centre_of(QGraphicsWidget* w) { return w->mapToScene(w->rect().center()); }

private Q_SLOTS:
    void initTestCase() {
        frames();
        _stage = std::make_unique<Stage>();
        _stage->resize(Stage::BASE_LANDSCAPE);
        _stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(_stage.get()));
    }
    void cleanupTestCase() { _stage.reset(); }
    void cleanup() { _stage->resize(Stage::BASE_LANDSCAPE); }

    // The board keeps its size and stands in the middle; the felt, rails and lines follow the
    // screen's edges.
    void geometry_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QPointF>("board_at");
        QTest::newRow("1280x720") << QSize(1280, 720) << QSizeF(1280, 720) << QPointF(0, 0);
        QTest::newRow("wider") << QSize(1600, 720) << QSizeF(1600, 720) << QPointF(160, 0);
        QTest::newRow("taller") << QSize(1280, 960) << QSizeF(1280, 960) << QPointF(0, 120);
        QTest::newRow("wider, scaled") << QSize(2400, 1080) << QSizeF(1600, 720) << QPointF(160, 0);
    }
    void geometry() {
        QFETCH(QSize, window);
        QFETCH(QSizeF, screen);
        QFETCH(QPointF, board_at);
        Screen s(_stage->root(), false);
        show_at(window);
        QCOMPARE(s.skin->size(), screen);
        QCOMPARE(s.board->pos(), board_at);
        QCOMPARE(s.board->size(), TableSkin::BOARD);

        const qreal w = screen.width(), h = screen.height();
        const auto rails = TableSkin::rails(screen);
        QCOMPARE(rails[0], QRectF(0, 0, w, 18));
        QCOMPARE(rails[1], QRectF(0, h - 18, w, 18));
        QCOMPARE(rails[2], QRectF(0, 18, 18, h - 36));
        QCOMPARE(rails[3], QRectF(w - 18, 18, 18, h - 36));
        const auto lines = TableSkin::gold_lines(screen);
        QCOMPARE(lines[0], QRectF(18, 18, w - 36, 1));
        QCOMPARE(lines[1], QRectF(18, h - 19, w - 36, 1));
        QCOMPARE(lines[2], QRectF(18, 19, 1, h - 38));
        QCOMPARE(lines[3], QRectF(w - 19, 19, 1, h - 38));
    }

    // The picture: rails dark at the screen's edge and lighter on the board side, gold lines
    // inside them, a light centre fading to the felt colour at the edges' middles, darker corners.
    void felt_picture() {
        const QSizeF size(1600, 720);
        const QImage img = TableSkin::felt_picture(size, QSize(1600, 720));
        QCOMPARE(img.size(), QSize(1600, 720));
        const int w = img.width(), h = img.height();
        QVERIFY(distance(near(img, {w / 2, 0}), TableSkin::RAIL_OUTER) < 12);
        QVERIFY(distance(near(img, {w / 2, 17}), TableSkin::RAIL_INNER) < 12);
        QVERIFY(distance(near(img, {0, h / 2}), TableSkin::RAIL_OUTER) < 12);
        QVERIFY(distance(near(img, {w - 1, h / 2}), TableSkin::RAIL_OUTER) < 12);
        QVERIFY(distance(near(img, {17, h / 2}), TableSkin::RAIL_INNER) < 12);
        for (QPoint p :
             {QPoint(w / 2, 18), QPoint(w / 2, h - 19), QPoint(18, h / 2), QPoint(w - 19, h / 2)})
            QVERIFY2(distance(near(img, p), Palette::GOLD) < 90,
                     qPrintable(QString::number(p.x())));

        const QColor centre = near(img, {w / 2, h / 2});
        const QColor edge_mid = near(img, {w / 2, 40});
        const QColor corner = near(img, {30, 30});
        QVERIFY(distance(centre, TableSkin::GLOW_COLOR) < 24);
        QVERIFY(centre.green() > edge_mid.green() + 25);
        QVERIFY(corner.green() < edge_mid.green());

        // Twice the device scale gives twice the pixels of the same picture.
        const QImage sharp = TableSkin::felt_picture(size, QSize(3200, 1440));
        QCOMPARE(sharp.size(), QSize(3200, 1440));
        QVERIFY(distance(sharp.pixelColor(3200 / 2, 1), TableSkin::RAIL_OUTER) < 12);

        // At any device scale every pixel under a rail is wood and every one inside the lines
        // felt: none is left undrawn where the two meet.
        const auto wood = [](const QColor& c) {
            return c.red() >= 0x38 && c.red() <= 0x5c && c.red() > c.green() &&
                   c.green() > c.blue();
        };
        const auto felt = [](const QColor& c) {
            return c.green() > c.red() + 10 && c.green() > 0x28;
        };
        for (const qreal scale : {1.0, 1.25, 1.333, 1.5, 2.0, 2.75}) {
            const QImage pic =
                TableSkin::felt_picture(QSizeF(1280, 720), (QSizeF(1280, 720) * scale).toSize());
            const int w = pic.width(), h = pic.height();
            const auto edge_points = [&](int i) {
                return std::array{QPoint(w / 3, i), QPoint(w / 2, h - 1 - i), QPoint(i, h / 3),
                                  QPoint(w - 1 - i, h / 2)};
            };
            const auto where = [&](QPoint p) {
                return qPrintable(
                    QStringLiteral("scale %1 at %2,%3").arg(scale).arg(p.x()).arg(p.y()));
            };
            for (int i = 0; i < int(18 * scale) - 1; ++i)
                for (const QPoint p : edge_points(i)) QVERIFY2(wood(pic.pixelColor(p)), where(p));
            for (int i = int(std::ceil(19 * scale)) + 1; i < int(40 * scale); ++i)
                for (const QPoint p : edge_points(i)) QVERIFY2(felt(pic.pixelColor(p)), where(p));
        }
    }

    // The grain tiles without a seam: across the wrap it changes no more than between
    // neighbours inside, and it is not flat.
    void noise_is_seamless() {
        const QImage n = TableSkin::noise_tile();
        QCOMPARE(n.size(), QSize(TableSkin::NOISE_SIZE, TableSkin::NOISE_SIZE));
        const int last = TableSkin::NOISE_SIZE - 1;
        int inside = 0, seam = 0, lo = 255, hi = 0;
        for (int i = 0; i < TableSkin::NOISE_SIZE; ++i) {
            for (int j = 0; j < last; ++j) {
                inside =
                    std::max(inside, std::abs(qGray(n.pixel(j, i)) - qGray(n.pixel(j + 1, i))));
                lo = std::min(lo, qGray(n.pixel(j, i)));
                hi = std::max(hi, qGray(n.pixel(j, i)));
            }
            seam = std::max(seam, std::abs(qGray(n.pixel(last, i)) - qGray(n.pixel(0, i))));
            seam = std::max(seam, std::abs(qGray(n.pixel(i, last)) - qGray(n.pixel(i, 0))));
        }
        QVERIFY2(seam <= inside, qPrintable(QStringLiteral("%1 %2").arg(seam).arg(inside)));
        QVERIFY(hi - lo > 100);
    }

    void phone_row_data() {
        QTest::addColumn<qreal>("right");
        QTest::addColumn<QList<qreal>>("widths");
        QTest::addColumn<QList<QRectF>>("places");
        QTest::newRow("even") << qreal(1270) << QList<qreal>{90, 80, 80}
                              << QList<QRectF>{
                                     {1180, 6, 90, 32}, {1092, 6, 80, 32}, {1004, 6, 80, 32}};
        QTest::newRow("uneven") << qreal(1260) << QList<qreal>{60, 72, 110}
                                << QList<QRectF>{
                                       {1200, 6, 60, 32}, {1120, 6, 72, 32}, {1002, 6, 110, 32}};
    }
    void phone_row() {
        QFETCH(qreal, right);
        QFETCH(QList<qreal>, widths);
        QFETCH(QList<QRectF>, places);
        const auto row = TableSkin::phone_row(right, {widths[0], widths[1], widths[2]});
        for (int i = 0; i < 3; ++i) QCOMPARE(row[i], places[i]);
    }

    // On a phone the three buttons stand right-aligned from the exit button's right edge and
    // follow a change of width; on a desktop they keep the scene's places. The centre display
    // stands lower on a desktop.
    void top_buttons() {
        {
            Screen desk(_stage->root(), false);
            show_at(Stage::BASE_LANDSCAPE);
            QCOMPARE(desk.auto_btn->geometry(), QRectF(984, 10, 80, 48));
            QCOMPARE(desk.exit_btn->geometry(), QRectF(1164, 10, 90, 48));
            QCOMPARE(desk.exit_btn->focusPolicy(), Qt::NoFocus);
            QCOMPARE(desk.center->pos(), QPointF(490, 288));
            // Where the scene moves them later is theirs too, across a resize.
            desk.exit_btn->setGeometry(QRectF(1100, 60, 120, 48));
            show_at(QSize(1600, 720));
            QCOMPARE(desk.exit_btn->geometry(), QRectF(1100, 60, 120, 48));
        }
        Screen phone(_stage->root(), true);
        show_at(Stage::BASE_LANDSCAPE);
        QCOMPARE(phone.exit_btn->geometry(), QRectF(1164, 6, 90, 32));
        QCOMPARE(phone.dismiss_btn->geometry(), QRectF(1076, 6, 80, 32));
        QCOMPARE(phone.auto_btn->geometry(), QRectF(988, 6, 80, 32));
        QCOMPARE(phone.center->pos(), QPointF(490, 262));
        // A button that grows for a longer text pushes the ones left of it along, gaps kept.
        phone.dismiss_btn->resize(100, 48);
        QCOMPARE(phone.dismiss_btn->geometry(), QRectF(1056, 6, 100, 32));
        QCOMPARE(phone.auto_btn->geometry(), QRectF(968, 6, 80, 32));
        phone.skin->set_phone(false);
        QCOMPARE(phone.exit_btn->geometry(), QRectF(1164, 10, 90, 48));
    }

    // Presses go through the felt and the board to the buttons, and through the popup's dim to
    // the table beneath, on a screen wider than the board.
    void presses_reach_buttons() {
        Screen s(_stage->root(), true, true);
        show_at(QSize(1600, 720));
        QSignalSpy exit(s.exit_btn, &Button::clicked);
        QSignalSpy dismiss(s.dismiss_btn, &Button::clicked);
        QSignalSpy autop(s.auto_btn, &Button::clicked);
        QSignalSpy agree(s.agree, &Button::clicked);
        click(centre_of(s.exit_btn));
        click(centre_of(s.dismiss_btn));
        click(centre_of(s.auto_btn));
        click(centre_of(s.auto_btn));
        click(centre_of(s.agree));
        QCOMPARE(exit.count(), 1);
        QCOMPARE(dismiss.count(), 1);
        QCOMPARE(autop.count(), 2);
        QCOMPARE(agree.count(), 1);
        // The card stands in the middle of the popup, 400 wide.
        auto* card = Nodes::find<Control>(s.popup, QStringLiteral("PopupCard"));
        QCOMPARE(card->size().width(), 400.0);
        QCOMPARE(card->geometry().center().x(), 640.0);
    }

    // A still skin paints nothing frame after frame; a new size draws one new picture.
    void still_skin_paints_nothing() {
        Screen s(_stage->root(), false);
        show_at(Stage::BASE_LANDSCAPE);
        s.skin->update();
        step(2);
        QVERIFY(s.skin->paints > 0);  // it does paint when asked

        const int made = TableSkin::pictures_made();
        s.skin->paints = 0;
        step(30);
        QCOMPARE(s.skin->paints, 0);
        QCOMPARE(TableSkin::pictures_made(), made);

        show_at(QSize(1600, 720));
        QCOMPARE(TableSkin::pictures_made(), made + 1);
        s.skin->paints = 0;
        step(30);
        QCOMPARE(s.skin->paints, 0);
        QCOMPARE(TableSkin::pictures_made(), made + 1);

        // A snapshot at another scale (a dialog's blurred backdrop) makes its own picture once
        // and leaves the window's in place.
        QImage half(800, 360, QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < 2; ++i) {
            QPainter p(&half);
            _stage->stage_scene()->render(&p);
            s.skin->update();
            step(2);
        }
        QCOMPARE(TableSkin::pictures_made(), made + 2);
    }

    void shots_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("phone");
        QTest::newRow("1280x720") << QSize(1280, 720) << false;
        QTest::newRow("1600x720") << QSize(1600, 720) << false;
        QTest::newRow("1280x960") << QSize(1280, 960) << false;
        // A phone held sideways, as the table always is: the portrait 1080x2400 turned.
        QTest::newRow("phone") << QSize(2400, 1080) << true;
    }
    void shots() {
        QFETCH(QSize, window);
        QFETCH(bool, phone);
        Screen s(_stage->root(), phone, window == QSize(1280, 720));
        s.tag->resize(s.tag->effectiveSizeHint(Qt::PreferredSize));
        s.banner->setVisible(window.width() > 1280);
        show_at(window);
        for (QGraphicsWidget* b : {s.auto_btn, s.dismiss_btn, s.exit_btn})
            QVERIFY(s.board->rect().contains(b->geometry()));
        QDir().mkpath(SHOT_DIR);
        QVERIFY(_stage->grab().save(
            QStringLiteral(SHOT_DIR "/table-skin-%1.png").arg(QTest::currentDataTag())));
    }
};

QTEST_MAIN(TableSkinTest)
#include "table_skin_test.moc"
