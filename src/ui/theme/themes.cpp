#include "ui/theme/themes.h"

#include "ui/theme/bundled_fonts.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <future>
#include <thread>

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

namespace {

// The system's font configuration, read on a worker: Qt reads it when the first font is
// registered, and it is several milliseconds of parsing files.
std::future<void>& font_config() {
    static std::future<void> reading;
    return reading;
}

bool& fonts_deferred() {
    static bool deferred = false;
    return deferred;
}

}  // namespace

void preload() {
    // Each theme is a function-local static: a first call here and one on the program's thread
    // make one theme, the later caller waiting for it.
    static std::jthread reader([] {
        (void)dark();
        (void)hall();
    });
    if (!font_config().valid()) font_config() = std::async(std::launch::async, [] { FcInit(); });
}

void fonts_later() { fonts_deferred() = true; }

void install_fonts() {
    // Two threads reading the configuration at once would each read all of it.
    if (font_config().valid()) font_config().wait();
    BundledFonts::install();
}

void install() {
    if (!fonts_deferred()) install_fonts();
    Theme::set_global(dark());
    // A font named, not yet matched: this needs no font configuration.
    QGuiApplication::setFont(UIStyle::font_of(Palette::FONT_BODY).at(18));
}

}  // namespace Themes
