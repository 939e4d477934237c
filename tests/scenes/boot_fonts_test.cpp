// The program leaves the bundled fonts to its login screen: the screen must install them
// before its first text, or the brand title is measured and drawn in the fallback face.
// A process of its own, since fonts are installed once a process.
#include "scene_rig.h"
#include "scenes/boot/boot_scene.h"
#include "stage/label.h"
#include "ui/theme/palette.h"
#include "ui/theme/themes.h"

#include <QFontDatabase>
#include <QFontInfo>

class BootFontsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SceneRig> _rig;

private Q_SLOTS:
    void initTestCase() {
        Themes::preload();
        Themes::fonts_later();
        _rig = std::make_unique<SceneRig>();
    }
    void cleanupTestCase() { _rig.reset(); }

    void login_screen_installs_the_title_face_before_its_title() {
        const QString title_family = Palette::FONT_TITLE.family.toString();
        QVERIFY2(!QFontDatabase::families().contains(title_family), "installed before the login screen");
        _rig->show(BootScene::PATH);
        QVERIFY(QFontDatabase::families().contains(title_family));
        auto* title = _rig->find<Label>(QStringLiteral("Title"));
        QVERIFY(title);
        QCOMPARE(QFontInfo(title->theme_font()).family(), title_family);
    }
};

QTEST_MAIN(BootFontsTest)
#include "boot_fonts_test.moc"
