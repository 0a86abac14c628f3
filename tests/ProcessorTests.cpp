/*
 * Drives the plug-in processor through a test wrapper and checks what a host sees: its name,
 * buses, programs, parameters and saved state. processBlock copies the raw bytes of the host's
 * MIDI events into midiFromHostFifo for the worker, wakes the worker when events came, drops any
 * event that does not fit, and leaves both the MIDI buffer and the audio empty. Program changes
 * and state loads only set the link's flags and the preset store; an attached FakeEditorView
 * records whether the editor gets called, which happens from the link's timerCallback. The state
 * block is checked as a small header around one line of XML, and it is round-tripped between two
 * processors.
 */
#include "CoreTestSupport.h"
#include "KelvoPluginParameter.h"
#include "MIDIProcessor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace coretest;

namespace
{
// The editor as the link sees it, recording what the processor asks of it.
class FakeEditorView : public LinkEditorView
{
public:
    // Answers both hasPages and hasEditPage, so one flag stands for an editor with or without its
    // edit page.
    bool editPage = true;
    // Every index the link asks the editor to select, in call order; the program-change test
    // expects it to stay empty.
    std::vector<int> selectedPresets;
    // Counts loadSettings calls, so a test can tell whether a state load reloaded the editor and
    // how many times.
    int settingsReloads = 0;

    bool hasPages() const override { return editPage; }
    // The traffic, LED, indicator and delivery hooks do nothing, since no test here looks at them.
    void showTraffic (int, const juce::String&) override {}
    void setRequestPendingLed (bool) override {}
    void flashMidiInLed() override {}
    void flashMidiOutLed() override {}
    void flashSysExOutLed() override {}
    void flashSysExInLed() override {}
    void tickIndicators() override {}
    void loadSettings() override { ++settingsReloads; }
    void repaintSettingsPage() override {}
    bool hasEditPage() const override { return editPage; }
    void selectPresetItem (int index) override { selectedPresets.push_back (index); }
    void loadControlsFromPatch() override {}
    void refreshIfChanged() override {}
    void updateValueDisplay() override {}
    void deliver (DeliveryKind, const uint8_t*, size_t, int) override {}
};

// Reads at most one record from the host FIFO into a 1023-byte buffer, the largest record that
// fits, as the drop test shows, then trims the buffer to the returned length.
std::vector<uint8_t> drainHostMidi (KelvoEditPluginAudioProcessor& p)
{
    std::vector<uint8_t> bytes (1023);
    // An empty FIFO gives n = 0 without a call to readRecords, so the result is an empty vector.
    const int n = p.midiFromHostFifo.hasData() ? p.midiFromHostFifo.readRecords (bytes.data(), 1) : 0;
    bytes.resize ((size_t) n);
    return bytes;
}

// Builds a SysEx of totalLength bytes, F0 and F7 included, with 0x11 as filler; sysEx(12) gives
// F0, ten bytes of 0x11, then F7.
std::vector<uint8_t> sysEx (int totalLength)
{
    std::vector<uint8_t> m ((size_t) totalLength, 0x11);
    m.front() = 0xF0;
    m.back() = 0xF7;
    return m;
}

// True only if every sample in every channel is exactly 0.0f; a buffer with no channels or no
// samples counts as silent.
bool isSilent (const juce::AudioBuffer<float>& audio)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (audio.getSample (ch, i) != 0.0f)
                return false;
    return true;
}

// Copies each of the 50 stored presets through getStoredPreset, so the preset stores of two
// processors can be compared whole with ==.
std::vector<Patch> allStoredPresets (const KelvoEditPluginAudioProcessor& p)
{
    std::vector<Patch> presets (50);
    for (int i = 0; i < 50; ++i)
        p.pluginSettings.getStoredPreset (i, presets[(size_t) i].data());
    return presets;
}

// The edit buffer waits to go to the synthesizer, without holding the request slot.
bool editBufferSendDue (const KelvoEditPluginAudioProcessor& p)
{
    return p.midiProcessor->isEditBufferSendDue() && ! p.midiProcessor->isRequestPending();
}
} // namespace

TEST (Processor, WhatTheHostSees)
{
    TestProcessor p;
    EXPECT_EQ (p->getName(), "KelvoEditPlugin");
    EXPECT_EQ (p->getNumPrograms(), 50);
    EXPECT_EQ (p->getParameters().size(), 355);
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_FALSE (p->isMidiEffect());
    EXPECT_TRUE (p->hasEditor());

    // No input buses and one stereo output named Output that is on by default, which gives two
    // output channels.
    EXPECT_EQ (p->getBusCount (true), 0);
    ASSERT_EQ (p->getBusCount (false), 1);
    EXPECT_EQ (p->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p->getBus (false, 0)->isEnabledByDefault());
    EXPECT_EQ (p->getTotalNumOutputChannels(), 2);
}

TEST (Processor, AcceptsMonoOrStereoOutputOnly)
{
    TestProcessor p;
    using Set = juce::AudioChannelSet;
    // Each case pairs an output layout with whether it must be accepted; two discrete channels are
    // refused even though, like stereo, they are two channels.
    struct Case { Set set; bool ok; };
    const Case cases[] = {
        { Set::mono(), true }, { Set::stereo(), true }, { Set::quadraphonic(), false },
        { Set::create5point1(), false }, { Set::disabled(), false }, { Set::discreteChannels (2), false },
    };

    for (const auto& c : cases)
    {
        // Built fresh for each case, so the layout holds exactly one output bus.
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.set);
        layout.inputBuses.add (Set::create7point1()); // inputs are not looked at
        EXPECT_EQ (p->isBusesLayoutSupported (layout), c.ok) << c.set.getDescription();
    }
}

TEST (Processor, BlockHandsHostMidiToTheWorkerAndStaysSilent)
{
    TestProcessor p;
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;

    // No events: no wake, silence.
    p->midiProcessor->takePendingWake();
    // Both channels are set to 0.5f first, so silence afterwards shows that processBlock cleared
    // the buffer.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 0.5f, 256);
    p->processBlock (audio, midi);
    EXPECT_TRUE (isSilent (audio));
    // A wake left from construction was taken just before, so false here means the empty block
    // woke nobody.
    EXPECT_FALSE (p->midiProcessor->takePendingWake());
    EXPECT_FALSE (p->midiFromHostFifo.hasData());

    // Events in order, one wake, the host gets no MIDI back.
    const auto sx = sysEx (12);
    // Events at sample offsets 0, 10 and 20; the FIFO must keep their order and hold only their
    // bytes, with no timestamps.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (sx.data(), (int) sx.size(), 10);
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 7, 99), 20);
    // Only channel 1 is dirtied this time, and the check below needs both channels silent again.
    juce::FloatVectorOperations::fill (audio.getWritePointer (1), 0.25f, 256);
    p->processBlock (audio, midi);

    // The note-on on channel 1 has status 0x90, the SysEx goes through unchanged, and controller 7
    // on channel 2 has status 0xB1.
    std::vector<uint8_t> expected;
    expected.reserve (64);
    for (uint8_t b : { 0x90, 60, 100 })
        expected.push_back (b);
    expected.insert (expected.end(), sx.begin(), sx.end());
    for (uint8_t b : { 0xB1, 7, 99 })
        expected.push_back (b);
    // All three events come out of a single-record read, so one block's events form one record.
    EXPECT_EQ (drainHostMidi (*p), expected);
    EXPECT_TRUE (p->midiProcessor->takePendingWake());
    // The host's MidiBuffer is emptied, so no MIDI goes back to the host.
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_TRUE (isSilent (audio));
}

TEST (Processor, EventsThatDoNotFitAreDroppedOneByOne)
{
    TestProcessor p;
    juce::AudioBuffer<float> audio (2, 64);

    // A SysEx of 1024 bytes never fits, not even into an empty FIFO; the next event still goes.
    {
        juce::MidiBuffer midi;
        const auto huge = sysEx (1024);
        midi.addEvent (huge.data(), (int) huge.size(), 0);
        midi.addEvent (juce::MidiMessage::programChange (1, 5), 1);
        p->processBlock (audio, midi);
        // Only the two bytes of the program change, 0xC0 and 5, reach the FIFO; the 1024-byte
        // SysEx is skipped and does not block the event after it.
        EXPECT_EQ (drainHostMidi (*p), (std::vector<uint8_t> { 0xC0, 5 }));
    }

    // 1023 bytes fit into an empty FIFO; then a note does not, and is dropped, but the
    // worker is still woken.
    {
        juce::MidiBuffer midi;
        // The 1023 bytes leave less room in the FIFO than the three-byte note-off needs.
        const auto most = sysEx (1023);
        midi.addEvent (most.data(), (int) most.size(), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 1);
        p->midiProcessor->takePendingWake();
        p->processBlock (audio, midi);
        EXPECT_TRUE (p->midiProcessor->takePendingWake());
        // The record holds only the SysEx: the note-off was dropped, not appended.
        EXPECT_EQ (drainHostMidi (*p), most);
    }
}

TEST (Processor, ProgramsAreThePresets)
{
    TestProcessor p;
    EXPECT_EQ (p->getCurrentProgram(), 0);
    EXPECT_EQ (p->getProgramName (0), p->pluginSettings.getPresetName (0));
    // Indices outside 0..49 give an empty name.
    EXPECT_EQ (p->getProgramName (50), "");
    EXPECT_EQ (p->getProgramName (-1), "");

    p->changeProgramName (4, "Renamed by host");
    // Names are padded with spaces to sixteen characters; this text has fifteen, so one space
    // follows it.
    EXPECT_EQ (p->getProgramName (4), "Renamed by host ");
    // Renames at 50 and -3 are ignored, and the check below shows preset 4 unchanged.
    p->changeProgramName (50, "Nowhere");
    p->changeProgramName (-3, "Nowhere");
    EXPECT_EQ (p->getProgramName (4), "Renamed by host ");

    // getCurrentProgram follows the preset selected in pluginSettings, so selecting it there is
    // enough.
    p->pluginSettings.selectPreset (7);
    EXPECT_EQ (p->getCurrentProgram(), 7);
}

// A host program change never calls into the editor (the host may hold its own message
// thread) and is never refused: the preset is chosen at once, with or without an editor and
// whatever waits in the slot; an open editor reloads on the link's timer.
TEST (Processor, ProgramChangeChoosesThePresetAtOnceWithoutTouchingTheEditor)
{
    // The same checks run with no editor, with an editor that has its edit page, and with one that
    // has none.
    enum class Editor { none, withEditPage, withoutEditPage };
    for (auto editor : { Editor::none, Editor::withEditPage, Editor::withoutEditPage })
    {
        TestProcessor p;
        FakeEditorView view;
        view.editPage = editor == Editor::withEditPage;
        if (editor != Editor::none)
            p->midiProcessor->attachEditor (&view);
        ASSERT_TRUE (p->midiProcessor->queueRequest (RequestKind::requestInfo)); // no output: it waits

        // Out-of-range programs are ignored: the program stays 0 and no edit-buffer send is set
        // up.
        p->setCurrentProgram (50);
        p->setCurrentProgram (-1);
        EXPECT_EQ (p->getCurrentProgram(), 0);
        EXPECT_FALSE (p->midiProcessor->isEditBufferSendDue());

        // A valid change selects preset 3 at once and marks the edit buffer due and a refresh
        // requested, while the queued requestInfo keeps its place in the slot.
        p->setCurrentProgram (3);
        EXPECT_EQ (p->getCurrentProgram(), 3) << (int) editor;
        EXPECT_TRUE (view.selectedPresets.empty());
        EXPECT_TRUE (p->midiProcessor->isEditBufferSendDue());
        EXPECT_TRUE (p->midiProcessor->refreshRequested.load());
        EXPECT_EQ (p->midiProcessor->getPendingKind(), RequestKind::requestInfo);

        // Detached before view is destroyed at the end of the loop body.
        p->midiProcessor->detachEditor();
    }
}

// A reload waits for an open editor's timer. Without an editor the worker must not keep
// coming back for it every few milliseconds; with one it comes back soon.
TEST (Processor, APendingReloadKeepsTheWorkerBusyOnlyWithAnEditor)
{
    TestProcessor p;
    p->setCurrentProgram (2);
    p->midiProcessor->servicePass();
    // With no editor the worker's next wait is 500, even though the reload is still pending.
    EXPECT_EQ (p->midiProcessor->servicePass(), 500);

    FakeEditorView view;
    p->midiProcessor->attachEditor (&view);
    // With an editor attached and the reload still pending, the wait drops to 10.
    EXPECT_EQ (p->midiProcessor->servicePass(), 10);
    p->midiProcessor->timerCallback();
    // timerCallback handled the reload, so the wait goes back to 500.
    EXPECT_EQ (p->midiProcessor->servicePass(), 500);
    p->midiProcessor->detachEditor();
}

TEST (Processor, StateBlockFormat)
{
    TestProcessor p;
    juce::MemoryBlock block;
    block.setSize (10, true); // the block is replaced, not appended to
    p->getStateInformation (block);

    auto* bytes = static_cast<const uint8_t*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::vector<uint8_t> (bytes, bytes + 4), (std::vector<uint8_t> { 0x56, 0x43, 0x32, 0x21 }));
    // The length at offset 4 counts only the text: the 8 header bytes and the one trailing zero
    // byte are left out, hence size - 9.
    EXPECT_EQ (readU32At (bytes, 4), (uint32_t) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The text runs from offset 8 for size - 9 bytes; its length must equal that byte count, so
    // every byte is one character and the text holds no multi-byte UTF-8.
    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<KelvoEditPluginSettings"));
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_FALSE (text.containsChar ('\r'));
    EXPECT_FALSE (text.contains ("<?xml"));
    EXPECT_EQ (text.length(), (int) block.getSize() - 9);
}

TEST (Processor, StateRoundTripRestoresPresetsAndSettings)
{
    TestProcessor source;
    // Each part of the state is changed: a stored patch, a name, the selection and two settings.
    source->pluginSettings.storePatch (8, makePatch ("Stored Eight", 0x08).data());
    source->changeProgramName (9, "Nine");
    source->pluginSettings.selectPreset (8);
    source->pluginSettings.setBool (SettingId::autoConnectKelvo, false);
    source->pluginSettings.setInt (SettingId::MIDIsendRate, 6);

    juce::MemoryBlock block;
    source->getStateInformation (block);

    TestProcessor target;
    target->setStateInformation (block.getData(), (int) block.getSize());

    // All 50 presets must match, not only the two that were changed.
    EXPECT_EQ (allStoredPresets (*target), allStoredPresets (*source));
    EXPECT_EQ (target->getCurrentProgram(), 8);
    // The name comes back padded with spaces to sixteen characters.
    EXPECT_EQ (target->getProgramName (9), "Nine            ");
    // The link took the restored settings at once.
    EXPECT_FALSE (target->midiProcessor->autoConnectFlag);
    // A MIDIsendRate of 6 appears in the link as a sendRate of 5536.
    EXPECT_EQ (target->midiProcessor->sendRate.load(), 5536u);

    // Saving the restored state gives the same bytes, so a load neither loses nor adds anything.
    juce::MemoryBlock again;
    target->getStateInformation (again);
    EXPECT_EQ (again, block);
}

TEST (Processor, StateLoadRefreshesAnOpenEditorOnTheLinksTimer)
{
    TestProcessor source, target;
    juce::MemoryBlock block;
    source->getStateInformation (block);

    FakeEditorView view;
    target->midiProcessor->attachEditor (&view);
    target->setStateInformation (block.getData(), (int) block.getSize());
    // A null, zero-length load comes right after the real one; the editor must still reload only
    // once.
    target->setStateInformation (nullptr, 0);
    // The host's thread never calls the editor; the next tick does, once.
    EXPECT_EQ (view.settingsReloads, 0);
    EXPECT_TRUE (target->midiProcessor->refreshRequested.load());
    target->midiProcessor->timerCallback();
    EXPECT_EQ (view.settingsReloads, 1);
    // The first tick took the refresh flag, so a second tick does nothing.
    target->midiProcessor->timerCallback();
    EXPECT_EQ (view.settingsReloads, 1);
    target->midiProcessor->detachEditor();
}

TEST (Processor, DestructionWithTheLinkRunning)
{
    // Real use: worker thread and timer running. The link goes first, and the worker must
    // be able to pass while the processor is being torn down.
    for (int i = 0; i < 3; ++i)
    {
        NoPortsBackend backend;
        LinkOptions options;
        options.backend = &backend;
        // Built directly with the options' backend rather than through TestProcessor, so the
        // worker thread is running, as the next check requires.
        auto p = std::make_unique<KelvoEditPluginAudioProcessor> (options);
        EXPECT_TRUE (p->midiProcessor->isThreadRunning());

        juce::AudioBuffer<float> audio (2, 32);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1), 0);
        p->processBlock (audio, midi);
        // Host parameter 10 is set while the worker and timer run, and then the processor is
        // destroyed at once.
        static_cast<juce::AudioProcessorParameter*> (p->getHostParameter (10))->setValue (0.5f);
        p.reset();
    }
}

TEST (ProcessorRequests, StateLoadPostsTheEditBuffer)
{
    TestProcessor source, target;
    juce::MemoryBlock block;
    source->getStateInformation (block);
    target->setStateInformation (block.getData(), (int) block.getSize());
    // Source and target both hold the default state, yet the load still makes the edit buffer due.
    EXPECT_TRUE (editBufferSendDue (*target));
}
