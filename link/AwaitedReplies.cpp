#include "AwaitedReplies.h"

#include <algorithm>

namespace
{
constexpr uint8_t statusReply = 62;

bool isStatus (const AwaitedReply& r) noexcept { return r.replyCommand == statusReply; }

// Wrap-safe "a is before b" for millisecond counters.
bool isBefore (uint32_t a, uint32_t b) noexcept { return (int32_t) (a - b) < 0; }
} // namespace

uint8_t AwaitedReplies::replyCommandFor (uint8_t requestCommand) noexcept
{
    switch (requestCommand)
    {
        case 12: return 12; // bulk backup
        case 14: return 42; // device information
        case 15: return 45; // setup data
        case 17: return statusReply;
        case 20: return 50; // patch
        case 21: return 51; // patch bank
        case 25: return 55; // pattern
        case 26: return 56; // pattern bank
        case 30: return 60; // sequence
        case 31: return 61; // sequence bank
        default: return 0;
    }
}

bool AwaitedReplies::isLongReply (uint8_t replyCommand) noexcept
{
    switch (replyCommand)
    {
        case 12: case 51: case 56: case 60: case 61: return true;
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

std::optional<AwaitedReply> AwaitedReplies::take (uint8_t replyCommand)
{
    const auto match = std::find_if (awaited.begin(), awaited.end(),
                                     [replyCommand] (const AwaitedReply& r) { return r.replyCommand == replyCommand; });
    if (match == awaited.end())
        return std::nullopt;

    const auto answered = *match;
    const bool statusClass = isStatus (answered);
    const auto position = match - awaited.begin();

    std::deque<AwaitedReply> rest;
    for (size_t i = 0; i < awaited.size(); ++i)
    {
        const bool older = (long) i < position;
        if ((long) i == position || (older && isStatus (awaited[i]) == statusClass))
            continue;
        rest.push_back (awaited[i]);
    }
    awaited.swap (rest);
    return answered;
}

void AwaitedReplies::editorClosed (uint32_t session)
{
    for (auto& r : awaited)
        if (isPageDestination (r.destination) && r.editorSession == session)
            r.destination = ReplyDestination::nowhere;
}

int AwaitedReplies::lapse (uint32_t now, uint32_t lastReplyInput, uint32_t timeoutMs)
{
    const auto before = awaited.size();
    awaited.erase (std::remove_if (awaited.begin(), awaited.end(),
                                   [=] (const AwaitedReply& r)
                                   {
                                       const uint32_t since = isBefore (r.sentAtMs, lastReplyInput) ? lastReplyInput : r.sentAtMs;
                                       return now - since >= timeoutMs;
                                   }),
                   awaited.end());
    return (int) (before - awaited.size());
}

bool AwaitedReplies::awaitsUserReply() const noexcept
{
    return std::any_of (awaited.begin(), awaited.end(), [] (const AwaitedReply& r) { return ! isStatus (r); });
}

bool AwaitedReplies::awaitsLongReply() const noexcept
{
    return std::any_of (awaited.begin(), awaited.end(), [] (const AwaitedReply& r) { return isLongReply (r.replyCommand); });
}

bool AwaitedReplies::awaits (ReplyDestination destination) const noexcept
{
    return std::any_of (awaited.begin(), awaited.end(), [destination] (const AwaitedReply& r) { return r.destination == destination; });
}

std::optional<uint64_t> AwaitedReplies::oldestEditMark() const noexcept
{
    std::optional<uint64_t> oldest;
    for (const auto& r : awaited)
        if (r.destination == ReplyDestination::editBuffer && (! oldest || r.editMark < *oldest))
            oldest = r.editMark;
    return oldest;
}
