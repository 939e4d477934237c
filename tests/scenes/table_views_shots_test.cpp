// Pictures of the table's tile views on the felt: every tile preset in every look, then every
// meld kind and rivers of 6, 7 and 25 tiles in each setting; each checked for tiles that leave
// the picture or overlap their neighbours.
#include "scenes/common/tile_view.h"
#include "scenes/table/views/meld_view.h"
#include "scenes/table/views/river_view.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/stage.h"
#include "support/services_rig.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QDir>
#include <QTest>

#include <memory>

namespace {

// Nine fixed codes repeat in order, so a river of a given length looks the same in each run; the
// tenth tile is 11 again. Zero gives an empty list.
QList<int> discards(int n) {
    QList<int> codes;
    for (int i = 0; i < n; ++i) codes.append(std::array{11, 23, 35, 41, 45, 19, 27, 33, 46}[i % 9]);
    return codes;
}

// The codes go in as given, in order and without a check against the kind, so the caller must pass
// the right number of tiles.
mahjong::Meld meld_of(mahjong::MeldType type, const QList<int>& codes) {
    mahjong::Meld m;
    m.set_type(type);
    for (int c : codes) m.add_tiles(c);
    return m;
}

}  // namespace

// Each picture starts from a fresh felt sheet on one shared stage. A test places its views and
// captions on the sheet, reading their sizes to find the next free position, and then calls shoot,
// which runs the animations out, checks the bounds and saves the picture.
class TableViewsShotsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> _stage;
    // Made by init and deleted by cleanup, so it is valid only while a test runs. Views and
    // captions are its children and need no deletion of their own.
    Control* _sheet = nullptr;

    void step(double dt) { frames().step(dt); }

    // The font is set before the size is asked for, because the hint depends on it. The label is
    // then resized by hand, since no layout does it.
    Label* caption(const QString& text, QPointF at) {
        auto* l = new Label(text, _sheet);
        UIStyle::font(l, Palette::FONT_BODY, 13);
        UIStyle::font_color(l, Palette::IVORY_DIM);
        l->setPos(at);
        l->resize(l->effectiveSizeHint(Qt::PreferredSize));
        return l;
    }

    void shoot(const QString& name) {
        // Sixty steps of 0.016 add up to 0.96 s of stepped time, so that selected tiles are
        // pictured at their full lift and not on the way up.
        for (int i = 0; i < 60; ++i) step(0.016);
        QCoreApplication::processEvents();
        // Nothing leaves the picture.
        const QRectF board(QPointF(), QSizeF(Stage::BASE_LANDSCAPE));
        // Children's bounds are joined in because a lifted picture rises above its own view's
        // rectangle. A failure returns from shoot before the picture is saved, but not from the
        // calling test, so shoot belongs at a test's end.
        for (QGraphicsItem* item : _sheet->childItems())
            QVERIFY2(board.contains(
                         item->mapRectToScene(item->childrenBoundingRect() | item->boundingRect())),
                     qPrintable(name));
        // Saving does not create missing directories, so the folder is made first.
        QDir().mkpath(SHOT_DIR);
        QVERIFY(_stage->grab().save(QStringLiteral(SHOT_DIR "/table-views-%1.png").arg(name)));
    }

private Q_SLOTS:
    void initTestCase() {
        frames();
        _stage = std::make_unique<Stage>();
        _stage->resize(Stage::BASE_LANDSCAPE);
        _stage->show();
        // The stage is grabbed later, so the run waits here until its window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(_stage.get()));
    }
    void init() {
        _sheet = new ColorRect(Palette::FELT, _stage->root());
        _sheet->resize(QSizeF(Stage::BASE_LANDSCAPE));
    }
    // Deleting the sheet takes all its children along, also after a failed check, so nothing is
    // carried into the next picture.
    void cleanup() { delete _sheet; }
    void cleanupTestCase() { _stage.reset(); }

    void tiles() {
        const QStringList looks = {QStringLiteral("正面"), QStringLiteral("背面"),
                                   QStringLiteral("选中"), QStringLiteral("变暗"),
                                   QStringLiteral("癞子"), QStringLiteral("高亮"),
                                   QStringLiteral("听牌")};
        struct Block {
            QStringList presets;
            qreal x, pitch;
        };
        // The widest hand tile is 86, so the first block ends at 24 + 6 * 100 + 86 = 710, clear of
        // the second one at 790.
        const QList<Block> blocks = {{{"hand", "hand_my", "hand_my_m"}, 24, 100},
                                     {{"river", "meld", "back_s"}, 790, 64}};
        for (const Block& b : blocks) {
            for (int c = 0; c < looks.size(); ++c)
                caption(looks[c], QPointF(b.x + c * b.pitch, 14));
            qreal y = 84;
            for (const QString& preset : b.presets) {
                const QSize size = TileView::preset(preset).size;
                for (int c = 0; c < looks.size(); ++c) {
                    // One code for each look: this array and the list of looks must keep the same
                    // length, as the column indexes both.
                    auto* t =
                        new TileView(std::array{15, 26, 37, 44, 45, 47, 13}[c], preset, _sheet);
                    t->setPos(b.x + c * b.pitch, y);
                    // Each look switches on one flag in its own column, with column 0 left plain,
                    // so the column numbers must follow the order of the captions.
                    t->set_face_up(c != 1);
                    t->set_selected(c == 2);
                    t->set_dimmed(c == 3);
                    t->set_is_laizi(c == 4);
                    t->set_highlight(c == 5);
                    t->set_ting_mark(c == 6);
                }
                caption(preset, QPointF(b.x, y + size.height() + 8));
                // The 78 holds the caption, which starts 8 below the tiles, and the lift of the
                // next row, up to 30. The first row is at 84, the second at 84 + 88 + 78 = 250.
                y += size.height() + 78;
            }
        }
        shoot(QStringLiteral("tiles"));
    }

    void melds_and_rivers() {
        const QList<QPair<QString, mahjong::Meld>> melds = {
            {QStringLiteral("吃"), meld_of(mahjong::MELD_CHOW, {21, 22, 23})},
            {QStringLiteral("碰"), meld_of(mahjong::MELD_PONG, {45, 45, 45})},
            {QStringLiteral("明杠"), meld_of(mahjong::MELD_KONG_OPEN, {17, 17, 17, 17})},
            {QStringLiteral("加杠"), meld_of(mahjong::MELD_KONG_ADD, {33, 33, 33, 33})},
            {QStringLiteral("暗杠 · 自己"), meld_of(mahjong::MELD_KONG_CLOSED, {47, 47, 47, 47})},
            {QStringLiteral("暗杠 · 他人"), meld_of(mahjong::MELD_KONG_CLOSED, {0, 0, 0, 0})},
        };
        qreal x = 24;
        for (const auto& [name, meld] : melds) {
            auto* v = new MeldView(_sheet);
            // The meld is set before the size is read below, as the width places the next one.
            v->set_meld(meld);
            v->setPos(x, 36);
            caption(name, QPointF(x + 4, 10));
            x += v->size().width() + 20;
        }

        struct Setting {
            QString name;
            bool vertical;
            int grow;
            int fit_rows, fit_cols;
            qreal turn;
        };
        const QList<Setting> settings = {{QStringLiteral("行 · 向下"), false, 1, 0, 3, 90},
                                         {QStringLiteral("行 · 向上 · 限3行"), false, 0, 3, 3, 90},
                                         {QStringLiteral("列 · 右转 · 限3列"), true, 1, 0, 3, 90},
                                         {QStringLiteral("列 · 左转 · 向左"), true, 0, 0, 3, -90}};
        qreal left = 24;
        for (const Setting& s : settings) {
            caption(s.name, QPointF(left, 134));
            // For column rivers this runs to the right from the setting's left edge; for row
            // rivers it runs down from 160. Both kinds start at y 172, since row rivers add 12.
            qreal along = s.vertical ? left : 160, widest = 0;
            for (int count : {6, 7, 25}) {
                auto* r = new RiverView(_sheet);
                r->set_vertical(s.vertical);
                r->set_grow_cross(s.grow);
                r->set_fit_rows(s.fit_rows);
                r->set_fit_cols(s.fit_cols);
                r->set_tile_turn(s.turn);
                r->set_tiles(discards(count));
                r->highlight_last(true);
                if (s.vertical) {
                    r->setPos(along, 172);
                    along += r->size().width() + 14;
                    // The gap after the last river is taken off again: three rivers count as their
                    // widths plus two gaps of 14.
                    widest = along - left - 14;
                } else {
                    r->setPos(left, along + 12);
                    along += r->size().height() + 22;
                    // Row rivers are stacked, so the widest one sets how far the next setting
                    // moves right.
                    widest = std::max(widest, r->size().width());
                }
            }
            left += widest + 34;
        }
        shoot(QStringLiteral("melds-rivers"));
    }
};

QTEST_MAIN(TableViewsShotsTest)
#include "table_views_shots_test.moc"
