/*
 * Builds a modal form with three fields and carries one binding request at a time from it to the
 * session. The constructor lays out the card and wires the OK button and the last field's Enter to
 * submit(), which checks the texts and starts the coroutine run_bind(). That coroutine holds _busy
 * while the request is out, then either announces success and closes, or shows a notice and leaves
 * the form open for another try.
 */
#include "scenes/common/bind_account_dialog.h"

#include "core/clock.h"
#include "core/guest_store.h"
#include "core/ret_text.h"
#include "core/session.h"
#include "mahjong.pb.h"
#include "scenes/common/account_rules.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/line_edit.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/theme_keys.h"
#include "ui/overlay/ui.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QGraphicsScene>
#include <QLineEdit>
#include <QPointer>

using namespace mahjong;
using Nodes::named;

namespace {

struct FieldSpec {
    const char* name;
    QString caption;
    QString placeholder;
    bool masked;
};

}  // namespace

BindAccountDialog::BindAccountDialog(QGraphicsItem* parent) : Control(parent) {
    setObjectName(QStringLiteral("BindAccountDialog"));
    set_fill_parent(true);
    setZValue(50);

    // Every press on the dim layer stops there; it does not close the dialog.
    auto* dim = named(new ColorRect(Colors::at_alpha(Qt::black, DIM), this), QStringLiteral("Dim"));
    Nodes::fill_parent(dim);
    dim->set_mouse_filter(MouseFilter::STOP);

    auto* center = new BoxContainer(Qt::Vertical, this);
    Nodes::fill_parent(center);
    Nodes::keep_width(center->box_layout());
    center->add_stretch();
    _card = named(new PanelContainer, QStringLiteral("Card"));
    _card->set_variant(Variant::CARD);
    _card->set_spacing(14);
    center->add(_card, 0, Qt::AlignHCenter);
    // Read once the card is in the tree, so that the screen's theme is searched.
    StyleBox panel = _card->theme_style(ThemeKey::PANEL);
    panel.margins = QMarginsF(28, 24, 28, 24);
    // What lies behind must not show through the form.
    panel.bg.setAlphaF(1.0);
    // The override takes a changed copy of the theme's panel, so other cards with the same variant
    // keep their own margins and background.
    _card->add_style_override(ThemeKey::PANEL, panel);
    center->add_stretch();

    auto* title = named(new Label(QStringLiteral("设置账号密码")), QStringLiteral("Title"));
    title->set_variant(Variant::TITLE_LABEL);
    title->add_font_size_override(26);
    _card->add(title, 0, Qt::AlignLeft);
    auto* note = named(new Label(QStringLiteral("游客号只记在这台设备上，清了数据就找不回来。设好账号密码后，"
                                                "换设备也能登录，余额和战绩都保留。")),
                       QStringLiteral("Note"));
    note->set_variant(Variant::SUBTLE_LABEL);
    _card->add(note, 0, Qt::AlignLeft);

    // The order here fixes the indexes in _fields: 0 is the account, 1 the password, 2 its repeat.
    // The Enter chain and submit() rely on those numbers.
    const FieldSpec specs[] = {
        {"Account", QStringLiteral("账号"), QStringLiteral("4~20 位小写字母、数字或下划线"), false},
        {"Password", QStringLiteral("密码"), QStringLiteral("6~32 位"), true},
        {"Again", QStringLiteral("再输一次密码"), QStringLiteral("和上面一致"), true},
    };
    for (int i = 0; i < 3; ++i) {
        auto* caption = new Label(specs[i].caption);
        caption->set_variant(Variant::SUBTLE_LABEL);
        _card->add(caption, 0, Qt::AlignLeft);
        auto* e = named(new LineEdit, QString::fromLatin1(specs[i].name));
        e->set_placeholder(specs[i].placeholder);
        if (specs[i].masked) e->editor()->setEchoMode(QLineEdit::Password);
        e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        e->setMinimumHeight(46);
        _card->add(e, 0, Qt::AlignLeft);
        _fields[i] = e;
    }

    auto* row = new BoxContainer(Qt::Horizontal);
    row->set_spacing(12);
    row->add_stretch();
    auto* cancel = named(new Button(QStringLiteral("取消")), QStringLiteral("Cancel"));
    cancel->set_variant(Variant::SECONDARY_BUTTON);
    row->add(cancel);
    _ok = named(new Button(QStringLiteral("确 定")), QStringLiteral("Ok"));
    _ok->set_variant(Variant::PRIMARY_BUTTON);
    row->add(_ok);
    for (Button* b : {cancel, _ok}) {
        b->set_focusable(false);
        b->setMinimumSize(112, 44);
    }
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _card->add(row, 0, Qt::AlignLeft);

    connect(cancel, &Button::clicked, this, &BindAccountDialog::close);
    connect(_ok, &Button::clicked, this, &BindAccountDialog::submit);
    // Enter walks the fields; only the last one submits.
    connect(_fields[0], &LineEdit::submitted, this, [this] { _fields[1]->editor()->setFocus(); });
    connect(_fields[1], &LineEdit::submitted, this, [this] { _fields[2]->editor()->setFocus(); });
    connect(_fields[2], &LineEdit::submitted, this, &BindAccountDialog::submit);
    // The card's width follows the dialog's, so it is fitted again on every geometry change; the
    // direct call below gives it a width before the first one arrives.
    connect(this, &QGraphicsWidget::geometryChanged, this, &BindAccountDialog::fit_width);
    fit_width();

    // The dialog may be gone by the time the deferred call runs, so the callback holds a guarded
    // pointer instead of a bare this.
    QPointer<BindAccountDialog> self(this);
    Clock::instance().defer([self] {
        if (self) self->_fields[0]->editor()->setFocus(Qt::OtherFocusReason);
    });
}

// Keeps the card at 460 wide, or 10 clear on each side when the dialog is narrower than 480. At a
// dialog width of 400 the card's minimum is 380 and the note wraps at 324: the 56 taken off is the
// card's left and right margins of 28. Before the dialog has a width, 460 is used.
void BindAccountDialog::fit_width() {
    qreal w = CARD_MIN_WIDTH;
    if (size().width() > 0) w = std::min(CARD_MIN_WIDTH, size().width() - 20);
    _card->setMinimumWidth(w);
    _card->setMaximumWidth(std::max(w, CARD_MIN_WIDTH));
    if (auto* note = Nodes::find<Label>(_card, QStringLiteral("Note")))
        note->set_wrap_width(w - 56);
}

QString BindAccountDialog::check(const QString& account, const QString& password, const QString& again) {
    // A name that counts as a guest's is refused with the same notice as a malformed one. Nothing
    // is trimmed here, so the caller must pass the account already trimmed.
    if (!AccountRules::account_ok(account) || GuestStore::is_guest(account)) return RetText::of(ACCOUNT_INVALID);
    if (!AccountRules::password_ok(password)) return RetText::of(PASSWORD_INVALID);
    if (again != password) return QStringLiteral("两次输入的密码不一致");
    return {};
}

void BindAccountDialog::submit() {
    // Enter in the last field comes here without going through the button, so the flag, not the
    // button's state, is what stops a second request.
    if (_busy) return;
    for (LineEdit* f : _fields) f->editor()->clearFocus();
    if (scene()) scene()->setFocusItem(nullptr);
    const QString account = _fields[0]->text().trimmed();
    const QString password = _fields[1]->text();
    const QString refusal = check(account, password, _fields[2]->text());
    if (!refusal.isEmpty()) {
        UI::instance().toast(refusal, QStringLiteral("warn"));
        return;
    }
    run_bind(account, password);
}

// The texts are taken by value because the coroutine outlives submit(), whose local strings are
// gone while the request is still pending.
QCoro::Task<> BindAccountDialog::run_bind(QString account, QString password) {
    QPointer<BindAccountDialog> self(this);
    _busy = true;
    Session& session = Session::instance();
    auto binding =
        UI::instance().track([&session, account, password] { return session.bind_account(account, password); }, _ok);
    const int ret = co_await std::move(binding);
    // Cancel can remove the dialog during the wait. No member may be touched after the co_await
    // until this check has passed.
    if (!self) co_return;
    // Cleared for either result, so that after a failure the player can correct the fields and
    // submit again.
    _busy = false;
    if (ret == SUCCESS) {
        Q_EMIT bound();
        close();
        co_return;
    }
    UI::instance().toast(ret == ILLEGAL_OPERATE ? QStringLiteral("这台设备上没有这个游客号的凭证，没法设置")
                                                : QStringLiteral("设置失败：%1").arg(RetText::of(ret)),
                         QStringLiteral("warn"));
}

void BindAccountDialog::close() { UIStyle::drop(this); }
