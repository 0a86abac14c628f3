/*
 * Runs the page's buttons. Requests go through the window's MIDI processor, which may refuse them
 * with a text that is then shown as an alert. An upload first picks a file in a modal dialog, then
 * checks its type, size and content, and may ask for confirmation before it is posted. After
 * posting, UploadProgress tracks it: postUpload stamps the post time, and followUpload feeds it on
 * each timer tick until it reports sent or refused, which the upload label then states. The save
 * buttons follow the shared ReceivedBackups list, which calls receivedBackupsChanged whenever it
 * changes.
 */
#include "Firmware.h"

#include "CustomLook.h"
#include "DeviceInfoText.h"
#include "FirmwarePageLayout.h"
#include "HoldingWindowComponent.h"
#include "KelvoEditPluginAudioProcessor.h"
#include "MIDIProcessor.h"
#include "ReceivedBackupSaver.h"
#include "RequestRefusal.h"
#include "SafeFile.h"

Firmware::Firmware (HoldingWindowComponent& window, CustomLook& look)
    : owner (window), sharedLook (look), aboutText (DeviceInfoText::aboutText()),
      backups (window.getProcessor().receivedBackups)
{
    infoText.setMultiLine (true, true);
    infoText.setReadOnly (true);

    updateFirmwareButton.setTooltip ("Press to load a new firmware binary file and send to Kelvo.");
    requestBulkButton.setTooltip ("Press to request entire bulk data from Kelvo to save to file. \n VERY large transfer as contains all patches, pattern, sequences etc. \nUse to back-up all Kelvo data in one go.");
    requestSetupButton.setTooltip ("Press to request global settings data from Kelvo to save to file.");
    sendBulkButton.setTooltip ("Press to load bulk entire memory file and send to Kelvo.\n!!WARNING will overwrite ALL stored data on Kelvo!!");
    sendSetupButton.setTooltip ("Press to load  global settings data and send to Kelvo");
    getInfoButton.setTooltip ("Press to request info from Kelvo");
    saveBulkButton.setTooltip ("Press to save the bulk data last received from Kelvo to a file.");
    saveSetupButton.setTooltip ("Press to save the setup data last received from Kelvo to a file.");
    saveStatus.setName ("saveStatus");
    saveStatus.setMinimumHorizontalScale (0.5f);
    uploadStatus.setName ("uploadStatus");
    uploadStatus.setMinimumHorizontalScale (0.5f);

    for (auto* c : std::initializer_list<juce::Component*> { &getInfoButton, &infoText, &updateFirmwareButton, &requestBulkButton,
                                                            &sendBulkButton, &requestSetupButton, &sendSetupButton,
                                                            &saveBulkButton, &saveSetupButton, &saveStatus, &uploadStatus })
    {
        c->setLookAndFeel (&sharedLook);
        addAndMakeVisible (*c);
    }
    // All eight buttons report to buttonClicked, which tells them apart by address.
    for (auto* b : { &getInfoButton, &updateFirmwareButton, &requestBulkButton, &sendBulkButton, &requestSetupButton, &sendSetupButton,
                     &saveBulkButton, &saveSetupButton })
        b->addListener (this);
    backups->addListener (this);
    // Sets the first enabled state of the save buttons; with no saver attached yet, both start
    // disabled.
    receivedBackupsChanged();

    // With no record, the box shows only the about text until device information arrives.
    showDeviceInfo (nullptr, 0);
}

Firmware::~Firmware()
{
    // Unregistered first so the backup list can no longer call into a page that is being
    // destroyed.
    backups->removeListener (this);
    // The components drop their pointer to the shared look before the page and its members go.
    for (auto* c : std::initializer_list<juce::Component*> { &getInfoButton, &infoText, &updateFirmwareButton, &requestBulkButton,
                                                            &sendBulkButton, &requestSetupButton, &sendSetupButton,
                                                            &saveBulkButton, &saveSetupButton, &saveStatus, &uploadStatus })
        c->setLookAndFeel (nullptr);
}

void Firmware::attachBackupSaver (ReceivedBackupSaver& saver)
{
    backupSaver = &saver;
    // Enabling depends on the saver too, so attaching one must re-evaluate both buttons.
    receivedBackupsChanged();
}

void Firmware::receivedBackupsChanged()
{
    // A save button needs both a saver and a kept backup of its kind: 12 pairs with bulk and 45
    // with setup, as in buttonClicked.
    saveBulkButton.setEnabled (backupSaver != nullptr && backups->kept (12) != nullptr);
    saveSetupButton.setEnabled (backupSaver != nullptr && backups->kept (45) != nullptr);
    const auto saved = backups->getSavedText();
    saveStatus.setText (saved, juce::dontSendNotification);
    saveStatus.setTooltip (saved);
}

void Firmware::resized()
{
    const auto l = FirmwarePageLayout::compute (getWidth(), getHeight());
    updateFirmwareButton.setBounds (l.updateFirmware);
    requestBulkButton.setBounds (l.requestBulk);
    requestSetupButton.setBounds (l.requestSetup);
    sendBulkButton.setBounds (l.sendBulk);
    sendSetupButton.setBounds (l.sendSetup);
    getInfoButton.setBounds (l.getInfo);
    saveBulkButton.setBounds (l.saveBulk);
    saveSetupButton.setBounds (l.saveSetup);
    saveStatus.setBounds (l.saveStatus);
    uploadStatus.setBounds (l.uploadStatus);
    infoText.setBounds (l.infoText);
}

bool Firmware::refuse (bool expectsReply)
{
    // An empty text means the link can take the request now; any other text is the reason it
    // cannot.
    const auto text = owner.getMidiProcessor().refusalText (expectsReply);
    if (text.isEmpty())
        return false;
    owner.getAlertPresenter().showAlert (RequestRefusal::title, text);
    return true;
}

bool Firmware::post (RequestKind kind, const uint8_t* data, int size)
{
    // A false result from queueRequest is reported as busy, whatever the request was.
    if (owner.getMidiProcessor().queueRequest (kind, data, size))
        return true;
    owner.getAlertPresenter().showAlert (RequestRefusal::title, RequestRefusal::busy);
    return false;
}

void Firmware::postUpload (BackupFiles::Upload kind, const uint8_t* data, int size)
{
    // State changes only after the link accepts the post, so a refused post keeps the previous
    // kind and status line.
    if (! post (BackupFiles::ruleFor (kind).request, data, size))
        return;
    uploadKind = kind;
    // The post time comes from the link's clock, the same clock that followUpload passes to
    // update.
    upload.posted (owner.getMidiProcessor().clock.nowMs());
    showUploadStatus (BackupFiles::uploadSendingText (kind));
}

void Firmware::followUpload()
{
    using State = UploadProgress::State;
    const auto before = upload.getState();
    // Once an upload has become sent or refused, later ticks return here, so its outcome is
    // written only once.
    if (before != State::queued && before != State::sending)
        return;

    auto& link = owner.getMidiProcessor();
    // It counts as still queued only while the pending request is this upload's kind; a different
    // pending request does not.
    const bool queued = link.isRequestPending() && link.getPendingKind() == BackupFiles::ruleFor (uploadKind).request;
    const auto now = upload.update (queued, link.getTransferWindow(), link.clock.nowMs());
    if (now == State::sent)
        showUploadStatus (BackupFiles::uploadSentText (uploadKind));
    else if (now == State::refused)
        showUploadStatus (BackupFiles::uploadNotSentText (uploadKind));
}

void Firmware::showUploadStatus (const juce::String& text)
{
    uploadStatus.setText (text, juce::dontSendNotification);
    uploadStatus.setTooltip (text);
}

void Firmware::buttonClicked (juce::Button* button)
{
    // Saving what has arrived needs nothing of the link.
    if (button == &saveBulkButton || button == &saveSetupButton)
    {
        // Uses the same numbers as receivedBackupsChanged; without a saver the click does nothing.
        if (backupSaver != nullptr)
            backupSaver->saveKept (button == &saveBulkButton ? 12 : 45);
        return;
    }

    // A new upload begins: whatever becomes of it, the line must not go on telling of the last
    // one, as if that were this one's outcome. An upload still going out keeps its line.
    const bool uploads = button == &updateFirmwareButton || button == &sendBulkButton || button == &sendSetupButton;
    const auto state = upload.getState();
    // The line is cleared before the refusal check, so even a click that is then refused blanks
    // it.
    if (uploads && state != UploadProgress::State::queued && state != UploadProgress::State::sending)
        showUploadStatus ({});

    // Requests and the info button expect a reply; uploads pass false to the refusal check.
    const bool asksForReply = button == &requestBulkButton || button == &requestSetupButton || button == &getInfoButton;
    if (refuse (asksForReply))
        return;

    if (button == &requestBulkButton || button == &requestSetupButton)
    {
        // Any refusal is already shown inside post, so its result is not needed here.
        post (button == &requestBulkButton ? RequestKind::requestBulk : RequestKind::requestSetup);
    }
    else if (button == &getInfoButton)
    {
        // The about text appears at once; the device record is added only when showDeviceInfo is
        // called with it.
        infoText.clear();
        infoText.setText (aboutText, juce::dontSendNotification);
        post (RequestKind::requestInfo);
    }
    else if (button == &updateFirmwareButton)
    {
        uploadFile (BackupFiles::Upload::firmware);
    }
    else if (button == &sendBulkButton)
    {
        uploadFile (BackupFiles::Upload::bulk);
    }
    else if (button == &sendSetupButton)
    {
        uploadFile (BackupFiles::Upload::setup);
    }
}

void Firmware::uploadFile (BackupFiles::Upload kind)
{
    // The dialog is a modal loop: the host may close the editor meanwhile, so the page and
    // window are only used afterwards when they still exist.
    juce::Component::SafePointer<Firmware> alive (this);
    auto dialogs = owner.shareFileDialogProvider();
    const auto chosen = dialogs->chooseFile (BackupFiles::openRequest (kind, owner.getDefaultPath()));
    // A cancelled dialog, or a page closed while it was open, ends the upload silently.
    if (! chosen.has_value() || alive == nullptr)
        return;

    auto& alerts = owner.getAlertPresenter();

    // The dialog's pattern does not bind a typed path: a file of another type is no firmware.
    if (! BackupFiles::fileTypeAccepted (kind, *chosen))
    {
        alerts.showAlert ("Error", BackupFiles::wrongTypeText (kind));
        return;
    }

    const auto size = SafeFile::sizeOf (*chosen);
    if (size < 0)
        return; // not a readable file: dropped without a message

    if (! BackupFiles::sizeAccepted (kind, size))
    {
        alerts.showAlert ("Error", "File size error");
        return;
    }

    // The folder is remembered only once type and size have passed, even if the read then fails.
    owner.setDefaultPath (chosen->getFullPathName());

    // Shared so that the bytes outlive this call when the confirmation answer arrives later.
    auto bytes = std::make_shared<juce::MemoryBlock>();
    if (! SafeFile::readExactly (*chosen, size, *bytes))
    {
        // A file that changed size since it was checked is refused; one that can't be opened
        // is dropped without a message.
        const auto now = SafeFile::sizeOf (*chosen);
        if (now >= 0 && now != size)
            alerts.showAlert ("Error", "File size error");
        return;
    }

    const auto* data = static_cast<const uint8_t*> (bytes->getData());
    // Only firmware has its content checked; bulk and setup files pass on size alone.
    if (kind == BackupFiles::Upload::firmware && ! BackupFiles::firmwareBytesValid (data, bytes->getSize()))
    {
        alerts.showAlert ("Error", "Error in firmware data, it appears to be corrupted or incorrect");
        return;
    }

    // A non-empty text is the reason these bytes are refused.
    if (const auto why = BackupFiles::sameBytesRefusal (kind, chosen->getFileName(), data, bytes->getSize()); why.isNotEmpty())
    {
        alerts.showAlert ("Error", why);
        return;
    }

    // An empty question means no confirmation is needed for this kind and file.
    const auto question = BackupFiles::confirmationFor (kind, chosen->getFileName(), size);
    if (question.isEmpty())
    {
        // The timer may have posted its status request while the dialog was open.
        postUpload (kind, data, (int) bytes->getSize());
        return;
    }

    // The answer comes later: the page may be gone by then, and the link may have become
    // busy while the box was open.
    alerts.confirm (question, [alive, bytes, kind] (bool ok)
                    {
                        // The alive check comes first so refuse is never called on a destroyed
                        // page; refuse(false) re-checks the link at the moment of the answer.
                        if (! ok || alive == nullptr || alive->refuse (false))
                            return;
                        // The pointer comes from the captured block, which the lambda keeps alive.
                        alive->postUpload (kind, static_cast<const uint8_t*> (bytes->getData()), (int) bytes->getSize());
                    });
}

void Firmware::showDeviceInfo (const uint8_t* record, size_t size)
{
    // Replaces the whole box, about text included, with what build makes of the record.
    infoText.setText (DeviceInfoText::build (record, size), juce::dontSendNotification);
}
