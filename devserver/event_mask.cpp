/*
 * Copies a table event with the parts blanked that a seat may not see, and tests whether an event
 * still shows them. The two switches mirror each other case by case: what for_seat zeroes or
 * clears, leaks looks for, so a payload kind added to one belongs in the other too. Payload kinds
 * without a case pass through unchanged and count as no leak.
 */
#include "devserver/event_mask.h"

mahjong::TableEvent EventMask::for_seat(const mahjong::TableEvent& ev, int seat) {
    mahjong::TableEvent out = ev;
    switch (out.payload_case()) {
        case mahjong::TableEvent::kDeal:
            // Tiles are overwritten, not removed, so the other seats still learn the count: a deal
            // of 13 tiles arrives as 13 zeros.
            if (out.deal().seat() != seat)
                for (int i = 0; i < out.deal().tiles_size(); ++i) out.mutable_deal()->set_tiles(i, 0);
            break;
        case mahjong::TableEvent::kDraw:
            if (out.draw().seat() != seat) out.mutable_draw()->set_tile(0);
            break;
        case mahjong::TableEvent::kMeld:
            if (out.meld().seat() != seat && out.meld().meld().type() == mahjong::MELD_KONG_CLOSED) {
                auto* meld = out.mutable_meld()->mutable_meld();
                for (int i = 0; i < meld->tiles_size(); ++i) meld->set_tiles(i, 0);
                // The event's own tile field goes too, or it would give away the kong that the
                // zeroed meld hides.
                out.mutable_meld()->set_tile(0);
            }
            break;
        case mahjong::TableEvent::kTurn:
            if (out.turn().seat() != seat) {
                out.mutable_turn()->clear_allowed();
                out.mutable_turn()->clear_ting();
            }
            break;
        default:
            break;
    }
    return out;
}

bool EventMask::leaks(const mahjong::TableEvent& ev, int seat) {
    auto any_tile = [](const auto& tiles) {
        for (int t : tiles)
            if (t != 0) return true;
        return false;
    };
    switch (ev.payload_case()) {
        case mahjong::TableEvent::kDeal:
            return ev.deal().seat() != seat && any_tile(ev.deal().tiles());
        case mahjong::TableEvent::kDraw:
            return ev.draw().seat() != seat && ev.draw().tile() != 0;
        case mahjong::TableEvent::kMeld:
            return ev.meld().seat() != seat && ev.meld().meld().type() == mahjong::MELD_KONG_CLOSED &&
                   (any_tile(ev.meld().meld().tiles()) || ev.meld().tile() != 0);
        case mahjong::TableEvent::kTurn:
            return ev.turn().seat() != seat && (ev.turn().allowed_size() > 0 || ev.turn().ting_size() > 0);
        default:
            return false;
    }
}
