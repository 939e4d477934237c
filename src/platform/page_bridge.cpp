/*
 * Hands out the installed page bridge, or a static one without a page.
 */
#include "platform/page_bridge.h"

namespace {
PageBridge* g_installed = nullptr;
}

PageBridge& PageBridge::instance() {
    static NoPage none;
    return g_installed ? *g_installed : none;
}

void PageBridge::install(PageBridge* bridge) { g_installed = bridge; }
