/*
 * Moves painting onto a global pool thread and blocks the caller until it is done.
 */
#include "stage/pool_paint.h"

#include <QPaintDevice>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace PoolPaint {

void run(const std::function<void()>& paint) {
    QThreadPool* pool = QThreadPool::globalInstance();
    // Queueing from a pool thread and waiting could deadlock once every pool thread waits like
    // this, so nested calls paint in place.
    if (pool->contains(QThread::currentThread())) {
        paint();
        return;
    }
    QSemaphore done;
    pool->start([&] {
        paint();
        done.release();
    });
    done.acquire();
}

void run(QPainter* painter, const std::function<void()>& paint) {
    const QPaintDevice* device = painter->device();
    if (device && (device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap)) run(paint);
    else paint();
}

}  // namespace PoolPaint
