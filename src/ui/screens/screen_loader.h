#pragma once

#include "ui/screens/screen_kind.h"

#include <QString>

#include <memory>

// Loads screens beside the program's thread; the program asks for a load's state once a frame.
class ScreenLoader {
public:
    enum class Status { LOADING, LOADED, FAILED, UNKNOWN };

    virtual ~ScreenLoader() = default;

    // Starts the background load of a path; false when it refuses to.
    virtual bool start(const QString& path) = 0;
    [[nodiscard]] virtual Status status(const QString& path) = 0;
    // The loaded screen once status() said LOADED (and then forgets the load).
    [[nodiscard]] virtual std::shared_ptr<const ScreenKind> take(const QString& path) = 0;
};
