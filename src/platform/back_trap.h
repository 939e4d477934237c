#pragma once

#include <functional>
#include <memory>

// The browser back trap of the web build on phones: it keeps the page's back navigation
// inside the page and hands each browser back to the overlay's back key.
class BackTrap {
public:
    virtual ~BackTrap() = default;

    // Stores on_back in the page and pushes the trap's history entry, once per page.
    virtual void arm(std::function<void()> on_back) = 0;
    // Disarms the trap and goes back past its entry and the page's own.
    virtual void leave() = 0;
};

// The trap of this build (one that does nothing outside a web page).
[[nodiscard]] std::unique_ptr<BackTrap> make_back_trap();
