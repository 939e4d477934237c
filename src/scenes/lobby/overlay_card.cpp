/*
 * Puts two layers into an overlay, a dim and over it a centring column, and returns the card from
 * the column's middle.
 */
#include "scenes/lobby/overlay_card.h"

#include "stage/box_container.h"
#include "stage/color_rect.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "ui/theme/variants.h"

using Nodes::named;

PanelContainer* build_overlay_card(Control* overlay, Control::MouseFilter dim_filter, const QColor& dim_color) {
    overlay->set_fill_parent(true);
    auto* dim = named(new ColorRect(dim_color, overlay), QStringLiteral("Dim"));
    Nodes::fill_parent(dim);
    dim->set_mouse_filter(dim_filter);

    auto* center = named(new BoxContainer(Qt::Vertical, overlay), QStringLiteral("Center"));
    Nodes::fill_parent(center);
    center->set_mouse_filter(Control::MouseFilter::PASS);
    Nodes::keep_width(center->box_layout());
    // This stretch and the one after the card share the spare height equally, which centres the
    // card.
    center->add_stretch();
    auto* card = named(new PanelContainer, QStringLiteral("Card"));
    card->set_variant(Variant::CARD);
    // A press on the card must stop here: Keypad and PinPad take a press that reaches them as a
    // wish to close.
    card->set_mouse_filter(Control::MouseFilter::STOP);
    center->add(card, 0, Qt::AlignHCenter);
    center->add_stretch();
    return card;
}
