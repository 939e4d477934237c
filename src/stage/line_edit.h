#pragma once

#include "stage/control.h"
#include "stage/paint_cache.h"

#include <QPointer>

#include <optional>

class QGraphicsProxyWidget;
class QLineEdit;

// A single-line text field: a QLineEdit in a proxy over a themed box (normal,
// focus, read-only), so it scales with the stage and keeps the platform's input
// methods.
class LineEdit : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::LINE_EDIT };
    [[nodiscard]] int type() const override { return Type; }

    explicit LineEdit(QGraphicsItem* parent = nullptr);
    ~LineEdit() override;

    [[nodiscard]] QLineEdit* editor() const { return _edit; }
    [[nodiscard]] QString text() const;
    void set_text(const QString& text);
    void set_placeholder(const QString& text);
    void set_read_only(bool on);
    [[nodiscard]] bool editing() const { return _editing; }

    [[nodiscard]] QString theme_kind() const override { return QStringLiteral("LineEdit"); }
    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void text_changed(const QString& text);
    void submitted(const QString& text);

protected:
    [[nodiscard]] QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = {}) const override;
    void on_theme_changed() override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    [[nodiscard]] StyleBox current_style() const;
    void place_editor();

    QGraphicsProxyWidget* _proxy;
    QLineEdit* _edit;  // owned by the proxy
    bool _editing = false;
    // How far the boxes' shadows reach past the rect, looked up once per look.
    mutable std::optional<QMarginsF> _reach;
    PaintCache _cache;
};
