#include "MIDIProcessor.h"

#include "KelvoEditPluginAudioProcessor.h"
#include "KelvoPluginParameter.h"
#include "MidiMessageLength.h"
#include "PanelRefreshFlags.h"
#include "PatchFieldMap.h"
#include "PatchRecord.h"
#include "PluginSettings.h"
#include "RecordCrc.h"
#include "RequestRefusal.h"
#include "SysExProtocol.h"
#include "SysExCodec.h"

namespace
{
constexpr int editTab = 0;

constexpr bool is (uint8_t command, SysExCommand name) noexcept { return command == (uint8_t) name; }

// Replies that come all the time, asked for by the link itself.
constexpr bool isRoutineReply (uint8_t command) noexcept
{
    return is (command, SysExCommand::status) || is (command, SysExCommand::screenshot)
           || is (command, SysExCommand::screenshotCompressed);
}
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
    if (view != nullptr)
        editorSession.fetch_add (1);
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
    return queueRequest (kind, payload, length, defaultDestinationFor (kind));
}

bool MIDIProcessor::queueRequest (RequestKind kind, const uint8_t* payload, int length, ReplyDestination destination, int librarianSlot)
{
    // Pages and the host post here; what the link asks on its own goes straight to postRequest.
    if (kind != RequestKind::refreshPanel)
        noteUserAction();
    return postRequest ((int) kind, payload, length, RequestSlot::Replace::whenNoEditor, destination, librarianSlot, true);
}

ReplyDestination MIDIProcessor::defaultDestinationFor (RequestKind kind) noexcept
{
    switch (kind)
    {
        case RequestKind::requestPatch:
        case RequestKind::requestPatchBank:
        case RequestKind::requestPattern:
        case RequestKind::requestPatternBank:
        case RequestKind::requestSequence:
        case RequestKind::requestSequenceBank: return ReplyDestination::librarian;
        case RequestKind::requestBulk:
        case RequestKind::requestSetup:        return ReplyDestination::backupFile;
        case RequestKind::requestInfo:         return ReplyDestination::deviceInfo;
        case RequestKind::requestStatus:       return ReplyDestination::statusCheck;
        case RequestKind::programChange:       return ReplyDestination::editBuffer;
        default:                               return ReplyDestination::nowhere;
    }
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
    state.inputOpen = inputOpened.load();
    state.requestPending = isRequestPending();
    state.awaitingReply = longReplyAwaited.load() || longReplyArriving.load();
    state.sending = isSynthBusySending();
    return RequestRefusal::textFor (state, expectsReply);
}

bool MIDIProcessor::isSynthBusySending() const noexcept
{
    return isSendingTransfer() || isBusyAt (clock.nowMs());
}

bool MIDIProcessor::isAwaitingLibrarianReply()
{
    // The worker publishes the request as awaited before it leaves the slot: no gap between.
    return slot.getPendingDestination() == ReplyDestination::librarian || librarianReplyAwaited.load();
}

void MIDIProcessor::sendEditBufferWhenPossible() noexcept
{
    editBufferSendDue.store (true);
    wakeWorker();
}

void MIDIProcessor::renamePresetWhenPossible (int presetIndex, const char* chars) noexcept
{
    pendingEdits.handOverName (presetIndex, chars);
}

bool MIDIProcessor::sendPatchToLocation (const uint8_t* stream, size_t length, int location, const uint8_t* patch)
{
    // Under the send lock: a program change the worker sends goes out wholly before or after
    // this, and the number it plays is stored before it goes.
    noteUserAction();
    const juce::ScopedLock sl (getSendLock());
    const bool playing = location == currentPatchNumber.load() && outputOpened.load();
    const uint32_t replaceCount = getPluginSettings().getEditBufferReplaceCount();

    if (sendSysExStream (stream, length, 0) == 0)
        return false;

    if (playing)
        pendingEdits.handOverSentPatch (patch, replaceCount);
    return true;
}

void MIDIProcessor::storePatchInCurrentPreset (const uint8_t* patch)
{
    if (patch == nullptr)
        return;
    auto& settings = getPluginSettings();
    settings.storePatch (settings.getCurrentPresetIndex(), patch);
    requestRefresh();
}

bool MIDIProcessor::postRequest (int kind, const uint8_t* payload, int length, RequestSlot::Replace rule,
                                 ReplyDestination destination, int librarianSlot, bool userAsked)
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

    // The answer's place is fixed now: the editor that shows the page, and for the edit
    // buffer the patch being edited when the user clicked (a preset chosen by the host before
    // the request runs is the newer choice).
    ReplyRoute route;
    route.destination = destination;
    route.slot = librarianSlot;
    route.editorSession = editorSession.load();
    route.replaceCount = getPluginSettings().getEditBufferReplaceCount();
    route.userAsked = userAsked;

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

    if (! slot.post (kind, std::move (prepared), editorOpenNow, rule, route))
        return false;

    wakeWorker();
    return true;
}

//==============================================================================
// Worker pass

int MIDIProcessor::servicePass()
{
    processPending();

    // Answers for the pages of an editor that has closed land nowhere.
    if (const auto session = editorSession.load(); session != sessionSeenByWorker || ! isEditorOpen())
    {
        awaited.editorClosed (sessionSeenByWorker);
        sessionSeenByWorker = isEditorOpen() ? session : 0;
    }

    // A request whose answer never started lapses, so nothing waits for it for good; the user
    // who asked is told, or the click would seem lost.
    if (const auto lapsed = awaited.lapse (clock.nowMs(), lastSynthInputTime, replyTimeoutMs); ! lapsed.empty())
    {
        if (const char* text = AwaitedReplies::lapsedText (lapsed))
            setFailureText (text, 0);
        for (const auto& r : lapsed)
            intake.queueNotTaken (r, ReplyFailure::lapsed);
        publishAwaited();
        pendingEdits.forgetUnneededEdits();
    }

    // An answer for the edit buffer that lapsed, or that a later answer showed lost (here or
    // as the reply was taken in): the synthesizer may play a program whose patch the edit
    // buffer never got.
    if (awaited.takeLostEditBufferAnswer())
        playingPatchUnknown.store (true);

    // A long transfer still coming in holds the cable however its request ended; one whose
    // packets stopped (the cable pulled mid-way) holds nothing.
    longReplyArriving.store (receiver.getFillSize() > 0 && AwaitedReplies::isLongReply (receiver.getGatheringCommand())
                             && clock.nowMs() - lastSynthInputTime < replyTimeoutMs);

    if (isEditorOpen())
    {
        const int tab = getShownTab();
        if (tab >= 0)
            pollScreenshot (tab);
    }

    const bool reloadWaiting = PanelRefreshFlags::turnOver (refreshRequested, recheckModified, refreshPending,
                                                             [this] { getPluginSettings().updateModifiedFlag(); });
    // Held knob moves go as soon as the transfer in their way is out.
    if (pendingEdits.hasHeldRecords())
        return 10;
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
                            // once-a-second status replies, live screenshots, notes played on the
                            // synthesizer, its clock and active sensing must not keep a lost
                            // reply's mark alive (a lost status poll would stop the polls for as
                            // long as screenshots come).
                            if (source == MessageSource::synth && length > 8 && message[0] == 0xF0 && ! isRoutineReply (message[7]))
                                lastSynthInputTime = clock.nowMs();
                            routeIncomingMessage (juce::MidiMessage (message, length), source);
                        });
}

void MIDIProcessor::processPending()
{
    uint8_t* scratch = fifoScratch.get();

    pendingEdits.sendHeldParameterRecords();

    if (const int n = uiParameterFifo.readRecords (scratch + panelArea, 4); n > 0)
    {
        parameterFromPanel = true;
        for (int i = 0; i < n; i += 4)
        {
            pendingEdits.sendParameterRecord (scratch + panelArea + i, 1);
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
            pendingEdits.sendParameterRecord (scratch + hostParameterArea + i, 12);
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

    // Before the slot: the name was typed, and the patch sent, before anything waiting there
    // was asked for.
    pendingEdits.applyHandOvers();

    RequestSlot::Taken taken;
    if (slot.isPending() && slot.take (taken, requestData, output))
    {
        runRequest (taken);
        requestData.clear();
        slot.finish (taken.generation);
    }

    if (output && editBufferSendDue.load() && ! slot.isPending() && ! isBusyAt (clock.nowMs())
        && editBufferSendDue.exchange (false))
        sendChosenEditBuffer();
}

void MIDIProcessor::runRequest (const RequestSlot::Taken& taken)
{
    const int kind = taken.kind;
    const auto& route = taken.route;

    switch (kind)
    {
        case (int) RequestKind::requestBulk:     askSynth ("bulk FLASH data cmd", SysExCommand::bulkData, 0, route); return;
        case (int) RequestKind::requestInfo:     askSynth ("Info request", SysExCommand::deviceInfoRequest, 0, route); return;
        case (int) RequestKind::requestSetup:    askSynth ("global setup data cmd", SysExCommand::setupRequest, 0, route); return;
        case (int) RequestKind::requestPatch:    askSynth ("get patch cmd", SysExCommand::getPatch, 0, route); return;
        case (int) RequestKind::requestPattern:  askSynth ("get pattern cmd", SysExCommand::getPattern, 0, route); return;
        case (int) RequestKind::requestSequence: askSynth ("get sequence cmd", SysExCommand::getSequence, 0, route); return;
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
        case (int) RequestKind::requestStatus:       askSynth ("Status request", SysExCommand::statusRequest, byte, route); break;
        case (int) RequestKind::uploadSetup:         sendSysExStream (requestData.data(), requestData.size(), 0); break;
        case (int) RequestKind::requestPatchBank:    askSynth ("get bank patches cmd", SysExCommand::getPatchBank, byte, route); break;
        case (int) RequestKind::requestPatternBank:  askSynth ("get patterns bank cmd", SysExCommand::getPatternBank, byte, route); break;
        case (int) RequestKind::requestSequenceBank: askSynth ("get sequence bank cmd", SysExCommand::getSequenceBank, byte, route); break;

        case (int) RequestKind::programChange:
        {
            // A program change carries 7 bits, and the number becomes a SysEx header byte of
            // every later patch send: keep only what the synthesizer was told. A change refused
            // as busy leaves it playing the program it played, and the edit buffer must not go
            // to the slot of one it never chose. The number changes under the send lock with
            // the change itself, since a librarian send to the program playing reads it there.
            // The synthesizer then plays that program's patch, which the link asks for for the
            // edit buffer.
            bool changed;
            {
                const juce::ScopedLock sl (getSendLock());
                changed = ! sendProgramChange (byte & 0x7F);
                if (changed)
                    currentPatchNumber.store (byte & 0x7F);
            }
            if (changed)
                askSynth ("get patch cmd", SysExCommand::getPatch, 0, route);
            break;
        }

        case (int) RequestKind::resetPage:
            pendingEdits.logObjectReset (requestData[0]);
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
            pendingEdits.renamePreset (getPluginSettings().getCurrentPresetIndex(), reinterpret_cast<const char*> (requestData.data()));
            break;

        default:
            break;
    }
}

uint32_t MIDIProcessor::sendEditBuffer()
{
    getPluginSettings().getEditBuffer (patchBuffer.data());
    return sendPatchToCurrent (currentPatchNumber.load(), patchBuffer.data());
}

void MIDIProcessor::sendChosenEditBuffer()
{
    // Whatever the synthesizer played before is gone by the user's choice: a later difference
    // is the user's edit, to be sent, not a patch of the synthesizer's to be asked for. A send
    // refused as busy changed nothing. The status check's own resend never comes here: it is
    // what a lost answer stops.
    if (sendEditBuffer() != 0)
    {
        awaited.editBufferSentWhole();
        playingPatchUnknown.store (false);
        statusResendCount = 0;
    }
}

void MIDIProcessor::sendEditBufferOrDefer()
{
    if (outputOpened.load())
    {
        editBufferSendDue.store (false);
        sendChosenEditBuffer();
    }
    else
    {
        editBufferSendDue.store (true);
    }
}

void MIDIProcessor::editBufferFollowsSynth (uint32_t crc)
{
    lastSentPatchCrc.store (crc);
    statusResendCount = 0;
    playingPatchUnknown.store (false);
    requestRefresh();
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

bool MIDIProcessor::askSynth (const char* logText, SysExCommand command, uint8_t argument, const ReplyRoute& route)
{
    // The synthesizer makes its answer before it reads what is sent after this command: the
    // edits from here on go on top of the answer, and a status answer is checked against the
    // edit buffer as it is now.
    const auto mark = pendingEdits.markEdits();
    const uint32_t crcNow = command == SysExCommand::statusRequest ? currentEditBufferCrc() : 0;

    if (sendCommand (logText, (uint8_t) command, argument))
        return false;

    AwaitedReply request;
    request.replyCommand = AwaitedReplies::replyCommandFor ((uint8_t) command);
    request.route = route;
    request.sentAtMs = clock.nowMs();
    request.editMark = mark;
    request.editCrcAtSend = crcNow;
    request.order = ++requestsSent;
    // What the receiver has begun to gather already cannot be the answer to this.
    receiver.setMark (requestsSent);
    awaited.expect (request);
    publishAwaited();
    return true;
}

void MIDIProcessor::publishAwaited()
{
    replyOutstanding.store (awaited.awaitsUserReply());
    longReplyAwaited.store (awaited.awaitsLongReply());
    statusAwaited.store (awaited.awaits (ReplyDestination::statusCheck));
    librarianReplyAwaited.store (awaited.awaits (ReplyDestination::librarian));
    editBufferReplyAwaited.store (awaited.awaits (ReplyDestination::editBuffer));
    awaitedCount.store (awaited.size());
}

void MIDIProcessor::transferCompleted()
{
    // Taken in at once: the receiver keeps one completed transfer, and the next one (a
    // screenshot, a status reply) could complete before a later pass looked at it.
    parseReply (replyCommand, getCompletedTransfer(), receiver.getCompletedMark());
    replyComplete.store (false);
}

void MIDIProcessor::parseReply (uint8_t command, std::vector<uint8_t>& transfer, uint64_t sentBeforeReply)
{
    intake.takeIn (command, transfer, sentBeforeReply);
    // Only now: the answer just taken over needed its edits until it had them.
    pendingEdits.forgetUnneededEdits();
}

void MIDIProcessor::pollScreenshot (int t)
{
    const uint32_t now = clock.nowMs();

    // Time since the later of a mark's start and the last input from the synthesizer.
    auto quietFor = [this, now] (uint32_t since)
    {
        return now - (isBefore (since, lastSynthInputTime) ? lastSynthInputTime : since);
    };

    if (screenshotOutstanding && quietFor (lastScreenshotTime) > screenshotTimeoutMs)
        screenshotOutstanding = false;

    // A request of the user's goes first, and its reply is not queued behind a screenshot;
    // during a transfer the command would only be refused as busy.
    if (! liveScreenshotFlag.load() || t != editTab || screenshotOutstanding || awaited.awaitsUserReply()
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

void MIDIProcessor::timerCallback()
{
    if (threadAndTimerRunning)
        stopTimer();

    if (const int n = synthParameterFifo.readRecords (timerScratch.data(), 4); n > 0)
        for (int i = 0; i < n; i += 4)
            updateHostParameter (timerScratch.data() + i);

    editorFeed.tick();

    const uint32_t now = clock.nowMs();
    if (now - lastStatusPollTime > 1000)
    {
        lastStatusPollTime = now;
        autoConnect();
        const uint8_t pageChange = autoPageChangeFlag.load() ? 1 : 0;
        // The poll never displaces a pending request: without an editor it would otherwise
        // throw away a page's or host's request. Without an output nothing could answer it,
        // and it would only hold the slot; while a transfer goes out it would only be
        // refused as busy, once a second. A poll behind an awaited answer would only be
        // answered after it, and polls piled up behind a long one would delay every later
        // answer.
        if (outputOpened.load() && ! isBusyAt (now) && ! replyOutstanding.load() && ! statusAwaited.load())
            postRequest ((int) RequestKind::requestStatus, &pageChange, 1, RequestSlot::Replace::never,
                         ReplyDestination::statusCheck);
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
    intake.dropDeliveries();
    awaited.clear();
    requestsSent = 0;
    publishAwaited();
    longReplyArriving = false;
    pendingEdits.clear();
    playingPatchUnknown = false;
    sessionSeenByWorker = 0;
    currentPatchNumber = 0;
    parameterFromPanel = false;
    recheckModified = false;
    refreshRequested = false;
    refreshPending = false;
    editorSettingsDue = false;
    editBufferSendDue = false;
    panelRecordsInFlight = 0;
    lastScreenshotTime = 0;
    screenshotOutstanding = false;
    lastSynthInputTime = 0;
    lastStatusPollTime = 0;
    editorFeed.reset();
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
