#include "MainComponent.h"

#include "ControlBinding.h"
#include "EditPageLayout.h"
#include "EditPageRules.h"
#include "HoldingWindowComponent.h"
#include "KelvoEditPluginAudioProcessor.h"
#include "MIDIProcessor.h"
#include "PanelArtwork.h"
#include "PanelControl.h"
#include "PanelGraphic.h"
#include "PanelGrid.h"
#include "PatchPatternSequence.h"
#include "ParameterValueText.h"
#include "PatchFieldMap.h"
#include "PluginSettings.h"
#include "PresetNameInput.h"
#include "RequestRefusal.h"
#include "ScreenshotView.h"
#include "ThemeColour.h"
#include "ThemeContrast.h"

#include <utility>

using namespace EditParameterMap;

namespace
{
BindingKey keyOf (const ControlBinding& b)
{
    return { b.getControlNumber(), b.getSlotIndex(), b.getObjectNumber(), b.getParameterNumber(), b.hasFixedObject() };
}

bool hasWidget (const ControlBinding& b)
{
    return b.getSlider() != nullptr || b.getComboBox() != nullptr || b.getButton() != nullptr;
}

constexpr const char* screenshotToggleTip =
    "Continually request\nlive screenshots from Kelvo.\nCheck Kelvo setup for sysex in and out enabled.";
constexpr const char* autoPageToggleTip =
    "Send NRPN message so display matches control changes.\nMake sure the Kelvo setting 'EXT. PAGE CHANGE' is ON.";
} // namespace

MainComponent::MainComponent (HoldingWindowComponent& window, CustomLook& look)
    : owner (window), sharedLook (&look)
{
    setLookAndFeel (sharedLook);

    // The value is stepped with the mouse wheel over it; it takes no typed value.
    valueLabel.setTooltip ("Turn the mouse wheel here to step the value");

    if (auto svg = PanelArtwork::getLogoSvg(); svg.data != nullptr)
        if (auto logo = juce::Drawable::createFromImageData (svg.data, (size_t) svg.size))
        {
            logoButton = std::make_unique<juce::DrawableButton> ("kelvoLogo", juce::DrawableButton::ImageFitted);
            logoButton->setImages (logo.get());
        }
    if (logoButton == nullptr)
    {
        logoButton = std::make_unique<juce::DrawableButton> ("kelvoLogo", juce::DrawableButton::ImageFitted);
        auto missing = PanelArtwork::createMissingImage ("Image N/A!");
        logoButton->setImages (missing.get());
    }
    addAndMakeVisible (*logoButton);

    screenshotView = std::make_unique<ScreenshotView>();
    screenshotView->setImage (screenshot.getImage());

    liveScreenshotToggle.addListener (this);
    autoPageToggle.addListener (this);

    buildPanel();

    valueLabel.setFont (juce::Font (24.0f));
    rawValueLabel.setFont (juce::Font (12.0f));
    for (auto* label : { &valueLabel, &nameLabel, &rawValueLabel })
    {
        label->getProperties().set (CustomLook::fitTextProperty, true);
        label->setJustificationType (juce::Justification::right);
        label->setEditable (false);
        addAndMakeVisible (*label);
    }

    sendButton.addListener (this);
    requestButton.addListener (this);
    addAndMakeVisible (*screenshotView);

    sendButton.setTooltip ("Send patch settings to Kelvo");
    requestButton.setTooltip ("Get current patch settings\nfrom Kelvo and update controls");
    renameButton.setTooltip ("Click to rename the current patch");
    storeButton.setTooltip ("click to commit changes to the active patch");
    restoreButton.setTooltip ("click to undo changes from the active preset");
    resetPageButton.setTooltip ("Set all values for this page to defaults");
    resetButton.setTooltip ("Set the active parameter to the default value");
    liveScreenshotToggle.setTooltip (screenshotToggleTip);
    autoPageToggle.setTooltip (autoPageToggleTip);

    for (auto* toggle : { &liveScreenshotToggle, &autoPageToggle, &renameButton })
        toggle->setClickingTogglesState (true);

    // The step buttons sit side by side in pairs; joined, they leave their narrow faces room
    // for "++" and "--" on small windows.
    incLargeButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    decLargeButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    incButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    decButton.setConnectedEdges (juce::Button::ConnectedOnLeft);

    incButton.setRepeatSpeed (150, 30);
    decButton.setRepeatSpeed (150, 30);
    incLargeButton.setRepeatSpeed (400, 30);
    decLargeButton.setRepeatSpeed (400, 30);

    for (auto* b : { &sendButton, &requestButton, &liveScreenshotToggle, &autoPageToggle, &incButton, &decButton,
                     &incLargeButton, &decLargeButton, &renameButton, &storeButton, &restoreButton,
                     &resetPageButton, &resetButton })
    {
        if (b != &liveScreenshotToggle && b != &autoPageToggle && b != &sendButton && b != &requestButton)
            b->addListener (this);
        addAndMakeVisible (*b);
    }

    presetBox.addListener (this);
    addAndMakeVisible (presetBox);

    constexpr const char* sliderTips[] = { "modulation wheel (controller #1)", "breath (controller #2)",
                                           "(controller #3)", "foot (controller #4)" };
    for (size_t k = 0; k < controllerSliders.size(); ++k)
    {
        auto& s = controllerSliders[k];
        s.setSliderStyle (juce::Slider::LinearBarVertical);
        s.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 40, 16);
        s.addListener (this);
        s.setPopupMenuEnabled (true);
        s.setRange (0.0, 127.0, 1.0);
        s.setTooltip (sliderTips[k]);
        addAndMakeVisible (s);
        s.setValue (63.0, juce::dontSendNotification);
    }

    keyboard.setName ("MIDI Keyboard");
    addAndMakeVisible (keyboard);
    keyboardState.addListener (this);

    refreshPresetList (1);
    presetBox.setSelectedId (settings().getCurrentPresetIndex() + 1, juce::dontSendNotification);
    loadControlsFromPatch();
    loadToggleSettings();
}

MainComponent::~MainComponent()
{
    keyboardState.removeListener (this);
    // The panel's widgets are the page's children and use its looks; they go first.
    panelGraphics.clear();
    for (auto it = panelControls.rbegin(); it != panelControls.rend(); ++it)
        it->reset();
    panelControls.clear();
    setLookAndFeel (nullptr);
}

MIDIProcessor& MainComponent::link() { return owner.getMidiProcessor(); }
PluginSettings& MainComponent::settings() { return owner.getSettings(); }

Choices MainComponent::choices() const noexcept { return { activeObject, lfoChoice, egChoice }; }

PanelControl& MainComponent::getControl (int controlNumber)
{
    return *panelControls[(size_t) indexOfControl (controlNumber)];
}

int MainComponent::indexOfControl (int controlNumber) const noexcept
{
    const auto& order = PanelGrid::controlOrder();
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == controlNumber)
            return (int) i;
    return -1;
}

juce::TextButton& MainComponent::getStepButton (int index) noexcept
{
    juce::TextButton* buttons[] = { &incButton, &decButton, &incLargeButton, &decLargeButton };
    return *buttons[juce::jlimit (0, 3, index)];
}

void MainComponent::buildPanel()
{
    for (int i = 0; i < PanelArtwork::numSectionTitles; ++i)
    {
        const auto svg = PanelArtwork::getSectionTitleSvg (i + 1);
        const auto centre = PanelGrid::sectionTitleCentre (i + 1);
        panelGraphics.push_back (std::make_unique<PanelGraphic> (svg.data, (size_t) juce::jmax (0, svg.size),
                                                                 centre.x, centre.y));
    }

    for (int number : PanelGrid::controlOrder())
    {
        auto control = std::make_unique<PanelControl> (*this, number, PanelGrid::controlBounds (number));
        const auto kind = control->getLayoutKind();
        control->setLook (kind == levelKnob || kind == modulationAmount || kind == amountWithSource
                              ? static_cast<juce::LookAndFeel*> (&ownLook)
                              : static_cast<juce::LookAndFeel*> (sharedLook));
        panelControls.push_back (std::move (control));
    }

    activeBinding = &getControl (1).getBinding (0);
    link().requestRefresh();
}

//==============================================================================
// Layout and drawing

void MainComponent::resized()
{
    const auto l = EditPageLayout::compute (getWidth(), getHeight());

    presetBox.setBounds (l.presetBox);
    storeButton.setBounds (l.storeButton);
    restoreButton.setBounds (l.restoreButton);
    renameButton.setBounds (l.renameButton);

    for (auto& control : panelControls)
    {
        control->layout (l.panelArea);
        // The preset buttons' squares would reach up into the preset box and its buttons and
        // down onto the first section title: they keep between, their pictures fitted inside.
        if (control->getLayoutKind() == presetButton)
        {
            auto& b = control->getSelectButton();
            const auto between = b.getBounds().withTop (juce::jmax (b.getY(), l.presetRowBottom))
                                              .withBottom (juce::jmin (b.getBottom(), l.firstTitleTop));
            b.setBounds (between.withHeight (juce::jmax (0, between.getHeight())));
        }
    }

    sendButton.setBounds (l.sendButton);
    requestButton.setBounds (l.requestButton);
    incButton.setBounds (l.incButton);
    decButton.setBounds (l.decButton);
    incLargeButton.setBounds (l.incLargeButton);
    decLargeButton.setBounds (l.decLargeButton);
    nameLabel.setBounds (l.nameLabel);
    valueLabel.setBounds (l.valueLabel);
    rawValueLabel.setBounds (l.rawValueLabel);
    resetButton.setBounds (l.resetButton);
    resetPageButton.setBounds (l.resetPageButton);
    liveScreenshotToggle.setBounds (l.liveScreenshotToggle);
    autoPageToggle.setBounds (l.autoPageToggle);
    screenshotView->setBounds (l.screenshotView);
    logoButton->setBounds (l.logoButton);
    for (size_t k = 0; k < controllerSliders.size(); ++k)
        controllerSliders[k].setBounds (l.controllerSliders[k]);
    keyboard.setBounds (l.keyboard);

    const auto screenshotText = EditPageLayout::screenshotToggleText (l.longToggleTexts);
    if (liveScreenshotToggle.getButtonText() != screenshotText)
        liveScreenshotToggle.setButtonText (screenshotText);
    const auto autoPageText = EditPageLayout::autoPageToggleText (l.longToggleTexts);
    if (autoPageToggle.getButtonText() != autoPageText)
        autoPageToggle.setButtonText (autoPageText);
}

void MainComponent::paint (juce::Graphics& g)
{
    const float sx = (float) juce::jmax (0, getWidth() - 20) / 10000.0f;
    const float sy = (float) juce::jmax (0, getHeight() - 20) / 10000.0f;

    g.setColour (ThemeContrast::lineColour (panelColour));
    const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    for (const auto& line : PanelGrid::lines())
    {
        juce::Path p;
        p.addLineSegment ({ line.x1 * sx, line.y1 * sy, line.x2 * sx, line.y2 * sy }, 2.0f);
        g.strokePath (p, stroke);
        g.fillPath (p);
    }

    const auto titleInk = ThemeColour::textColourFor (panelColour);
    for (auto& graphic : panelGraphics)
        graphic->draw (g, sx, sy, panelColour, titleInk);
}

void MainComponent::setPanelColour (juce::Colour colour)
{
    panelColour = colour;
    ownLook.setThemeColour (colour);
    repaint();
}

void MainComponent::loadToggleSettings()
{
    liveScreenshotToggle.setToggleState (settings().getBool (SettingId::liveScreenshot), juce::dontSendNotification);
    autoPageToggle.setToggleState (settings().getBool (SettingId::autoPageChange), juce::dontSendNotification);
}

void MainComponent::renderScreenshot (const uint8_t* data, size_t size)
{
    if (screenshot.draw (data, size))
        screenshotView->repaint();
}

//==============================================================================
// Presets

void MainComponent::refreshPresetList (int mode)
{
    auto& store = settings();
    const int current = store.getCurrentPresetIndex();

    for (int i = 0; i < PluginSettings::numPresets; ++i)
    {
        const auto text = EditPageRules::presetItemText (i, store.getPresetName (i), store.isPresetEdited (i));
        if (mode == 1)
        {
            presetBox.addItem (text, i + 1);
        }
        else
        {
            presetBox.changeItemText (i + 1, text);
            // While renaming, the box holds the name being typed.
            if (i == current && ! renaming)
                presetBox.setText (text, juce::dontSendNotification);
        }
    }
    // The librarian lists the same presets. Its rows are relabelled in place rather than
    // rebuilt, so a row the user has just dropped onto stays the selected one.
    if (auto* librarian = owner.getLibrarianPage())
        librarian->refreshPresetRows();
}

void MainComponent::refreshIfChanged()
{
    if (settings().takeChangedFlag())
        refreshPresetList (0);
}

void MainComponent::selectPresetItem (int index)
{
    // As the user's choice in the box: its change handler loads the preset.
    presetBox.setSelectedItemIndex (index, juce::sendNotificationSync);
}

void MainComponent::sendPreset (int index)
{
    if (! link().queueRequestWithByte (RequestKind::loadPreset, (uint8_t) (index < 0 ? 255 : index)))
        showRefusal();
}

void MainComponent::showRefusal()
{
    // The preset in use stays in use, so the box shows it again; the status line says why
    // (the slot refuses only while another request waits).
    showCurrentPreset();
    link().setStatusText (RequestRefusal::busy, 1);
}

void MainComponent::showCurrentPreset()
{
    // While renaming, the box holds the name being typed.
    if (! renaming)
        presetBox.setSelectedId (settings().getCurrentPresetIndex() + 1, juce::dontSendNotification);
}

void MainComponent::copyPreset (bool store)
{
    // The preset being edited, whatever the box shows; in rename mode the box names no item
    // and nothing is copied.
    const int index = presetBox.getSelectedItemIndex() < 0 ? -1 : settings().getCurrentPresetIndex();
    if (index >= 0 && index < PluginSettings::numPresets)
    {
        // Both copies run under the preset store's lock, as the worker's edit-buffer writes do.
        if (store)
            settings().commitPreset (index);
        else
            settings().revertPreset (index);
    }

    loadControlsFromPatch();
    refreshPresetList (0);

    if (! store)
    {
        // The panel must show the restored values even when the send below is refused.
        link().requestRefresh();
        sendPreset (index);
    }
}

void MainComponent::sendRename (const juce::String& text)
{
    if (! EditPageRules::renameChangesName (text, settings().getPresetName (renamedPreset)))
        return;

    // Never refused: the field closes with this, and a name refused as busy would be gone
    // (and as the editor closes there is nobody left to tell).
    const auto chars = EditPageRules::renameChars (text);
    link().renamePresetWhenPossible (renamedPreset, chars.data());
    lastPostedRename = text;
}

void MainComponent::endRename()
{
    renaming = false;
    if (auto* label = presetBoxLabel())
    {
        label->removeListener (this);
        label->hideEditor (true); // what the field held has been taken
    }
    presetBox.setEditableText (false);
    refreshPresetList (0);
    renameButton.setToggleState (false, juce::dontSendNotification);
}

juce::Label* MainComponent::presetBoxLabel()
{
    // The box makes its own label, and makes it afresh when its look changes.
    for (auto* child : presetBox.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

juce::String MainComponent::typedName()
{
    auto* label = presetBoxLabel();
    return label != nullptr ? label->getText (true) : presetBox.getText();
}

void MainComponent::finishRename (const juce::String& typed)
{
    if (! renaming)
        return;
    renaming = false;
    sendRename (typed);
    endRename();
}

void MainComponent::commitRename()
{
    if (renaming)
        finishRename (typedName());
}

void MainComponent::editorShown (juce::Label*, juce::TextEditor& field)
{
    // What is typed is what the preset keeps.
    PresetNameInput::restrict (field);
}

void MainComponent::editorHidden (juce::Label*, juce::TextEditor& field)
{
    // Return, a press anywhere else and a change of the box close the field with the typed
    // name in it; Escape first puts back the name it started from, which changes nothing.
    if (! renaming)
        return;
    // A press on "rename" closes the field before the button sees the press.
    if (renameButton.isMouseButtonDown())
        renameClosedByPress = juce::Desktop::getInstance().getMouseButtonClickCounter();
    finishRename (field.getText());
}

bool MainComponent::postPresetChange (int presetIndex)
{
    commitRename();
    if (refuseRequest())
        return false;
    if (link().queueRequestWithByte (RequestKind::programChange, (uint8_t) presetIndex))
        return true;
    refuseRequest (true);
    return false;
}

bool MainComponent::refuseRequest (bool refusedByLink)
{
    // Without an output the request would wait in the slot for one, and every preset chosen,
    // renamed or reset meanwhile would be refused as busy; with one open it could only be
    // refused as busy, with no more than a passing line of text.
    // Both ask the synthesizer for its patch: behind a long answer they would wait unseen.
    const auto text = refusedByLink ? juce::String (RequestRefusal::busy) : link().refusalText (true);
    if (text.isEmpty())
        return false;
    owner.getAlertPresenter().showAlert (RequestRefusal::title, text);
    return true;
}

//==============================================================================
// Buttons, boxes, keyboard, controller sliders

void MainComponent::buttonClicked (juce::Button* button)
{
    if (button != &renameButton)
        commitRename();

    if (button == &sendButton)
    {
        // With no output open there is nothing to send to: it says so, as "Request" does.
        if (! link().outputOpened.load())
            refuseRequest();
        else
            sendPreset (presetBox.getSelectedItemIndex());
    }
    else if (button == &requestButton)
    {
        // The synthesizer's patch becomes the edit buffer, as a preset button's does: the
        // stored preset keeps what the user stored until "store".
        if (! refuseRequest() && ! link().queueRequest (RequestKind::requestPatch, nullptr, 0, ReplyDestination::editBuffer))
            refuseRequest (true);
    }
    else if (button == &liveScreenshotToggle)
    {
        // Screenshots are asked of an open output; without one the toggle does not light as
        // if they would come, and says why.
        if (liveScreenshotToggle.getToggleState() && ! link().outputOpened.load())
        {
            liveScreenshotToggle.setToggleState (false, juce::dontSendNotification);
            refuseRequest();
            return;
        }
        settings().setBool (SettingId::liveScreenshot, liveScreenshotToggle.getToggleState());
        link().loadSettings();
    }
    else if (button == &autoPageToggle)
    {
        settings().setBool (SettingId::autoPageChange, autoPageToggle.getToggleState());
        link().loadSettings();
    }
    else if (button == &incButton || button == &decButton || button == &incLargeButton || button == &decLargeButton)
    {
        stepActive (button == &incButton ? EditPageRules::Step::up
                    : button == &decButton ? EditPageRules::Step::down
                    : button == &incLargeButton ? EditPageRules::Step::upLarge
                                                : EditPageRules::Step::downLarge);
    }
    else if (button == &resetButton)
    {
        if (activeBinding != nullptr)
        {
            auto& b = valueCarrier (*activeBinding);
            changeValue (b, b.getDefaultValue());
        }
    }
    else if (button == &resetPageButton)
    {
        if (activeBinding == nullptr)
            return;
        // The page goes out with the rest of the edit buffer, whole: over a program whose patch
        // the panel never got (its answer was lost, or has not come yet), the rest would replace
        // that program's own.
        const char* const refusal = link().playingPatchUnknown.load() ? RequestRefusal::unknownPatch
                                    : link().isAwaitingEditBufferReply() ? RequestRefusal::patchOnItsWay
                                                                          : nullptr;
        if (refusal != nullptr)
        {
            owner.getAlertPresenter().showAlert (RequestRefusal::title, refusal);
            return;
        }
        const uint8_t request[4] { (uint8_t) activeBinding->getObjectNumber(), (uint8_t) activeBinding->getParameterNumber(),
                                   activeBinding->getValueMsb(), activeBinding->getValueLsb() };
        if (! link().queueRequest (RequestKind::resetPage, request, 4))
            showRefusal();
    }
    else if (button == &storeButton || button == &restoreButton)
    {
        copyPreset (button == &storeButton);
    }
    else if (button == &renameButton)
    {
        // A press on "rename" while the name field is open closes the field, which keeps the
        // name; the click that follows must not open it again.
        const bool fieldClosedByThisClick = std::exchange (renameClosedByPress, -1)
                                                == juce::Desktop::getInstance().getMouseButtonClickCounter();
        if (! renameButton.getToggleState())
        {
            commitRename();
        }
        else if (fieldClosedByThisClick)
        {
            renameButton.setToggleState (false, juce::dontSendNotification);
        }
        else
        {
            renaming = true;
            presetBox.setEditableText (true);
            auto& store = settings();
            // The name is for this preset, even if the host chooses another while it is typed.
            renamedPreset = store.getCurrentPresetIndex();
            presetBox.setText (store.getPresetName (renamedPreset).trimEnd(), juce::dontSendNotification);
            if (auto* label = presetBoxLabel())
                label->addListener (this);
            presetBox.showEditor();
        }
    }
}

void MainComponent::stepActive (EditPageRules::Step step)
{
    if (activeBinding == nullptr)
        return;

    auto& b = valueCarrier (*activeBinding);
    int target = EditPageRules::steppedValue (b.getValue(), step, b.getLargeStep());
    // The object's own EG is 255 in value but the neighbour of EG4 (3) in use: stepping
    // down from it lands there, where plain arithmetic would stay above 3 and mean it again.
    if (b.holdsEgChoice() && b.getValue() == ControlBinding::ownEgChoice && target < ControlBinding::ownEgChoice)
        target = 3;
    changeValue (b, target);
}

ControlBinding& MainComponent::valueCarrier (ControlBinding& b)
{
    auto& lfox = getControl (46);
    return lfox.carriesLfoxFrequency (b) ? lfox.lfoxFrequencyCarrier() : b;
}

void MainComponent::changeValue (ControlBinding& b, int target)
{
    // A binding that may not send now (an LFOx control while no LFO is chosen) keeps what
    // it shows: the synthesizer would not follow.
    if (! sendTarget (keyOf (b), choices()).sends)
        return;

    auto& lfox = getControl (46);
    if (lfox.carriesLfoxFrequency (b))
    {
        // A free rate steps within the free rates; a clock division steps through the
        // divisions and up to "OFF", a free rate of 0. Knob and combo both follow.
        const bool synced = &b == &lfox.getBinding (2);
        target = synced ? juce::jlimit (b.getMinimum(), 0, target) : juce::jmax (0, target);
        sendActiveParameter (lfox.showLfoxFrequency (target));
        return;
    }

    b.setValue (target);
    sendActiveParameter (b);
}

void MainComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &presetBox || renaming)
        return;
    // The box also tells of the name field handing it the typed name, after the rename has
    // been taken and the box shows the preset in use again: nothing is to be loaded then.
    if (presetBox.getSelectedItemIndex() == settings().getCurrentPresetIndex())
        return;
    sendPreset (presetBox.getSelectedItemIndex());
}

void MainComponent::writeShortMessage (const std::array<uint8_t, 3>& message)
{
    link().uiShortMessageFifo.write (message.data(), (int) message.size());
    link().wakeWorker();
}

void MainComponent::handleNoteOn (juce::MidiKeyboardState*, int, int note, float)
{
    writeShortMessage (EditPageRules::noteOnMessage (link().midiChannel, note));
}

void MainComponent::handleNoteOff (juce::MidiKeyboardState*, int, int note, float)
{
    writeShortMessage (EditPageRules::noteOffMessage (link().midiChannel, note));
}

void MainComponent::sliderValueChanged (juce::Slider* slider)
{
    for (size_t k = 0; k < controllerSliders.size(); ++k)
        if (slider == &controllerSliders[k])
            writeShortMessage (EditPageRules::controllerMessage (link().midiChannel, (int) k, slider->getValue()));
}

//==============================================================================
// Parameter path

SendTarget MainComponent::address (ControlBinding& b)
{
    const auto target = sendTarget (keyOf (b), choices());
    if (b.hasFixedObject())
        return target;

    b.setObjectNumber (target.object);
    b.setParameterNumber (target.parameter);

    if (target.flag != FlagBit::none && target.sends)
    {
        // Start from the flags the edit buffer holds, so a bit set by the patch or by the
        // synthesizer survives a click on the other toggle.
        PatchField field;
        uint8_t stored = 0;
        if (findPatchField (target.object, target.parameter, field))
            stored = (uint8_t) settings().withCurrentEditBuffer ([&field] (uint8_t* patch) { return readPatchField (patch, field); });

        b.storeValue (egFlagByte (stored, target.flag, b.getValue() != 0));
    }
    return target;
}

void MainComponent::sendActiveParameter (ControlBinding& b)
{
    // Touching the panel keeps the name being typed.
    commitRename();

    const auto target = address (b);
    if (target.setsLfoChoice)
    {
        lfoChoice = (uint8_t) b.getValue();
        applyLfoChoiceToControls();
    }
    if (target.setsEgChoice)
        egChoice = (uint8_t) b.getValue();

    activeBinding = &b;

    if (! target.sends)
        return;

    uint8_t record[4];
    b.getNrpnRecord (record);
    link().queueParameterRecord (RequestKind::parameterRecord, record);
}

void MainComponent::makeActive (ControlBinding& b)
{
    address (b);
    activeBinding = &b;
}

void MainComponent::selectControl (ControlBinding& b)
{
    commitRename();
    if (! b.hasFixedObject())
        return;

    activeObject = b.getObjectNumber();
    activeBinding = &b;
    link().requestRefresh();

    for (auto& control : panelControls)
        control->releaseSelectButton();
}

void MainComponent::updateValueDisplay()
{
    if (activeBinding == nullptr)
        return;

    valueLabel.setText (formatParameterValue (*activeBinding), juce::dontSendNotification);
    rawValueLabel.setText (juce::String (activeBinding->getValue()), juce::dontSendNotification);
    nameLabel.setText (activeBinding->getName(), juce::dontSendNotification);
}

void MainComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.originalComponent != &valueLabel || valueLabel.getText().isEmpty() || activeBinding == nullptr)
        return;

    stepActive (wheel.deltaY > 0.0f ? EditPageRules::Step::up : EditPageRules::Step::down);
}

void MainComponent::applyLfoChoiceToControls()
{
    // A choice that names none of the four LFOs leaves the LFOx controls nothing to show or
    // send; they stay disabled until an LFO is chosen.
    const bool enabled = addressesGlobalLfo (lfoChoice);
    for (int number : { 45, 46 })
    {
        auto& control = getControl (number);
        for (juce::Component* c : { static_cast<juce::Component*> (control.getKnob()),
                                    static_cast<juce::Component*> (control.getOptionCombo()),
                                    static_cast<juce::Component*> (control.getSecondCombo()),
                                    static_cast<juce::Component*> (control.getExtraButton()),
                                    static_cast<juce::Component*> (&control.getSelectButton()) })
            if (c != nullptr)
                c->setEnabled (enabled);
    }

    // The rate knob also waits while its LFO runs clock-synced.
    if (enabled)
        if (auto* knob = getControl (46).getKnob())
            if (auto* sync = getControl (46).getOptionCombo())
                knob->setEnabled (sync->getSelectedId() <= 1);
}

void MainComponent::loadControlsFromPatch()
{
    // The edit buffer as it is now, not as the worker last saw it: a reload that waited, or
    // one asked for by a change the worker never saw, must show the patch in use.
    std::array<uint8_t, PluginSettings::patchSize> snapshot;
    settings().takeSnapshot (snapshot.data());

    refreshIfChanged();
    showCurrentPreset();

    const auto c = choicesFromPatch (snapshot.data(), activeObject);
    egChoice = (uint8_t) c.egChoice;
    lfoChoice = (uint8_t) c.lfoChoice;

    for (auto& control : panelControls)
    {
        const auto key0 = keyOf (control->getBinding (0));
        for (int slot = 0; slot < 5; ++slot)
        {
            auto& b = control->getBinding (slot);
            if (! hasWidget (b))
                continue;
            const auto source = loadSource (keyOf (b), key0, c);
            if (source.loads)
                b.setValue (readSourceValue (snapshot.data(), source));
        }
    }

    applyLfoChoiceToControls();

    // The LFOx frequency may have moved between free rate and clock division: the value
    // display follows the knob or combo that now holds it.
    if (activeBinding != nullptr && getControl (46).carriesLfoxFrequency (*activeBinding))
        makeActive (getControl (46).lfoxFrequencyCarrier());
}

void MainComponent::controlValueFromPatch (ControlBinding& b, bool)
{
    // The stored preset, not the edit buffer: a double-click undoes the knob's edits. The
    // page's own LFO and EG choices (what the combos show) say which LFO or EG that is.
    std::array<uint8_t, PluginSettings::patchSize> stored;
    settings().getStoredPreset (stored.data());

    const int index = indexOfControl (b.getControlNumber());
    if (index < 0)
        return;
    auto& control = *panelControls[(size_t) index];
    const auto source = loadSource (keyOf (b), keyOf (control.getBinding (0)), choices());
    if (! source.loads || b.getSlider() == nullptr)
        return;

    const int value = readSourceValue (stored.data(), source);
    if (control.carriesLfoxFrequency (b))
        control.showLfoxFrequency (value);
    else
        b.setValue (value);
}
