/*
 * A single process-wide SystemClock, built on the first call, reads JUCE's millisecond counter.
 */
#include "Clock.h"

#include <JuceHeader.h>

namespace
{
class SystemClock final : public Clock
{
public:
    uint32_t nowMs() const noexcept override { return juce::Time::getMillisecondCounter(); }
};
} // namespace

Clock& Clock::system() noexcept
{
    static SystemClock clock;
    return clock;
}
