#include "LinkHarness.h"

#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;

namespace
{
constexpr uint32_t cableRate = 3125;

// A librarian bank request as the page posts it.
bool askForBank (LinkHarness& l, RequestKind kind, uint8_t bank)
{
    return l.link.queueRequest (kind, &bank, 1, ReplyDestination::librarian);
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
// input once it listens again. The user, seeing nothing arrive, asks again. The synth answers
// in turn: first the rest of the earlier answer, then the whole new one. The rest never takes
// the new request's place; the new answer lands in the slots.
TEST (AskedAgain, TheAnswerToTheLatestRequestLandsAndTheRestOfAnEarlierOneNeverTakesItsPlace)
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
        l.connect();
        l.settle();
        l.tick();
        l.replyBytesPerSecond = cableRate;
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

        ASSERT_EQ (l.link.refusalText (true), "");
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
