// The hall's banners, wallet card, settings, dock, back key and automation against an
// in-process dev server, with pictures of each.
#include "core/money.h"
#include "core/user_files.h"
#include "devserver/catalog.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "scene_rig.h"
#include "scenes/common/bind_account_dialog.h"
#include "scenes/lobby/banner_loader.h"
#include "scenes/lobby/card_grid.h"
#include "scenes/lobby/hall_banner.h"
#include "scenes/lobby/hall_dock.h"
#include "scenes/lobby/hall_scene.h"
#include "scenes/lobby/settings_overlay.h"
#include "scenes/lobby/wallet_card.h"
#include "stage/button.h"
#include "stage/label.h"
#include "support/fake_ws.h"
#include "ui/screens/screen_registry.h"
#include "ui/sound/sfx.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace mahjong;

namespace {

// Maps the widget's centre from its own coordinates to the scene and then to the viewport, so the
// press goes through the view's hit test as a real one would. A widget that is hidden or covered
// at that point does not get the click, so callers settle the layout first. The pointer is not
// checked for null.
void click(SceneRig& rig, QGraphicsWidget* w) {
    QTest::mouseClick(rig.stage().viewport(), Qt::LeftButton, {},
                      rig.stage().mapFromScene(w->mapToScene(w->rect().center())));
}

}  // namespace

// Each test that needs a hall builds its own SceneRig through open(), drives it with clicks and
// simulated time, and then reads the widgets, the session cache or the dev server's log. The pure
// helpers are checked from data tables without a rig. Qt Test pairs a slot named x_data with the
// slot x and runs x once per row, so slot and column names have to stay in step.
class HallPanelsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SceneRig> _rig;
    // Dereferences without a check, so it is valid only once open() has run in the current test.
    SceneRig& rig() { return *_rig; }

    // Builds the rig, sets the server's banner list, signs in and shows the hall, in that order.
    // Passing null for account takes the guest login instead. A failed login returns null, which
    // is why callers test the pointer before using it. The args go to the rig at construction,
    // before any scene exists.
    HallScene* open(const QStringList& banners = {}, QSize window = Stage::BASE_LANDSCAPE, const QStringList& args = {},
                    const char* account = "panel_user") {
        _rig = std::make_unique<SceneRig>(args, window);
        // The pages the hall can leave for are registered as blank Screens, so a test can see
        // where the hall went from the current path alone.
        for (const QString& path : {HallScene::GAME_LOBBY_PATH, HallScene::TABLE_PATH, HallScene::WALLET_PATH,
                                    HallScene::RECORDS_PATH})
            ScreenRegistry::add(path, [] { return new Screen; });
        // A path alone is one of the dev server's own banner addresses.
        QStringList urls;
        for (const QString& b : banners) urls << (b.startsWith('/') ? http(b) : b);
        // Set before the login and before the hall is shown, so the list is in place by the time
        // the hall can ask for it. An empty argument leaves the catalog as it was.
        if (!urls.isEmpty()) rig().server->catalog().set_banners(urls);
        if (account) {
            if (!rig().sign_in(account)) return nullptr;
        } else {
            bool up = false, done = false;
            auto c = store(rig().session().ensure_connected(), &up, &done);
            if (!rig().pump([&] { return done; })) return nullptr;
            int ret = -1;
            // The flag serves both waits. Without this reset the second pump would see the true
            // left by the connection and end before ret is written.
            done = false;
            auto g = store(rig().session().guest_login(true), &ret, &done);
            if (!rig().pump([&] { return done; }) || ret != SUCCESS) return nullptr;
        }
        rig().show(HallScene::PATH);
        return rig().current<HallScene>();
    }
    // Joins the two parts without adding a separator, so the path brings its own leading slash. It
    // needs a rig to be present, as the address comes from its server.
    [[nodiscard]] QString http(const QString& path) const { return _rig->server->catalog().http_base() + path; }
    // The fetch of the list the server names has ended and its images are in the cache.
    bool banners_cached() {
        // The key is the whole list joined by newlines, the same form the cache test below writes
        // by hand. Comparing it as well as the entry's presence means that an entry kept for
        // another list does not end the wait.
        const QString key = rig().server->catalog().banners().join('\n');
        return rig().pump(
            [&] {
                return rig().session().cache.has(SessionCache::BANNER_CACHE) &&
                       rig().session().cache.banner_cache().key == key;
            },
            15000);
    }
    // QVERIFY returns only from this helper: a failed picture marks the test as failed, but the
    // calling test goes on to its next line.
    void shoot(const QString& name) { QVERIFY(rig().shoot(name, 3, false)); }
    // Takes the incoming GMReq entries from the server's log in logged order. A body that is not a
    // JSON object still counts as one entry, with an empty object, so the size of the list remains
    // the number of requests.
    [[nodiscard]] QList<QJsonObject> gm_requests() const {
        QList<QJsonObject> out;
        for (const auto& e : _rig->server->log())
            if (e.dir == QLatin1String("in") && e.name == QLatin1String("GMReq"))
                out << QJsonDocument::fromJson(e.body.toUtf8()).object();
        return out;
    }

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, whether it passed or failed.
    // The rig goes first, so its scenes are gone before the sound state is reset for the next
    // test.
    void cleanup() {
        _rig.reset();
        Sfx::reset();
    }

    void fetchable_addresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("http") << "http://127.0.0.1:9/banner/0.png" << true;
        QTest::newRow("https") << "https://cdn.example.com/a.png" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://cdn.example.com/a.png" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("qrc") << "qrc:/assets/icons/crown.svg" << false;
        QTest::newRow("resource path") << ":/assets/icons/crown.svg" << false;
        QTest::newRow("ftp") << "ftp://example.com/a.png" << false;
        QTest::newRow("no host") << "http:///a.png" << false;
    }
    void fetchable_addresses() {
        QFETCH(QString, url);
        QFETCH(bool, fetched);
        QCOMPARE(BannerLoader::fetchable(QUrl(url)), fetched);
    }

    // The middle address is no image; the two others rotate, each change fading in.
    void banners_rotate_with_a_fade() {
        HallScene* hall = open({"/banner/0.png", "/text", "/banner/1.png"});
        QVERIFY(hall);
        // The checks on half-way opacities below need fades that take time, so motion runs at full
        // scale here and goes back to 0 at the end.
        Motion::set_scale(1);
        QVERIFY(banners_cached());
        HallBanner* banner = hall->banner();
        QCOMPARE(banner->count(), 2);
        // Three requests for two pictures: "/text" is an ordinary http address, so it is fetched
        // and only then dropped from the rotation.
        QCOMPARE(rig().server->catalog().http_requests(), 3);
        QCOMPARE(banner->index(), 0);
        auto* img = rig().find("BannerImg");
        auto* placeholder = rig().find("DefaultBanner");
        QVERIFY(img->isVisible());
        // Even the first picture fades in, over the placeholder. This has to be read before more
        // time is run, or the fade would be over.
        QVERIFY(img->opacity() < 1.0);
        rig().run(HallBanner::FADE_SEC + 0.05);
        QCOMPARE(img->opacity(), 1.0);
        QCOMPARE(placeholder->opacity(), 0.0);
        shoot(QStringLiteral("hall_banner_1280x720"));

        // The picture took a few frames: the change comes 5 s after the first was shown.
        rig().run(HallScene::BANNER_SEC - HallBanner::FADE_SEC - 0.3);
        // Time run so far is FADE_SEC + 0.05 + BANNER_SEC - FADE_SEC - 0.3, or 4.75 s plus the
        // frames of the picture, so the first banner is still up. The next 0.3 s brings it to 5.05
        // s, just past the change.
        QCOMPARE(banner->index(), 0);
        rig().run(0.3);
        QCOMPARE(banner->index(), 1);
        QVERIFY(img->opacity() < 1.0);
        rig().run(HallBanner::FADE_SEC + 0.05);
        QCOMPARE(img->opacity(), 1.0);
        // From 5.05 s, the fade wait and this run add 0.05 + 5 s, giving about 10.1 s. That is
        // past the second change, where the index wraps from 1 back to 0 as there are two banners.
        rig().run(HallScene::BANNER_SEC - HallBanner::FADE_SEC);
        QCOMPARE(banner->index(), 0);
        Motion::set_scale(0);
    }

    void unfetchable_banners_leave_the_placeholder() {
        // Not by http(s), not found, and a picture whose body is over the cap.
        HallScene* hall = open({QStringLiteral("file:///tmp/a.png"), QStringLiteral("qrc:/assets/icons/crown.svg"),
                                "/nothing-here", "/huge.bmp"});
        QVERIFY(hall);
        // The wait also ends for a list that yields no picture, because the cache entry is written
        // under its key even then.
        QVERIFY(banners_cached());
        QCOMPARE(hall->banner()->count(), 0);
        // Only "/nothing-here" and "/huge.bmp" reach the server; the file and qrc addresses are
        // turned down without a request.
        QCOMPARE(rig().server->catalog().http_requests(), 2);
        QVERIFY(!rig().find("BannerImg")->isVisible());
        QCOMPARE(rig().find("DefaultBanner")->opacity(), 1.0);
        // A list that gave nothing stays empty for the process.
        QCOMPARE(rig().session().cache.banner_cache().textures.size(), 0);
    }

    void cached_banners_show_at_once_without_a_request() {
        _rig.reset();
        // Neither address belongs to the dev server, so a picture seen later can only be the one
        // put in the cache by hand.
        const QStringList urls{QStringLiteral("http://127.0.0.1:9/a.png"), QStringLiteral("http://127.0.0.1:9/b.png")};
        HallScene* hall = open(urls);
        QVERIFY(hall);
        // Waits for the first visit's fetch to end, so that its result cannot land on top of the
        // red picture stored below.
        QVERIFY(banners_cached());
        // A second visit: the same list from the cache, shown at once.
        QImage red(400, 120, QImage::Format_RGBA8888);
        red.fill(Qt::red);
        // One image is stored under a key of two addresses. A count of 1 on the second visit
        // therefore points to the cache and not to the length of the list.
        rig().session().cache.set_banner_cache({urls.join('\n'), {red}});
        Motion::set_scale(1);
        rig().show(HallScene::GAME_LOBBY_PATH);
        rig().show(HallScene::PATH);
        // Returning to the path gives a new hall, so the pointer from the first visit must not be
        // used any further.
        hall = rig().current<HallScene>();
        QVERIFY(rig().pump([&] { return hall->banner()->count() == 1; }));
        QCOMPARE(hall->banner()->index(), 0);
        // Motion is at full scale, so a fade in progress would show here as an opacity below 1. A
        // cached banner is expected to skip it.
        QCOMPARE(rig().find("BannerImg")->opacity(), 1.0);
        QVERIFY(!hall->banner()->fading());
        Motion::set_scale(0);
    }

    // Amounts are in millionths of a U: 1'500'000 is 1.5 U. The note in brackets appears only when
    // something is frozen; zero gives the bare amount.
    void frozen_line_data() {
        QTest::addColumn<qint64>("frozen");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing frozen") << qint64(0) << QStringLiteral("0.00 U");
        QTest::newRow("1.5 U frozen") << qint64(1'500'000)
                                      << Money::fmt(1'500'000) + QStringLiteral("（上桌锁定 / 提现处理中）");
    }
    void frozen_line() {
        QFETCH(qint64, frozen);
        QFETCH(QString, text);
        QCOMPARE(WalletCard::frozen_text(frozen), text);
    }

    void server_address_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        QTest::newRow("wss with /ws") << "wss://mj.example.com/ws" << "mj.example.com";
        QTest::newRow("ws with port") << "ws://127.0.0.1:8080/ws" << "127.0.0.1:8080";
        QTest::newRow("other path kept") << "wss://mj.example.com/game" << "mj.example.com/game";
        QTest::newRow("/ws only at the end") << "wss://mj.example.com/ws/x" << "mj.example.com/ws/x";
        QTest::newRow("no scheme") << "mj.example.com/ws" << "mj.example.com";
    }
    void server_address() {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QCOMPARE(SettingsOverlay::short_server(url), shown);
    }

    // Borrows the window rows of the layout test, so the card is checked in landscape and
    // portrait. The column name "window" must match in both tests.
    void wallet_card_from_the_pill_and_the_dock_data() { layout_by_orientation_data(); }
    void wallet_card_from_the_pill_and_the_dock() {
        QFETCH(QSize, window);
        HallScene* hall = open({}, window);
        QVERIFY(hall);
        // Written straight into the client's session before the card opens, so the card has a
        // frozen amount to show without a real table or withdrawal.
        rig().session().frozen_micro = 1'500'000;
        click(rig(), rig().find("BalanceBtn"));
        rig().settle(3);
        QVERIFY(hall->wallet_card()->isVisible());
        QCOMPARE(rig().find<Label>("Avail")->text(), Money::fmt(rig().session().available_micro));
        QCOMPARE(rig().find<Label>("Frozen")->text(), WalletCard::frozen_text(1'500'000));
        const QRectF screen = rig().stage().sceneRect();
        auto* card = Nodes::find(hall->wallet_card(), QStringLiteral("Card"));
        // A widget's rect is in its own coordinates and has to be mapped to the scene before it
        // can be compared with the screen.
        QVERIFY(screen.contains(card->mapRectToScene(card->rect())));
        shoot(QStringLiteral("hall_wallet_card_%1x%2").arg(window.width()).arg(window.height()));
        // A press on the dim layer hides it; the dock's 钱包 opens it again.
        QTest::mouseClick(rig().stage().viewport(), Qt::LeftButton, {}, QPoint(8, window.height() / 2));
        rig().settle(3);
        QVERIFY(!hall->wallet_card()->isVisible());
        click(rig(), rig().find("Dock钱包"));
        rig().settle(3);
        QVERIFY(hall->wallet_card()->isVisible());
        // An entry names its page and leaves for the wallet.
        click(rig(), rig().find("Withdraw"));
        QVERIFY(rig().pump([&] { return rig().host().current()->path() == HallScene::WALLET_PATH; }));
        // The page name travels through the session cache, not through the path. The wallet here
        // is a blank Screen, so the value is still there to be read.
        QCOMPARE(rig().session().cache.wallet_page(), QStringLiteral("withdraw"));
    }

    void settings_by_account_kind_data() {
        QTest::addColumn<bool>("guest");
        QTest::newRow("guest") << true;
        QTest::newRow("account") << false;
    }
    void settings_by_account_kind() {
        QFETCH(bool, guest);
        // A null account makes open() log in as a guest; the other row signs in by name.
        HallScene* hall = open({}, Stage::BASE_LANDSCAPE, {}, guest ? nullptr : "settings_user");
        QVERIFY(hall);
        click(rig(), rig().find("Dock设置"));
        rig().settle(3);
        QVERIFY(hall->settings()->isVisible());
        QCOMPARE(rig().find<Label>("AccountVal")->text(), guest ? QStringLiteral("游客号") : QStringLiteral("settings_user"));
        // Binding is offered to guests only, as a named account has nothing left to bind.
        QCOMPARE(rig().find("BindBtn")->isVisible(), guest);
        QCOMPARE(rig().find<Label>("ServerVal")->text(), SettingsOverlay::short_server(rig().server->url()));
        // The label shows the shortened address while the tooltip keeps the full one, scheme and
        // "/ws" included.
        QCOMPARE(rig().find<Label>("ServerVal")->toolTip(), rig().server->url());
        QCOMPARE(rig().find<Label>("VerVal")->text(), SettingsOverlay::DEFAULT_VERSION);
        shoot(guest ? QStringLiteral("hall_settings_guest") : QStringLiteral("hall_settings_account"));
    }

    void sound_switch_is_kept() {
        HallScene* hall = open();
        QVERIFY(hall);
        auto* sfx = rig().find<Button>("Sfx");
        QCOMPARE(sfx->text(), QStringLiteral("开启"));
        hall->open_settings();
        rig().settle(3);
        click(rig(), sfx);
        rig().settle(2);
        QCOMPARE(sfx->text(), QStringLiteral("关闭"));
        QVERIFY(!Sfx::enabled());
        // The default passed is true, so a setting that was never written would read as true and
        // fail. Only a stored false passes.
        QCOMPARE(UserFiles::setting(QStringLiteral("audio/sfx"), true).toBool(), false);
        // A new hall reads it back.
        rig().show(HallScene::GAME_LOBBY_PATH);
        rig().show(HallScene::PATH);
        // Looked up again because the earlier button belongs to the hall that was left.
        QCOMPARE(rig().find<Button>("Sfx")->text(), QStringLiteral("关闭"));
    }

    void back_key_order() {
        HallScene* hall = open();
        QVERIFY(hall);
        hall->open_settings();
        hall->open_wallet();
        click(rig(), rig().find("BindBtn"));  // hidden for an account: the dialog is opened directly
        hall->settings()->show();
        hall->open_bind_dialog();
        rig().settle(3);
        QVERIFY(rig().find("BindAccountDialog"));
        // Each call closes one layer: first the dialog, then the wallet card, then the settings.
        // The dialog is checked by its absence from the scene, which takes a few frames, while the
        // two overlays are only hidden and can be checked at once.
        QVERIFY(hall->go_back());
        rig().settle(2);
        QVERIFY(!rig().find("BindAccountDialog"));
        QVERIFY(hall->wallet_card()->isVisible());
        QVERIFY(hall->go_back());
        QVERIFY(!hall->wallet_card()->isVisible());
        QVERIFY(hall->settings()->isVisible());
        QVERIFY(hall->go_back());
        QVERIFY(!hall->settings()->isVisible());
        // With nothing left open the hall reports that it did not use the key.
        QVERIFY(!hall->go_back());
    }

    void bind_from_settings_hides_them() {
        // Logged in as a guest, since the bind button is visible only then and a hidden one would
        // not take the click.
        HallScene* hall = open({}, Stage::BASE_LANDSCAPE, {}, nullptr);
        QVERIFY(hall);
        hall->open_settings();
        rig().settle(3);
        click(rig(), rig().find("BindBtn"));
        rig().settle(3);
        QVERIFY(!hall->settings()->isVisible());
        QVERIFY(rig().find("BindAccountDialog"));
    }

    void auto_gm_words_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("cmds");
        QTest::addColumn<QStringList>("params");
        // Runs of spaces and the spaces at both ends count for nothing. The first two words become
        // cmds and the third goes to params. A single word is too short to form a command, so
        // nothing is sent.
        QTest::newRow("three words, runs of spaces")
            << "  wallet   deposit    100 " << QStringList{"wallet", "deposit"} << QStringList{"100"};
        QTest::newRow("one word") << "wallet" << QStringList{} << QStringList{};
    }
    void auto_gm_words() {
        QFETCH(QString, line);
        QFETCH(QStringList, cmds);
        QFETCH(QStringList, params);
        HallScene* hall = open({}, Stage::BASE_LANDSCAPE, {QStringLiteral("--auto-gm=") + line});
        QVERIFY(hall);
        // The game list request serves as the end mark. By the time it is logged a GM request must
        // be there too, which lets the one-word row check that none was sent without an arbitrary
        // wait.
        QVERIFY(rig().pump([&] { return rig().frames_in("GameListReq") > 0; }));
        const QList<QJsonObject> sent = gm_requests();
        if (cmds.isEmpty()) {
            QVERIFY(sent.isEmpty());
            return;
        }
        QCOMPARE(sent.size(), 1);
        // Turns a JSON array into a string list for comparison. A missing or non-array value gives
        // an empty list, which then differs from the expected words.
        const auto strings = [](const QJsonValue& v) {
            QStringList out;
            for (const QJsonValue& s : v.toArray()) out << s.toString();
            return out;
        };
        QCOMPARE(strings(sent[0].value("cmds")), cmds);
        QCOMPARE(strings(sent[0].value("params")), params);
        QVERIFY(rig().pump([&] { return rig().has_toast(QStringLiteral("GM 已执行"), QStringLiteral("ok")); }));
    }

    void automation_data() {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("path");  // where the hall went, "" for nowhere
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("card");
        // With a value the flag leaves for the wallet on that page; without one, in the next row,
        // it stays in the hall and opens the card.
        QTest::newRow("wallet page") << "--auto-wallet=vip" << HallScene::WALLET_PATH << "vip" << false;
        QTest::newRow("wallet card") << "--auto-wallet" << QString() << QString() << true;
        QTest::newRow("records") << "--auto-record" << HallScene::RECORDS_PATH << QString() << false;
        QTest::newRow("replay") << "--auto-replay" << HallScene::RECORDS_PATH << QString() << false;
        QTest::newRow("first game") << "--auto-create=2" << HallScene::GAME_LOBBY_PATH << QString() << false;
        QTest::newRow("none") << QString() << QString() << QString() << false;
    }
    void automation() {
        QFETCH(QString, flag);
        QFETCH(QString, path);
        QFETCH(QString, page);
        QFETCH(bool, card);
        HallScene* hall = open({}, Stage::BASE_LANDSCAPE, flag.isEmpty() ? QStringList{} : QStringList{flag});
        QVERIFY(hall);
        QVERIFY(rig().pump([&] { return !hall->games()->empty(); }));
        // Timing starts once the games are listed. Nothing may have happened after 1.5 s, and the
        // action must be done after 2.5 s in total, so the hall's own delay has to fall between
        // the two.
        rig().run(1.5);
        QCOMPARE(rig().host().current()->path(), HallScene::PATH);  // nothing before the wait
        // The plain "--auto-wallet" row never changes the path, so the card needs its own check
        // that it did not open early.
        QVERIFY(!hall->wallet_card()->isVisible());
        rig().run(1.0);
        rig().settle(3);
        QCOMPARE(rig().host().current()->path(), path.isEmpty() ? HallScene::PATH : path);
        if (!page.isEmpty()) QCOMPARE(rig().session().cache.wallet_page(), page);
        // The hall pointer is used only in the rows that stay here; in the others another screen
        // has taken its place. The row without a flag shows that the card does not open by itself.
        if (path.isEmpty()) QCOMPARE(hall->wallet_card()->isVisible(), card);
        if (path == HallScene::GAME_LOBBY_PATH)
            QCOMPARE(rig().session().cache.game_id({}), QStringLiteral("wenshan_fanji"));
    }

    void layout_by_orientation_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("landscape") << QSize(1280, 720);
        QTest::newRow("portrait") << QSize(480, 854);
    }
    void layout_by_orientation() {
        QFETCH(QSize, window);
        const bool portrait = window.height() > window.width();
        // One banner: shown, and never turned.
        HallScene* hall = open({"/banner/2.png"}, window);
        QVERIFY(hall);
        QVERIFY(rig().pump([&] { return !hall->games()->empty(); }));
        QVERIFY(banners_cached());
        // Runs to about 5.5 s, past the moment at which a second banner would have taken over.
        rig().run(HallScene::BANNER_SEC + 0.5);
        QCOMPARE(hall->banner()->count(), 1);
        QCOMPARE(hall->banner()->index(), 0);
        QCOMPARE(rig().find("BannerImg")->opacity(), 1.0);
        rig().settle(5);
        const QRectF screen = rig().stage().sceneRect();
        const auto scene_rect = [](QGraphicsWidget* w) { return w->mapRectToScene(w->rect()); };
        const QRectF dock = scene_rect(hall->dock());
        shoot(QStringLiteral("hall_dock_%1x%2").arg(window.width()).arg(window.height()));
        QVERIFY(dock.left() >= screen.left() && dock.right() <= screen.right());
        QVERIFY(dock.bottom() <= screen.bottom());
        // In portrait the dock spans the screen but for less than 80 units in all; in landscape it
        // has a fixed width. It is centred in both.
        if (portrait) QVERIFY(dock.width() > screen.width() - 80);
        else QCOMPARE(dock.width(), HallDock::LANDSCAPE_WIDTH);
        QCOMPARE(dock.center().x(), screen.center().x());
        for (const char* text : {"战绩", "钱包", "会员", "设置"}) {
            auto* b = rig().find(QStringLiteral("Dock") + text);
            QVERIFY(b);
            // The minimum size holds in both orientations, so the narrow window must not squeeze
            // four buttons below it.
            QVERIFY(b->size().width() >= DockButton::MIN_SIZE.width());
            QVERIFY(b->size().height() >= DockButton::MIN_SIZE.height());
        }
        const QRectF banner = scene_rect(hall->banner());
        QVERIFY(banner.right() <= screen.right());
        // The portrait subtitle leaves out its last phrase.
        QCOMPARE(rig().find<Label>("Sub")->text(), portrait ? QStringLiteral("好友约局 · 一键开桌")
                                                            : QStringLiteral("好友约局 · 一键开桌 · 随时开玩"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// here, after the full class definition.
QTEST_MAIN(HallPanelsTest)
#include "hall_panels_test.moc"
