// Built apart as the media module (not into the client): the only code that uses Qt Multimedia.
#include "ui/sound/media_module.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace {

bool has_audio_output() { return !QMediaDevices::audioOutputs().isEmpty(); }

QObject* make_player(QObject* owner, void (*stopped)(QObject*)) {
    auto* player = new QMediaPlayer(owner);
    // The output is a child of the player and is freed with it.
    player->setAudioOutput(new QAudioOutput(player));
    // With owner as the context object, Qt drops the connection when owner is destroyed, so
    // stopped is not called on a dead one.
    QObject::connect(player, &QMediaPlayer::playbackStateChanged, owner, [owner, stopped](QMediaPlayer::PlaybackState st) {
        if (st == QMediaPlayer::StoppedState) stopped(owner);
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, owner, [owner, stopped] { stopped(owner); });
    return player;
}

void stop(QObject* player) { static_cast<QMediaPlayer*>(player)->stop(); }

void play(QObject* player, QIODevice* sound, float gain) {
    auto* p = static_cast<QMediaPlayer*>(player);
    p->audioOutput()->setVolume(gain);
    // The data comes from the device; the URL only hints at the format through its ending.
    p->setSourceDevice(sound, QUrl(QStringLiteral("sfx.ogg")));
    p->play();
}

constexpr MediaModule MODULE{has_audio_output, make_player, stop, play};

}  // namespace

// C linkage keeps the name unmangled, so that a lookup by MEDIA_MODULE_ENTRY finds it.
extern "C" Q_DECL_EXPORT const MediaModule* tessivane_media_module() { return &MODULE; }
