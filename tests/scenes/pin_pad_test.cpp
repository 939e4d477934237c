// The room-password pad: its slots by code length, the keys and the keyboard, the ways to
// cancel, and the error line; pictures of an empty and a refused pad.
#include "scene_rig.h"
#include "scenes/lobby/pin_pad.h"
#include "stage/button.h"
#include "support/fake_ws.h"
#include "ui/screens/screen_registry.h"

#include <QDir>
#include <QKeyEvent>
#include <QSignalSpy>

// Drives a PinPad asked over a blank host screen by direct calls, key events and mouse clicks, and
// checks what it shows and what it answers. Every data row starts from a new SceneRig, and the
// case then calls ask, which opens the pad and ties the coroutine's result to the caller's out and
// done. The answer arrives asynchronously, so a case that ends the pad pumps the rig until done is
// set before it reads out. Key events and clicks go to the stage's viewport, so the pad gets them
// through the scene's own event handling.
class PinPadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SceneRig> _rig;
    SceneRig& rig() { return *_rig; }

    PinPad* pad() const { return Nodes::find<PinPad>(_rig->host().current(), QStringLiteral("PinPad")); }
    // A pad asked over the current screen; its answer lands in out.
    PinPad* ask(QString* out, bool* done, const QString& err = {}) {
        _task = store(PinPad::ask(rig().host().current(), QStringLiteral("输入房间密码"),
                                  QStringLiteral("这间房设了密码，问房主要 4~8 位数字"), err),
                      out, done);
        rig().settle(2);
        return pad();
    }
    // Sends a press without a release and with empty text, so the pad has to go by the key code.
    // sendEvent delivers at once, and the result can be checked on the next line.
    void key(int k, bool repeat = false) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(rig().stage().viewport(), &press);
    }
    void shoot(const QString& name) { QVERIFY(rig().shoot(name, 3, false)); }
    QCoro::Task<> _task;

private Q_SLOTS:
    void init() {
        _rig = std::make_unique<SceneRig>();
        ScreenRegistry::add(QStringLiteral("scenes/lobby/pad_host"), [] { return new Screen; });
        rig().show(QStringLiteral("scenes/lobby/pad_host"));
    }
    void cleanup() { _rig.reset(); }

    void slots_by_length_data() {
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("shown");
        // One free slot follows the typed digits, within 4 to 8 slots: 3 digits give 4, 4 give 5,
        // 7 give 8, and a full code of 8 stays at 8. The ninth digit of the last row is to be
        // dropped.
        QTest::newRow("0") << 0 << 4;
        QTest::newRow("3") << 3 << 4;
        QTest::newRow("4") << 4 << 5;
        QTest::newRow("7") << 7 << 8;
        QTest::newRow("8") << 8 << 8;
        QTest::newRow("9 typed") << 9 << 8;
    }
    void slots_by_length() {
        QFETCH(int, digits);
        QFETCH(int, shown);
        QString out;
        bool done = false;
        PinPad* p = ask(&out, &done);
        for (int i = 0; i < digits; ++i) p->press_digit(i % 10);
        QCOMPARE(p->code().size(), std::min(digits, PinPad::MAX_LEN));
        QCOMPARE(p->slot_count(), shown);
        const bool ready = digits >= PinPad::MIN_LEN;
        QCOMPARE(p->confirm_button()->is_disabled(), !ready);
        QCOMPARE(p->confirm_button()->text(), ready ? QStringLiteral("进入房间") : QStringLiteral("至少 4 位"));
        if (digits == 3) shoot(QStringLiteral("pin_pad"));
    }

    void keys_and_keyboard() {
        QString out;
        bool done = false;
        PinPad* p = ask(&out, &done);
        p->delete_digit();  // nothing on an empty code
        QCOMPARE(p->code(), QString());
        key(Qt::Key_1);
        key(Qt::Key_1, true);  // a held key repeats nothing
        key(Qt::Key_2);
        key(Qt::Key_3);
        QCOMPARE(p->code(), QStringLiteral("123"));
        // Enter with 3 digits: the error line, and the pad stays.
        key(Qt::Key_Return);
        QCOMPARE(p->error_text(), QStringLiteral("密码是 4~8 位数字"));
        QVERIFY(!done);
        // The next key clears it.
        key(Qt::Key_Backspace);
        QCOMPARE(p->error_text(), QString());
        // The one Backspace does both jobs: it clears the error and takes the last digit, so 123
        // becomes 12.
        QCOMPARE(p->code(), QStringLiteral("12"));
        click_key(p, QStringLiteral("清空"));
        QCOMPARE(p->code(), QString());
        for (const char* d : {"2", "4", "6", "8", "0"}) click_key(p, QString::fromLatin1(d));
        // Key_Enter is the number pad's key, while Key_Return above is the main one; both have to
        // confirm.
        key(Qt::Key_Enter);
        QVERIFY(rig().pump([&] { return done; }));
        QCOMPARE(out, QStringLiteral("24680"));
        rig().settle(2);
        QCOMPARE(pad(), nullptr);
    }

    void cancels_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("close button") << "close";
        QTest::newRow("dim layer") << "dim";
        QTest::newRow("escape") << "escape";
        QTest::newRow("cancel twice") << "twice";
    }
    void cancels() {
        QFETCH(QString, way);
        // Starts as a non-empty text, so the empty answer checked at the end must have been
        // written by the cancel.
        QString out = QStringLiteral("x");
        bool done = false;
        PinPad* p = ask(&out, &done);
        // With a digit typed, a cancel that returned the code so far would show up as "5".
        p->press_digit(5);
        if (way == "close") click(Nodes::find<Button>(p, QStringLiteral("Close")));
        else if (way == "dim") QTest::mouseClick(rig().stage().viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        else if (way == "escape") key(Qt::Key_Escape);
        else {
            QSignalSpy spy(p, &PinPad::done);
            p->cancel();
            p->cancel();
            QCOMPARE(spy.size(), 1);
        }
        QVERIFY(rig().pump([&] { return done; }));
        QCOMPARE(out, QString());
    }

    void opened_with_an_error() {
        QString out;
        bool done = false;
        PinPad* p = ask(&out, &done, QStringLiteral("密码不对，再试一次"));
        QCOMPARE(p->error_text(), QStringLiteral("密码不对，再试一次"));
        shoot(QStringLiteral("pin_pad_refused"));
        p->press_digit(1);
        QCOMPARE(p->error_text(), QString());
    }

private:
    void click(QGraphicsWidget* w) {
        QTest::mouseClick(rig().stage().viewport(), Qt::LeftButton, {},
                          rig().stage().mapFromScene(w->mapToScene(w->rect().center())));
    }
    // The pad's buttons are named "Key" plus their label, so "2" looks up "Key2".
    void click_key(PinPad* p, const QString& text) { click(Nodes::find<Button>(p, QStringLiteral("Key") + text)); }
};

QTEST_MAIN(PinPadTest)
#include "pin_pad_test.moc"
