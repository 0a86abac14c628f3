#include "SharedSendState.h"

std::atomic<uint64_t> SharedSendState::busyWindow { 0 };
uint32_t SharedSendState::nrpnCacheResetTime = 0;

juce::CriticalSection& SharedSendState::sendLock() noexcept
{
    static juce::CriticalSection lock;
    return lock;
}

std::map<juce::String, NrpnSendCache>& SharedSendState::caches()
{
    static std::map<juce::String, NrpnSendCache> map;
    return map;
}

BusyWindow SharedSendState::getBusyWindow() noexcept { return BusyWindow::unpack (busyWindow.load()); }

void SharedSendState::setBusyWindow (BusyWindow window) noexcept { busyWindow.store (window.pack()); }

NrpnSendCache& SharedSendState::nrpnCacheFor (const juce::String& portName)
{
    return caches()[portName];
}

void SharedSendState::forgetPort (const juce::String& portName)
{
    const juce::ScopedLock sl (sendLock());
    caches()[portName].forget();
}

void SharedSendState::expireNrpnCachesIfDue (uint32_t now)
{
    // Elapsed time as an unsigned difference stays right across the counter's wrap.
    if ((uint32_t) (now - nrpnCacheResetTime) <= nrpnCacheExpiryMs)
        return;
    for (auto& entry : caches())
        entry.second.forget();
    nrpnCacheResetTime = now;
}

void SharedSendState::reset()
{
    const juce::ScopedLock sl (sendLock());
    busyWindow.store (0);
    caches().clear();
    nrpnCacheResetTime = 0;
}
