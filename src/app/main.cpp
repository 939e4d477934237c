#include "app.h"
#include "box_container.h"
#include "color_rect.h"
#include "label.h"
#include "palette.h"
#include "stage.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessivane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessivane"));
    QApplication::setApplicationVersion(QStringLiteral("0.1.0"));

    App app;
    Stage& stage = app.stage();
    stage.setWindowTitle(QStringLiteral("Tessivane"));
    auto* felt = new ColorRect(Palette::BG_DEEP, stage.root());
    felt->set_fill_parent(true);
    auto* column = new BoxContainer(Qt::Vertical, stage.root());
    column->set_fill_parent(true);
    auto* title = new Label(QStringLiteral("Tessivane"));
    title->set_variant(QStringLiteral("TitleLabel"));
    title->add_font_size_override(64);
    column->add_stretch();
    column->add(title, 0, Qt::AlignCenter);
    column->add_stretch();

    stage.resize(Stage::BASE_LANDSCAPE);
    stage.show();
    return qapp.exec();
}
