#pragma once

#include "core/replay_cursor.h"
#include "mahjong.pb.h"
#include "ui/screens/screen.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class Control;
class ReplayBar;
class TableScene;

// Plays back one finished match on a replay-mode table drawn at the board's size and scaled
// into the window above the control bar: play and pause at three speeds, steps, round jumps,
// seeks, the progress, and the match's ranking at the end.
class ReplayScene : public Screen {
    Q_OBJECT
public:
    static inline const QString PATH = QStringLiteral("scenes/record/replay");
    static inline const QString RECORDS_PATH = QStringLiteral("scenes/record/record_list");
    static constexpr QSizeF BOARD{1280, 720};
    static constexpr qreal BAR_H = 72;
    static constexpr std::array<int, 3> SPEEDS{1, 2, 4};
    static inline const QString BACK_TEXT = QStringLiteral("返回战绩");
    static constexpr double AUTO_START_SEC = 1.0;
    static constexpr int FINAL_RETRY_MS = 50;

    explicit ReplayScene(QGraphicsItem* parent = nullptr);
    ~ReplayScene() override;

    // Takes a loaded match: the replay room, a fresh table, position 0, paused.
    void start(const mahjong::MatchSummary& summary, QList<mahjong::TableEvent> events);
    void toggle_play();
    void set_playing(bool on);
    void step_forward(bool animate = true);
    void step_back();
    void next_round();
    void prev_round();
    void seek(int p);
    void cycle_speed();
    // Back to the records, once playback has stopped.
    void leave();
    bool go_back() override;

    // The room the table is built on, as the summary gives it.
    [[nodiscard]] static mahjong::RoomInfo room_of(const mahjong::MatchSummary& summary, int round_count);
    // Where the board goes and how large, in a window of this size.
    struct Fit {
        double k = 1;
        QPointF pos;
    };
    [[nodiscard]] static Fit fit(const QSizeF& window);

    [[nodiscard]] const ReplayCursor& cursor() const { return _cursor; }
    [[nodiscard]] bool loaded() const { return _summary.has_value(); }
    [[nodiscard]] TableScene* table() const { return _table; }
    [[nodiscard]] Control* board_box() const { return _box; }
    [[nodiscard]] ReplayBar* bar() const { return _bar; }
    [[nodiscard]] int speed() const { return _speed; }
    [[nodiscard]] bool playing() const { return _playing; }
    [[nodiscard]] bool final_shown() const { return _final_shown; }
    [[nodiscard]] int own_seat() const { return _seat; }
    [[nodiscard]] const mahjong::RoomInfo& room() const { return _room; }

private:
    void build();
    QCoro::Task<> open();
    QCoro::Task<> play_loop(int gen);
    QCoro::Task<> auto_play();
    // The manual keys pause first, so that a running loop stops acting.
    void manual(void (ReplayScene::*act)());
    void manual(const std::function<void(ReplayScene*)>& act);
    void set_scores();
    void update_progress();
    void show_final();
    void present_final(int seeks);
    void apply_layout();

    ReplayCursor _cursor;
    std::optional<mahjong::MatchSummary> _summary;
    mahjong::RoomInfo _room;
    QPointer<TableScene> _table;
    QHash<int, QString> _nicks;
    int _seat = 0;
    int _speed = 1;
    bool _playing = false;
    int _gen = 0;
    bool _final_shown = false;
    int _seeks = 0;
    bool _left = false;
    bool _shot_mid = false;
    bool _shot_round = false;
    bool _shot_match = false;

    Control* _box = nullptr;
    ReplayBar* _bar = nullptr;
};
