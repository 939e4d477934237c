#include "ui/theme/themes.h"

#include "ui/theme/bundled_fonts.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QGuiApplication>

namespace Themes {

std::shared_ptr<const Theme> dark() {
    static const auto theme =
        Theme::load(QString::fromLatin1(DARK_PATH), std::make_shared<const Theme>());
    return theme;
}

std::shared_ptr<const Theme> hall() {
    static const auto theme =
        Theme::load(QString::fromLatin1(HALL_PATH), std::make_shared<const Theme>());
    return theme;
}

void install() {
    BundledFonts::install();
    Theme::set_global(dark());
    QGuiApplication::setFont(UIStyle::font_of(Palette::FONT_BODY).at(18));
}

}  // namespace Themes
