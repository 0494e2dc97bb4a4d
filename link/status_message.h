// The 12-byte status message of the status service. All integers big-endian.
#pragma once

#include <array>
#include <cstdint>

namespace halvorn::link {

// Where the status service listens on the loopback address.
constexpr uint16_t StatusServicePort = 22301;

struct StatusMessage {
    int16_t Length = 12;
    std::array<char, 4> Tag{'S', 'T', 'A', 'T'};
    int16_t Code = 0;
    int32_t Value = 0;

    static constexpr int Size = 12;

    std::array<uint8_t, Size> encode() const {
        std::array<uint8_t, Size> b{};
        const auto len = static_cast<uint16_t>(Length);
        const auto code = static_cast<uint16_t>(Code);
        const auto value = static_cast<uint32_t>(Value);
        b[0] = static_cast<uint8_t>(len >> 8);
        b[1] = static_cast<uint8_t>(len);
        for (int i = 0; i < 4; ++i)
            b[2 + i] = static_cast<uint8_t>(Tag[i]);
        b[6] = static_cast<uint8_t>(code >> 8);
        b[7] = static_cast<uint8_t>(code);
        for (int i = 0; i < 4; ++i)
            b[8 + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
        return b;
    }

    // A STAT message with Length 12, as the status service sends it.
    static StatusMessage stat(int16_t code, int32_t value) {
        StatusMessage m;
        m.Code = code;
        m.Value = value;
        return m;
    }
};

// The big-endian integers of a message, as encode() writes them.
inline int16_t decodeInt16(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<int16_t>(static_cast<uint16_t>((b[0] << 8) | b[1]));
}

inline int32_t decodeInt32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<int32_t>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) |
                                (uint32_t{b[2]} << 8) | uint32_t{b[3]});
}

} // namespace halvorn::link
