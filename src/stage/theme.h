#pragma once

#include "stage/style_box.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <map>
#include <memory>
#include <optional>

// A font by family and weight; sizes come separately from the theme (in pixels).
struct ThemeFont {
    QString family;
    int weight = QFont::Normal;

    [[nodiscard]] QFont at(int pixel_size) const;
    bool operator==(const ThemeFont&) const = default;
};

// The items of one kind of control, or of one variant (which names its base kind).
struct ThemeType {
    QString base_type;  // set for variants only
    std::map<QString, StyleBox> styles;
    std::map<QString, QColor> colors;
    std::map<QString, ThemeFont> fonts;
    std::map<QString, int> font_sizes;
    std::map<QString, int> constants;
    std::map<QString, QString> icons;  // asset paths

    bool operator==(const ThemeType&) const = default;
};

// Style boxes, colours, fonts, sizes, constants and icons by kind of control and
// by named variant; themed controls look their items up here. Its text form is
// what the theme builder writes and what the client loads from its resources.
class Theme {
public:
    std::optional<ThemeFont> default_font;
    int default_font_size = 0;  // 0: unset
    std::map<QString, ThemeType> types;

    // Colours are kept at 8 bits a channel, as the text form writes them.
    void set_variant(const QString& variant, const QString& base_type);
    void set_style(const QString& type, const QString& name, StyleBox box);
    void set_color(const QString& type, const QString& name, const QColor& color);
    void set_font(const QString& type, const QString& name, const ThemeFont& font);
    void set_font_size(const QString& type, const QString& name, int size);
    void set_constant(const QString& type, const QString& name, int value);
    void set_icon(const QString& type, const QString& name, const QString& path);

    [[nodiscard]] const ThemeType* find(const QString& type) const;
    [[nodiscard]] const StyleBox* style(const QString& type, const QString& name) const;
    [[nodiscard]] std::optional<QColor> color(const QString& type, const QString& name) const;
    [[nodiscard]] std::optional<ThemeFont> font(const QString& type, const QString& name) const;
    [[nodiscard]] std::optional<int> font_size(const QString& type, const QString& name) const;
    [[nodiscard]] std::optional<int> constant(const QString& type, const QString& name) const;
    [[nodiscard]] std::optional<QString> icon(const QString& type, const QString& name) const;

    // The text form. Sub-resources (style boxes) are numbered per type in the order
    // they are written, so the same theme always gives the same text.
    [[nodiscard]] QString to_text() const;
    // Parses the text form; any malformed line makes the whole theme broken.
    [[nodiscard]] static std::optional<Theme> from_text(const QString& text, QString* error = nullptr);
    // Loads a theme file; a missing or broken one gives the fallback and one warning.
    [[nodiscard]] static std::shared_ptr<const Theme> load(const QString& path,
                                                           std::shared_ptr<const Theme> fallback);

    // The theme that controls without a theme of their own, or of an ancestor, use.
    static void set_global(std::shared_ptr<const Theme> theme);
    [[nodiscard]] static std::shared_ptr<const Theme> global();

    bool operator==(const Theme&) const = default;
};
