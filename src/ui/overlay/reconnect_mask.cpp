/*
 * Derives what it shows from the session each time refresh() runs. It has no timer of its own, so
 * the countdown moves on only when refresh() is called again. The buttons just pass their clicks
 * on as signals; the mask goes away when a later refresh() finds the session no longer
 * reconnecting, or without a token.
 */
#include "ui/overlay/reconnect_mask.h"

#include "core/session.h"
#include "stage/backdrop.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/panel_container.h"
#include "stage/theme_keys.h"
#include "ui/overlay/spinner.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QGraphicsSceneMouseEvent>

#include <algorithm>
#include <cmath>

ReconnectMask::ReconnectMask(QGraphicsItem* parent) : Control(parent) {
    // The mask itself stops every press; the backdrop only draws.
    _backdrop = UIStyle::backdrop(this, DIM);
    _backdrop->set_mouse_filter(MouseFilter::IGNORE);

    _card = new PanelContainer(this);
    StyleBox box = UIStyle::panel();
    box.bg = Colors::at_alpha(Palette::PANEL, 1.0);
    box.margins = QMarginsF(32, 22, 32, 22);
    _card->add_style_override(ThemeKey::PANEL, box);
    _card->set_spacing(10);

    _spinner = new Spinner(48);
    _title = new Label(QStringLiteral("连接断开，正在重连…"));
    _title->add_font_size_override(26);
    _title->set_alignment(Qt::AlignCenter);
    _countdown = new Label(QStringLiteral("正在连接…"));
    _countdown->add_color_override(ThemeKey::FONT_COLOR, Palette::IVORY_DIM);
    _countdown->set_alignment(Qt::AlignCenter);

    auto* row = new BoxContainer(Qt::Horizontal);
    row->set_spacing(12);
    _retry = new Button(QStringLiteral("立即重试"));
    _retry->set_variant(Variant::SECONDARY_BUTTON);
    _login = new Button(QStringLiteral("返回登录"));
    _login->set_variant(Variant::GHOST_BUTTON);
    _login->hide();
    row->add(_retry);
    row->add(_login);

    _card->add(_spinner, 0, Qt::AlignCenter);
    _card->add(_title, 0, Qt::AlignCenter);
    _card->add(_countdown, 0, Qt::AlignCenter);
    _card->add(row, 0, Qt::AlignCenter);

    connect(_retry, &Button::clicked, this, &ReconnectMask::retry_pressed);
    connect(_login, &Button::clicked, this, &ReconnectMask::login_pressed);
    connect(_card, &QGraphicsWidget::geometryChanged, this, &ReconnectMask::centre_card);
    hide();
}

// A child freed after this control's own part still moves: it must not call back in here.
ReconnectMask::~ReconnectMask() { disconnect(_card, nullptr, this, nullptr); }

void ReconnectMask::refresh(const Session& session, qint64 now_ms) {
    // Without a token the mask stays hidden, even while the session is marked as reconnecting.
    const bool on = session.reconnecting && !session.token.isEmpty();
    if (on != isVisible()) {
        setVisible(on);
        if (on) _backdrop->refresh();
    }
    // Past this point the mask is shown, and the isVisible() tests on the buttons below rely on
    // that: a child of a hidden item reports itself hidden whatever its own setting.
    if (!on) return;
    QString line;
    bool retry = false;
    if (session.next_retry_ms > now_ms) {
        // Rounded up, so 2300 ms left reads 3 and the last millisecond still reads 1. Once the
        // time is reached, the other branch takes over and no 0 is shown.
        const qint64 secs = std::max<qint64>(qint64(std::ceil(double(session.next_retry_ms - now_ms) / 1000.0)), 1);
        line = QStringLiteral("%1 秒后重试").arg(secs);
        retry = true;
    } else {
        line = QStringLiteral("正在连接…");
    }
    // Measured from the start of the outage, not from the last attempt: with a start at 100000 ms
    // the login button appears at 145000 ms, whether or not a retry is scheduled.
    const bool give_up = double(now_ms - session.reconnect_since_ms) / 1000.0 >= GIVE_UP_AFTER;
    // The line changes about once a second, so calls in between leave the label alone.
    if (_countdown->text() != line) _countdown->set_text(line);
    // Both buttons keep their places in the row as they come and go.
    if (_retry->isVisible() != retry || _login->isVisible() != give_up) {
        _retry->setVisible(retry);
        _login->setVisible(give_up);
        // The preferred size is taken after the buttons have changed; if the card's size changes,
        // geometryChanged centres it again.
        _card->resize(_card->effectiveSizeHint(Qt::PreferredSize));
    }
}

QString ReconnectMask::countdown_text() const { return _countdown->text(); }

void ReconnectMask::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    centre_card();
}

void ReconnectMask::centre_card() {
    const QSizeF s = _card->size();
    // This emits geometryChanged and so re-enters the method once; the same sizes give the same
    // position, which ends it.
    _card->setPos((size().width() - s.width()) / 2, (size().height() - s.height()) / 2);
}
