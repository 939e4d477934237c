#pragma once

#include <QString>

#include <cstdint>
#include <deque>
#include <vector>

// The 136 tiles of one round in drawing order. A seed gives the same wall every time; tests
// may lay tiles out themselves: `front` are drawn first, `back` first from the tail, and the
// rest comes from the seed.
class Wall {
public:
    static constexpr int SIZE = 136;

    explicit Wall(std::uint64_t seed, const std::vector<int>& front = {}, const std::vector<int>& back = {});

    [[nodiscard]] int left() const { return int(_tiles.size()); }
    [[nodiscard]] bool empty() const { return _tiles.empty(); }
    int draw();       // from the front
    int draw_tail();  // kong replacements and the wild-tile flip
    [[nodiscard]] const QString& seed_text() const { return _seed_text; }
    // Published at the round start; the seed itself is shown at its end.
    [[nodiscard]] QString commit() const;

private:
    std::deque<int> _tiles;
    QString _seed_text;
};
