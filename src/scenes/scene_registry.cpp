/*
 * Ties the path of each of eight screens to a function that builds it, so that a screen can be
 * named by its path instead of its class.
 */
#include "scenes/scene_registry.h"

#include "scenes/boot/boot_scene.h"
#include "scenes/lobby/game_lobby_scene.h"
#include "scenes/lobby/hall_scene.h"
#include "scenes/lobby/room_list_scene.h"
#include "scenes/record/record_list_scene.h"
#include "scenes/record/replay_scene.h"
#include "scenes/table/table_scene.h"
#include "scenes/wallet/wallet_shell.h"
#include "ui/screens/scene_fade.h"
#include "ui/screens/screen_registry.h"

namespace SceneRegistry {

// Constructs no screen itself: each function makes a new one when called. Paths must match
// exactly, and ReplayScene::RECORDS_PATH repeats RecordListScene::PATH as its own literal, so
// change both together.
void register_all() {
    ScreenRegistry::add(BootScene::PATH, [] { return new BootScene; });
    ScreenRegistry::add(HallScene::PATH, [] { return new HallScene; });
    ScreenRegistry::add(TableScene::PATH, [] { return new TableScene; });
    ScreenRegistry::add(RecordListScene::PATH, [] { return new RecordListScene; });
    ScreenRegistry::add(ReplayScene::PATH, [] { return new ReplayScene; });
    ScreenRegistry::add(GameLobbyScene::PATH, [] { return new GameLobbyScene; });
    ScreenRegistry::add(RoomListScene::PATH, [] { return new RoomListScene; });
    ScreenRegistry::add(WalletShell::PATH, [] { return new WalletShell; });
}

}  // namespace SceneRegistry
