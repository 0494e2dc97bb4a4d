#include "stigmator_presets/interpolation.h"

#include "platform/number_text.h"

namespace halvorn::stigmator_presets {

int16_t interpolate(int16_t low, int16_t high, int step, int parts) {
    // The difference is formed in 32 bits: two 16-bit values more than 32767
    // apart would overflow in 16.
    const double part = (int32_t(high) - int32_t(low)) / double(parts);
    // step * part: the part added step times (q + q is exactly 2 * q).
    return static_cast<int16_t>(platform::roundHalfEven(step * part + low));
}

} // namespace halvorn::stigmator_presets
