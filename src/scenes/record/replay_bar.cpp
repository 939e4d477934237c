/*
 * Lays out the replay's keys and progress column once, in the constructor, then shows whatever
 * state it is handed. A press leaves as one of the bar's own signals and changes nothing here: the
 * labels move only when the owner calls set_playing, set_speed or set_progress. The progress
 * fraction is the one value kept between calls, because the fill has to be drawn again from it
 * whenever the track changes size.
 */
#include "scenes/record/replay_bar.h"

#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/theme_keys.h"
#include "ui/controls/fx.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <algorithm>

using Nodes::named;

namespace {

const QStringList STATES{ThemeKey::NORMAL, ThemeKey::HOVER, ThemeKey::PRESSED, ThemeKey::HOVER_PRESSED,
                         ThemeKey::DISABLED};

// Writes one box per state and one colour per text state as overrides on the button, so a second
// call with other colours replaces the first. The text override covers four states and leaves the
// disabled one to the theme.
void pill_look(Button* b, const QColor& fill, const QColor& pressed, const QColor& text) {
    for (const QString& state : STATES) {
        const bool down = state == ThemeKey::PRESSED || state == ThemeKey::HOVER_PRESSED;
        // Pressed wins over hover, so HOVER_PRESSED gets the pressed colour; NORMAL and DISABLED
        // both fall through to the plain fill.
        const QColor bg = down ? pressed : state == ThemeKey::HOVER ? Colors::lightened(fill, 0.08) : fill;
        StyleBox box = UIStyle::flat(bg, 999, Palette::LINE, 1);
        box.margins = QMarginsF(16, 6, 16, 6);
        b->add_style_override(state, box);
    }
    for (const QString& key : {ThemeKey::FONT_COLOR, ThemeKey::FONT_HOVER_COLOR, ThemeKey::FONT_PRESSED_COLOR,
                               ThemeKey::FONT_HOVER_PRESSED_COLOR})
        b->add_color_override(key, text);
}

}  // namespace

ReplayBar::ReplayBar(QGraphicsItem* parent) : PanelContainer(parent) {
    setObjectName(QStringLiteral("ReplayBar"));
    StyleBox panel = UIStyle::flat(Colors::at_alpha(Palette::PANEL, 0.96), 0);
    panel.border = QMargins(0, 1, 0, 0);
    panel.border_color = Palette::LINE;
    panel.margins = QMarginsF(24, 12, 24, 12);
    add_style_override(ThemeKey::PANEL, panel);
    setMinimumHeight(HEIGHT);
    setMaximumHeight(HEIGHT);

    auto* row = named(new BoxContainer(Qt::Horizontal), QStringLiteral("BarRow"));
    row->set_spacing(10);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _back = key(QStringLiteral("← 返回"), QStringLiteral("ReplayBack"));
    row->add(_back, 0, Qt::AlignVCenter);
    row->add_stretch();
    _prev_round = key(QStringLiteral("上一局"), QStringLiteral("PrevRound"));
    _step_back = key(QStringLiteral("◀ 后退"), QStringLiteral("StepBack"));
    _play = key(PLAY_TEXT, QStringLiteral("Play"));
    _play->setMinimumWidth(PLAY_MIN_W);
    // key() has already given this button the ordinary look, so the gold one must be applied after
    // it.
    pill_look(_play, Palette::GOLD, Palette::GOLD_DARK, Palette::INK);
    _step = key(QStringLiteral("前进 ▶"), QStringLiteral("StepForward"));
    _next_round = key(QStringLiteral("下一局"), QStringLiteral("NextRound"));
    _speed = key(QStringLiteral("1×"), QStringLiteral("Speed"));
    _speed->setMinimumWidth(SPEED_MIN_W);
    for (Button* b : {_prev_round, _step_back, _play, _step, _next_round, _speed}) row->add(b, 0, Qt::AlignVCenter);
    row->add_stretch();

    auto* column = named(new BoxContainer(Qt::Vertical), QStringLiteral("ProgressColumn"));
    column->set_spacing(6);
    column->setMinimumWidth(PROGRESS_W);
    column->setMaximumWidth(PROGRESS_W);
    _progress = named(new Label, QStringLiteral("ProgressText"));
    UIStyle::font(_progress, Palette::FONT_BODY, 14);
    UIStyle::font_color(_progress, Palette::IVORY);
    _progress->set_alignment(Qt::AlignRight | Qt::AlignVCenter);
    _progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column->add(_progress, 0, Qt::Alignment());
    _track = named(new ColorRect(Palette::PANEL_LIGHT), QStringLiteral("ProgressTrack"));
    _track->setMinimumHeight(TRACK_H);
    _track->setMaximumHeight(TRACK_H);
    _track->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _fill = named(new ColorRect(Palette::GOLD, _track), QStringLiteral("ProgressFill"));
    column->add(_track, 0, Qt::Alignment());
    row->add(column, 0, Qt::AlignVCenter);
    add(row, 1);

    // The fill is sized by hand, not by a layout, so it must be placed again each time the track
    // gets a new geometry, the first layout included.
    connect(_track, &QGraphicsWidget::geometryChanged, this, &ReplayBar::place_fill);
    connect(_back, &Button::clicked, this, &ReplayBar::back_pressed);
    connect(_prev_round, &Button::clicked, this, &ReplayBar::prev_round_pressed);
    connect(_step_back, &Button::clicked, this, &ReplayBar::step_back_pressed);
    connect(_play, &Button::clicked, this, &ReplayBar::play_pressed);
    connect(_step, &Button::clicked, this, &ReplayBar::step_pressed);
    connect(_next_round, &Button::clicked, this, &ReplayBar::next_round_pressed);
    connect(_speed, &Button::clicked, this, &ReplayBar::speed_pressed);
}

// Makes a button with the common look and a fixed height. The caller still has to put it in the
// row and connect its signal.
Button* ReplayBar::key(const QString& text, const QString& name) {
    auto* b = named(new Button(text), name);
    b->set_focusable(false);
    UIStyle::font(b, Palette::FONT_BOLD, 15);
    b->setMinimumHeight(KEY_H);
    b->setMaximumHeight(KEY_H);
    pill_look(b, Palette::PANEL_LIGHT, Colors::darkened(Palette::PANEL_LIGHT, 0.1), Palette::IVORY);
    Fx::press(b);
    return b;
}

void ReplayBar::set_playing(bool on) {
    _play->set_text(on ? PAUSE_TEXT : PLAY_TEXT);
}

void ReplayBar::set_speed(int speed) {
    _speed->set_text(QStringLiteral("%1×").arg(speed));
}

// Keeps the fraction within 0..1 before placing the fill: 30 of 120 gives 0.25, which is 60 wide
// on a 240 track. With a total of 0 the divisor becomes 1, so an empty match at position 0 shows
// an empty bar. The cast to double comes before the division, which would otherwise drop the
// fraction.
void ReplayBar::set_progress(const QString& text, int pos, int total) {
    _progress->set_text(text);
    _fraction = std::clamp(double(pos) / std::max(total, 1), 0.0, 1.0);
    place_fill();
}

// The fill is a child of the track, so its rectangle starts at 0,0 in the track's own coordinates.
void ReplayBar::place_fill() {
    const QSizeF track = _track->size();
    _fill->setGeometry(QRectF(0, 0, track.width() * _fraction, track.height()));
}
