#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// Where the answer to a request goes.
enum class ReplyDestination : uint8_t
{
    nowhere,     // the page that asked has gone: its answer is taken, and stored nowhere
    statusCheck, // the once-a-second poll: the link compares the synthesizer's patch
    editBuffer,  // the Edit page's "Request" and a PRESET button: the current edit buffer only
    librarian,   // a librarian request: the slot it was made for, or its mode's bank
    backupFile,  // setup data or the bulk backup: saved to a file
    deviceInfo   // the Firmware page's device information
};

// Where the answer to a request is to go, as the poster says it when the request is posted.
struct ReplyRoute
{
    ReplyDestination destination = ReplyDestination::nowhere;
    int slot = -1;              // librarian: the row a single item goes to; -1 for its current row or a bank
    uint32_t editorSession = 0; // the editor whose page asked
    uint32_t replaceCount = 0;  // edit buffer: how often it had been replaced whole when asked
    bool userAsked = false;     // a page or the host asked, not the link on its own
};

// One request that went out and waits for its answer.
struct AwaitedReply
{
    uint8_t replyCommand = 0; // the command of the answer (50 for a patch, 62 for status, ...)
    ReplyRoute route;
    uint32_t sentAtMs = 0;
    uint64_t editMark = 0;      // edit buffer: the edits made from this mark on go on top of the answer
    uint32_t editCrcAtSend = 0; // status: the edit buffer's checksum when the poll went out
    bool overtaken = false;     // edit buffer: the user has sent the edit buffer whole since
    uint64_t order = 0;         // how many requests the link had sent, this one included
};

// What the link has asked the synthesizer for and not yet received, in the order asked, and
// where each answer goes. The synthesizer answers in the order asked, so a reply is the answer
// to the oldest awaited request of its kind, whatever page the editor shows when it arrives.
// Worker thread only; pure.
class AwaitedReplies
{
public:
    // The command of the reply that answers a request command, 0 for a command nothing answers
    // (screenshots are counted on their own: their answer comes as either of two commands).
    static uint8_t replyCommandFor (uint8_t requestCommand) noexcept;

    // Answers long enough (banks, a sequence, the backups) that a request queued behind one
    // would wait many seconds at the cable rate without a word.
    static bool isLongReply (uint8_t replyCommand) noexcept;

    static bool isPageDestination (ReplyDestination destination) noexcept;

    void expect (const AwaitedReply& request);

    // The oldest awaited request that this reply answers, taken out; nothing when no request
    // awaits such a reply. A reply answers in order: requests of the same class (the user's, or
    // status polls) asked before the one it answers have lost their answer and go too.
    // `sentBeforeReply`: the order of the last request sent before the reply's first packet came
    // in. A request sent after that cannot be answered by it: the reply is the rest of an earlier
    // answer, and the request's own answer is still to come.
    std::optional<AwaitedReply> take (uint8_t replyCommand, uint64_t sentBeforeReply = UINT64_MAX);

    // The editor of that session closed: what its pages asked for is still taken by its
    // answer (so no later request is matched with it), but lands nowhere.
    void editorClosed (uint32_t session);

    // Requests whose answer has not started: after timeoutMs without a reply packet (counted
    // from when each went out, or from the last reply packet if later) they lapse. Returns the
    // requests that lapsed, oldest first.
    std::vector<AwaitedReply> lapse (uint32_t now, uint32_t lastReplyInput, uint32_t timeoutMs);

    // What the traffic line says when these requests lapsed, or null when none of them was the
    // user's (a lost status poll is simply asked again).
    static const char* lapsedText (const std::vector<AwaitedReply>& lapsed) noexcept;

    bool isEmpty() const noexcept { return awaited.empty(); }
    size_t size() const noexcept { return awaited.size(); }
    bool awaitsUserReply() const noexcept;
    bool awaitsLongReply() const noexcept;
    bool awaits (ReplyDestination destination) const noexcept;

    // The mark of the oldest awaited edit-buffer answer: edits older than it are needed no more.
    std::optional<uint64_t> oldestEditMark() const noexcept;

    // Whether a request for the edit buffer went without its answer (it lapsed, or a later
    // answer came first) since the last call.
    bool takeLostEditBufferAnswer() noexcept;
    // The user sent the edit buffer whole: the answers for it asked before hold a patch the
    // synthesizer no longer plays, and their loss says nothing of what it plays.
    void editBufferSentWhole() noexcept;

    void clear() noexcept
    {
        awaited.clear();
        editBufferAnswerLost = false;
    }

private:
    void noteLost (const AwaitedReply& r) noexcept;

    std::deque<AwaitedReply> awaited;
    bool editBufferAnswerLost = false;
};
