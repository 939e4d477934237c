#include "scenes/table/cues/claim_fx.h"

#include "core/clock.h"
#include "scenes/table/cues/rays_sprite.h"
#include "scenes/table/cues/strip_blit.h"
#include "scenes/table/emotes/emote_fx.h"
#include "scenes/table/views/claim_badge.h"
#include "stage/device_pixels.h"
#include "stage/motion.h"
#include "stage/nodes.h"
#include "stage/texture_cache.h"
#include "stage/tween.h"
#include "ui/input/phone_text.h"
#include "ui/theme/palette.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QRadialGradient>
#include <QSequentialAnimationGroup>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace {

constexpr double RAD_TO_DEG = 180.0 / 3.14159265358979323846;
constexpr int HALO_PX = 128;
constexpr qreal RAYS_GROWN = 1.0;
constexpr qreal RAYS_GROWN_BIG = 1.25;

// The pictures of effect pieces by what they show and their pixel size, shared while some
// sprite holds them: two winners' effects land together and draw alike.
QHash<QString, QPixmap>& shared_pictures() {
    static QHash<QString, QPixmap> made;
    return made;
}

// Forgets a shared picture no sprite holds any more.
void let_go(const QString& key) {
    auto& made = shared_pictures();
    if (auto it = made.find(key); it != made.end() && it->isDetached()) made.erase(it);
}

// One picture of an effect (the character, the halo), centred on its parent's origin and
// scaling about its own centre. While it grows or shrinks it is drawn from one picture made at
// its resting size, transformed by the painter. Once its size holds, a picture at its device
// size is made and blitted, which costs a fraction.
class FxSprite : public Control {
public:
    enum { Type = ItemType::FX_SPRITE };
    [[nodiscard]] int type() const override { return Type; }

    using Make = std::function<QPixmap(const QSize&)>;

    // key: what the pictures show, the same for every sprite that draws alike.
    FxSprite(const QSizeF& size, const QString& key, Make make, QGraphicsItem* parent)
        : Control(parent), _key(key), _make(std::move(make)) {
        set_mouse_filter(MouseFilter::IGNORE);
        resize(size);
        setPos(-size.width() / 2, -size.height() / 2);
        set_pivot(QPointF(size.width() / 2, size.height() / 2));
    }
    ~FxSprite() override {
        const QString rest = _rest.key, still = _still.key;
        _rest = {};
        _still = {};
        let_go(rest);
        let_go(still);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
        if (size().isEmpty()) return;
        // The motion's scale, from the sprite up to the layer.
        qreal zoom = 1.0;
        for (const QGraphicsItem* item = this; item; item = item->parentItem()) zoom *= item->scale();
        if (zoom < 0.01) return;
        const bool still = zoom == _last_zoom;
        _last_zoom = zoom;
        const QTransform device = painter->deviceTransform();
        const std::optional<int> quarter = DevicePixels::quarter_turns(device);
        if (still && quarter == 0) {
            const QSize px = DevicePixels::pixel_size(painter, rect());
            if (_still.pm.isNull() || _still.px != px) take(_still, px);
            // A blit gains nothing from smoothing, and with it on the raster engine hands a tall
            // picture to the thread pool instead of its plain blit.
            painter->save();
            painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
            DevicePixels::draw(painter, rect(), _still.pm, option ? option->exposedRect : QRectF());
            painter->restore();
            return;
        }
        // The view's own scale, without the motion's, is steady while the effect plays.
        const qreal view = std::sqrt(std::abs(device.determinant())) / zoom;
        const qreal steady = std::round(view * 20) / 20;
        const QSize px(std::max(1, int(std::lround(size().width() * steady))),
                       std::max(1, int(std::lround(size().height() * steady))));
        if (_rest.pm.isNull() || _rest.px != px) {
            take(_rest, px);
            _rest_img = _soft ? _rest.pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) : QImage();
            _rest_cols = StripBlit::extents_of(_rest_img);
        }
        if (_soft && quarter == 0) {
            const QRect to = DevicePixels::device_rect(painter, rect());
            const QRect shown = StripBlit::shown(painter, option);
            painter->save();
            painter->setWorldTransform(StripBlit::device_pixels(painter));
            painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
            _blit.draw(painter, to, _rest_img, false, false, shown, &_rest_cols);
            painter->restore();
            return;
        }
        painter->drawPixmap(rect(), _rest.pm, QRectF(_rest.pm.rect()));
    }

    // A picture without edges (a gradient) looks no different scaled by its nearest pixels,
    // which costs a fraction of a smooth scaling.
    void set_soft(bool soft) { _soft = soft; }

private:
    struct Picture {
        QPixmap pm;
        QSize px;
        QString key;
    };
    // The shared picture at px, made if no sprite holds it.
    void take(Picture& pic, const QSize& px) {
        const QString old = pic.key;
        pic.key = QStringLiteral("%1|%2x%3").arg(_key).arg(px.width()).arg(px.height());
        pic.px = px;
        auto& made = shared_pictures();
        auto it = made.find(pic.key);
        if (it == made.end()) it = made.insert(pic.key, _make(px));
        pic.pm = *it;
        if (old != pic.key) let_go(old);
    }

    QString _key;
    Make _make;
    Picture _rest;
    QImage _rest_img;  // a soft sprite's, for the strip
    StripBlit::Extents _rest_cols;
    StripBlit _blit;
    Picture _still;
    qreal _last_zoom = -1;
    bool _soft = false;
};

// The halo's gradient, drawn once per colour and stretched to its oval.
QPixmap halo_picture(const QColor& color) {
    static QHash<QRgb, QPixmap> made;
    const QRgb key = color.rgb();
    if (auto it = made.constFind(key); it != made.constEnd()) return *it;
    QImage img(HALO_PX, HALO_PX, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QRadialGradient g(QPointF(HALO_PX / 2.0, HALO_PX / 2.0), HALO_PX / 2.0);
    QColor inner = color, outer = color;
    inner.setAlphaF(0.55f);
    outer.setAlphaF(0.0f);
    g.setColorAt(0, inner);
    g.setColorAt(1, outer);
    p.fillRect(img.rect(), g);
    p.end();
    return *made.insert(key, QPixmap::fromImage(img));
}

QPixmap scaled_to(const QPixmap& pm, const QSize& px) {
    if (pm.isNull()) return TextureCache::placeholder(px);
    return pm.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QAbstractAnimation* wait_piece(QObject* owner, const MotionSpec& motion, double speed) {
    return Tween::value_piece(owner, 0, 0, motion, [](const QVariant&) {}, speed);
}

QParallelAnimationGroup* together(QObject* owner, const QList<QAbstractAnimation*>& pieces) {
    auto* group = new QParallelAnimationGroup(owner);
    for (QAbstractAnimation* p : pieces) group->addAnimation(p);
    return group;
}

// Frees a one-shot emitter after `seconds`, unless the layer went first.
void land(Control* rays, Control* halo, bool big, double speed) {
    rays->setScale(0.35);
    rays->setOpacity(1.0);
    Tween::property(rays, "scale", big ? RAYS_GROWN_BIG : RAYS_GROWN, Motion::FX_RAYS_GROW, speed);
    Tween::property(rays, "rotation", (big ? 0.6 : 0.35) * RAD_TO_DEG,
                    big ? Motion::FX_RAYS_TURN_BIG : Motion::FX_RAYS_TURN, speed);
    Tween::fade(rays, 0.0, big ? Motion::FX_RAYS_FADE_BIG : Motion::FX_RAYS_FADE, speed);

    halo->setScale(0.6);
    Tween::property(halo, "scale", 1.1, Motion::FX_HALO_GROW, speed);
    Tween::sequence(halo, {Tween::property_piece(halo, "opacity", 1.0, Motion::FX_HALO_IN, speed),
                           wait_piece(halo, {Motion::FX_HALO_GROW.seconds - Motion::FX_HALO_IN.seconds,
                                             QEasingCurve::Linear}, speed),
                           Tween::property_piece(halo, "opacity", 0.55, Motion::FX_HALO_SETTLE, speed)});
}

}  // namespace

bool ClaimFx::is_big(const QString& kind) {
    return kind == QLatin1String("hu") || kind == QLatin1String("zimo");
}

qreal ClaimFx::height_of(const QString& kind) {
    return is_big(kind) ? H_BIG : H_NORMAL;
}

QColor ClaimFx::color_of(const QString& kind) {
    return ClaimBadge::COLORS.value(kind, QColor(Qt::white));
}

QColor ClaimFx::rays_tint(const QString& kind) {
    if (is_big(kind)) return QColor::fromRgbF(1.0f, 0.86f, 0.45f);
    const QColor c = color_of(kind);
    const auto toward_white = [](float v) { return v + (1.0f - v) * 0.35f; };
    return QColor::fromRgbF(toward_white(c.redF()), toward_white(c.greenF()), toward_white(c.blueF()));
}

Control* ClaimFx::pop(Control* layer, const QPointF& at, const QString& kind, double speed,
                      std::function<void()> on_land) {
    const bool big = is_big(kind);
    const qreal h = height_of(kind);
    const QColor color = color_of(kind);

    auto* root = Nodes::named(new Control(layer), QStringLiteral("ClaimFx"));
    root->set_mouse_filter(Control::MouseFilter::IGNORE);
    root->setFlag(QGraphicsItem::ItemHasNoContents);
    PhoneText::skip(root);
    root->setPos(at);
    root->setScale(START_SCALE);
    root->setOpacity(0.0);

    auto* rays = new RaysSprite(2.4 * h, rays_tint(kind), big ? RAYS_GROWN_BIG : RAYS_GROWN, root);
    rays->setObjectName(QStringLiteral("Rays"));
    rays->setOpacity(0.0);
    auto* halo = new FxSprite(QSizeF(2.0 * h, 1.6 * h), QStringLiteral("halo|%1").arg(color.rgba(), 0, 16),
                              [color](const QSize& px) { return scaled_to(halo_picture(color), px); }, root);
    halo->setObjectName(QStringLiteral("Halo"));
    halo->set_soft(true);
    halo->setOpacity(0.0);
    const QPixmap glyph = ClaimBadge::char_texture(kind);
    const QSizeF natural = glyph.isNull() ? QSizeF(h, h) : QSizeF(glyph.size()) / glyph.devicePixelRatio();
    const qreal k = ClaimBadge::glyph_scale(natural, h, 1.9 * h);
    auto* character = new FxSprite(natural * k, QStringLiteral("glyph|") + kind,
                                   [glyph](const QSize& px) { return scaled_to(glyph, px); }, root);
    character->setObjectName(QStringLiteral("Character"));

    QPointer<Control> layer_ref(layer);
    auto* enter = together(root, {Tween::property_piece(root, "scale", 1.0, Motion::FX_ENTER, speed),
                                  Tween::property_piece(root, "opacity", 1.0, Motion::FX_ENTER_FADE, speed)});
    // The landing rides on the entrance's end: gone with the root, it never comes.
    QObject::connect(enter, &QAbstractAnimation::finished, root,
                     [root, rays, halo, big, speed, at, layer_ref, on_land = std::move(on_land)] {
                         land(rays, halo, big, speed);
                         if (big && layer_ref) {
                             EmoteFx::sparkle(layer_ref, at, Palette::GOLD, speed);
                             confetti(layer_ref, at, speed);
                         }
                         if (on_land) on_land();
                     });
    auto* leave = together(root, {Tween::property_piece(root, "y", at.y() - EXIT_RISE, Motion::FX_EXIT, speed),
                                  Tween::property_piece(root, "opacity", 0.0, Motion::FX_EXIT_FADE, speed)});
    auto* all = Tween::sequence(root, {enter, wait_piece(root, big ? Motion::FX_HOLD_BIG : Motion::FX_HOLD, speed), leave});
    QObject::connect(all, &QAbstractAnimation::finished, root, [root] { root->deleteLater(); });
    return root;
}

ParticleEmitter::Params ClaimFx::confetti_params() {
    ParticleEmitter::Params p;
    p.amount = 48;
    p.lifetime = 1.8;
    p.explosiveness = 0.92;
    p.size = {6, 11};
    p.direction = -90;
    p.spread = 75;
    p.velocity = {360, 640};
    p.gravity = {0, 820};
    p.damping = {40, 80};
    p.angle = {0, 360};
    p.angular_velocity = {-420, 420};
    p.colors = {{0.0, QColor(0xff, 0xd3, 0x4d)},
                {0.25, QColor(0xff, 0xf6, 0xc8)},
                {0.5, QColor(0xff, 0x5a, 0x2a)},
                {0.75, QColor(0xe0, 0x8a, 0x00)},
                {1.0, QColor(0xff, 0xff, 0xff)}};
    p.fade_from = 0.75;
    return p;
}

ParticleEmitter* ClaimFx::confetti(Control* layer, const QPointF& at, double speed, ParticleEmitter::Random random) {
    auto* e = Nodes::named(new ParticleEmitter(confetti_params(), std::move(random), layer),
                           QStringLiteral("Confetti"));
    e->setPos(at);
    e->set_speed(speed);
    e->start();
    e->free_after(CONFETTI_LINGER_SEC / std::max(speed, 0.1));
    return e;
}

