#pragma once

#include "app/services.h"

// The program's services: their own frame clock on the real timer, the real sockets and the
// platform's shell.
class App : public Services {
public:
    App() = default;
};
