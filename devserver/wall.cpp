/*
 * Deals a round's wall from a seed: the constructor fixes the whole order at once, and draw and
 * draw_tail then take from opposite ends of one deque, so they share the remaining tiles. Both
 * return 0 once it is empty.
 */
#include "devserver/wall.h"

#include "devserver/hand_rules.h"

#include <QCryptographicHash>

#include <algorithm>
#include <random>

Wall::Wall(std::uint64_t seed, const std::vector<int>& front, const std::vector<int>& back) {
    _seed_text = QString::number(seed, 16);
    std::vector<int> rest;
    for (int t : HandRules::kinds())
        for (int k = 0; k < 4; ++k) rest.push_back(t);
    // Our own Fisher-Yates, so a seed deals the same wall with every standard library.
    std::mt19937_64 rng(seed);
    for (std::size_t i = rest.size() - 1; i > 0; --i) std::swap(rest[i], rest[rng() % (i + 1)]);
    // Takes one copy out of the shuffled rest, so a laid tile is not dealt twice; a fifth copy of
    // a kind is skipped.
    auto take = [&](int t) {
        auto it = std::find(rest.begin(), rest.end(), t);
        if (it == rest.end()) return false;
        rest.erase(it);
        return true;
    };
    for (int t : front)
        if (take(t)) _tiles.push_back(t);
    std::vector<int> tail;
    for (int t : back)
        if (take(t)) tail.push_back(t);
    _tiles.insert(_tiles.end(), rest.begin(), rest.end());
    // Reversed because draw_tail pops the end: back {5, 6} is stored as 6, 5 and drawn 5 first.
    _tiles.insert(_tiles.end(), tail.rbegin(), tail.rend());
}

int Wall::draw() {
    if (_tiles.empty()) return 0;
    const int t = _tiles.front();
    _tiles.pop_front();
    return t;
}

int Wall::draw_tail() {
    if (_tiles.empty()) return 0;
    const int t = _tiles.back();
    _tiles.pop_back();
    return t;
}

QString Wall::commit() const {
    return QString::fromLatin1(
        QCryptographicHash::hash(_seed_text.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}
