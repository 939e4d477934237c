/*
 * Swaps the screen under the layer. Both replace(), which defers to the end of the frame, and
 * show_at_once() end in show_now(), and a shared generation counter decides which deferred request
 * still counts.
 */
#include "ui/screens/screen_host.h"

#include "core/clock.h"
#include "stage/control.h"
#include "ui/screens/scene_fade.h"
#include "ui/screens/screen.h"
#include "ui/screens/screen_registry.h"
#include "ui/theme/ui_style.h"

ScreenHost::ScreenHost(Control* layer, QObject* parent) : QObject(parent), _layer(layer) {}

ScreenHost::~ScreenHost() = default;

QString ScreenHost::current_path() const { return _current ? _current->path() : QString(); }

void ScreenHost::replace(std::shared_ptr<const ScreenKind> kind) {
    // Only the newest replacement asked for in a frame is shown.
    const int gen = ++_generation;
    QPointer<ScreenHost> self(this);
    Clock::instance().defer([self, gen, kind = std::move(kind)] {
        // Two requests in one frame may take generations 5 and 6; the first then finds 6 and does
        // nothing. The QPointer covers a host destroyed before the frame ends.
        if (self && gen == self->_generation) self->show_now(kind);
    });
}

void ScreenHost::show_at_once(const std::shared_ptr<const ScreenKind>& kind) {
    ++_generation;
    show_now(kind);
}

void ScreenHost::plain_change(const QString& path) {
    auto kind = ScreenRegistry::find(path);
    if (!kind || !kind->make || (kind->prepare && !kind->prepare())) {
        qCritical("[scene] 无法打开画面 %s", qPrintable(path));
        return;
    }
    replace(std::move(kind));
}

void ScreenHost::show_now(const std::shared_ptr<const ScreenKind>& kind) {
    if (!_layer || !kind || !kind->make) return;
    // Made before the old screen is touched, so a factory that returns null leaves the current one
    // on show.
    Screen* next = kind->make();
    if (!next) {
        qCritical("[scene] 无法打开画面 %s", qPrintable(kind->path));
        return;
    }
    if (Screen* old = _current) {
        old->set_shown(false);
        old->hide();
        UIStyle::drop(old);
    }
    next->set_path(kind->path);
    next->setParentItem(_layer);
    next->setZValue(0);
    next->set_fill_parent(true);
    next->set_shown(true);
    // Set before the signal, so that its receivers already get the new screen from current().
    _current = next;
    Q_EMIT screen_changed(next);
}
