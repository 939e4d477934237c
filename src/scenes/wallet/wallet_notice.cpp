/*
 * Builds a centred column of coin, title and sub text as one parentless block, which the caller
 * has to place. It keeps no state, so each call gives a new and independent block.
 */
#include "scenes/wallet/wallet_notice.h"

#include "scenes/wallet/wallet_look.h"
#include "stage/box_container.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/texture_rect.h"
#include "ui/theme/hall_palette.h"

using Nodes::named;

namespace {

constexpr int COIN = 64;
constexpr int LINE_GAP = 4;  // the sub text's extra line spacing

}  // namespace

BoxContainer* WalletNotice::make(const QString& title, const QString& sub) {
    auto* box = named(new BoxContainer(Qt::Vertical), QStringLiteral("WalletNotice"));
    box->set_spacing(12);
    auto* coin = named(new TextureRect(COIN_PATH), QStringLiteral("Coin"));
    coin->set_stretch(TextureRect::Stretch::KEEP_ASPECT_CENTERED);
    coin->setMinimumSize(COIN, COIN);
    coin->setMaximumSize(COIN, COIN);
    box->add(coin, 0, Qt::AlignHCenter);
    auto* head = named(WalletLook::text(title, Palette::FONT_BOLD, 26, HallPalette::TEXT), QStringLiteral("NoticeTitle"));
    head->set_alignment(Qt::AlignCenter);
    box->add(head, 0, Qt::AlignHCenter);
    // Labels draw no line spacing of their own: one label a line.
    auto* lines = named(new BoxContainer(Qt::Vertical), QStringLiteral("NoticeSub"));
    lines->set_spacing(LINE_GAP);
    // Each newline starts a new label, so the default text, with one newline, gives two. An empty
    // text still gives one empty label, as split() returns a single empty part.
    for (const QString& line : sub.split(QLatin1Char('\n')))
        lines->add(WalletLook::subtle(line, Qt::AlignCenter), 0, Qt::AlignHCenter);
    box->add(lines, 0, Qt::AlignHCenter);
    return box;
}
