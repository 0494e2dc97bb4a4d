// What both scan magnification windows do alike with the instrument's scan
// magnification adjustment: the scan reset button and the window's unload.
#pragma once

#include <cstdint>

namespace halvorn::link {
class Colctl;
}

namespace halvorn::larkspur {

// The scan reset button: reads the instrument's scan-speed index into result
// and sends it back unchanged, so that the instrument restarts the scan at the
// same speed. The set's result is not kept. When the speed cannot be read
// nothing is sent (result keeps its value), since there is no speed to resend.
void scanReset(link::Colctl& colctl, int16_t& result);

// The unload of the window: leaves the scan magnification adjustment (its
// result goes to result) and ends the program, other windows included. Neither
// stores nor discards adjusted data.
void unloadAdjustment(link::Colctl& colctl, int16_t& result);

} // namespace halvorn::larkspur
