#pragma once

#include "ui/screens/screen_loader.h"

#include <QMutex>

#include <map>
#include <thread>
#include <vector>

// Prepares each registered screen on a worker thread of its own; the workers are joined when
// the loader goes.
class ThreadScreenLoader final : public ScreenLoader {
public:
    ThreadScreenLoader();
    ~ThreadScreenLoader() override;

    bool start(const QString& path) override;
    Status status(const QString& path) override;
    std::shared_ptr<const ScreenKind> take(const QString& path) override;

private:
    struct Load {
        Status status = Status::LOADING;
        std::shared_ptr<const ScreenKind> kind;
    };
    QMutex _mutex;
    std::vector<std::thread> _workers;
    std::map<QString, std::shared_ptr<Load>> _loads;
};
