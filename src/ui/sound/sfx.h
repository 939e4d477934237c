#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class SoundBackend;

// The short sound effects, played by group name on a pool of players that belongs to the screen
// that attached it. One switch for the process, read once from settings.cfg (audio/sfx).
class Sfx {
public:
    Sfx() = delete;

    static constexpr double VOLUME_DB = -6.0;
    static constexpr int POOL_SIZE = 8;

    // Group to its files (one is picked at random at each play).
    [[nodiscard]] static const QHash<QString, QStringList>& groups();
    // Group to its offset from VOLUME_DB.
    [[nodiscard]] static double group_db(const QString& group);
    // The resource of a sound file by name.
    [[nodiscard]] static QString file_path(const QString& name);

    // Readies the pool under node (the lobby, the room list and the table call it once built).
    static void attach(QObject* node);
    static void play(const QString& group);
    // Turns every sound on or off for the rest of the process; no later attach reads the file.
    static void set_enabled(bool on);
    [[nodiscard]] static bool enabled();
    // Players of the pool that still exist.
    [[nodiscard]] static int pool_size();

    // The sound backend (the media one unless set); the caller keeps it alive.
    static void set_backend(SoundBackend* backend);
    // Picks an index below n (uniformly at random unless set).
    static void set_picker(std::function<int(int)> pick);
    // Forgets the pool, the loaded sounds and the switch (tests).
    static void reset();
};
