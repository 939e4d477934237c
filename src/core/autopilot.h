#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <utility>

class QGraphicsObject;
class QGraphicsView;

// The command-line flags that drive the client without a person, and screenshots into the
// --shot directory. Every call reads the command line afresh; the picture itself is taken
// by the ui layer through the capture it sets at start-up.
class Autopilot {
public:
    // "1" for a bare flag, the text after the first "=" for a valued one, "" when absent.
    [[nodiscard]] static QString arg(const QString& name);
    [[nodiscard]] static bool has(const QString& name) { return !arg(name).isEmpty(); }

    [[nodiscard]] static int auto_create();
    [[nodiscard]] static QString auto_join();
    [[nodiscard]] static int auto_tier();
    [[nodiscard]] static int auto_roomlist();
    // The player count, and the room password after the first ":".
    [[nodiscard]] static std::pair<int, QString> auto_create_room();
    [[nodiscard]] static bool auto_enter_game();
    [[nodiscard]] static QString auto_emote();
    [[nodiscard]] static QString auto_gm();
    [[nodiscard]] static QString password();
    [[nodiscard]] static QString shot_dir();

    // False on the "minimal" platform or without a GUI application: nothing is captured.
    [[nodiscard]] static bool has_display();

    // Writes the view's picture, as drawn, as a PNG file at path.
    using Capture = std::function<void(QGraphicsView* view, const QString& path)>;
    // Without a capture no screenshot is taken.
    static void set_capture(Capture capture);
    // "<--shot>/<tag>-<ms>.png", ms on the monotonic clock since the process started.
    [[nodiscard]] static QString shot_path(const QString& tag);

    // After delay seconds, a screenshot of the view that shows node, if it is still shown.
    static QCoro::Task<> arm(QGraphicsObject* node, QString tag, double delay = 2.0);
    static QCoro::Task<> shot(QGraphicsObject* node, QString tag);
};
