#include "scenes/common/tile_view.h"

#include "core/clock.h"
#include "core/tiles.h"
#include "stage/device_pixels.h"
#include "stage/text_draw.h"
#include "stage/texture_cache.h"
#include "stage/tween.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QCache>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSequentialAnimationGroup>

#include <cmath>
#include <optional>

namespace {

// Room round the body for what reaches past it: the glow on every side, the waiting mark
// above, else just the shadow and the wild mark's edge. Every pixel of room is blended on each
// repaint, so a picture takes only the room its look needs.
constexpr qreal MARGIN_SIDE = 16;
constexpr qreal MARGIN_TOP = 26;
constexpr qreal MARGIN_PLAIN = 2;
constexpr qreal GLOW = 14;
constexpr qreal PULSE_SCALE = 1.08;
constexpr qreal PULSE_FRAME_LOW = 0.25;
constexpr double DROP_FROM = 0.6;

// Everything that changes the picture. Device scale is kept in thousandths so that a
// repaint at the same zoom finds the same pixmap.
struct Look {
    int picture = 0;  // the code whose picture is shown; 0 for the back
    int preset = 0;
    bool face = false;
    bool laizi = false;
    bool frame = false;
    bool selected = false;
    bool ting = false;
    QRgb tint = 0;
    int scale_milli = 0;
    int dpr_centi = 0;
    int quarter = 0;
    bool operator==(const Look&) const = default;
};

size_t qHash(const Look& k, size_t seed = 0) {
    return qHashMulti(seed, k.picture, k.preset, k.face, k.laizi, k.frame, k.selected, k.ting,
                      k.tint, k.scale_milli, k.dpr_centi, k.quarter);
}

// Composite pictures by look; cost in kilobytes. The tiles shown hold their own pictures, so
// this only keeps looks that may come back soon: a table shows under a megabyte of them at two
// seats, about one and a half at four. A budget far above that keeps every tile of every
// earlier match, at every river size and dimming, for the life of the process.
QCache<Look, QPixmap>& composites() {
    static QCache<Look, QPixmap> c(TileView::PICTURES_BUDGET_KIB);
    return c;
}

struct Pixels {
    QSize body;  // the body in device pixels
    int left, top, right, bottom;
    [[nodiscard]] QSize image() const {
        return {left + body.width() + right, top + body.height() + bottom};
    }
    [[nodiscard]] QRect body_rect() const { return {QPoint(left, top), body}; }
};

Pixels pixels_of(const QSize& size, qreal s, const Look& look) {
    const auto px = [s](qreal m) { return int(std::ceil(m * s)); };
    const int side = px(look.selected ? MARGIN_SIDE : MARGIN_PLAIN);
    const int top = px(look.ting ? MARGIN_TOP : look.selected ? MARGIN_SIDE : MARGIN_PLAIN);
    return {QSize(std::max(1, int(std::lround(size.width() * s))),
                  std::max(1, int(std::lround(size.height() * s)))),
            side, top, side, side};
}

// Quarter turns clockwise of a transform that only turns by quarter turns, with one scale on
// both axes (the picture is made at one scale); -1 for any other.
int quarter_turns(const QTransform& t) {
    const std::optional<int> q = DevicePixels::quarter_turns(t);
    const qreal sx = std::hypot(t.m11(), t.m12()), sy = std::hypot(t.m21(), t.m22());
    return q && std::abs(sx - sy) < 1e-6 * std::max(1.0, sx) ? *q : -1;
}

QFont bold(int px) {
    return UIStyle::font_of(Palette::FONT_BOLD).at(px);
}

void multiply(QImage& img, const QColor& tint) {
    if (tint == QColor(Qt::white)) return;
    const int r = int(std::lround(tint.redF() * 256)), g = int(std::lround(tint.greenF() * 256)),
              b = int(std::lround(tint.blueF() * 256));
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x];
            line[x] =
                qRgba((qRed(p) * r) >> 8, (qGreen(p) * g) >> 8, (qBlue(p) * b) >> 8, qAlpha(p));
        }
    }
}

int made_count = 0;

QPixmap render(const Look& look, const TilePreset& preset, qreal s, qreal dpr) {
    ++made_count;
    const QSizeF size(preset.size);
    const Pixels px = pixels_of(preset.size, s, look);
    QImage img(px.image(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter g(&img);
        g.setRenderHint(QPainter::Antialiasing);
        g.setRenderHint(QPainter::TextAntialiasing);
        g.translate(px.left, px.top);
        // Vector layers are drawn in the body's own units over exactly its pixels.
        const QTransform units =
            QTransform::fromScale(px.body.width() / size.width(), px.body.height() / size.height());
        const QRectF body(QPointF(), size);
        g.setPen(Qt::NoPen);
        g.setTransform(units, true);
        g.setBrush(QColor(0, 0, 0, 89));
        g.drawRoundedRect(QRectF(2, 3, size.width() - 2, size.height() - 2), 6, 6);
        if (look.selected) {
            // The glow fades out over GLOW pixels; the ring alphas approximate a soft edge.
            for (int i = int(GLOW); i >= 1; --i) {
                const qreal k = 1.0 - qreal(i) / (GLOW + 1);
                g.setBrush(Colors::at_alpha(Palette::TURN_GLOW, 0.55 * k * k * 0.35));
                g.drawRoundedRect(body.adjusted(-i, -i, i, i), 8 + i, 8 + i);
            }
            g.setBrush(Colors::at_alpha(Palette::TURN_GLOW, 0.9));
            g.drawRoundedRect(body, 8, 8);
        }
        g.resetTransform();
        g.translate(px.left, px.top);
        // The composite is what is kept; its layers at this size are seldom needed again.
        if (look.face)
            g.drawPixmap(0, 0, TextureCache::uncached_parsed_once(TileView::FRONT_PATH.toString(), px.body));
        g.drawPixmap(0, 0, TextureCache::uncached_parsed_once(Tiles::texture(look.picture), px.body));
        g.setTransform(units, true);
        if (look.laizi) {
            const QSizeF box(preset.laizi_box);
            const QRectF r(size.width() - 1 - box.width(), size.height() + 1 - box.height(),
                           box.width(), box.height());
            TextDraw::draw(&g, r, {QStringLiteral("癞")}, bold(preset.laizi_font),
                           TextLook{Palette::LAIZI, Palette::INK, 2}, Qt::AlignCenter);
        }
        if (look.frame) {
            g.setBrush(Qt::NoBrush);
            g.setPen(QPen(Palette::GOLD, 2));
            g.drawRoundedRect(body.adjusted(1, 1, -1, -1), 5, 5);
        }
        if (look.selected) {
            g.setBrush(QColor::fromRgbF(1, 0.95f, 0.75f, 0.10f));
            g.setPen(QPen(Palette::TURN_GLOW, 3));
            g.drawRoundedRect(body.adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
        }
        if (look.ting) {
            const QSizeF pill(preset.ting_pill);
            const QRectF r(size.width() / 2 - pill.width() / 2, -3 - pill.height(), pill.width(),
                           pill.height());
            g.setPen(Qt::NoPen);
            g.setBrush(Palette::GOLD);
            g.drawRoundedRect(r, pill.height() / 2, pill.height() / 2);
            TextDraw::draw(&g, r, {QStringLiteral("听")}, bold(preset.ting_font),
                           TextLook{Palette::INK}, Qt::AlignCenter);
        }
    }
    multiply(img, QColor(look.tint));
    // The painter's engine, its buffers and all, lives as long as the image it painted: the
    // picture kept is a copy without it.
    img = look.quarter ? img.transformed(QTransform().rotate(90 * look.quarter)) : img.copy();
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(dpr);
    return pm;
}

}  // namespace

// The tile's picture, painted from the composite cache.
class TileBody : public Control {
public:
    enum { Type = ItemType::TILE_BODY };
    [[nodiscard]] int type() const override { return Type; }

    explicit TileBody(TileView* tile) : Control(tile), _tile(tile) {
        setObjectName(QStringLiteral("Body"));
        set_mouse_filter(MouseFilter::IGNORE);
    }

    [[nodiscard]] QRectF boundingRect() const override {
        return rect().adjusted(-MARGIN_SIDE, -MARGIN_TOP, MARGIN_SIDE, MARGIN_SIDE);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        const TilePreset& preset = TileView::preset(_tile->_preset);
        const QTransform t = painter->deviceTransform();
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // A pulse scales the body for a moment: it reuses the picture made at rest.
        const qreal own = std::max(scale(), 0.01);
        // The device transform already holds the device pixel ratio.
        const qreal s = std::sqrt(std::abs(t.determinant())) / own;
        if (s <= 0) return;
        const int quarter = own == 1.0 ? quarter_turns(t) : -1;

        QColor tint = effective_tint();
        if (_tile->_dimmed)
            tint = QColor::fromRgbF(tint.redF() * TileView::DIM_R, tint.greenF() * TileView::DIM_G,
                                    tint.blueF() * TileView::DIM_B);
        Look look;
        look.face = _tile->shows_face();
        look.picture = look.face ? _tile->_code : 0;
        look.preset = int(&preset - TileView::PRESETS.data());
        look.laizi = _tile->laizi_mark_shown();
        look.frame = _tile->_highlight && !_tile->_pulsing;
        look.selected = _tile->_selected;
        look.ting = _tile->_ting;
        look.tint = tint.rgba();
        look.scale_milli = int(std::lround(s * 1000));
        look.dpr_centi = int(std::lround(dpr * 100));
        look.quarter = std::max(quarter, 0);
        // While its zoom changes (a flight, a landing pop, a river shrinking to fit), a tile is
        // drawn from the picture it has, scaled, and the exact picture is made once the zoom has
        // held still for a while: pictures of a tween's steps would fill the shared cache with
        // looks never seen again. For the same reason a picture the tile made just before its
        // zoom moved (the first frame of a pop or a flight) leaves the shared cache. A zoom it was
        // painted at just before is no change: two views of one tile alternate.
        Look rescaled = _look;
        rescaled.scale_milli = look.scale_milli;
        rescaled.quarter = look.quarter;
        const int zoom = look.scale_milli;
        const qint64 now = Clock::instance().now_ms();
        if (zoom != _painted_zoom[0] && zoom != _painted_zoom[1]) {
            if (_made_ms && now - *_made_ms < TileView::ZOOM_HOLD_MS) composites().remove(_look);
            _made_ms.reset();
            _zoom_moved_ms = now;
        }
        const bool zooming = !_picture.isNull() && _look.quarter == 0 && rescaled == look &&
                             zoom != _look.scale_milli && now - _zoom_moved_ms < TileView::ZOOM_HOLD_MS;
        _painted_zoom = {zoom, _painted_zoom[0]};
        if (zooming) {
            repaint_when_held();
        } else if (!_prev_picture.isNull() && look == _prev_look) {
            // Back from a snapshot at another scale: the picture shown before it.
            std::swap(_look, _prev_look);
            std::swap(_picture, _prev_picture);
            std::swap(_pixels, _prev_pixels);
            _made_ms.reset();
        } else if (!(look == _look) || _picture.isNull()) {
            // A look that differs only by its scale (a blurred backdrop's snapshot between two
            // frames) keeps the one shown for the way back.
            if (!_picture.isNull() && rescaled == look) {
                _prev_look = _look;
                _prev_picture = _picture;
                _prev_pixels = _pixels;
            } else {
                _prev_picture = QPixmap();
            }
            _look = look;
            const qreal ks = look.scale_milli / 1000.0;
            if (QPixmap* hit = composites().object(look)) {
                _picture = *hit;
                _made_ms.reset();
            } else {
                _made_ms = now;
                _picture = render(look, preset, ks, dpr);
                const qsizetype kb = std::max<qsizetype>(
                    1, qsizetype(_picture.width()) * _picture.height() * 4 / 1024);
                composites().insert(look, new QPixmap(_picture), kb);
            }
            _pixels = pixels_of(preset.size, ks, look);
        }

        if (quarter >= 0 && !zooming) {
            // Upright or turned by quarters: the pixels go to the screen as they are (without a
            // world transform the painter still scales by the device pixel ratio).
            const QRectF dev = t.mapRect(QRectF(QPointF(), QSizeF(preset.size)));
            const QTransform turn =
                QImage::trueMatrix(QTransform().rotate(90 * quarter), _pixels.image().width(),
                                   _pixels.image().height());
            const QRect body_px = turn.mapRect(_pixels.body_rect());
            const QPointF at(std::round(dev.left()) - body_px.left(),
                             std::round(dev.top()) - body_px.top());
            painter->save();
            painter->setWorldTransform(QTransform());
            // Whole pixels either way; with smoothing on, the raster engine leaves its plain blit
            // and hands each tall picture to the thread pool.
            painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter->drawPixmap(at / dpr, _picture);
            painter->restore();
        } else {
            const qreal sx = _pixels.body.width() / qreal(preset.size.width());
            const qreal sy = _pixels.body.height() / qreal(preset.size.height());
            painter->save();
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            const QRectF target(-_pixels.left / sx, -_pixels.top / sy, _pixels.image().width() / sx,
                                _pixels.image().height() / sy);
            painter->drawPixmap(target, _picture, QRectF(QPointF(), QSizeF(_picture.size())));
            painter->restore();
        }
        if (_tile->_pulsing) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setOpacity(painter->opacity() * _tile->_frame_opacity);
            painter->setBrush(Qt::NoBrush);
            painter->setPen(QPen(Palette::GOLD, 3));
            painter->drawRoundedRect(rect().adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
            painter->restore();
        }
    }

private:
    void repaint_when_held() {
        if (_hold_check_due) return;
        _hold_check_due = true;
        QPointer<TileBody> self(this);
        Clock::instance().after(TileView::ZOOM_HOLD_MS, [self] {
            if (!self) return;
            self->_hold_check_due = false;
            self->update();
        });
    }

    TileView* _tile;
    Look _look;
    QPixmap _picture;
    Pixels _pixels{};
    Look _prev_look;  // the same look at the scale painted before, kept while only scale changes
    QPixmap _prev_picture;
    Pixels _prev_pixels{};
    std::array<int, 2> _painted_zoom{};  // the zoom of the last two paints, newest first
    qint64 _zoom_moved_ms = 0;
    std::optional<qint64> _made_ms;  // when this tile made the picture it shows, if it did
    bool _hold_check_due = false;
};

const TilePreset& TileView::preset(QStringView name) {
    for (const TilePreset& p : PRESETS)
        if (p.name == name) return p;
    return PRESETS[0];
}

int TileView::pictures_made() {
    return made_count;
}

qsizetype TileView::pictures_kept_kib() {
    return composites().totalCost();
}

int TileView::lift_of(const QSize& size) {
    return int(std::lround(size.height() * 0.25));
}

TileView::TileView(QGraphicsItem* parent) : Control(parent), _body(new TileBody(this)) {
    // The body paints; the view itself only takes input and keeps the place.
    setFlag(ItemHasNoContents);
    // Made straight into a shown tree, the scene change came before this class existed.
    _built = scene() != nullptr;
    relayout();
}

TileView::TileView(int code, QStringView size_preset, QGraphicsItem* parent) : TileView(parent) {
    _code = code;
    set_size_preset(size_preset);
}

TileView::~TileView() = default;

Control* TileView::body() const {
    return _body;
}

QString TileView::picture_path() const {
    return Tiles::texture(shows_face() ? _code : 0);
}

void TileView::repaint_body() {
    _body->update();
}

void TileView::set_code(int code) {
    if (_code == code) return;
    _code = code;
    repaint_body();
}

void TileView::set_face_up(bool on) {
    if (_face_up == on) return;
    _face_up = on;
    repaint_body();
}

void TileView::set_size_preset(QStringView name) {
    if (_preset == name) return;
    _preset = name.toString();
    relayout();
}

void TileView::set_dimmed(bool on) {
    if (_dimmed == on) return;
    _dimmed = on;
    repaint_body();
}

void TileView::set_is_laizi(bool on) {
    if (_laizi == on) return;
    _laizi = on;
    repaint_body();
}

void TileView::set_highlight(bool on) {
    if (_highlight == on) return;
    _highlight = on;
    repaint_body();
}

void TileView::set_ting_mark(bool on) {
    if (_ting == on) return;
    _ting = on;
    repaint_body();
}

void TileView::set_gap_left(int px) {
    if (_gap_left == px) return;
    _gap_left = px;
    relayout();
}

void TileView::relayout() {
    const QSizeF tile(preset_size());
    const QSizeF size(tile.width() + _gap_left, tile.height());
    setMinimumSize(size);
    setPreferredSize(size);
    setMaximumSize(size);
    resize(size);
    _body->resize(tile);
    _body->set_pivot(QPointF(tile.width() / 2, tile.height() / 2));
    _body->setX(_gap_left);
    if (!_lift) _body->setY(rest_y());
    repaint_body();
}

qreal TileView::rest_y() const {
    return _selected ? -lift_px() : 0.0;
}

void TileView::stop_lift() {
    Tween::stop(_lift);
    _lift = nullptr;
}

void TileView::move_body(qreal y, const MotionSpec& motion) {
    stop_lift();
    if (!_built) {
        _body->setY(y);
        return;
    }
    if (_body->y() == y) return;
    _lift = Tween::property(_body, "y", y, motion);
}

void TileView::set_selected(bool on) {
    if (_selected == on) return;
    _selected = on;
    repaint_body();
    if (on)
        move_body(-lift_px(), Motion::TILE_LIFT);
    else
        move_body(0, Motion::TILE_LOWER);
}

void TileView::set_hover_lift(bool on) {
    _hover_lift = on;
    if (_selected) return;
    const qreal target = on && _hovered ? -HOVER_RISE : 0;
    if (_body->y() != target || _lift) move_body(target, Motion::TILE_HOVER);
}

void TileView::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    _hovered = true;
    if (_hover_lift && !_selected) move_body(-HOVER_RISE, Motion::TILE_HOVER);
    Control::hoverEnterEvent(event);
}

void TileView::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    _hovered = false;
    if (_hover_lift && !_selected) move_body(0, Motion::TILE_HOVER);
    Control::hoverLeaveEvent(event);
}

void TileView::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (mouse_filter() == MouseFilter::STOP && event->button() == Qt::LeftButton) {
        event->accept();
        Q_EMIT pressed(_code);
        return;
    }
    Control::mousePressEvent(event);
}

void TileView::set_pulse(bool on) {
    if (!_built) return;
    Tween::stop(_pulse);
    _pulse = nullptr;
    _pulsing = on;
    _frame_opacity = 1.0;
    _body->setScale(1.0);
    repaint_body();
    if (!on || !Motion::enabled()) return;
    const auto apply = [this](const QVariant& v) {
        const qreal k = v.toReal();
        _frame_opacity = 1.0 - (1.0 - PULSE_FRAME_LOW) * k;
        _body->setScale(1.0 + (PULSE_SCALE - 1.0) * k);
        _body->update();
    };
    auto* group =
        Tween::sequence(this, {Tween::value_piece(this, 0.0, 1.0, Motion::TILE_PULSE, apply),
                               Tween::value_piece(this, 1.0, 0.0, Motion::TILE_PULSE, apply)});
    group->setLoopCount(-1);
    _pulse = group;
}

void TileView::drop_in(double speed) {
    if (!_built) return;
    stop_lift();
    Tween::stop(_fade);
    const qreal rest = rest_y();
    _body->setY(-DROP_FROM * preset_size().height());
    _body->setOpacity(0);
    _lift = Tween::property(_body, "y", rest, Motion::TILE_DROP, speed);
    _fade = Tween::fade(_body, 1.0, Motion::TILE_DROP_FADE, speed);
}

QVariant TileView::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemSceneHasChanged && value.value<QGraphicsScene*>() && !_built) {
        _built = true;
        if (!_lift) _body->setY(rest_y());
    }
    return Control::itemChange(change, value);
}
