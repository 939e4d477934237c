#pragma once

#include "mahjong.pb.h"
#include "stage/button.h"

#include <QString>

class BoxContainer;
class Label;

// One finished match of the records: ruleset, finish time and tags, the players in seat
// order, and the player's own score and money result. The whole card is one button; a
// press asks for the match's replay.
class RecordCard : public Button {
    Q_OBJECT
public:
    enum { Type = ItemType::RECORD_CARD };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr qreal MIN_HEIGHT = 108;
    static constexpr qreal MIN_HEIGHT_PORTRAIT = 170;
    static constexpr qreal INFO_MIN_W = 300;
    static constexpr qreal RESULT_MIN_W = 190;
    static constexpr qreal AVATAR = 36;
    static constexpr qreal CELL_W = 78;
    static constexpr qreal CELL_W_PORTRAIT = 64;

    // uid: the player whose result the card shows; names: the game list's names by id.
    RecordCard(const mahjong::MatchSummary& summary, quint64 uid, const QMap<QString, QString>& names,
               bool portrait, QGraphicsItem* parent = nullptr);

    [[nodiscard]] const mahjong::MatchSummary& summary() const { return _summary; }
    [[nodiscard]] bool portrait() const { return _portrait; }

    // The colours of the score and money texts: green above 0, red below, dim at 0.
    [[nodiscard]] static QColor result_color(qint64 v);
    // "+3 分", "-3 分", "0 分".
    [[nodiscard]] static QString score_text(qint64 score);

Q_SIGNALS:
    void chosen(const QString& ref_key);

protected:
    [[nodiscard]] QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = {}) const override;

private:
    [[nodiscard]] QGraphicsWidget* build_info(const QMap<QString, QString>& names);
    [[nodiscard]] QGraphicsWidget* build_players(quint64 uid);
    [[nodiscard]] QGraphicsWidget* build_result(quint64 uid);

    mahjong::MatchSummary _summary;
    bool _portrait;
};
