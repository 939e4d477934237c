#pragma once

#include "net/net.h"
#include "ui/theme/palette.h"

#include <QCoroTask>

#include <QColor>
#include <QString>
#include <Qt>

class Button;
class Label;
class PanelContainer;
class QGraphicsItem;

// The pieces the wallet pages share: their cards with their own inner margins, their
// label kinds, and the question every page asks after a reply, whether it is still shown.
namespace WalletLook {

// The hall's Card with the given inner margins.
[[nodiscard]] PanelContainer* card(qreal side, qreal vertical);
// SubtleLabel.
[[nodiscard]] Label* subtle(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
[[nodiscard]] Label* text(const QString& text, const Palette::FontFace& face, int size, const QColor& color);
// Sends a request and keeps it alive until the reply; inside busy tracking on the button
// when one is given.
[[nodiscard]] QCoro::Task<MessagePtr> send(int cmd, MessagePtr req, Button* tracked = nullptr);
// The item's screen is still the one on show.
[[nodiscard]] bool live(const QGraphicsItem* item);

}  // namespace WalletLook
