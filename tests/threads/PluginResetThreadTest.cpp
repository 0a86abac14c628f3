// The Standalone's "Reset to default state" as it runs: the plug-in is deleted and a new one is
// built, with every thread of the link running, against the simulated Kelvo-6 answering at
// the cable rate on virtual ports.
#include "../LinkHarness.h"
#include "ThreadedSimLink.h"
#include "SimMidiPorts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The plug-in with its editor's place taken by a recorder, as the window holds it.
struct PluginInstance
{
    explicit PluginInstance (VirtualMidiBackend& ports)
        : processor (std::make_unique<KelvoEditPluginAudioProcessor> (LinkOptions { &ports, nullptr, true }))
    {
        link().attachEditor (&view);
        link().setShownTab (0);
    }

    // The editor goes first, as the host deletes it before the plug-in.
    ~PluginInstance() { link().detachEditor(); }

    MIDIProcessor& link() { return *processor->midiProcessor; }

    std::vector<uint8_t> editBuffer()
    {
        std::vector<uint8_t> b (4096);
        processor->pluginSettings.getEditBuffer (b.data());
        return b;
    }

    RecordingEditorView view;
    std::unique_ptr<KelvoEditPluginAudioProcessor> processor;
};

// Deadlines for a machine loaded twice over under ThreadSanitizer; a bank at the slowest rate
// goes on for over a minute, longer than all of them together.
constexpr int readyMs = 20000, answerMs = 20000;
} // namespace

TEST (PluginReset, AResetMidBankLeavesTheSynthToTheNewPlugin)
{
    MIDITransceiver::resetBusyWindow();
    VirtualMidiBackend ports;
    SimMidiPorts synth (ports, { sysExManufacturerId[0], sysExManufacturerId[1], sysExManufacturerId[2] });

    auto before = std::make_unique<PluginInstance> (ports);
    auto& old = before->link();
    before->processor->pluginSettings.setInt (SettingId::MIDIsendRate, 7);
    // Connected, and the first status exchange has brought the synthesizer the edit buffer.
    auto transfersAtSynth = [&] { return synth.withSim ([] (KelvoSim& s) { return s.receivedTransfers().size(); }); };
    ASSERT_TRUE (ThreadedSimLink::waitFor ([&] { return old.outputOpened.load() && transfersAtSynth() > 0 && old.refusalText (true).isEmpty(); },
                                           readyMs))
        << "the first plug-in never got ready: " << old.refusalText (true);

    // "Send patches" of factory bank 0, as the librarian sends it on the message thread.
    const auto stream = LinkHarness::factoryBankStream (old);
    ASSERT_NE (old.sendSysExStream (stream.data(), stream.size(), 0), 0u);
    const auto packets = (size_t) std::count (stream.begin(), stream.end(), (uint8_t) 0xF7);
    ASSERT_TRUE (ThreadedSimLink::waitFor ([&] { return old.getNumQueuedOutputPackets() + 5 < packets; }, readyMs)) << "the bank never started";
    ASSERT_TRUE (old.isSendingTransfer());

    // The reset: the old plug-in goes, a new one with default settings takes its place.
    before.reset();
    PluginInstance after (ports);
    auto& link = after.link();

    // PRESET 2 on the new editor, once its link is connected and the page would let it ask.
    ASSERT_TRUE (ThreadedSimLink::waitFor ([&] { return link.outputOpened.load() && link.inputOpened.load() && ! link.isRequestPending()
                                       && link.refusalText (true).isEmpty(); },
                          readyMs))
        << "the new plug-in could not ask: \"" << link.refusalText (true) << "\", traffic line: \"" << link.getStatusText (1) << "\"";
    ASSERT_TRUE (link.queueRequestWithByte (RequestKind::programChange, 1));

    auto synthPlays = [&] { return synth.withSim ([] (KelvoSim& s) { return std::make_pair (s.currentProgram(), s.currentPatch()); }); };
    EXPECT_TRUE (ThreadedSimLink::waitFor ([&] { const auto [program, patch] = synthPlays(); return program == 1 && after.editBuffer() == patch; }, answerMs))
        << "program " << synthPlays().first << " plays; traffic lines: \"" << link.getStatusText (0) << "\", \""
        << link.getStatusText (1) << "\"";
    MIDITransceiver::resetBusyWindow();
}
