/*
 * The plugin's editor window: it builds four pages into a tab bar that reports the shown tab to
 * the MIDI link, and shows five indicator lights and four traffic text lines. The link calls in to
 * show traffic, flash lights, mark a pending request, deliver received data to the pages and
 * report replies not taken. A repeated tickIndicators call counts each line and light back down to
 * its idle look, sharing one countdown array. Theme colours reach every page through the shared
 * look. Closing, resetting and loading a state go through a question built from running transfers
 * and unsaved work, shown by a replaceable alert presenter.
 */
#include "HoldingWindowComponent.h"

#include "BinaryData.h"
#include "CloseQuestion.h"
#include "Firmware.h"
#include "JuceAlertPresenter.h"
#include "LibrarianTexts.h"
#include "KelvoEditPluginAudioProcessor.h"
#include "MIDIComms.h"
#include "MIDIProcessor.h"
#include "MainComponent.h"
#include "ModalFileDialogProvider.h"
#include "PatchPatternSequence.h"
#include "PluginSettings.h"
#include "ScreenshotColours.h"
#include "ThemeColour.h"
#include "WindowLayout.h"

namespace
{
// Indexed by traffic line number, in the same order as getTrafficLabel: 0 KELVO INPUT, 1 KELVO
// OUTPUT, 2 DAW INPUT, 3 DAW OUTPUT.
const char* const linePrefixes[] = { "KELVO INPUT: ", "KELVO OUTPUT: ", "DAW INPUT: ", "DAW OUTPUT: " };

// Countdown slot of each traffic line (the countdowns run KELVO INPUT, DAW INPUT, DAW OUTPUT,
// KELVO OUTPUT) and of each light (MIDI in, MIDI out, SysEx out, SysEx in).
constexpr int lineCountdown[] = { 0, 3, 1, 2 };
// The lights' slots follow the four line slots in the same countdown array; tickIndicators reaches
// them as midiInSlot + i for i from 0 to 3, so slots 4 to 7.
constexpr int midiInSlot = 4, midiOutSlot = 5, sysExOutSlot = 6, sysExInSlot = 7;

std::unique_ptr<juce::Drawable> ledImage (const char* data, int size)
{
    return juce::Drawable::createFromImageData (data, (size_t) size);
}
}

// The tab bar tells the link which page is shown, so the worker knows where replies go and
// whether to ask for screenshots.
class HoldingWindowComponent::Tabs final : public juce::TabbedComponent
{
public:
    // The link is held by reference, so it must outlive the tab bar.
    Tabs (MIDIProcessor& linkToTell) : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop), link (linkToTell) {}

    void currentTabChanged (int newIndex, const juce::String&) override { link.setShownTab (newIndex); }

private:
    MIDIProcessor& link;
};

//==============================================================================
HoldingWindowComponent::HoldingWindowComponent (KelvoEditPluginAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      settings (&owner.pluginSettings),
      alertPresenter (std::make_unique<JuceAlertPresenter>()),
      fileDialogProvider (std::make_unique<ModalFileDialogProvider>()),
      kelvoProcessor (&owner),
      midiProcessor (owner.midiProcessor.get())
{
    // The images must exist before makeLed runs, since every light is built from one of them and
    // makeLed reads darkLedImage itself.
    pendingLedImage = ledImage (BinaryData::led_pending_svg, BinaryData::led_pending_svgSize);
    activityLedImage = ledImage (BinaryData::led_activity_svg, BinaryData::led_activity_svgSize);
    darkLedImage = ledImage (BinaryData::led_dark_svg, BinaryData::led_dark_svgSize);

    pendingLed = makeLed ("Message pending status to Kelvo", *pendingLedImage);
    midiInLed = makeLed ("MIDI in activity from Kelvo", *activityLedImage);
    midiOutLed = makeLed ("MIDI out activity to Kelvo", *activityLedImage);
    sysExOutLed = makeLed ("MIDI SysEx out activity to Kelvo", *activityLedImage);
    sysExInLed = makeLed ("MIDI SysEx in activity from Kelvo", *activityLedImage);

    // The lines get their own look and an explicit text colour, so the Label text colour that
    // setColourScheme puts on the shared look does not change them.
    for (int line = 0; line < 4; ++line)
    {
        auto& label = getTrafficLabel (line);
        label.setColour (juce::Label::textColourId, juce::Colour (trafficTextColour));
        label.setLookAndFeel (&trafficLook);
        addAndMakeVisible (label);
    }

    tabs = std::make_unique<Tabs> (*midiProcessor);

    // The librarian page must be built before the Firmware page is given its backup saver on the
    // next line.
    settingsPage = std::make_unique<MIDIComms> (*this, sharedLook);
    editPage = std::make_unique<MainComponent> (*this, sharedLook);
    librarianPage = std::make_unique<PatchPatternSequence> (*this, sharedLook);
    firmwarePage = std::make_unique<Firmware> (*this, sharedLook);
    firmwarePage->attachBackupSaver (librarianPage->getBackupSaver());

    // The tooltip window exists only when the setting is on, with a 1200 ms delay; the Settings
    // page's toggle is set to match.
    if (settings->getBool (SettingId::toolTips))
    {
        tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, 1200);
        tooltipWindow->setName ("tooltip");
        settingsPage->setTooltipsToggle (true);
    }

    // Runs after the pages exist, since it loads their settings, and before the tabs are added,
    // since it sets themeColour, which addTab uses; setColourScheme finds no tabs yet here, so its
    // tab loop does nothing.
    loadSettings();

    tabs->setLookAndFeel (&sharedLook);
    tabs->addTab ("Edit", themeColour, editPage.get(), false);
    tabs->addTab ("Settings", themeColour, settingsPage.get(), false);
    tabs->addTab ("Patch/Pattern/Sequence", themeColour, librarianPage.get(), false);
    tabs->addTab ("Firmware/Backup/Info", themeColour, firmwarePage.get(), false);

    // Setting the size calls resized, which lays out the tabs, lights and lines.
    const auto size = WindowLayout::sizeForGuiSize (settingsPage->getSelectedGuiSize());
    setSize (size.x, size.y);

    for (int line = 0; line < 4; ++line)
        getTrafficLabel (line).setFont (juce::Font (10.0f, juce::Font::plain));

    addAndMakeVisible (*tabs);

    // The link is attached only now, when everything it can call into is built, and is told
    // explicitly which page shows at the start.
    midiProcessor->attachEditor (this);
    midiProcessor->setShownTab (tabs->getCurrentTabIndex());
}

HoldingWindowComponent::~HoldingWindowComponent()
{
    // Before anything of the pages goes: taking the Edit page out of the tabs already throws
    // away the name field, and with it a name being typed.
    keepTypedName();

    // The link must stop calling in before anything it could reach goes away.
    midiProcessor->detachEditor();

    // The tabs are cleared before the pages they show are deleted, since addTab was given them
    // without ownership; the look is taken off the tab bar before it is destroyed.
    tooltipWindow.reset();
    if (tabs != nullptr)
        tabs->clearTabs();
    firmwarePage.reset();
    librarianPage.reset();
    editPage.reset();
    if (tabs != nullptr)
        tabs->setLookAndFeel (nullptr);
    tabs.reset();
    settingsPage.reset();
}

// Because the button is disabled, only the disabled images ever show: the lit image when the
// toggle is off and darkLedImage when it is on.
std::unique_ptr<juce::DrawableButton> HoldingWindowComponent::makeLed (const juce::String& tooltip, const juce::Drawable& lit)
{
    // Disabled, so it can't be clicked; its toggle state alone picks the image: off shows
    // the lit circle, on the dark one.
    auto led = std::make_unique<juce::DrawableButton> ("button", juce::DrawableButton::ImageFitted);
    led->setImages (&lit, nullptr, nullptr, &lit, nullptr, nullptr, nullptr, darkLedImage.get());
    addAndMakeVisible (*led);
    led->setTooltip (tooltip);
    led->setEnabled (false);
    return led;
}

//==============================================================================
void HoldingWindowComponent::paint (juce::Graphics& g)
{
    // The window's background comes from the look in use.
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void HoldingWindowComponent::resized()
{
    // WindowLayout gives every rectangle from the window size; lights are placed by index 0 to 4
    // and lines by index 0 to 3.
    const auto layout = WindowLayout::compute (getWidth(), getHeight());
    if (tabs != nullptr)
        tabs->setBounds (layout.tabs);
    for (int i = 0; i < 5; ++i)
        getLed (i).setBounds (layout.leds[(size_t) i]);
    for (int line = 0; line < 4; ++line)
        getTrafficLabel (line).setBounds (layout.lines[(size_t) line]);
}

// Index 0, and any index outside 1 to 4, gives the pending light.
juce::DrawableButton& HoldingWindowComponent::getLed (int index) noexcept
{
    switch (index)
    {
        case 1:  return *midiInLed;
        case 2:  return *midiOutLed;
        case 3:  return *sysExOutLed;
        case 4:  return *sysExInLed;
        default: return *pendingLed;
    }
}

juce::Label& HoldingWindowComponent::getTrafficLabel (int line) noexcept
{
    switch (line)
    {
        case 1:  return kelvoOutputLabel;
        case 2:  return dawInputLabel;
        case 3:  return dawOutputLabel;
        default: return kelvoInputLabel;
    }
}

//==============================================================================
void HoldingWindowComponent::showTraffic (int line, const juce::String& text)
{
    // Lines outside 0 to 3 are ignored, since they would index past linePrefixes and
    // lineCountdown.
    if (line < 0 || line > 3)
        return;
    getTrafficLabel (line).setText (linePrefixes[line] + text, juce::dontSendNotification);
    trafficCountdown[(size_t) lineCountdown[line]] = trafficTicks;
}

// A countdown set to n is counted down over n ticks and its line is emptied on the next tick; a
// line already at zero is set empty again on each tick.
void HoldingWindowComponent::tickIndicators()
{
    for (int line = 0; line < 4; ++line)
    {
        auto& count = trafficCountdown[(size_t) lineCountdown[line]];
        if (count > 0)
            --count;
        else
            getTrafficLabel (line).setText ({}, juce::dontSendNotification);
    }

    // The lights are listed in slot order, so light i uses slot midiInSlot + i; at zero the toggle
    // goes on, which shows the dark image.
    juce::DrawableButton* lights[] = { midiInLed.get(), midiOutLed.get(), sysExOutLed.get(), sysExInLed.get() };
    for (int i = 0; i < 4; ++i)
    {
        auto& count = trafficCountdown[(size_t) (midiInSlot + i)];
        if (count > 0)
            --count;
        else
            lights[i]->setToggleState (true, juce::dontSendNotification);
    }

    // The Firmware page says when its upload has gone out in full or was refused.
    if (firmwarePage != nullptr)
        firmwarePage->followUpload();
}

void HoldingWindowComponent::flash (juce::DrawableButton& led, int countdownIndex)
{
    // Toggle off shows the lit image until the countdown runs out in tickIndicators.
    led.setToggleState (false, juce::dontSendNotification);
    trafficCountdown[(size_t) countdownIndex] = ledTicks;
}

void HoldingWindowComponent::flashMidiInLed()   { flash (*midiInLed, midiInSlot); }
void HoldingWindowComponent::flashMidiOutLed()  { flash (*midiOutLed, midiOutSlot); }
void HoldingWindowComponent::flashSysExOutLed() { flash (*sysExOutLed, sysExOutSlot); }
void HoldingWindowComponent::flashSysExInLed()  { flash (*sysExInLed, sysExInSlot); }

void HoldingWindowComponent::setRequestPendingLed (bool pending)
{
    // Inverted: a pending request turns the toggle off, which shows the lit image.
    pendingLed->setToggleState (! pending, juce::dontSendNotification);
}

//==============================================================================
void HoldingWindowComponent::setColourScheme (juce::Colour colour, int screenshotStyle)
{
    // The text colour is picked from the theme colour and set on the shared look for labels and
    // toggle buttons, so every page's widgets take it.
    const auto text = ThemeColour::textColourFor (colour);
    sharedLook.setColour (juce::Label::textColourId, text);
    sharedLook.setColour (juce::ToggleButton::textColourId, text);
    sharedLook.setColour (juce::ToggleButton::tickColourId, text);
    sharedLook.setColour (juce::ToggleButton::tickDisabledColourId, text);
    sharedLook.setThemeColour (colour);

    if (tabs != nullptr)
    {
        // The tab bar is repainted only for a tab whose colour actually changes.
        for (int i = 0; i < tabs->getNumTabs(); ++i)
        {
            if (tabs->getTabBackgroundColour (i) != colour)
            {
                tabs->setTabBackgroundColour (i, colour);
                tabs->getTabbedButtonBar().repaint();
            }
            // The text colours just set on the look reach the shown page's widgets with this
            // repaint, which covers the page; hidden pages paint afresh when shown.
            if (i == tabs->getCurrentTabIndex())
                tabs->repaint();
        }
    }

    if (editPage != nullptr)
        editPage->setPanelColour (colour);

    // The screenshot colour style is set apart from the theme.
    ScreenshotColours::setScreenshotColourStyle (screenshotStyle);
}

void HoldingWindowComponent::loadSettings()
{
    // The default path is cached here and read back by getDefaultPath without going to the
    // settings.
    defaultPath = settings->getString (SettingId::defaultPath);

    if (settingsPage != nullptr)
        settingsPage->loadSettings();
    if (editPage != nullptr)
        editPage->loadToggleSettings();

    themeColour = ThemeColour::fromSetting (settings->getString (SettingId::bgColour));
    setColourScheme (themeColour, settings->getInt (SettingId::screenShotColour));
}

// A transfer runs when a request other than a status poll waits with the output open, a reply is
// outstanding, or a send is in progress.
bool HoldingWindowComponent::isTransferRunning() const
{
    // The link's own status polls come and go every second: they are no transfer.
    const bool requestWaits = midiProcessor->isRequestPending() && midiProcessor->outputOpened.load()
                              && midiProcessor->getPendingKind() != RequestKind::requestStatus;
    return requestWaits || midiProcessor->replyOutstanding.load() || midiProcessor->isSendingTransfer();
}

// Unsaved backups come from the processor; edited librarian slots are listed per kind and their
// count summed, so two edited patches and one edited pattern give two entries and a count of 3.
CloseQuestion::Unsaved HoldingWindowComponent::unsavedWork() const
{
    CloseQuestion::Unsaved unsaved;
    unsaved.backups = kelvoProcessor->receivedBackups->unsavedKinds();
    if (librarianPage != nullptr)
    {
        for (auto mode : { LibrarianMode::patches, LibrarianMode::patterns, LibrarianMode::sequences })
        {
            const auto rows = librarianPage->getSlots().editedSlots (toRecordKind (mode));
            if (rows.empty())
                continue;
            unsaved.editedSlots.add (LibrarianTexts::slotsNamed (mode, rows));
            unsaved.editedSlotCount += (int) rows.size();
        }
    }
    return unsaved;
}

// A box of the toolkit's standing modal; a name field being typed into, also modal, is none:
// a close then keeps the name and goes on.
static bool isABoxOpen()
{
    // Walks the modal stack from the top; only an AlertWindow counts as a box.
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = modal.getNumModalComponents(); --i >= 0;)
        if (dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)) != nullptr)
            return true;
    return false;
}

void HoldingWindowComponent::confirmClose (std::function<void()> close)
{
    // The window manager sends its close again while the question stands (each press on the
    // frame's button, a session ending): the one question answers them all. While another box
    // stands (the send's own question, a refusal) a close is dropped too: a question stacked
    // over it would leave two modal boxes on the window.
    if (closeQuestionOpen || isABoxOpen())
        return;

    // A name being typed on the librarian page is taken before the unsaved work is read.
    if (librarianPage != nullptr)
        librarianPage->takeTypedName (false);
    const auto question = CloseQuestion::textFor (isTransferRunning(), unsavedWork());
    // An empty question means nothing needs asking, so the window closes at once.
    if (question.isEmpty())
    {
        close();
        return;
    }
    // The flag is set before the box shows, so closes arriving while it stands are dropped.
    closeQuestionOpen = true;
    // The answer can come after the editor is gone; the flag is cleared only when it is still
    // alive, while an accepted close still runs, since it is held by value in the callback.
    juce::Component::SafePointer<HoldingWindowComponent> alive (this);
    alertPresenter->confirm (question, [alive, close = std::move (close)] (bool ok)
                             {
                                 if (alive != nullptr)
                                     alive->closeQuestionOpen = false;
                                 if (ok)
                                     close();
                             });
}

void HoldingWindowComponent::confirmReset (std::function<void()> reset)
{
    if (librarianPage != nullptr)
        librarianPage->takeTypedName (false);
    // The reset question also depends on whether the stored bank differs from the factory bank.
    askFirst (CloseQuestion::resetTextFor (! settings->matchesFactoryBank(), isTransferRunning(), unsavedWork()),
              std::move (reset));
}

void HoldingWindowComponent::confirmLoadState (std::function<void()> load)
{
    // Loading a state asks only when the stored bank differs from the factory bank.
    askFirst (CloseQuestion::loadStateTextFor (! settings->matchesFactoryBank()), std::move (load));
}

// Unlike confirmClose, no open question is tracked: an empty question runs the action at once,
// otherwise it runs only when the answer is yes.
void HoldingWindowComponent::askFirst (const juce::String& question, std::function<void()> then)
{
    if (question.isEmpty())
    {
        then();
        return;
    }
    alertPresenter->confirm (question, [then = std::move (then)] (bool ok)
                             {
                                 if (ok)
                                     then();
                             });
}

void HoldingWindowComponent::keepTypedName()
{
    if (editPage != nullptr)
        editPage->keepTypedName();
}

juce::String HoldingWindowComponent::getDefaultPath() const { return defaultPath; }

// The path is kept both in the cache and in the stored settings.
void HoldingWindowComponent::setDefaultPath (const juce::String& path)
{
    defaultPath = path;
    settings->setString (SettingId::defaultPath, path);
}

int HoldingWindowComponent::getCurrentTabIndex() const
{
    // Gives -1 when the tab bar does not exist.
    return tabs != nullptr ? tabs->getCurrentTabIndex() : -1;
}

void HoldingWindowComponent::setAlertPresenter (std::unique_ptr<AlertPresenter> presenter)
{
    // A null presenter is ignored, so a presenter is always present once set.
    if (presenter != nullptr)
        alertPresenter = std::move (presenter);
}

void HoldingWindowComponent::setFileDialogProvider (std::unique_ptr<FileDialogProvider> provider)
{
    if (provider != nullptr)
        fileDialogProvider = std::move (provider);
}

//==============================================================================
bool HoldingWindowComponent::hasPages() const
{
    // The Settings page is not checked; these three are the pages that deliver uses.
    return editPage != nullptr && librarianPage != nullptr && firmwarePage != nullptr;
}

void HoldingWindowComponent::repaintSettingsPage()
{
    if (settingsPage != nullptr)
        settingsPage->repaint();
}

bool HoldingWindowComponent::hasEditPage() const { return editPage != nullptr; }

void HoldingWindowComponent::selectPresetItem (int index)
{
    if (editPage != nullptr)
        editPage->selectPresetItem (index);
}

void HoldingWindowComponent::loadControlsFromPatch()
{
    if (editPage != nullptr)
        editPage->loadControlsFromPatch();
}

// The librarian follows the current preset after the Edit page has refreshed.
void HoldingWindowComponent::refreshIfChanged()
{
    if (editPage != nullptr)
        editPage->refreshIfChanged();
    if (librarianPage != nullptr)
        librarianPage->followCurrentPreset();
}

void HoldingWindowComponent::updateValueDisplay()
{
    if (editPage != nullptr)
        editPage->updateValueDisplay();
}

void HoldingWindowComponent::deliver (DeliveryKind kind, const uint8_t* data, size_t size, int slot)
{
    // Everything is dropped unless all three receiving pages exist and there is data.
    if (! hasPages() || data == nullptr)
        return;

    // Bank stores end with the librarian's row refresh themselves.
    switch (kind)
    {
        case DeliveryKind::patch:        librarianPage->storeReceivedPatch (data, size, slot); break;
        case DeliveryKind::patchBank:    librarianPage->storeReceivedPatchBank (data, size); break;
        // Setup data and bulk data both go to saveReceivedBackup, told apart by the number passed
        // first.
        case DeliveryKind::setupData:    librarianPage->saveReceivedBackup (45, data, size); break;
        case DeliveryKind::deviceInfo:   firmwarePage->showDeviceInfo (data, size); break;
        case DeliveryKind::bulkData:     librarianPage->saveReceivedBackup (12, data, size); break;
        case DeliveryKind::screenshot:   editPage->renderScreenshot (data, size); break;
        case DeliveryKind::sequence:     librarianPage->storeReceivedSequence (data, size, slot); break;
        case DeliveryKind::pattern:      librarianPage->storeReceivedPattern (data, size, slot); break;
        case DeliveryKind::patternBank:  librarianPage->storeReceivedPatternBank (data, size); break;
        case DeliveryKind::sequenceBank: librarianPage->storeReceivedSequenceBank (data, size); break;
        case DeliveryKind::none:
        default: break;
    }
}

void HoldingWindowComponent::replyNotTaken (DeliveryKind kind, int slot, ReplyFailure why)
{
    // The librarian page alone hears of replies that were not taken.
    if (librarianPage != nullptr)
        librarianPage->replyNotTaken (kind, slot, why);
}
