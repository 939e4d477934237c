/*
 * Takes withdrawals through a form and lists the latest ones below it. start() asks for the list
 * and for the fee and minimum; update_info() works the fee into the form's text, and submit()
 * checks, confirms and sends, then asks for the list again. The list is kept in _items, so its
 * rows can be rebuilt without a request when the page becomes narrow or wide. If the server
 * answers that the wallet is not configured, show_closed() replaces form and list for good, and
 * _closed stops later work on them.
 */
#include "scenes/wallet/withdraw_page.h"

#include "core/money.h"
#include "core/ret_text.h"
#include "core/session.h"
#include "core/wallet_text.h"
#include "net/cmd.h"
#include "scenes/wallet/wallet_look.h"
#include "scenes/wallet/wallet_notice.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/line_edit.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/scroll_box.h"
#include "ui/controls/fx.h"
#include "ui/overlay/ui.h"
#include "ui/theme/hall_palette.h"
#include "stage/theme_keys.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QClipboard>
#include <QGraphicsLinearLayout>
#include <QGuiApplication>
#include <QPointer>
#include <QtDebug>

using namespace mahjong;
using Nodes::named;

namespace {

constexpr int FIELD_H = 42;
// Used both for the form card's side margin and for the info line's wrap width, which have to
// agree.
constexpr int FORM_SIDE = 28;
constexpr int NARROW_W = 620;
const QString NO_REPLY = QStringLiteral("提交失败：网络超时或断线");

void warn(const QString& text) { UI::instance().toast(text, QStringLiteral("warn")); }

LineEdit* field(const QString& name, const QString& placeholder) {
    auto* edit = named(new LineEdit, name);
    edit->set_placeholder(placeholder);
    edit->setMinimumHeight(FIELD_H);
    edit->setMaximumHeight(FIELD_H);
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return edit;
}

}  // namespace

WithdrawPage::WithdrawPage(QGraphicsItem* parent) : WalletPage(parent) {
    setObjectName(QStringLiteral("WithdrawPage"));
    _body = named(new BoxContainer(Qt::Vertical), QStringLiteral("Body"));
    _body->set_spacing(16);
    _body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Form and list share one body widget, so that show_closed() can take both away in one step.
    add(_body, 1, Qt::Alignment());
    build_form();
    build_list();
    set_max_width(MAX_W);
}

void WithdrawPage::build_form() {
    auto* card = named(WalletLook::card(FORM_SIDE, 22), QStringLiteral("FormCard"));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* col = new BoxContainer(Qt::Vertical);
    col->set_spacing(12);
    col->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->add(col, 1);
    col->add(WalletLook::subtle(QStringLiteral("收款地址（TRC20，T 开头 34 位）")), 0, Qt::AlignLeft);
    _address = field(QStringLiteral("AddressEdit"), QStringLiteral("T…"));
    col->add(_address, 0, Qt::Alignment());
    col->add(WalletLook::subtle(QStringLiteral("到手金额（U）")), 0, Qt::AlignLeft);
    _amount = field(QStringLiteral("AmountEdit"), QStringLiteral("如 20"));
    col->add(_amount, 0, Qt::Alignment());
    _info = named(WalletLook::subtle({}), QStringLiteral("Info"));
    col->add(_info, 0, Qt::AlignLeft);
    _available = named(WalletLook::subtle({}), QStringLiteral("Available"));
    col->add(_available, 0, Qt::AlignLeft);
    _submit = named(new Button(QStringLiteral("提交提现")), QStringLiteral("Submit"));
    _submit->set_variant(Variant::PRIMARY_BUTTON);
    _submit->set_focusable(false);
    _submit->setMinimumHeight(48);
    _submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Fx::press(_submit);
    col->add(_submit, 0, Qt::Alignment());
    _body->add(card, 0, Qt::Alignment());

    connect(_amount, &LineEdit::text_changed, this, &WithdrawPage::update_info);
    connect(_submit, &Button::clicked, this, [this] { submit(); });
    // Writes to _info and _available and reads _amount, so it can run only after all three are
    // made. It gives the form its text before the configuration has come.
    update_info();
}

void WithdrawPage::build_list() {
    _list_card = named(WalletLook::card(28, 18), QStringLiteral("ListCard"));
    auto* col = new BoxContainer(Qt::Vertical);
    col->set_spacing(8);
    col->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _list_card->add(col, 1);
    auto* title = new Label(QStringLiteral("最近提现"));
    title->set_variant(Variant::TITLE_LABEL);
    title->add_font_size_override(20);
    col->add(title, 0, Qt::AlignLeft);
    _scroll = named(new ScrollBox, QStringLiteral("ListScroll"));
    _scroll->setMinimumHeight(28);
    _scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _scroll->content()->set_spacing(6);
    col->add(_scroll, 1, Qt::Alignment());
    _hint = named(WalletLook::subtle({}), QStringLiteral("ListHint"));
    col->add(_hint, 0, Qt::AlignLeft);
    // The card has to be in the body's layout before the next call, which sets its stretch factor
    // there.
    _body->add(_list_card, 0, Qt::Alignment());
    show_list_hint({});
}

// Sets the wrap width at each resize, but rebuilds the rows only when the page crosses the narrow
// limit. Once the page is closed the labels and rows are gone, so only the base class's part still
// runs.
void WithdrawPage::resizeEvent(QGraphicsSceneResizeEvent* event) {
    WalletPage::resizeEvent(event);
    // The info line wraps inside the form card.
    if (_closed || size().width() <= 0) return;
    const qreal inner = std::min<qreal>(MAX_W, size().width());
    // The card is as wide as the page's inner width and has a margin on both sides: an inner width
    // of 600 leaves 600 - 2 * 28 = 544 for the text.
    _info->set_wrap_width(inner - 2 * FORM_SIDE);
    // A row's parts do not fit one line on a narrow page: the address goes under them.
    const bool narrow = inner < NARROW_W;
    if (narrow != _narrow) {
        // Stored before the rows are drawn, because make_row() reads it.
        _narrow = narrow;
        if (!_items.isEmpty()) draw_rows();
    }
}

// Two independent requests: neither waits for the other, and the form can be used before either
// reply is in.
void WithdrawPage::start() {
    fetch_list();
    fetch_config();
}

// Looks at the shape only, the length and the leading T. An address that passes can still be
// refused in the server's reply, which submit() then shows.
bool WithdrawPage::address_ok(const QString& address) {
    return address.size() == ADDRESS_LEN && address.startsWith(QLatin1Char('T'));
}

// Keeps the first and last four characters, so 34 characters shrink to 4 + 1 + 4 = 9. Up to 8
// there would be nothing to leave out, and the text is returned whole.
QString WithdrawPage::short_address(const QString& address) {
    if (address.size() <= 8) return address;
    return QStringLiteral("%1…%2").arg(address.left(4), address.right(4));
}

// Any status other than 0, 3 and 4 is dim, including one this code does not know. make_row() tests
// for the same 3 and 4 when it adds the txid button and the note.
QColor WithdrawPage::status_color(int status) {
    switch (status) {
    case 0: return HallPalette::ORANGE_DARK;
    case 3: return HallPalette::GREEN;
    case 4: return HallPalette::RED;
    default: return HallPalette::TEXT_DIM;
    }
}

QCoro::Task<> WithdrawPage::fetch_config() {
    QPointer<WithdrawPage> self(this);
    auto asking = WalletLook::send(Cmd::WALLET_CONFIG_REQ, Net::instance().new_message(Cmd::WALLET_CONFIG_REQ));
    auto resp = message_cast<RespWalletConfig>(co_await std::move(asking));
    // _closed is tested as well, because a submit can close the page while this reply is still on
    // its way.
    if (!self || !live() || _closed) co_return;
    if (!resp || resp->ret() != SUCCESS) {
        warn(QStringLiteral("拉钱包配置失败，稍后再试"));
    } else {
        _fee = resp->withdraw_fee_micro();
        _min = resp->min_withdraw_micro();
    }
    // Runs after a failure too; the text then uses the fee and minimum the page already had.
    update_info();
}

// The amount typed is what arrives, and the fee comes on top: 20 with a fee of 1 is shown as 21
// charged. While the field holds no amount above 0, only the fee and the minimum are named. The
// available balance is read from the session at each call.
void WithdrawPage::update_info() {
    if (_closed) return;
    const qint64 amount = Money::parse(_amount->text());
    _info->set_text(amount > 0 ? QStringLiteral("手续费 %1，共扣 %2，最低提现 %3")
                                     .arg(Money::fmt(_fee), Money::fmt(amount + _fee), Money::tier_label(_min))
                               : QStringLiteral("手续费 %1（另扣），最低提现 %2").arg(Money::fmt(_fee), Money::tier_label(_min)));
    _available->set_text(QStringLiteral("可用余额 %1").arg(Money::fmt(Session::instance().available_micro)));
}

// Checks the form from address to amount to minimum and stops at the first failure with one
// message, before anything is asked or sent. Address and amount are held in locals from then on,
// so what is sent is what the player confirmed, even if the fields change meanwhile.
QCoro::Task<> WithdrawPage::submit() {
    if (_submitting || _closed) co_return;
    QPointer<WithdrawPage> self(this);
    const QString address = _address->text().trimmed();
    if (!address_ok(address)) {
        warn(RetText::of(WALLET_ADDRESS_INVALID));
        co_return;
    }
    const qint64 amount = Money::parse(_amount->text());
    if (amount <= 0) {
        warn(QStringLiteral("金额不对，最多两位小数"));
        co_return;
    }
    // The minimum is of what arrives, not of what is charged.
    if (amount < _min) {
        warn(RetText::of(WALLET_WITHDRAW_MIN));
        co_return;
    }
    auto asking = UI::instance().confirm(QStringLiteral("提现确认"),
                                         QStringLiteral("到手 %1\n手续费 %2，共扣 %3\n打到 %4")
                                             .arg(Money::fmt(amount), Money::fmt(_fee), Money::fmt(amount + _fee), address),
                                         QStringLiteral("提 现"), QStringLiteral("再想想"));
    const bool ok = co_await std::move(asking);
    // _submitting is tested a second time because it is set only after the dialog: another call
    // may have passed the first test and begun sending while this one waited.
    if (!self || !live() || !ok || _submitting) co_return;

    _submitting = true;
    MessagePtr msg = Net::instance().new_message(Cmd::WITHDRAW_REQ);
    auto* req = static_cast<ReqWithdraw*>(msg.get());
    req->set_to_address(address.toStdString());
    // The amount without the fee, the same figure the dialog gives as arriving.
    req->set_amount_micro(amount);
    auto sending = WalletLook::send(Cmd::WITHDRAW_REQ, std::move(msg), _submit);
    auto resp = message_cast<RespWithdraw>(co_await std::move(sending));
    if (!self || !live()) co_return;
    _submitting = false;
    if (!resp) {
        warn(NO_REPLY);
    } else if (resp->ret() == WALLET_NOT_CONFIGURED) {
        show_closed();
    } else if (resp->ret() != SUCCESS) {
        warn(RetText::of(resp->ret()));
    } else {
        UI::instance().toast(QStringLiteral("已提交，待审核"), QStringLiteral("ok"));
        // Only the amount is cleared and the address stays for a next withdrawal. The info line is
        // then written anew for the empty field, and the list is fetched to take in the new entry.
        _amount->set_text(QString());
        update_info();
        fetch_list();
    }
}

// Swaps the body for a centred notice, with no way back on this page. The flag goes up first: the
// fields, labels and list lived inside the body and their pointers are not reset, so code that
// touches them has to test _closed before it does.
void WithdrawPage::show_closed() {
    _closed = true;
    // The layout lets go of the body before the widget is dropped, so it is not left holding an
    // item that is going away.
    box_layout()->removeItem(_body);
    UIStyle::drop(_body);
    _body = nullptr;
    add_stretch();
    auto* card = named(WalletLook::card(40, 30), QStringLiteral("ClosedCard"));
    card->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    card->add(WalletNotice::make(QStringLiteral("提现暂未开放")), 1);
    add(card, 0, Qt::AlignHCenter);
    add_stretch();
    Nodes::keep_width(box_layout());
}

// Called at the start and again after each accepted withdrawal. Two calls may overlap; each good
// reply replaces the whole list, so the last to arrive is the one that stays.
QCoro::Task<> WithdrawPage::fetch_list() {
    QPointer<WithdrawPage> self(this);
    MessagePtr msg = Net::instance().new_message(Cmd::WITHDRAW_LIST_REQ);
    static_cast<ReqWithdrawList*>(msg.get())->set_limit(LIST_LIMIT);
    auto asking = WalletLook::send(Cmd::WITHDRAW_LIST_REQ, std::move(msg));
    auto resp = message_cast<RespWithdrawList>(co_await std::move(asking));
    if (!self || !live() || _closed) co_return;
    if (!resp || resp->ret() != SUCCESS) {
        // Rows shown before stay.
        if (_items.isEmpty()) show_list_hint(QStringLiteral("记录拉取失败，稍后再试"));
        co_return;
    }
    fill_list(*resp);
}

void WithdrawPage::fill_list(const RespWithdrawList& resp) {
    // Has to be set before the calls below: draw_rows() builds from it, and show_list_hint()
    // decides by it whether there are rows to show.
    _items = QList<WithdrawInfo>(resp.items().begin(), resp.items().end());
    draw_rows();
    if (_items.isEmpty()) {
        show_list_hint(QStringLiteral("还没有提现记录"));
        return;
    }
    show_list_hint({});
    qInfo().noquote() << QStringLiteral("[wallet] withdraw list=%1").arg(_items.size());
}

// Rebuilds all rows from _items. The layout is emptied first and the old row widgets are cleared
// after it, so new rows are added to an empty column.
void WithdrawPage::draw_rows() {
    BoxContainer* rows = _scroll->content();
    while (rows->box_layout()->count() > 0) rows->box_layout()->removeAt(0);
    UIStyle::clear_children(rows);
    for (const WithdrawInfo& item : _items) rows->add(make_row(item), 0, Qt::Alignment());
}

// Chooses between three states: rows when the text is empty and there are items, the hint when
// there is a text, and neither when both are empty, as before the first reply. A text hides the
// rows even if there are items, which is why fetch_list() gives one only while the list is empty.
void WithdrawPage::show_list_hint(const QString& text) {
    // Rows take the rest of the page; a hint only its own line.
    const bool rows = text.isEmpty() && !_items.isEmpty();
    _hint->set_text(text);
    _hint->setVisible(!text.isEmpty());
    // The part not shown is also held to a height of 0, here and for the scroll box below, so that
    // it takes no room in the card.
    _hint->setMaximumHeight(text.isEmpty() ? 0 : QWIDGETSIZE_MAX);
    _scroll->setVisible(rows);
    _scroll->setMinimumHeight(rows ? 28 : 0);
    _scroll->setMaximumHeight(rows ? QWIDGETSIZE_MAX : 0);
    // With rows the card stretches over the spare height of the body; without them it shrinks to
    // its title and hint.
    _list_card->setSizePolicy(QSizePolicy::Expanding, rows ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    _body->box_layout()->setStretchFactor(_list_card, rows ? 1 : 0);
}

// Builds one row from an item and the current _narrow, so a change of that flag needs new rows. A
// wide row is a single line of state, amount, address and time. A narrow one has state, amount and
// time on the first line and the address on a second.
QGraphicsWidget* WithdrawPage::make_row(const WithdrawInfo& item) {
    auto* row = named(new PanelContainer, QStringLiteral("WithdrawRow"));
    StyleBox box = UIStyle::flat(HallPalette::CARD_SOFT, 12, HallPalette::LINE, 1);
    box.margins = QMarginsF(16, 10, 16, 10);
    row->add_style_override(ThemeKey::PANEL, box);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* lines = new BoxContainer(Qt::Vertical);
    lines->set_spacing(6);
    lines->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->add(lines, 1);
    const auto new_line = [lines] {
        auto* line = new BoxContainer(Qt::Horizontal);
        line->set_spacing(12);
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        lines->add(line, 0, Qt::Alignment());
        return line;
    };
    BoxContainer* line = new_line();

    auto* state = named(WalletLook::text(WalletText::withdraw_status(item.status()), Palette::FONT_BOLD, 14,
                                         status_color(item.status())),
                        QStringLiteral("State"));
    state->setMinimumWidth(110);
    line->add(state, 0, Qt::AlignVCenter);
    auto* amount = named(WalletLook::text(Money::fmt(item.amount_micro()), Palette::FONT_NUM, 18, HallPalette::TEXT),
                         QStringLiteral("Amount"));
    amount->setMinimumWidth(100);
    line->add(amount, 0, Qt::AlignVCenter);
    auto* to = named(WalletLook::subtle(short_address(QString::fromStdString(item.to_address()))), QStringLiteral("To"));
    to->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* time = named(WalletLook::subtle(WalletText::short_time(item.created_at_ms())), QStringLiteral("Time"));
    if (_narrow) {
        line->add_stretch();
        line->add(time, 0, Qt::AlignVCenter);
        // From here on line means the second line, so the copy button and the note below end up
        // next to the address.
        line = new_line();
        line->add(to, 1, Qt::AlignVCenter);
    } else {
        line->add(to, 1, Qt::AlignVCenter);
        line->add(time, 0, Qt::AlignVCenter);
    }
    // The button appears only when there is something to copy: status 3 with a txid that is not
    // empty.
    if (item.status() == 3 && !item.txid().empty()) {
        auto* copy = named(new Button(QStringLiteral("txid")), QStringLiteral("CopyTxid"));
        copy->set_variant(Variant::GHOST_BUTTON);
        copy->set_focusable(false);
        // The handler gets its own copy of the text, as item is only a reference into _items,
        // which the next list reply replaces.
        const QString txid = QString::fromStdString(item.txid());
        connect(copy, &Button::clicked, this, [txid] {
            QGuiApplication::clipboard()->setText(txid);
            UI::instance().toast(QStringLiteral("txid 已复制"), QStringLiteral("ok"));
        });
        line->add(copy, 0, Qt::AlignVCenter);
    }
    // A note is shown for status 4 alone; one that comes with another status is left out.
    if (item.status() == 4 && !item.note().empty())
        line->add(named(WalletLook::text(QStringLiteral("「%1」").arg(QString::fromStdString(item.note())),
                                         Palette::FONT_BODY, 14, HallPalette::RED),
                        QStringLiteral("Note")),
                  0, Qt::AlignVCenter);
    return row;
}
