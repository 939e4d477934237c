#pragma once

// Every broken frame is logged, by Qt or by protobuf; at a fuzzer's rate the logging would be
// most of the work. A fatal message still ends the run, as a crash the fuzzer reports.
#include <QtGlobal>

#include <google/protobuf/stubs/logging.h>

#include <cstdio>
#include <cstdlib>

inline void quiet_logs() {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtFatalMsg) return;
        std::fprintf(stderr, "%s\n", qPrintable(text));
        std::abort();
    });
    google::protobuf::SetLogHandler(
        [](google::protobuf::LogLevel level, const char*, int, const std::string& text) {
            if (level == google::protobuf::LOGLEVEL_FATAL)
                std::fprintf(stderr, "%s\n", text.c_str());
        });
}
