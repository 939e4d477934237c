/*
 * Keeps a global pointer to the one living bus, which instance() requires to exist.
 */
#include "core/event_bus.h"

namespace {
EventBus* g_bus = nullptr;
}

EventBus::EventBus(QObject* parent) : QObject(parent) {
    Q_ASSERT(!g_bus);
    g_bus = this;
}

EventBus::~EventBus() {
    if (g_bus == this) g_bus = nullptr;
}

EventBus& EventBus::instance() {
    Q_ASSERT(g_bus);
    return *g_bus;
}
