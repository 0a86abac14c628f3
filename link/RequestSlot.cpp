/*
 * Implements the single request slot. post stores a request under the lock. take hands the worker
 * the kind, generation, route and payload but leaves pending set, and finish empties the slot only
 * when the generation still matches. discardIf and clear also bump the generation, so a run
 * already taken cannot later empty a request posted after them. The kind classifiers are pure and
 * take no lock.
 */
#include "RequestSlot.h"

#include <algorithm>

bool RequestSlot::isSlotKind (int k) noexcept
{
    // Accepts 1..21 except the three kinds sent outside the slot; 0 (none) is refused.
    return k >= 1 && k <= 21 && k != 15 && k != 18 && k != 19;
}

bool RequestSlot::takesNoPayload (int k) noexcept
{
    switch (k)
    {
        case (int) RequestKind::requestBulk:
        case (int) RequestKind::requestInfo:
        case (int) RequestKind::requestSetup:
        case (int) RequestKind::requestPatch:
        case (int) RequestKind::requestPattern:
        case (int) RequestKind::requestSequence:
        case (int) RequestKind::sendEditBuffer:
            return true;
        default:
            return false;
    }
}

bool RequestSlot::runsWithoutOutput (int k) noexcept
{
    return k == (int) RequestKind::resetPage || k == (int) RequestKind::loadPreset || k == (int) RequestKind::renamePreset;
}

bool RequestSlot::payloadAcceptable (int k, const uint8_t* p, size_t n) noexcept
{
    // A null pointer passes only with zero bytes, so the checks below never read through null.
    if (n > 0 && p == nullptr)
        return false;

    switch (k)
    {
        case (int) RequestKind::uploadFirmware:
            // Firmware goes raw, so a byte above 0x7F would break the SysEx framing.
            return std::all_of (p, p + n, [] (uint8_t b) { return b < 0x80; });
        case (int) RequestKind::uploadSetup:
            return n == setupSize;
        case (int) RequestKind::uploadBulk:
            // The upload reads eight whole chunks of the image.
            return n == bulkSize;
        case (int) RequestKind::renamePreset:
            return n == renameSize;
        default:
            return true;
    }
}

bool RequestSlot::post (int k, std::vector<uint8_t>&& prepared, bool editorOpen, Replace rule, const ReplyRoute& r)
{
    const std::lock_guard<std::mutex> sl (lock);

    // Refused only while something is pending and either an editor is open or the rule is never.
    // Otherwise the new request replaces the pending one: a status poll is refused while a patch
    // request waits.
    if (pending.load() && (editorOpen || rule == Replace::never))
        return false;

    // The swap moves the payload in without copying; the slot's old payload goes back to the
    // caller's vector.
    payload.swap (prepared);
    route = r;
    // A new generation makes a finish() for a request taken earlier leave this one in place.
    ++generation;
    kind.store (k);
    pending.store (true);
    return true;
}

bool RequestSlot::take (Taken& out, std::vector<uint8_t>& payloadOut, bool outputOpen)
{
    const std::lock_guard<std::mutex> sl (lock);

    // Without an output only kinds 17, 20 and 21 are taken; the others keep waiting.
    if (! pending.load() || ! (outputOpen || runsWithoutOutput (kind.load())))
        return false;

    out.kind = kind.load();
    out.generation = generation;
    out.route = route;
    // Clearing first leaves the slot holding an empty payload after the swap, while pending stays
    // set until finish().
    payloadOut.clear();
    payloadOut.swap (payload);
    return true;
}

void RequestSlot::finish (uint64_t g)
{
    const std::lock_guard<std::mutex> sl (lock);

    // A mismatched generation means a newer posting came during the run, and it stays pending.
    if (g == generation && pending.load())
    {
        pending.store (false);
        kind.store (0);
        payload.clear();
    }
}

bool RequestSlot::discardIf (int k)
{
    const std::lock_guard<std::mutex> sl (lock);
    if (! pending.load() || kind.load() != k)
        return false;

    // Bumping the generation makes a later finish() of a run already taken do nothing.
    ++generation;
    pending.store (false);
    kind.store (0);
    payload.clear();
    return true;
}

void RequestSlot::clear()
{
    const std::lock_guard<std::mutex> sl (lock);
    ++generation;
    pending.store (false);
    kind.store (0);
    payload.clear();
}

ReplyDestination RequestSlot::getPendingDestination()
{
    const std::lock_guard<std::mutex> sl (lock);
    return pending.load() ? route.destination : ReplyDestination::nowhere;
}

std::vector<uint8_t> RequestSlot::copyPayload()
{
    const std::lock_guard<std::mutex> sl (lock);
    return payload;
}
