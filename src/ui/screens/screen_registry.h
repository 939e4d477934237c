#pragma once

#include "ui/screens/screen_kind.h"

#include <QString>

#include <functional>
#include <memory>

class Screen;

// Every screen the program can show, by its path. SceneFade and the loaders look screens up here.
namespace ScreenRegistry {

// A factory and the preparation of its assets (run off the program's thread); a later call
// for the same path replaces the earlier one.
void add(const QString& path, std::function<Screen*()> make, std::function<bool()> prepare = {});
// Null for a path that was never added.
[[nodiscard]] std::shared_ptr<const ScreenKind> find(const QString& path);
// Forgets every screen (tests).
void clear();

}  // namespace ScreenRegistry
