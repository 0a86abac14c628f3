#pragma once

#include "MIDITransceiver.h"
#include "LinkEditorView.h"
#include "RequestKind.h"

#include <atomic>

class KelvoEditPluginAudioProcessor;
class PluginSettings;

// The link's protocol engine and the most derived class of the link object: the request
// slot and its worker pass, the reply parser and the 40 ms timer.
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
    void requestRefresh();
    void storePatchInCurrentPreset (const uint8_t* patch);

    int servicePass();
    void processPending();
    void run() override;
    void timerCallback() override;

    void loadSettings();
    void resetPage (const uint8_t* request);
    void parseReply (uint8_t command, std::vector<uint8_t>& transfer);
    void pollScreenshot (int shownTabIndex);
    void updateHostParameter (const uint8_t* record);

    PluginSettings& getPluginSettings() noexcept;

    // Send rate in bytes per second for a "MIDIsendRate" item (out-of-range items are limited).
    static uint32_t sendRateForItem (int item) noexcept;

    // Slot state (read by the editor's light and by tests).
    bool isRequestPending() const noexcept { return requestPending.load(); }
    RequestKind getPendingKind() const noexcept { return (RequestKind) requestKind.load(); }

    std::atomic<bool> requestPending { false };
    std::atomic<bool> deliveryPending { false };
    std::atomic<int> currentPatchNumber { 0 };
    bool parameterFromPanel = false;
    std::atomic<int> requestKind { 0 };
    int deliveryKind = 0;
    std::atomic<bool> recheckModified { false };
    std::atomic<bool> refreshRequested { false };
    std::atomic<bool> refreshPending { false };
    std::atomic<bool> liveScreenshotFlag { false };
    std::atomic<bool> autoPageChangeFlag { false };

protected:
    KelvoEditPluginAudioProcessor& ownerProcessor;
    LinkEditorView* editorView = nullptr;
    const bool threadAndTimerRunning;

    juce::CriticalSection slotLock;

    JUCE_DECLARE_NON_COPYABLE (MIDIProcessor)
};
