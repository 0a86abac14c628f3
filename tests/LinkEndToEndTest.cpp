#include "CoreTestSupport.h"
#include "KelvoPluginParameter.h"
#include "LinkHarness.h"
#include "PatchFieldMap.h"
#include "RecordCrc.h"
#include "ReplyPackets.h"
#include "SimRecord.h"

#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;

namespace
{
Bytes noise (size_t size, uint32_t seed, uint8_t mask = 0xFF)
{
    Bytes b (size);
    for (auto& x : b)
        x = (uint8_t) (((seed = seed * 1664525u + 1013904223u) >> 24) & mask);
    return b;
}

struct LinkEndToEnd : ::testing::Test
{
    void SetUp() override { h.connect(); }

    // The Edit page's "Request": run to its end, its reply taken in and a tick after it.
    bool requestForEditBuffer()
    {
        const bool accepted = h.link.queueRequest (RequestKind::requestPatch, nullptr, 0, ReplyDestination::editBuffer);
        h.settle();
        h.tick();
        return accepted;
    }

    LinkHarness h;
};

uint32_t patchCrc (const Bytes& patch)
{
    return computeRecordCrc (patch.data() + 8, 4088);
}
} // namespace

TEST_F (LinkEndToEnd, ConnectingOpensTheDevicesAndBringsTheSynthTheEditBuffer)
{
    EXPECT_TRUE (h.link.outputOpened.load());
    ASSERT_FALSE (h.sim.receivedCommands().empty());
    EXPECT_EQ (h.sim.receivedCommands().front().command, 17);
    // The first status reply differs from the nothing sent so far: the edit buffer goes out.
    EXPECT_EQ (h.sim.currentPatch(), h.editBuffer());
    EXPECT_EQ (h.link.lastSentPatchCrc.load(), patchCrc (h.editBuffer()));
}

TEST_F (LinkEndToEnd, AStateRestoreBringsTheSynthTheSavedEditsNotThePreset)
{
    // The project is saved with an edit that was never stored...
    auto& settings = h.processor->pluginSettings;
    settings.withCurrentEditBuffer ([] (uint8_t* p) { p[300] ^= 0x5A; stampPatchHeader (p); });
    const auto edited = h.editBuffer();
    juce::MemoryBlock state;
    h.processor->getStateInformation (state);

    // ...the sound is changed meanwhile, then the project is opened again.
    settings.revertPreset (settings.getCurrentPresetIndex());
    h.request (RequestKind::sendEditBuffer);
    ASSERT_EQ (h.sim.currentPatch(), h.storedPreset());

    h.processor->setStateInformation (state.getData(), (int) state.getSize());
    h.settle();
    EXPECT_EQ (h.editBuffer(), edited);
    EXPECT_NE (h.storedPreset(), edited);
    EXPECT_EQ (h.sim.currentPatch(), edited);
}

TEST_F (LinkEndToEnd, EveryCommandRequestSendsItsCommandAndText)
{
    struct Case { RequestKind kind; Bytes payload; uint8_t command, argument; const char* text; };
    const Case cases[] = {
        { RequestKind::requestBulk, {}, 12, 0, "bulk FLASH data cmd" },
        { RequestKind::requestInfo, {}, 14, 0, "Info request" },
        { RequestKind::requestStatus, { 1 }, 17, 1, "Status request" },
        { RequestKind::requestSetup, {}, 15, 0, "global setup data cmd" },
        { RequestKind::requestPatch, {}, 20, 0, "get patch cmd" },
        { RequestKind::requestPatchBank, { 3 }, 21, 3, "get bank patches cmd" },
        { RequestKind::requestPattern, {}, 25, 0, "get pattern cmd" },
        { RequestKind::requestPatternBank, { 2 }, 26, 2, "get patterns bank cmd" },
        { RequestKind::requestSequence, {}, 30, 0, "get sequence cmd" },
        { RequestKind::requestSequenceBank, { 1 }, 31, 1, "get sequence bank cmd" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        ASSERT_TRUE (h.link.queueRequest (c.kind, c.payload.data(), (int) c.payload.size()));
        h.pass();
        EXPECT_EQ (h.link.getStatusText (1), juce::String ("SysEx: ") + c.text);
        ASSERT_FALSE (h.sim.receivedCommands().empty());
        EXPECT_EQ (h.sim.receivedCommands().back().command, c.command);
        EXPECT_EQ (h.sim.receivedCommands().back().argument, c.argument);
        EXPECT_FALSE (h.link.isRequestPending());
        h.settle();
        h.tick();
    }

    // A bank request without its bank byte runs as nothing.
    const auto commandsBefore = h.sim.receivedCommands().size();
    ASSERT_TRUE (h.link.queueRequest (RequestKind::requestPatchBank));
    h.settle();
    EXPECT_FALSE (h.link.isRequestPending());
    EXPECT_EQ (h.sim.receivedCommands().size(), commandsBefore);
}

TEST_F (LinkEndToEnd, EveryReplyRowIsCheckedShownAndHandedToItsPage)
{
    struct Case { RequestKind kind; Bytes payload; int tab; const char* text; DeliveryKind delivery; Bytes expected; };
    const Case cases[] = {
        { RequestKind::requestPatch, {}, 2, "Received patch", DeliveryKind::patch, h.sim.currentPatch() },
        { RequestKind::requestPatchBank, { 1 }, 2, "Received patch bank", DeliveryKind::patchBank, h.sim.patchBank (1) },
        { RequestKind::requestPattern, {}, 2, "Received pattern", DeliveryKind::pattern, h.sim.currentPattern() },
        { RequestKind::requestPatternBank, { 2 }, 2, "Received pattern bank", DeliveryKind::patternBank, h.sim.patternBank (2) },
        { RequestKind::requestSequence, {}, 2, "Received sequence", DeliveryKind::sequence, h.sim.currentSequence() },
        { RequestKind::requestSequenceBank, { 1 }, 2, "Received sequence bank", DeliveryKind::sequenceBank, h.sim.sequenceBank (1) },
        { RequestKind::requestSetup, {}, 3, "Received setup data", DeliveryKind::setupData, h.sim.setupData() },
        { RequestKind::requestInfo, {}, 3, "Received Kelvo info", DeliveryKind::deviceInfo, h.sim.deviceInfo() },
        { RequestKind::requestBulk, {}, 3, "Received bulk data", DeliveryKind::bulkData, h.sim.bulkImage() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        h.link.setShownTab (c.tab);
        h.view.deliveries.clear();
        ASSERT_TRUE (h.request (c.kind, c.payload));
        EXPECT_EQ (h.link.getStatusText (0), c.text);
        EXPECT_EQ (h.view.lastTraffic (0), c.text);
        ASSERT_EQ (h.view.deliveries.size(), 1u);
        EXPECT_EQ (h.view.deliveries[0].kind, c.delivery);
        EXPECT_TRUE (h.view.deliveries[0].data == c.expected);
        EXPECT_FALSE (h.link.replyOutstanding.load());
    }

    // The status reply: its text, nothing handed over.
    h.view.deliveries.clear();
    ASSERT_TRUE (h.request (RequestKind::requestStatus, { 0 }));
    EXPECT_EQ (h.link.getStatusText (0), "Received status");
    EXPECT_TRUE (h.view.deliveries.empty());
}

TEST_F (LinkEndToEnd, PatchRepliesGoWhereTheirRequestSaysWhicheverTabIsShown)
{
    const auto other = SimRecord::make (SimRecord::Kind::patch, "Other Patch", 77);
    ASSERT_TRUE (h.sim.setCurrentPatch (other));
    const auto before = h.editBuffer();
    const auto stored = h.storedPreset();

    // The librarian's patch and bank reach it on the Settings and Edit tabs; the edit buffer
    // and the stored preset stay.
    for (const int tab : { 1, 0 })
    {
        SCOPED_TRACE (tab);
        h.link.setShownTab (tab);
        h.view.deliveries.clear();
        ASSERT_TRUE (h.link.queueRequest (RequestKind::requestPatch, nullptr, 0, ReplyDestination::librarian, 7));
        h.settle();
        ASSERT_TRUE (h.request (RequestKind::requestPatchBank, { 0 }));
        ASSERT_EQ (h.view.deliveries.size(), 2u);
        EXPECT_EQ (h.view.deliveries[0].kind, DeliveryKind::patch);
        EXPECT_EQ (h.view.deliveries[0].slot, 7);
        EXPECT_TRUE (h.view.deliveries[0].data == other);
        EXPECT_EQ (h.view.deliveries[1].kind, DeliveryKind::patchBank);
        EXPECT_EQ (h.editBuffer(), before);
        EXPECT_EQ (h.storedPreset(), stored);
    }

    // The patch asked for the edit buffer becomes the edit buffer only, marked as modified,
    // on any tab; the next tick reloads the panel.
    h.link.setShownTab (2);
    h.view.deliveries.clear();
    const int reloads = h.view.panelReloads;
    ASSERT_TRUE (h.link.queueRequest (RequestKind::requestPatch, nullptr, 0, ReplyDestination::editBuffer));
    h.settle();
    EXPECT_EQ (h.link.getStatusText (0), "Received patch");
    EXPECT_EQ (h.editBuffer(), other);
    EXPECT_EQ (h.storedPreset(), stored);
    EXPECT_TRUE (h.link.refreshPending.load());
    h.tick();
    EXPECT_EQ (h.view.panelReloads, reloads + 1);
    EXPECT_TRUE (h.processor->pluginSettings.isEditBufferModified());
    EXPECT_TRUE (h.view.deliveries.empty());

    // A patch nobody asked for lands nowhere.
    h.link.setStatusText ("-", 0);
    for (auto& packet : ReplyPackets::packets (50, ReplyPackets::withChecksum (before), sysExManufacturerId))
        h.ports.sendToInput (LinkHarness::deviceName, juce::MidiMessage (packet.data(), (int) packet.size()));
    h.settle();
    h.tick();
    EXPECT_EQ (h.editBuffer(), other);
    EXPECT_EQ (h.storedPreset(), stored);
    EXPECT_TRUE (h.view.deliveries.empty());
    EXPECT_NE (h.link.getStatusText (0), "Received patch");
}

TEST_F (LinkEndToEnd, BulkUploadThenDownloadIsByteIdentical)
{
    const auto image = noise (3145728, 42);
    ASSERT_TRUE (h.link.queueRequest (RequestKind::uploadBulk, image.data(), (int) image.size()));
    const uint32_t sentAt = h.clock.nowMs();
    h.settle();

    EXPECT_EQ (h.sim.bulkImage(), image);
    std::vector<std::array<uint8_t, 3>> headers;
    for (const auto& t : h.sim.receivedTransfers())
        if (t.command == 13)
        {
            EXPECT_TRUE (t.crcOk && t.lengthOk && t.stored);
            headers.push_back ({ t.x1, t.x2, t.x3 });
        }
    const std::vector<std::array<uint8_t, 3>> expectedHeaders {
        { 0, 0, 96 }, { 0, 96, 96 }, { 1, 64, 96 }, { 2, 32, 96 }, { 3, 0, 96 }, { 3, 96, 96 }, { 4, 64, 96 }, { 5, 32, 96 }
    };
    EXPECT_EQ (headers, expectedHeaders);

    // Each chunk after the first starts 10000 byte-times after the previous one ends.
    const auto rate = h.link.sendRate.load();
    uint64_t offset = 0;
    int chunk = -1;
    for (const auto& s : h.sent)
    {
        if (s.bytes.size() < 9 || s.bytes[7] != 13)
            continue;
        if (s.bytes[8] == 'G')
        {
            if (++chunk > 0)
                offset += 10000;
            const uint32_t due = sentAt + 20 + (uint32_t) (offset * 1000 / rate);
            EXPECT_FALSE (isBefore (s.at, due)) << chunk;
            EXPECT_TRUE (isBefore (s.at, due + 6)) << chunk;
        }
        offset += s.bytes.size();
    }
    EXPECT_EQ (chunk, 7);

    h.link.setShownTab (3);
    ASSERT_TRUE (h.request (RequestKind::requestBulk));
    ASSERT_NE (h.lastDelivery(), nullptr);
    EXPECT_EQ (h.lastDelivery()->kind, DeliveryKind::bulkData);
    EXPECT_TRUE (h.lastDelivery()->data == image);
}

TEST_F (LinkEndToEnd, ABulkUploadRefusedAsBusySendsNoChunk)
{
    ASSERT_TRUE (h.link.queueRequest (RequestKind::sendEditBuffer));
    h.pass(); // the edit buffer's packets are queued: busy until the last is due
    const auto image = noise (3145728, 1);
    ASSERT_TRUE (h.link.queueRequest (RequestKind::uploadBulk, image.data(), (int) image.size()));
    h.pass();
    EXPECT_EQ (h.link.getStatusText (1), "Already busy sending!");
    EXPECT_FALSE (h.link.isRequestPending());
    h.settle();
    EXPECT_TRUE (h.sentSysExWithCommand (13).empty());
}

TEST_F (LinkEndToEnd, SetupRoundTripDeviceInfoAndFirmware)
{
    const auto setup = noise (256, 3);
    ASSERT_TRUE (h.request (RequestKind::uploadSetup, setup));
    EXPECT_EQ (h.sim.setupData(), setup);

    h.link.setShownTab (3);
    ASSERT_TRUE (h.request (RequestKind::requestSetup));
    ASSERT_NE (h.lastDelivery(), nullptr);
    EXPECT_EQ (h.lastDelivery()->kind, DeliveryKind::setupData);
    EXPECT_EQ (h.lastDelivery()->data, setup);

    ASSERT_TRUE (h.request (RequestKind::requestInfo));
    EXPECT_EQ (h.lastDelivery()->kind, DeliveryKind::deviceInfo);
    EXPECT_EQ (h.lastDelivery()->data, h.sim.deviceInfo());

    for (size_t size : { 200u, 256u, 70001u })
    {
        const auto firmware = noise (size, (uint32_t) size, 0x7F);
        ASSERT_TRUE (h.request (RequestKind::uploadFirmware, firmware));
        EXPECT_TRUE (h.sim.firmwareComplete());
        EXPECT_EQ (h.sim.firmwareImage(), firmware);
    }
}

TEST_F (LinkEndToEnd, PresetLoadRenameResetPageAndProgramChange)
{
    auto& settings = h.processor->pluginSettings;

    ASSERT_TRUE (h.request (RequestKind::programChange, { 4 }));
    EXPECT_EQ (h.sim.currentProgram(), 4);
    EXPECT_EQ (h.link.currentPatchNumber.load(), 4);

    ASSERT_TRUE (h.request (RequestKind::loadPreset, { 3 }));
    EXPECT_EQ (settings.getCurrentPresetIndex(), 3);
    EXPECT_EQ (h.processor->getCurrentProgram(), 3);
    EXPECT_EQ (h.sim.currentPatch(), h.editBuffer());
    ASSERT_FALSE (h.sim.receivedTransfers().empty());
    EXPECT_EQ (h.sim.receivedTransfers().back().x2, 4); // to the program last chosen

    // A preset index above 49 selects nothing; the edit buffer still goes.
    const auto transfers = h.sim.receivedTransfers().size();
    ASSERT_TRUE (h.request (RequestKind::loadPreset, { 50 }));
    EXPECT_EQ (settings.getCurrentPresetIndex(), 3);
    EXPECT_EQ (h.sim.receivedTransfers().size(), transfers + 1);

    // Rename: nothing is sent; the next status reply differs and brings the new name over.
    Bytes name (17, 0);
    std::memcpy (name.data(), "Renamed Sound   ", 16);
    const auto sentBefore = h.sent.size();
    ASSERT_TRUE (h.request (RequestKind::renamePreset, name));
    EXPECT_EQ (h.sent.size(), sentBefore);
    EXPECT_EQ (settings.getCurrentPresetName(), "Renamed Sound   ");
    EXPECT_EQ (h.link.lastSentPatchCrc.load(), patchCrc (h.editBuffer()));
    h.clock.advance (1001);
    h.tick();
    h.settle();
    EXPECT_EQ (SimRecord::nameOf (h.sim.currentPatch().data()), "Renamed Sound   ");

    // Reset page: object 10's block back to its defaults, sent, and the panel reloaded.
    ASSERT_TRUE (h.request (RequestKind::resetPage, { 10, 0, 0, 0 }));
    const auto buffer = h.editBuffer();
    PatchField field;
    ASSERT_TRUE (findPatchField (10, 11, field));
    EXPECT_EQ (readPatchField (buffer.data(), field), 312076);
    EXPECT_EQ (h.sim.currentPatch(), buffer);
    h.settle();
    h.tick();
    EXPECT_GE (h.view.panelReloads, 1);
}

TEST_F (LinkEndToEnd, StatusMismatchResendsTheEditBufferAtMostFiveTimesInARow)
{
    // A poll that matches starts the count afresh.
    h.clock.advance (1001);
    h.tick();
    h.settle();

    const auto other = SimRecord::make (SimRecord::Kind::patch, "Elsewhere", 5);
    std::vector<size_t> sends;
    for (int poll = 0; poll < 7; ++poll)
    {
        ASSERT_TRUE (h.sim.setCurrentPatch (other));
        const auto before = h.sentSysExWithCommand (50).size();
        h.clock.advance (1001);
        h.tick();   // posts the status request
        h.settle(); // runs it, parses the reply, runs a re-send if one was posted
        sends.push_back (h.sentSysExWithCommand (50).size() > before ? 1 : 0);
    }
    // Five in a row that found the synth as before: the check rests while nothing changes.
    EXPECT_EQ (sends, (std::vector<size_t> { 1, 1, 1, 1, 1, 0, 0 }));

    // With the editor closed the check does not run: a patch changed on the synth stays.
    h.link.detachEditor();
    const auto changed = SimRecord::make (SimRecord::Kind::patch, "Changed on synth", 9);
    ASSERT_TRUE (h.sim.setCurrentPatch (changed));
    const auto patchSends = h.sentSysExWithCommand (50).size();
    const auto polls = h.sentSysExWithCommand (17).size();
    h.runFor (5000);
    EXPECT_GE (h.sentSysExWithCommand (17).size(), polls + 4);
    EXPECT_EQ (h.sentSysExWithCommand (50).size(), patchSends);
    EXPECT_EQ (h.sim.currentPatch(), changed);
}

TEST_F (LinkEndToEnd, LiveScreenshotsChainOnTheEditTab)
{
    h.link.liveScreenshotFlag = true;
    h.sim.setPixel (3, 4, 9);

    // Not on the Settings tab; at once when the Edit tab is selected.
    h.pass();
    EXPECT_TRUE (h.sentSysExWithCommand (16).empty());
    h.link.setShownTab (0);
    h.pass();
    ASSERT_EQ (h.sentSysExWithCommand (16).size(), 1u);

    // Each parsed reply asks for the next one in the same pass (replies that come while a
    // delivery still waits for the timer are dropped, and the chain goes on).
    for (int i = 2; i <= 4; ++i)
    {
        h.pass();
        EXPECT_EQ (h.sentSysExWithCommand (16).size(), (size_t) i);
    }
    h.tick();
    h.pass();
    EXPECT_EQ (h.link.getStatusText (0), "Received screenshot");
    h.tick();
    ASSERT_NE (h.lastDelivery(), nullptr);
    EXPECT_EQ (h.lastDelivery()->kind, DeliveryKind::screenshot);
    EXPECT_EQ (h.lastDelivery()->data, h.sim.screen());

    h.sim.setCompressedScreenshots (false);
    h.pass(); // the compressed reply asked for before
    h.tick();
    h.pass();
    EXPECT_EQ (h.link.getStatusText (0), "Received screenshot (uncompressed)");
    h.tick();
    EXPECT_EQ (h.lastDelivery()->data, h.sim.screen());
}

TEST_F (LinkEndToEnd, ASilentSynthIsAskedForAScreenshotOnceASecond)
{
    h.link.liveScreenshotFlag = true;
    h.link.setShownTab (0);
    h.simAnswers = false;

    for (int step = 0; step < 500; ++step) // 5 s of passes, 10 ms apart
    {
        h.pass();
        h.clock.advance (10);
    }

    std::vector<uint32_t> times, gaps;
    for (const auto& sent : h.sent)
        if (sent.bytes.size() > 8 && sent.bytes[0] == 0xF0 && sent.bytes[7] == 16)
            times.push_back (sent.at);
    for (size_t i = 1; i < times.size(); ++i)
        gaps.push_back (times[i] - times[i - 1]);
    EXPECT_EQ (gaps, (std::vector<uint32_t> { 1010, 1010, 1010, 1010 }));
}

TEST_F (LinkEndToEnd, HostAutomationReachesTheSynthAsNrpn)
{
    auto* level = h.processor->getHostParameter (10); // "OSC1 Level", object 2 parameter 1
    ASSERT_NE (level, nullptr);
    *static_cast<juce::AudioParameterInt*> (level) = 4095;
    h.settle();
    ASSERT_FALSE (h.sim.receivedNrpns().empty());
    const auto n = h.sim.receivedNrpns().back();
    EXPECT_EQ ((Bytes { n.object, n.parameter, n.msb, n.lsb }), (Bytes { 2, 1, 95, 127 }));

    // The edit buffer follows the host too.
    PatchField field;
    ASSERT_TRUE (findPatchField (2, 1, field));
    EXPECT_EQ (readPatchField (h.editBuffer().data(), field) + readObjectBias (h.editBuffer().data(), 2), 4095);
}

TEST_F (LinkEndToEnd, AKnobTurnedOnTheSynthReachesTheEditBufferAndTheHostParameter)
{
    for (auto& m : h.sim.turnKnob (2, 1, 8192 + 1234))
        h.waiting.push_back (m);
    h.settle();
    PatchField field;
    ASSERT_TRUE (findPatchField (2, 1, field));
    const auto buffer = h.editBuffer();
    EXPECT_EQ (readPatchField (buffer.data(), field) + readObjectBias (buffer.data(), 2), 1234);
    EXPECT_EQ (h.link.getStatusText (0), "Data Entry (fine) 82"); // 8192 + 1234 = 73 x 128 + 82

    h.tick();
    auto* level = static_cast<juce::AudioParameterInt*> (h.processor->getHostParameter (10));
    EXPECT_EQ (level->get(), 1234);
    // Nothing was sent back.
    h.settle();
    EXPECT_TRUE (h.sentChannelMessages().empty());
}

TEST_F (LinkEndToEnd, HostMidiIsPassedThroughAndHostNrpnResetsTheSendCache)
{
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage (0x90, 60, 100), 0);
    h.processor->processBlock (audio, midi);
    h.settle();
    EXPECT_EQ (h.link.getStatusText (2), "Note on: C1 vel = 100");
    EXPECT_EQ (h.link.getStatusText (1), "Note on: C1 vel = 100");

    midi.clear();
    midi.addEvent (juce::MidiMessage (0xC0, 7), 1);
    h.processor->processBlock (audio, midi);
    h.settle();
    const auto channel = h.sentChannelMessages();
    ASSERT_EQ (channel.size(), 2u);
    EXPECT_EQ (channel[0], (Bytes { 0x90, 60, 100 }));
    EXPECT_EQ (channel[1], (Bytes { 0xC0, 7 }));
    EXPECT_EQ (h.link.getStatusText (2), "data received");
    EXPECT_EQ (h.link.getStatusText (1), "2 bytes 192 7 ");

    // The Edit page's keyboard: the link channel value goes into the status byte as it is.
    const uint8_t key[3] { 0x90, 64, 80 };
    ASSERT_TRUE (h.link.queueRequest (RequestKind::shortMessage, key, 3));
    h.settle();
    EXPECT_EQ (h.sentChannelMessages().back(), (Bytes { 0x91, 64, 80 }));
    EXPECT_EQ (h.link.getStatusText (1), "Note on: E1 vel = 80");

    // Controllers sent per automation move of one parameter; a host CC 99 in between makes
    // the next move send the whole form again.
    auto* level = static_cast<juce::AudioParameterInt*> (h.processor->getHostParameter (10));
    auto controllersOfNextMove = [&] (int value)
    {
        const auto before = h.sentChannelMessages().size();
        *level = value;
        h.settle();
        return h.sentChannelMessages().size() - before;
    };
    controllersOfNextMove (100);
    controllersOfNextMove (101);
    EXPECT_EQ (controllersOfNextMove (102), 1u);

    juce::MidiBuffer nrpn;
    nrpn.addEvent (juce::MidiMessage::controllerEvent (1, 99, 9), 0);
    h.processor->processBlock (audio, nrpn);
    h.settle();
    EXPECT_EQ (controllersOfNextMove (103), 4u);
}

TEST_F (LinkEndToEnd, TheStatusPollNeverDisplacesAPendingRequestWithoutAnEditor)
{
    LinkHarness fresh;
    fresh.link.detachEditor();
    ASSERT_TRUE (fresh.link.queueRequest (RequestKind::loadPreset, Bytes { 3 }.data(), 1));
    fresh.clock.advance (1001);
    fresh.tick(); // opens the devices and tries to post the status request
    EXPECT_EQ (fresh.link.getPendingKind(), RequestKind::loadPreset);
    fresh.settle();
    EXPECT_EQ (fresh.processor->pluginSettings.getCurrentPresetIndex(), 3);

    // Otherwise, without an editor, the newest posting still wins.
    ASSERT_TRUE (fresh.link.queueRequest (RequestKind::requestPatch));
    ASSERT_TRUE (fresh.link.queueRequest (RequestKind::requestInfo));
    EXPECT_EQ (fresh.link.getPendingKind(), RequestKind::requestInfo);
}

TEST_F (LinkEndToEnd, WithAnEditorOpenPostingsAreRefusedWhileOneIsPending)
{
    LinkHarness fresh; // no device open yet
    ASSERT_TRUE (fresh.link.queueRequest (RequestKind::requestPatch));
    EXPECT_FALSE (fresh.link.queueRequest (RequestKind::requestInfo));
    EXPECT_FALSE (fresh.link.queueRequestWithByte (RequestKind::loadPreset, 2));
    const uint8_t note[3] { 0x90, 60, 1 }, record[4] { 2, 1, 64, 0 };
    EXPECT_TRUE (fresh.link.queueRequest (RequestKind::shortMessage, note, 3));
    EXPECT_TRUE (fresh.link.queueRequest (RequestKind::parameterRecord, record, 4));
    EXPECT_TRUE (fresh.link.queueRequest (RequestKind::refreshPanel));
    fresh.pass();
    EXPECT_EQ (fresh.link.getPendingKind(), RequestKind::requestPatch);
    fresh.tick();
    EXPECT_TRUE (fresh.view.requestLed);

    // Wrong payloads and unknown kinds never reach the slot.
    EXPECT_FALSE (h.link.queueRequest ((RequestKind) 0));
    EXPECT_FALSE (h.link.queueRequest ((RequestKind) 22));
    const Bytes shortBulk (4096, 0), shortName (5, 'A'), setup (255, 0);
    EXPECT_FALSE (h.link.queueRequest (RequestKind::uploadBulk, shortBulk.data(), (int) shortBulk.size()));
    EXPECT_FALSE (h.link.queueRequest (RequestKind::renamePreset, shortName.data(), (int) shortName.size()));
    EXPECT_FALSE (h.link.queueRequest (RequestKind::uploadSetup, setup.data(), (int) setup.size()));
    EXPECT_FALSE (h.link.isRequestPending());
}

// With the editor open and the synthesizer unplugged, nothing that cannot run holds the slot:
// a status poll already waiting is dropped and no new one is posted, while preset loads and
// page resets still edit the edit buffer; the edit buffer waits to be sent, outside the slot.
TEST_F (LinkEndToEnd, WithoutAnOutputNothingHoldsTheSlotAndPresetEditsStillRun)
{
    h.clock.advance (1001);
    h.tick();
    ASSERT_EQ (h.link.getPendingKind(), RequestKind::requestStatus);

    h.unplug();
    h.link.autoConnect();
    ASSERT_FALSE (h.link.outputOpened.load());
    h.pass();
    EXPECT_FALSE (h.link.isRequestPending());
    for (int second = 0; second < 3; ++second)
    {
        h.clock.advance (1001);
        h.tick();
        EXPECT_FALSE (h.link.isRequestPending()) << second;
    }

    ASSERT_TRUE (h.link.queueRequestWithByte (RequestKind::loadPreset, 4));
    h.pass();
    EXPECT_EQ (h.processor->pluginSettings.getCurrentPresetIndex(), 4);
    EXPECT_TRUE (h.link.isEditBufferSendDue());
    ASSERT_TRUE (h.link.queueRequest (RequestKind::resetPage, Bytes { 10, 0, 0, 0 }.data(), 4));
    h.pass();
    EXPECT_FALSE (h.link.isRequestPending());

    // Requests that only the synthesizer can answer still wait for it, as before.
    ASSERT_TRUE (h.link.queueRequest (RequestKind::requestPatch));
    h.pass();
    EXPECT_EQ (h.link.getPendingKind(), RequestKind::requestPatch);
}

TEST_F (LinkEndToEnd, ARefusedCommandWaitsForNoReplyAndALostReplyLapses)
{
    h.link.liveScreenshotFlag = true;
    h.link.setShownTab (0);
    h.simAnswers = false;

    // Refused as busy: nothing is outstanding, screenshots go on once the transfer is out.
    ASSERT_TRUE (h.link.queueRequest (RequestKind::sendEditBuffer));
    h.pass();
    ASSERT_TRUE (h.link.queueRequest (RequestKind::requestPatch));
    h.pass();
    EXPECT_EQ (h.link.getStatusText (1), "Already busy sending!");
    EXPECT_FALSE (h.link.replyOutstanding.load());

    // A request whose reply never comes pauses screenshots only for a while.
    h.settle();
    ASSERT_TRUE (h.link.queueRequest (RequestKind::requestPatch));
    h.pass();
    EXPECT_TRUE (h.link.replyOutstanding.load());
    const auto shots = h.sentSysExWithCommand (16).size();
    h.clock.advance (2000);
    h.pass();
    EXPECT_EQ (h.sentSysExWithCommand (16).size(), shots);
    h.clock.advance (MIDIProcessor::replyTimeoutMs);
    h.pass();
    EXPECT_FALSE (h.link.replyOutstanding.load());
    EXPECT_EQ (h.sentSysExWithCommand (16).size(), shots + 1);
}

TEST_F (LinkEndToEnd, ALostReplyLapsesWhileTheSynthIsPlayed)
{
    // Notes played on the synthesizer, its clock and active sensing come in all the while;
    // they say nothing about a reply still coming, so a lost one lapses as in silence.
    h.link.liveScreenshotFlag = true;
    h.link.setShownTab (0);
    h.simAnswers = false;
    ASSERT_TRUE (h.link.queueRequest (RequestKind::requestPatch));
    h.pass();
    ASSERT_TRUE (h.link.replyOutstanding.load());

    const juce::MidiMessage played[] = { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), juce::MidiMessage::noteOff (1, 60),
                                         juce::MidiMessage::midiClock(), juce::MidiMessage (0xFE, 0.0) };
    for (uint32_t t = 0; t < 2 * MIDIProcessor::replyTimeoutMs; t += 100)
    {
        h.ports.sendToInput (LinkHarness::deviceName, played[(t / 100) % 4]);
        h.clock.advance (100);
        h.pass();
    }
    EXPECT_FALSE (h.link.replyOutstanding.load());
    EXPECT_FALSE (h.sentSysExWithCommand (16).empty());
}

// The return cable is missing: the synth hears every request and nothing it answers comes
// back. Each request of the user's says so on the input's traffic line once its wait is over,
// and takes nothing; the status polls lost all the while say nothing.
TEST_F (LinkEndToEnd, ARequestWhoseAnswerNeverComesSaysSoAndTakesNothing)
{
    const char* const lost = "No answer from the synthesizer";
    const char* const notTaken = "No answer from the synthesizer: patch not taken";
    struct Case { const char* what; RequestKind kind; Bytes payload; ReplyDestination destination; uint8_t command; const char* text; };
    const Case cases[] = {
        { "Request on the Edit page", RequestKind::requestPatch, {}, ReplyDestination::editBuffer, 20, notTaken },
        { "a PRESET button", RequestKind::programChange, { 2 }, ReplyDestination::editBuffer, 20, notTaken },
        { "a librarian patch", RequestKind::requestPatch, {}, ReplyDestination::librarian, 20, lost },
        { "a librarian bank", RequestKind::requestPatchBank, { 1 }, ReplyDestination::librarian, 21, lost },
        { "device information", RequestKind::requestInfo, {}, ReplyDestination::deviceInfo, 14, lost },
        { "setup data", RequestKind::requestSetup, {}, ReplyDestination::backupFile, 15, lost },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LinkHarness l;
        l.connect();
        l.settle();
        l.answersReturn = false;
        const auto editBuffer = l.editBuffer();
        const auto stored = l.storedPreset();
        const auto asked = l.sentSysExWithCommand (c.command).size();

        ASSERT_TRUE (l.link.queueRequest (c.kind, c.payload.data(), (int) c.payload.size(), c.destination));
        l.runFor (MIDIProcessor::replyTimeoutMs - 100);
        ASSERT_EQ (l.sentSysExWithCommand (c.command).size(), asked + 1) << "the request never went out";
        EXPECT_FALSE (l.statusHistory[0].contains (c.text)) << "said before its wait was over";
        l.runFor (300);

        EXPECT_TRUE (l.statusHistory[0].contains (c.text)) << l.statusHistory[0].joinIntoString (" | ");
        EXPECT_FALSE (l.link.replyOutstanding.load());
        EXPECT_TRUE (l.view.deliveries.empty());
        EXPECT_TRUE (l.editBuffer() == editBuffer);
        EXPECT_TRUE (l.storedPreset() == stored);
    }

    h.answersReturn = false;
    h.runFor (10000);
    EXPECT_GE (h.sentSysExWithCommand (17).size(), 3u);
    for (const auto& text : h.statusHistory[0])
        EXPECT_FALSE (text.startsWith (lost)) << "a lost status poll was reported";
}

// Without an open synthesizer input no answer can come: a request that waits for one is
// refused at the click, whether the input was closed or its device vanished; a send of the
// user's own still goes.
TEST_F (LinkEndToEnd, WithoutAnInputOnlyRequestsThatWaitForAnAnswerAreRefused)
{
    const juce::String noInput ("No synthesizer input is open");
    EXPECT_EQ (h.link.refusalText (true), "");

    h.link.closeDevice (true, 0);
    EXPECT_EQ (h.link.refusalText (true), noInput);
    EXPECT_EQ (h.link.refusalText (false), "");

    h.link.openDevice (true, 0);
    EXPECT_EQ (h.link.refusalText (true), "");

    h.ports.removeInput (LinkHarness::deviceName);
    h.link.autoConnect();
    EXPECT_EQ (h.link.refusalText (true), noInput);
}

TEST_F (LinkEndToEnd, TwoInstancesKeepTheirOwnScreenshotClocks)
{
    LinkHarness second;
    second.connect();
    for (auto* x : { &h, &second })
    {
        x->link.liveScreenshotFlag = true;
        x->link.setShownTab (0);
        x->simAnswers = false;
    }
    h.pass();
    second.pass();
    EXPECT_EQ (h.sentSysExWithCommand (16).size(), 1u);
    EXPECT_EQ (second.sentSysExWithCommand (16).size(), 1u);
}

TEST_F (LinkEndToEnd, EveryInjectedFaultIsShownStoresNothingAndTheNextRequestWorks)
{
    using Fault = KelvoSim::Fault;
    // A damaged reply ends its request's wait (nothing else will come for it); a reply that
    // never completes leaves it waiting until it lapses.
    struct Case { Fault fault; const char* text; bool stillOutstanding; };
    const Case cases[] = {
        { Fault::badCrc, "CRC error!", false },
        { Fault::wrongLength, "Incorrect sysex length: 4099 Expected: 4100", false },
        { Fault::droppedPacket, "Incorrect sysex length: 4036 Expected: 4100", false },
        // The packets after the foreign one still arrive as a (short) answer.
        { Fault::foreignIdInPacket, "aborted - SysEx not received correctly", false },
        { Fault::noReply, nullptr, true },
        { Fault::strayJPacket, "Received patch", false },
        { Fault::shortPacket, "Received patch", false },
        { Fault::strayF7, "Received patch", false },
    };
    h.link.setShownTab (0);
    h.messagesPerPass = 1;

    // Lets a lost reply's flag lapse and the second's status exchange run and be handed over;
    // then the lapse's text has been held long enough for the next request to replace it.
    auto quiesce = [this]
    {
        h.clock.advance (MIDIProcessor::replyTimeoutMs);
        h.tick();
        h.settle();
        h.tick();
        h.clock.advance (StatusTextHold::minimumMs);
    };

    uint32_t seed = 100;
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.fault);
        quiesce();
        const auto incoming = SimRecord::make (SimRecord::Kind::patch, "Incoming", ++seed);
        ASSERT_TRUE (h.sim.setCurrentPatch (incoming));
        const auto before = h.editBuffer();
        const auto storedBefore = h.storedPreset();
        const bool harmless = c.text != nullptr && juce::String (c.text) == "Received patch";

        for (auto& history : h.statusHistory)
            history.clear();
        h.sim.armFault (c.fault);
        ASSERT_TRUE (requestForEditBuffer());
        if (c.text != nullptr)
        {
            EXPECT_TRUE (h.statusHistory[0].contains (c.text)) << h.statusHistory[0].joinIntoString (" | ");
        }
        EXPECT_EQ (h.link.replyOutstanding.load(), c.stillOutstanding);

        if (harmless)
        {
            EXPECT_EQ (h.editBuffer(), incoming);
            continue;
        }
        EXPECT_EQ (h.editBuffer(), before);
        EXPECT_EQ (h.storedPreset(), storedBefore);

        // The next request works.
        h.sim.armFault (Fault::none);
        quiesce();
        ASSERT_TRUE (h.sim.setCurrentPatch (incoming));
        ASSERT_TRUE (requestForEditBuffer());
        EXPECT_EQ (h.link.getStatusText (0), "Received patch");
        EXPECT_EQ (h.editBuffer(), incoming);
    }
}

namespace
{
// A link connected to the synth, whose answers come back at the cable's rate.
void connectAtCableRate (LinkHarness& l)
{
    l.connect();
    l.settle();
    l.replyBytesPerSecond = 3125;
}

// A PRESET button: the synth changes program and its patch is asked for the edit buffer; the
// answer meets `fault`.
bool pressPresetMeeting (LinkHarness& l, KelvoSim::Fault fault, int program)
{
    l.sim.armFault (fault);
    return l.link.queueRequest (RequestKind::programChange, LinkHarness::Bytes { (uint8_t) program }.data(), 1,
                                ReplyDestination::editBuffer);
}
} // namespace

// A PRESET button changes the synth's program and asks for its patch. When that answer is lost
// or damaged, the synth plays a program whose patch the edit buffer never got: the status
// check must not send the edit buffer over it, but ask for the patch again, and the edit
// buffer (only) takes it.
TEST_F (LinkEndToEnd, AnAnswerForTheEditBufferLostOrDamagedNeverLeadsToAnOverwrite)
{
    using Fault = KelvoSim::Fault;
    struct Case { const char* what; Fault fault; const char* text; };
    const Case cases[] = {
        { "the answer comes", Fault::none, "Received patch" },
        { "no answer", Fault::noReply, "No answer from the synthesizer: patch not taken" },
        { "a damaged answer", Fault::badCrc, "CRC error!" },
        { "an answer one byte short", Fault::wrongLength, "Incorrect sysex length: 4099 Expected: 4100" },
    };
    constexpr int program = 2;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LinkHarness l;
        connectAtCableRate (l);
        const auto ram = l.sim.presetRam (program);
        ASSERT_NE (ram, l.editBuffer());
        const auto stored = l.storedPreset();
        const auto transfersBefore = l.sim.receivedTransfers().size();

        ASSERT_TRUE (pressPresetMeeting (l, c.fault, program));
        l.runFor (MIDIProcessor::replyTimeoutMs + 1000);
        ASSERT_EQ (l.sim.currentProgram(), program);
        EXPECT_TRUE (l.statusHistory[0].contains (c.text)) << l.statusHistory[0].joinIntoString (" | ");

        // Answers come again: status replies, and the patch asked for once more.
        l.runFor (8000);
        for (size_t i = transfersBefore; i < l.sim.receivedTransfers().size(); ++i)
            EXPECT_NE (l.sim.receivedTransfers()[i].command, 50) << "a patch was sent to location " << (int) l.sim.receivedTransfers()[i].x2;
        EXPECT_EQ (l.sim.presetRam (program), ram);
        EXPECT_EQ (l.editBuffer(), l.sim.currentPatch());
        EXPECT_EQ (l.storedPreset(), stored);
        EXPECT_FALSE (l.link.playingPatchUnknown.load());
    }
}

// The user sends the edit buffer ("Send") while the answer to a PRESET is still to come, and
// that answer is then lost or damaged: the synth plays what the user sent, so the status check
// goes on sending the edit buffer when they differ. A rename made meanwhile reaches the synth,
// and no request for the synth's patch takes it back.
TEST_F (LinkEndToEnd, AnAnswerLostAfterTheUsersSendLeavesTheLinkSendingItsEdits)
{
    using Fault = KelvoSim::Fault;
    struct Case { const char* what; Fault fault; uint32_t renameAtMs; const char* text; };
    const Case cases[] = {
        { "no answer", Fault::noReply, 2500, "No answer from the synthesizer: patch not taken" },
        { "a damaged answer", Fault::badCrc, 500, "CRC error!" },
    };
    constexpr int program = 2;
    const char name[17] = "Named meanwhile ";
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LinkHarness l;
        connectAtCableRate (l);
        const int preset = l.processor->pluginSettings.getCurrentPresetIndex();

        ASSERT_TRUE (pressPresetMeeting (l, c.fault, program));
        l.runFor (200);
        ASSERT_TRUE (l.link.queueRequestWithByte (RequestKind::loadPreset, (uint8_t) preset));
        l.runFor (c.renameAtMs - 200);
        l.link.renamePresetWhenPossible (preset, name);
        l.runFor (8000);

        EXPECT_TRUE (l.statusHistory[0].contains (c.text)) << l.statusHistory[0].joinIntoString (" | ");
        EXPECT_EQ (SimRecord::nameOf (l.editBuffer().data()), name) << "the rename was taken back";
        EXPECT_EQ (l.sim.currentProgram(), program);
        EXPECT_EQ (l.sim.currentPatch(), l.editBuffer());
    }
}

TEST_F (LinkEndToEnd, PassWaitsRecordsInOrderAndTheOnceASecondStatus)
{
    // Five panel records: one pass sends five NRPN messages in order (CC 38 always last).
    for (uint8_t i = 0; i < 5; ++i)
    {
        const uint8_t record[4] { 24, 1, 64, i };
        h.link.queueRequest (RequestKind::parameterRecord, record, 4);
    }
    const auto before = h.sim.receivedNrpns().size();
    h.pass();
    h.settle();
    ASSERT_EQ (h.sim.receivedNrpns().size(), before + 5);
    for (uint8_t i = 0; i < 5; ++i)
        EXPECT_EQ (h.sim.receivedNrpns()[before + i].lsb, i);

    // Panel records did not ask for a panel reload; a refresh request does: the pass that turns
    // it over returns 500, then 10 until the timer has reloaded the panel.
    h.link.requestRefresh();
    EXPECT_EQ (h.pass(), 500);
    EXPECT_EQ (h.pass(), 10);
    EXPECT_EQ (h.pass(), 10);
    h.tick();
    EXPECT_EQ (h.pass(), 500);

    // Five records from the synthesizer: one tick moves five host parameters, in order.
    for (int value : { 100, 200, 300, 400, 500 })
        for (auto& m : h.sim.turnKnob (2, 1, 8192 + value))
            h.waiting.push_back (m);
    h.settle();
    EXPECT_EQ (h.link.synthParameterFifo.getNumReady(), 20);
    h.tick();
    EXPECT_EQ (h.link.synthParameterFifo.getNumReady(), 0);
    EXPECT_EQ (static_cast<juce::AudioParameterInt*> (h.processor->getHostParameter (10))->get(), 500);

    // The status request goes out about once a second, with the auto-page-change flag.
    h.link.autoPageChangeFlag = true;
    const auto statuses = [&] { int n = 0; for (auto& c : h.sim.receivedCommands()) n += c.command == 17 ? 1 : 0; return n; };
    h.clock.advance (1001);
    const uint32_t polledAt = h.clock.nowMs();
    h.tick();
    h.settle();
    const int polls = statuses();
    h.clock.set (polledAt + 1000);
    h.tick();
    h.settle();
    EXPECT_EQ (statuses(), polls);
    h.clock.set (std::max (h.clock.nowMs(), polledAt + 1001));
    h.tick();
    h.settle();
    EXPECT_EQ (statuses(), polls + 1);
    EXPECT_EQ (h.sim.receivedCommands().back().argument, 1);
}

TEST_F (LinkEndToEnd, AScreenshotThatDecodesShortIsShownAndNotDrawn)
{
    // 4095 bytes of image: 255 codes for 16 bytes each and one for 15.
    std::vector<uint8_t> compressed (255, 0xF9);
    compressed.push_back (0xE9);
    auto payload = compressed;
    const uint32_t crc = payload.size() % 4 == 0 ? computeRecordCrc (payload.data(), payload.size()) : 0;
    for (int i = 0; i < 4; ++i)
        payload.push_back ((uint8_t) (crc >> (8 * i)));

    // Packed as the synthesizer packs it: 64-byte pieces, 12-byte headers, a final 'I'.
    for (size_t at = 0; at < payload.size(); at += 64)
    {
        const bool last = at + 64 >= payload.size();
        std::vector<uint8_t> p { 0xF0, sysExManufacturerId[0], sysExManufacturerId[1], sysExManufacturerId[2], 6, 1, 0, 43,
                                 (uint8_t) (last ? 'I' : (at == 0 ? 'G' : 'H')), 0, 0, 0 };
        for (size_t g = at; g < std::min (payload.size(), at + 64); g += 7)
        {
            uint8_t msb = 0;
            for (size_t i = 0; i < 7 && g + i < std::min (payload.size(), at + 64); ++i)
                msb |= (uint8_t) ((payload[g + i] >> 7) << (6 - i));
            p.push_back (msb);
            for (size_t i = 0; i < 7 && g + i < std::min (payload.size(), at + 64); ++i)
                p.push_back (payload[g + i] & 0x7F);
        }
        p.push_back (0xF7);
        h.waiting.push_back (p);
    }
    h.link.setShownTab (0);
    h.view.deliveries.clear();
    h.settle();
    h.tick();
    EXPECT_EQ (h.link.getStatusText (0), "bitmap  - incorrect num of byes decoded: 4095");
    EXPECT_TRUE (h.view.deliveries.empty());
}

TEST_F (LinkEndToEnd, ASweepOfEveryHostParameterLeavesTheSynthsPatchIdenticalToTheEditBuffer)
{
    const auto before = h.editBuffer();
    ASSERT_EQ (h.sim.currentPatch(), before);
    const auto transfers = h.sim.receivedTransfers().size();

    for (int i = 0; i < KelvoEditPluginAudioProcessor::numHostParameters; ++i)
    {
        auto* p = h.processor->getHostParameter (i);
        const auto range = p->getRange();
        for (int value : { range.getStart(), range.getEnd(), (range.getStart() + 3 * range.getEnd()) / 4 })
            coretest::hostSets (*p, value);
        h.settle();
    }

    EXPECT_EQ (h.sim.receivedTransfers().size(), transfers); // NRPN only, no patch transfer
    const auto buffer = h.editBuffer();
    EXPECT_NE (buffer, before);
    EXPECT_EQ (h.sim.currentPatch(), buffer);
}

TEST_F (LinkEndToEnd, KnobMovesAtTheSlowestRateCauseNoPatchTransferAndNoRefusal)
{
    // At 3044 bytes per second a whole patch keeps the link busy for 1.8 s. Knob moves reach
    // the synthesizer and the edit buffer alike, so the status polls between and after them
    // must find the two equal and send nothing.
    h.processor->pluginSettings.setInt (SettingId::MIDIsendRate, 7);
    ASSERT_EQ (h.link.sendRate.load(), 3044u);
    const auto patchSends = h.sentSysExWithCommand (50).size();
    const auto transfers = h.sim.receivedTransfers().size();
    const auto polls = h.sim.receivedCommands().size();
    h.statusHistory[1].clear();

    const uint8_t knobs[][2] = { { 2, 1 }, { 24, 1 }, { 0, 20 }, { 9, 80 }, { 31, 26 }, { 0, 5 } };
    auto runFor = [&] (uint32_t ms) { h.runFor (ms); };

    for (int move = 0; move < 60; ++move)
    {
        const auto* knob = knobs[move % 6];
        const int raw = 8192 + (move * 397) % 4096;
        const uint8_t record[4] = { knob[0], knob[1], (uint8_t) (raw >> 7), (uint8_t) (raw & 0x7F) };
        ASSERT_TRUE (h.link.queueParameterRecord (RequestKind::parameterRecord, record));
        runFor (100);
    }
    runFor (3000);

    EXPECT_GE (h.sim.receivedCommands().size(), polls + 8); // the polls went on meanwhile
    EXPECT_EQ (h.sentSysExWithCommand (50).size(), patchSends);
    EXPECT_FALSE (h.statusHistory[1].contains ("Already busy sending!"));
    EXPECT_EQ (h.sim.receivedNrpns().size(), 60u);
    EXPECT_EQ (h.sim.currentPatch(), h.editBuffer());

    // A rename is a difference the synthesizer has not seen: the next poll sends it.
    Bytes name (17, 0);
    std::memcpy (name.data(), "Slow Link       ", 16);
    ASSERT_TRUE (h.link.queueRequest (RequestKind::renamePreset, name.data(), 17));
    runFor (1100);
    h.settle();
    EXPECT_EQ (h.sim.receivedTransfers().size(), transfers + 1);
    EXPECT_EQ (SimRecord::nameOf (h.sim.currentPatch().data()), "Slow Link       ");
}

namespace
{
// An editor that the host closes while a delivery runs (a save dialog's modal loop): it
// detaches itself inside deliver, and counts every call that reaches it afterwards.
class ClosingEditorView final : public LinkEditorView
{
public:
    explicit ClosingEditorView (MIDIProcessor& l) : link (l) {}

    bool hasPages() const override { return called(); }
    void showTraffic (int, const juce::String&) override { called(); }
    void setRequestPendingLed (bool) override { called(); }
    void flashMidiInLed() override { called(); }
    void flashMidiOutLed() override { called(); }
    void flashSysExOutLed() override { called(); }
    void flashSysExInLed() override { called(); }
    void tickIndicators() override { called(); }
    void loadSettings() override { called(); }
    void repaintSettingsPage() override { called(); }
    bool hasEditPage() const override { return called(); }
    void selectPresetItem (int) override { called(); }
    void loadControlsFromPatch() override { called(); }
    void refreshIfChanged() override { called(); }
    void updateValueDisplay() override { called(); }
    void deliver (DeliveryKind, const uint8_t*, size_t, int) override
    {
        called();
        ++deliveries;
        link.detachEditor();
        closed = true;
    }

    MIDIProcessor& link;
    bool closed = false;
    int deliveries = 0;
    mutable int callsAfterClose = 0;

private:
    bool called() const
    {
        if (closed)
            ++callsAfterClose;
        return true;
    }
};
} // namespace

TEST_F (LinkEndToEnd, AnEditorClosedInsideADeliveryIsNeverCalledAgain)
{
    ClosingEditorView closing (h.link);
    h.link.attachEditor (&closing);
    h.link.setShownTab (3);
    h.link.requestRefresh(); // a panel reload and traffic are due in the same tick

    ASSERT_TRUE (h.request (RequestKind::requestInfo)); // runs, parses and ticks once
    EXPECT_EQ (closing.deliveries, 1);
    EXPECT_TRUE (closing.closed);
    EXPECT_EQ (closing.callsAfterClose, 0);
    EXPECT_FALSE (h.link.deliveryPending.load());

    // The link goes on without an editor.
    h.clock.advance (1001);
    h.tick();
    h.settle();
    EXPECT_EQ (closing.callsAfterClose, 0);
}

// Another instance in the same host is restoring a bulk backup when this link comes to send a
// program change: the change is refused, so the synth still plays the program it played, and the
// edit buffer must go on reaching that one, not overwrite the slot of a program it never chose.
TEST_F (LinkEndToEnd, AProgramChangeRefusedAsBusyLeavesTheProgramTheEditBufferGoesTo)
{
    ASSERT_TRUE (h.request (RequestKind::programChange, { 4 }));
    ASSERT_EQ (h.sim.currentProgram(), 4);

    LinkHarness other;
    other.connect();
    other.clock.set (h.clock.nowMs());
    const auto image = noise (3145728, 3145728, 0x7F);
    ASSERT_TRUE (other.link.queueRequest (RequestKind::uploadBulk, image.data(), (int) image.size()));
    other.pass();
    ASSERT_TRUE (other.link.isSendingTransfer());

    ASSERT_TRUE (h.link.queueRequestWithByte (RequestKind::programChange, 2));
    h.pass();
    EXPECT_EQ (h.sim.currentProgram(), 4);
    EXPECT_EQ (h.link.currentPatchNumber.load(), 4);

    other.settle();
    h.clock.set (other.clock.nowMs());
    const auto transfers = h.sim.receivedTransfers().size();
    ASSERT_TRUE (h.request (RequestKind::sendEditBuffer));
    ASSERT_EQ (h.sim.receivedTransfers().size(), transfers + 1);
    EXPECT_EQ (h.sim.receivedTransfers().back().x2, 4);
}

TEST_F (LinkEndToEnd, AProgramNumberAbove127StaysSevenBitsInEveryPacket)
{
    ASSERT_TRUE (h.request (RequestKind::programChange, { 0x85 }));
    EXPECT_EQ (h.sim.currentProgram(), 5);
    const auto transfers = h.sim.receivedTransfers().size();
    ASSERT_TRUE (h.request (RequestKind::sendEditBuffer));

    const auto packets = h.sentSysExWithCommand (50);
    ASSERT_FALSE (packets.empty());
    for (const auto& packet : packets)
        for (size_t i = 1; i + 1 < packet.size(); ++i)
            ASSERT_LT (packet[i], 0x80) << "byte " << i;
    ASSERT_EQ (h.sim.receivedTransfers().size(), transfers + 1);
    EXPECT_TRUE (h.sim.receivedTransfers().back().stored);
    EXPECT_EQ (h.sim.receivedTransfers().back().x2, 5);
    EXPECT_EQ (h.sim.currentPatch(), h.editBuffer());
}

namespace
{
// Live screenshots at the cable's rate, counted as they go: requests sent, screenshots that
// reached the link, and the most that were ever unanswered at once.
struct ScreenshotTraffic
{
    explicit ScreenshotTraffic (LinkHarness& harness) : h (harness) {}

    void runFor (uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 10)
        {
            h.pass();
            count();
            if ((h.clock.nowMs() / 10) % 4 == 0)
                h.tick();
            h.clock.advance (10);
        }
    }

    void count()
    {
        for (; sentSeen < h.sent.size(); ++sentSeen)
        {
            const auto& b = h.sent[sentSeen].bytes;
            if (b.size() > 8 && b[0] == 0xF0 && b[7] == 16)
                ++requests;
        }
        for (; receivedSeen < h.received.size(); ++receivedSeen)
        {
            const auto& b = h.received[receivedSeen].bytes;
            if (b.size() > 8 && (b[7] == 40 || b[7] == 43) && (b[8] == 'I' || b[8] == 'J'))
            {
                ++answers;
                largestReply = std::max (largestReply, replyBytes);
                replyBytes = 0;
            }
            else if (b.size() > 8 && (b[7] == 40 || b[7] == 43))
            {
                replyBytes += b.size();
            }
        }
        mostOutstanding = std::max (mostOutstanding, requests - answers);
    }

    LinkHarness& h;
    size_t sentSeen = 0, receivedSeen = 0;
    int requests = 0, answers = 0, mostOutstanding = 0;
    size_t replyBytes = 0, largestReply = 0;
};
} // namespace

TEST_F (LinkEndToEnd, LiveScreenshotsAtTheCableRateKeepOneOutstandingAndLetARequestThrough)
{
    h.link.sendRate = 3125;
    h.replyBytesPerSecond = 3125;
    h.link.setShownTab (0);
    ScreenshotTraffic traffic (h);

    // Each phase: a minute of capture with the status polls, then a "Request", then capture
    // ends one way or the other.
    for (const bool byLeavingTheTab : { false, true })
    {
        SCOPED_TRACE (byLeavingTheTab ? "leaving the Edit tab" : "capture switched off");
        h.link.setShownTab (0);
        h.link.liveScreenshotFlag = true;
        const int polls = (int) h.sim.receivedCommands().size();
        traffic.runFor (60000);
        EXPECT_LE (traffic.mostOutstanding, 1);
        EXPECT_GE (traffic.answers, 20);
        EXPECT_GE ((int) h.sim.receivedCommands().size() - polls, 80); // screenshots and status polls went on

        // The reply of a request waits at most for the screenshot in flight and a status reply
        // ahead of it: a screenshot, a status reply and the patch at 3125 bytes per second.
        const auto incoming = SimRecord::make (SimRecord::Kind::patch, byLeavingTheTab ? "Second" : "First", 7);
        ASSERT_TRUE (h.sim.setCurrentPatch (incoming));
        ASSERT_TRUE (h.link.queueRequest (RequestKind::requestPatch, nullptr, 0, ReplyDestination::editBuffer));
        const uint32_t clickedAt = h.clock.nowMs();
        const size_t patchReplyBytes = 4100 / 64 * 87 + 100;
        const uint32_t bound = (uint32_t) ((traffic.largestReply + patchReplyBytes + 100) * 1000 / 3125) + 200;
        uint32_t answeredAt = 0;
        for (int step = 0; step < 3000 && answeredAt == 0; ++step)
        {
            traffic.runFor (10);
            if (h.editBuffer() == incoming)
                answeredAt = h.clock.nowMs();
        }
        ASSERT_NE (answeredAt, 0u);
        EXPECT_LE (answeredAt - clickedAt, bound) << "largest screenshot " << traffic.largestReply << " bytes";
        EXPECT_LE (traffic.mostOutstanding, 1);

        // Capture ends: nothing more is asked, and only the screenshot in flight is answered.
        traffic.runFor (300);
        if (byLeavingTheTab)
            h.link.setShownTab (1);
        else
            h.link.liveScreenshotFlag = false;
        const int requestsBefore = traffic.requests, answersBefore = traffic.answers;
        traffic.runFor (20000);
        EXPECT_EQ (traffic.requests, requestsBefore);
        EXPECT_LE (traffic.answers - answersBefore, 1);
    }
}

TEST_F (LinkEndToEnd, ALongTransferShowsItsShareBothWaysAndKeepsTheSendLightOn)
{
    // A bulk upload at the default rate: the share sent rises tick by tick to the end, the
    // SysEx-out light is flashed in every tick meanwhile, and the end is announced.
    h.link.setShownTab (3);
    const auto image = noise (3145728, 9);
    ASSERT_TRUE (h.link.queueRequest (RequestKind::uploadBulk, image.data(), (int) image.size()));
    h.pass();
    h.view.traffic[1].clear();
    int ticks = 0, lightsBefore = h.view.flashes[2];
    while (h.link.isSendingTransfer())
    {
        h.clock.advance (40);
        h.pass();
        h.tick();
        ++ticks;
    }
    EXPECT_GE (h.view.flashes[2] - lightsBefore, ticks - 1);
    std::vector<int> shares;
    for (auto& text : h.view.traffic[1])
        if (text.startsWith ("Sending SysEx data... "))
            shares.push_back (text.fromLastOccurrenceOf (" ", false, false).getIntValue());
    ASSERT_GE (shares.size(), 90u);
    EXPECT_TRUE (std::is_sorted (shares.begin(), shares.end()));
    EXPECT_GE (shares.back(), 99);
    h.clock.advance (40);
    h.tick();
    EXPECT_EQ (h.view.lastTraffic (1), "SysEx data sent");
    EXPECT_EQ (h.sim.bulkImage(), image);
    EXPECT_FALSE (h.view.traffic[1].contains ("Already busy sending!"));

    // A patch bank coming in at the cable's rate: the share of it that has arrived.
    h.replyBytesPerSecond = 3125;
    h.link.setShownTab (2);
    h.statusHistory[0].clear();
    ASSERT_TRUE (h.link.queueRequestWithByte (RequestKind::requestPatchBank, 1));
    for (int step = 0; step < 20000 && h.lastDelivery() == nullptr; ++step)
    {
        h.clock.advance (10);
        h.pass();
        if (step % 4 == 0)
            h.tick();
    }
    ASSERT_NE (h.lastDelivery(), nullptr);
    EXPECT_EQ (h.lastDelivery()->kind, DeliveryKind::patchBank);
    std::vector<int> received;
    for (auto& text : h.statusHistory[0])
        if (text.endsWith ("%)"))
            received.push_back (text.fromLastOccurrenceOf ("(", false, false).getIntValue());
    ASSERT_GE (received.size(), 50u);
    EXPECT_TRUE (std::is_sorted (received.begin(), received.end()));
    EXPECT_LE (received.front(), 1);
    EXPECT_GE (received.back(), 98);
    EXPECT_TRUE (h.statusHistory[0].contains ("Received patch bank"));
}

TEST_F (LinkEndToEnd, RepliesCompletedWhileTheTimerIsLateAreAllKept)
{
    const auto incoming = SimRecord::make (SimRecord::Kind::patch, "After Shot", 31);
    ASSERT_TRUE (h.sim.setCurrentPatch (incoming));
    h.link.setShownTab (0);
    h.link.liveScreenshotFlag = true;
    h.pass(); // asks for a screenshot
    h.pass(); // parses it: its delivery waits for the timer
    ASSERT_TRUE (h.link.deliveryPending.load());

    // No tick for half a second: a patch for the edit buffer, a librarian pattern and device
    // information complete meanwhile, with screenshots and status replies among them.
    ASSERT_TRUE (h.link.queueRequest (RequestKind::requestPatch, nullptr, 0, ReplyDestination::editBuffer));
    for (int i = 0; i < 10; ++i)
        h.pass();
    ASSERT_TRUE (h.link.queueRequest (RequestKind::requestPattern, nullptr, 0, ReplyDestination::librarian, 3));
    for (int i = 0; i < 10; ++i)
        h.pass();
    ASSERT_TRUE (h.link.queueRequest (RequestKind::requestInfo));
    for (int i = 0; i < 30; ++i)
    {
        h.clock.advance (10);
        h.pass();
    }
    EXPECT_EQ (h.editBuffer(), incoming); // taken on the worker, without the timer

    h.tick();
    std::vector<DeliveryKind> kinds;
    for (auto& d : h.view.deliveries)
        kinds.push_back (d.kind);
    EXPECT_EQ (std::count (kinds.begin(), kinds.end(), DeliveryKind::screenshot), 1) << "only the newest picture is drawn";
    ASSERT_EQ (std::count (kinds.begin(), kinds.end(), DeliveryKind::pattern), 1);
    ASSERT_EQ (std::count (kinds.begin(), kinds.end(), DeliveryKind::deviceInfo), 1);
    const auto pattern = std::find (kinds.begin(), kinds.end(), DeliveryKind::pattern) - kinds.begin();
    EXPECT_EQ (h.view.deliveries[(size_t) pattern].slot, 3);
    EXPECT_TRUE (h.view.deliveries[(size_t) pattern].data == h.sim.currentPattern());
    EXPECT_LT (pattern, std::find (kinds.begin(), kinds.end(), DeliveryKind::deviceInfo) - kinds.begin());
    EXPECT_LE (h.link.isScreenshotOutstanding() ? 1 : 0, 1);
}

// A PRESET button or "Request" asks the synthesizer for its patch, which is then on the cable
// for a second or more: PRESET takes it into the edit buffer, "Request" stores it in the
// preset being edited. A preset chosen meanwhile, by the host, the preset box or a state
// restore, is the newer choice: the patch that arrives after it must land in no preset, and
// the synthesizer ends on the chosen preset's edits. The host may even call while the click
// still waits in the slot for the worker.
TEST_F (LinkEndToEnd, APresetChosenWhileTheSynthsPatchIsOnItsWayKeepsItsEdits)
{
    struct Case
    {
        const char* name;
        bool beforeTheClickRuns;
        void (*choose) (LinkHarness&, const juce::MemoryBlock& state);
    };
    auto host = [] (LinkHarness& l, const juce::MemoryBlock&) { l.processor->setCurrentProgram (2); };
    auto restore = [] (LinkHarness& l, const juce::MemoryBlock& state)
    { l.processor->setStateInformation (state.getData(), (int) state.getSize()); };
    const Case cases[] = {
        { "host program change", false, host },
        { "preset box", false, [] (LinkHarness& l, const juce::MemoryBlock&)
          { ASSERT_TRUE (l.link.queueRequestWithByte (RequestKind::loadPreset, 2)); } },
        { "state restore", false, restore },
        { "host program change before the click runs", true, host },
        { "state restore before the click runs", true, restore },
    };

    for (const bool presetButton : { true, false })
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (presetButton ? "PRESET 5, " : "Request, ") + c.name);
        LinkHarness l;
        l.connect();
        l.link.setShownTab (0);
        auto& settings = l.processor->pluginSettings;

        // Preset 3 (index 2) holds an edit not yet stored; a project is saved with it in use.
        settings.selectPreset (2);
        settings.withCurrentEditBuffer ([] (uint8_t* p) { p[300] ^= 0x5A; stampPatchHeader (p); });
        const auto edited = l.editBuffer();
        const auto stored = l.storedPreset();
        juce::MemoryBlock state;
        l.processor->getStateInformation (state);
        settings.selectPreset (0);
        const auto firstStored = l.storedPreset(), firstEdit = l.editBuffer();

        l.link.sendRate = 3125;
        l.replyBytesPerSecond = 3125;
        auto runFor = [&] (uint32_t ms) { l.runFor (ms); };

        if (presetButton)
            ASSERT_TRUE (l.link.queueRequestWithByte (RequestKind::programChange, 4));
        else
            ASSERT_TRUE (l.link.queueRequest (RequestKind::requestPatch, nullptr, 0, ReplyDestination::editBuffer));
        if (c.beforeTheClickRuns)
            c.choose (l, state);
        runFor (200);
        if (! c.beforeTheClickRuns)
            c.choose (l, state);
        runFor (10000);

        EXPECT_EQ (settings.getCurrentPresetIndex(), 2);
        EXPECT_TRUE (l.editBuffer() == edited);
        EXPECT_TRUE (l.storedPreset() == stored);
        EXPECT_TRUE (l.sim.currentPatch() == edited);
        if (! presetButton)
        {
            EXPECT_TRUE (l.statusHistory[0].contains ("Received patch not stored: another preset was chosen meanwhile"));
        }
        // Nor did it land in the preset that was current at the click.
        Bytes first (4096);
        settings.getEditBuffer (0, first.data());
        EXPECT_TRUE (first == firstEdit);
        settings.selectPreset (0);
        EXPECT_TRUE (l.storedPreset() == firstStored);
    }
}
