#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// One player of a sound pool, made under the screen that asked for the pool and freed with it.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] virtual bool is_playing() const = 0;
    // Plays the file's bytes from the start at a volume in dB (0 is full scale).
    virtual void play(const std::shared_ptr<const QByteArray>& sound, double volume_db) = 0;
};

// Where sounds come from and go to; tests put in a fake.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;

    // A sound file's bytes, or null when there is no such file.
    [[nodiscard]] virtual std::shared_ptr<const QByteArray> load(const QString& path) = 0;
    [[nodiscard]] virtual SoundPlayer* make_player(QObject* parent) = 0;
};
