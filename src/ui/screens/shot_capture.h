#pragma once

class QGraphicsView;
class QString;

// The picture behind Autopilot's screenshots: the view as drawn, written as a PNG file.
namespace ShotCapture {

// A failed write is not reported.
void save(QGraphicsView* view, const QString& path);
// Makes Autopilot take its screenshots with save.
void install();

}  // namespace ShotCapture
