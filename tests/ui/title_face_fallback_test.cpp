// A title face whose file does not load: one warning, and titles keep the serif.
// In a process of its own, since a face once registered stays for the process.
#include "ui/theme/bundled_fonts.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QFontInfo>
#include <QTest>

class TitleFaceFallbackTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void broken_file_falls_back_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << QStringLiteral(":/assets/fonts/none.woff2");
        QTest::newRow("not a font") << QStringLiteral(":/assets/fonts/OFL.txt");
    }
    void broken_file_falls_back() {
        QFETCH(QString, file);
        Palette::FontFace face = Palette::FONT_TITLE;
        face.file = file;
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[font] cannot load %1 from %2, using %3")
                                                          .arg(face.family, file, face.fallback)));
        QVERIFY(!BundledFonts::load(face));
        QCOMPARE(QFontInfo(UIStyle::font_of(face).at(40)).family(), face.fallback.toString());
    }
};

QTEST_MAIN(TitleFaceFallbackTest)
#include "title_face_fallback_test.moc"
