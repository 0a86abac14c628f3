#include "MIDIProcessor.h"

#include "KelvoEditPluginAudioProcessor.h"
#include "KelvoPluginParameter.h"
#include "MidiMessageLength.h"
#include "PanelRefreshFlags.h"
#include "PatchFieldMap.h"
#include "PatchRecord.h"
#include "PluginSettings.h"
#include "RecordCrc.h"
#include "ReplyTable.h"
#include "RequestRefusal.h"
#include "ScreenshotDecoder.h"
#include "SysExCodec.h"

namespace
{
constexpr int libraryTab = 2;
constexpr int editTab = 0;

} // namespace

MIDIProcessor::MIDIProcessor (KelvoEditPluginAudioProcessor& owner, const LinkOptions& options)
    : MIDITransceiver (options),
      ownerProcessor (owner),
      threadAndTimerRunning (options.startThreadAndTimer),
      fifoScratch (new uint8_t[20480]())
{
    if (threadAndTimerRunning)
    {
        startTimer (40);
        startThread (juce::Thread::Priority::high);
    }
}

MIDIProcessor::~MIDIProcessor()
{
    signalThreadShouldExit();
    wakeWorker();
    stopThread (2000);
    stopTimer();
}

LinkEditorView* MIDIProcessor::getEditor() { return editorView; }

KelvoPluginParameter* MIDIProcessor::findHostParameter (int object, int parameter)
{
    // The key packs the parameter into 7 bits; a larger number would alias another object.
    if (object < 0 || parameter < 0 || parameter > 127)
        return nullptr;
    return ownerProcessor.parameterMap[object * 128 + parameter];
}

void MIDIProcessor::attachEditor (LinkEditorView* view)
{
    editorView = view;
    editorOpen.store (view != nullptr);
}

void MIDIProcessor::detachEditor()
{
    // The worker must stop seeing an editor before the editor goes.
    editorOpen.store (false);
    shownTab.store (-1);
    editorView = nullptr;
}

//==============================================================================
// Posting

bool MIDIProcessor::queueRequest (RequestKind kind, const uint8_t* payload, int length)
{
    return postRequest ((int) kind, payload, length, RequestSlot::Replace::whenNoEditor);
}

bool MIDIProcessor::queueRequestWithByte (RequestKind kind, uint8_t byte) { return queueRequest (kind, &byte, 1); }

bool MIDIProcessor::queueParameterRecord (RequestKind kind, const uint8_t* record)
{
    if (kind == RequestKind::parameterRecord)
        updateHostParameter (record);
    return queueRequest (kind, record, 4);
}

void MIDIProcessor::requestRefresh() { queueRequest (RequestKind::refreshPanel); }

juce::String MIDIProcessor::refusalText (bool expectsReply) const
{
    RequestRefusal::LinkState state;
    state.outputOpen = outputOpened.load();
    state.requestPending = isRequestPending();
    state.awaitingReply = replyOutstanding.load();
    state.sending = isSendingTransfer();
    return RequestRefusal::textFor (state, expectsReply);
}

void MIDIProcessor::sendEditBufferWhenPossible() noexcept
{
    editBufferSendDue.store (true);
    wakeWorker();
}

void MIDIProcessor::storePatchInCurrentPreset (const uint8_t* patch)
{
    if (patch == nullptr)
        return;
    auto& settings = getPluginSettings();
    settings.storePatch (settings.getCurrentPresetIndex(), patch);
    requestRefresh();
}

bool MIDIProcessor::postRequest (int kind, const uint8_t* payload, int length, RequestSlot::Replace rule)
{
    if (payload == nullptr || length < 0)
        length = 0;

    switch (kind)
    {
        case (int) RequestKind::parameterRecord:
            if (length < 4)
                return false;
            // Counted before the write, so the worker can never apply a record not yet counted.
            panelRecordsInFlight.fetch_add (1);
            if (! uiParameterFifo.write (payload, 4))
                panelRecordsInFlight.fetch_sub (1);
            wakeWorker();
            return true;

        case (int) RequestKind::shortMessage:
        {
            if (length < 3)
                return false;
            const uint8_t message[3] { (uint8_t) (payload[0] | midiChannel), payload[1], payload[2] };
            uiShortMessageFifo.write (message, 3);
            wakeWorker();
            return true;
        }

        case (int) RequestKind::refreshPanel:
            refreshRequested.store (true);
            recheckModified.store (true);
            wakeWorker();
            return true;

        default:
            break;
    }

    const bool editorOpenNow = isEditorOpen();
    if (editorOpenNow && slot.isPending())
        return false;

    if (kind == (int) RequestKind::programChange || kind == (int) RequestKind::requestPatch)
        presetChoiceAtPatchPost.store (getPluginSettings().getPresetChoiceCount());

    if (! RequestSlot::isSlotKind (kind) || ! RequestSlot::payloadAcceptable (kind, payload, (size_t) length))
        return false;

    std::vector<uint8_t> prepared;
    if (kind == (int) RequestKind::uploadSetup)
    {
        // Packed once, here: 256 bytes and the checksum in 7-bit packets.
        prepared.resize (packedSysExSize ((size_t) length));
        prepared.resize (packSysExData (prepared.data(), payload, (size_t) length, 45, 0, 0, 0, modelByte, midiChannel));
    }
    else if (! RequestSlot::takesNoPayload (kind))
    {
        prepared.assign (payload, payload + length);
    }

    if (! slot.post (kind, std::move (prepared), editorOpenNow, rule))
        return false;

    wakeWorker();
    return true;
}

//==============================================================================
// Worker pass

int MIDIProcessor::servicePass()
{
    processPending();

    if (isEditorOpen())
    {
        const int tab = getShownTab();
        if (tab >= 0)
            pollScreenshot (tab);
    }

    const bool reloadWaiting = PanelRefreshFlags::turnOver (refreshRequested, recheckModified, refreshPending,
                                                             [this] { getPluginSettings().updateModifiedFlag(); });
    // Only an open editor's timer hands a pending reload over; without one, coming back every
    // 10 ms would spin the worker for as long as the host keeps the editor closed.
    return reloadWaiting && isEditorOpen() ? 10 : 500;
}

void MIDIProcessor::drainMessages (ByteFifo& fifo, uint8_t* scratch, MessageSource source)
{
    const int n = fifo.read (scratch, fifo.getSize() - 1);
    forEachMidiMessage (scratch, n, [this, source] (const uint8_t* message, int length)
                        {
                            // Only a reply's packets say that a reply is still coming. The
                            // once-a-second status replies, notes played on the synthesizer, its
                            // clock and active sensing must not keep a lost reply's mark alive.
                            if (source == MessageSource::synth && length > 8 && message[0] == 0xF0 && message[7] != 62)
                                lastSynthInputTime = clock.nowMs();
                            routeIncomingMessage (juce::MidiMessage (message, length), source);
                        });
}

void MIDIProcessor::processPending()
{
    uint8_t* scratch = fifoScratch.get();

    if (const int n = uiParameterFifo.readRecords (scratch + panelArea, 4); n > 0)
    {
        parameterFromPanel = true;
        for (int i = 0; i < n; i += 4)
        {
            sendNRPN (scratch + panelArea + i, 1);
            applyParameterToPatch (scratch + panelArea + i);
        }
        parameterFromPanel = false;
        panelRecordsInFlight.fetch_sub (n / 4);
    }

    auto& hostParameters = ownerProcessor.parameterChangeFifo;
    if (const int n = hostParameters.readRecords (scratch + hostParameterArea, 4); n > 0)
    {
        for (int i = 0; i < n; i += 4)
        {
            sendNRPN (scratch + hostParameterArea + i, 12);
            applyParameterToPatch (scratch + hostParameterArea + i);
        }
    }

    if (const int n = uiShortMessageFifo.readRecords (scratch + editPageArea, 3); n > 0)
        for (int i = 0; i < n; i += 3)
            routeIncomingMessage (juce::MidiMessage (scratch + editPageArea + i, 3), MessageSource::editPage);

    drainMessages (midiFromSynthFifo, scratch + synthMidiArea, MessageSource::synth);
    drainMessages (ownerProcessor.midiFromHostFifo, scratch + hostMidiArea, MessageSource::daw);

    const bool output = outputOpened.load();

    // Only a synthesizer answers the status poll; without an output it would hold the slot
    // and refuse every posting of an open editor.
    if (! output)
        slot.discardIf ((int) RequestKind::requestStatus);

    RequestSlot::Taken taken;
    if (slot.isPending() && slot.take (taken, requestData, output))
    {
        runRequest (taken.kind);
        requestData.clear();
        slot.finish (taken.generation);
    }

    if (output && editBufferSendDue.load() && ! slot.isPending() && ! isBusyAt (clock.nowMs())
        && editBufferSendDue.exchange (false))
        sendEditBuffer();
}

void MIDIProcessor::runRequest (int kind)
{
    switch (kind)
    {
        case (int) RequestKind::requestBulk:     sendCommand ("bulk FLASH data cmd", 12, 0); return;
        case (int) RequestKind::requestInfo:     sendCommand ("Info request", 14, 0); return;
        case (int) RequestKind::requestSetup:    sendCommand ("global setup data cmd", 15, 0); return;
        case (int) RequestKind::requestPatch:
            presetChoiceAtPatchRequest = presetChoiceAtPatchPost.load();
            patchRequested = ! sendCommand ("get patch cmd", 20, 0);
            return;
        case (int) RequestKind::requestPattern:  sendCommand ("get pattern cmd", 25, 0); return;
        case (int) RequestKind::requestSequence: sendCommand ("get sequence cmd", 30, 0); return;
        case (int) RequestKind::sendEditBuffer:  sendEditBuffer(); return;
        default: break;
    }

    if (requestData.empty())
        return;

    const uint8_t byte = requestData[0];

    switch (kind)
    {
        case (int) RequestKind::uploadFirmware:      sendFirmware(); break;
        case (int) RequestKind::uploadBulk:          uploadBulk(); break;
        case (int) RequestKind::requestStatus:
            editBufferCrcAtPoll = currentEditBufferCrc();
            sendCommand ("Status request", 17, byte);
            break;
        case (int) RequestKind::uploadSetup:         sendSysExStream (requestData.data(), requestData.size(), 0); break;
        case (int) RequestKind::requestPatchBank:    sendCommand ("get bank patches cmd", 21, byte); break;
        case (int) RequestKind::requestPatternBank:  sendCommand ("get patterns bank cmd", 26, byte); break;
        case (int) RequestKind::requestSequenceBank: sendCommand ("get sequence bank cmd", 31, byte); break;

        case (int) RequestKind::programChange:
            // A program change carries 7 bits, and the number becomes a SysEx header byte of
            // every later patch send: keep only what the synthesizer was told.
            currentPatchNumber.store (byte & 0x7F);
            presetChoiceAtPatchRequest = presetChoiceAtPatchPost.load();
            if (! sendProgramChange (byte & 0x7F) && ! sendCommand ("get patch cmd", 20, 0))
                ++programPatchesAwaited;
            break;

        case (int) RequestKind::resetPage:
            resetPage (requestData.data());
            recheckModified.store (true);
            refreshRequested.store (true);
            sendEditBufferOrDefer();
            break;

        case (int) RequestKind::loadPreset:
            getPluginSettings().selectPreset (byte);
            recheckModified.store (true);
            refreshRequested.store (true);
            sendEditBufferOrDefer();
            ownerProcessor.updateHostDisplay();
            break;

        case (int) RequestKind::renamePreset:
            renameCurrentPreset();
            break;

        default:
            break;
    }
}

void MIDIProcessor::sendEditBuffer()
{
    getPluginSettings().getEditBuffer (patchBuffer.data());
    sendPatchToCurrent (currentPatchNumber.load(), patchBuffer.data());
}

void MIDIProcessor::sendEditBufferOrDefer()
{
    if (outputOpened.load())
    {
        editBufferSendDue.store (false);
        sendEditBuffer();
    }
    else
    {
        editBufferSendDue.store (true);
    }
}

uint32_t MIDIProcessor::currentEditBufferCrc()
{
    getPluginSettings().getEditBuffer (patchBuffer.data());
    return computePatchCrc (patchBuffer.data(), patchBuffer.data());
}

void MIDIProcessor::uploadBulk()
{
    constexpr size_t chunkSize = 393216;
    std::vector<uint8_t> work (786432);
    uint32_t start = 0;

    for (int i = 0; i < 8; ++i)
    {
        const int sector = i * 96;
        const size_t packed = packSysExData (work.data(), requestData.data() + (size_t) i * chunkSize, chunkSize, 13,
                                             (uint8_t) (sector >> 7), (uint8_t) (sector & 0x7F), 96, modelByte, midiChannel);
        if (packed == 0)
            break;

        const uint32_t end = sendSysExStream (work.data(), packed, start);
        if (i == 0 && end == start)
            break; // refused as busy: none of the chunks goes

        start = end + 10000;
    }
}

void MIDIProcessor::renameCurrentPreset()
{
    auto& settings = getPluginSettings();
    settings.setCurrentPresetNameChars (reinterpret_cast<const char*> (requestData.data()));
    settings.getEditBuffer (patchBuffer.data());
    // The rename has just re-stamped the edit buffer: its header holds the checksum.
    lastSentPatchCrc.store (readU32At (patchBuffer.data(), 4));
}

void MIDIProcessor::run()
{
    while (! threadShouldExit())
    {
        const int waitMs = servicePass();
        if (! threadShouldExit())
            workerWake.wait (waitMs);
    }
}

//==============================================================================
// Edit buffer

void MIDIProcessor::applyParameterToPatch (const uint8_t* record)
{
    const auto change = getPluginSettings().withCurrentEditBuffer ([record] (uint8_t* patch)
                                                                   { return applyParameterRecord (patch, record); });
    if (needsPanelRefresh (change, parameterFromPanel))
        refreshRequested.store (true);
    recheckModified.store (true);
}

void MIDIProcessor::resetPage (const uint8_t* request)
{
    const int object = request[0];
    getPluginSettings().withCurrentEditBuffer ([object] (uint8_t* patch) { resetObjectFields (patch, object); });
}

//==============================================================================
// Replies

void MIDIProcessor::parseReply (uint8_t command, std::vector<uint8_t>& transfer)
{
    const size_t n = transfer.size();
    if (deliveryPending.load() || n < 16)
    {
        transfer.clear();
        return;
    }

    deliveryKind = 0;
    deliveryData.swap (transfer);
    transfer.clear();

    const size_t decoded = ReplyTable::decode (deliveryData.data(), n);
    deliveryData.resize (decoded);

    const auto* row = ReplyTable::find (command);
    if (row == nullptr)
        return;

    const auto result = ReplyTable::check (*row, deliveryData.data(), decoded);
    if (result == ReplyTable::Check::wrongLength)
    {
        setStatusText (ReplyTable::lengthErrorText (decoded, row->length), 0);
        return;
    }

    if (result == ReplyTable::Check::badChecksum)
    {
        setStatusText (ReplyTable::crcErrorText(), 0);
    }
    else
    {
        const uint8_t* data = deliveryData.data();
        const size_t dataLength = decoded - 4;
        const int tab = getShownTab();
        juce::String text (row->text);
        auto kind = row->delivery;

        switch (command)
        {
            case 40:
                std::copy (data, data + screenBuffer.size(), screenBuffer.begin());
                break;

            case 43:
            {
                const size_t count = decodeScreenshot (data, dataLength, screenBuffer.data());
                if (count != screenBuffer.size())
                {
                    text = ReplyTable::screenshotSizeErrorText (count);
                    kind = DeliveryKind::none;
                }
                break;
            }

            case 50:
                if (programPatchesAwaited > 0)
                {
                    // The patch of the program just chosen becomes the edit buffer; the stored
                    // preset keeps what the user stored. Replies come in the order asked, so a
                    // second program chosen before the first's patch arrived is taken over too.
                    --programPatchesAwaited;
                    kind = DeliveryKind::none;
                    auto& settings = getPluginSettings();
                    const auto chosenAt = presetChoiceAtPatchRequest;
                    // Checked under the store's lock, so no preset can be chosen between the
                    // check and the copy.
                    const bool taken = isValidPatchRecord (data)
                                       && settings.withCurrentEditBuffer ([data, &settings, chosenAt] (uint8_t* patch)
                                          {
                                              if (settings.getPresetChoiceCount() != chosenAt)
                                                  return false;
                                              std::copy (data, data + PluginSettings::patchSize, patch);
                                              return true;
                                          });
                    if (taken)
                    {
                        lastSentPatchCrc.store (readU32At (data, 4));
                        statusResendCount = 0;
                        requestRefresh();
                    }
                }
                else if (tab == editTab)
                {
                    // On the Edit tab a received patch becomes the current preset, unless another
                    // preset was chosen since it was asked for: it would overwrite that one.
                    kind = DeliveryKind::none;
                    auto& settings = getPluginSettings();
                    const bool asked = patchRequested;
                    const auto chosenAt = presetChoiceAtPatchRequest;
                    // Under the store's (recursive) lock, as for the take-over above.
                    const bool stored = settings.withCurrentEditBuffer ([data, &settings, asked, chosenAt] (uint8_t*)
                    {
                        if (asked && settings.getPresetChoiceCount() != chosenAt)
                            return false;
                        settings.storePatch (settings.getCurrentPresetIndex(), data);
                        return true;
                    });
                    if (stored)
                        requestRefresh();
                    else
                    {
                        text = "Received patch not stored: another preset was chosen meanwhile";
                    }
                }
                else if (tab != libraryTab)
                {
                    text.clear();
                    kind = DeliveryKind::none;
                }
                break;

            case 51:
                if (tab != libraryTab)
                {
                    text.clear();
                    kind = DeliveryKind::none;
                }
                break;

            case 62:
            {
                // What the synthesizer should hold is the edit buffer: knob moves reach both,
                // so only a difference they did not share (a rename, a refused or lost
                // message, a patch changed on the synthesizer) makes the link send it again.
                // The reply tells the state in which the poll found the synthesizer; a knob
                // moved since is still on its way, so the edit buffer as it was when the poll
                // went out counts as well as the edit buffer now.
                const auto synthCrc = ReplyTable::statusPatchCrc (data);
                if (programPatchesAwaited > 0 || synthCrc == editBufferCrcAtPoll || synthCrc == currentEditBufferCrc())
                {
                    statusResendCount = 0;
                }
                else if (statusResendCount >= 5)
                {
                    statusResendCount = 0;
                }
                else
                {
                    queueRequest (RequestKind::sendEditBuffer);
                    ++statusResendCount;
                }
                break;
            }

            default:
                break;
        }

        if (text.isNotEmpty())
            setStatusText (text, 0);

        deliveryKind = (int) kind;
        deliveryPending.store (true);
    }

    if (row->clearsOutstanding)
        replyOutstanding.store (false);
    if (command == 50)
    {
        // Any patch reply ends the user's request's wait; one that failed its checksum also
        // ends the wait of a program's patch.
        patchRequested = false;
        if (result == ReplyTable::Check::badChecksum && programPatchesAwaited > 0)
            --programPatchesAwaited;
    }
}

void MIDIProcessor::pollScreenshot (int t)
{
    const uint32_t now = clock.nowMs();

    // Time since the later of a mark's start and the last input from the synthesizer.
    auto quietFor = [this, now] (uint32_t since)
    {
        return now - (isBefore (since, lastSynthInputTime) ? lastSynthInputTime : since);
    };

    if (replyOutstanding.load() && quietFor (replyOutstandingSince) >= replyTimeoutMs)
    {
        replyOutstanding.store (false);
        patchRequested = false;
        programPatchesAwaited = 0;
    }
    if (screenshotOutstanding && quietFor (lastScreenshotTime) > screenshotTimeoutMs)
        screenshotOutstanding = false;

    // A reply to a request of the user's waits while the timer has yet to hand over the last
    // delivery (a screenshot, at most 40 ms), rather than being dropped; screenshots and
    // status replies come again anyway.
    const bool polledReply = replyCommand == 40 || replyCommand == 43 || replyCommand == 62;
    if (replyComplete.load() && (polledReply || ! deliveryPending.load()))
    {
        // Only a screenshot reply answers the screenshot request, also when it is dropped
        // because a delivery still waits.
        if (replyCommand == 40 || replyCommand == 43)
            screenshotOutstanding = false;
        parseReply (replyCommand, getCompletedTransfer());
        replyComplete.store (false);
    }

    lastScreenshotTab = t;

    // A request of the user's goes first, and its reply is not queued behind a screenshot;
    // during a transfer the command would only be refused as busy.
    if (! liveScreenshotFlag.load() || t != editTab || screenshotOutstanding || replyOutstanding.load()
        || slot.isPending() || isBusyAt (now))
        return;

    if (! sendCommand ("bitmap cmd", 16, 0))
    {
        screenshotOutstanding = true;
        lastScreenshotTime = now;
    }
}

//==============================================================================
// Timer (message thread)

void MIDIProcessor::showSendProgress()
{
    const auto window = getTransferWindow();
    const uint32_t now = clock.nowMs();

    if (window.covers (now))
    {
        // The light stays on for the whole transfer, not only while packets are handed over.
        sysExOutActivity = 1;
        const uint32_t length = window.until - window.from;
        if (length < sendProgressShownFromMs)
            return;
        const int percent = (int) ((uint64_t) (now - window.from) * 100 / length);
        // Shown again before the traffic line fades: on a slow link a share can take seconds.
        if (percent != shownSendPercent || now - shownSendPercentAt >= sendProgressRepeatMs)
        {
            shownSendPercent = percent;
            shownSendPercentAt = now;
            setStatusText ("Sending SysEx data... " + juce::String (percent) + "%", 1);
        }
        return;
    }

    if (shownSendPercent >= 0)
    {
        shownSendPercent = -1;
        setStatusText ("SysEx data sent", 1);
    }
}

void MIDIProcessor::handOverDelivery (LinkEditorView& editor)
{
    const auto kind = (DeliveryKind) deliveryKind;
    if (kind == DeliveryKind::none)
        return;

    if (kind == DeliveryKind::screenshot)
        editor.deliver (kind, screenBuffer.data(), screenBuffer.size());
    else if (deliveryData.size() >= 4)
        editor.deliver (kind, deliveryData.data(), deliveryData.size() - 4);
}

void MIDIProcessor::timerCallback()
{
    if (threadAndTimerRunning)
        stopTimer();

    if (const int n = synthParameterFifo.readRecords (timerScratch.data(), 4); n > 0)
        for (int i = 0; i < n; i += 4)
            updateHostParameter (timerScratch.data() + i);

    // The editor is read again before every call: a page may run a modal loop (a save
    // dialog for a delivery), and the host may close the editor inside it. A detached
    // editor is never called again in this tick.
    auto view = [this]() -> LinkEditorView*
    {
        auto* editor = getEditor();
        return editor != nullptr && editor->hasPages() ? editor : nullptr;
    };

    if (view() != nullptr)
    {
        if (editorSettingsDue.exchange (false))
            view()->loadSettings();

        // The reload reads the edit buffer as it is now. It waits while panel edits are still
        // on their way to the edit buffer: read before them, it would put their knobs back.
        if (auto* e = view(); e != nullptr && refreshPending.load() && panelRecordsInFlight.load() <= 0)
        {
            e->loadControlsFromPatch();
            refreshPending.store (false);
        }

        if (auto* e = view())
            e->refreshIfChanged();

        for (int line = 0; line < 4; ++line)
        {
            juce::String text;
            if (auto* e = view(); e != nullptr && takeUnshownStatusText (line, text))
                e->showTraffic (line, text);
        }

        if (auto* e = view())
        {
            e->setRequestPendingLed (slot.isPending());
            showSendProgress();

            if (midiInActivity.exchange (0))   e->flashMidiInLed();
            if (midiOutActivity.exchange (0))  e->flashMidiOutLed();
            if (sysExOutActivity.exchange (0)) e->flashSysExOutLed();
            if (sysExInActivity.exchange (0))  e->flashSysExInLed();

            e->tickIndicators();
        }

        if (auto* e = view(); e != nullptr && deliveryPending.load())
        {
            handOverDelivery (*e);
            deliveryPending.store (false);
            wakeWorker(); // a reply may be waiting for the hand-over
        }

        if (auto* e = view())
            e->updateValueDisplay();
    }

    const uint32_t now = clock.nowMs();
    if (now - lastStatusPollTime > 1000)
    {
        lastStatusPollTime = now;
        autoConnect();
        const uint8_t pageChange = autoPageChangeFlag.load() ? 1 : 0;
        // The poll never displaces a pending request: without an editor it would otherwise
        // throw away a page's or host's request. Without an output nothing could answer it,
        // and it would only hold the slot; while a transfer goes out it would only be
        // refused as busy, once a second.
        if (outputOpened.load() && ! isBusyAt (now))
            postRequest ((int) RequestKind::requestStatus, &pageChange, 1, RequestSlot::Replace::never);
    }

    if (threadAndTimerRunning)
        startTimer (40);
}

//==============================================================================

void MIDIProcessor::resetProtocolState()
{
    resetTransceiverState();
    ownerProcessor.midiFromHostFifo.reset();
    ownerProcessor.parameterChangeFifo.reset();
    slot.clear();
    deliveryPending = false;
    deliveryKind = 0;
    currentPatchNumber = 0;
    parameterFromPanel = false;
    recheckModified = false;
    refreshRequested = false;
    refreshPending = false;
    editorSettingsDue = false;
    editBufferSendDue = false;
    panelRecordsInFlight = 0;
    screenBuffer.fill (0);
    lastScreenshotTab = -1;
    lastScreenshotTime = 0;
    screenshotOutstanding = false;
    lastSynthInputTime = 0;
    lastStatusPollTime = 0;
    editBufferCrcAtPoll = 0;
    patchRequested = false;
    programPatchesAwaited = 0;
    shownSendPercent = -1;
    shownSendPercentAt = 0;
}

void MIDIProcessor::loadSettings()
{
    auto& settings = getPluginSettings();

    // Switching auto-connect off clears the marks, so switching it on again allows one more
    // automatic connection per direction.
    setDeviceSettings (settings.getBool (SettingId::hideNonKelvo), settings.getBool (SettingId::autoConnectKelvo));
    sendRate = sendRateForItem (settings.getInt (SettingId::MIDIsendRate));
    autoPageChangeFlag = settings.getBool (SettingId::autoPageChange);
    liveScreenshotFlag = settings.getBool (SettingId::liveScreenshot);
    thruEnabledFlag = settings.getBool (SettingId::thruEnabled);
    forwardSysExFlag = settings.getBool (SettingId::forwardSysExtoDAW);
}

void MIDIProcessor::updateHostParameter (const uint8_t* record)
{
    if (auto* p = findHostParameter (record[0], record[1]))
        p->setFromSynth (record);
}

PluginSettings& MIDIProcessor::getPluginSettings() noexcept { return ownerProcessor.pluginSettings; }

uint32_t MIDIProcessor::sendRateForItem (int item) noexcept
{
    // Items outside 1..7 only come from edited host state; limit them so the rate never
    // reaches zero (pacing divides by it) and the loop stays short.
    item = juce::jlimit (1, 7, item);
    float rate = 200000.0f;
    for (int i = 0; i < item; ++i)
        rate *= 0.55f;
    return juce::jmax ((uint32_t) 1, (uint32_t) rate);
}
