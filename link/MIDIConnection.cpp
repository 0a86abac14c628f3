/*
 * The link's MIDI device side. It keeps reference-counted lists of input and output entries, each
 * list guarded by its own lock and kept in step with the system's device names. It opens and
 * closes their ports, feeds incoming messages into a byte FIFO for the worker, and keeps four
 * status lines with a hold rule for failures. Ports are swapped in or taken out under the list
 * lock and destroyed outside it, so senders and callbacks are not held up. Status texts can be set
 * from any thread under a spin lock and are taken once by the editor's timer.
 */
#include "MIDIConnection.h"
#include "DefaultMidiBackend.h"
#include "DeviceNameFilter.h"
#include "LinkEditorView.h"
#include "MIDIDeviceListBox.h"
#include "SharedSendState.h"

#include <cstring>
#include <vector>

MidiDeviceListEntry::MidiDeviceListEntry (const juce::String& deviceName) : name (deviceName) {}

MidiDeviceListEntry::~MidiDeviceListEntry()
{
    output.reset();
    input.reset();
}

// Without a given clock or backend, the link uses the process-wide ones. pacedSendingThreads
// follows startThreadAndTimer and is passed to every PacedOutput this link opens.
MIDIConnection::MIDIConnection (const LinkOptions& options)
    : juce::Thread ("KelvoMIDIThread"),
      clock (options.clock != nullptr ? *options.clock : Clock::system()),
      backend (options.backend != nullptr ? *options.backend : getDefaultMidiBackend()),
      pacedSendingThreads (options.startThreadAndTimer)
{
    inputListBox = std::make_unique<MIDIDeviceListBox> ("Midi Input Selector Kelvo", *this, true);
    inputListBox->setTooltip ("Choose MIDI Kelvo input(s) to connect to");
    outputListBox = std::make_unique<MIDIDeviceListBox> ("Midi Output Selector Kelvo", *this, false);
    outputListBox->setTooltip ("Choose MIDI Kelvo output(s) to connect to");

    // Each line starts as a single space, so a line read before any text is set gives a space.
    for (auto& line : statusLines)
        std::strcpy (line.data(), " ");
}

MIDIConnection::~MIDIConnection()
{
    // Closing the inputs first keeps their callbacks away from everything freed below.
    kelvoInputs.clear();
    kelvoOutputs.clear();
    outputListBox.reset();
    inputListBox.reset();
}

void MIDIConnection::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    // Two open inputs may call in on two threads at once; the FIFO takes one writer.
    bool written;
    {
        const juce::ScopedLock sl (synthFifoWriteLock);
        // The write is all or nothing: a message that does not fit is dropped whole, and the
        // worker is not woken.
        written = midiFromSynthFifo.write (message.getRawData(), message.getRawDataSize());
    }
    if (written)
        wakeWorker();
}

//==============================================================================
juce::StringArray MIDIConnection::getSystemNames (bool isInput)
{
    return isInput ? backend.getInputNames() : backend.getOutputNames();
}

void MIDIConnection::updateDeviceList (bool isInput)
{
    auto* editor = getEditor();
    // Names are filtered by the hide setting before the comparison, so changing that setting
    // changes the listed rows.
    const auto names = filterDeviceNames (getSystemNames (isInput), hideNonKelvoFlag);

    // If the names are the same and in the same order, the entries, open ports and selection are
    // left untouched.
    if (! deviceListDiffers (names, isInput))
        return;

    // Vanished devices are closed and removed first, so the rebuilt list reuses only entries whose
    // names are still present.
    removeVanishedDevices (names, isInput);

    DeviceList rebuilt;
    for (const auto& name : names)
    {
        // Entries whose names remain keep their open ports, and new names get fresh closed
        // entries. With duplicate names, every such row reuses the first entry that has the name.
        auto entry = findDeviceEntry (name, isInput);
        rebuilt.add (entry != nullptr ? entry : MidiDeviceListEntry::Ptr (new MidiDeviceListEntry (name)));
    }

    // Entries left out lose the list's reference when rebuilt goes, outside the lock.
    listFor (isInput).swapWith (rebuilt);

    // The box gets a copy, so it reads the rows without holding the list lock.
    if (auto* box = isInput ? inputListBox.get() : outputListBox.get())
        box->syncSelectionWithDevices (copyDeviceList (isInput));

    if (editor != nullptr)
        editor->repaintSettingsPage();
}

bool MIDIConnection::deviceListDiffers (const juce::StringArray& names, bool isInput)
{
    const auto& list = listFor (isInput);
    const juce::ScopedLock sl (list.getLock());
    if (list.size() != names.size())
        return true;
    for (int i = 0; i < names.size(); ++i)
        if (list.getObjectPointerUnchecked (i)->name != names[i])
            return true;
    return false;
}

void MIDIConnection::removeVanishedDevices (const juce::StringArray& names, bool isInput)
{
    auto& list = listFor (isInput);
    // Walking backwards keeps the rows still to visit at their indexes, so closeDevice, which
    // looks the entry up again by row, finds the same one.
    for (int row = list.size() - 1; row >= 0; --row)
    {
        auto entry = getDeviceEntry (row, isInput);
        if (entry == nullptr || names.contains (entry->name))
            continue;

        const bool open = isInput ? entry->input != nullptr : entry->output != nullptr;
        if (open)
            closeDevice (isInput, row);

        // The lock covers only the removal, because closeDevice takes it on its own.
        const juce::ScopedLock sl (list.getLock());
        list.removeObject (entry.get());
    }
}

MidiDeviceListEntry::Ptr MIDIConnection::findDeviceEntry (const juce::String& name, bool isInput)
{
    // Searches a copy, so the list lock is not held while names are compared.
    const auto copy = copyDeviceList (isInput);
    for (auto* entry : copy)
        if (entry->name == name)
            return entry;
    return nullptr;
}

MidiDeviceListEntry::Ptr MIDIConnection::getDeviceEntry (int row, bool isInput)
{
    auto& list = listFor (isInput);
    const juce::ScopedLock sl (list.getLock());
    // An out-of-range row gives a null pointer.
    return list[row];
}

MIDIConnection::DeviceList MIDIConnection::copyDeviceList (bool isInput) const
{
    const auto& list = listFor (isInput);
    const juce::ScopedLock sl (list.getLock());
    DeviceList copy;
    // The copy holds its own references, so its entries stay alive if the list changes.
    copy.addArray (list);
    return copy;
}

int MIDIConnection::getNumInputs() const noexcept { return kelvoInputs.size(); }
int MIDIConnection::getNumOutputs() const noexcept { return kelvoOutputs.size(); }

int MIDIConnection::findSystemDeviceIndex (int row, bool isInput, const juce::StringArray& systemNames)
{
    auto entry = getDeviceEntry (row, isInput);
    // The row's name is looked up in a fresh system listing, because the backend opens by index
    // into its latest listing. The result is -1 when the row or the name is gone.
    return entry != nullptr ? systemNames.indexOf (entry->name) : -1;
}

//==============================================================================
void MIDIConnection::autoConnect()
{
    // Both lists are refreshed even when auto-connect is off, so the boxes follow the system.
    updateDeviceList (true);
    updateDeviceList (false);

    if (! autoConnectFlag)
        return;

    auto connect = [this] (bool isInput, std::atomic<bool>& connected, MIDIDeviceListBox& box)
    {
        // Each direction connects only once; setDeviceSettings clears these flags when
        // auto-connect is turned off.
        if (connected)
            return;
        const auto copy = copyDeviceList (isInput);
        juce::StringArray names;
        for (auto* entry : copy)
            names.add (entry->name);
        // The rows searched are those of the filtered list, the same rows the box shows.
        const int row = findAutoConnectRow (names);
        if (row < 0)
            return;

        // The box's model closes whatever else was selected and opens this row.
        juce::SparseSet<int> only;
        only.addRange ({ row, row + 1 });
        box.setSelectedRows (only, juce::sendNotification);
        // The direction is marked connected once the selection is sent, whatever the open does.
        connected = true;
    };

    connect (true, inputAutoConnected, *inputListBox);
    connect (false, outputAutoConnected, *outputListBox);
}

void MIDIConnection::setDeviceSettings (bool hideNonKelvo, bool autoConnectKelvo)
{
    hideNonKelvoFlag = hideNonKelvo;
    autoConnectFlag = autoConnectKelvo;
    if (! autoConnectKelvo)
    {
        inputAutoConnected = false;
        outputAutoConnected = false;
    }
}

void MIDIConnection::openDevice (bool isInput, int row)
{
    // Fetching the names refreshes the backend's listing, so the index found below refers to the
    // listing that openInput or openOutput reads.
    const auto systemNames = getSystemNames (isInput);
    const int index = findSystemDeviceIndex (row, isInput, systemNames);
    if (index < 0)
        return;

    auto entry = getDeviceEntry (row, isInput);
    if (entry == nullptr)
        return;
    auto& list = listFor (isInput);

    if (isInput)
    {
        // The link itself is the callback, so the port's messages arrive in
        // handleIncomingMidiMessage.
        auto port = backend.openInput (index, *this);
        // A failed open returns before the swap, leaving any port the entry already had.
        if (port == nullptr)
            return;

        std::unique_ptr<MidiInputPort> previous;
        {
            const juce::ScopedLock sl (list.getLock());
            // The new port is swapped in under the lock, and the old one is destroyed outside it.
            previous = std::exchange (entry->input, std::move (port));
        }
        previous.reset();
        setStatusText ("Opened device.", 0);
        entry->input->start();
        inputOpened = true;
    }
    else
    {
        auto port = backend.openOutput (index);
        if (port == nullptr)
            return;

        // Each output port is wrapped in a PacedOutput that runs on this link's clock.
        auto output = std::make_unique<PacedOutput> (std::move (port), clock, pacedSendingThreads);
        std::unique_ptr<PacedOutput> previous;
        {
            const juce::ScopedLock sl (list.getLock());
            previous = std::exchange (entry->output, std::move (output));
        }
        previous.reset();
        setStatusText ("Opened device.", 1);
        // Whatever the port held before, this link has not seen it.
        SharedSendState::forgetPort (entry->name);
        outputOpened = true;
    }
}

void MIDIConnection::closeDevice (bool isInput, int row)
{
    // The entry is null when the row is gone; then only the flag and the status line change.
    auto entry = getDeviceEntry (row, isInput);
    auto& list = listFor (isInput);

    if (isInput)
    {
        std::unique_ptr<MidiInputPort> input;
        if (entry != nullptr)
        {
            const juce::ScopedLock sl (list.getLock());
            input = std::move (entry->input);
        }
        // Recomputed from the whole list, because other inputs may still be open.
        inputOpened = anyOpen (true);

        if (input != nullptr)
        {
            setStatusText ("Closing device", 0);
            input->stop();
        }
        else
            setStatusText ("Device removed from system.", 0);
        return;
    }

    // Taken out under the lock, so no send is walking into it; destroyed outside, so the
    // senders are not held up while its sending thread finishes the packet in hand.
    std::unique_ptr<PacedOutput> output;
    if (entry != nullptr)
    {
        const juce::ScopedLock sl (list.getLock());
        output = std::move (entry->output);
    }

    outputOpened = anyOpen (false);

    if (output != nullptr)
    {
        setStatusText ("Closing device.", 1);
        output.reset();
        // The entry is non-null here, because a port was taken from it.
        SharedSendState::forgetPort (entry->name);
    }
    else
        setStatusText ("Device removed from system.", 1);
}

void MIDIConnection::closeOutputsQuietly()
{
    std::vector<std::unique_ptr<PacedOutput>> closing;
    {
        const juce::ScopedLock sl (kelvoOutputs.getLock());
        for (auto* entry : kelvoOutputs)
            if (entry->output != nullptr)
                closing.push_back (std::move (entry->output));
    }
    outputOpened = false;
    // Outside the lock, as in closeDevice: a sending thread may still finish its packet.
    closing.clear();
}

bool MIDIConnection::anyOpen (bool isInput) const
{
    const auto& list = listFor (isInput);
    const juce::ScopedLock sl (list.getLock());
    for (auto* entry : list)
        if (isInput ? entry->input != nullptr : entry->output != nullptr)
            return true;
    return false;
}

//==============================================================================
int MIDIConnection::deliverDueOutputs()
{
    const auto now = clock.nowMs();
    int sent = 0;
    // Packets are handed over while the list lock is held, so no close can take an output out in
    // the middle of a delivery. The return value is the total over all outputs.
    const juce::ScopedLock sl (kelvoOutputs.getLock());
    for (auto* entry : kelvoOutputs)
        if (entry->output != nullptr)
            sent += entry->output->deliverDue (now);
    return sent;
}

size_t MIDIConnection::getNumQueuedOutputPackets() const
{
    size_t queued = 0;
    const juce::ScopedLock sl (kelvoOutputs.getLock());
    for (auto* entry : kelvoOutputs)
        if (entry->output != nullptr)
            queued += entry->output->getNumQueued();
    return queued;
}

bool MIDIConnection::isKelvoDeviceName (const juce::String& name)
{
    // The global qualifier calls the free function rather than this member.
    return ::isKelvoDeviceName (name);
}

//==============================================================================
juce::String MIDIConnection::getStatusText (int line) const
{
    // Any line outside 0 to 3 gives an empty string.
    if (line < 0 || line > 3)
        return {};
    const juce::SpinLock::ScopedLockType sl (statusLock);
    return juce::String (statusLines[(size_t) line].data());
}

void MIDIConnection::setStatusText (const juce::String& text, int line)
{
    // A string holds UTF-8 already: the plain text form takes it without a copy.
    setStatusText (text.toRawUTF8(), line);
}

void MIDIConnection::resetConnectionState()
{
    // Empties all four FIFOs; ByteFifo::reset holds only while neither side is using them.
    for (auto* fifo : { &midiFromSynthFifo, &uiShortMessageFifo, &uiParameterFifo, &synthParameterFifo })
        fifo->reset();

    {
        const juce::ScopedLock sl (kelvoOutputs.getLock());
        for (auto* entry : kelvoOutputs)
            if (entry->output != nullptr)
                entry->output->dropQueued();
    }

    const juce::SpinLock::ScopedLockType sl (statusLock);
    for (auto& line : statusLines)
        std::strcpy (line.data(), " ");
    // The shown flags and the holds are cleared under the same lock as the texts.
    statusLineShown = {};
    statusHold = {};
}

void MIDIConnection::setStatusText (const char* text, int line) { storeStatusText (text, line, TextKind::routine); }

void MIDIConnection::setFailureText (const char* text, int line) { storeStatusText (text, line, TextKind::failure); }

void MIDIConnection::setOutcomeText (const char* text, int line) { storeStatusText (text, line, TextKind::outcome); }

void MIDIConnection::storeStatusText (const char* text, int line, TextKind kind)
{
    if (line < 0 || line > 3 || text == nullptr)
        return;

    // The copy is made before the lock: the lock only covers a few small stores.
    std::array<char, 64> copy {};
    // A 63-character text fills indexes 0 to 62 and keeps the zero at 63; a 64th character leaves
    // the line's old text in place.
    for (size_t i = 0; text[i] != 0; ++i)
    {
        if (i == copy.size() - 1)
            return; // 64 characters or more: not stored
        copy[i] = text[i];
    }

    const auto now = clock.nowMs();
    const juce::SpinLock::ScopedLockType sl (statusLock);
    // A failure replaces whatever the line shows, and so does the outcome of the user's request:
    // the click came after the request that failed, and the line must not tell that failure
    // as its outcome. Routine texts wait for a held failure to go.
    if (kind == TextKind::routine && statusHold.keeps (line, now))
        return;
    statusLines[(size_t) line] = copy;
    // Marked unshown, so the next takeUnshownStatusText on this line hands it over.
    statusLineShown[(size_t) line] = false;
    if (kind == TextKind::failure)
        statusHold.hold (line, now);
    else if (kind == TextKind::outcome)
        statusHold.release (line);
}

void MIDIConnection::noteUserAction() noexcept
{
    const juce::SpinLock::ScopedLockType sl (statusLock);
    // Under the status lock, like every other change to the holds.
    statusHold.userActed();
}

bool MIDIConnection::takeUnshownStatusText (int line, juce::String& text)
{
    if (line < 0 || line > 3)
        return false;

    std::array<char, 64> copy {};
    const auto now = clock.nowMs();
    {
        const juce::SpinLock::ScopedLockType sl (statusLock);
        // A shown line is handed over again while its hold lasts, so a held failure is shown on
        // every tick until the hold ends.
        if (statusLineShown[(size_t) line] && ! statusHold.keeps (line, now))
            return false;
        statusLineShown[(size_t) line] = true;
        copy = statusLines[(size_t) line];
    }
    // Converted outside the lock to keep the locked part short.
    text = juce::String::fromUTF8 (copy.data());
    return true;
}
