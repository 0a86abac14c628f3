#pragma once

#include <JuceHeader.h>

#include "NrpnSendCache.h"
#include "PacedTiming.h"

#include <atomic>
#include <cstdint>
#include <map>

// What every link in the process shares about the synthesizer it sends to: one synthesizer
// takes the bytes of every instance, so the busy window, the lock that makes each send whole
// and what each output port last received for CC 99, 98 and 6 are process-wide.
//
// Every send of every link runs under sendLock, so the busy test and the setting of the
// window are one step across instances, and an NRPN message is planned, sent and remembered
// without another instance's message on the same port landing in between.
class SharedSendState
{
public:
    static juce::CriticalSection& sendLock() noexcept;

    // The busy window: read without the lock, written only under it, by the link whose send
    // it is (its owner).
    static BusyWindow getBusyWindow() noexcept;
    static void setBusyWindow (BusyWindow window, const void* owner) noexcept;

    // A link is ending and nothing it queued will go out any more: a window it holds ends with
    // it. Another link's window stays, so that link's own transfer still holds the busy rule.
    // Takes sendLock.
    static void endBusyWindowOf (const void* owner);

    // The NRPN cache of an output port by device name (created empty). Caller holds sendLock.
    static NrpnSendCache& nrpnCacheFor (const juce::String& portName);

    // A port just opened or closed (by any instance): what it held is unknown. Takes sendLock.
    static void forgetPort (const juce::String& portName);

    // Forgets every port's cache when more than 450 ms have passed since they were last
    // forgotten this way, so the full four-controller form goes out regularly while sending
    // goes on. The time starts at 0, so the first send of the process is followed by one.
    // Caller holds sendLock.
    static void expireNrpnCachesIfDue (uint32_t now);

    static constexpr uint32_t nrpnCacheExpiryMs = 450;

    // A fresh process: no window, no cached controllers (tests and fuzzers).
    static void reset();

private:
    static std::atomic<uint64_t> busyWindow;
    // Written and read under sendLock only. Never a link that has ended: each clears it as it
    // goes, so a new link built at the same address cannot inherit a window.
    static const void* busyOwner;
    static uint32_t nrpnCacheResetTime;
    static std::map<juce::String, NrpnSendCache>& caches();
};
