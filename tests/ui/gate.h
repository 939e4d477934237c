#pragma once

#include <QCoroTask>

#include <coroutine>
#include <stdexcept>

// A call that the test ends by hand: its result, or a throw.
struct Gate {
    std::coroutine_handle<> waiter;
    bool open = false;
    bool fail = false;

    void release(bool with_error = false) {
        open = true;
        fail = with_error;
        if (auto h = std::exchange(waiter, {})) h.resume();
    }
    // The awaiter refers to the gate: the task's promise may copy what it awaits.
    struct Wait {
        Gate* gate;
        bool await_ready() const noexcept { return gate->open; }
        void await_suspend(std::coroutine_handle<> h) noexcept { gate->waiter = h; }
        void await_resume() const {
            if (gate->fail) throw std::runtime_error("call failed");
        }
    };
    Wait wait() { return Wait{this}; }
};

inline QCoro::Task<int> gated(Gate* gate, int value) {
    co_await gate->wait();
    co_return value;
}

// Awaits a task that may throw; error tells whether it did.
inline QCoro::Task<> store_or_error(QCoro::Task<int> task, int* out, bool* error) {
    try {
        *out = co_await std::move(task);
    } catch (const std::exception&) {
        *error = true;
    }
}
