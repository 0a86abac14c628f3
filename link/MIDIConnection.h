#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <memory>

#include "ByteFifo.h"
#include "Clock.h"
#include "LinkOptions.h"
#include "MidiPortBackend.h"
#include "WorkerWake.h"
#include "PacedOutput.h"
#include "StatusTextHold.h"

class LinkEditorView;
class MIDIDeviceListBox;

// One synthesizer device by name. An input entry uses only its input, an output entry only
// its output; deleting the entry closes them (output first). The devices are set and cleared
// only under the owning list's lock.
class MidiDeviceListEntry : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MidiDeviceListEntry>;

    explicit MidiDeviceListEntry (const juce::String& deviceName);
    ~MidiDeviceListEntry() override;

    const juce::String name;
    std::unique_ptr<MidiInputPort> input;
    std::unique_ptr<PacedOutput> output;
};

// Bottom layer of the synthesizer link: device lists, opening and closing, the incoming
// MIDI callback, the worker's FIFOs and the four status lines.
class MIDIConnection : public juce::MidiInputCallback,
                       public juce::Thread
{
public:
    using DeviceList = juce::ReferenceCountedArray<MidiDeviceListEntry, juce::CriticalSection>;

    explicit MIDIConnection (const LinkOptions& options);
    ~MIDIConnection() override;

    // System MIDI thread(s): the whole message into midiFromSynthFifo, or nothing.
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

    // The open editor (message thread only), or null.
    virtual LinkEditorView* getEditor() = 0;

    // Worker-safe view of the editor: presence and shown tab (-1 when there is no tab bar).
    bool isEditorOpen() const noexcept { return editorOpen.load(); }
    int getShownTab() const noexcept { return shownTab.load(); }

    // --- device lists (message thread) ---
    void updateDeviceList (bool isInput);
    void autoConnect();
    void openDevice (bool isInput, int row);
    void closeDevice (bool isInput, int row);
    int findSystemDeviceIndex (int row, bool isInput, const juce::StringArray& systemNames);
    MidiDeviceListEntry::Ptr findDeviceEntry (const juce::String& name, bool isInput);
    MidiDeviceListEntry::Ptr getDeviceEntry (int row, bool isInput);
    bool deviceListDiffers (const juce::StringArray& names, bool isInput);
    void removeVanishedDevices (const juce::StringArray& names, bool isInput);
    int getNumInputs() const noexcept;
    int getNumOutputs() const noexcept;

    // A copy of a direction's list, taken under its lock.
    DeviceList copyDeviceList (bool isInput) const;

    // The settings copies of the device layer; switching auto-connect off re-arms it, so that
    // switching it on again connects once more per direction.
    void setDeviceSettings (bool hideNonKelvo, bool autoConnectKelvo);

    // --- status lines (any thread) ---
    juce::String getStatusText (int line) const;
    // A text of 64 bytes or more (UTF-8) is not stored, nor one that a held failure keeps off
    // its line.
    void setStatusText (const juce::String& text, int line);
    void setStatusText (const char* text, int line);
    // A failure the user must be able to read: stored, and held on its line (StatusTextHold).
    void setFailureText (const char* text, int line);
    // How a request of the user's ended (its answer taken, refused or damaged): it replaces a
    // failure held on its line, which can only be an earlier request's, and holds nothing.
    void setOutcomeText (const char* text, int line);
    // The user started a request or a send: a failure held for long enough may now go.
    void noteUserAction() noexcept;
    // Returns the line's text when it has not been shown yet and marks it shown. A held
    // failure is returned on every call, so the editor's line never fades while it is held.
    bool takeUnshownStatusText (int line, juce::String& text);

    // Empties the four FIFOs and the open outputs' queues of paced packets, and puts the
    // status lines back to their first text, unshown.
    // Only while no input, worker or timer is running (a fuzzer reusing one link).
    void resetConnectionState();

    // Wakes the worker thread (every producer ends with this).
    void wakeWorker() noexcept { workerWake.post(); }
    // Whether a wake is pending (and takes it): lets a stopped worker's producers be checked.
    bool takePendingWake() noexcept { return workerWake.tryTake(); }

    // Closes every open output without a word: each sending thread stops after the packet in
    // hand and the packets still queued are dropped (the link is ending).
    void closeOutputsQuietly();

    // Test mode (no sending threads): sends every paced packet that is due at the link's
    // clock on every open output; returns how many went out.
    int deliverDueOutputs();
    // Paced packets still queued, summed over the open outputs.
    size_t getNumQueuedOutputPackets() const;

    MIDIDeviceListBox* getInputListBox() noexcept { return inputListBox.get(); }
    MIDIDeviceListBox* getOutputListBox() noexcept { return outputListBox.get(); }

    // "Kelvo" as a whole, case-sensitive word: the device filter of the lists.
    static bool isKelvoDeviceName (const juce::String& name);

    Clock& clock;
    MidiPortBackend& backend;

    ByteFifo midiFromSynthFifo { 16384 };
    ByteFifo uiShortMessageFifo { 1024 };
    ByteFifo uiParameterFifo { 1024 };
    ByteFifo synthParameterFifo { 1024 };

    // At least one synthesizer output is open: the worker runs a queued request only then.
    std::atomic<bool> outputOpened { false };
    // At least one synthesizer input is open: without one no answer can come.
    std::atomic<bool> inputOpened { false };
    // Written by loadSettings on whichever thread restores the host state, read by the timer.
    std::atomic<bool> inputAutoConnected { false };
    std::atomic<bool> outputAutoConnected { false };
    std::atomic<bool> hideNonKelvoFlag { true };
    std::atomic<bool> autoConnectFlag { false };

protected:
    friend class MIDIDeviceListBox;

    DeviceList& listFor (bool isInput) noexcept { return isInput ? kelvoInputs : kelvoOutputs; }
    const DeviceList& listFor (bool isInput) const noexcept { return isInput ? kelvoInputs : kelvoOutputs; }

    DeviceList kelvoInputs, kelvoOutputs;
    std::unique_ptr<MIDIDeviceListBox> inputListBox, outputListBox;

    // The editor publishes these; cleared first when it goes.
    std::atomic<bool> editorOpen { false };
    std::atomic<int> shownTab { -1 };

    // The worker waits on this between passes; see wakeWorker.
    WorkerWake workerWake;

private:
    juce::StringArray getSystemNames (bool isInput);
    bool anyOpen (bool isInput) const;

    const bool pacedSendingThreads;
    juce::CriticalSection synthFifoWriteLock;

    enum class TextKind { routine, outcome, failure };
    void storeStatusText (const char* text, int line, TextKind kind);

    mutable juce::SpinLock statusLock;
    std::array<std::array<char, 64>, 4> statusLines {};
    std::array<bool, 4> statusLineShown {};
    StatusTextHold statusHold;

    JUCE_DECLARE_NON_COPYABLE (MIDIConnection)
};
