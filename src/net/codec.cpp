#include "codec.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>

namespace Codec {

QByteArray encode(int proto_id, const QByteArray& body) {
    QByteArray out;
    out.reserve(HEADER_SIZE + body.size());
    out.append(char((proto_id >> 8) & 0xff));
    out.append(char(proto_id & 0xff));
    out.append(body);
    return out;
}

std::optional<Frame> decode(const QByteArray& frame) {
    if (frame.size() < HEADER_SIZE) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(frame.constData());
    return Frame{p[0] * 256 + p[1], frame.mid(HEADER_SIZE)};
}

QByteArray to_bytes(const google::protobuf::Message& msg) {
    std::string out;
    {
        google::protobuf::io::StringOutputStream stream(&out);
        google::protobuf::io::CodedOutputStream coded(&stream);
        coded.SetSerializationDeterministic(true);
        msg.SerializeToCodedStream(&coded);
    }
    return QByteArray(out.data(), qsizetype(out.size()));
}

int from_bytes(google::protobuf::Message& msg, const QByteArray& body) {
    if (!msg.ParseFromArray(body.constData(), int(body.size()))) return -1;
    msg.DiscardUnknownFields();
    return 0;
}

}  // namespace Codec
