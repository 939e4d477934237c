#pragma once

#include <QGraphicsItem>

// Every item class of the stage has its own type, so that hit tests can use
// qgraphicsitem_cast instead of dynamic casts.
namespace ItemType {

enum : int {
    CONTROL = QGraphicsItem::UserType + 1,
    COLOR_RECT,
    TEXTURE_RECT,
    LABEL,
    BUTTON,
    LINE_EDIT,
    SCROLL_BOX,
    BOX_CONTAINER,
    PANEL_CONTAINER,
    BACKDROP,
    SCROLL_BAR,
    // The screens' own items, numbered here too so that no two classes share a type.
    FIRST_FREE = QGraphicsItem::UserType + 100,
    GAME_CARD = FIRST_FREE + 40,
    STATUS_DOT,
    BIND_ACCOUNT_DIALOG,
    CARD_GRID,
    COMING_SOON_CARD,
    // The table's seat plates and centre display.
    SEAT_VIEW = FIRST_FREE + 60,
    CENTER_INFO,
    PAINT_LAYER,
    // The table's tiles, melds and rivers.
    TILE_VIEW = FIRST_FREE + 70,
    TILE_BODY,
    MELD_VIEW,
    RIVER_VIEW,
    RIVER_MARKER,
    // The table's settlement card.
    SETTLE_PANEL = FIRST_FREE + 80,
    // The table's action bar and its claim badges.
    CLAIM_BADGE = FIRST_FREE + 90,
    ACTION_BAR,
    BADGE_LAYER,
    // The first-time table guide.
    TABLE_GUIDE = FIRST_FREE + 110,
    // The table's waiting-tile panel.
    TING_PANEL = FIRST_FREE + 100,
    TING_HEAD,
    // The waiting room's table, seats and marks.
    TABLE_ART = FIRST_FREE + 120,
    SEAT_SPOT,
    DASHED_RING,
    READY_TICK,
    // The table's cues and claim effects.
    FX_SPRITE = FIRST_FREE + 130,
    PARTICLE_EMITTER,
    FX_RAYS,
    // The table's emotes.
    EMOTE_BUBBLE = FIRST_FREE + 140,
    EMOTE_CELL,
    EMOTE_LOCK,
    EMOTE_PANEL,
    EMOTE_CATCHER,
    // The hall's panels and the room-password pad.
    PIN_PAD = FIRST_FREE + 150,
    HALL_BANNER,
    DOCK_BUTTON,
    // The create-room dialog.
    CREATE_ROOM_DIALOG = FIRST_FREE + 160,
    // The game lobby's tier cards, friend bar and room-number keypad.
    TIER_CARD = FIRST_FREE + 170,
    FRIEND_BAR,
    KEYPAD,
    // The room list's rows, seat dots and empty-state area.
    ROOM_ROW = FIRST_FREE + 180,
    SEAT_DOTS,
    ROOM_LIST_EMPTY,
    // The match records and the replay player.
    RECORD_CARD = FIRST_FREE + 190,
    RECORD_EMPTY,
    REPLAY_BAR,
    // The wallet's pages.
    WALLET_PAGE = FIRST_FREE + 200,
    QR_IMAGE,
    LEDGER_ROW,
};

}  // namespace ItemType
