#pragma once

#include "mahjong.pb.h"
#include "ui/screens/screen.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

class BoxContainer;
class Button;
class Label;
class PanelContainer;
class RecordCard;
class RecordEmpty;
class ScrollBox;
class Stage;

// The player's finished matches, newest first, paged as the list is scrolled to its end, under
// a card of the player's totals. A card opens the match's replay.
class RecordListScene : public Screen {
    Q_OBJECT
public:
    static inline const QString PATH = QStringLiteral("scenes/record/record_list");
    static inline const QString HALL_PATH = QStringLiteral("scenes/lobby/hall");
    static inline const QString REPLAY_PATH = QStringLiteral("scenes/record/replay");
    static constexpr int PAGE_LIMIT = 20;
    // How near the end of the list a scroll asks for the next page.
    static constexpr qreal PAGE_EDGE = 80;
    static constexpr double AUTO_REPLAY_SEC = 2.4;
    static inline const QString END_TEXT = QStringLiteral("— 没有更早的对局了 —");

    explicit RecordListScene(QGraphicsItem* parent = nullptr);
    ~RecordListScene() override;

    // Asks for the page after the cursor, unless one is on its way or the list is complete.
    QCoro::Task<> load_page(qint64 before_ms, QString before_ref);
    void open_replay(const QString& ref_key);

    [[nodiscard]] ScrollBox* scroll() const { return _scroll; }
    [[nodiscard]] QList<RecordCard*> cards() const;
    [[nodiscard]] RecordEmpty* empty_block() const;
    [[nodiscard]] Label* end_line() const;
    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] bool more() const { return _more; }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void build();
    void start();
    [[nodiscard]] PanelContainer* build_stats();
    void on_scrolled(qreal y);
    void on_resized();
    void add_card(const mahjong::MatchSummary& summary);
    void show_empty(const QString& title, const QString& sub);
    void add_end_line();
    QCoro::Task<> auto_replay();
    [[nodiscard]] bool portrait() const;
    [[nodiscard]] Stage* stage() const;

    QPointer<Stage> _stage;
    bool _loading = false;
    bool _more = true;
    qint64 _cursor_ms = 0;
    QString _cursor_ref;
    bool _auto_started = false;
    bool _built_portrait = false;
    qreal _last_scroll = 0;

    BoxContainer* _margin = nullptr;
    BoxContainer* _box = nullptr;
    Button* _back = nullptr;
    Label* _title = nullptr;
    ScrollBox* _scroll = nullptr;
    BoxContainer* _list = nullptr;
};
