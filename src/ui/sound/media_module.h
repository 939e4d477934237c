#pragma once

class QIODevice;
class QObject;

// What the media module offers the sound backend: Qt Multimedia and the sound system under it
// (pulse, the codecs) are some twenty libraries, loaded with the module on the first sound
// rather than before the first frame. Plain functions, so that no class of ours crosses over.
struct MediaModule {
    // The system lists an audio output (this starts the media backend).
    bool (*has_audio_output)();
    // A media player with its own output under owner; stopped(owner) is called whenever its
    // playback stops or fails, until owner is gone.
    QObject* (*make_player)(QObject* owner, void (*stopped)(QObject* owner));
    void (*stop)(QObject* player);
    // Plays the device's sound from its start at a linear gain.
    void (*play)(QObject* player, QIODevice* sound, float gain);
};

// The module's one exported function, looked up by this name.
inline constexpr auto MEDIA_MODULE_ENTRY = "tessivane_media_module";
using MediaModuleEntry = const MediaModule* (*)();
