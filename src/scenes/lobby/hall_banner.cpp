/*
 * Paints a rounded orange and pink frame and lays two things over it: a default banner of text and
 * tiles, and a picture that hides it once one is shown. The caller hands over the pictures with
 * set_images and then picks one by index with show_banner, which cuts or fades to it. Frame and
 * picture are each painted through a cache keyed by size. Orientation changes only the default
 * banner, whose tiles are scaled as a group.
 */
#include "scenes/lobby/hall_banner.h"

#include "stage/box_container.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/texture_rect.h"
#include "stage/theme_keys.h"
#include "stage/tween.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QPainter>
#include <QPainterPath>

using Nodes::named;

namespace {

constexpr int BANDS = 24;

// The banner picture, covering the frame with its rounded corners.
class BannerImage : public Control {
public:
    explicit BannerImage(QGraphicsItem* parent) : Control(parent) { set_mouse_filter(MouseFilter::IGNORE); }
    void set_image(const QImage& image) {
        _pixmap = QPixmap::fromImage(image);
        // The cache key holds only the size, so a new picture in the same frame would not change
        // it.
        _cache.invalidate();
        update();
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        if (_pixmap.isNull()) return;
        _cache.paint(painter, rect(), qHashMulti(0, size().width(), size().height()), [this](QPainter* p) {
            p->setRenderHint(QPainter::SmoothPixmapTransform);
            QPainterPath clip;
            clip.addRoundedRect(rect(), HallBanner::RADIUS, HallBanner::RADIUS);
            p->setClipPath(clip);
            // Scaled to cover, so one side may overflow: a 1600 by 400 picture in an 800 by 150
            // frame becomes 800 by 200, starts at y = -25, and the clip cuts 25 off top and
            // bottom.
            const QSizeF scaled = QSizeF(_pixmap.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
            p->drawPixmap(QRectF(QPointF((size().width() - scaled.width()) / 2, (size().height() - scaled.height()) / 2),
                                 scaled),
                          _pixmap, _pixmap.rect());
        });
    }

private:
    QPixmap _pixmap;
    PaintCache _cache;
};

}  // namespace

HallBanner::HallBanner(QGraphicsItem* parent) : PanelContainer(parent) {
    setObjectName(QStringLiteral("Banner"));
    StyleBox frame = UIStyle::flat(ORANGE, RADIUS);
    frame.shadow_color = Colors::at_alpha(Qt::black, 0.18);
    frame.shadow_size = 12;
    frame.shadow_offset = QPointF(0, 6);
    add_style_override(ThemeKey::PANEL, frame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMaximumWidth(QWIDGETSIZE_MAX);

    _default = named(new BoxContainer(Qt::Horizontal), QStringLiteral("DefaultBanner"));
    _default->set_margins(28, 0, 20, 0);
    _default->set_mouse_filter(MouseFilter::IGNORE);
    _default->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _default->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* text = named(new BoxContainer(Qt::Vertical), QStringLiteral("Text"));
    text->set_spacing(4);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    text->setMaximumWidth(QWIDGETSIZE_MAX);
    _title = named(new Label(QStringLiteral("牌友开一桌")), QStringLiteral("Title"));
    UIStyle::font(_title, Palette::FONT_BOLD, 46);
    UIStyle::font_color(_title, Qt::white);
    _title->add_color_override(ThemeKey::FONT_OUTLINE_COLOR, TITLE_OUTLINE);
    _title->add_constant_override(ThemeKey::OUTLINE_SIZE, 8);
    _title->add_color_override(ThemeKey::FONT_SHADOW_COLOR, Colors::at_alpha(Qt::black, 0.25));
    _title->add_constant_override(ThemeKey::SHADOW_OFFSET_X, 0);
    _title->add_constant_override(ThemeKey::SHADOW_OFFSET_Y, 3);
    text->add(_title, 0, Qt::AlignLeft);
    _sub = named(new Label, QStringLiteral("Sub"));
    UIStyle::font(_sub, Palette::FONT_BOLD, 18);
    UIStyle::font_color(_sub, Colors::at_alpha(Qt::white, 0.95));
    text->add(_sub, 0, Qt::AlignLeft);
    _default->add(text, 1, Qt::AlignVCenter | Qt::AlignLeft);
    _decor = named(new Control, QStringLiteral("Decor"));
    _decor->set_mouse_filter(MouseFilter::IGNORE);
    _decor->setMinimumHeight(120);
    // Three tiles fanned out: the placeholder's art.
    const char* faces[] = {"46", "11", "31"};
    for (int i = 0; i < 3; ++i) {
        auto* tile = new PanelContainer(_decor);
        StyleBox body = UIStyle::flat(Palette::IVORY, 10);
        body.shadow_color = Colors::at_alpha(Qt::black, 0.25);
        body.shadow_size = 8;
        body.shadow_offset = QPointF(0, 4);
        body.margins = QMarginsF(6, 8, 6, 8);
        tile->add_style_override(ThemeKey::PANEL, body);
        tile->add(new TextureRect(QStringLiteral(":/assets/tiles/%1.svg").arg(QLatin1String(faces[i]))), 1);
        tile->resize(60, 82);
        // The tiles start at x = 40, 98 and 156, the middle one 16 higher than the others, and
        // lean by -10, 0 and 10 degrees.
        tile->setPos(40 + i * 58, 34 + (i == 1 ? -10 : 6));
        tile->setRotation((i - 1) * 10);
    }
    _default->add(_decor, 0, Qt::AlignVCenter | Qt::AlignRight);
    add(_default, 1);

    // A child of the panel but not part of its layout, so it fills the whole frame. It is made
    // after the default banner and therefore lies over it, hidden until a picture is shown.
    _image = named(new BannerImage(this), QStringLiteral("BannerImg"));
    Nodes::fill_parent(_image);
    _image->hide();
    // Also finishes the setup: this first call gathers the tiles into _art and gives the subtitle
    // its text.
    set_portrait(false);
}

void HallBanner::set_portrait(bool portrait) {
    if (!_art) {
        // The art scales as one piece about its own origin.
        _art = named(new Control(_decor), QStringLiteral("Art"));
        _art->set_mouse_filter(MouseFilter::IGNORE);
        // Runs on the first call only. _art is itself a child of _decor by now and must be left
        // out; childItems() returns a copy, so moving children does not disturb the loop.
        for (QGraphicsItem* child : _decor->childItems())
            if (child != _art) child->setParentItem(_art);
    }
    _decor->setMinimumWidth(portrait ? 130 : 250);
    // The line y = 75 stays put when the art shrinks: at 0.5, a tile at (40, 40) appears at (20,
    // 57.5).
    _art->setTransformOriginPoint(0, 75);
    _art->setScale(portrait ? 0.5 : 1.0);
    _default->set_margins(portrait ? 18 : 28, 0, portrait ? 6 : 20, 0);
    _sub->set_text(portrait ? QStringLiteral("好友约局 · 一键开桌") : QStringLiteral("好友约局 · 一键开桌 · 随时开玩"));
    UIStyle::font(_title, Palette::FONT_BOLD, portrait ? 34 : 46);
}

// Only stores the pictures; what is on screen stays until the next show_banner.
void HallBanner::set_images(const QList<QImage>& images) { _images = images; }

void HallBanner::show_banner(int i, bool fade) {
    // An index outside the list, or any index with an empty list, leaves everything as it is.
    if (i < 0 || i >= _images.size()) return;
    _index = i;
    static_cast<BannerImage*>(_image)->set_image(_images[i]);
    _image->show();
    // Needed for a cut as well as a fade: a fade still running would go on setting the opacities
    // after they are fixed here.
    Tween::stop(_fade);
    if (!fade) {
        _image->setOpacity(1);
        _default->setOpacity(0);
        return;
    }
    _image->setOpacity(0);
    _fade = Tween::value(this, 0.0, 1.0, Motion::BANNER_FADE, [this](const QVariant& v) {
        const qreal t = v.toReal();
        _image->setOpacity(t);
        // The default banner can only lose opacity. In the first fade it is at 0.75 when t is
        // 0.25; in later ones it is already at 0 and stays there, where 1 - t alone would make it
        // flash up again.
        _default->setOpacity(std::min(_default->opacity(), 1 - t));
    });
}

void HallBanner::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    PanelContainer::paint(painter, option, widget);
    // Painted after the panel's own background and so covers it within the rounded corners, while
    // the shadow outside them remains.
    _frame.paint(painter, rect(), qHashMulti(0, size().width(), size().height()),
                 [this](QPainter* p) { draw_frame(p); });
}

void HallBanner::draw_frame(QPainter* p) const {
    const QRectF r = rect();
    if (r.isEmpty()) return;
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(r, RADIUS, RADIUS);
    p->setClipPath(frame);
    p->fillPath(frame, ORANGE);
    // The left 30% stays plain orange. From there pink strips grow denser towards the right: at a
    // width of 1000 they start at 300, each about 29 wide, and alpha climbs from 0 to about 0.86.
    const qreal x0 = r.width() * 0.3;
    const qreal band = (r.width() - x0) / BANDS;
    for (int i = 0; i < BANDS; ++i) {
        QColor c = PINK;
        c.setAlphaF(float(0.9 / BANDS * i));
        // The extra half unit makes neighbouring strips overlap, so no orange seam shows between
        // them.
        p->fillRect(QRectF(x0 + band * i, 0, band + 0.5, r.height()), c);
    }
    const qreal rad = r.height() * 0.62;
    p->setPen(Qt::NoPen);
    p->setBrush(Colors::at_alpha(Qt::white, 0.09));
    // Both circles are centred outside the frame, and the clip keeps only their inner part: this
    // one reaches down to 0.37 of the height, the other up to 0.68.
    p->drawEllipse(QPointF(r.width() * 0.28, -r.height() / 4), rad, rad);
    p->setBrush(Colors::at_alpha(Qt::white, 0.08));
    p->drawEllipse(QPointF(r.width() * 0.66, r.height() * 1.3), rad, rad);
}
