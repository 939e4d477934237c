#include "stage/button.h"
#include "stage/panel_container.h"
#include "theme_builder/theme_builder.h"
#include "ui/theme/themes.h"
#include "ui/theme/ui_style.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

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
    void renumbering_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("renumbered");
        QTest::newRow("three of one type, one of another")
            << "[style \"StyleBoxFlat\" \"StyleBoxFlat_k3x9q\"]\nmargins = 1 1 1 1\n\n"
               "[style \"StyleBoxFlat\" \"StyleBoxFlat_a01bz\"]\n"
               "[style \"StyleBoxEmpty\" \"StyleBoxEmpty_77pqr\"]\n"
               "[style \"StyleBoxFlat\" \"StyleBoxFlat_zz\"]\n"
               "[theme]\n"
               "Button/styles/normal = style(\"StyleBoxFlat_a01bz\")\n"
               "Button/styles/focus = style(\"StyleBoxEmpty_77pqr\")\n"
               "Chip/styles/normal = style(\"StyleBoxFlat_zz\")\n"
               "Card/styles/panel = style(\"StyleBoxFlat_k3x9q\")\n"
            << "[style \"StyleBoxFlat\" \"StyleBoxFlat_01\"]\nmargins = 1 1 1 1\n\n"
               "[style \"StyleBoxFlat\" \"StyleBoxFlat_02\"]\n"
               "[style \"StyleBoxEmpty\" \"StyleBoxEmpty_01\"]\n"
               "[style \"StyleBoxFlat\" \"StyleBoxFlat_03\"]\n"
               "[theme]\n"
               "Button/styles/normal = style(\"StyleBoxFlat_02\")\n"
               "Button/styles/focus = style(\"StyleBoxEmpty_01\")\n"
               "Chip/styles/normal = style(\"StyleBoxFlat_03\")\n"
               "Card/styles/panel = style(\"StyleBoxFlat_01\")\n";
        // Old ids that are each other's new ids: each reference is renamed once.
        QTest::newRow("swapped ids")
            << "[style \"S\" \"S_02\"]\n[style \"S\" \"S_01\"]\n[theme]\n"
               "A/styles/x = style(\"S_01\")\nB/styles/x = style(\"S_02\")\n"
            << "[style \"S\" \"S_01\"]\n[style \"S\" \"S_02\"]\n[theme]\n"
               "A/styles/x = style(\"S_02\")\nB/styles/x = style(\"S_01\")\n";
        // An id that begins another id is not touched inside it.
        QTest::newRow("prefix ids")
            << "[style \"S\" \"7\"]\n[style \"S\" \"71\"]\nA/styles/x = style(\"71\")\nB/styles/x = style(\"7\")"
            << "[style \"S\" \"S_01\"]\n[style \"S\" \"S_02\"]\nA/styles/x = style(\"S_02\")\nB/styles/x = style(\"S_01\")";
        // Only ids met above are renamed; everything else stays as it was.
        QTest::newRow("reference before its header, other lines")
            << "tessivane-theme 1\nA/styles/x = style(\"q\")\n[style \"S\" \"q\"]\nB/styles/x = style(\"q\")\n"
               "C/colors/c = #ffffffff\nD/styles/y = style(\"unknown\")\n"
            << "tessivane-theme 1\nA/styles/x = style(\"q\")\n[style \"S\" \"S_01\"]\nB/styles/x = style(\"S_01\")\n"
               "C/colors/c = #ffffffff\nD/styles/y = style(\"unknown\")\n";
    }
    void renumbering() {
        QFETCH(QString, saved);
        QFETCH(QString, renumbered);
        QCOMPARE(ThemeBuilder::renumber(saved), renumbered);
        QCOMPARE(ThemeBuilder::renumber(renumbered), renumbered);
    }

    void renumbering_past_99() {
        QString saved, want;
        for (int i = 0; i < 101; ++i) {
            saved += QStringLiteral("[style \"StyleBoxFlat\" \"id%1\"]\n").arg(i);
            want += QStringLiteral("[style \"StyleBoxFlat\" \"StyleBoxFlat_%1\"]\n").arg(i + 1, 2, 10, QLatin1Char('0'));
        }
        saved += QStringLiteral("X/styles/a = style(\"id99\")\nX/styles/b = style(\"id100\")\n");
        want += QStringLiteral("X/styles/a = style(\"StyleBoxFlat_100\")\nX/styles/b = style(\"StyleBoxFlat_101\")\n");
        QCOMPARE(ThemeBuilder::renumber(saved), want);
    }

    // What a run does after saving: read back, renumber, write over the same file.
    void renumbering_a_saved_file() {
        QTemporaryDir dir;
        const QString path = dir.filePath("theme");
        write(path, "[style \"S\" \"x\"]\nA/styles/s = style(\"x\")\n");
        QVERIFY(ThemeBuilder::renumber_file(path, "theme"));
        QCOMPARE(read(path), QStringLiteral("[style \"S\" \"S_01\"]\nA/styles/s = style(\"S_01\")\n"));

        // Unreadable: said so, left alone, and the run goes on.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable("theme 读不回来: " + dir.filePath("gone")));
        QVERIFY(ThemeBuilder::renumber_file(dir.filePath("gone"), "theme"));
        QVERIFY(!QFile::exists(dir.filePath("gone")));
    }

    // A file that reads but whose folder takes no new file (no permission bit stops
    // root, but nothing can be created in /proc).
    void failed_write_back_is_an_error() {
        if (!QFile(QStringLiteral("/proc/version")).open(QIODevice::ReadOnly)) QSKIP("needs /proc");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^hall theme 写回失败: .+"));
        QVERIFY(!ThemeBuilder::renumber_file(QStringLiteral("/proc/version"), "hall theme"));
    }

    void writes_both_themes_that_read_back() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("ui"));
        const Run r = run_builder(dir.path());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("[theme] saved ui/theme\n[theme] saved ui/hall_theme\n"));

        const auto dark = Theme::from_text(read(dir.filePath("ui/theme")));
        const auto hall = Theme::from_text(read(dir.filePath("ui/hall_theme")));
        QVERIFY(dark && hall);
        // No icon files in that folder, so none in the themes.
        const auto no_icons = [](const QString&) { return false; };
        QVERIFY(*dark == ThemeBuilder::dark(no_icons));
        QVERIFY(*hall == ThemeBuilder::hall(no_icons));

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

    void unwritable_folder_exits_1_data() {
        QTest::addColumn<QString>("setup");
        QTest::newRow("no ui folder") << "none";
        QTest::newRow("ui is a file") << "file";
        QTest::newRow("read-only ui folder") << "read-only";
    }
    void unwritable_folder_exits_1() {
        QFETCH(QString, setup);
        QTemporaryDir dir;
        if (setup == QLatin1String("file")) write(dir.filePath("ui"), "not a folder");
        if (setup == QLatin1String("read-only")) {
            if (geteuid() == 0) QSKIP("root writes into a read-only folder");
            QVERIFY(QDir(dir.path()).mkdir("ui"));
            QVERIFY(QFile::setPermissions(dir.filePath("ui"), QFile::ReadOwner | QFile::ExeOwner));
        }
        const Run r = run_builder(dir.path());
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        QVERIFY2(QRegularExpression("^theme 保存失败: \\S.*\n$").match(r.err).hasMatch(), qPrintable(r.err));
        QVERIFY(!QFile::exists(dir.filePath("ui/hall_theme")));
    }

    // A variant of a light screen resolves in the light theme (there TableChip is only
    // its base kind, a button), then in the dark default.
    void light_screen_falls_back_on_the_dark_theme() {
        Theme::set_global(Themes::dark());
        Control screen;
        screen.set_theme(Themes::hall());
        auto* chip = new Button(QStringLiteral("托管"), &screen);
        chip->set_variant(QStringLiteral("TableChip"));
        QCOMPARE(chip->current_style(), *Themes::hall()->style("Button", "normal"));
        QCOMPARE(chip->theme_font().pixelSize(), 15);  // no size in the light theme
        auto* panel = new PanelContainer(&screen);
        QCOMPARE(panel->theme_style("panel"), *Themes::dark()->style("PanelContainer", "panel"));
        panel->set_variant(QStringLiteral("Card"));
        QCOMPARE(panel->theme_style("panel"), *Themes::hall()->style("Card", "panel"));
        Theme::set_global({});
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
