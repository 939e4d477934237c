#include "ui/controls/hall_backdrop.h"

#include "stage/device_pixels.h"
#include "stage/frame_clock.h"
#include "stage/stage.h"
#include "ui/theme/hall_palette.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStyleOptionGraphicsItem>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <random>
#include <thread>

namespace {

// mt19937's output is fixed by the standard, unlike its distributions: ranges are
// taken by hand so every build draws the same numbers.
struct Draws {
    std::mt19937 gen{HallBackdrop::SEED};
    double uniform(double lo, double hi) { return lo + (hi - lo) * (double(gen()) / 4294967296.0); }
};

struct Rgb {
    double r, g, b;
};

Rgb rgb(const QColor& c) {
    return {c.redF(), c.greenF(), c.blueF()};
}

Rgb blend(const Rgb& a, const Rgb& b, double k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k};
}

QRgb to_rgb(const Rgb& c) {
    const auto channel = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return qRgb(channel(c.r), channel(c.g), channel(c.b));
}

// The quad's corner colours blended bilinearly; smooth enough to draw from a quarter size.
QImage sky_image(const QSizeF& s) {
    const int w = std::max(2, int(std::ceil(s.width() / 4))), h = std::max(2, int(std::ceil(s.height() / 4)));
    const Rgb top = rgb(HallPalette::SKY_TOP), bottom = rgb(HallPalette::SKY_BOTTOM);
    const Rgb tl = top;
    const Rgb tr = blend(top, bottom, 0.25);
    const Rgb br = bottom;
    const Rgb bl = blend(bottom, top, 0.20);
    QImage sky(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const double v = double(y) / (h - 1);
        const Rgb left = blend(tl, bl, v), right = blend(tr, br, v);
        auto* px = reinterpret_cast<QRgb*>(sky.scanLine(y));
        for (int x = 0; x < w; ++x) px[x] = to_rgb(blend(left, right, double(x) / (w - 1)));
    }
    return sky;
}

void unite_outlines_ahead();

// How far a shape reaches from its centre, in units of its size, at any rotation (the
// stems' corners reach furthest, about 0.66).
constexpr qreal SHAPE_REACH = 0.8;
// Clear pixels round a sprite, so its turned edges blend out smoothly.
constexpr qreal SPRITE_PAD = 2;

QPainterPath circle(qreal x, qreal y, qreal radius, qreal r) {
    QPainterPath p;
    p.addEllipse(QPointF(x * r, y * r), radius * r, radius * r);
    return p;
}

QPainterPath polygon(std::initializer_list<QPointF> points, qreal r) {
    QPolygonF poly;
    for (const QPointF& pt : points) poly << pt * r;
    QPainterPath p;
    p.addPolygon(poly);
    p.closeSubpath();
    return p;
}

// Where a backdrop filling the program's window will be drawn: the scene's whole rect at the
// window's scale. Known as soon as the window is sized, before the screen holding the backdrop
// is built and placed, which takes longer than the sky.
std::optional<std::pair<QSizeF, qreal>> window_fit() {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) return std::nullopt;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const auto* stage = qobject_cast<const Stage*>(w);
        if (!stage) continue;
        const auto fit = Stage::fit(stage->size());
        if (!fit) return std::nullopt;
        const qreal s = std::min(stage->width() / fit->scene.width(), stage->height() / fit->scene.height());
        return std::pair{fit->scene, s * stage->devicePixelRatioF()};
    }
    return std::nullopt;
}

}  // namespace

HallBackdrop::HallBackdrop(QGraphicsItem* parent) : Control(parent), _shapes(make_shapes()) {
    unite_outlines_ahead();
    settle_poses();
    setObjectName(QStringLiteral("HallBackdrop"));
    // The exposed rectangle tells paint which shapes to draw again.
    setFlag(ItemUsesExtendedStyleOption);
    set_mouse_filter(MouseFilter::IGNORE);
    const int n = GRADIENT_SIZE;
    _glow = QImage(n, n, QImage::Format_ARGB32_Premultiplied);
    _glow.fill(Qt::transparent);
    {
        QRadialGradient g(QPointF(n / 2.0, n / 2.0), n / 2.0);
        g.setColorAt(0.0, QColor::fromRgbF(1, 1, 1, 0.22f));
        g.setColorAt(1.0, QColor::fromRgbF(1, 1, 1, 0));
        QPainter p(&_glow);
        p.fillRect(_glow.rect(), g);
    }
    // The second glow's tint (1, 0.85, 0.95), made once.
    _glow_tinted = _glow.copy();
    for (int y = 0; y < n; ++y) {
        auto* px = reinterpret_cast<QRgb*>(_glow_tinted.scanLine(y));
        for (int x = 0; x < n; ++x)
            px[x] = qRgba(qRed(px[x]), int(std::lround(qGreen(px[x]) * 0.85)), int(std::lround(qBlue(px[x]) * 0.95)),
                          qAlpha(px[x]));
    }
    // Once the glows are made: the pictures for the window, most likely where the backdrop will
    // be shown, start at once; filling the parent sizes the backdrop, which starts them for its
    // own size unless those fit.
    if (const auto fit = window_fit()) {
        const QRectF r(QPointF(), fit->first);
        start_ahead({r, QSize(std::max(1, int(std::lround(r.width() * fit->second))),
                              std::max(1, int(std::lround(r.height() * fit->second)))),
                     fit->second});
    }
    set_fill_parent(true);
    if (FrameClock* clock = FrameClock::instance()) connect(clock, &FrameClock::frame, this, &HallBackdrop::advance);
}

QList<HallBackdrop::Shape> HallBackdrop::make_shapes() {
    Draws d;
    QList<Shape> out;
    for (int i = 0; i < SHAPE_COUNT; ++i) {
        Shape s;
        s.kind = SHAPES[i % SHAPES.size()];
        const double x = d.uniform(0, 1);
        const double y = d.uniform(0, 1);
        s.pos = {x, y};
        s.size = d.uniform(14, 34);
        s.opacity = d.uniform(0.08, 0.18);
        s.phase = d.uniform(0, 2 * std::numbers::pi);
        s.speed = d.uniform(0.25, 0.6);
        s.rotation = d.uniform(-0.4, 0.4);
        out << s;
    }
    return out;
}

HallBackdrop::Pose HallBackdrop::pose_now(const Shape& s) const {
    return {{s.pos.x() * size().width(),
             s.pos.y() * size().height() + 10 * std::sin(_t * s.speed + s.phase)},
            s.rotation + 0.08 * std::sin(0.3 * _t + s.phase)};
}

void HallBackdrop::settle_poses() {
    _turned.clear();
    _turned_scale = 0;
    _drawn.clear();
    for (const Shape& s : _shapes) _drawn << pose_now(s);
}

QRectF HallBackdrop::shape_rect(int i) const {
    const Shape& s = _shapes[i];
    // The sprite's pad, and two pixels for smoothing and for its blit on whole pixels.
    const qreal half = SHAPE_REACH * s.size + SPRITE_PAD + 2;
    const QPointF c = _drawn[i].centre;
    return QRectF(c - QPointF(half, half), QSizeF(2 * half, 2 * half)).toAlignedRect();
}

void HallBackdrop::advance(double dt) {
    _t += dt;
    _since_look += dt;
    if (_since_look < STEP_INTERVAL) return;
    _since_look = 0;
    QGraphicsScene* on = scene();
    const bool shown = on && !size().isEmpty() && isVisible() && effectiveOpacity() > 0;
    for (int i = 0; i < _shapes.size(); ++i) {
        const Pose now = pose_now(_shapes[i]);
        const Pose& was = _drawn[i];
        // The outline moves by the centre's step plus the turn at the shape's reach.
        const qreal moved = QLineF(was.centre, now.centre).length() +
                            std::abs(now.turn - was.turn) * SHAPE_REACH * _shapes[i].size;
        if (shown && moved < REDRAW_STEP) continue;
        const QRectF was_rect = shape_rect(i);
        _drawn[i] = now;
        if (i < _turned.size()) _turned[i] = QPixmap();
        // Marked on the scene, not the item: an item keeps one rectangle round all that was
        // marked on it, which for shapes spread over the sky is nearly the whole of it. The old
        // and new places overlap, so one rectangle round both is hardly bigger than the two.
        if (shown) on->update(mapRectToScene(was_rect | shape_rect(i)));
    }
}

void HallBackdrop::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    settle_poses();
    _sky = QImage();
    _background.clear();
    make_ahead();
    update();
}

void HallBackdrop::make_sky() { _sky = sky_image(size()); }

namespace {

// Uniting flattens curves at a fixed tolerance, so the kept outlines are made large
// and scaled down when drawn.
constexpr qreal REF_SIZE = 256;

// One shape of size REF_SIZE; united once per kind and kept, since uniting outlines is
// the costly part and the sky draws 18 shapes every frame.
QPainterPath ref_shape(const QString& kind) {
    // Sprites are also made ahead on workers, which may still run as the program ends: the
    // outlines are never freed.
    static auto* lock = new std::mutex;
    const std::lock_guard hold(*lock);
    static auto& made = *new std::map<QString, QPainterPath>;
    const QString key = HallBackdrop::SHAPES.contains(kind) ? kind : QStringLiteral("dot");
    if (auto it = made.find(key); it != made.end()) return it->second;
    // The parts are united into one outline, so overlaps neither cancel out nor add
    // up their alpha.
    QPainterPath path;
    auto add = [&path](const QPainterPath& part) { path = path.united(part); };
    const qreal r = REF_SIZE;
    if (key == QLatin1String("heart")) {
        add(circle(-0.28, -0.12, 0.32, r));
        add(circle(0.28, -0.12, 0.32, r));
        add(polygon({{-0.58, 0}, {0.58, 0}, {0, 0.62}}, r));
    } else if (key == QLatin1String("spade")) {
        add(circle(-0.28, 0.1, 0.3, r));
        add(circle(0.28, 0.1, 0.3, r));
        add(polygon({{-0.56, 0.02}, {0.56, 0.02}, {0, -0.62}}, r));
        add(polygon({{-0.08, 0.2}, {0.08, 0.2}, {0.22, 0.62}, {-0.22, 0.62}}, r));
    } else if (key == QLatin1String("club")) {
        add(circle(0, -0.3, 0.26, r));
        add(circle(-0.3, 0.08, 0.26, r));
        add(circle(0.3, 0.08, 0.26, r));
        add(polygon({{-0.08, 0}, {0.08, 0}, {0.22, 0.62}, {-0.22, 0.62}}, r));
    } else if (key == QLatin1String("diamond")) {
        add(polygon({{0, -0.6}, {0.42, 0}, {0, 0.6}, {-0.42, 0}}, r));
    } else if (key == QLatin1String("star")) {
        QPolygonF star;
        for (int k = 0; k < 10; ++k) {
            const double a = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
            const double dist = (k % 2 == 0 ? 0.55 : 0.23) * r;
            star << QPointF(std::cos(a) * dist, std::sin(a) * dist);
        }
        QPainterPath p;
        p.addPolygon(star);
        p.closeSubpath();
        add(p);
    } else {
        add(circle(0, 0, 0.22, r));
    }
    made.emplace(key, path);
    return path;
}

// The outlines, united once per process on a worker as soon as a backdrop is made, well
// before its first sprites.
void unite_outlines_ahead() {
    static std::jthread uniting([] {
        for (const QString& kind : HallBackdrop::SHAPES) (void)ref_shape(kind);
    });
}

}  // namespace

void HallBackdrop::draw_shape(QPainter* painter, const QString& kind, qreal r, const QColor& color) {
    painter->save();
    painter->scale(r / REF_SIZE, r / REF_SIZE);
    painter->fillPath(ref_shape(kind), color);
    painter->restore();
}

namespace {

QImage background_image(const QImage& sky, const QImage& glow, const QImage& glow_tinted, const QRectF& r,
                        const QSize& px) {
    QImage img(px, QImage::Format_RGB32);
    QPainter painter(&img);
    painter.scale(px.width() / r.width(), px.height() / r.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(r, sky);

    const qreal big = std::max(r.width(), r.height());
    auto glow_at = [&](const QImage& picture, qreal side, QPointF centre) {
        painter.drawImage(QRectF(centre - QPointF(side / 2, side / 2), QSizeF(side, side)), picture);
    };
    glow_at(glow, 0.9 * big, {0.15 * r.width(), 0.08 * r.height()});
    painter.setOpacity(0.8);
    glow_at(glow_tinted, 0.56 * big, {0.92 * r.width(), 0.90 * r.height()});
    painter.end();
    return img;
}

QImage sprite_image(const HallBackdrop::Shape& s, qreal scale) {
    const int side = int(std::ceil(2 * (SHAPE_REACH * s.size + SPRITE_PAD) * scale));
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(side / 2.0, side / 2.0);
    p.scale(scale, scale);
    HallBackdrop::draw_shape(&p, s.kind, s.size, Qt::white);
    p.end();
    return img;
}

// The shape lies inside the circle its sprite is drawn round, so turning it keeps it in a
// picture of the same size.
QImage turned_image(const QImage& sprite, qreal degrees) {
    QImage img(sprite.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(img.width() / 2.0, img.height() / 2.0);
    p.rotate(degrees);
    p.drawImage(QPointF(-sprite.width() / 2.0, -sprite.height() / 2.0), sprite);
    p.end();
    return img;
}

qreal degrees_of(qreal turn) {
    return turn * 180 / std::numbers::pi;
}

bool same_scale(qreal a, qreal b) {
    return std::abs(a - b) < 1e-9;
}

}  // namespace

// Pictures for the device size the backdrop will most likely be shown at, made on a worker
// while the rest of the screen is built; a paint at that size takes them instead of making
// them. Only copies go to the worker, so it never touches the item.
struct HallBackdrop::Ahead {
    QSizeF size;
    QSize px;
    qreal scale = 0;
    QList<qreal> turns;
    QImage sky;
    QImage background;
    QList<QImage> sprites;
    QList<QImage> turned;
    std::promise<void> made_background;
    std::promise<void> made_sprites;
    std::shared_future<void> background_ready = made_background.get_future().share();
    std::shared_future<void> sprites_ready = made_sprites.get_future().share();

    void wait() const {
        background_ready.wait();
        sprites_ready.wait();
    }
};

namespace {

// The two workers stay for the life of the process. A thread made for each backdrop is given an
// allocator arena of its own now and then, and every arena keeps resident the megabytes of the
// pictures it made once they are freed: the hall's return after each match grew the process.
struct Workers : QThreadPool {
    Workers() {
        setMaxThreadCount(2);
        setExpiryTimeout(-1);
    }
};

QThreadPool& workers() {
    static Workers pool;
    return pool;
}

}  // namespace

HallBackdrop::~HallBackdrop() {
    // No worker outlives the item it works for.
    if (_ahead) _ahead->wait();
}

void HallBackdrop::make_ahead() {
    const auto drop = [this] {
        if (_ahead) _ahead->wait();
        _ahead.reset();
    };
    QGraphicsScene* on = scene();
    if (!on || on->views().isEmpty() || size().isEmpty() || !isVisible()) return drop();
    const QGraphicsView* view = on->views().first();
    const qreal dpr = view->devicePixelRatioF();
    const QTransform device = deviceTransform(view->viewportTransform()) * QTransform::fromScale(dpr, dpr);
    if (DevicePixels::quarter_turns(device) != 0) return drop();
    const QRectF r = rect();
    const QRectF d = device.mapRect(r);
    const Target target{r, QSize(std::max(1, int(std::lround(d.width()))), std::max(1, int(std::lround(d.height())))),
                        std::sqrt(std::abs(device.determinant()))};
    if (_ahead && _ahead->px == target.px && same_scale(_ahead->scale, target.scale) &&
        qFuzzyCompare(_ahead->size.width(), r.width()) && qFuzzyCompare(_ahead->size.height(), r.height()))
        return;
    drop();
    start_ahead(target);
}

void HallBackdrop::start_ahead(const Target& target) {
    auto ahead = std::make_shared<Ahead>();
    const QRectF r = target.rect;
    ahead->size = r.size();
    ahead->px = target.px;
    ahead->scale = target.scale;
    for (const Pose& p : _drawn) ahead->turns << p.turn;
    // Two workers: the sky and the shapes take about as long as each other.
    workers().start([ahead, r, glow = _glow, glow_tinted = _glow_tinted] {
        ahead->sky = sky_image(r.size());
        ahead->background = background_image(ahead->sky, glow, glow_tinted, r, ahead->px);
        ahead->made_background.set_value();
    });
    workers().start([ahead, shapes = _shapes] {
        for (qsizetype i = 0; i < shapes.size(); ++i) {
            ahead->sprites << sprite_image(shapes[i], ahead->scale);
            ahead->turned << turned_image(ahead->sprites.last(), degrees_of(ahead->turns[i]));
        }
        ahead->made_sprites.set_value();
    });
    _ahead = std::move(ahead);
}

void HallBackdrop::take_ahead(const QSize& px, qreal scale) {
    const std::shared_ptr<Ahead> ahead = std::exchange(_ahead, nullptr);
    // Made for the window before the backdrop was placed: of use only where it fills that window.
    if (!ahead || !qFuzzyCompare(ahead->size.width(), size().width()) ||
        !qFuzzyCompare(ahead->size.height(), size().height()))
        return;
    ahead->background_ready.wait();
    if (_sky.isNull()) _sky = ahead->sky;
    if (ahead->px == px) _background.get(px, [&] { return QPixmap::fromImage(ahead->background); });
    ahead->sprites_ready.wait();
    if (!same_scale(ahead->scale, scale)) return;
    _sprites.get(scale, [&] {
        QList<QPixmap> sprites;
        for (const QImage& img : ahead->sprites) sprites << QPixmap::fromImage(img);
        return sprites;
    });
    _turned = QList<QPixmap>(_shapes.size());
    _turned_scale = scale;
    for (qsizetype i = 0; i < _shapes.size(); ++i)
        if (_drawn[i].turn == ahead->turns[i]) _turned[i] = QPixmap::fromImage(ahead->turned[i]);
}

QPixmap HallBackdrop::draw_background(const QSize& px) const {
    return QPixmap::fromImage(background_image(_sky, _glow, _glow_tinted, rect(), px));
}

QList<QPixmap> HallBackdrop::make_sprites(qreal scale) const {
    QList<QPixmap> sprites;
    for (const Shape& s : _shapes) sprites << QPixmap::fromImage(sprite_image(s, scale));
    return sprites;
}

void HallBackdrop::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const QRectF r = rect();
    if (r.isEmpty()) return;
    const QSize px = DevicePixels::pixel_size(painter, r);
    const qreal scale = std::sqrt(std::abs(painter->deviceTransform().determinant()));
    take_ahead(px, scale);
    if (_sky.isNull()) make_sky();
    const QRectF exposed = option ? option->exposedRect : r;
    DevicePixels::draw(painter, r, _background.get(px, [&] { return draw_background(px); }),
                       exposed);

    if (scale <= 0) return;
    const QList<QPixmap>& sprites = _sprites.get(scale, [&] { return make_sprites(scale); });
    const qreal base_opacity = painter->opacity();
    // While the device only scales and moves, each shape is blitted from its turned sprite.
    const bool blit = DevicePixels::quarter_turns(painter->deviceTransform()) == 0;
    if (blit && _turned_scale != scale) {
        _turned = QList<QPixmap>(_shapes.size());
        _turned_scale = scale;
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < _shapes.size(); ++i) {
        if (!exposed.intersects(shape_rect(i))) continue;
        const Shape& s = _shapes[i];
        const QPixmap& sprite = sprites[i];
        const qreal degrees = degrees_of(_drawn[i].turn);
        painter->setOpacity(base_opacity * s.opacity);
        if (blit) {
            if (_turned[i].isNull()) _turned[i] = QPixmap::fromImage(turned_image(sprite.toImage(), degrees));
            const QPointF c = painter->deviceTransform().map(_drawn[i].centre);
            const QPoint at(int(std::lround(c.x() - _turned[i].width() / 2.0)),
                            int(std::lround(c.y() - _turned[i].height() / 2.0)));
            DevicePixels::blit(painter, at, _turned[i]);
            continue;
        }
        painter->save();
        painter->translate(_drawn[i].centre);
        painter->rotate(degrees);
        painter->scale(1 / scale, 1 / scale);
        painter->drawPixmap(QPointF(-sprite.width() / 2.0, -sprite.height() / 2.0), sprite);
        painter->restore();
    }
    painter->restore();
}
