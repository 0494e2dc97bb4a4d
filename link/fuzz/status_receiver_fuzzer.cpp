// libFuzzer target for the status receiver.
#include "link/fuzz/status_fuzz_entry.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = halvorn::link::fuzz::checkStatusReceiver(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "status receiver: %s\n", failure.c_str());
        // libFuzzer records an input as a finding when the process dies, so a failed check must
        // abort, not return.
        std::abort();
    }
    return 0;
}
