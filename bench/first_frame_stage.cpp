// Started by stage_bench: the client's stage with the dark theme and a small themed
// screen; prints the monotonic time of the end of its first drawn frame, then quits.
#include "bench_support.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/line_edit.h"
#include "stage/panel_container.h"
#include "stage/stage.h"
#include "ui/theme/themes.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <ctime>

using Bench::monotonic_ns;

namespace {

class TimedStage : public Stage {
protected:
    void paintEvent(QPaintEvent* event) override {
        Stage::paintEvent(event);
        if (_done) return;
        _done = true;
        std::printf("%lld\n", monotonic_ns());
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    bool _done = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Themes::install();
    TimedStage stage;
    stage.resize(Stage::BASE_LANDSCAPE);
    auto* card = new PanelContainer(stage.root());
    card->set_variant(QStringLiteral("Card"));
    auto* title = new Label(QStringLiteral("登录"));
    title->set_variant(QStringLiteral("TitleLabel"));
    card->add(title);
    auto* field = new LineEdit;
    field->set_placeholder(QStringLiteral("账号"));
    card->add(field);
    auto* ok = new Button(QStringLiteral("登 录"));
    ok->set_variant(QStringLiteral("PrimaryButton"));
    card->add(ok);
    card->setGeometry(440, 200, 400, 320);
    stage.show();
    return app.exec();
}
