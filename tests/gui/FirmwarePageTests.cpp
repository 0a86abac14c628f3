#include "DeviceInfoText.h"
#include "EditorTestSupport.h"
#include "Firmware.h"
#include "PatchPatternSequence.h"
#include "ReceivedBackups.h"

namespace
{
// Every button of the page is refused before any dialog opens, with one alert saying why.
void expectEveryButtonRefused (Firmware& page, RecordingAlerts& alerts, const char* why)
{
    for (auto* b : { &page.getUpdateFirmwareButton(), &page.getRequestBulkButton(), &page.getSendBulkButton(),
                     &page.getRequestSetupButton(), &page.getSendSetupButton(), &page.getGetInfoButton() })
    {
        alerts.shown.clear();
        b->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        ASSERT_EQ (alerts.shown.size(), 1u) << b->getButtonText();
        EXPECT_EQ (alerts.shown[0], std::make_pair (juce::String ("Sorry"), juce::String (why)));
    }
}
} // namespace

// The Firmware page against the simulated synth: every button's transfer, the file checks,
// the busy rule and the saved backups.
class FirmwarePageTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        open();
        window->getTabs()->setCurrentTabIndex (3);
        harness.connect();
        page = window->getFirmwarePage();
    }

    // A click, the transfer run to its end and its reply handed over (a received backup's
    // save dialog opens once the tick is over).
    void press (juce::TextButton& button)
    {
        button.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        harness.settle();
        harness.tick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    // 256 bytes that vary, as a saved setup does.
    juce::File setupFile (const juce::String& name, uint8_t seed)
    {
        std::vector<uint8_t> s (256);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = (uint8_t) (i * 13 + seed);
        const auto f = temp.dir.getChildFile (name);
        f.replaceWithData (s.data(), s.size());
        return f;
    }

    std::vector<uint8_t> bytesOf (const juce::File& f)
    {
        juce::MemoryBlock b;
        f.loadFileAsData (b);
        return { static_cast<const uint8_t*> (b.getData()), static_cast<const uint8_t*> (b.getData()) + b.getSize() };
    }

    Firmware* page = nullptr;
    TempFolder temp;
};

TEST_F (FirmwarePageTest, UploadsReachTheSynthWhole)
{
    std::vector<uint8_t> firmware (1000);
    for (size_t i = 0; i < firmware.size(); ++i)
        firmware[i] = (uint8_t) (i * 7 % 128);
    const auto firmwareFile = temp.dir.getChildFile ("new.mbin");
    firmwareFile.replaceWithData (firmware.data(), firmware.size());

    dialogs->answers.push_back (firmwareFile);
    press (page->getUpdateFirmwareButton());
    EXPECT_TRUE (harness.sim.firmwareComplete());
    EXPECT_EQ (harness.sim.firmwareImage(), firmware);
    EXPECT_EQ (window->getDefaultPath(), firmwareFile.getFullPathName());
    EXPECT_EQ (settings().getString (SettingId::defaultPath), firmwareFile.getFullPathName());
    EXPECT_EQ (dialogs->asked.back().filePattern, "*.mbin");
    EXPECT_EQ (dialogs->asked.back().title, "Load firmware");
    EXPECT_EQ (page->getUploadStatus(), "Firmware sent");

    const auto setup = setupFile ("s.setup", 0x2C);
    dialogs->answers.push_back (setup);
    press (page->getSendSetupButton());
    EXPECT_EQ (harness.sim.setupData(), bytesOf (setup));
    // Opens in the folder of the last file, with no name of another file type in the box.
    EXPECT_EQ (dialogs->asked.back().start, firmwareFile.getParentDirectory());
    EXPECT_TRUE (dialogs->asked.back().proposedName.isEmpty());
    EXPECT_EQ (page->getUploadStatus(), "Setup data sent");

    const auto bulkFile = temp.imageFile ("b.dat", 3145728, 0x31);
    dialogs->answers.push_back (bulkFile);
    press (page->getSendBulkButton());
    EXPECT_EQ (harness.sim.bulkImage(), bytesOf (bulkFile));
    EXPECT_EQ (page->getUploadStatus(), "Bulk data sent");
    EXPECT_TRUE (alerts->shown.empty());
}

TEST_F (FirmwarePageTest, AnUploadSaysOnThePageWhileItGoesAndWhetherItWentOut)
{
    // Firmware at the cable's rate takes seconds.
    link().sendRate = 3125;
    dialogs->answers.push_back (temp.imageFile ("slow.mbin", 20000, 3));
    page->getUpdateFirmwareButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    harness.tick(); // before the worker has taken the upload
    EXPECT_EQ (page->getUploadStatus(), "Sending firmware...");
    harness.runFor (2000);
    ASSERT_TRUE (link().isSendingTransfer());
    EXPECT_EQ (page->getUploadStatus(), "Sending firmware...");
    // Another upload clicked meanwhile is refused and leaves the running one's line.
    page->getSendSetupButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    harness.tick();
    ASSERT_EQ (alerts->shown.size(), 1u);
    EXPECT_EQ (page->getUploadStatus(), "Sending firmware...");
    alerts->shown.clear();
    harness.settle();
    harness.tick();
    EXPECT_TRUE (harness.sim.firmwareComplete());
    EXPECT_EQ (page->getUploadStatus(), "Firmware sent");

    // A new upload that never gets under way does not show the last one's outcome as its own.
    harness.pass(); // the link takes the status poll the last tick may have posted
    dialogs->answers.push_back (temp.file ("short.mbin", 199, 0x01));
    press (page->getUpdateFirmwareButton());
    ASSERT_EQ (alerts->shown.size(), 1u);
    EXPECT_EQ (alerts->shown[0].second, "File size error");
    EXPECT_EQ (page->getUploadStatus(), "");
    alerts->shown.clear();

    // Another instance of the plug-in in the same host starts restoring a bulk backup just
    // after this page let an upload go: the synthesizer is taken when this instance's link
    // comes to send, and refuses the upload.
    LinkHarness other;
    other.connect();
    other.clock.set (harness.clock.nowMs());
    const auto theirs = bytesOf (temp.imageFile ("theirs.dat", 3145728, 5));

    const auto before = harness.sim.bulkImage();
    harness.pass(); // the link takes the status poll the last tick may have posted
    dialogs->answers.push_back (temp.imageFile ("mine.dat", 3145728, 9));
    page->getSendBulkButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    ASSERT_TRUE (link().isRequestPending());
    ASSERT_TRUE (other.link.queueRequest (RequestKind::uploadBulk, theirs.data(), (int) theirs.size()));
    other.pass();
    ASSERT_TRUE (other.link.isSendingTransfer());
    harness.pass();
    harness.tick();
    EXPECT_EQ (harness.sim.bulkImage(), before);
    EXPECT_EQ (page->getUploadStatus(), "Bulk data not sent: the link was busy.");
    EXPECT_TRUE (alerts->shown.empty());

    // While their backup goes out, the next upload is refused at the click, before any file
    // is asked for.
    const auto filesAsked = dialogs->asked.size();
    page->getSendBulkButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    ASSERT_EQ (alerts->shown.size(), 1u);
    EXPECT_EQ (alerts->shown[0].second, "Still sending data to the synthesizer");
    EXPECT_EQ (dialogs->asked.size(), filesAsked);
    EXPECT_FALSE (link().isRequestPending());
}

TEST_F (FirmwarePageTest, FilesOfTheWrongSizeOrContentAreRefused)
{
    struct Case { juce::TextButton& button; const char* name; size_t size; uint8_t fill; const char* text; };
    const Case cases[] = {
        { page->getUpdateFirmwareButton(), "short.mbin", 199, 0x01, "File size error" },
        { page->getUpdateFirmwareButton(), "long.mbin", 1048577, 0x01, "File size error" },
        { page->getUpdateFirmwareButton(), "high.mbin", 400, 0x80, "Error in firmware data, it appears to be corrupted or incorrect" },
        { page->getSendBulkButton(), "short.dat", 3145727, 0x01, "File size error" },
        { page->getSendBulkButton(), "long.dat", 3145729, 0x01, "File size error" },
        { page->getSendSetupButton(), "short.setup", 255, 0x01, "File size error" },
        { page->getSendSetupButton(), "long.setup", 257, 0x01, "File size error" },
        // Equal bytes throughout: no memory image or firmware, however right the size.
        { page->getSendBulkButton(), "zeros.dat", 3145728, 0x00, "\"zeros.dat\" holds no bulk data: all its 3145728 bytes are the same. Nothing was sent." },
        { page->getSendBulkButton(), "erased.dat", 3145728, 0xFF, "\"erased.dat\" holds no bulk data: all its 3145728 bytes are the same. Nothing was sent." },
        { page->getUpdateFirmwareButton(), "zeros.mbin", 300, 0x00, "\"zeros.mbin\" holds no firmware: all its 300 bytes are the same. Nothing was sent." },
        { page->getUpdateFirmwareButton(), "erased.mbin", 300, 0xFF, "Error in firmware data, it appears to be corrupted or incorrect" },
    };
    for (auto& c : cases)
    {
        alerts->shown.clear();
        harness.sent.clear();
        dialogs->answers.push_back (temp.file (c.name, c.size, c.fill));
        press (c.button);
        ASSERT_EQ (alerts->shown.size(), 1u) << c.name;
        EXPECT_EQ (alerts->shown[0].first, "Error");
        EXPECT_EQ (alerts->shown[0].second, c.text) << c.name;
        EXPECT_TRUE (harness.sentSysExWithCommand (13).empty() && harness.sentSysExWithCommand (45).empty()) << c.name;
        EXPECT_FALSE (harness.sim.firmwareComplete());
    }

    // Cancelling leaves the default path and the slot untouched.
    const auto before = window->getDefaultPath();
    press (page->getSendBulkButton());
    EXPECT_EQ (window->getDefaultPath(), before);
    EXPECT_FALSE (link().isRequestPending());
}

TEST_F (FirmwarePageTest, EveryButtonIsRefusedWhileARequestWaits)
{
    // Posted and not yet run by the worker.
    ASSERT_TRUE (link().queueRequest (RequestKind::requestInfo));
    ASSERT_TRUE (link().isRequestPending());

    expectEveryButtonRefused (*page, *alerts, "Already busy with another MIDI request");
    EXPECT_TRUE (dialogs->asked.empty());
    EXPECT_EQ (link().getPendingKind(), RequestKind::requestInfo);
}

TEST_F (FirmwarePageTest, ARequestPostedWhileTheDialogWasOpenIsBusyNotCorruption)
{
    // The timer's status request slips in while the user picks the file.
    for (auto* b : { &page->getUpdateFirmwareButton(), &page->getSendSetupButton() })
    {
        alerts->shown.clear();
        const bool firmware = b == &page->getUpdateFirmwareButton();
        dialogs->answers.push_back (firmware ? temp.imageFile ("ok.mbin", 300, 0x10) : setupFile ("ok.setup", 0x10));
        dialogs->whileOpen = [this] { link().queueRequest (RequestKind::requestStatus); };
        b->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        dialogs->whileOpen = nullptr;
        ASSERT_EQ (alerts->shown.size(), 1u) << b->getButtonText();
        EXPECT_EQ (alerts->shown[0], std::make_pair (juce::String ("Sorry"), juce::String ("Already busy with another MIDI request")));
        EXPECT_EQ (link().getPendingKind(), RequestKind::requestStatus);
        harness.settle();
        harness.tick();
    }
}

TEST_F (FirmwarePageTest, BackupsAreSavedByteForByteOverAnOldFile)
{
    const auto bulkFile = temp.file ("backup.dat", 10, 0xEE); // an old file to replace
    dialogs->answers.push_back (bulkFile);
    press (page->getRequestBulkButton());
    ASSERT_EQ (dialogs->asked.size(), 1u);
    EXPECT_TRUE (dialogs->asked[0].save);
    EXPECT_EQ (dialogs->asked[0].title, "Save bulk data");
    EXPECT_EQ (dialogs->asked[0].proposedName, "bulk_data.dat");
    EXPECT_EQ (bytesOf (bulkFile), harness.sim.bulkImage());
    EXPECT_EQ (window->getDefaultPath(), bulkFile.getFullPathName());

    // The setup save opens where the bulk backup went but proposes a setup file's name, not
    // "backup.dat": a quick Save must not turn the full-memory backup into 256 bytes.
    const auto setupFile = temp.dir.getChildFile ("global.setup");
    dialogs->answers.push_back (setupFile);
    press (page->getRequestSetupButton());
    ASSERT_EQ (dialogs->asked.size(), 2u);
    EXPECT_EQ (dialogs->asked[1].start, temp.dir);
    EXPECT_EQ (dialogs->asked[1].proposedName, "setup_data.setup");
    EXPECT_EQ (bytesOf (setupFile), harness.sim.setupData());
    EXPECT_EQ (bytesOf (bulkFile), harness.sim.bulkImage());
    EXPECT_TRUE (alerts->shown.empty());
}

TEST_F (FirmwarePageTest, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    // The target is a folder: nothing can replace it.
    const auto folder = temp.dir.getChildFile ("taken.setup");
    folder.createDirectory();
    dialogs->answers.push_back (folder);
    press (page->getRequestSetupButton());
    ASSERT_EQ (alerts->shown.size(), 1u);
    EXPECT_EQ (alerts->shown[0], std::make_pair (juce::String ("Error"), juce::String ("Problem opening file")));
    EXPECT_TRUE (folder.isDirectory());

    // Cancelled: nothing written, nothing shown.
    alerts->shown.clear();
    const int filesBefore = temp.dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories);
    press (page->getRequestSetupButton());
    EXPECT_EQ (temp.dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories), filesBefore);
    EXPECT_TRUE (alerts->shown.empty());
}

TEST_F (FirmwarePageTest, DeviceInformationFromTheSynth)
{
    EXPECT_EQ (page->getInfoText(), DeviceInfoText::aboutText());
    press (page->getGetInfoButton());
    const auto record = harness.sim.deviceInfo();
    EXPECT_EQ (page->getInfoText(), DeviceInfoText::build (record.data(), record.size()));
    EXPECT_TRUE (page->getInfoText().contains ("\nPower cycles : "));

    // Pressing again resets the box to the about text until the reply comes.
    harness.simAnswers = false;
    press (page->getGetInfoButton());
    EXPECT_EQ (page->getInfoText(), DeviceInfoText::aboutText());
}

TEST_F (FirmwarePageTest, FaultyBackupRepliesAreShownAndNothingIsWritten)
{
    using Fault = KelvoSim::Fault;
    struct Case { Fault fault; const char* text; };
    const Case cases[] = {
        { Fault::badCrc, "CRC error!" },
        { Fault::wrongLength, "Incorrect sysex length: 259 Expected: 260" },
        { Fault::droppedPacket, "Incorrect sysex length: " },
        { Fault::foreignIdInPacket, "aborted - SysEx not received correctly" },
    };
    harness.messagesPerPass = 1;
    for (auto& c : cases)
    {
        SCOPED_TRACE ((int) c.fault);
        harness.clock.advance (MIDIProcessor::replyTimeoutMs);
        harness.tick();
        harness.settle();
        harness.tick();
        for (auto& history : harness.statusHistory)
            history.clear();

        dialogs->answers.push_back (temp.dir.getChildFile ("never.setup"));
        harness.sim.armFault (c.fault);
        press (page->getRequestSetupButton());
        EXPECT_TRUE (harness.statusHistory[0].joinIntoString ("|").contains (c.text)) << harness.statusHistory[0].joinIntoString (" | ");
        EXPECT_TRUE (dialogs->asked.empty());
        EXPECT_FALSE (temp.dir.getChildFile ("never.setup").exists());
        dialogs->answers.clear();
        harness.sim.armFault (Fault::none);
    }
}

TEST_F (FirmwarePageTest, TheHostClosingTheEditorDuringADialogLosesNothing)
{
    // A received backup: written all the same, and its path remembered.
    const auto target = temp.dir.getChildFile ("late.setup");
    dialogs->answers.push_back (target);
    dialogs->whileOpen = [this] { window.reset(); };
    const std::vector<uint8_t> setup (256, 0x42);
    window->getLibrarianPage()->saveReceivedBackup (45, setup.data(), setup.size());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (window, nullptr);
    EXPECT_EQ (bytesOf (target), setup);
    EXPECT_EQ (settings().getString (SettingId::defaultPath), target.getFullPathName());
    EXPECT_FALSE (link().isEditorOpen());

    // The dialog cancelled once the editor has gone: nobody is asked whether to discard the
    // backup, and the plug-in keeps it for the next editor.
    open();
    auto presenter = window->shareAlertPresenter();
    alerts->answer = true;
    dialogs->whileOpen = [this] { window.reset(); };
    const std::vector<uint8_t> unsaved (256, 0x43);
    window->getLibrarianPage()->saveReceivedBackup (45, unsaved.data(), unsaved.size());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (window, nullptr);
    EXPECT_TRUE (static_cast<RecordingAlerts&> (*presenter).asked.empty());
    const auto kept = harness.processor->receivedBackups->kept (45);
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (std::vector<uint8_t> (static_cast<const uint8_t*> (kept->getData()), static_cast<const uint8_t*> (kept->getData()) + kept->getSize()), unsaved);

    // An upload whose editor went away meanwhile posts nothing.
    open();
    dialogs->answers.push_back (temp.imageFile ("late.mbin", 300, 0x01));
    dialogs->whileOpen = [this] { window.reset(); };
    window->getFirmwarePage()->getUpdateFirmwareButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (window, nullptr);
    EXPECT_FALSE (link().isRequestPending());
}

TEST_F (EditorTest, WithNoSynthOutputEveryFirmwareButtonSaysSo)
{
    open();
    window->getTabs()->setCurrentTabIndex (3);
    auto* page = window->getFirmwarePage();
    ASSERT_FALSE (link().outputOpened.load());
    expectEveryButtonRefused (*page, *alerts, "No synthesizer output is open");
    EXPECT_TRUE (dialogs->asked.empty());
    EXPECT_FALSE (link().isRequestPending());
}

TEST_F (FirmwarePageTest, ARequestWhileAReplyOrATransferIsUnderWayIsRefusedAloud)
{
    harness.replyBytesPerSecond = 3125;
    auto runFor = [&] (uint32_t ms) { harness.runFor (ms); };

    // The bulk backup is coming in: a setup request now would have its reply dropped.
    page->getRequestBulkButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    runFor (5000);
    page->getRequestSetupButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    ASSERT_EQ (alerts->shown.size(), 1u);
    EXPECT_EQ (alerts->shown[0], std::make_pair (juce::String ("Sorry"), juce::String ("Still receiving the reply to the last request")));
    EXPECT_TRUE (harness.link.replyOutstanding.load());
    EXPECT_TRUE (std::none_of (harness.sim.receivedCommands().begin(), harness.sim.receivedCommands().end(),
                               [] (auto& c) { return c.command == 15; }));
}

TEST_F (FirmwarePageTest, IrreversibleUploadsAskFirstNamingTheFile)
{
    const auto firmwareFile = temp.imageFile ("update.mbin", 300, 0x11);
    const auto bulkFile = temp.imageFile ("all.dat", 3145728, 0x22);
    // The page is opened again within a case: the button is looked up on the page of the moment.
    struct Case { juce::TextButton& (Firmware::*button)() noexcept; juce::File file; const char* action; const char* named; };
    const Case cases[] = {
        { &Firmware::getUpdateFirmwareButton, firmwareFile, "Update firmware", "\"update.mbin\" (300 bytes)" },
        { &Firmware::getSendBulkButton, bulkFile, "Send bulk data", "\"all.dat\" (3145728 bytes)" },
    };
    auto sentSomething = [this] { return harness.sim.firmwareChunkCount() > 0 || ! harness.sentSysExWithCommand (13).empty(); };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.action);
        // Cancelled: nothing goes.
        alerts->asked.clear();
        dialogs->answers.push_back (c.file);
        alerts->answer = false;
        press ((page->*c.button)());
        ASSERT_EQ (alerts->asked.size(), 1u);
        EXPECT_TRUE (alerts->asked[0].startsWith (c.action)) << alerts->asked[0];
        EXPECT_TRUE (alerts->asked[0].contains (c.named)) << alerts->asked[0];
        EXPECT_FALSE (sentSomething());

        // The editor closes while the question is open: the answer finds no page and sends nothing.
        alerts->answer.reset();
        dialogs->answers.push_back (c.file);
        (page->*c.button)().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        ASSERT_EQ (alerts->unanswered.size(), 1u);
        auto keep = window->shareAlertPresenter();
        window.reset();
        static_cast<RecordingAlerts&> (*keep).reply (true);
        harness.settle();
        EXPECT_FALSE (link().isRequestPending());
        EXPECT_FALSE (sentSomething());
        open();
        window->getTabs()->setCurrentTabIndex (3);
        page = window->getFirmwarePage();
    }

    // "OK" sends.
    dialogs->answers.push_back (firmwareFile);
    press (page->getUpdateFirmwareButton());
    EXPECT_TRUE (harness.sim.firmwareComplete());
}

TEST_F (FirmwarePageTest, OnlyAFirmwareFileIsSentAsFirmwareHoweverItWasNamed)
{
    // A 267-byte text file typed in by name: 7-bit bytes and a fitting size, but no firmware.
    for (const char* name : { "hosts", "notes.txt", "update.mbin.txt" })
    {
        alerts->shown.clear();
        dialogs->answers.push_back (temp.file (name, 267, 0x41));
        press (page->getUpdateFirmwareButton());
        ASSERT_EQ (alerts->shown.size(), 1u) << name;
        EXPECT_EQ (alerts->shown[0].second, "Not a firmware file: please choose a *.mbin file");
        EXPECT_TRUE (alerts->asked.empty());
    }
    EXPECT_EQ (harness.sim.firmwareChunkCount(), 0);

    dialogs->answers.push_back (temp.imageFile ("UPPER.MBIN", 267, 0x41));
    press (page->getUpdateFirmwareButton());
    EXPECT_TRUE (harness.sim.firmwareComplete());
}

namespace
{
juce::Button* findButton (juce::Component& page, const juce::String& text)
{
    for (auto* c : page.getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (c); b != nullptr && b->getButtonText() == text)
            return b;
    return nullptr;
}
} // namespace

TEST_F (FirmwarePageTest, SendSetupDataAsksFirstAndRefusesAFileWithoutSettings)
{
    const auto before = harness.sim.setupData();

    // 256 equal bytes (a zeroed or erased file) hold no settings: refused, nothing asked.
    for (uint8_t fill : { 0x00, 0xFF, 0x2C })
    {
        alerts->shown.clear();
        dialogs->answers.push_back (temp.file ("blank.setup", 256, fill));
        press (page->getSendSetupButton());
        ASSERT_EQ (alerts->shown.size(), 1u) << (int) fill;
        EXPECT_EQ (alerts->shown[0], std::make_pair (juce::String ("Error"),
                                                     juce::String ("\"blank.setup\" holds no setup data: all its 256 bytes are the same. Nothing was sent.")));
        EXPECT_TRUE (alerts->asked.empty());
    }

    // Any other 256 bytes: asked first, naming the file and what it replaces.
    const auto file = setupFile ("mine.setup", 5);
    alerts->answer = false;
    dialogs->answers.push_back (file);
    press (page->getSendSetupButton());
    ASSERT_EQ (alerts->asked.size(), 1u);
    EXPECT_EQ (alerts->asked[0], "Send setup data: send \"mine.setup\" (256 bytes) to the Kelvo?\n"
                                 "It replaces the synthesizer's global settings.");
    EXPECT_TRUE (harness.sentSysExWithCommand (45).empty());
    EXPECT_EQ (harness.sim.setupData(), before);

    alerts->answer = true;
    dialogs->answers.push_back (file);
    press (page->getSendSetupButton());
    EXPECT_EQ (harness.sim.setupData(), bytesOf (file));
}

TEST_F (FirmwarePageTest, AReceivedBackupIsKeptUntilSavedOrDiscarded)
{
    auto* saveSetup = findButton (*page, "Save received setup data");
    ASSERT_NE (saveSetup, nullptr);
    EXPECT_FALSE (saveSetup->isEnabled());

    // The dialog does not open inside the timer's tick that hands the backup over.
    page->getRequestSetupButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    harness.settle();
    harness.tick();
    EXPECT_TRUE (dialogs->asked.empty());
    EXPECT_TRUE (saveSetup->isEnabled());

    // Escape in the dialog: asked whether to discard it; kept.
    alerts->answer = false;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_EQ (dialogs->asked.size(), 1u);
    EXPECT_EQ (dialogs->asked[0].title, "Save setup data");
    ASSERT_EQ (alerts->asked.size(), 1u);
    EXPECT_TRUE (alerts->asked[0].startsWith ("The received setup data was not saved. Discard it?")) << alerts->asked[0];
    EXPECT_TRUE (saveSetup->isEnabled());

    // Saved later with the button, and again to another file. A typed name whose file, with
    // the extension added, is already there is asked about first.
    const struct { const char *typed, *saved; const char* alreadyThere = nullptr; bool replace = true; } names[] {
        { "first", "first.setup" }, { "second.setup", "second.setup" }, { "Backup 1.5", "Backup 1.5.setup" },
        { "global", "global.setup", "older settings", false },
        { "global", "global.setup", "older settings", true },
    };
    for (auto& row : names)
    {
        SCOPED_TRACE (row.typed);
        const auto saved = temp.dir.getChildFile (row.saved);
        if (row.alreadyThere != nullptr)
            saved.replaceWithText (row.alreadyThere);
        const auto asked = alerts->asked.size();
        alerts->answer = row.replace;
        dialogs->answers.push_back (temp.dir.getChildFile (row.typed));
        saveSetup->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        if (row.alreadyThere != nullptr)
        {
            ASSERT_EQ (alerts->asked.size(), asked + 1);
            EXPECT_EQ (alerts->asked.back(), "\"" + juce::String (row.saved) + "\" already exists. Replace it?");
        }
        else
        {
            EXPECT_EQ (alerts->asked.size(), asked);
        }
        if (! row.replace)
        {
            EXPECT_EQ (saved.loadFileAsString(), row.alreadyThere);
            continue;
        }
        EXPECT_EQ (bytesOf (saved), harness.sim.setupData());
        bool said = false;
        for (auto* c : page->getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (c))
                said = said || l->getText() == "Saved setup data to " + saved.getFullPathName();
        EXPECT_TRUE (said);
    }

    // Cancelled and discarded: gone.
    alerts->answer = true;
    saveSetup->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (saveSetup->isEnabled());
}

TEST_F (FirmwarePageTest, ClosingTheWindowWhileATransferRunsAsksFirst)
{
    int closed = 0;
    auto close = [&closed] { ++closed; };

    // Nothing running: closes at once.
    window->confirmClose (close);
    EXPECT_EQ (closed, 1);
    EXPECT_TRUE (alerts->asked.empty());

    // A bulk backup coming in: asked; "Cancel" keeps the window.
    harness.replyBytesPerSecond = 3125;
    page->getRequestBulkButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    harness.runFor (500);
    alerts->answer = false;
    window->confirmClose (close);
    ASSERT_EQ (alerts->asked.size(), 1u);
    EXPECT_EQ (alerts->asked[0], "A transfer with the Kelvo is still running. Quit anyway? What has not arrived or gone out yet is lost.");
    EXPECT_EQ (closed, 1);
    alerts->answer = true;
    window->confirmClose (close);
    EXPECT_EQ (closed, 2);

    // A host closing the editor is never asked.
    auto keep = window->shareAlertPresenter();
    window.reset();
    EXPECT_EQ (static_cast<RecordingAlerts&> (*keep).asked.size(), 2u);
}
