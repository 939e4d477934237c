#pragma once
// Messages in the JSON form the dev server's control lines take, for scripted rounds
// ({"cmd": "scenario", "script": [...]}).
#include "mahjong.pb.h"

#include <google/protobuf/util/json_util.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

inline QJsonObject json_of(const google::protobuf::Message& m) {
    std::string out;
    google::protobuf::util::JsonPrintOptions opts;
    opts.preserve_proto_field_names = true;
    (void)google::protobuf::util::MessageToJsonString(m, &out, opts);
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

// One step of a script: these events, sent as one notice.
inline QJsonObject events_step(const QList<mahjong::TableEvent>& events) {
    QJsonArray list;
    for (const mahjong::TableEvent& ev : events) list.append(json_of(ev));
    return QJsonObject{{"events", list}};
}
