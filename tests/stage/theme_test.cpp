/*
 * Checks a theme's text form, its loading from a file, and how a control finds its colours, fonts
 * and styles in it. One sample theme is written out and read back, and is also given to labels for
 * lookups. Broken input has to yield an error or the fallback theme, and a missing item a
 * placeholder. The default theme is shared by the whole process, so the test that sets it clears
 * it again at its end.
 */
#include "stage/label.h"
#include "stage/theme.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Holds at least one entry of each category, with flat, empty and line styles, so that the round
// trip passes through them all. The lookup tests also rely on its numbers.
Theme sample() {
    Theme t;
    t.default_font = ThemeFont{QStringLiteral("Noto Sans CJK SC"), 400};
    t.default_font_size = 18;
    // Chip has no colour of its own here, so asking for its font_color must lead on to Label.
    t.set_variant("Chip", "Label");
    t.set_color("Label", "font_color", QColor(0xf8, 0xf4, 0xe8));
    t.set_font_size("Chip", "font_size", 15);
    // The colours are partly transparent, so the text form has to carry alpha as well as red,
    // green and blue.
    StyleBox chip = StyleBox::flat(QColor(0xe4, 0xb0, 0x4a, 30), 999, QMarginsF(12, 4, 12, 4));
    chip.set_border(QColor(0xe4, 0xb0, 0x4a, 89), 1);
    chip.shadow_color = QColor(0, 0, 0, 70);
    chip.shadow_size = 6;
    chip.shadow_offset = QPointF(0, 3);
    t.set_style("Chip", "normal", chip);
    t.set_style("Button", "focus", StyleBox::empty(QMarginsF(2, 2, 2, 2)));
    t.set_style("HSeparator", "separator", StyleBox::line(Qt::gray, 1, -8, false));
    // The quotation marks in the name have to be escaped in the text form, or the quoted value
    // would end too early when read back.
    t.set_font("Chip", "font", ThemeFont{QStringLiteral("Say \"hi\""), 700});
    t.set_constant("Button", "outline_size", 4);
    t.set_icon("CheckBox", "checked", QStringLiteral("assets/icons/check_on.svg"));
    return t;
}

}  // namespace

class ThemeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void text_form_reads_back_the_same() {
        const Theme t = sample();
        const QString text = t.to_text();
        QString error;
        const auto back = Theme::from_text(text, &error);
        QVERIFY2(back, qPrintable(error));
        // Equal themes show that nothing was lost in reading; the equal text below shows that
        // writing is stable, so saving a loaded theme does not change it.
        QVERIFY(*back == t);
        QCOMPARE(back->to_text(), text);
    }

    // Style ids count per sub-resource type in the order written, two digits at least.
    void style_ids_count_per_type() {
        Theme t;
        // Names are padded to T000 up to T100, so sorting them as text gives the same order as
        // counting. Each style has its own shade of red and so differs from the others.
        for (int i = 0; i < 101; ++i) t.set_style(QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')), "normal",
                                                  StyleBox::flat(QColor(i, 0, 0), 1, {}));
        // Written after 101 flat styles, yet expected as number 01, since each type has its own
        // counter.
        t.set_style("U", "focus", StyleBox::empty());
        const QString text = t.to_text();
        // The picked numbers cover the start and the step from 99 to 100, where the id grows to
        // three digits. section() takes the part before the underscore as the type, so
        // "StyleBoxFlat_99" is looked for under "StyleBoxFlat".
        for (const char* id : {"StyleBoxFlat_01", "StyleBoxFlat_02", "StyleBoxFlat_99", "StyleBoxFlat_100",
                               "StyleBoxFlat_101", "StyleBoxEmpty_01"})
            QVERIFY2(text.contains(QStringLiteral("[style \"%1\" \"%2\"]")
                                       .arg(QString::fromLatin1(id).section('_', 0, 0), QString::fromLatin1(id))),
                     id);
        // Counting starts at T000 with 01, so T100 is the 101st style.
        QVERIFY(text.contains("T100/styles/normal = style(\"StyleBoxFlat_101\")"));
        QVERIFY(text.contains("U/styles/focus = style(\"StyleBoxEmpty_01\")"));
    }

    void broken_text_is_refused_data() {
        QTest::addColumn<QString>("text");
        // A good header for the rows that test something further on; without it they would be
        // refused for the missing header and prove nothing.
        const QString head = QStringLiteral("tessivane-theme 1\n");
        QTest::newRow("empty") << QString();
        QTest::newRow("no header") << QStringLiteral("[theme]\nLabel/colors/font_color = #ffffffff\n");
        QTest::newRow("bad colour") << head + "[theme]\nLabel/colors/font_color = #fff\n";
        // The quoted id is well formed, but no [style] section defines it.
        QTest::newRow("style not defined") << head + "[theme]\nButton/styles/normal = style(\"StyleBoxFlat_01\")\n";
        QTest::newRow("unknown category") << head + "[theme]\nButton/sounds/click = 1\n";
        QTest::newRow("unknown style field")
            << head + "[style \"StyleBoxFlat\" \"StyleBoxFlat_01\"]\nglow = 3\n";
        QTest::newRow("style after theme")
            << head + "[theme]\n[style \"StyleBoxFlat\" \"StyleBoxFlat_01\"]\n";
        QTest::newRow("bad number") << head + "[theme]\nLabel/font_sizes/font_size = big\n";
        QTest::newRow("unterminated") << head + "[theme]\nChip/base_type = \"Label\n";
        QTest::newRow("line outside a section") << head + "Label/colors/font_color = #ffffffff\n";
    }
    void broken_text_is_refused() {
        QFETCH(QString, text);
        QString error;
        QVERIFY(!Theme::from_text(text, &error));
        // Refusal alone is not enough: the caller must also get a reason it can show.
        QVERIFY(!error.isEmpty());
    }

    void broken_file_falls_back_to_the_default() {
        QTemporaryDir dir;
        const QString path = dir.filePath("theme");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("tessivane-theme 1\n[theme]\nLabel/colors/font_color = pink\n");
        // Closed before loading, so that the buffered text is in the file when load() opens it.
        f.close();
        auto fallback = std::make_shared<const Theme>(sample());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is broken .*line 3.*using the default theme"));
        // Compares shared pointers, so what comes back must be the very fallback object passed in
        // and not an equal copy.
        QCOMPARE(Theme::load(path, fallback), fallback);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot open"));
        QCOMPARE(Theme::load(dir.filePath("none"), fallback), fallback);
    }

    // Variant, then its base kind, then the control's own kind.
    void lookup_follows_the_variant_then_its_base() {
        Label label(QStringLiteral("房号"));
        label.set_theme(std::make_shared<const Theme>(sample()));
        label.set_variant("Chip");
        QCOMPARE(label.theme_font().pixelSize(), 15);
        // Chip sets no font_color, so this value comes from Label, its base kind; the size above
        // and the radius below are Chip's own.
        QCOMPARE(label.theme_color("font_color"), QColor(0xf8, 0xf4, 0xe8));
        QCOMPARE(label.theme_style("normal").radius[0], 999);
        // Without a variant neither Chip's size of 15 nor its font applies. Label sets no size or
        // font, so the theme's defaults answer.
        label.set_variant({});
        QCOMPARE(label.theme_font().pixelSize(), 18);  // the theme's default size
        QCOMPARE(label.theme_font().family(), QStringLiteral("Noto Sans CJK SC"));
        // An override on the control itself wins over the theme, which still says otherwise.
        label.add_color_override("font_color", Qt::red);
        QCOMPARE(label.theme_color("font_color"), QColor(Qt::red));
    }

    // A screen's theme (own) over the default one: each item is looked up under the
    // variant, then its base kind, first in own, then in the default.
    void lookup_falls_back_on_the_default_theme_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QColor>("found");
        // The red part numbers the source, 1 to 5, so a failed comparison tells which theme and
        // kind answered instead.
        const QColor own_chip(1, 0, 0), own_label(2, 0, 0), def_chip(3, 0, 0), def_label(4, 0, 0), def_badge(5, 0, 0);
        QTest::newRow("own variant") << "Chip" << "a" << own_chip;
        // The default theme has "b" for Chip too, but the own theme's Label must win: both kinds
        // are tried in the own theme before the default is asked.
        QTest::newRow("own base kind before the default's variant") << "Chip" << "b" << own_label;
        QTest::newRow("default's variant") << "Chip" << "c" << def_chip;
        QTest::newRow("default's base kind") << "Chip" << "d" << def_label;
        QTest::newRow("variant only in the default") << "Badge" << "a" << def_badge;
        // Only the default theme knows Badge, and neither theme gives it a "b". The own theme's
        // Label, 2, then comes before the default's Label, 4.
        QTest::newRow("variant only in the default, own kind") << "Badge" << "b" << own_label;
        QTest::newRow("no variant, default's kind") << "" << "d" << def_label;
    }
    void lookup_falls_back_on_the_default_theme() {
        QFETCH(QString, variant);
        QFETCH(QString, item);
        QFETCH(QColor, found);
        Theme own, def;
        own.set_variant("Chip", "Label");
        own.set_color("Chip", "a", QColor(1, 0, 0));
        own.set_color("Label", "b", QColor(2, 0, 0));
        def.set_variant("Chip", "Label");
        def.set_variant("Badge", "Label");
        // The names overlap on purpose: "a" and "b" exist in both themes, so a lookup in the wrong
        // order finds a different colour instead of nothing.
        for (const char* n : {"a", "b", "c"}) def.set_color("Chip", n, QColor(3, 0, 0));
        for (const char* n : {"a", "b", "c", "d"}) def.set_color("Label", n, QColor(4, 0, 0));
        def.set_color("Badge", "a", QColor(5, 0, 0));
        Theme::set_global(std::make_shared<const Theme>(def));
        // The pattern matches every warning that has text, so an item found further down the chain
        // must not be reported as missing on the way.
        QTest::failOnWarning(QRegularExpression("."));
        Label label(QStringLiteral("x"));
        label.set_theme(std::make_shared<const Theme>(own));
        label.set_variant(variant);
        QCOMPARE(label.theme_color(item), found);
        // The default theme would otherwise outlive this test and could answer lookups in later
        // ones.
        Theme::set_global({});
    }

    void missing_item_is_a_placeholder_with_one_warning() {
        QTest::failOnWarning(QRegularExpression("SubtleThing"));
        Label label(QStringLiteral("x"));
        label.set_theme(std::make_shared<const Theme>(sample()));
        label.set_variant("Chip");
        // Registered before the lookup that triggers it. The warning names the variant, Chip,
        // though Label was searched as well.
        QTest::ignoreMessage(QtWarningMsg, "[theme] Chip has no colour font_shadow_tint, drawn as a placeholder");
        QCOMPARE(label.theme_color("font_shadow_tint"), Control::placeholder_color());
        QCOMPARE(label.theme_color("font_shadow_tint"), Control::placeholder_color());  // no second warning
        QCOMPARE(label.theme_style("panel"), Control::placeholder_style());

        QTest::ignoreMessage(QtWarningMsg, "[theme] no variant SubtleLabel in this theme, drawn as a plain Label");
        label.set_variant("SubtleLabel");
        // The theme gives SubtleLabel no base, so the colour comes from the control's own kind,
        // Label.
        QCOMPARE(label.theme_color("font_color"), QColor(0xf8, 0xf4, 0xe8));
    }
};

QTEST_MAIN(ThemeTest)
#include "theme_test.moc"
