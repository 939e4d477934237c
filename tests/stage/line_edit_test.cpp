#include "stage/line_edit.h"
#include "stage/stage.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class LineEditTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In a window at half the design size, a click focuses the field and typing and
    // an input method's committed text land in it.
    void takes_typed_text_at_half_scale() {
        Stage stage;
        stage.resize(640, 360);
        Theme t;
        t.set_style("LineEdit", "normal", StyleBox::flat(Qt::darkGray, 12, QMarginsF(14, 12, 14, 12)));
        t.set_color("LineEdit", "font_color", Qt::white);
        stage.root()->set_theme(std::make_shared<const Theme>(t));
        auto* other = new LineEdit(stage.root());
        other->setGeometry(100, 300, 400, 60);
        auto* field = new LineEdit(stage.root());
        field->setGeometry(100, 100, 400, 60);
        QSignalSpy changed(field, &LineEdit::text_changed);
        QSignalSpy submitted(field, &LineEdit::submitted);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        QTRY_COMPARE(stage.view_scale(), 0.5);

        // The field's middle, in window pixels: design (300, 130) at scale 0.5.
        QTest::mouseClick(stage.viewport(), Qt::LeftButton, {}, QPoint(150, 65));
        QVERIFY(field->editor()->hasFocus());
        QVERIFY(field->editing());
        QVERIFY(!other->editing());

        QTest::keyClicks(stage.viewport(), QStringLiteral("8866"));
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("房号"));
        // Sent where the platform's input method sends it.
        QVERIFY(QGuiApplication::focusObject());
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
        QTest::keyClick(stage.viewport(), Qt::Key_Backspace);
        QCOMPARE(field->text(), QStringLiteral("8866房"));
        QCOMPARE(other->text(), QString());
        QCOMPARE(changed.last().at(0).toString(), QStringLiteral("8866房"));

        QTest::keyClick(stage.viewport(), Qt::Key_Return);
        QCOMPARE(submitted.size(), 1);
        QCOMPARE(submitted.at(0).at(0).toString(), QStringLiteral("8866房"));

        // The editor fills the box inside its margins, in design pixels.
        QCOMPARE(field->editor()->size(), QSize(400 - 28, 60 - 24));
    }
};

QTEST_MAIN(LineEditTest)
#include "line_edit_test.moc"
