#pragma once

// Every screen of the program under its path, for SceneFade.
namespace SceneRegistry {

// Registers each screen once; later calls do nothing.
void register_all();

}  // namespace SceneRegistry
