// The create-room dialog on a bare screen, opened as the game lobby and the room list open it,
// creating against an in-process dev server: what each opening shows, the choices that carry
// over, the password filter and note, the summary and freeze, the checks, the server's
// refusals, a create that outlives a closed dialog, the layout by orientation, and pictures.
#include "core/match_tier.h"
#include "core/money.h"
#include "core/ret_text.h"
#include "core/room_brief.h"
#include "devserver/lobby.h"
#include "devserver/room.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "scene_rig.h"
#include "scenes/lobby/create_room_dialog.h"
#include "scenes/lobby/room_actions.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/line_edit.h"
#include "stage/panel_container.h"
#include "stage/scroll_box.h"
#include "support/fake_ws.h"
#include "support/recording_sound.h"
#include "ui/controls/segmented.h"
#include "ui/overlay/confirm_card.h"
#include "ui/screens/screen_registry.h"
#include "ui/sound/sfx.h"
#include "ui/theme/palette.h"
#include "ui/theme/themes.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>

using namespace mahjong;

namespace {

// A path used by this test alone; start() registers the host screen under it before showing it.
const QString HOST_PATH = QStringLiteral("scenes/lobby/dialog_host");
const QString GAME = QStringLiteral("wenshan_fanji");
// Amounts are in millionths of a U: 100'000 is 0.1 U and 10'000'000 is 10 U. The order matters,
// since a tier index points into this list.
const QList<qint64> TIERS{100'000, 500'000, 1'000'000, 5'000'000, 10'000'000};

// A dark-look screen holding the dialog, whose back key closes it first, as the lobby's does.
class DialogHost : public Screen {
public:
    // The dialog is a child of the screen and is destroyed with it, so the plain pointer stays
    // valid as long as the host does.
    DialogHost() {
        set_theme(Themes::dark());
        set_fill_parent(true);
        Sfx::attach(this);
        dialog = new CreateRoomDialog(this);
    }
    bool go_back() override {
        // Returning false says that the key was not used here, so a closed dialog does not swallow
        // it.
        if (!dialog->is_open()) return false;
        dialog->close();
        return true;
    }
    CreateRoomDialog* dialog;
};

// The game lobby's opening: its tier list, no base of its own.
QVariantMap from_lobby(const QVariant& counts = {}) {
    // A base of 0 makes the dialog offer a chooser, and tier -1 means no tier is named. When
    // counts is left out the value is an invalid QVariant, which stands for a game that gave no
    // player counts.
    return {{"game_id", GAME}, {"counts", counts}, {"tiers", QVariant::fromValue(TIERS)}, {"base", 0},
            {"tier", -1},      {"round_cap", 24}};
}

// The room list's opening: its base, and the tier index of that base in the cached list.
QVariantMap from_list(qint64 base, int tier) {
    // A base above 0 is shown as fixed text in place of the chooser. The tier decides whether the
    // chip appears; -1 leaves it out.
    return {{"game_id", GAME}, {"tiers", QVariant::fromValue(TIERS)}, {"base", base}, {"tier", tier}, {"round_cap", 24}};
}

// Keeps the order of the buttons, so comparing the result checks the order as well as the labels.
QStringList texts_of(const Segmented* s) {
    QStringList out;
    for (const Button* b : s->buttons()) out << b->text();
    return out;
}

}  // namespace

class CreateRoomDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingSound> _sound;
    // Declared after the sound recorder and so destroyed before it, the same order that cleanup()
    // follows: the screen goes while the recorder still exists.
    std::unique_ptr<SceneRig> _rig;
    SceneRig& rig() { return *_rig; }

    // The player signs in before the host is shown, because the dialog takes the nickname for its
    // default title and the server needs a session to create a room.
    void start(QSize window = Stage::BASE_LANDSCAPE) {
        _rig = std::make_unique<SceneRig>(QStringList{}, window);
        ScreenRegistry::add(HOST_PATH, [] { return new DialogHost; });
        QVERIFY(rig().sign_in("dialog_user"));
        rig().show(HOST_PATH);
    }
    [[nodiscard]] CreateRoomDialog* dialog() const {
        auto* host = qobject_cast<Screen*>(_rig->host().current());
        // DialogHost has no Q_OBJECT macro, so qobject_cast can only go as far as Screen and a
        // static cast does the rest. This holds as long as the current screen is the host that
        // start() has shown.
        return host ? static_cast<DialogHost*>(host)->dialog : nullptr;
    }
    CreateRoomDialog* open(const QVariantMap& args) {
        CreateRoomDialog* d = dialog();
        d->open(args);
        // The frames let the layout place the card and its buttons; clicks aim at positions, so
        // they need this first. A test that checks the first frame of the opening calls the
        // dialog's own open() instead.
        rig().settle(4);
        return d;
    }
    template <class T = QGraphicsWidget>
    [[nodiscard]] T* part(const QString& name) const {
        // Searches below the dialog and not the whole stage, so a widget of the same name
        // elsewhere cannot be picked up.
        return Nodes::find<T>(dialog(), name);
    }
    [[nodiscard]] Segmented* chooser(const QString& name) const { return part<Segmented>(name); }
    // Gives the Qt line edit inside the field. Setting its text emits textChanged as typing does,
    // so the note under the password follows, but no key event passes through the key filter.
    [[nodiscard]] QLineEdit* editor(const QString& name) const { return part<LineEdit>(name)->editor(); }
    [[nodiscard]] QString label(const QString& name) const { return part<Label>(name)->text(); }
    // The field's editor has the keyboard, or the scene's focus lies inside the field.
    [[nodiscard]] bool focused(const QString& name) const {
        auto* field = part<LineEdit>(name);
        QGraphicsItem* item = _rig->stage().scene()->focusItem();
        // Two questions are asked because hasFocus() depends on the window being active, while the
        // scene keeps its focus item without that.
        return field->editor()->hasFocus() || (item && field->isAncestorOf(item));
    }
    // Presses a chooser's button as the player does.
    void pick(const QString& name, const QString& text) {
        // Buttons are found by their label, so the label must match exactly, space included. An
        // unknown one fails with both the button's and the chooser's name.
        for (Button* b : chooser(name)->buttons())
            if (b->text() == text) {
                click(b);
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no button %1 in %2").arg(text, name)));
    }
    // A real press through the view, so a covered button or one scrolled out of sight is not
    // reached.
    void click(QGraphicsWidget* w) {
        QTest::mouseClick(rig().stage().viewport(), Qt::LeftButton, {},
                          rig().stage().mapFromScene(w->mapToScene(w->rect().center())));
    }
    // Reads what the server received, not what the client meant to send. The log holds both
    // directions, so entries are filtered by "in" as well as by name, and the body is parsed from
    // JSON.
    [[nodiscard]] QList<QJsonObject> create_requests() const {
        QList<QJsonObject> out;
        for (const auto& e : _rig->server->log())
            if (e.dir == QLatin1String("in") && e.name == QLatin1String("CreateRoomReq"))
                out << QJsonDocument::fromJson(e.body.toUtf8()).object();
        return out;
    }
    void shoot(const QString& name) { QVERIFY(rig().shoot(name, 4, false)); }

private Q_SLOTS:
    void cleanup() {
        // The rig goes first so the screen is gone before the recorder it may still use. Most
        // tests never make a recorder, and resetting an empty pointer does nothing.
        _rig.reset();
        _sound.reset();
        Sfx::reset();
    }

    void openings_data() {
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("chip");        // "" = no chip
        QTest::addColumn<QString>("fixed");       // "" = the base chooser instead
        QTest::addColumn<QStringList>("bases");
        QTest::newRow("game lobby") << from_lobby() << "创建好友房" << "" << ""
                                    << QStringList{"0.1 U", "0.5 U", "1 U", "5 U", "10 U"};
        QTest::newRow("third tier's list") << from_list(1'000'000, 2) << "创建房间" << "高手场" << "1 U（高手场）"
                                           << QStringList{};
        // A base of 2 U is in no tier, so the dialog keeps the friend-room title and shows the
        // amount without a chip.
        QTest::newRow("list of an unlisted base") << from_list(2'000'000, -1) << "创建好友房" << "" << "2 U"
                                                  << QStringList{};
        // Index 5 lies past the five known tiers, so the chip is named after the amount, 20 U 场,
        // and the room still counts as a tier room.
        QTest::newRow("sixth tier") << from_list(20'000'000, 5) << "创建房间" << "20 U 场" << "20 U（20 U 场）"
                                    << QStringList{};
        // Only the game is given. The missing base reads as 0, so the chooser is shown, but
        // without tiers it has no buttons.
        QTest::newRow("lobby with no tiers") << QVariantMap{{"game_id", GAME}} << "创建好友房" << "" << ""
                                             << QStringList{};
    }
    void openings() {
        QFETCH(QVariantMap, args);
        QFETCH(QString, sheet);
        QFETCH(QString, chip);
        QFETCH(QString, fixed);
        QFETCH(QStringList, bases);
        start();
        CreateRoomDialog* d = open(args);
        QVERIFY(d->is_open());
        QCOMPARE(label("SheetTitle"), sheet);
        QCOMPARE(part("TierChip")->isVisible(), !chip.isEmpty());
        if (!chip.isEmpty()) QCOMPARE(label("TierChip"), chip);
        // The fixed text and the chooser take turns: exactly one of them is visible in any
        // opening.
        QCOMPARE(part("BaseFixed")->isVisible(), !fixed.isEmpty());
        QCOMPARE(chooser("Base")->isVisible(), fixed.isEmpty());
        if (!fixed.isEmpty()) QCOMPARE(label("BaseFixed"), fixed);
        else QCOMPARE(texts_of(chooser("Base")), bases);
        // The first tier is chosen; with none the base is 0.
        const qint64 base = args.value("base").toLongLong();
        // Three cases: a given base wins, so the third tier's list expects 1'000'000; without one
        // the first tier, 100'000, is used; with no tiers either, the result is 0.
        QCOMPARE(d->base_in_use(), base > 0 ? base : bases.isEmpty() ? 0 : TIERS.first());
        QVERIFY(!part("BaseNote")->isVisible());
        QCOMPARE(texts_of(chooser("Rounds")), (QStringList{"1 局", "4 局", "8 局"}));
        QCOMPARE(texts_of(chooser("Timeout")), (QStringList{"10 秒", "15 秒", "20 秒", "30 秒"}));
        QCOMPARE(chooser("Rounds")->value().toInt(), 4);
        QCOMPARE(chooser("Timeout")->value().toInt(), 15);
        // The default title is only a placeholder, so the field itself stays empty and an
        // untouched title is sent as empty.
        QCOMPARE(editor("RoomTitle")->placeholderText(), RoomBrief::default_title(rig().session().nickname));
    }

    // The largest count offered is chosen, not the last: 2, 4, 3 keeps its order on the buttons
    // yet chooses 4. An empty list and a missing one both fall back to 2, 3 and 4.
    void player_counts_data() {
        QTest::addColumn<QVariant>("counts");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("chosen");
        QTest::newRow("2 and 3") << QVariant::fromValue(QList<int>{2, 3}) << QStringList{"2 人", "3 人"} << 3;
        QTest::newRow("4 alone") << QVariant::fromValue(QList<int>{4}) << QStringList{"4 人"} << 4;
        QTest::newRow("none") << QVariant::fromValue(QList<int>{}) << QStringList{"2 人", "3 人", "4 人"} << 4;
        QTest::newRow("absent") << QVariant() << QStringList{"2 人", "3 人", "4 人"} << 4;
        // The same data can arrive as a list of variants or as a list of integers, and the dialog
        // has to read both.
        QTest::newRow("variant list") << QVariant(QVariantList{2, 4, 3}) << QStringList{"2 人", "4 人", "3 人"} << 4;
    }
    void player_counts() {
        QFETCH(QVariant, counts);
        QFETCH(QStringList, labels);
        QFETCH(int, chosen);
        start();
        open(from_lobby(counts));
        QCOMPARE(texts_of(chooser("Players")), labels);
        QCOMPARE(chooser("Players")->value().toInt(), chosen);
        QVERIFY(label("SummaryText").startsWith(QStringLiteral("%1 人 · ").arg(chosen)));
    }

    // Rounds, time-out, the switch and a base still offered survive a reopening; players,
    // title and password do not.
    void second_opening() {
        start();
        CreateRoomDialog* d = open(from_lobby(QVariant::fromValue(QList<int>{2, 3, 4})));
        pick("Rounds", "8 局");
        pick("Timeout", "30 秒");
        pick("Base", "5 U");
        // Two players is not what an opening chooses by itself, so finding 4 after the reopening
        // proves that this choice was dropped.
        pick("Players", "2 人");
        click(part("Punish"));
        QVERIFY(d->punish());
        editor("RoomTitle")->setText(QStringLiteral("周末局"));
        editor("Password")->setText(QStringLiteral("1234"));
        d->close();
        QVERIFY(!d->is_open());

        open(from_lobby(QVariant::fromValue(QList<int>{2, 3, 4})));
        QCOMPARE(chooser("Rounds")->value().toInt(), 8);
        QCOMPARE(chooser("Timeout")->value().toInt(), 30);
        QCOMPARE(d->base_in_use(), 5'000'000);
        QVERIFY(d->punish());
        QCOMPARE(chooser("Players")->value().toInt(), 4);
        QCOMPARE(editor("RoomTitle")->text(), QString());
        QCOMPARE(editor("Password")->text(), QString());
        QCOMPARE(label("PwdNote"), QStringLiteral("设了密码，别人要输密码才能进；不设就留空"));

        // A list without the chosen base starts again from its first tier.
        QVariantMap fewer = from_lobby();
        fewer["tiers"] = QVariantList{500'000, 1'000'000};
        // Opened again without closing first. The 5 U carried over is not among the two tiers now
        // given, so the choice falls to the first, 500'000.
        open(fewer);
        QCOMPARE(d->base_in_use(), 500'000);
        QCOMPARE(texts_of(chooser("Base")), (QStringList{"0.5 U", "1 U"}));
    }

    void password_filter_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caret_after");
        // A refused key in the middle must leave the caret where it was. Removing bad characters
        // by resetting the whole text would send it to the end.
        QTest::newRow("letter at the end") << "12" << 2 << "a" << "12" << 2;
        QTest::newRow("letter into nothing") << "" << 0 << "x" << "" << 0;
        QTest::newRow("letter in the middle") << "1234" << 2 << "b" << "1234" << 2;
        QTest::newRow("mixed keys") << "" << 0 << "1a2-3 " << "123" << 3;
        // The full-width 7 is a digit to Unicode, so a test such as QChar::isDigit would let it
        // in. Only the plain digits 0 to 9 are accepted.
        QTest::newRow("full-width digit") << "5" << 1 << "７" << "5" << 1;
        QTest::newRow("digits only") << "" << 0 << "2468" << "2468" << 4;
    }
    void password_filter() {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(int, caret_after);
        start();
        open(from_lobby());
        QLineEdit* edit = editor("Password");
        edit->setText(before);
        // The caret is placed after the text because setText moves it to the end.
        edit->setCursorPosition(caret);
        // Key by key, each as a key press carrying its text (the way an input method's keys come).
        for (QChar c : typed) {
            // The key code is unknown and the character travels in the event's text, so the filter
            // has to look at the text and cannot rely on key codes.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(edit, &press);
        }
        QCOMPARE(edit->text(), after);
        QCOMPARE(edit->cursorPosition(), caret_after);
        // The hint only asks an on-screen keyboard to show digits; it stops nothing, so the key
        // filter is needed besides it.
        QCOMPARE(edit->inputMethodHints() & Qt::ImhDigitsOnly, Qt::ImhDigitsOnly);
    }

    // The note by length, and whether the confirm check lets the password through.
    void password_note_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("sent");
        QTest::newRow("empty") << "" << "设了密码，别人要输密码才能进；不设就留空" << Palette::IVORY_DIM << true;
        // The note gives what is missing to the minimum of 4: two digits leave 2, three leave 1.
        QTest::newRow("2 digits") << "12" << "还差 2 位（4~8 位数字）" << QColor(0xff, 0xb0, 0x70) << false;
        QTest::newRow("3 digits") << "123" << "还差 1 位（4~8 位数字）" << QColor(0xff, 0xb0, 0x70) << false;
        QTest::newRow("4 digits") << "1234" << "已设密码 · 别人进房要输 1234" << Palette::GREEN << true;
        QTest::newRow("8 digits") << "12345678" << "已设密码 · 别人进房要输 12345678" << Palette::GREEN << true;
        QTest::newRow("9 digits") << "123456789" << "已设密码 · 别人进房要输 123456789" << Palette::GREEN << false;
    }
    void password_note() {
        QFETCH(QString, password);
        QFETCH(QString, note);
        QFETCH(QColor, color);
        QFETCH(bool, sent);
        start();
        CreateRoomDialog* d = open(from_lobby());
        editor("Password")->setText(password);
        QCOMPARE(label("PwdNote"), note);
        QCOMPARE(part<Label>("PwdNote")->look().color, color);
        d->confirm();
        // An accepted password is sent unchanged and the dialog closes on success. The checks
        // after this branch are for a password stopped before sending.
        if (sent) {
            QVERIFY(rig().pump([&] { return !d->is_open(); }));
            QCOMPARE(create_requests().size(), 1);
            QCOMPARE(create_requests().first().value("password").toString(), password);
            return;
        }
        rig().settle(3);
        QVERIFY(rig().has_toast(QStringLiteral("密码要 4~8 位数字，不设就留空"), QStringLiteral("warn")));
        QVERIFY(focused("Password"));
        QVERIFY(d->is_open());
        // The check comes before anything is sent, so the dialog must not stay busy; otherwise the
        // next confirm would be ignored.
        QVERIFY(!d->busy());
        QVERIFY(create_requests().isEmpty());
    }

    void summary_and_freeze_data() {
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QString>("rounds");
        QTest::addColumn<QString>("base");  // a button of Base, "" for none
        QTest::addColumn<bool>("punish");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("freeze");
        // The amount is base times cap times rounds: 1 U x 24 x 4 is 96.00 U, and the row below
        // gives 0.1 U x 24 x 1 = 2.40 U.
        QTest::newRow("1 U, 24, penalty") << from_lobby() << "4 局" << "1 U" << true << "4 人 · 4 局 · 底注 1 U · 惩炮"
                                          << "96.00 U";
        QTest::newRow("0.1 U, one round") << from_lobby() << "1 局" << "0.1 U" << false << "4 人 · 1 局 · 底注 0.1 U"
                                          << "2.40 U";
        QVariantMap capped = from_list(5'000'000, 3);
        // A cap below 1 counts as 1, so 5 U x 1 x 8 gives 40.00 U and the freeze is never shown as
        // zero.
        capped["round_cap"] = 0;
        QTest::newRow("fixed 5 U, cap below 1") << capped << "8 局" << "" << false << "4 人 · 8 局 · 底注 5 U"
                                                << "40.00 U";
        QVariantMap no_cap = from_list(500'000, 1);
        // Without the key a cap of 24 is used, so 0.5 U x 24 x 4 gives 48.00 U. A missing cap and
        // a cap of 0 are therefore different cases.
        no_cap.remove("round_cap");
        QTest::newRow("fixed 0.5 U, no cap given") << no_cap << "4 局" << "" << false << "4 人 · 4 局 · 底注 0.5 U"
                                                   << "48.00 U";
    }
    void summary_and_freeze() {
        QFETCH(QVariantMap, args);
        QFETCH(QString, rounds);
        QFETCH(QString, base);
        QFETCH(bool, punish);
        QFETCH(QString, summary);
        QFETCH(QString, freeze);
        start();
        CreateRoomDialog* d = open(args);
        pick("Rounds", rounds);
        if (!base.isEmpty()) pick("Base", base);
        if (punish) click(part("Punish"));
        QCOMPARE(label("SummaryText"), summary);
        QCOMPARE(label("FreezeAmount"), freeze);
        // What the room will freeze is what the request asks.
        d->confirm();
        QVERIFY(rig().pump([&] { return !d->is_open(); }));
        const QJsonObject opts = create_requests().first().value("options").toObject();
        // Recomputes the amount from the request the server received. The 64-bit base is read as a
        // string because protobuf's JSON writes such numbers in quotes.
        QCOMPARE(Money::fmt(qint64(opts.value("base_micro").toString().toLongLong() *
                                   std::max(1, args.value("round_cap", 24).toInt()) * opts.value("rounds").toInt())),
                 freeze);
    }

    // Everything chosen goes into the request; success marks a friend room and reports it once.
    void confirm_creates_the_room() {
        start();
        CreateRoomDialog* d = open(from_lobby(QVariant::fromValue(QList<int>{2, 3})));
        // The spy is connected before confirm() so that no report can be missed, and a second one
        // would show in its count.
        QSignalSpy created(d, &CreateRoomDialog::created);
        pick("Rounds", "8 局");
        pick("Timeout", "30 秒");
        pick("Base", "0.5 U");
        click(part("Punish"));
        editor("RoomTitle")->setText(QStringLiteral("  周末局  "));
        editor("Password")->setText(QStringLiteral("2468"));
        d->confirm();
        // The dialog is busy as soon as confirm() returns, before any answer, and this is what
        // makes the second call below do nothing.
        QVERIFY(d->busy());
        d->confirm();  // busy: nothing more is sent
        QVERIFY(rig().pump([&] { return created.size() == 1; }));
        QVERIFY(!d->is_open());
        QVERIFY(!d->busy());
        QCOMPARE(create_requests().size(), 1);
        const QString id = created.first().first().toString();
        // The reported id, the client's friend-room list and the server's room must all agree, so
        // the same id is used for both lookups.
        QVERIFY(rig().session().cache.friend_rooms().contains(id));
        Room* room = rig().server->lobby().room(id.toStdString());
        QVERIFY(room);
        QCOMPARE(QString::fromStdString(room->options().ruleset()), GAME);
        // No player count was picked, so this is the default, the larger of 2 and 3.
        QCOMPARE(room->options().player_count(), 3);
        QCOMPARE(room->options().rounds(), 8);
        QCOMPARE(room->options().action_timeout_sec(), 30);
        QCOMPARE(room->options().base_micro(), 500'000);
        QVERIFY(room->options().punish_discarder());
        QVERIFY(room->locked());
        // The title was typed with spaces around it and must be sent without them.
        QCOMPARE(create_requests().first().value("title").toString(), QStringLiteral("周末局"));
        // Runs a few more frames so that a late second report would still be caught by the count
        // below.
        rig().settle(5);
        QCOMPARE(created.size(), 1);
    }

    // Enter in the title goes on to the password; Enter there confirms.
    void enter_walks_to_confirm() {
        start();
        CreateRoomDialog* d = open(from_lobby());
        editor("RoomTitle")->setFocus();
        QTest::keyClick(editor("RoomTitle"), Qt::Key_Return);
        QVERIFY(focused("Password"));
        // Enter in the title must only move the focus; a request at this point would mean that it
        // had confirmed as well.
        QVERIFY(create_requests().isEmpty());
        QTest::keyClick(editor("Password"), Qt::Key_Return);
        QVERIFY(rig().pump([&] { return !d->is_open(); }));
        QCOMPARE(create_requests().size(), 1);
    }

    void title_check_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("sent");
        // Twelve characters remain once the outer spaces are gone, so the length has to be counted
        // after trimming. The next row has one character more and is refused.
        QTest::newRow("12 with spaces around") << "  一二三四五六七八九十甲乙 " << true;
        QTest::newRow("13") << "一二三四五六七八九十甲乙丙" << false;
        QTest::newRow("empty") << "" << true;
        // Trimming leaves nothing, and an empty title is allowed, so this is sent just as the
        // empty row is.
        QTest::newRow("spaces only") << "    " << true;
    }
    void title_check() {
        QFETCH(QString, title);
        QFETCH(bool, sent);
        start();
        CreateRoomDialog* d = open(from_lobby());
        editor("RoomTitle")->setText(title);
        // A shaken field moves sideways, so a change of its x position is the sign of the shake.
        QSignalSpy moved(part("RoomTitle"), &QGraphicsObject::xChanged);
        // Turned on only after the opening, so the shake is animated while the card's entrance is
        // not.
        Motion::set_scale(1);
        d->confirm();
        if (sent) {
            QVERIFY(rig().pump([&] { return !d->is_open(); }));
            QCOMPARE(create_requests().first().value("title").toString(), title.trimmed());
            return;
        }
        rig().run(0.1);
        QVERIFY(rig().has_toast(QStringLiteral("房间标题最多 12 个字"), QStringLiteral("warn")));
        QVERIFY(!moved.isEmpty());
        QVERIFY(d->is_open());
        QVERIFY(create_requests().isEmpty());
    }

    // The server's refusals leave the dialog open with what was typed; two of them shake a field.
    void refusals_data() {
        QTest::addColumn<int>("ret");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("shaken");  // "" for none
        QTest::newRow("title") << int(ROOM_TITLE_INVALID) << "开房失败：" + RetText::of(ROOM_TITLE_INVALID) << "RoomTitle";
        QTest::newRow("password") << int(ROOM_PASSWORD_INVALID) << "开房失败：" + RetText::of(ROOM_PASSWORD_INVALID)
                                  << "Password";
        QTest::newRow("other") << int(SYSTEM_ERROR) << "开房失败：" + RetText::of(SYSTEM_ERROR) << "";
        // This code does not come from the server. It stands for a request that got no answer,
        // which is why the test holds the response back instead of scripting a result.
        QTest::newRow("no response") << RoomActions::TIMEOUT << "开房失败：网络超时或断线" << "";
    }
    void refusals() {
        QFETCH(int, ret);
        QFETCH(QString, toast);
        QFETCH(QString, shaken);
        start();
        CreateRoomDialog* d = open(from_lobby());
        QSignalSpy created(d, &CreateRoomDialog::created);
        editor("RoomTitle")->setText(QStringLiteral("好友局"));
        editor("Password")->setText(QStringLiteral("1234"));
        if (ret == RoomActions::TIMEOUT) rig().server->withhold_next(Cmd::CREATE_ROOM_RESP);
        else rig().server->script_ret(Cmd::CREATE_ROOM_RESP, ret);
        // Watched only once the dialog is laid out and filled, so the movement counted is the
        // shake and not the first placing of the fields.
        QSignalSpy title_moved(part("RoomTitle"), &QGraphicsObject::xChanged);
        QSignalSpy password_moved(part("Password"), &QGraphicsObject::xChanged);
        Motion::set_scale(1);
        d->confirm();
        // The long limit is for the row with no answer, where the dialog stays busy until the
        // request itself times out.
        QVERIFY(rig().pump([&] { return !d->busy(); }, 20000));
        QVERIFY(rig().has_toast(toast, QStringLiteral("warn")));
        rig().run(0.1);
        // Compares both ways: the named field must have moved and the other must not. In the rows
        // without a name both stay still.
        QCOMPARE(!title_moved.isEmpty(), shaken == "RoomTitle");
        QCOMPARE(!password_moved.isEmpty(), shaken == "Password");
        QVERIFY(d->is_open());
        QCOMPARE(editor("RoomTitle")->text(), QStringLiteral("好友局"));
        QCOMPARE(editor("Password")->text(), QStringLiteral("1234"));
        QVERIFY(created.isEmpty());
        QVERIFY(rig().session().cache.friend_rooms().isEmpty());
    }

    void short_balance_offers_a_deposit() {
        start();
        CreateRoomDialog* d = open(from_lobby());
        rig().server->script_ret(Cmd::CREATE_ROOM_RESP, WALLET_INSUFFICIENT);
        d->confirm();
        QVERIFY(rig().pump([&] { return rig().ui().confirm_open(); }));
        // The card says what the money was needed for, here opening a room.
        QVERIFY(rig().ui().confirm_card()->body()->text().contains(QStringLiteral("开房")));
        Q_EMIT rig().ui()._confirm_done(false);
        // Declining has to end the busy state too, or the dialog would stay open but refuse
        // another try. The card has already told the reason, so no toast follows.
        QVERIFY(rig().pump([&] { return !d->busy(); }));
        QVERIFY(d->is_open());
        QVERIFY(rig().toasts().isEmpty());
    }

    // A create still out when the dialog goes away is seen through: the room is the player's
    // friend room and is reported.
    void closed_while_creating_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("back key") << "back";
        QTest::newRow("close button") << "close";
        QTest::newRow("close") << "call";
    }
    void closed_while_creating() {
        QFETCH(QString, way);
        start();
        CreateRoomDialog* d = open(from_lobby());
        QSignalSpy created(d, &CreateRoomDialog::created);
        d->confirm();
        // Makes sure the request is still out when the dialog is closed; otherwise this would only
        // test an ordinary closing.
        QVERIFY(d->busy());
        // The back key goes through the overlay to the host's go_back(), which closes the dialog,
        // while the other two ways act on the dialog directly.
        if (way == "back") rig().ui().go_back();
        else if (way == "close") Q_EMIT part<Button>("Close")->clicked();
        else d->close();
        QVERIFY(!d->is_open());
        QVERIFY(rig().pump([&] { return created.size() == 1; }));
        // The late success must not bring the closed dialog back.
        QVERIFY(!d->is_open());
        const QString id = created.first().first().toString();
        QVERIFY(!id.isEmpty());
        QVERIFY(rig().session().cache.friend_rooms().contains(id));
        rig().settle(5);
        QCOMPARE(created.size(), 1);
    }

    void closing_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("close button") << "close";
        QTest::newRow("dim") << "dim";
        QTest::newRow("back key") << "back";
    }
    void closing() {
        QFETCH(QString, way);
        start();
        CreateRoomDialog* d = open(from_lobby());
        // A press on the card must not fall through to the dimmed area behind it, which closes the
        // dialog.
        click(part("Card"));  // the card keeps its presses
        QVERIFY(d->is_open());
        // The dim is pressed at (8, 8), in the window's corner and well outside the 640-wide card.
        if (way == "close") click(part("Close"));
        else if (way == "dim") QTest::mouseClick(rig().stage().viewport(), Qt::LeftButton, {}, QPoint(8, 8));
        else rig().ui().go_back();
        QVERIFY(!d->is_open());
        // Nothing left to close: the back key is the screen's again.
        d->close();
        QVERIFY(!d->is_open());
        QVERIFY(create_requests().isEmpty());
    }

    void preset_for_automation_data() {
        QTest::addColumn<int>("players");
        QTest::addColumn<int>("chosen");
        QTest::newRow("offered") << 2 << 2;
        // With 2 and 3 on offer, a preset of 4 falls to 2, not to the 3 that an opening chooses by
        // itself.
        QTest::newRow("not offered") << 4 << 2;
    }
    void preset_for_automation() {
        QFETCH(int, players);
        QFETCH(int, chosen);
        start();
        CreateRoomDialog* d = open(from_lobby(QVariant::fromValue(QList<int>{2, 3})));
        d->preset(players, QStringLiteral("123"));
        QCOMPARE(chooser("Players")->value().toInt(), chosen);
        // A preset password is taken as it is, even when too short. The note tells what is
        // missing, and the length is enforced only on confirm.
        QCOMPARE(editor("Password")->text(), QStringLiteral("123"));
        QCOMPARE(label("PwdNote"), QStringLiteral("还差 1 位（4~8 位数字）"));
        QVERIFY(label("SummaryText").startsWith(QStringLiteral("%1 人").arg(chosen)));
    }

    void layout_by_orientation_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<qreal>("card_width");
        QTest::addColumn<QSizeF>("button");
        QTest::addColumn<qreal>("confirm_height");
        QTest::addColumn<qreal>("side");
        QTest::addColumn<QString>("shot");
        QTest::newRow("landscape") << Stage::BASE_LANDSCAPE << 640.0 << QSizeF(80, 40) << 50.0 << 24.0
                                   << "create_room_dialog_1280x720";
        // The portrait card is 456 wide in a window of 480, which leaves 12 on either side.
        QTest::newRow("portrait") << Stage::BASE_PORTRAIT << 456.0 << QSizeF(64, 42) << 56.0 << 18.0
                                  << "create_room_dialog_480x854";
    }
    void layout_by_orientation() {
        QFETCH(QSize, window);
        QFETCH(qreal, card_width);
        QFETCH(QSizeF, button);
        QFETCH(qreal, confirm_height);
        QFETCH(qreal, side);
        QFETCH(QString, shot);
        start(window);
        open(from_lobby());
        QCOMPARE(part("Card")->size().width(), card_width);
        for (const QString& name : QStringList{"Players", "Rounds", "Timeout", "Base"})
            for (const Button* b : chooser(name)->buttons()) {
                // The width is a minimum, since a longer label may widen its button, but the
                // height must match exactly or the rows would not line up.
                QVERIFY(b->size().width() >= button.width());
                QCOMPARE(b->size().height(), button.height());
            }
        QVERIFY(part("Confirm")->size().height() >= confirm_height);
        qreal left = 0, top = 0, right = 0, bottom = 0;
        part<BoxContainer>("Margin")->box_layout()->getContentsMargins(&left, &top, &right, &bottom);
        QCOMPARE(left, side);
        QCOMPARE(right, side);
        // Every row's label sits beside its control in landscape, above it in portrait.
        auto* form = part<BoxContainer>("Form");
        const bool portrait = window.height() > window.width();
        for (int i = 0; i < form->box_layout()->count(); ++i) {
            // The layout hands out plain layout items, which are not QObjects, so dynamic_cast is
            // needed. Items that are not rows give null and are skipped.
            auto* row = dynamic_cast<BoxContainer*>(form->box_layout()->itemAt(i));
            if (!row) continue;
            QCOMPARE(row->box_layout()->orientation(), portrait ? Qt::Vertical : Qt::Horizontal);
        }
        // The card stays inside the view; the form scrolls inside it when it must.
        const QRectF card = part("Card")->sceneBoundingRect();
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(window)).contains(card));
        auto* scroll = part<ScrollBox>("FormScroll");
        // The form takes up what space the card lacks, but it must keep at least 200 so that its
        // rows can still be reached by scrolling.
        QVERIFY(scroll->size().height() >= 200);
        shoot(shot);
    }

    // Turning the window re-lays the dialog, open or hidden.
    void follows_the_window() {
        start();
        CreateRoomDialog* d = open(from_lobby());
        QCOMPARE(part("Card")->size().width(), 640.0);
        rig().stage().resize(Stage::BASE_PORTRAIT);
        rig().settle(4);
        QCOMPARE(part("Card")->size().width(), 456.0);
        QCOMPARE(chooser("Players")->buttons().first()->size().height(), 42.0);
        d->close();
        rig().stage().resize(Stage::BASE_LANDSCAPE);
        rig().settle(4);
        // The hidden card is checked by its minimum width, the value the next layout starts from,
        // and not by the size that the last layout gave it.
        QCOMPARE(part("Card")->minimumWidth(), 640.0);
        QCOMPARE(chooser("Players")->buttons().first()->size().height(), 40.0);
    }

    // Every opening grows the card in from 0.94 and transparent, about its centre.
    void card_pops_in() {
        start();
        Motion::set_scale(1);
        // The second round shows that the start values are set again at each opening; without that
        // the card would appear at full size at once.
        for (int opening = 0; opening < 2; ++opening) {
            // Calls the dialog directly because the open() helper runs four frames, after which
            // the card would already have left 0.94.
            dialog()->open(from_lobby());
            QGraphicsWidget* card = part("Card");
            QCOMPARE(card->scale(), 0.94);
            QCOMPARE(card->opacity(), 0.0);
            // Runs slightly past the length of the animation, so the end values are reached and
            // not just approached.
            rig().run(Motion::SHEET_POP.seconds + 0.05);
            QCOMPARE(card->transformOriginPoint(), card->rect().center());
            QCOMPARE(card->scale(), 1.0);
            QCOMPARE(card->opacity(), 1.0);
            dialog()->close();
        }
    }

    void sounds_data() {
        QTest::addColumn<QString>("act");
        QTest::addColumn<int>("clicks");
        QTest::newRow("a chooser pressed") << "pick" << 1;
        QTest::newRow("the switch flipped") << "switch" << 1;
        QTest::newRow("preset") << "preset" << 0;
        QTest::newRow("typing") << "type" << 0;
        QTest::newRow("closed") << "close" << 1;
        // The second close finds nothing open and must stay silent.
        QTest::newRow("closed twice") << "close twice" << 1;
        QTest::newRow("confirm refused") << "refused" << 0;
        // A successful confirm also closes the dialog, yet one click is expected in all, so that
        // closing adds none of its own.
        QTest::newRow("confirm sent") << "confirm" << 1;
    }
    void sounds() {
        QFETCH(QString, act);
        QFETCH(int, clicks);
        // The recorder is made before start(), so it is already there when the host attaches its
        // sounds.
        _sound = std::make_unique<RecordingSound>();
        start();
        CreateRoomDialog* d = open(from_lobby(QVariant::fromValue(QList<int>{2, 3})));
        // Drops what the opening itself may have played, so only the act under test is counted.
        _sound->played.clear();
        if (act == "pick") pick("Rounds", "8 局");
        else if (act == "switch") click(part("Punish"));
        else if (act == "preset") d->preset(2, QStringLiteral("1234"));
        else if (act == "type") editor("Password")->setText(QStringLiteral("12a"));
        else if (act == "close") d->close();
        else if (act == "close twice") {
            d->close();
            d->close();
        } else if (act == "refused") {
            editor("Password")->setText(QStringLiteral("12"));
            d->confirm();
        } else {
            d->confirm();
            QVERIFY(rig().pump([&] { return !d->is_open(); }));
        }
        QCOMPARE(_sound->played.count(QStringLiteral("ui-click")), clicks);
    }

    // Pictures of the room list's opening with its chip and fixed base, a short password and a
    // refused title.
    void pictures_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("shot");
        QTest::newRow("landscape") << Stage::BASE_LANDSCAPE << "create_room_dialog_tier_1280x720";
        QTest::newRow("portrait") << Stage::BASE_PORTRAIT << "create_room_dialog_tier_480x854";
    }
    void pictures() {
        QFETCH(QSize, window);
        QFETCH(QString, shot);
        start(window);
        CreateRoomDialog* d = open(from_list(1'000'000, 2));
        click(part("Punish"));
        // Thirteen characters, one over the limit, so confirm() is refused on the spot and the
        // dialog stays open for the picture.
        editor("RoomTitle")->setText(QStringLiteral("一二三四五六七八九十甲乙丙"));
        editor("Password")->setText(QStringLiteral("12"));
        d->confirm();
        shoot(shot);
    }
};

QTEST_MAIN(CreateRoomDialogTest)
#include "create_room_dialog_test.moc"
