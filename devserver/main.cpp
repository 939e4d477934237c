/*
 * Turns the command line into settings for a DevServer and its lobby, starts listening and runs
 * Qt's event loop until it quits. The settings are written before listen(), so they are in place
 * before a client can connect. Standard output carries the connect line; a failed start goes to
 * standard error and gives exit code 1.
 */
#include "devserver/dev_server.h"
#include "devserver/lobby.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QtDebug>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessivane-devserver"));

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Game server for developing and testing the client."));
    args.addHelpOption();
    args.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0 picks one)."),
                    QStringLiteral("port"), QString::number(DevServer::DEFAULT_PORT)});
    args.addOption({QStringLiteral("path"), QStringLiteral("Path of the game endpoint."),
                    QStringLiteral("path"), QStringLiteral("/ws")});
    args.addOption({QStringLiteral("bots-after"),
                    QStringLiteral("Bots take the free seats of a tier room this many ms after a player is ready (-1: never)."),
                    QStringLiteral("ms"), QStringLiteral("8000")});
    args.addOption({QStringLiteral("bot-delay"), QStringLiteral("A bot's thinking time in ms while a player watches."),
                    QStringLiteral("ms"), QStringLiteral("600")});
    args.addOption({QStringLiteral("round-delay"), QStringLiteral("The pause in ms between a round's end and the next."),
                    QStringLiteral("ms"), QStringLiteral("3000")});
    args.addOption({QStringLiteral("log-frames"), QStringLiteral("How many of the latest frames the frame log keeps."),
                    QStringLiteral("n"), QString::number(DevServer::DEFAULT_LOG_FRAMES)});
    // process() ends the program itself on --help or an unknown option, so the code below runs
    // only with a command line that parsed.
    args.process(app);

    DevServer server;
    server.set_log_frames(args.value(QStringLiteral("log-frames")).toLongLong());
    auto& config = server.lobby().config();
    // toLongLong() gives 0 for text that is not a number, so "--bots-after abc" acts as 0 and not
    // as the default of 8000.
    config.bot_fill_ms = args.value(QStringLiteral("bots-after")).toLongLong();
    config.table.bot_delay_ms = args.value(QStringLiteral("bot-delay")).toLongLong();
    config.table.round_delay_ms = args.value(QStringLiteral("round-delay")).toLongLong();
    bool port_ok = false;
    const uint port = args.value(QStringLiteral("port")).toUInt(&port_ok);
    // The range test must come before the cast to quint16, which would turn 65536 into 0, the
    // value that picks a free port.
    if (!port_ok || port > 65535 || !server.listen(quint16(port), args.value(QStringLiteral("path")))) {
        std::fprintf(stderr, "tessivane-devserver: cannot listen on 127.0.0.1:%s\n",
                     qPrintable(args.value(QStringLiteral("port"))));
        return 1;
    }
    // The first line tells scripts where to connect; /ctl on the same port takes control lines.
    std::printf("listening %s\n", qPrintable(server.url()));
    // Output to a pipe is buffered in blocks, so without the flush a waiting script would not see
    // the line while the event loop runs.
    std::fflush(stdout);
    return app.exec();
}
