#include "theme_builder.h"
#include "themes.h"
#include "ui_style.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

QString read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct Run {
    int code;
    QString out, err;
};

// Runs the builder in dir; limit_bytes > 0 caps the size of files it may write, so
// a save fails even for root (no permission bit stops root).
Run run_builder(const QString& dir, qint64 limit_bytes = 0) {
    QProcess p;
    p.setWorkingDirectory(dir);
    if (limit_bytes > 0) {
        p.setChildProcessModifier([limit_bytes] {
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the cap fails instead of killing
            const rlimit lim{rlim_t(limit_bytes), rlim_t(limit_bytes)};
            setrlimit(RLIMIT_FSIZE, &lim);
        });
    }
    p.start(QStringLiteral(THEME_BUILDER), {});
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

class ThemeBuilderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writes_both_themes_that_read_back() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("ui"));
        const Run r = run_builder(dir.path());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("[theme] saved ui/theme\n[theme] saved ui/hall_theme\n"));

        const auto dark = Theme::from_text(read(dir.filePath("ui/theme")));
        const auto hall = Theme::from_text(read(dir.filePath("ui/hall_theme")));
        QVERIFY(dark && hall);
        QVERIFY(*dark == ThemeBuilder::dark());
        QVERIFY(*hall == ThemeBuilder::hall());

        // A few items as tabled, read from the file.
        QCOMPARE(dark->find("TableChip")->base_type, QStringLiteral("Button"));
        QVERIFY(!hall->find("TableChip") && !hall->find("SegmentButton") && !hall->find("ChipButton"));
        QCOMPARE(dark->style("PrimaryButton", "pressed")->margins, QMarginsF(20, 13, 20, 11));
        QCOMPARE(dark->color("ChipButton", "font_hover_color"), QColor(0xff, 0xd9, 0x8a));
        QCOMPARE(dark->font_size("TitleLabel", "font_size"), 32);
        QCOMPARE(hall->font_size("TitleLabel", "font_size"), 30);
        QCOMPARE(hall->style("Card", "panel")->shadow_size, 18);
        QCOMPARE(hall->constant("PrimaryButton", "outline_size"), 4);
        QCOMPARE(hall->color("DangerButton", "font_outline_color"), QColor(0xc6, 0x28, 0x28));
        QVERIFY(!hall->default_font && hall->default_font_size == 0);
        QCOMPARE(dark->default_font_size, 18);

        // Building again gives the same files, ids included.
        const QString first = read(dir.filePath("ui/theme"));
        QCOMPARE(run_builder(dir.path()).code, 0);
        QCOMPARE(read(dir.filePath("ui/theme")), first);
    }

    void failed_save_exits_1_and_keeps_the_old_file_data() {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("dark_written");
        // The dark theme is about 20 kB and the light one about 11 kB.
        QTest::newRow("dark theme fails") << qint64(4096) << "theme 保存失败: " << false;
        QTest::newRow("light theme fails") << qint64(0) << "hall theme 保存失败: " << true;
    }
    void failed_save_exits_1_and_keeps_the_old_file() {
        QFETCH(qint64, limit);
        QFETCH(QString, error);
        QFETCH(bool, dark_written);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("ui"));
        write(dir.filePath("ui/theme"), "old dark");
        write(dir.filePath("ui/hall_theme"), "old hall");
        if (limit == 0) {
            // A folder where the light theme's file should be: it cannot be replaced.
            QVERIFY(QFile::remove(dir.filePath("ui/hall_theme")));
            QVERIFY(QDir(dir.path()).mkdir("ui/hall_theme"));
        }
        const Run r = run_builder(dir.path(), limit);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QCOMPARE(read(dir.filePath("ui/theme")) == QLatin1String("old dark"), !dark_written);
        if (limit > 0) QCOMPARE(read(dir.filePath("ui/hall_theme")), QStringLiteral("old hall"));
        // No half-written temporary file is left beside the themes.
        QCOMPARE(QDir(dir.filePath("ui")).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), limit > 0 ? 2 : 1);
    }

    void icons_go_in_only_where_they_load() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("ui") && QDir(dir.path()).mkpath("assets/icons"));
        const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><rect width="24" height="24"/></svg>)";
        write(dir.filePath("assets/icons/check_on.svg"), svg);
        write(dir.filePath("assets/icons/switch_on.svg"), svg);  // its partner is missing
        QCOMPARE(run_builder(dir.path()).code, 0);
        const auto dark = Theme::from_text(read(dir.filePath("ui/theme")));
        QVERIFY(dark);
        QCOMPARE(dark->icon("CheckBox", "checked"), QStringLiteral("assets/icons/check_on.svg"));
        QCOMPARE(dark->icon("CheckBox", "checked_disabled"), QStringLiteral("assets/icons/check_on.svg"));
        QVERIFY(!dark->icon("CheckBox", "unchecked"));
        QVERIFY(!dark->icon("CheckButton", "checked"));  // switches only as a pair
    }

    // The compiled-in themes are what the builder makes now: rerun it from the
    // repository root after changing the look.
    void compiled_themes_are_up_to_date() {
        const QString here = QDir::currentPath();
        QDir::setCurrent(QStringLiteral(SOURCE_DIR));
        const QString dark = ThemeBuilder::dark().to_text();
        const QString hall = ThemeBuilder::hall().to_text();
        QDir::setCurrent(here);
        QCOMPARE(read(Themes::DARK_PATH), dark);
        QCOMPARE(read(Themes::HALL_PATH), hall);
        QVERIFY(*Themes::dark() == *Theme::from_text(dark));
    }
};

QTEST_MAIN(ThemeBuilderTest)
#include "theme_builder_test.moc"
