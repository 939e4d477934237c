#pragma once

#include <functional>

class QPainter;

// Qt's raster engine hands every fill of more than about a hundred spans to the global thread
// pool and waits for it; an anti-aliased fill makes a span of each edge pixel, so a line of
// glyphs or a rounded box is a wake and a wait for every few rows. On a thread of that pool it
// fills at once. The caller waits, so what it hands over may use its own stack and painter.
// What runs there must not make fonts or pixmaps: those belong to the program's thread.
namespace PoolPaint {

// Runs paint on a thread of the global pool and returns when it is done; at once when already
// on one.
void run(const std::function<void()>& paint);
// The same for paint that draws with painter, but only while that draws on a picture: a window
// is painted on the program's thread.
void run(QPainter* painter, const std::function<void()>& paint);

}  // namespace PoolPaint
