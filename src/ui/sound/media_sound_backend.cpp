#include "ui/sound/media_sound_backend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>

#include <cmath>

namespace {

// A media player with its own output, made only once there is an audio device: without one
// some media backends crash, and there is nothing to hear anyway.
class MediaPlayer final : public SoundPlayer {
public:
    using SoundPlayer::SoundPlayer;

    // Busy from the play until the sound ended or failed; the media player reports its
    // state changes late, and a pool must not hand a just-started player out again.
    bool is_playing() const override { return _active; }

    void play(const std::shared_ptr<const QByteArray>& sound, double volume_db) override {
        if (!sound || !MediaSoundBackend::has_audio_output()) return;
        if (!_player) {
            _player = new QMediaPlayer(this);
            _output = new QAudioOutput(this);
            _player->setAudioOutput(_output);
            connect(_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState st) {
                if (st == QMediaPlayer::StoppedState) _active = false;
            });
            connect(_player, &QMediaPlayer::errorOccurred, this, [this] { _active = false; });
        }
        _player->stop();
        _active = true;
        _sound = sound;
        delete _buffer;
        _buffer = new QBuffer(this);
        _buffer->setData(*sound);
        _buffer->open(QIODevice::ReadOnly);
        _output->setVolume(MediaSoundBackend::gain_of(volume_db));
        _player->setSourceDevice(_buffer, QUrl(QStringLiteral("sfx.ogg")));
        _player->play();
    }

private:
    QMediaPlayer* _player = nullptr;
    QAudioOutput* _output = nullptr;
    QBuffer* _buffer = nullptr;
    bool _active = false;
    std::shared_ptr<const QByteArray> _sound;
};

}  // namespace

std::shared_ptr<const QByteArray> MediaSoundBackend::load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    return std::make_shared<const QByteArray>(f.readAll());
}

SoundPlayer* MediaSoundBackend::make_player(QObject* parent) { return new MediaPlayer(parent); }

bool MediaSoundBackend::has_audio_output() { return !QMediaDevices::audioOutputs().isEmpty(); }

float MediaSoundBackend::gain_of(double db) { return float(std::pow(10.0, db / 20.0)); }
