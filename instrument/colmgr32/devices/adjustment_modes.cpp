// Adjustment modes besides the scan magnification: the scan rotation
// corrections per rotation, the BCX adjustment with its beam mode, cursor and
// stored data, and the BEI detector adjustment.
#include "device_support.h"

#include <cmath>

namespace halvorn::instrument {

using namespace device;

namespace {

// The largest correction in either direction.
constexpr float SrtLimit = 10.0f;

} // namespace

// The adjustments work on live values. The preset handlers copy these to a stored set and the
// cancel handlers copy the stored set back, so cancelling returns to the last preset, not to the
// state when the adjustment began.
void Instrument::addAdjustmentModes(Handlers& h) {
    // The scan rotation's horizontal (0) and vertical (1) correction of the
    // rotation selected; a step answers the new value.
    const auto srtGet = [this](size_t axis) -> Handler {
        // The rotation is read at each call, not when the handler is made, so the answer follows
        // the selection. SrtAdjMode is the index, so its range must fit the entries of srtLive_.
        return [this, axis](const Args&) {
            return Answer{
                wire::Value::single(srtLive_[static_cast<size_t>(value(Q::SrtAdjMode))][axis]), {}};
        };
    };
    const auto srtStep = [this](size_t axis) -> Handler {
        return [this, axis](const Args& a) {
            float& v = srtLive_[static_cast<size_t>(value(Q::SrtAdjMode))][axis];
            const float next = v + static_cast<float>(realArg(a, 0));
            // A step past the limit is dropped whole, not cut short: 9.5 with a step of 1.0 would
            // give 10.5, so the answer is 9.5 again. A NaN fails the comparison and is dropped
            // too.
            if (std::fabs(next) <= SrtLimit)
                v = next;
            return Answer{wire::Value::single(v), {}};
        };
    };

    h.insert(h.end(),
             {
                 {F::sem_GetSrtAdjHor, srtGet(0)},
                 {F::sem_GetSrtAdjVert, srtGet(1)},
                 {F::sem_SetSrtAdjHorRel, srtStep(0)},
                 {F::sem_SetSrtAdjVertRel, srtStep(1)},
                 {F::sem_PresetSrtAdjData,
                  [this](const Args&) {
                      // Takes in every rotation and both axes, not just the rotation selected;
                      // cancelling brings them all back likewise.
                      srtStored_ = srtLive_;
                      return done(true);
                  }},
                 {F::sem_CancelSrtAdjData,
                  [this](const Args&) {
                      srtLive_ = srtStored_;
                      return done(true);
                  }},
                 {F::sem_SetBcxAdjBeamMode,
                  [this](const Args&) {
                      assign(Q::BcxAdj, 1);
                      return done(true);
                  }},
                 {F::sem_ResetBcxAdjBeamMode,
                  [this](const Args&) {
                      assign(Q::BcxAdj, 0);
                      return done(true);
                  }},
                 {F::sem_SetBcxAdjCurCenter, resetHandler({Q::BcxAdjCurHor, Q::BcxAdjCurVert})},
                 {F::sem_SetBcxAdjPos,
                  [this](const Args& a) {
                      // Position 0 puts the cursor at 256 and position 1 at 768, both at the
                      // initial height. Any other is refused before anything moves.
                      const auto i = intArg(a, 0);
                      if (i != 0 && i != 1)
                          return done(false);
                      assign(Q::BcxAdjCurHor, i == 0 ? 256 : 768);
                      assign(Q::BcxAdjCurVert, initial(Q::BcxAdjCurVert));
                      return done(true);
                  }},
                 {F::sem_PresetBcxAdjData,
                  [this](const Args&) {
                      // The cancel handler reads these back by index, so the order must be the
                      // same in both.
                      bcxStored_ = {value(Q::BcxHorOffset), value(Q::BcxVertGain),
                                    value(Q::BcxVertOffset)};
                      return done(true);
                  }},
                 {F::sem_CancelBcxAdjData,
                  [this](const Args&) {
                      assign(Q::BcxHorOffset, bcxStored_[0]);
                      assign(Q::BcxVertGain, bcxStored_[1]);
                      assign(Q::BcxVertOffset, bcxStored_[2]);
                      return done(true);
                  }},
                 {F::sem_CloseBeiAdjustMode,
                  [this](const Args&) {
                      assign(Q::BeiAdjustMode, 0);
                      return done(true);
                  }},
             });
}

} // namespace halvorn::instrument
