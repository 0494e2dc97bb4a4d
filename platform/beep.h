// The system beep, as a service a window receives, so tests can count beeps.
#pragma once

namespace halvorn::platform {

class Beep {
public:
    virtual ~Beep() = default;
    virtual void beep() = 0;
};

// The desktop's beep.
class SystemBeep final : public Beep {
public:
    void beep() override;
};

} // namespace halvorn::platform
