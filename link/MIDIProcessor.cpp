#include "MIDIProcessor.h"
#include "KelvoEditPluginAudioProcessor.h"
#include "KelvoPluginParameter.h"
#include "PluginSettings.h"

MIDIProcessor::MIDIProcessor (KelvoEditPluginAudioProcessor& owner, const LinkOptions& options)
    : MIDITransceiver (options),
      ownerProcessor (owner),
      threadAndTimerRunning (options.startThreadAndTimer)
{
    if (threadAndTimerRunning)
    {
        startTimer (40);
        startThread (juce::Thread::Priority::high);
    }
}

MIDIProcessor::~MIDIProcessor()
{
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

void MIDIProcessor::applyParameterToPatch (const uint8_t*) {}

void MIDIProcessor::attachEditor (LinkEditorView* view)
{
    editorView = view;
    editorOpen.store (view != nullptr);
}

void MIDIProcessor::detachEditor()
{
    editorOpen.store (false);
    shownTab.store (-1);
    editorView = nullptr;
}

bool MIDIProcessor::queueRequest (RequestKind, const uint8_t*, int) { return false; }

bool MIDIProcessor::queueRequestWithByte (RequestKind kind, uint8_t byte) { return queueRequest (kind, &byte, 1); }

bool MIDIProcessor::queueParameterRecord (RequestKind kind, const uint8_t* record) { return queueRequest (kind, record, 4); }

void MIDIProcessor::requestRefresh() { queueRequest (RequestKind::refreshPanel); }

void MIDIProcessor::storePatchInCurrentPreset (const uint8_t*) {}

int MIDIProcessor::servicePass()
{
    processPending();
    return 500;
}

void MIDIProcessor::processPending() {}

void MIDIProcessor::run()
{
    while (! threadShouldExit())
        wait (servicePass());
}

void MIDIProcessor::timerCallback()
{
    stopTimer();
    startTimer (40);
}

void MIDIProcessor::loadSettings()
{
    auto& settings = getPluginSettings();

    autoConnectFlag = settings.getBool (SettingId::autoConnectKelvo);
    hideNonKelvoFlag = settings.getBool (SettingId::hideNonKelvo);
    sendRate = sendRateForItem (settings.getInt (SettingId::MIDIsendRate));
    autoPageChangeFlag = settings.getBool (SettingId::autoPageChange);
    liveScreenshotFlag = settings.getBool (SettingId::liveScreenshot);
    thruEnabledFlag = settings.getBool (SettingId::thruEnabled);
    forwardSysExFlag = settings.getBool (SettingId::forwardSysExtoDAW);

    // Switching auto-connect off and on again allows one more automatic connection.
    if (! autoConnectFlag)
    {
        inputAutoConnected = false;
        outputAutoConnected = false;
    }
}

void MIDIProcessor::resetPage (const uint8_t*) {}

void MIDIProcessor::parseReply (uint8_t, std::vector<uint8_t>& transfer) { transfer.clear(); }

void MIDIProcessor::pollScreenshot (int) {}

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
