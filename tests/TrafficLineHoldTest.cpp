#include "LinkHarness.h"
#include "SimRecord.h"
#include "StatusTextHold.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
constexpr uint32_t cableRate = 3125;

void connectAtCableRate (LinkHarness& l)
{
    l.connect();
    l.settle();
    l.tick();
    l.replyBytesPerSecond = cableRate;
}

// The input's traffic line as the link lives real time (a pass every 10 ms, a tick every 40 ms),
// each text with the clock when it came.
struct LineLog
{
    struct Said
    {
        juce::String text;
        uint32_t at;
    };
    std::vector<Said> said;

    // Runs until `done` holds after a step, for at most `maxMs`; true when it held.
    bool runUntil (LinkHarness& l, uint32_t maxMs, const std::function<bool()>& done = [] { return false; })
    {
        for (uint32_t t = 0; t < maxMs; t += 10)
        {
            l.pass();
            if (t % 40 == 0)
                l.tick();
            l.clock.advance (10);
            const auto text = l.link.getStatusText (0);
            if (said.empty() || said.back().text != text)
                said.push_back ({ text, l.clock.nowMs() });
            if (done())
                return true;
        }
        return false;
    }

    bool showing (const juce::String& lead) const { return ! said.empty() && said.back().text.startsWith (lead); }
    bool saying (const juce::String& text) const { return ! said.empty() && said.back().text == text; }

    // What the line said, with the first of each run of packet counts only.
    std::string story() const
    {
        juce::StringArray texts;
        bool counting = false;
        for (const auto& s : said)
        {
            const bool count = s.text.startsWith ("Received SysEx...");
            if (! (count && counting))
                texts.add (juce::String (s.at) + " " + s.text);
            counting = count;
        }
        return texts.joinIntoString (" | ").toStdString();
    }
};

bool askForEditBuffer (LinkHarness& l, RequestKind kind, int program = -1)
{
    const uint8_t byte = (uint8_t) program;
    return l.link.queueRequest (kind, program < 0 ? nullptr : &byte, program < 0 ? 0 : 1, ReplyDestination::editBuffer);
}
} // namespace

// A failure in the answer to the user's request stays on the input's line for seconds while the
// status polls go on, as a librarian answer's does; what only the link awaited (its own poll),
// and the rest of an answer nothing awaits any more, pass like any routine text: the line
// goes on to the polls, or to the progress of the bank asked again and its arrival.
TEST (TrafficLineHold, TheUsersFailuresStayReadableAndRoutineOnesPass)
{
    using Fault = KelvoSim::Fault;
    struct Case
    {
        const char* what;
        std::function<void (LinkHarness&)> act;
        const char* failure; // how the failure's text begins
        bool held;
        const char* thenSaid = nullptr; // what the line ends with, for a case that asks again
    };
    const Case cases[] = {
        { "PRESET, its answer with a wrong checksum", [] (LinkHarness& l)
          {
              l.sim.armFault (Fault::badCrc);
              ASSERT_TRUE (askForEditBuffer (l, RequestKind::programChange, 2));
          }, "CRC error!", true },
        { "Request, its answer one byte short", [] (LinkHarness& l)
          {
              l.sim.armFault (Fault::wrongLength);
              ASSERT_TRUE (askForEditBuffer (l, RequestKind::requestPatch));
          }, "Incorrect sysex length: 4099 Expected: 4100", true },
        { "setup backup, its answer with a wrong checksum", [] (LinkHarness& l)
          {
              l.sim.armFault (Fault::badCrc);
              ASSERT_TRUE (l.link.queueRequest (RequestKind::requestSetup));
          }, "CRC error!", true },
        { "Request, a preset chosen while its answer comes", [] (LinkHarness& l)
          {
              ASSERT_TRUE (askForEditBuffer (l, RequestKind::requestPatch));
              l.runFor (200);
              ASSERT_TRUE (l.link.queueRequestWithByte (RequestKind::loadPreset, 2));
          }, "Received patch not stored: another preset was chosen meanwhile", true },
        { "Request, more knob moves than are kept while its answer comes", [] (LinkHarness& l)
          {
              ASSERT_TRUE (askForEditBuffer (l, RequestKind::requestPatch));
              l.runFor (100);
              // The panel's FIFO takes 256 records a pass; the answer is still on the cable.
              for (int moved = 0; moved <= (int) PatchEditLog::capacity; moved += 250)
              {
                  for (int i = 0; i < 250; ++i)
                  {
                      const uint8_t record[4] { 24, 1, (uint8_t) ((moved + i) & 0x7F), (uint8_t) i };
                      l.link.queueRequest (RequestKind::parameterRecord, record, 4);
                  }
                  l.pass();
              }
          }, "Received patch not taken: too many edits made meanwhile", true },
        { "Request, the synth's patch not a valid patch", [] (LinkHarness& l)
          {
              auto broken = SimRecord::make (SimRecord::Kind::patch, "Broken", 7);
              broken[0] ^= 0x20;
              ASSERT_TRUE (l.sim.setCurrentPatch (broken));
              ASSERT_TRUE (askForEditBuffer (l, RequestKind::requestPatch));
          }, "Received patch is not a valid patch: not taken", true },
        { "the link's own status poll, its answer with a wrong checksum", [] (LinkHarness& l)
          { l.sim.armFault (Fault::badCrc); }, "CRC error!", false },
        { "the rest of a bank answer after the input was off, the bank asked again", [] (LinkHarness& l)
          {
              const uint8_t bank = 2;
              ASSERT_TRUE (l.link.queueRequest (RequestKind::requestPatchBank, &bank, 1, ReplyDestination::librarian));
              l.runFor (3000);
              ASSERT_GT (l.link.getReceiver().getFillSize(), 0u) << "the answer had not begun";
              l.link.closeDevice (true, 0);
              l.runFor (8000);
              l.link.openDevice (true, 0);
              l.runFor (10000);
              ASSERT_TRUE (l.link.queueRequest (RequestKind::requestPatchBank, &bank, 1, ReplyDestination::librarian));
          }, "Incorrect sysex length: ", false, "Received patch bank" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LinkHarness l;
        connectAtCableRate (l);
        c.act (l);
        if (testing::Test::HasFatalFailure())
            return;

        LineLog line;
        ASSERT_TRUE (line.runUntil (l, 240000, [&] { return line.showing (c.failure); }))
            << "the line never said \"" << c.failure << "\": " << line.story();
        const auto failure = line.said.back();

        if (c.held)
        {
            const int polls = l.receivedTransfersOf (62);
            line.runUntil (l, StatusTextHold::minimumMs);
            EXPECT_GT (l.receivedTransfersOf (62), polls) << "no status poll was answered meanwhile";
            EXPECT_EQ (line.said.back().text, failure.text) << "not held: " << line.story();
            EXPECT_EQ (l.view.lastTraffic (0), failure.text);
            continue;
        }

        // Routine: the next text of the line takes its place.
        EXPECT_TRUE (line.runUntil (l, 2000, [&] { return line.said.back().text != failure.text; }))
            << "held: " << line.story();
        if (c.thenSaid != nullptr)
        {
            EXPECT_TRUE (line.runUntil (l, 240000, [&] { return line.showing (c.thenSaid); })) << line.story();
        }
    }
}

// The user clicks again before an earlier request's answer has come; that answer then fails
// (refused or damaged) and its failure is held. The answer to the later click, when it lands,
// takes the failure's place: the earlier failure never stands as the later request's outcome.
TEST (TrafficLineHold, TheOutcomeOfTheLatestRequestReplacesAnEarlierOnesHeldFailure)
{
    using Fault = KelvoSim::Fault;
    struct Case
    {
        const char* what;
        std::function<void (LinkHarness&)> first; // the earlier request, and what follows it
        const char* failure;
        std::function<bool (LinkHarness&)> second; // the later click
        bool editBuffer;                           // the later answer goes to the edit buffer
    };
    const Case cases[] = {
        { "PRESET 2, the preset box while its answer comes, then Request", [] (LinkHarness& l)
          {
              ASSERT_TRUE (askForEditBuffer (l, RequestKind::programChange, 2));
              l.runFor (200);
              ASSERT_TRUE (l.link.queueRequestWithByte (RequestKind::loadPreset, 3));
          }, "Received patch not stored: another preset was chosen meanwhile",
          [] (LinkHarness& l) { return askForEditBuffer (l, RequestKind::requestPatch); }, true },
        { "Request, its answer with a wrong checksum, then PRESET 3", [] (LinkHarness& l)
          {
              l.sim.armFault (Fault::badCrc);
              ASSERT_TRUE (askForEditBuffer (l, RequestKind::requestPatch));
          }, "CRC error!", [] (LinkHarness& l) { return askForEditBuffer (l, RequestKind::programChange, 3); }, true },
        { "PRESET 2, its answer one byte short, then a librarian patch", [] (LinkHarness& l)
          {
              l.sim.armFault (Fault::wrongLength);
              ASSERT_TRUE (askForEditBuffer (l, RequestKind::programChange, 2));
          }, "Incorrect sysex length: 4099 Expected: 4100",
          [] (LinkHarness& l) { return l.link.queueRequest (RequestKind::requestPatch, nullptr, 0, ReplyDestination::librarian, 3); },
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LinkHarness l;
        connectAtCableRate (l);
        l.link.setShownTab (0);
        c.first (l);
        if (testing::Test::HasFatalFailure())
            return;

        // The later click, as soon as the page would take it.
        LineLog line;
        ASSERT_TRUE (line.runUntil (l, 10000, [&] { return l.link.refusalText (true).isEmpty() && ! l.link.isRequestPending(); }));
        ASSERT_FALSE (line.showing (c.failure)) << "the earlier answer came before the click: " << line.story();
        ASSERT_TRUE (c.second (l));

        ASSERT_TRUE (line.runUntil (l, 30000, [&] { return line.showing (c.failure); }))
            << "the earlier answer never failed: " << line.story();
        EXPECT_TRUE (line.runUntil (l, 30000, [&] { return line.saying ("Received patch"); }))
            << "the later answer's outcome never reached the line: " << line.story();
        if (c.editBuffer)
        {
            EXPECT_EQ (l.editBuffer(), l.sim.currentPatch()) << "the later answer was not taken";
        }
        else
        {
            ASSERT_NE (l.lastDelivery(), nullptr);
            EXPECT_EQ (l.lastDelivery()->kind, DeliveryKind::patch);
            EXPECT_EQ (l.lastDelivery()->slot, 3);
        }

        // The outcome holds nothing: the routine texts go on, and the earlier failure does not
        // come back.
        const auto said = line.said.size();
        EXPECT_TRUE (line.runUntil (l, 3000, [&] { return line.saying ("Received status"); })) << line.story();
        for (size_t i = said; i < line.said.size(); ++i)
            EXPECT_NE (line.said[i].text, juce::String (c.failure)) << line.story();
    }
}
