#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessivane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessivane"));
    QApplication::setApplicationVersion(QStringLiteral("0.1.0"));

    QGraphicsScene scene(0, 0, 1280, 720);
    scene.setBackgroundBrush(QColor(0x0f, 0x3d, 0x2e));
    auto* title = scene.addSimpleText(QStringLiteral("Tessivane"), QFont(QString(), 64, QFont::Bold));
    title->setBrush(QColor(0xf4, 0xef, 0xe2));
    title->setPos((scene.width() - title->boundingRect().width()) / 2, 280);

    QGraphicsView view(&scene);
    view.setWindowTitle(QStringLiteral("Tessivane"));
    view.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    view.resize(1280, 720);
    view.show();
    return app.exec();
}
