#pragma once

#include <QByteArray>

#include <optional>

namespace google::protobuf {
class Message;
}

// One frame = a 2-byte big-endian command id, then the proto3 body (possibly empty).
namespace Codec {

inline constexpr int HEADER_SIZE = 2;

struct Frame {
    int id = 0;
    QByteArray body;
};

[[nodiscard]] QByteArray encode(int proto_id, const QByteArray& body);

// Empty for a frame shorter than the header.
[[nodiscard]] std::optional<Frame> decode(const QByteArray& frame);

// The body of a message: deterministic, so equal content gives equal bytes.
[[nodiscard]] QByteArray to_bytes(const google::protobuf::Message& msg);

// Decodes a body into msg and drops the fields it does not know; a group anywhere fails.
// 0 on success, else a negative failure code.
[[nodiscard]] int from_bytes(google::protobuf::Message& msg, const QByteArray& body);

}  // namespace Codec
