/*
 * Builds the cards and labels the wallet pages share, and carries their requests. send() owns the
 * message until the reply is in, and live() is what a page asks once it resumes.
 */
#include "scenes/wallet/wallet_look.h"

#include "stage/label.h"
#include "stage/panel_container.h"
#include "stage/theme_keys.h"
#include "ui/screens/screen.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/themes.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"
#include "ui/overlay/ui.h"

namespace WalletLook {

PanelContainer* card(qreal side, qreal vertical) {
    auto* c = new PanelContainer;
    c->set_variant(Variant::CARD);
    const StyleBox* themed = Themes::hall()->style(Variant::CARD, ThemeKey::PANEL);
    // A copy of the theme's box, so that the new margins stay with this card and do not reach the
    // shared theme.
    StyleBox box = themed ? *themed : UIStyle::flat(HallPalette::CARD, Palette::RADIUS_LG);
    box.margins = QMarginsF(side, vertical, side, vertical);
    c->add_style_override(ThemeKey::PANEL, box);
    return c;
}

Label* subtle(const QString& text, Qt::Alignment align) {
    auto* l = new Label(text);
    l->set_variant(Variant::SUBTLE_LABEL);
    l->set_alignment(align);
    return l;
}

Label* text(const QString& text, const Palette::FontFace& face, int size, const QColor& color) {
    auto* l = new Label(text);
    UIStyle::font(l, face, size);
    UIStyle::font_color(l, color);
    return l;
}

namespace {

// The request call gets only a raw pointer. req is a by-value parameter and so lives in the
// coroutine's frame until the reply has come.
QCoro::Task<MessagePtr> send_untracked(int cmd, MessagePtr req) {
    auto asking = Net::instance().request(cmd, req.get());
    co_return co_await std::move(asking);
}

}  // namespace

QCoro::Task<MessagePtr> send(int cmd, MessagePtr req, Button* tracked) {
    if (!tracked) co_return co_await send_untracked(cmd, std::move(req));
    // The lambda hands its message over when it is called, so it can serve for one call only.
    auto sending =
        UI::instance().track([cmd, r = std::move(req)]() mutable { return send_untracked(cmd, std::move(r)); }, tracked);
    co_return co_await std::move(sending);
}

// The nearest Screen among the item and its ancestors decides; an item that stands in no screen
// counts as not live.
bool live(const QGraphicsItem* item) {
    for (const QGraphicsItem* i = item; i; i = i->parentItem())
        if (auto* screen = qobject_cast<const Screen*>(i->toGraphicsObject())) return screen->is_shown();
    return false;
}

}  // namespace WalletLook
