/*
 * Drives the pending-request registry through scripted sessions and checks where each reply is
 * routed, then checks the patch edit log that replays edits onto an answer. In the main table
 * test, each ask is registered through expect with its reply command, route, send time and a
 * rising order number. Quiet steps move a clock and call lapse with a 3000 ms limit, and reply
 * steps call take and compare the route it returns. After each case the test checks how many
 * requests remain and reads the lost edit-buffer flag, which must clear once it has been read.
 */
#include "AwaitedReplies.h"
#include "PatchEditLog.h"
#include "PatchFieldMap.h"
#include "PatchRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using D = ReplyDestination;

// One step of a session with the synthesizer: a request that went out (request command,
// where its answer goes, the librarian slot and the editor session), the editor closing,
// time passing without a reply packet, or a reply arriving (reply command) with the
// destination it must reach ("none" when nothing may take it).
struct Step
{
    enum Kind { ask, editorCloses, quiet, reply } kind;
    int command = 0;
    D destination = D::nowhere;
    int slot = -1;
    uint32_t session = 1;
    bool answered = true; // reply: whether any awaited request takes it
    // Ordinary replies pass the default UINT64_MAX to take; restOfEarlier passes a small count,
    // and the table expects requests numbered above that count to stay unmatched.
    uint64_t sentBefore = UINT64_MAX; // reply: requests sent when its first packet came in
};

Step ask (int command, D destination, int slot = -1, uint32_t session = 1) { return { Step::ask, command, destination, slot, session }; }
Step reply (int command, D destination, int slot = -1) { return { Step::reply, command, destination, slot, 1, true }; }
// Expects take to return nothing, so the destination and slot are never compared.
Step unanswered (int command) { return { Step::reply, command, D::nowhere, -1, 1, false }; }
// The rest of an earlier answer: its first packet came in when `sentBefore` requests had gone out.
Step restOfEarlier (int command, uint64_t sentBefore) { return { Step::reply, command, D::nowhere, -1, 1, false, sentBefore }; }
// Only the session is used; it tells editorClosed which requests it acts on.
Step editorCloses (uint32_t session) { return { Step::editorCloses, 0, D::nowhere, -1, session }; }
// A quiet step keeps its milliseconds in `command`, which the loop adds to the clock before
// calling lapse.
Step quiet (int ms) { return { Step::quiet, ms }; }

struct Case
{
    const char* name;
    std::vector<Step> steps;
    // Number of requests still awaited after the last step; every case here expects zero.
    size_t awaitedAfter;
    bool editBufferAnswerLost = false; // a request for the edit buffer went without its answer
};
} // namespace

TEST (AwaitedReplies, EachReplyGoesWhereItsRequestAsked)
{
    // Lapse case traced: the edit-buffer ask is stamped 1000, and at 3999 it stays. The
    // device-info ask is then stamped 3999. At 4000 the first request has waited 3000 ms and
    // lapses, so reply 50 finds no taker. At 6998 the second has waited 2999 ms and still takes
    // reply 42, and the lapsed edit-buffer request sets the lost flag.
    const Case cases[] = {
        { "answers in the order asked, each to its own place",
          { ask (20, D::editBuffer), ask (25, D::librarian, 3), ask (17, D::statusCheck), ask (14, D::deviceInfo),
            reply (50, D::editBuffer), reply (55, D::librarian, 3), reply (62, D::statusCheck), reply (42, D::deviceInfo) },
          0 },
        { "two patches: the first answer to the first asker",
          { ask (20, D::librarian, 7), ask (20, D::editBuffer), reply (50, D::librarian, 7), reply (50, D::editBuffer) }, 0 },
        { "a reply nobody asked for is taken by nothing and changes nothing",
          { ask (21, D::librarian), unanswered (50), unanswered (42), reply (51, D::librarian) }, 0 },
        { "a status reply never takes the place of a user's reply",
          { ask (20, D::editBuffer), ask (17, D::statusCheck), reply (62, D::statusCheck), reply (50, D::editBuffer) }, 0 },
        { "a later answer means the earlier request's answer was lost; status polls are not the user's",
          { ask (17, D::statusCheck), ask (20, D::editBuffer), ask (14, D::deviceInfo), reply (42, D::deviceInfo),
            unanswered (50), reply (62, D::statusCheck) },
          0, true },
        { "polls are answered in turn, and a user's answer drops none of them",
          { ask (17, D::statusCheck), ask (20, D::librarian, 0), ask (17, D::statusCheck), reply (50, D::librarian, 0),
            reply (62, D::statusCheck), reply (62, D::statusCheck), unanswered (62) },
          0 },
        { "a reply that fails its checksum still ends its request's wait: the next goes to the next asker",
          { ask (20, D::editBuffer), ask (20, D::librarian, 4), reply (50, D::editBuffer) /* damaged, stored nowhere */,
            reply (50, D::librarian, 4) },
          0 },
        { "a request refused before it went out is never awaited",
          { ask (26, D::librarian), unanswered (50), reply (56, D::librarian) }, 0 },
        { "the editor closes: its pages' answers land nowhere, the edit buffer's still lands",
          { ask (20, D::librarian, 2, 1), ask (20, D::editBuffer, -1, 1), ask (31, D::librarian, -1, 1), editorCloses (1),
            reply (50, D::nowhere, 2), reply (50, D::editBuffer), reply (61, D::nowhere) },
          0 },
        { "a new editor's requests are not those of the closed one",
          { ask (14, D::deviceInfo, -1, 1), ask (14, D::deviceInfo, -1, 2), editorCloses (1), reply (42, D::nowhere),
            reply (42, D::deviceInfo) },
          0 },
        { "a request whose answer never starts lapses; one still coming stays",
          { ask (20, D::editBuffer), quiet (2999), ask (14, D::deviceInfo), quiet (1), unanswered (50), quiet (2998),
            reply (42, D::deviceInfo) },
          0, true },
        { "the rest of an answer that began before a request went out is not that request's answer",
          { ask (21, D::librarian), quiet (3000), ask (21, D::librarian, -1), ask (20, D::editBuffer), restOfEarlier (51, 1),
            restOfEarlier (50, 1), reply (51, D::librarian), reply (50, D::editBuffer) },
          0 },
        { "a librarian request that lapses or is passed over is not the edit buffer's",
          { ask (20, D::librarian, 1), ask (14, D::deviceInfo), reply (42, D::deviceInfo), ask (21, D::librarian), quiet (3000) },
          0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AwaitedReplies awaited;
        // Only quiet steps move the clock, so every ask between two quiet steps shares one send
        // time.
        uint32_t now = 1000;
        uint64_t sent = 0;
        int stepIndex = 0;
        for (const auto& step : c.steps)
        {
            SCOPED_TRACE ("step " + std::to_string (stepIndex++));
            switch (step.kind)
            {
                case Step::ask:
                {
                    AwaitedReply r;
                    r.replyCommand = AwaitedReplies::replyCommandFor ((uint8_t) step.command);
                    r.route = { step.destination, step.slot, step.session };
                    r.sentAtMs = now;
                    // Pre-increment numbers requests from 1, the same count restOfEarlier compares
                    // against: with one request out, the later asks 2 and 3 are not its takers.
                    r.order = ++sent;
                    awaited.expect (r);
                    break;
                }
                // In the table, session 1's librarian requests then come back with destination
                // nowhere but keep their slot, while its edit-buffer request keeps its route.
                case Step::editorCloses: awaited.editorClosed (step.session); break;
                case Step::quiet:
                    now += (uint32_t) step.command;
                    // Passing 0 as the time of the last reply packet leaves the send time and the
                    // 3000 ms limit to decide.
                    awaited.lapse (now, 0, 3000);
                    break;
                case Step::reply:
                {
                    const auto taken = awaited.take ((uint8_t) step.command, step.sentBefore);
                    // A mismatch here ends the whole test, not just this case, because ASSERT
                    // returns from the test body.
                    ASSERT_EQ (taken.has_value(), step.answered);
                    if (taken)
                    {
                        EXPECT_EQ (taken->route.destination, step.destination);
                        EXPECT_EQ (taken->route.slot, step.slot);
                    }
                    break;
                }
            }
        }
        EXPECT_EQ (awaited.size(), c.awaitedAfter);
        EXPECT_EQ (awaited.takeLostEditBufferAnswer(), c.editBufferAnswerLost);
        // The flag is handed out once; a second read must be false whatever the case expected.
        EXPECT_FALSE (awaited.takeLostEditBufferAnswer()) << "told twice";
    }
}

// For a long answer, lapse measures from the last packet rather than the send time. At 91000 the
// packet at 88100 is 2900 ms old, so nothing lapses although the request went out 90 s earlier; at
// 91100 it is 3000 ms old and lapses.
TEST (AwaitedReplies, ReplyPacketsKeepALongAnswerAwaitedAndMarkItLong)
{
    AwaitedReplies awaited;
    // Aggregate fields in order: reply command, route, send time; the order number keeps its
    // default.
    awaited.expect ({ 51, { D::librarian, -1, 1 }, 1000 });
    EXPECT_TRUE (awaited.awaitsLongReply());
    EXPECT_TRUE (awaited.awaitsUserReply());

    // 90 s of bank packets: the last one came 2.9 s ago.
    EXPECT_TRUE (awaited.lapse (91000, 88100, 3000).empty());
    EXPECT_EQ (awaited.lapse (91100, 88100, 3000).size(), 1u);
    EXPECT_FALSE (awaited.awaitsLongReply());

    // A status poll is neither long nor the user's, so with only it awaited both queries are
    // false.
    awaited.expect ({ 62, { D::statusCheck, -1, 1 }, 2000 });
    EXPECT_FALSE (awaited.awaitsUserReply());
    EXPECT_FALSE (awaited.awaitsLongReply());

    for (int command : { 12, 21, 26, 30, 31 })
        EXPECT_TRUE (AwaitedReplies::isLongReply (AwaitedReplies::replyCommandFor ((uint8_t) command))) << command;
    for (int command : { 14, 15, 17, 20, 25 })
        EXPECT_FALSE (AwaitedReplies::isLongReply (AwaitedReplies::replyCommandFor ((uint8_t) command))) << command;
    // These commands have no reply command, so replyCommandFor returns 0 for each.
    for (int command : { 16, 13, 45, 50, 0 })
        EXPECT_EQ (AwaitedReplies::replyCommandFor ((uint8_t) command), 0) << command;
}

// All requests are sent at 1000 and checked against the 3000 ms limit with no reply packet seen.
TEST (AwaitedReplies, ALapsedRequestOfTheUsersIsToldAndALostPollIsNot)
{
    struct Case { std::vector<std::pair<int, D>> asked; const char* text; };
    const Case cases[] = {
        { { { 17, D::statusCheck } }, nullptr },
        { { { 20, D::librarian }, { 17, D::statusCheck } }, "No answer from the synthesizer" },
        { { { 14, D::deviceInfo } }, "No answer from the synthesizer" },
        { { { 12, D::backupFile } }, "No answer from the synthesizer" },
        { { { 20, D::librarian }, { 20, D::editBuffer } }, "No answer from the synthesizer: patch not taken" },
    };
    for (const auto& c : cases)
    {
        AwaitedReplies awaited;
        for (const auto& [command, destination] : c.asked)
            awaited.expect ({ AwaitedReplies::replyCommandFor ((uint8_t) command), { destination, -1, 1 }, 1000 });
        // At 3999 each request has waited 2999 ms; at 4000 all of them lapse together.
        EXPECT_TRUE (awaited.lapse (3999, 0, 3000).empty());
        const auto lapsed = awaited.lapse (4000, 0, 3000);
        ASSERT_EQ (lapsed.size(), c.asked.size());
        // lapsedText returns null when only status polls lapsed, and a message when any user
        // request did. The message grows longer when an edit-buffer request is among them.
        const char* text = AwaitedReplies::lapsedText (lapsed);
        EXPECT_EQ (std::string (text != nullptr ? text : "(silent)"), std::string (c.text != nullptr ? c.text : "(silent)"));
    }
}

// The answer is fetched at the mark, so it already holds the edit made before it; only edits after
// the mark are replayed onto it.
TEST (PatchEditLog, EditsMadeSinceARequestGoOnTopOfItsAnswer)
{
    std::vector<uint8_t> answer (4096, 0);
    setPatchName ("Synth Patch", answer.data());
    stampPatchHeader (answer.data());

    PatchField cutoff;
    ASSERT_TRUE (findPatchField (5, 1, cutoff));

    PatchEditLog log;
    const uint8_t before[4] { 5, 1, 0x50, 0x00 };
    log.addParameter (before);          // made before the request: already in the answer
    const auto mark = log.mark();
    const uint8_t moved[4] { 5, 1, 0x41, 0x10 };
    const uint8_t movedAgain[4] { 5, 1, 0x42, 0x20 };
    log.addParameter (moved);
    log.addName ("Renamed         ");
    log.addParameter (movedAgain);

    // Only movedAgain is applied: it sets the same field as moved, so the later value wins. The
    // header is stamped after the edits.
    auto expected = answer;
    applyParameterRecord (expected.data(), movedAgain);
    writePatchName ("Renamed         ", expected.data());
    stampPatchHeader (expected.data());

    auto patch = answer;
    ASSERT_TRUE (log.applySince (mark, patch.data()));
    EXPECT_EQ (readPatchField (patch.data(), cutoff), readPatchField (expected.data(), cutoff));
    EXPECT_EQ (readPatchName (patch.data()), "Renamed         ");
    EXPECT_TRUE (isValidPatchRecord (patch.data()));
    EXPECT_TRUE (patch == expected);

    // Nothing since the newest mark; edits no longer kept make the answer unusable.
    auto untouched = answer;
    EXPECT_TRUE (log.applySince (log.mark(), untouched.data()));
    EXPECT_TRUE (untouched == answer);
    log.dropBefore (log.mark());
    EXPECT_EQ (log.size(), 0u);
    // dropBefore at the newest mark emptied the log, so the older mark refers to edits no longer
    // kept. applySince refuses and leaves the patch as it was.
    EXPECT_FALSE (log.applySince (mark, untouched.data()));
    EXPECT_TRUE (untouched == answer);
}
