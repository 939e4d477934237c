/*
 * Fits a graphics scene to its window: a resize derives orientation, design size and scene size
 * from the viewport, then sizes scene and root, scales the view and signals. The last fit is kept,
 * so a change can be told from a repeat, and a window without area leaves that fit in place.
 */
#include "stage/stage.h"

#include <QResizeEvent>

std::optional<Stage::Fit> Stage::fit(const QSize& window) {
    if (window.width() <= 0 || window.height() <= 0) return std::nullopt;
    Fit f;
    f.portrait = window.height() > window.width();
    f.design = f.portrait ? BASE_PORTRAIT : BASE_LANDSCAPE;
    f.scene = QSizeF(f.design);
    // A 1600x720 window is wider in shape than 1280x720, so the scene becomes 720 * 1600 / 720 =
    // 1600 wide; a 1000x1000 one counts as landscape and grows to 1280x1280.
    const qreal aspect = qreal(window.width()) / window.height();
    const qreal design_aspect = qreal(f.design.width()) / f.design.height();
    // The design is the least a screen gets: the scene grows to the window's shape, never bars.
    if (aspect > design_aspect) f.scene.setWidth(f.design.height() * aspect);
    else if (aspect < design_aspect) f.scene.setHeight(f.design.width() / aspect);
    return f;
}

Stage::Stage(QWidget* parent) : QGraphicsView(parent), _scene(new QGraphicsScene(this)), _root(new Control) {
    setScene(_scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignCenter);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Only what changed is drawn again; items report all they paint in their bounding rects.
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    _scene->setBackgroundBrush(Qt::black);
    _root->setObjectName(QStringLiteral("StageRoot"));
    _root->set_mouse_filter(Control::MouseFilter::PASS);
    _scene->addItem(_root);
    _scene->setSceneRect(QRectF(QPointF(), _fit.scene));
    _root->setGeometry(_scene->sceneRect());
}

Stage::~Stage() {
    // Items go before the scene's own teardown, while their parents still exist.
    delete _root;
}

void Stage::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    apply_fit(viewport()->size());
}

void Stage::apply_fit(const QSize& window) {
    const auto f = fit(window);
    if (!f) return;
    const bool turned = f->portrait != _fit.portrait;
    const bool redesigned = f->design != _fit.design;
    _fit = *f;
    const QRectF rect(QPointF(), _fit.scene);
    if (_scene->sceneRect() != rect) {
        _scene->setSceneRect(rect);
        _root->setGeometry(rect);
    }
    // Both ratios agree up to rounding, as the scene has the window's aspect; at 1920x1080 each is
    // 1.5.
    const qreal s = std::min(window.width() / rect.width(), window.height() / rect.height());
    setTransform(QTransform::fromScale(s, s));
    // Signals go out last, so that slots read the new fit, root size and scale.
    if (redesigned) Q_EMIT design_size_changed(_fit.design);
    if (turned) Q_EMIT orientation_changed(_fit.portrait);
    Q_EMIT resized();
}
