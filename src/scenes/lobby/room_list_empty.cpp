/*
 * Builds what the player sees when the room list has no rows. One vertical box is held centred at
 * the top, and a mode change empties it and fills it again from a small record giving the fan's
 * tiles, the texts and whether there is a retry key. The mode kept is the one last built, so
 * asking for it again costs nothing. The retry key only emits a signal; fetching again and
 * choosing the next mode are left to the owner.
 */
#include "scenes/lobby/room_list_empty.h"

#include "scenes/common/tile_view.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "ui/controls/fx.h"
#include "ui/sound/sfx.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QGraphicsLinearLayout>

#include <array>

using Nodes::named;

namespace {

struct Face {
    QList<int> fan;  // tile codes, none for no fan
    double alpha;
    QString title;
    QString sub;
    bool retry;
};

// ROWS shares the loading face only to complete the switch: set_mode() returns before asking for
// it.
Face face_of(RoomListEmpty::Mode mode) {
    switch (mode) {
    case RoomListEmpty::Mode::NONE:
        return {{45, 46, 47},
                0.9,
                QStringLiteral("还没有房间"),
                QStringLiteral("点「快速加入」或「创建房间」开一间，\n别人进这个场次就能看到你的房"),
                false};
    case RoomListEmpty::Mode::ERROR:
        return {{47, 47, 47}, 0.5, QStringLiteral("房间列表没拉到"), QStringLiteral("网络不太好，点下面重试"), true};
    case RoomListEmpty::Mode::LOADING:
    case RoomListEmpty::Mode::ROWS: break;
    }
    return {{}, 0, QStringLiteral("正在找房间…"), QStringLiteral("稍等一下"), false};
}

}  // namespace

RoomListEmpty::RoomListEmpty(QGraphicsItem* parent) : Control(parent) {
    setObjectName(QStringLiteral("Empty"));
    set_mouse_filter(MouseFilter::PASS);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* own = new QGraphicsLinearLayout(Qt::Vertical);
    own->setContentsMargins(0, 24, 0, 24);
    setLayout(own);
    _box = new BoxContainer(Qt::Vertical);
    _box->set_spacing(10);
    own->addItem(_box);
    own->setAlignment(_box, Qt::AlignHCenter | Qt::AlignTop);
    // Without a part that may grow, the box would be pinned left.
    Nodes::keep_width(own);
}

// True tells the caller that the content changed and its layout needs another pass. The mode
// starts as ROWS, so a first LOADING does build.
bool RoomListEmpty::set_mode(Mode mode) {
    if (mode == _mode) return false;
    _mode = mode;
    UIStyle::clear_children(_box);
    if (mode == Mode::ROWS) return true;
    const Face face = face_of(mode);
    if (!face.fan.isEmpty()) add_fan(face.fan, face.alpha);
    auto* title = named(new Label(face.title), QStringLiteral("EmptyTitle"));
    title->set_variant(Variant::TITLE_LABEL);
    title->add_font_size_override(26);
    UIStyle::font_color(title, TITLE_COLOR);
    _box->add(title, 0, Qt::AlignHCenter);
    auto* sub = named(new Label(face.sub), QStringLiteral("EmptySub"));
    sub->set_variant(Variant::SUBTLE_LABEL);
    sub->set_alignment(Qt::AlignCenter);
    sub->set_wrap_width(SUB_WIDTH);
    _box->add(sub, 0, Qt::AlignHCenter);
    if (face.retry) {
        auto* again = named(new Button(QStringLiteral("重  试")), QStringLiteral("Retry"));
        again->set_variant(Variant::SECONDARY_BUTTON);
        again->set_focusable(false);
        again->setMinimumSize(140, 46);
        Fx::press(again);
        connect(again, &Button::clicked, this, [this] {
            Sfx::play(QStringLiteral("ui-click"));
            Q_EMIT retry();
        });
        _box->add(again, 0, Qt::AlignHCenter);
    }
    return true;
}

void RoomListEmpty::add_fan(const QList<int>& codes, double alpha) {
    // The tiles turn about their centres, so the fan's box is laid out by hand.
    const QSizeF tile = TileView::preset(u"meld").size;
    constexpr qreal STEP = 50;
    constexpr std::array<qreal, 3> TURNS{-10, 0, 10};
    auto* fan = named(new Control, QStringLiteral("Fan"));
    fan->set_mouse_filter(MouseFilter::IGNORE);
    // Twice the step between tiles, one scaled tile and a rim: a tile 40 wide would give 100 + 52
    // + 24 = 176.
    const QSizeF box(STEP * 2 + tile.width() * FAN_SCALE + 24, tile.height() * FAN_SCALE + 20);
    fan->setMinimumSize(box);
    fan->setMaximumSize(box);
    fan->setOpacity(alpha);
    // Fewer than three codes fill the fan from the left, and codes past the third are ignored.
    for (int i = 0; i < int(TURNS.size()) && i < codes.size(); ++i) {
        auto* t = new TileView(codes[i], u"meld", fan);
        t->set_mouse_filter(MouseFilter::IGNORE);
        // With the pivot at the centre, scale and turn leave the tile's centre where setPos() puts
        // it: 50 left of the middle for i = 0, 50 right for i = 2.
        t->set_pivot(QPointF(tile.width() / 2, tile.height() / 2));
        t->setScale(FAN_SCALE);
        t->setRotation(TURNS[size_t(i)]);
        // The middle tile a little higher and in front.
        t->setPos(box.width() / 2 - tile.width() / 2 + (i - 1) * STEP,
                  box.height() / 2 - tile.height() / 2 + (i == 1 ? -4 : 4));
        t->setZValue(i == 1 ? 1 : 0);
    }
    _box->add(fan, 0, Qt::AlignHCenter);
}
