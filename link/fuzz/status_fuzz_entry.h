// The one entry of the status receiver fuzzer, shared by the libFuzzer target
// and the corpus replay test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace halvorn::link::fuzz {

// The first input byte seeds the sizes of the arrivals (1..16 bytes each); the
// rest is the byte stream. Returns an empty text when the receiver behaved,
// else what went wrong: a read past the queued bytes, or events or leftover
// bytes that depend on how the stream was split into arrivals.
std::string checkStatusReceiver(const uint8_t* data, size_t size);

} // namespace halvorn::link::fuzz
