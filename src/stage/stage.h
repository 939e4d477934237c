#pragma once

#include "stage/control.h"

#include <QGraphicsScene>
#include <QGraphicsView>

#include <optional>

// The window: one view over one scene. Screens are laid out at a design size that
// follows the window's shape; the scene is the design size grown wider or taller to the
// window's aspect, and the view scales it to fill the window exactly.
class Stage : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr QSize BASE_LANDSCAPE{1280, 720};
    static constexpr QSize BASE_PORTRAIT{480, 854};

    struct Fit {
        QSize design;   // BASE_LANDSCAPE or BASE_PORTRAIT
        QSizeF scene;   // the design size grown in one direction to the window's aspect
        bool portrait;  // taller than wide; a square is landscape
        bool operator==(const Fit&) const = default;
    };
    // Nothing for a window with a side of 0 or less (minimised): keep what was.
    [[nodiscard]] static std::optional<Fit> fit(const QSize& window);

    explicit Stage(QWidget* parent = nullptr);
    ~Stage() override;

    [[nodiscard]] QGraphicsScene* stage_scene() const { return _scene; }
    // The control at the scene's full size that screens and overlays go into.
    [[nodiscard]] Control* root() const { return _root; }
    [[nodiscard]] QSize design_size() const { return _fit.design; }
    [[nodiscard]] bool is_portrait() const { return _fit.portrait; }
    // Window pixels per design pixel.
    [[nodiscard]] qreal view_scale() const { return transform().m11(); }

Q_SIGNALS:
    // After every change of the window's size, once orientation and scene are updated.
    void resized();
    void orientation_changed(bool portrait);
    void design_size_changed(QSize design);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply_fit(const QSize& window);

    QGraphicsScene* _scene;
    Control* _root;
    Fit _fit{BASE_LANDSCAPE, QSizeF(BASE_LANDSCAPE), false};
};
