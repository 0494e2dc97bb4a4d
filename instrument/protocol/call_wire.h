// The framing of library calls between libcolctl32.so and colmgr32 over the
// manager's local socket. Both ends run on the same machine, so numbers travel
// in the host's own byte order; floating point values travel as their bits,
// so a double or a float arrives exactly as it was sent.
//
// Frame: a 32-bit payload length, then the payload.
//   request: u8 name length, name, u8 argument count, per argument u8 type and
//            8 value bytes, then i64 deadline (see Request::deadline)
//   reply:   u8 status, u8 type, 8 value bytes, u32 length of the extra bytes,
//            the extra bytes (what the library copies to a caller's buffer)
// Plain C++: the library must not pull in Qt.
#pragma once

#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvorn::instrument::wire {

// File names in the runtime folder of the platform layer.
inline constexpr const char* CallSocketName = "colmgr32.sock";
inline constexpr const char* ControlSocketName = "colmgr32.ctl";

// Frames larger than this are malformed; real ones are a few dozen bytes.
inline constexpr uint32_t MaxPayload = 4096;

enum class Type : uint8_t {
    Int = 'i',    // integers of every width, as int64
    Float = 'f',  // single precision, carried as the double of the same value
    Double = 'd', // double precision
    Buffer = 'p', // a caller's buffer to be filled: the value is its size in bytes
};

struct Value {
    Type type = Type::Int;
    int64_t i = 0;
    double d = 0;

    static Value integer(int64_t v) { return {Type::Int, v, 0}; }
    static Value single(float v) { return {Type::Float, 0, static_cast<double>(v)}; }
    static Value real(double v) { return {Type::Double, 0, v}; }
    static Value buffer(int64_t size) { return {Type::Buffer, size, 0}; }

    bool isReal() const { return type == Type::Float || type == Type::Double; }
    double number() const { return isReal() ? d : static_cast<double>(i); }
};

// Now on the clock both ends share: CLOCK_MONOTONIC counts the same for every
// process of the machine, in nanoseconds.
inline int64_t monotonicNow() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

struct Request {
    std::string name;
    std::vector<Value> args;
    // monotonicNow() after which the caller no longer waits for the answer:
    // the manager then does not carry the call out. 0: the caller waits for
    // ever (test tools).
    int64_t deadline = 0;
};

enum class Status : uint8_t {
    Answered = 0,
    UnknownFunction = 1,
    // The arguments do not fit the function's parameters (count, type or
    // width): the call is not made.
    BadArguments = 2,
    // The request arrived after its deadline: the call is not made.
    Expired = 3,
};

struct Reply {
    Status status = Status::Answered;
    Value result;
    std::string extra;
};

namespace detail {

template <class T> void put(std::string& out, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
}

class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}
    template <class T> bool get(T& v) {
        if (s_.size() - pos_ < sizeof(T))
            return false;
        std::memcpy(&v, s_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }
    bool bytes(size_t n, std::string& out) {
        if (s_.size() - pos_ < n)
            return false;
        out.assign(s_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    bool atEnd() const { return pos_ == s_.size(); }

private:
    std::string_view s_;
    size_t pos_ = 0;
};

inline void putValue(std::string& out, const Value& v) {
    put(out, static_cast<uint8_t>(v.type));
    if (v.isReal())
        put(out, v.d);
    else
        put(out, v.i);
}

inline bool getValue(Reader& r, Value& v) {
    uint8_t type = 0;
    if (!r.get(type))
        return false;
    switch (static_cast<Type>(type)) {
    case Type::Int:
    case Type::Buffer:
        v.type = static_cast<Type>(type);
        return r.get(v.i);
    case Type::Float:
    case Type::Double:
        v.type = static_cast<Type>(type);
        return r.get(v.d);
    }
    return false;
}

inline std::string frame(std::string payload) {
    std::string out;
    out.reserve(payload.size() + 4);
    put(out, static_cast<uint32_t>(payload.size()));
    out += payload;
    return out;
}

} // namespace detail

// A whole frame, length included. Names longer than 255 bytes or more than
// 255 arguments cannot be framed: empty.
inline std::string encodeRequest(const Request& r) {
    if (r.name.size() > 255 || r.args.size() > 255)
        return {};
    std::string p;
    detail::put(p, static_cast<uint8_t>(r.name.size()));
    p += r.name;
    detail::put(p, static_cast<uint8_t>(r.args.size()));
    for (const auto& a : r.args)
        detail::putValue(p, a);
    detail::put(p, r.deadline);
    return detail::frame(std::move(p));
}

inline std::optional<Request> decodeRequest(std::string_view payload) {
    detail::Reader r(payload);
    Request req;
    uint8_t nameLen = 0;
    uint8_t argc = 0;
    if (!r.get(nameLen) || nameLen == 0 || !r.bytes(nameLen, req.name) || !r.get(argc))
        return std::nullopt;
    req.args.resize(argc);
    for (auto& a : req.args)
        if (!detail::getValue(r, a))
            return std::nullopt;
    if (!r.get(req.deadline) || req.deadline < 0 || !r.atEnd())
        return std::nullopt;
    return req;
}

inline std::string encodeReply(const Reply& r) {
    std::string p;
    detail::put(p, static_cast<uint8_t>(r.status));
    detail::putValue(p, r.result);
    detail::put(p, static_cast<uint32_t>(r.extra.size()));
    p += r.extra;
    return detail::frame(std::move(p));
}

inline std::optional<Reply> decodeReply(std::string_view payload) {
    detail::Reader r(payload);
    Reply reply;
    uint8_t status = 0;
    uint32_t extraLen = 0;
    if (!r.get(status) || status > static_cast<uint8_t>(Status::Expired) ||
        !detail::getValue(r, reply.result) || !r.get(extraLen) || !r.bytes(extraLen, reply.extra) ||
        !r.atEnd())
        return std::nullopt;
    reply.status = static_cast<Status>(status);
    return reply;
}

// The payload length at the front of a frame; empty when fewer than 4 bytes.
inline std::optional<uint32_t> payloadLength(std::string_view buffered) {
    if (buffered.size() < 4)
        return std::nullopt;
    uint32_t n = 0;
    std::memcpy(&n, buffered.data(), 4);
    return n;
}

} // namespace halvorn::instrument::wire
