/*
 * Lays out one ledger entry as a strip: a round badge, the kind over the time, and the change over
 * the balance after it. The constructor builds everything once from the row's own copy of the
 * entry and nothing updates it later, so a changed entry needs a new row. kind_text() supplies the
 * words behind the badge, its colour and the label, while change_text() and change_color() start
 * from the same available change, so sign and colour agree.
 */
#include "scenes/wallet/ledger_row.h"

#include "core/money.h"
#include "core/wallet_text.h"
#include "scenes/wallet/wallet_look.h"
#include "stage/box_container.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/theme_keys.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/ui_style.h"

#include <QHash>

using Nodes::named;

namespace {

// Badge colours by entry text: money in green, stakes at a table blue, money out orange.
const QHash<QString, QColor> KIND_COLOR{
    {QStringLiteral("充值"), HallPalette::GREEN},
    {QStringLiteral("体验金赠送"), HallPalette::GREEN},
    {QStringLiteral("提现退回"), HallPalette::GREEN},
    {QStringLiteral("离桌解冻"), HallPalette::BLUE},
    {QStringLiteral("提现"), HallPalette::ORANGE},
    {QStringLiteral("购买会员"), HallPalette::PINK},
    {QStringLiteral("上桌冻结"), HallPalette::BLUE},
    {QStringLiteral("上桌冻结 / 离桌解冻"), HallPalette::BLUE},
    {QStringLiteral("牌局结算"), HallPalette::PURPLE},
};

}  // namespace

LedgerRow::LedgerRow(const mahjong::LedgerEntry& entry, QGraphicsItem* parent)
    : PanelContainer(parent), _entry(entry) {
    setObjectName(QStringLiteral("LedgerRow"));
    StyleBox rule = UIStyle::flat(Qt::transparent, 0, HallPalette::LINE, 0);
    // The fill is transparent and only the bottom border has a width, so the panel shows as a
    // single line under the row.
    rule.border = QMargins(0, 0, 0, 1);
    rule.margins = QMarginsF(4, 8, 4, 8);
    add_style_override(ThemeKey::PANEL, rule);
    setMinimumHeight(MIN_H);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* line = new BoxContainer(Qt::Horizontal);
    line->set_spacing(12);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    add(line, 1);

    const QString kind = kind_text();
    auto* badge = named(WalletLook::text(WalletText::badge(kind), Palette::FONT_BOLD, 16, Qt::white), QStringLiteral("Badge"));
    // A radius of half the side turns the square into a circle: 38 / 2 = 19.
    StyleBox disc = UIStyle::flat(kind_color(kind), BADGE / 2);
    disc.margins = QMarginsF();
    badge->add_style_override(ThemeKey::NORMAL, disc);
    badge->set_alignment(Qt::AlignCenter);
    badge->setMinimumSize(BADGE, BADGE);
    badge->setMaximumSize(BADGE, BADGE);
    line->add(badge, 0, Qt::AlignVCenter);

    auto* middle = new BoxContainer(Qt::Vertical);
    middle->set_spacing(2);
    middle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* kind_label = named(WalletLook::text(kind, Palette::FONT_BOLD, 16, HallPalette::TEXT), QStringLiteral("Kind"));
    kind_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    middle->add(kind_label, 0, Qt::AlignLeft);
    middle->add(named(WalletLook::text(WalletText::short_time(entry.created_at_ms()), Palette::FONT_BODY, 13,
                                       HallPalette::TEXT_DIM),
                      QStringLiteral("Time")),
                0, Qt::AlignLeft);
    line->add(middle, 1, Qt::AlignVCenter);

    auto* right = new BoxContainer(Qt::Vertical);
    right->set_spacing(2);
    auto* change = named(WalletLook::text(change_text(), Palette::FONT_NUM, 18, change_color()), QStringLiteral("Change"));
    change->set_alignment(Qt::AlignRight | Qt::AlignVCenter);
    right->add(change, 0, Qt::AlignRight);
    auto* after = named(WalletLook::text(QStringLiteral("余额 %1").arg(Money::fmt(entry.available_after_micro())),
                                         Palette::FONT_BODY, 13, HallPalette::TEXT_DIM),
                        QStringLiteral("After"));
    after->set_alignment(Qt::AlignRight | Qt::AlignVCenter);
    right->add(after, 0, Qt::AlignRight);
    line->add(right, 0, Qt::AlignVCenter);
}

// The lookup is by exact text, so words from WalletText::entry_kind() that differ from their key
// in KIND_COLOR fall back to the dim colour.
QColor LedgerRow::kind_color(const QString& kind_text) { return KIND_COLOR.value(kind_text, HallPalette::TEXT_DIM); }

QString LedgerRow::kind_text() const {
    return WalletText::entry_kind(_entry.kind(), QString::fromStdString(_entry.ref_key()),
                                  _entry.delta_available_micro());
}

// The available change wins whenever it is not 0; the frozen one is shown, behind its own word,
// only when the available balance did not move. An entry with -50 available and +50 frozen reads
// as the -50 alone.
QString LedgerRow::change_text() const {
    if (_entry.delta_available_micro() != 0) return Money::fmt_signed(_entry.delta_available_micro());
    return QStringLiteral("冻结 %1").arg(Money::fmt_signed(_entry.delta_frozen_micro()));
}

// Judges by the available change only, so an entry that change_text() words as frozen stays dim
// whatever the sign of its frozen change.
QColor LedgerRow::change_color() const {
    const qint64 d = _entry.delta_available_micro();
    if (d > 0) return HallPalette::GREEN;
    if (d < 0) return HallPalette::RED;
    return HallPalette::TEXT_DIM;
}
