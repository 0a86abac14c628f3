/*
 * Keeps the requests sent to the synthesizer whose replies are still awaited, in the order they
 * were sent. A reply takes the first matching entry sent before it, and older entries of the same
 * class (status or not) are dropped as lost. lapse() removes entries that have waited past the
 * timeout. A lost edit-buffer request that a whole edit-buffer send has not overtaken raises a
 * flag, which takeLostEditBufferAnswer() reads once and clears.
 */
#include "AwaitedReplies.h"
#include "SysExProtocol.h"

#include <algorithm>
#include <utility>

namespace
{
using C = SysExCommand;

constexpr uint8_t byte (C command) noexcept { return (uint8_t) command; }

bool isStatus (const AwaitedReply& r) noexcept { return r.replyCommand == byte (C::status); }

// Wrap-safe "a is before b" for millisecond counters.
bool isBefore (uint32_t a, uint32_t b) noexcept { return (int32_t) (a - b) < 0; }
} // namespace

uint8_t AwaitedReplies::replyCommandFor (uint8_t requestCommand) noexcept
{
    // Request commands not listed here map to 0; bulk data is answered with the same command.
    switch ((C) requestCommand)
    {
        case C::bulkData:          return byte (C::bulkData);
        case C::deviceInfoRequest: return byte (C::deviceInfo);
        case C::setupRequest:      return byte (C::setupData);
        case C::statusRequest:     return byte (C::status);
        case C::getPatch:          return byte (C::patch);
        case C::getPatchBank:      return byte (C::patchBank);
        case C::getPattern:        return byte (C::pattern);
        case C::getPatternBank:    return byte (C::patternBank);
        case C::getSequence:       return byte (C::sequence);
        case C::getSequenceBank:   return byte (C::sequenceBank);
        default:                   return 0;
    }
}

bool AwaitedReplies::isLongReply (uint8_t replyCommand) noexcept
{
    switch ((C) replyCommand)
    {
        case C::bulkData: case C::patchBank: case C::patternBank: case C::sequence: case C::sequenceBank: return true;
        default: return false;
    }
}

bool AwaitedReplies::isPageDestination (ReplyDestination destination) noexcept
{
    return destination == ReplyDestination::librarian || destination == ReplyDestination::backupFile
           || destination == ReplyDestination::deviceInfo;
}

void AwaitedReplies::expect (const AwaitedReply& request)
{
    awaited.push_back (request);
}

std::optional<AwaitedReply> AwaitedReplies::take (uint8_t replyCommand, uint64_t sentBeforeReply)
{
    // An entry whose order is above sentBeforeReply went out after the reply was received, so it
    // cannot be the request that reply answers.
    const auto match = std::find_if (awaited.begin(), awaited.end(), [=] (const AwaitedReply& r)
                                     { return r.replyCommand == replyCommand && r.order <= sentBeforeReply; });
    if (match == awaited.end())
        return std::nullopt;

    const auto answered = *match;
    const bool statusClass = isStatus (answered);
    const auto position = match - awaited.begin();

    std::deque<AwaitedReply> rest;
    for (size_t i = 0; i < awaited.size(); ++i)
    {
        // Older entries of the same class go through noteLost and are dropped, while newer entries
        // and older entries of the other class stay in order. For example, from [status A, patch
        // B, status C], a status reply matching C drops A and keeps B.
        const bool older = (long) i < position;
        if ((long) i == position)
            continue;
        if (older && isStatus (awaited[i]) == statusClass)
        {
            noteLost (awaited[i]);
            continue;
        }
        rest.push_back (awaited[i]);
    }
    awaited.swap (rest);
    return answered;
}

void AwaitedReplies::editorClosed (uint32_t session)
{
    // These entries stay in the queue, so their replies are still taken and still clear them, but
    // the replies go nowhere; other destinations and other sessions keep their route.
    for (auto& r : awaited)
        if (isPageDestination (r.route.destination) && r.route.editorSession == session)
            r.route.destination = ReplyDestination::nowhere;
}

std::vector<AwaitedReply> AwaitedReplies::lapse (uint32_t now, uint32_t lastReplyInput, uint32_t timeoutMs)
{
    auto waiting = [=] (const AwaitedReply& r)
    {
        // The wait is timed from the later of the send time and the last reply input, with
        // comparisons that survive wrap. For example, sent at 1000 with the last input at 5000,
        // now 6000 and a 2000 ms timeout: since is 5000, 1000 < 2000, so the entry still waits.
        const uint32_t since = isBefore (r.sentAtMs, lastReplyInput) ? lastReplyInput : r.sentAtMs;
        return now - since < timeoutMs;
    };
    // Every pass asks; most find nothing lapsed.
    if (std::all_of (awaited.begin(), awaited.end(), waiting))
        return {};
    // The partition keeps the waiting entries first and in their order; the lapsed tail is copied
    // out, then erased.
    const auto lapsed = std::stable_partition (awaited.begin(), awaited.end(), waiting);
    std::vector<AwaitedReply> out (lapsed, awaited.end());
    awaited.erase (lapsed, awaited.end());
    for (const auto& r : out)
        noteLost (r);
    return out;
}

void AwaitedReplies::editBufferSentWhole() noexcept
{
    // Once the whole edit buffer has been sent, losing these answers no longer raises the flag in
    // noteLost.
    for (auto& r : awaited)
        if (r.route.destination == ReplyDestination::editBuffer)
            r.overtaken = true;
}

void AwaitedReplies::noteLost (const AwaitedReply& r) noexcept
{
    if (r.route.destination == ReplyDestination::editBuffer && ! r.overtaken)
        editBufferAnswerLost = true;
}

bool AwaitedReplies::takeLostEditBufferAnswer() noexcept
{
    // Reading and clearing happen in one step, so each loss is reported only once.
    return std::exchange (editBufferAnswerLost, false);
}

const char* AwaitedReplies::lapsedText (const std::vector<AwaitedReply>& lapsed) noexcept
{
    // The edit buffer keeps what it had: the panel must not seem to hold the synthesizer's patch.
    if (std::any_of (lapsed.begin(), lapsed.end(), [] (const AwaitedReply& r) { return r.route.destination == ReplyDestination::editBuffer; }))
        return "No answer from the synthesizer: patch not taken";
    // When only status requests have lapsed, no text is returned.
    if (std::any_of (lapsed.begin(), lapsed.end(), [] (const AwaitedReply& r) { return ! isStatus (r); }))
        return "No answer from the synthesizer";
    return nullptr;
}

bool AwaitedReplies::awaitsUserReply() const noexcept
{
    // Status requests do not count as awaited user replies.
    return std::any_of (awaited.begin(), awaited.end(), [] (const AwaitedReply& r) { return ! isStatus (r); });
}

bool AwaitedReplies::awaitsLongReply() const noexcept
{
    return std::any_of (awaited.begin(), awaited.end(), [] (const AwaitedReply& r) { return isLongReply (r.replyCommand); });
}

bool AwaitedReplies::awaits (ReplyDestination destination) const noexcept
{
    return std::any_of (awaited.begin(), awaited.end(), [destination] (const AwaitedReply& r) { return r.route.destination == destination; });
}

std::optional<uint64_t> AwaitedReplies::oldestEditMark() const noexcept
{
    std::optional<uint64_t> oldest;
    for (const auto& r : awaited)
        if (r.route.destination == ReplyDestination::editBuffer && (! oldest || r.editMark < *oldest))
            oldest = r.editMark;
    return oldest;
}
