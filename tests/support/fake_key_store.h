#pragma once

#include "core/clock.h"
#include "core/key_store.h"

#include <map>
#include <vector>

// An OS key store in memory. Its mood says how it answers; its entries outlive a change of
// mood, so a test can run the program twice over the same store.
class FakeKeyStore final : public KeyStore {
public:
    enum Mood {
        ANSWERS,  // finds what it holds, takes what it is given
        EMPTY,    // answers "no entry" and takes nothing
        FAILS,    // answers with an error
        SILENT,   // never answers, until answer_late()
    };
    Mood mood = ANSWERS;
    // When above 0, answers come this long after the question, on the installed clock.
    qint64 delay_ms = 0;
    std::map<QString, QByteArray> entries;
    int writes = 0;

    void read(const QString& name, std::function<void(Reply)> done) override {
        Reply reply{FAILED, {}};
        if (mood == ANSWERS) {
            const auto it = entries.find(name);
            reply = it == entries.end() ? Reply{NOT_FOUND, {}} : Reply{FOUND, it->second};
        } else if (mood == EMPTY) {
            reply = {NOT_FOUND, {}};
        }
        answer([done = std::move(done), reply] { done(reply); });
    }

    void write(const QString& name, const QByteArray& data, std::function<void(bool)> done) override {
        const bool taken = mood == ANSWERS;
        if (taken) {
            entries[name] = data;
            ++writes;
        }
        answer([done = std::move(done), taken] { done(taken); });
    }

    // The answers held back by silence, given at last.
    void answer_late() {
        auto held = std::move(_held);
        _held.clear();
        for (auto& fn : held) fn();
    }

private:
    void answer(std::function<void()> fn) {
        if (mood == SILENT) _held.push_back(std::move(fn));
        else if (delay_ms > 0) Clock::instance().after(delay_ms, std::move(fn));
        else fn();
    }

    std::vector<std::function<void()>> _held;
};
