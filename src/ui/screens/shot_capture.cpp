/*
 * Grabs the view widget into a pixmap, saves it as PNG, and registers that function with
 * Autopilot.
 */
#include "ui/screens/shot_capture.h"

#include "core/autopilot.h"

#include <QGraphicsView>
#include <QPixmap>

namespace ShotCapture {

void save(QGraphicsView* view, const QString& path) { view->grab().save(path, "PNG"); }

void install() { Autopilot::set_capture(&save); }

}  // namespace ShotCapture
