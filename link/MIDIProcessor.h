#pragma once

#include "MIDITransceiver.h"
#include "AwaitedReplies.h"
#include "EditorFeed.h"
#include "LinkEditorView.h"
#include "PendingEdits.h"
#include "ReplyIntake.h"
#include "RequestKind.h"
#include "RequestSlot.h"
#include "SysExProtocol.h"

#include <array>
#include <atomic>

class KelvoEditPluginAudioProcessor;
class PluginSettings;

// The link's protocol engine and the most derived class of the link object: the request
// slot and its worker pass, the reply parser and the 40 ms timer.
//
// Threads: the worker runs servicePass (FIFO drains, the slot, reply parsing, screenshot
// requests) and never touches editor objects; it learns whether an editor is open and which
// tab it shows only from the atomics that attachEditor, setShownTab and detachEditor publish.
// The timer runs on the message thread and is, through its EditorFeed, the only caller of the
// LinkEditorView.
class MIDIProcessor : public MIDITransceiver,
                      public juce::Timer
{
public:
    MIDIProcessor (KelvoEditPluginAudioProcessor& owner, const LinkOptions& options = {});
    ~MIDIProcessor() override;

    LinkEditorView* getEditor() override;
    KelvoPluginParameter* findHostParameter (int object, int parameter) override;
    void applyParameterToPatch (const uint8_t* record) override;

    // Message thread: the editor registers itself while it exists, and publishes the tab
    // it shows (-1 while it has no tab bar). Detach clears the worker's view first.
    void attachEditor (LinkEditorView* view);
    void detachEditor();
    void setShownTab (int tab) noexcept { shownTab.store (tab); }

    // Posting rule of the slot. Returns false when refused. A request that the synthesizer
    // answers records where its answer goes: by default the page its kind belongs to (a patch,
    // bank, pattern or sequence to the librarian's current row or bank, device information to
    // the Firmware page, setup and bulk data to a file, a program's patch to the edit buffer).
    bool queueRequest (RequestKind kind, const uint8_t* payload = nullptr, int length = 0);
    // The same, with the answer going to `destination` (for the librarian: to row `slot`,
    // -1 for a bank).
    bool queueRequest (RequestKind kind, const uint8_t* payload, int length, ReplyDestination destination, int slot = -1);
    static ReplyDestination defaultDestinationFor (RequestKind kind) noexcept;
    bool queueRequestWithByte (RequestKind kind, uint8_t byte);
    bool queueParameterRecord (RequestKind kind, const uint8_t* record);

    // The one way to say "the current patch changed" (a preset chosen, a patch stored into
    // the current preset, a state restored, a page reset, anything but the panel's own
    // edits): any thread, never waits. The next timer tick with an editor reloads the Edit
    // page (every binding, the hidden LFO/EG choices and the preset box) from the edit
    // buffer as it is then, once every panel edit posted before has reached it.
    void requestRefresh();
    void storePatchInCurrentPreset (const uint8_t* patch);

    // Any thread, never waits: an open editor re-reads its settings on the next tick.
    void requestEditorSettingsReload() noexcept { editorSettingsDue.store (true); }

    // Any thread, never waits and is never refused: the current edit buffer (as it is when
    // it goes) is sent once a synthesizer output is open, no request is pending and no send
    // is under way. Holds no slot meanwhile.
    void sendEditBufferWhenPossible() noexcept;
    bool isEditBufferSendDue() const noexcept { return editBufferSendDue.load(); }

    // Any thread, never refused, and waits at most for a 17-byte copy: preset `presetIndex`
    // takes the name (a 16-character name buffer and its terminator) on the worker's next pass,
    // stored preset and edit buffer alike, as a rename through the slot does. A name typed as
    // the editor closes must not meet a busy slot. Only the latest name waiting counts.
    void renamePresetWhenPossible (int presetIndex, const char* chars) noexcept;
    bool isRenameDue() const noexcept { return pendingEdits.isRenameDue(); }

    // Message thread: one patch record sent to the synthesizer's Preset RAM location
    // `location`, packed by the caller as `stream`. When the location is the program playing
    // (as the link's own edit-buffer send is), the synthesizer plays that patch from then on,
    // and the edit buffer follows it as it follows a "Request": the stored preset stays, and the
    // status check no longer sends the old edit buffer back over it. False when refused as busy.
    bool sendPatchToLocation (const uint8_t* stream, size_t length, int location, const uint8_t* patch);

    int servicePass();
    void processPending();
    void run() override;
    void timerCallback() override;

    // Back to a new link's protocol state: the slot, the reply and delivery hand-over, the
    // refresh flags, the screenshot and poll clocks, the receiver and every FIFO of the link
    // and the processor. Devices, settings, presets and the editor stay. Only while neither
    // the worker nor the timer runs (a fuzzer reusing one link for many inputs).
    void resetProtocolState();

    void loadSettings();
    void resetPage (const uint8_t* request);
    // Takes a completed transfer in: decodes and checks it, and sends it where its request
    // asked (worker thread, with or without an editor). Empties the transfer.
    // `sentBeforeReply`: how many requests had been sent when its first packet came in.
    void parseReply (uint8_t command, std::vector<uint8_t>& transfer, uint64_t sentBeforeReply = UINT64_MAX);
    void transferCompleted() override;
    void pollScreenshot (int shownTabIndex);
    void updateHostParameter (const uint8_t* record);

    PluginSettings& getPluginSettings() noexcept;

    // Send rate in bytes per second for a "MIDIsendRate" item (out-of-range items are limited).
    static uint32_t sendRateForItem (int item) noexcept;

    // A reply-outstanding flag that no reply clears lapses once the synthesizer's input has
    // been quiet this long, so a lost reply cannot stop live screenshots for good while a long
    // reply that is still coming in keeps it.
    static constexpr uint32_t replyTimeoutMs = 3000;

    // The same for the one screenshot request that may be outstanding: a silent synthesizer is
    // asked again about once a second.
    static constexpr uint32_t screenshotTimeoutMs = 1000;

    bool isScreenshotOutstanding() const noexcept { return screenshotOutstanding; }

    // A long answer (a bank, a sequence, a backup) is still to come: a request that expects an
    // answer would wait behind it for many seconds, so the pages refuse it meanwhile.
    bool isAwaitingLongReply() const noexcept { return longReplyAwaited.load(); }
    // An answer for the librarian's slots (an item or a bank) is still to come: its request
    // waits in the slot or has gone out (message thread).
    bool isAwaitingLibrarianReply();
    // An answer for the edit buffer (a PRESET button's, "Request"'s, the link's own ask after a
    // lost one) has gone out and not yet come; one still in the slot is refused there anyway.
    bool isAwaitingEditBufferReply() const noexcept { return editBufferReplyAwaited.load(); }
    // Requests sent and not yet answered, status polls included (worker's count, for tests).
    size_t getNumAwaitedReplies() const noexcept { return awaitedCount.load(); }
    // Knob moves and automation refused while a transfer went out, waiting to be sent.
    size_t getNumHeldParameterRecords() const noexcept { return pendingEdits.getNumHeldRecords(); }

    // Transfers at least this long show their progress.
    static constexpr uint32_t sendProgressShownFromMs = 1000;

    // A share that has not moved is shown again this often: the editor's traffic lines fade
    // after a little under a second without news.
    static constexpr uint32_t sendProgressRepeatMs = 400;

    // Slot state (read by the editor's light and by tests).
    bool isRequestPending() const noexcept { return slot.isPending(); }

    // Why a request the user clicked for cannot go now, empty when it can (message thread).
    juce::String refusalText (bool expectsReply) const;
    // A paced transfer is still going out, this link's or another instance's on the one
    // synthesizer: whatever is sent now is refused as busy.
    bool isSynthBusySending() const noexcept;
    RequestKind getPendingKind() const noexcept { return (RequestKind) slot.getKind(); }
    std::vector<uint8_t> getPendingPayload() { return slot.copyPayload(); }

    // Parsed replies wait for the timer's hand-over.
    std::atomic<bool> deliveryPending { false };
    std::atomic<int> currentPatchNumber { 0 };
    bool parameterFromPanel = false;
    std::atomic<bool> recheckModified { false };
    std::atomic<bool> refreshRequested { false };
    std::atomic<bool> refreshPending { false };
    std::atomic<bool> liveScreenshotFlag { false };
    std::atomic<bool> autoPageChangeFlag { false };
    std::atomic<bool> editorSettingsDue { false };
    std::atomic<bool> editBufferSendDue { false };
    // Panel records written into uiParameterFifo and not yet applied to the edit buffer.
    std::atomic<int> panelRecordsInFlight { 0 };
    // An answer for the edit buffer did not come (or came damaged): the synthesizer may play a
    // patch the edit buffer does not hold, and sending the edit buffer would overwrite it. The
    // status check asks for the playing patch instead, until the edit buffer holds what the
    // synthesizer plays (worker; read by tests).
    std::atomic<bool> playingPatchUnknown { false };

protected:
    // `userAsked`: a page or the host posts it, not the link on its own.
    bool postRequest (int kind, const uint8_t* payload, int length, RequestSlot::Replace rule, ReplyDestination destination,
                      int librarianSlot = -1, bool userAsked = false);
    void runRequest (const RequestSlot::Taken& taken);
    // Sends a command whose answer is awaited and records where the answer goes. False when
    // refused as busy.
    bool askSynth (const char* logText, SysExCommand command, uint8_t argument, const ReplyRoute& route);
    // Worker: the awaited requests changed; the flags other threads read follow.
    void publishAwaited();
    void drainMessages (ByteFifo& fifo, uint8_t* scratch, MessageSource source);
    // The bytes sent; none when refused as busy.
    uint32_t sendEditBuffer();
    // The user's own patch sent whole (a preset chosen or sent, a page reset, a host's program
    // or state): once it has gone, the synthesizer plays what the edit buffer holds.
    void sendChosenEditBuffer();
    // A request that edits the edit buffer sends it now, or once an output is open.
    void sendEditBufferOrDefer();
    uint32_t currentEditBufferCrc();
    // Worker: the edit buffer has just taken the patch the synthesizer plays (checksum `crc`).
    void editBufferFollowsSynth (uint32_t crc);
    void uploadBulk();

    KelvoEditPluginAudioProcessor& ownerProcessor;
    LinkEditorView* editorView = nullptr;
    const bool threadAndTimerRunning;

    RequestSlot slot;

    // Drain areas: host MIDI, host parameter records, synthesizer MIDI, Edit-page messages,
    // panel records.
    static constexpr int hostMidiArea = 0, hostParameterArea = 1024, synthMidiArea = 2048,
                         editPageArea = 2048 + 16384, panelArea = 2048 + 16384 + 1024;
    std::unique_ptr<uint8_t[]> fifoScratch;
    std::array<uint8_t, 1024> timerScratch {};
    std::array<uint8_t, 4096> patchBuffer {};

    // What the synthesizer was asked for and where each answer goes (worker only), and what
    // other threads read of it.
    AwaitedReplies awaited;
    // Requests sent so far, each awaited request numbered by it (worker only).
    uint64_t requestsSent = 0;
    std::atomic<bool> longReplyAwaited { false };
    // The synthesizer is still sending a long answer, awaited or not (the rest of one whose
    // request lapsed): whatever it is asked now, it answers only after that (worker; read by
    // the pages' refusals).
    std::atomic<bool> longReplyArriving { false };
    std::atomic<bool> statusAwaited { false };
    std::atomic<bool> librarianReplyAwaited { false };
    std::atomic<bool> editBufferReplyAwaited { false };
    std::atomic<size_t> awaitedCount { 0 };

    // Each editor opened gets a new session: an answer for a page of an editor that closed
    // lands nowhere, not on a page of the next editor.
    std::atomic<uint32_t> editorSession { 0 };
    uint32_t sessionSeenByWorker = 0;

    // Takes completed transfers in and queues what pages are to get.
    friend class ReplyIntake;
    ReplyIntake intake { *this };

    // Knob moves and automation held as busy, names and patches handed over by other threads,
    // and the edits an awaited answer for the edit buffer needs.
    friend class PendingEdits;
    PendingEdits pendingEdits { *this };

    // Per link: two instances in one host must not share screenshot or poll timing.
    uint32_t lastScreenshotTime = 0;
    // At most one screenshot request is unanswered: each reply of the synthesizer, the status
    // reply too, used to ask for one more, and a minute of capture left the synthesizer with
    // a backlog of screenshots that delayed every other reply (worker only).
    bool screenshotOutstanding = false;
    // When the worker last drained anything from the synthesizer (worker only).
    uint32_t lastSynthInputTime = 0;
    uint32_t lastStatusPollTime = 0;

    // What the timer hands an open editor on each tick.
    friend class EditorFeed;
    EditorFeed editorFeed { *this };

    JUCE_DECLARE_NON_COPYABLE (MIDIProcessor)
};
