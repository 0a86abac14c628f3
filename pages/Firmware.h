#pragma once

#include <JuceHeader.h>

#include <cstddef>
#include <cstdint>

#include "BackupFiles.h"
#include "ReceivedBackups.h"
#include "UploadProgress.h"

class HoldingWindowComponent;
class CustomLook;
class ReceivedBackupSaver;

// The "Firmware/Backup/Info" page: sends firmware, bulk and setup files to the synthesizer,
// asks it for its bulk and setup data (kept by the plug-in and saved by the librarian page's
// backup saver when they arrive; the last of each kind can be saved again from here) and for
// its device information, which the text box shows.
class Firmware : public juce::Component,
                 public juce::Button::Listener,
                 private ReceivedBackups::Listener
{
public:
    Firmware (HoldingWindowComponent& window, CustomLook& look);
    ~Firmware() override;

    void resized() override;
    void buttonClicked (juce::Button*) override;

    // The about text and, with a record of 256 bytes, the device information below it.
    void showDeviceInfo (const uint8_t* record, size_t size);

    // Called on every tick of the link's timer: the last upload's end, gone out in full or
    // refused, is said on the page.
    void followUpload();

    // The saver through which the kept backups are saved again from here.
    void attachBackupSaver (ReceivedBackupSaver& saver);

    // For tests.
    juce::TextButton& getUpdateFirmwareButton() noexcept { return updateFirmwareButton; }
    juce::TextButton& getRequestBulkButton() noexcept { return requestBulkButton; }
    juce::TextButton& getSendBulkButton() noexcept { return sendBulkButton; }
    juce::TextButton& getRequestSetupButton() noexcept { return requestSetupButton; }
    juce::TextButton& getSendSetupButton() noexcept { return sendSetupButton; }
    juce::TextButton& getGetInfoButton() noexcept { return getInfoButton; }
    juce::TextButton& getSaveBulkButton() noexcept { return saveBulkButton; }
    juce::TextButton& getSaveSetupButton() noexcept { return saveSetupButton; }
    juce::String getInfoText() const { return infoText.getText(); }
    juce::String getUploadStatus() const { return uploadStatus.getText(); }

private:
    void uploadFile (BackupFiles::Upload kind);
    // Tells the user why a request cannot go now; true when it cannot.
    bool refuse (bool expectsReply);
    void receivedBackupsChanged() override;
    // False (said) when the link refused it.
    bool post (RequestKind kind, const uint8_t* data = nullptr, int size = 0);
    void postUpload (BackupFiles::Upload kind, const uint8_t* data, int size);
    void showUploadStatus (const juce::String& text);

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
    juce::TextButton saveBulkButton { "Save received bulk data" };
    juce::TextButton saveSetupButton { "Save received setup data" };
    // Where a kept backup was saved.
    juce::Label saveStatus;
    ReceivedBackupSaver* backupSaver = nullptr;
    std::shared_ptr<ReceivedBackups> backups;
    // How the last upload went.
    juce::Label uploadStatus;
    UploadProgress upload;
    BackupFiles::Upload uploadKind = BackupFiles::Upload::firmware;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Firmware)
};
