#pragma once

#include "stage/panel_container.h"

#include <QString>

class Button;
class ColorRect;
class Control;
class Label;

// The replay's control bar: back, round and step keys around the play key, the speed, and
// the progress line over its bar. It only reports presses; the replay screen decides.
class ReplayBar : public PanelContainer {
    Q_OBJECT
public:
    enum { Type = ItemType::REPLAY_BAR };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr qreal HEIGHT = 72;
    static constexpr qreal PROGRESS_W = 240;
    static constexpr qreal TRACK_H = 6;
    static constexpr qreal PLAY_MIN_W = 112;
    static constexpr qreal SPEED_MIN_W = 56;
    static constexpr qreal KEY_H = 44;
    static inline const QString PLAY_TEXT = QStringLiteral("▶ 播放");
    static inline const QString PAUSE_TEXT = QStringLiteral("暂停");

    explicit ReplayBar(QGraphicsItem* parent = nullptr);

    void set_playing(bool on);
    void set_speed(int speed);
    // pos of total events, and the line that tells it.
    void set_progress(const QString& text, int pos, int total);

    [[nodiscard]] Button* back_button() const { return _back; }
    [[nodiscard]] Button* prev_round_button() const { return _prev_round; }
    [[nodiscard]] Button* step_back_button() const { return _step_back; }
    [[nodiscard]] Button* play_button() const { return _play; }
    [[nodiscard]] Button* step_button() const { return _step; }
    [[nodiscard]] Button* next_round_button() const { return _next_round; }
    [[nodiscard]] Button* speed_button() const { return _speed; }
    [[nodiscard]] Label* progress_label() const { return _progress; }
    // The filled part of the progress bar, 0..1.
    [[nodiscard]] double progress_fraction() const { return _fraction; }

Q_SIGNALS:
    void back_pressed();
    void prev_round_pressed();
    void step_back_pressed();
    void play_pressed();
    void step_pressed();
    void next_round_pressed();
    void speed_pressed();

private:
    [[nodiscard]] Button* key(const QString& text, const QString& name);
    void place_fill();

    Button* _back;
    Button* _prev_round;
    Button* _step_back;
    Button* _play;
    Button* _step;
    Button* _next_round;
    Button* _speed;
    Label* _progress;
    ColorRect* _track;
    ColorRect* _fill;
    double _fraction = 0;
};
