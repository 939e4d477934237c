#include "ui/sound/media_sound_backend.h"

#include "ui/sound/media_module.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <cmath>

namespace {

// Beside the program once installed, else where the build put it.
QString module_path() {
    const QString beside =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + QStringLiteral(MJ_MEDIA_MODULE_NAME);
    return QFileInfo::exists(beside) ? beside : QStringLiteral(MJ_MEDIA_MODULE);
}

// Loaded on first need and kept; null, with one warning, when it cannot be.
const MediaModule* media() {
    static const MediaModule* module = [] () -> const MediaModule* {
        QLibrary lib(module_path());
        lib.setLoadHints(QLibrary::PreventUnloadHint);
        const auto entry = reinterpret_cast<MediaModuleEntry>(lib.resolve(MEDIA_MODULE_ENTRY));
        if (!entry) {
            qWarning("[sfx] no media module, sounds stay silent: %s", qPrintable(lib.errorString()));
            return nullptr;
        }
        return entry();
    }();
    return module;
}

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
        const MediaModule& m = *media();
        if (!_player) _player = m.make_player(this, &MediaPlayer::stopped);
        m.stop(_player);
        _active = true;
        _sound = sound;
        delete _buffer;
        _buffer = new QBuffer(this);
        _buffer->setData(*sound);
        _buffer->open(QIODevice::ReadOnly);
        m.play(_player, _buffer, MediaSoundBackend::gain_of(volume_db));
    }

private:
    static void stopped(QObject* owner) { static_cast<MediaPlayer*>(owner)->_active = false; }

    QObject* _player = nullptr;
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

bool MediaSoundBackend::has_audio_output() {
    const MediaModule* m = media();
    return m && m->has_audio_output();
}

float MediaSoundBackend::gain_of(double db) { return float(std::pow(10.0, db / 20.0)); }
