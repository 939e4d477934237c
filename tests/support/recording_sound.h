#pragma once
// A sound backend that plays nothing and records which group each sound belongs to, in the
// order played. Players are never busy, so no sound is dropped.
#include "ui/sound/sfx.h"
#include "ui/sound/sound_backend.h"

#include <QFileInfo>
#include <QStringList>

class RecordingSound final : public SoundBackend {
public:
    RecordingSound() {
        Sfx::set_backend(this);
        Sfx::set_enabled(true);
    }
    ~RecordingSound() override { Sfx::set_backend(nullptr); }

    QStringList played;

    std::shared_ptr<const QByteArray> load(const QString& path) override {
        return std::make_shared<const QByteArray>(QFileInfo(path).completeBaseName().toUtf8());
    }
    SoundPlayer* make_player(QObject* parent) override { return new Player(parent, this); }

private:
    class Player final : public SoundPlayer {
    public:
        Player(QObject* parent, RecordingSound* to) : SoundPlayer(parent), _to(to) {}
        bool is_playing() const override { return false; }
        void play(const std::shared_ptr<const QByteArray>& sound, double) override {
            const QString name = QString::fromUtf8(*sound);
            for (auto it = Sfx::groups().cbegin(); it != Sfx::groups().cend(); ++it)
                if (it->contains(name)) {
                    _to->played << it.key();
                    return;
                }
            _to->played << name;
        }

    private:
        RecordingSound* _to;
    };
};
