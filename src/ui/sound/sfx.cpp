/*
 * Plays a named sound group through a small pool of players. attach() reads the stored setting
 * once and fills the pool under a node; play() then picks one file of the group, loads it through
 * the backend on first use, and gives it to the first idle player. The pool, the loaded sounds and
 * the switches live in one shared State, so play() is silent until attach() has made players.
 */
#include "ui/sound/sfx.h"

#include "core/user_files.h"
#include "ui/sound/media_sound_backend.h"

#include <QPointer>
#include <QRandomGenerator>

#include <map>
#include <memory>
#include <vector>

namespace {

struct State {
    std::vector<QPointer<SoundPlayer>> players;
    std::map<QString, std::shared_ptr<const QByteArray>> streams;  // null: the file has no sound
    bool cfg_read = false;
    bool enabled = true;
    SoundBackend* backend = nullptr;
    std::unique_ptr<MediaSoundBackend> own_backend;
    std::function<int(int)> pick;
};

State& state() {
    static State s;
    return s;
}

SoundBackend& backend() {
    State& s = state();
    if (s.backend) return *s.backend;
    if (!s.own_backend) s.own_backend = std::make_unique<MediaSoundBackend>();
    return *s.own_backend;
}

// n must be at least 1, which play() ensures by refusing empty groups. A set picker is clamped:
// for n = 4 an answer of 7 becomes 3.
int pick_below(int n) {
    const State& s = state();
    if (s.pick) return std::clamp(s.pick(n), 0, n - 1);
    return int(QRandomGenerator::global()->bounded(n));
}

}  // namespace

const QHash<QString, QStringList>& Sfx::groups() {
    static const QHash<QString, QStringList> g = [] {
        QHash<QString, QStringList> m;
        // These groups have a single file of the same name: "ui-click" plays
        // :/assets/sfx/ui-click.ogg.
        for (const char* one :
             {"emote-splat-wood", "emote-splat-soft", "emote-thud", "emote-explosion", "emote-chime-glass",
              "emote-chime-glass-2", "emote-chime-pluck", "emote-chime-coin", "ui-click", "room-join", "player-join",
              "ready", "match-found", "tile-select", "my-turn", "tick", "claim-prompt", "chow", "pong", "kong", "hu",
              "zimo", "pass", "deal", "win", "lose", "round-draw", "match-win", "match-lose"})
            m.insert(QString::fromLatin1(one), {QString::fromLatin1(one)});
        m.insert(QStringLiteral("chips-collide"), {QStringLiteral("chips-collide-1")});
        m.insert(QStringLiteral("dice-throw"), {QStringLiteral("dice-throw-1")});
        m.insert(QStringLiteral("discard"), {QStringLiteral("card-place-1"), QStringLiteral("card-place-2"),
                                              QStringLiteral("card-place-3"), QStringLiteral("card-place-4")});
        m.insert(QStringLiteral("draw"), {QStringLiteral("card-slide-1"), QStringLiteral("card-slide-2")});
        return m;
    }();
    return g;
}

// Added to VOLUME_DB by play(). As a linear gain, -4 dB is a factor of about 0.63 and -2 dB about
// 0.79; a group not listed stays at 0 dB.
double Sfx::group_db(const QString& group) {
    static const QHash<QString, double> offsets{
        {QStringLiteral("tick"), -4},       {QStringLiteral("tile-select"), -4}, {QStringLiteral("deal"), -2},
        {QStringLiteral("win"), -2},        {QStringLiteral("lose"), -2},        {QStringLiteral("match-win"), -2},
        {QStringLiteral("match-lose"), -2},
    };
    return offsets.value(group, 0.0);
}

QString Sfx::file_path(const QString& name) { return QStringLiteral(":/assets/sfx/%1.ogg").arg(name); }

void Sfx::attach(QObject* node) {
    State& s = state();
    if (!s.cfg_read) {
        s.cfg_read = true;
        const QVariant v = UserFiles::setting(QStringLiteral("audio/sfx"));
        if (v.isValid()) s.enabled = v.toBool();
    }
    // The players belong to the node they were made under, and their QPointers turn null when it
    // is destroyed. Only when none is left does a later attach() build a new pool.
    std::erase_if(s.players, [](const QPointer<SoundPlayer>& p) { return p.isNull(); });
    if (!s.players.empty() || !node) return;
    for (int i = 0; i < POOL_SIZE; ++i) s.players.emplace_back(backend().make_player(node));
}

void Sfx::play(const QString& group) {
    State& s = state();
    if (!s.enabled) return;
    const auto it = groups().constFind(group);
    if (it == groups().constEnd() || it->isEmpty()) return;
    const QString& name = it->at(pick_below(int(it->size())));
    auto found = s.streams.find(name);
    // A null result is stored too, so a file that could not be loaded is not tried again at every
    // play.
    if (found == s.streams.end()) found = s.streams.emplace(name, backend().load(file_path(name))).first;
    if (!found->second) return;
    for (const auto& p : s.players) {
        if (p && !p->is_playing()) {
            p->play(found->second, VOLUME_DB + group_db(group));
            return;
        }
    }
    // Every player is busy: the sound is dropped rather than cutting one off.
}

void Sfx::set_enabled(bool on) {
    State& s = state();
    s.enabled = on;
    // Counts as read, so that a later attach() does not overwrite this choice with the stored
    // setting.
    s.cfg_read = true;
}

bool Sfx::enabled() { return state().enabled; }

int Sfx::pool_size() {
    int n = 0;
    for (const auto& p : state().players) n += p ? 1 : 0;
    return n;
}

void Sfx::set_backend(SoundBackend* b) {
    State& s = state();
    s.backend = b;
    // The sounds came from the former backend, so each is loaded anew on its next use.
    s.streams.clear();
}

void Sfx::set_picker(std::function<int(int)> pick) { state().pick = std::move(pick); }

void Sfx::reset() {
    State& s = state();
    // Drops only the pointers; the players stay with their node, and the next attach() makes a new
    // pool.
    s.players.clear();
    s.streams.clear();
    s.cfg_read = false;
    s.enabled = true;
    s.pick = nullptr;
}
