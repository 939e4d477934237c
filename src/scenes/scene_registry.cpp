#include "scene_registry.h"

#include "boot_scene.h"
#include "hall_scene.h"
#include "scene_fade.h"

namespace SceneRegistry {

void register_all() {
    SceneFade::register_screen(BootScene::PATH, [] { return new BootScene; });
    SceneFade::register_screen(HallScene::PATH, [] { return new HallScene; });
}

}  // namespace SceneRegistry
