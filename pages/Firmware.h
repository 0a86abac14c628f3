#pragma once

#include <JuceHeader.h>

#include <cstddef>
#include <cstdint>

#include "BackupFiles.h"

class HoldingWindowComponent;
class CustomLook;

// The "Firmware/Backup/Info" page: sends firmware, bulk and setup files to the synthesizer,
// asks it for its bulk and setup data (saved by the librarian page's backup saver when they
// arrive) and for its device information, which the text box shows.
class Firmware : public juce::Component,
                 public juce::Button::Listener
{
public:
    Firmware (HoldingWindowComponent& window, CustomLook& look);
    ~Firmware() override;

    void resized() override;
    void buttonClicked (juce::Button*) override;

    // The about text and, with a record of 256 bytes, the device information below it.
    void showDeviceInfo (const uint8_t* record, size_t size);

    // For tests.
    juce::TextButton& getUpdateFirmwareButton() noexcept { return updateFirmwareButton; }
    juce::TextButton& getRequestBulkButton() noexcept { return requestBulkButton; }
    juce::TextButton& getSendBulkButton() noexcept { return sendBulkButton; }
    juce::TextButton& getRequestSetupButton() noexcept { return requestSetupButton; }
    juce::TextButton& getSendSetupButton() noexcept { return sendSetupButton; }
    juce::TextButton& getGetInfoButton() noexcept { return getInfoButton; }
    juce::String getInfoText() const { return infoText.getText(); }

private:
    void uploadFile (BackupFiles::Upload kind);
    // Tells the user why a request cannot go now; true when it cannot.
    bool refuse (bool expectsReply);
    void post (RequestKind kind, const uint8_t* data = nullptr, int size = 0);

    juce::TextButton getInfoButton { "Get Kelvo info" };
    juce::TextEditor infoText;
    HoldingWindowComponent& owner;
    CustomLook& sharedLook;
    juce::String aboutText;
    juce::TextButton updateFirmwareButton { "Update firmware" };
    juce::TextButton requestBulkButton { "Request bulk data" };
    juce::TextButton sendBulkButton { "Send bulk data" };
    juce::TextButton requestSetupButton { "Request setup data" };
    juce::TextButton sendSetupButton { "Send setup data" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Firmware)
};
