/*
 * Holds the state every link in the process shares when sending. The lock and the port cache map
 * are function-local statics built on first use. The busy window is packed into one atomic word so
 * that it can be read without the lock.
 */
#include "SharedSendState.h"

std::atomic<uint64_t> SharedSendState::busyWindow { 0 };
const void* SharedSendState::busyOwner = nullptr;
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

void SharedSendState::setBusyWindow (BusyWindow window, const void* owner) noexcept
{
    busyWindow.store (window.pack());
    busyOwner = owner;
}

void SharedSendState::endBusyWindowOf (const void* owner)
{
    const juce::ScopedLock sl (sendLock());
    // Only the owner ends its window, and a null owner never matches, so null cannot end a window
    // set without an owner.
    if (owner == nullptr || busyOwner != owner)
        return;
    busyWindow.store (0);
    busyOwner = nullptr;
}

NrpnSendCache& SharedSendState::nrpnCacheFor (const juce::String& portName)
{
    // operator[] inserts an empty cache the first time a port name is seen.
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
    // With the last reset at 1000 ms, a call at 1450 keeps every cache, while one at 1451 forgets
    // them all and restarts the count from 1451.
    for (auto& entry : caches())
        entry.second.forget();
    nrpnCacheResetTime = now;
}

void SharedSendState::reset()
{
    const juce::ScopedLock sl (sendLock());
    busyWindow.store (0);
    busyOwner = nullptr;
    caches().clear();
    nrpnCacheResetTime = 0;
}
