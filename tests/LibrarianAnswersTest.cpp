#include "LinkHarness.h"
#include "StatusTextHold.h"

#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;

namespace
{
constexpr uint32_t cableRate = 3125;

// A librarian request as the page posts it: a bank by its number, a single item for a row.
bool askForBank (LinkHarness& l, RequestKind kind, uint8_t bank)
{
    return l.link.queueRequest (kind, &bank, 1, ReplyDestination::librarian);
}

void connectAtCableRate (LinkHarness& l)
{
    l.connect();
    l.settle();
    l.tick();
    l.replyBytesPerSecond = cableRate;
}

// Real time as the link lives it until `done` holds, for at most `maxMs` of it.
template <typename Done>
bool runUntil (LinkHarness& l, Done done, uint32_t maxMs)
{
    for (uint32_t t = 0; t < maxMs; t += 1000)
    {
        if (done())
            return true;
        l.runFor (1000);
    }
    return done();
}

// What the input's line said, without the running count of each packet.
std::string inputLineSaid (const LinkHarness& l)
{
    juce::StringArray said;
    for (const auto& text : l.statusHistory[0])
        if (! text.startsWith ("Received SysEx..."))
            said.add (text);
    return said.joinIntoString (" | ").toStdString();
}

size_t deliveriesOf (const LinkHarness& l, DeliveryKind kind)
{
    return (size_t) std::count_if (l.view.deliveries.begin(), l.view.deliveries.end(),
                                   [kind] (const auto& d) { return d.kind == kind; });
}
} // namespace

// The synth goes on sending an answer after the plug-in stops listening (the input deselected
// on the Settings page, or the instance replaced by a reset), so the rest of it reaches the
// input once it listens again. The page refuses a new request while that rest comes in, but
// one asked just before the rest shows (the input chosen again right after the click) goes
// out all the same. The synth answers in turn: first the rest of the earlier answer, then the
// whole new one. The rest never takes the new request's place; the new answer lands in the
// slots.
TEST (LibrarianAnswers, TheAnswerToTheLatestRequestLandsAndTheRestOfAnEarlierOneNeverTakesItsPlace)
{
    struct Case
    {
        const char* what;
        RequestKind kind;
        uint8_t bank;
        DeliveryKind delivered;
        uint32_t offAt, onAt, againAt; // ms after the first request
        bool replaced;                 // the instance is replaced while its input is off
    };
    const Case cases[] = {
        { "patch bank: input off at 3 s, on at 11 s, asked again at 21 s", RequestKind::requestPatchBank, 2,
          DeliveryKind::patchBank, 3000, 11000, 21000, false },
        { "pattern bank: input off at 0.5 s, on at 4 s, asked again at 4.4 s", RequestKind::requestPatternBank, 1,
          DeliveryKind::patternBank, 500, 4000, 4400, false },
        { "patch bank: the instance reset at 4 s, asked again at 6 s", RequestKind::requestPatchBank, 3,
          DeliveryKind::patchBank, 4000, 5000, 6000, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LinkHarness l;
        connectAtCableRate (l);
        const auto& expected = c.kind == RequestKind::requestPatchBank ? l.sim.patchBank (c.bank) : l.sim.patternBank (c.bank);

        ASSERT_TRUE (askForBank (l, c.kind, c.bank));
        l.runFor (c.offAt);
        ASSERT_GT (l.link.getReceiver().getFillSize(), 0u) << "the answer had not begun";
        l.link.closeDevice (true, 0);
        if (c.replaced)
        {
            // The new instance starts with nothing gathered and nothing asked; it opens the
            // input on its first tick, while the old answer is still on its way.
            l.link.resetProtocolState();
        }
        l.runFor (c.onAt - c.offAt);
        l.link.openDevice (true, 0);
        ASSERT_TRUE (l.link.inputOpened.load());
        l.runFor (c.againAt - c.onAt);

        ASSERT_EQ (l.link.refusalText (true), "Still receiving the reply to the last request");
        l.view.deliveries.clear();
        ASSERT_TRUE (askForBank (l, c.kind, c.bank));
        const bool landed = runUntil (l, [&] { return deliveriesOf (l, c.delivered) > 0; }, 240000);

        EXPECT_TRUE (landed) << "the slots never got the answer; the input line said: " << inputLineSaid (l);
        if (! landed)
            continue;
        EXPECT_EQ (deliveriesOf (l, c.delivered), 1u);
        const auto& delivery = *std::find_if (l.view.deliveries.begin(), l.view.deliveries.end(),
                                              [&] (const auto& d) { return d.kind == c.delivered; });
        EXPECT_TRUE (delivery.data == expected) << "the slots got another bank";
    }
}

// An answer to a librarian request that comes damaged (cut short by the input going off and on,
// one byte short, or with a wrong checksum) is taken by nothing. The page that asked is told,
// as it is told of an answer that never came, and the input's line keeps the reason until it
// has been read: the status polls answered meanwhile do not replace it.
TEST (LibrarianAnswers, ADamagedAnswerIsSaidToThePageThatAskedAndStaysOnTheLine)
{
    using Fault = KelvoSim::Fault;
    struct Case
    {
        const char* what;
        RequestKind kind;
        int row;          // the row a single item was asked for; -1 for a bank
        Fault fault;
        uint32_t offAt, onAt; // the input off and on again (ms after the request); 0: stays on
        DeliveryKind asked;
        const char* text; // how the line's text begins
    };
    const Case cases[] = {
        { "a patch, the input off and on within 0.5 s", RequestKind::requestPatch, 2, Fault::none, 300, 700,
          DeliveryKind::patch, "Incorrect sysex length: " },
        { "a patch one byte short", RequestKind::requestPatch, 4, Fault::wrongLength, 0, 0, DeliveryKind::patch,
          "Incorrect sysex length: 4099 Expected: 4100" },
        { "a patch with a wrong checksum", RequestKind::requestPatch, 0, Fault::badCrc, 0, 0, DeliveryKind::patch, "CRC error!" },
        { "a patch bank, the input off for 1 s at 3 s", RequestKind::requestPatchBank, -1, Fault::none, 3000, 4000,
          DeliveryKind::patchBank, "Incorrect sysex length: " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LinkHarness l;
        connectAtCableRate (l);
        l.sim.armFault (c.fault);
        const uint8_t bank = 1;
        const bool bankRequest = c.row < 0;
        ASSERT_TRUE (l.link.queueRequest (c.kind, bankRequest ? &bank : nullptr, bankRequest ? 1 : 0, ReplyDestination::librarian, c.row));
        if (c.offAt > 0)
        {
            l.runFor (c.offAt);
            l.link.closeDevice (true, 0);
            l.runFor (c.onAt - c.offAt);
            l.link.openDevice (true, 0);
        }

        const bool said = runUntil (l, [&] { return ! l.view.notTaken.empty(); }, 120000);
        EXPECT_TRUE (said) << "the page was told nothing; the input line said: " << inputLineSaid (l);
        if (! said)
            continue;
        EXPECT_EQ (l.view.notTaken.size(), 1u);
        EXPECT_EQ (l.view.notTaken[0].kind, c.asked);
        EXPECT_EQ (l.view.notTaken[0].slot, c.row);
        EXPECT_EQ (l.view.notTaken[0].why, ReplyFailure::damaged);
        EXPECT_TRUE (l.view.deliveries.empty()) << "a damaged answer was handed to the page";

        const auto failure = l.link.getStatusText (0);
        EXPECT_TRUE (failure.startsWith (c.text)) << failure;
        const int polls = l.receivedTransfersOf (62);
        l.runFor (StatusTextHold::minimumMs);
        EXPECT_GT (l.receivedTransfersOf (62), polls) << "no status poll was answered meanwhile";
        EXPECT_EQ (l.link.getStatusText (0), failure) << "the reason did not stay until read";
        EXPECT_EQ (l.view.lastTraffic (0), failure);
    }
}
