#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

class Control;
class QGraphicsItem;
class QGraphicsWidget;

// Enlarges the small label and button texts under a root on phones, once each, and
// scales whole controls for phones. A control marked SKIP keeps, with everything
// under it, its own sizes.
class PhoneText : public QObject {
    Q_OBJECT
public:
    static constexpr const char* SKIP = "phone_text_skip";
    static constexpr const char* BOOSTED = "phone_boosted";
    static constexpr double ZOOM = 1.3;  // default scale of zoom_whole
    static constexpr int SMALL = 16;     // the largest font size that is enlarged
    static constexpr double FACTOR = 1.5;
    static constexpr int CAP = 22;  // the largest enlarged size

    // Puts one under root that serves root's subtree, for root's life: what is there now
    // is enlarged at once, what enters later at the end of the frame it entered in.
    static PhoneText* attach(QGraphicsWidget* root);

    // Marks c SKIP and scales it by zoom about its size times anchor.
    static void zoom_whole(QGraphicsWidget* c, const QPointF& anchor = {0.5, 0.5}, double zoom = ZOOM);
    // Marks c so that it and everything under it keep their sizes.
    static void skip(QObject* c);

    // The font size a text of this size gets on a phone.
    [[nodiscard]] static int enlarged(int size);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PhoneText(QGraphicsWidget* root);
    void walk(QGraphicsItem* from);
    void enlarge(Control* c);
    [[nodiscard]] bool skipped(QGraphicsItem* item) const;
    void flush();

    QPointer<QGraphicsWidget> _root;
    QList<QPointer<QObject>> _entered;
    bool _queued = false;
};
