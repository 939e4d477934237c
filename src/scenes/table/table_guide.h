#pragma once

#include "stage/control.h"
#include "stage/paint_cache.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

class Button;
class ClaimBadge;
class Label;
class PanelContainer;

// The three steps shown over a player's first round on a device: the table dimmed but for a lit
// window over what a step talks about, and a card that explains it. It covers the table screen
// and takes every press, while the table goes on underneath. Finished or skipped, it is marked
// done in the settings and does not come back.
class TableGuide : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::TABLE_GUIDE };
    [[nodiscard]] int type() const override { return Type; }

    static inline const QString DONE_KEY = QStringLiteral("guide/table_done");
    static inline const QString SHOW_FLAG = QStringLiteral("--show-guide");
    static constexpr double DIM = 0.62;
    static constexpr qreal CARD_GAP = 24;     // between the card and the focus below it
    static constexpr qreal CARD_MARGIN = 16;  // the card keeps this far from the guide's edges

    struct Step {
        QString title;
        QString body;
        QRectF focus;  // board coordinates
    };
    // The steps with the table layout of a phone or a desktop.
    [[nodiscard]] static QList<Step> steps(bool phone);

    // The settings say the guide was finished or skipped on this device.
    [[nodiscard]] static bool done();
    static void mark_done();
    // Whether a live table render that may show the guide does: not twice on one table, only
    // while a round is in play, not once done and not under the automation's flags, unless
    // SHOW_FLAG is among the user arguments.
    [[nodiscard]] static bool should_show(bool shown_before, int round, bool ended, bool done,
                                          const QStringList& user_args);

    // Made as a child of the table screen, which it covers.
    explicit TableGuide(QGraphicsItem* parent = nullptr);

    // Builds the guide over its parent with the focus windows placed over `board`, shows the
    // first step and fades in.
    void setup(QGraphicsItem* board);
    // The next step, as the next button goes; past the last one the guide finishes.
    void advance();
    // Done at once, without a sound, as the skip button goes.
    void skip();

    [[nodiscard]] int step() const { return _step; }
    // The current step's window, in the guide's own coordinates.
    [[nodiscard]] QRectF focus() const { return _focus; }
    [[nodiscard]] bool finishing() const { return _finishing; }
    [[nodiscard]] PanelContainer* card() const { return _card; }
    [[nodiscard]] Label* title() const { return _title; }
    [[nodiscard]] Label* body() const { return _body; }
    [[nodiscard]] Button* skip_button() const { return _skip; }
    [[nodiscard]] Button* next_button() const { return _next; }
    // The badges of the claiming step; none on the others.
    [[nodiscard]] Control* demo() const { return _demo; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    // The guide ends, finished or skipped.
    void finished();

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    void build_card();
    void show_step();
    void place();
    void show_demo();
    void finish();
    void draw(QPainter* painter) const;

    [[nodiscard]] QGraphicsItem* board() const;

    QGraphicsItem* _board = nullptr;
    // A board that is an object is watched, so that a freed one is never mapped through.
    bool _board_watched = false;
    QPointer<QObject> _board_alive;
    QList<Step> _steps;
    int _step = 0;
    QRectF _focus;
    bool _phone = false;
    bool _finishing = false;
    PanelContainer* _card = nullptr;
    Label* _title = nullptr;
    Label* _body = nullptr;
    Button* _skip = nullptr;
    Button* _next = nullptr;
    Control* _demo = nullptr;
    PaintCache _cache;
};
