#pragma once

#include "ui/sound/sound_backend.h"

// Qt Multimedia: a media player and an audio output per pool player. While the system lists no
// audio output, players stay silent and never touch the media backend.
class MediaSoundBackend final : public SoundBackend {
public:
    std::shared_ptr<const QByteArray> load(const QString& path) override;
    SoundPlayer* make_player(QObject* parent) override;

    [[nodiscard]] static bool has_audio_output();
    // dB to the linear gain of an audio output.
    [[nodiscard]] static float gain_of(double db);
};
