#pragma once

#include "MIDITransceiver.h"
#include "LinkEditorView.h"
#include "RequestKind.h"
#include "RequestSlot.h"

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
// The timer runs on the message thread and is the only caller of the LinkEditorView.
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

    // Posting rule of the slot. Returns false when refused.
    bool queueRequest (RequestKind kind, const uint8_t* payload = nullptr, int length = 0);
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
    void parseReply (uint8_t command, std::vector<uint8_t>& transfer);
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

    // Transfers at least this long show their progress.
    static constexpr uint32_t sendProgressShownFromMs = 1000;

    // A share that has not moved is shown again this often: the editor's traffic lines fade
    // after a little under a second without news.
    static constexpr uint32_t sendProgressRepeatMs = 400;

    // Slot state (read by the editor's light and by tests).
    bool isRequestPending() const noexcept { return slot.isPending(); }

    // Why a request the user clicked for cannot go now, empty when it can (message thread).
    juce::String refusalText (bool expectsReply) const;
    RequestKind getPendingKind() const noexcept { return (RequestKind) slot.getKind(); }
    std::vector<uint8_t> getPendingPayload() { return slot.copyPayload(); }

    // The decoded screen of the last screenshot reply. Stable only while a screenshot
    // delivery is pending: once it is handed over, the worker may write the next one.
    const uint8_t* getScreenBuffer() const noexcept { return screenBuffer.data(); }

    std::atomic<bool> deliveryPending { false };
    std::atomic<int> currentPatchNumber { 0 };
    bool parameterFromPanel = false;
    int deliveryKind = 0;
    std::atomic<bool> recheckModified { false };
    std::atomic<bool> refreshRequested { false };
    std::atomic<bool> refreshPending { false };
    std::atomic<bool> liveScreenshotFlag { false };
    std::atomic<bool> autoPageChangeFlag { false };
    std::atomic<bool> editorSettingsDue { false };
    std::atomic<bool> editBufferSendDue { false };
    // Panel records written into uiParameterFifo and not yet applied to the edit buffer.
    std::atomic<int> panelRecordsInFlight { 0 };

protected:
    bool postRequest (int kind, const uint8_t* payload, int length, RequestSlot::Replace rule);
    void runRequest (int kind);
    void drainMessages (ByteFifo& fifo, uint8_t* scratch, MessageSource source);
    void sendEditBuffer();
    // A request that edits the edit buffer sends it now, or once an output is open.
    void sendEditBufferOrDefer();
    uint32_t currentEditBufferCrc();
    void uploadBulk();
    void renameCurrentPreset();
    // Hands the parsed reply to its page by deliveryKind (message thread, delivery pending).
    void handOverDelivery (LinkEditorView& editor);
    // The share of this link's transfer that has gone out, on status line 1, and "sent" at its
    // end; keeps the SysEx-out light on meanwhile (message thread).
    void showSendProgress();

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
    std::array<uint8_t, 4096> screenBuffer {};
    std::array<uint8_t, 4096> patchBuffer {};

    // Per link: two instances in one host must not share screenshot or poll timing.
    int lastScreenshotTab = -1;
    uint32_t lastScreenshotTime = 0;
    // At most one screenshot request is unanswered: each reply of the synthesizer, the status
    // reply too, used to ask for one more, and a minute of capture left the synthesizer with
    // a backlog of screenshots that delayed every other reply (worker only).
    bool screenshotOutstanding = false;
    // When the worker last drained anything from the synthesizer (worker only).
    uint32_t lastSynthInputTime = 0;
    uint32_t lastStatusPollTime = 0;

    // Checksum of the edit buffer when the last status request went out (worker only).
    uint32_t editBufferCrcAtPoll = 0;

    // After a program change of the editor's own, the synthesizer plays the patch of that
    // program: the link has asked for it and takes the reply into the edit buffer, and until
    // then a status reply that differs is no reason to send the edit buffer back. One count
    // per program change whose patch is still coming: two preset buttons clicked in quick
    // succession bring two patches, and neither belongs in a stored preset (worker only).
    int programPatchesAwaited = 0;
    // The preset store's choice count when the synthesizer's patch was asked for (a program
    // change or a patch request clicked): a preset chosen since (by the host, even before the
    // click ran, the preset box or a state restore) is the newer choice, and the patch that
    // arrives after it goes into no preset.
    std::atomic<uint32_t> presetChoiceAtPatchPost { 0 }; // the poster's
    uint32_t presetChoiceAtPatchRequest = 0;              // worker only
    // A patch request of the user's is waiting for its reply; a patch the synthesizer sends
    // unasked is taken as before (worker only).
    bool patchRequested = false;

    // The last share shown by showSendProgress, -1 when none is shown, and when it was shown
    // (message thread).
    int shownSendPercent = -1;
    uint32_t shownSendPercentAt = 0;

    JUCE_DECLARE_NON_COPYABLE (MIDIProcessor)
};
