/*
 * Converts between protobuf messages and the byte frames on the wire. Outgoing content passes
 * through to_bytes and then encode; incoming frames pass through decode and then from_bytes, with
 * the caller choosing the message type from the id in between.
 */
#include "net/codec.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>

#include <vector>

namespace {

constexpr int PARSE_FAILED = -1;
constexpr int GROUP_FIELD = -2;

// protobuf keeps a group that arrives for an unknown field (or for a known field in the
// wrong wire type) among the unknown fields; proto3 has no groups, so any such field fails.
bool holds_group(const google::protobuf::Message& msg) {
    const auto* reflection = msg.GetReflection();
    const auto& unknown = reflection->GetUnknownFields(msg);
    for (int i = 0; i < unknown.field_count(); ++i)
        if (unknown.field(i).type() == google::protobuf::UnknownField::TYPE_GROUP) return true;
    std::vector<const google::protobuf::FieldDescriptor*> fields;
    // ListFields gives only fields that are set, so the recursion follows content actually
    // received and ends at empty messages.
    reflection->ListFields(msg, &fields);
    for (const auto* field : fields) {
        if (field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) continue;
        if (!field->is_repeated()) {
            if (holds_group(reflection->GetMessage(msg, field))) return true;
            continue;
        }
        for (int i = 0; i < reflection->FieldSize(msg, field); ++i)
            if (holds_group(reflection->GetRepeatedMessage(msg, field, i))) return true;
    }
    return false;
}

}  // namespace

namespace Codec {

QByteArray encode(int proto_id, const QByteArray& body) {
    QByteArray out;
    out.reserve(HEADER_SIZE + body.size());
    // High byte first: 1001 becomes 0x03 0xE9. Just the low 16 bits are kept, so ids must lie in 0
    // to 65535.
    out.append(char((proto_id >> 8) & 0xff));
    out.append(char(proto_id & 0xff));
    out.append(body);
    return out;
}

std::optional<Frame> decode(const QByteArray& frame) {
    if (frame.size() < HEADER_SIZE) return std::nullopt;
    // Unsigned bytes keep values above 127 positive: 0x03 and 0xE9 give 3 * 256 + 233 = 1001.
    const auto* p = reinterpret_cast<const unsigned char*>(frame.constData());
    return Frame{p[0] * 256 + p[1], frame.mid(HEADER_SIZE)};
}

QByteArray to_bytes(const google::protobuf::Message& msg) {
    std::string out;
    {
        // The inner scope ends before out is read, because the coded stream hands back its unused
        // buffer space on destruction.
        google::protobuf::io::StringOutputStream stream(&out);
        google::protobuf::io::CodedOutputStream coded(&stream);
        coded.SetSerializationDeterministic(true);
        msg.SerializeToCodedStream(&coded);
    }
    return QByteArray(out.data(), qsizetype(out.size()));
}

int from_bytes(google::protobuf::Message& msg, const QByteArray& body) {
    if (!msg.ParseFromArray(body.constData(), int(body.size()))) return PARSE_FAILED;
    // Must precede DiscardUnknownFields, which would erase the groups being looked for.
    if (holds_group(msg)) return GROUP_FIELD;
    msg.DiscardUnknownFields();
    return 0;
}

}  // namespace Codec
