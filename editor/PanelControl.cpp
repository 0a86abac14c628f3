#include "PanelControl.h"

#include "PanelArtwork.h"
#include "PanelPage.h"
#include "TextFit.h"

namespace
{
constexpr int lfoxFrequencyControl = 46;
const juce::Identifier currentPresetProperty ("kelvoCurrentPreset");

bool isWaveformControl (int number) noexcept { return number == 45 || number == 48; }
} // namespace

PanelControl::PanelControl (PanelPage& p, int number, juce::Rectangle<int> grid)
    : page (p), gridBounds (grid), controlNumber (number)
{
    const PanelControlSpec& row = getPanelControlSpec (number);
    auto& parent = page.getPanelComponent();
    layoutKind = row.kind;

    // The row's own widgets: option combo boxes, the extra toggle, the preset binding.
    if (row.kind != modulationAmount && row.kind != waveform)
    {
        if (row.optionCombo.exists())
            optionCombo = makeCombo (row.optionCombo, bindings[2]);
        if (row.secondCombo.exists())
            secondCombo = makeCombo (row.secondCombo, bindings[4]);
    }

    if (row.extraToggle.exists())
    {
        extraButton = std::make_unique<PanelButton> ("toggle", row.extraToggle.artwork);
        extraButton->setTooltip (row.extraToggle.tooltip);
        extraButton->addListener (this);
        extraButton->setClickingTogglesState (true);
        bindings[3].setup (number, -1, row.extraToggle.parameter, row.extraToggle.name);
        bindings[3].attachButton (extraButton.get());
        parent.addAndMakeVisible (*extraButton);
    }

    if (row.kind == presetButton)
        bindings[3].setup (number, 0, row.presetIndex, "Preset " + juce::String (row.presetIndex + 1));

    bindings[0].setup (number, row.object, row.parameter, row.label);

    // The select button.
    {
        selectButton = std::make_unique<PanelButton> ("button", row.artwork);
        selectButton->addListener (this);
        selectButton->setClickingTogglesState (true);
        if (number == 1 || number == 34)
            selectButton->setToggleState (true, juce::dontSendNotification);
        buttonImage = PanelArtwork::createButtonImage (row.artwork, PanelArtwork::ButtonState::normal);
        if (buttonImage == nullptr)
            buttonImage = PanelArtwork::createMissingImage ("Image N/A!");
        parent.addAndMakeVisible (*selectButton);

        const int group = (row.kind == objectKnob || row.kind == levelKnob) ? objectGroup
                        : row.kind == presetButton ? presetGroup
                                                    : pageGroup;
        selectButton->setRadioGroupId (group);
        if (number == 34)
            selectButton->getProperties().set (currentPresetProperty, true);
    }

    switch (row.kind)
    {
        case objectKnob:
        case levelKnob:
            knob = makeKnob();
            knob->setRange (bindings[0].getMinimum(), bindings[0].getMaximum(), 1.0);
            knob->setTooltip (row.label);
            knob->setValue (row.knobStart, juce::dontSendNotification);
            bindings[0].attachSlider (knob.get());
            bindings[0].setFixedObject (true);
            if (optionCombo != nullptr)
                bindings[2].setFixedObject (true);
            if (secondCombo != nullptr)
                bindings[4].setFixedObject (true);
            break;

        case modulationAmount:
        {
            const juce::String prefix (modulationSourcePrefix (number));
            knob = makeKnob();
            knob->setRange (-4095.0, 4095.0, 1.0);
            bindings[0].attachSlider (knob.get());

            secondKnob = makeKnob();
            secondKnob->setRange (-4095.0, 4095.0, 1.0);
            bindings[1].setup (number, -1, row.parameter + 1, prefix + " Alternate Dest. Amount");
            bindings[1].attachSlider (secondKnob.get());

            optionCombo = makeCombo (row.optionCombo, bindings[2]);
            break;
        }

        case waveform:
            optionCombo = makeCombo (row.optionCombo, bindings[2]);
            break;

        case knobWithOptions:
        case amountWithSource:
            knob = makeKnob();
            knob->setRange (hasBipolarKnob (number) ? -4095.0 : 0.0, 4095.0, 1.0);
            knob->toBack();
            bindings[0].attachSlider (knob.get());
            break;

        case presetButton:
            selectButton->setTooltip ("Change Preset");
            break;
    }

    for (auto* box : { optionCombo.get(), secondCombo.get() })
        if (box != nullptr)
            box->addMouseListener (this, true);
}

PanelControl::~PanelControl()
{
    // The widgets go in reverse order of creation, each leaving the page as it is deleted.
    extraButton.reset();
    buttonImage.reset();
    secondCombo.reset();
    optionCombo.reset();
    secondKnob.reset();
    knob.reset();
    selectButton.reset();
}

std::unique_ptr<juce::ComboBox> PanelControl::makeCombo (const OptionComboSpec& row, ControlBinding& binding)
{
    auto box = std::make_unique<juce::ComboBox>();
    for (int i = 0; i < row.list.count; ++i)
        box->addItem (juce::String::fromUTF8 (row.list.items[i]), i + 1);
    box->setTooltip (row.tooltip);
    binding.setup (controlNumber, row.object, row.parameter, row.name);
    binding.attachComboBox (box.get());
    box->setSelectedId (1, juce::dontSendNotification);
    box->addListener (this);
    page.getPanelComponent().addAndMakeVisible (*box);
    return box;
}

std::unique_ptr<CustomSlider> PanelControl::makeKnob()
{
    auto slider = std::make_unique<CustomSlider> (selectButton.get(), *this);
    slider->addListener (this);
    slider->setPopupMenuEnabled (true);
    slider->setVelocityModeParameters (1.0, 0, 0.0, true, juce::ModifierKeys::shiftModifier);
    slider->setRange (0.0, 4095.0, 1.0);
    page.getPanelComponent().addAndMakeVisible (*slider);
    return slider;
}

namespace
{
// The smallest second knob of a modulation control: a face of 6 pixels' radius.
constexpr float smallestSecondKnob = 20.0f;

// The width a panel combo box needs so that each of its items reads in full (or, where the
// full texts cannot fit within `widest`, in short form) at the smallest font: the label inside
// sits 1 pixel in from each edge and keeps 3 pixels left and 4 right clear of its text.
float comboWidthFor (const juce::ComboBox& box, float widest)
{
    constexpr float frame = 2.0f + 3.0f + 4.0f + 1.0f;
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (box.getItemText (i));
    const float full = TextFit::widthToHold (items, false) + frame;
    return full <= widest ? full : TextFit::widthToHold (items, true) + frame;
}
} // namespace

void PanelControl::layout (juce::Rectangle<int> area)
{
    const int W = area.getWidth();
    const int H = area.getHeight();
    const int x = gridBounds.getX(), y = gridBounds.getY();
    const int w = gridBounds.getWidth(), h = gridBounds.getHeight();

    const float cw = (float) (w * W) / 10000.0f;
    const float ch = (float) (h * H) / 10000.0f;
    const float cx = (float) ((x + w / 2) * W) / 10000.0f;
    const float cy = (float) ((y + h / 2) * H) / 10000.0f;
    const float s = juce::jmin (ch, 2.0f * cw);

    auto place = [] (juce::Component* c, float width, float height, float centreX, float centreY)
    {
        if (c == nullptr)
            return;
        c->setBounds (0, 0, (int) width, (int) height);
        c->setCentrePosition ((int) centreX, (int) centreY);
    };

    for (auto* box : { optionCombo.get(), secondCombo.get() })
        if (box != nullptr)
            box->setJustificationType (juce::Justification::centred);

    const bool bothCombos = optionCombo != nullptr && secondCombo != nullptr;
    juce::ComboBox* onlyCombo = optionCombo != nullptr ? optionCombo.get() : secondCombo.get();

    // On small windows the combo boxes would cut their texts: a box is widened, about its
    // centre, as far as its texts need, but never past its column (a pair spreads into the
    // neighbouring columns, which have no boxes in those rows; the pair of control 46 shares one).
    const float widest = cw - 4.0f;

    // On the two smallest windows the LFO row's columns are too narrow for the pair of boxes of
    // control 46: the single-shot toggles of the waveform controls take two thirds of their
    // column, as the LFO choice box beside does, and the pair spreads over the room left at
    // either side.
    const bool narrowColumn = cw < 60.0f;
    auto comboWidth = [&] (juce::ComboBox* box, float formulaWidth, float most)
    {
        return juce::jmax (formulaWidth, juce::jmin (most, comboWidthFor (*box, most)));
    };

    // A knob is kept clear of the boxes above it and of the buttons below it: where the
    // formula's square would reach into them, it shrinks to the room between and is centred there.
    auto placeKnob = [&] (juce::Component* k, float formulaSize, float centreY, float roomTop, float roomBottom)
    {
        const float room = roomBottom - roomTop - 2.0f;
        if (formulaSize > room)
            place (k, room, room, cx + (k == knob.get() && (layoutKind == objectKnob || layoutKind == levelKnob) ? 0.5f * cw : 0.0f),
                   (roomTop + roomBottom) / 2.0f);
        else
            place (k, formulaSize, formulaSize, cx + (layoutKind == objectKnob || layoutKind == levelKnob ? 0.5f * cw : 0.0f), centreY);
    };

    switch (layoutKind)
    {
        case objectKnob:
        case levelKnob:
            // Room between the row of boxes (bottom at cy - 0.0975 ch) and the taller select button.
            placeKnob (knob.get(), 0.56f * s, cy + 0.2f * ch, cy - 0.0975f * ch, cy + 0.4f * ch);
            if (layoutKind == objectKnob)
                place (selectButton.get(), 0.28f * s, 0.28f * s, cx + 0.5f * cw, cy + 0.55f * ch);
            else
                place (selectButton.get(), 0.3f * cw, 0.3f * ch, cx + 0.5f * cw, cy + 0.55f * ch);

            if (bothCombos)
            {
                const float b = juce::jmax (comboWidth (secondCombo.get(), 0.45f * cw, widest),
                                            comboWidth (optionCombo.get(), 0.45f * cw, widest));
                const float half = juce::jmax (0.225f * cw, b / 2.0f + 1.0f);
                place (secondCombo.get(), b, 0.18f * ch, cx + 0.5f * cw - half, cy - 0.1875f * ch);
                place (optionCombo.get(), b, 0.18f * ch, cx + 0.5f * cw + half, cy - 0.1875f * ch);
            }
            else if (onlyCombo != nullptr)
            {
                place (onlyCombo, comboWidth (onlyCombo, 2.0f * cw / 3.0f, widest), 0.18f * ch, cx + 0.5f * cw, cy - 0.1875f * ch);
            }
            break;

        case modulationAmount:
        {
            place (optionCombo.get(), comboWidth (optionCombo.get(), 12.0f * cw / 15.0f, widest), 0.24f * ch,
                   cx + cw / 10.0f, cy - 0.3125f * ch);
            place (selectButton.get(), cw, 5.0f * ch / 30.0f, cx, cy + 0.3125f * ch);

            // The second knob keeps clear of the box above it, but shrinks for it no further
            // than to a face of 6 pixels' radius: where it needs the room it moves down, out of
            // the box's way. The two knobs' round faces (which alone, with two pixels around,
            // take the mouse) keep clear of each other: the first knob gives way.
            const float clearOfBox = 2.0f * (0.13f * ch) - 2.0f;
            const float secondSize = (float) (int) juce::jmax (smallestSecondKnob, juce::jmin (0.28f * s, clearOfBox));
            const float secondY = juce::jmax (cy - 0.0625f * ch, (float) optionCombo->getBottom() + 1.0f + secondSize / 2.0f);
            place (secondKnob.get(), secondSize, secondSize, cx + 0.45f * cw, secondY);
            placeKnob (knob.get(), 0.45f * s, cy - 0.0625f * ch + ch / 12.0f, cy - 0.1925f * ch, cy + 0.3125f * ch - ch / 12.0f);
            const auto apart = knob->getBounds().getCentre().toFloat().getDistanceFrom (secondKnob->getBounds().getCentre().toFloat());
            const float secondGrab = CustomSlider::grabRadius (secondKnob->getWidth(), secondKnob->getHeight());
            if (const float most = 2.0f * (apart - secondGrab - 1.0f + 2.0f); (float) knob->getWidth() > most)
                place (knob.get(), most, most, (float) knob->getBounds().getCentreX(), (float) knob->getBounds().getCentreY());
            break;
        }

        case waveform:
            place (optionCombo.get(), comboWidth (optionCombo.get(), 2.0f * cw / 3.0f, widest), 0.24f * ch, cx, cy);
            place (selectButton.get(), cw, 6.0f * ch / 30.0f, cx, cy + 0.3125f * ch);
            break;

        case knobWithOptions:
        case amountWithSource:
        {
            const float selectHeight = (float) ((int) (6.0f * ch) / 30);
            placeKnob (knob.get(), 0.45f * s, cy - 0.0625f * ch + ch / 12.0f, cy - 0.1925f * ch,
                       cy + 0.3125f * ch - selectHeight / 2.0f);
            place (selectButton.get(), cw, selectHeight, cx, cy + 0.3125f * ch);
            if (bothCombos)
            {
                const float most = narrowColumn ? (4.0f * cw / 3.0f - 4.0f) / 2.0f : widest / 2.0f;
                const float b = juce::jmax (comboWidth (secondCombo.get(), 0.45f * cw, most),
                                            comboWidth (optionCombo.get(), 0.45f * cw, most));
                const float half = juce::jmax (0.225f * cw, b / 2.0f + 1.0f);
                place (secondCombo.get(), b, 0.24f * ch, cx - half, cy - 0.3125f * ch);
                place (optionCombo.get(), b, 0.24f * ch, cx + half, cy - 0.3125f * ch);
            }
            else if (onlyCombo != nullptr)
            {
                place (onlyCombo, comboWidth (onlyCombo, 2.0f * cw / 3.0f, widest), 0.24f * ch, cx, cy - 0.3125f * ch);
            }
            break;
        }

        case presetButton:
            place (selectButton.get(), 0.5f * cw, 0.5f * ch, cx, cy);
            break;
    }

    const float toggleWidth = layoutKind == waveform && narrowColumn ? 2.0f * cw / 3.0f : cw;
    place (extraButton.get(), toggleWidth, 3.0f * ch / 12.0f, cx, cy - 0.3125f * ch);
}

void PanelControl::setLook (juce::LookAndFeel* look)
{
    for (juce::Component* c : { (juce::Component*) knob.get(), (juce::Component*) secondKnob.get(),
                                (juce::Component*) optionCombo.get(), (juce::Component*) secondCombo.get(),
                                (juce::Component*) selectButton.get(), (juce::Component*) extraButton.get() })
        if (c != nullptr)
            c->setLookAndFeel (look);
}

void PanelControl::sendKnobValue (juce::Slider& slider, ControlBinding& binding)
{
    binding.storeValue ((int) slider.getValue());
    page.sendActiveParameter (binding);
}

void PanelControl::sliderValueChanged (juce::Slider* slider)
{
    if (controlNumber == lfoxFrequencyControl && optionCombo != nullptr
        && optionCombo->getSelectedItemIndex() != 0)
        return;

    sentOnPress = nullptr;

    if (slider == knob.get() && knob != nullptr)
    {
        sendKnobValue (*slider, bindings[0]);
        // The value is out: lighting the button of a page control must not send it again.
        // An object control's click message is what selects its object.
        const bool selects = selectButton->getRadioGroupId() == objectGroup;
        selectButton->setToggleState (true, selects ? juce::sendNotification : juce::dontSendNotification);
    }
    else if (slider == secondKnob.get() && secondKnob != nullptr)
    {
        sendKnobValue (*slider, bindings[1]);
        selectButton->setToggleState (true, juce::dontSendNotification);
    }
}

void PanelControl::comboBoxChanged (juce::ComboBox* box)
{
    ControlBinding* binding = nullptr;
    const int id = box->getSelectedId();

    if (box == optionCombo.get() && optionCombo != nullptr)
    {
        binding = &bindings[2];
        if (controlNumber == lfoxFrequencyControl)
        {
            binding->storeValue (1 - id);
            // The knob shows the same value: greyed at 0 while synced, at 0 for "OFF".
            bindings[0].setValue (1 - id);
        }
        else if (binding->holdsEgChoice())
        {
            // "EG" is the object's own envelope, which the patch and the page know as 255.
            binding->storeValue (id <= 1 ? ControlBinding::ownEgChoice : id - 2);
        }
        else
        {
            binding->storeValue (id - 1);
        }
    }
    else if (box == secondCombo.get() && secondCombo != nullptr)
    {
        binding = &bindings[4];
        binding->storeValue (id - 1);
    }

    if (binding == nullptr)
        return;

    page.sendActiveParameter (*binding);
    // An object control's option is sent for its own object without selecting it: the page's
    // active object stays, so the lit object button must stay the one being edited.
    if (selectButton->getRadioGroupId() != objectGroup)
        selectButton->setToggleState (true, juce::dontSendNotification);
}

void PanelControl::buttonClicked (juce::Button* button)
{
    const int group = button->getRadioGroupId();

    if (button->getToggleState() && group != 0)
    {
        if (group == objectGroup)
        {
            if (bindings[0].hasFixedObject())
                page.selectControl (bindings[0]);
            page.updateValueDisplay();
        }
        else if (group == presetGroup)
        {
            presetButtonSelected();
        }
        else if (isWaveformControl (controlNumber) || isClockSynced())
        {
            // No knob, or a greyed one: the combo's value is what this control shows, and
            // sending binding 0 would write a stale value (to another parameter, or over the
            // clock sync).
            page.makeActive (bindings[2]);
            page.updateValueDisplay();
        }
        else
        {
            const bool secondGrabbed = secondKnob != nullptr && secondKnob->isMouseButtonHeld();
            auto& sent = secondGrabbed ? bindings[1] : bindings[0];
            page.sendActiveParameter (sent);
            sentOnPress = &sent;
            valueSentOnPress = sent.getValue();
        }
    }
    else if (group == 0 && button == extraButton.get())
    {
        bindings[3].storeValue (button->getToggleState() ? 1 : 0);
        page.sendActiveParameter (bindings[3]);
        page.updateValueDisplay();
        selectButton->setToggleState (true, juce::dontSendNotification);
    }
}

void PanelControl::presetButtonSelected()
{
    if (page.postPresetChange (bindings[3].getParameterNumber()))
    {
        if (auto* parent = selectButton->getParentComponent())
            for (auto* child : parent->getChildren())
                child->getProperties().remove (currentPresetProperty);
        selectButton->getProperties().set (currentPresetProperty, true);
        return;
    }

    // Refused: the synthesizer keeps its program, so the button of that program lights again.
    if (auto* parent = selectButton->getParentComponent())
        for (auto* child : parent->getChildren())
            if (auto* other = dynamic_cast<juce::Button*> (child))
                if (other->getRadioGroupId() == presetGroup && other->getProperties().contains (currentPresetProperty))
                {
                    other->setToggleState (true, juce::dontSendNotification);
                    return;
                }

    selectButton->setToggleState (false, juce::dontSendNotification);
}

void PanelControl::reloadSliderFromPatch (juce::Slider* slider)
{
    if (slider == nullptr)
        return;

    auto* restored = slider == knob.get() ? &bindings[0] : slider == secondKnob.get() ? &bindings[1] : nullptr;
    const bool pressSentIt = restored != nullptr && sentOnPress == restored && restored->getValue() == valueSentOnPress;
    sentOnPress = nullptr;

    if (slider == knob.get())
        page.controlValueFromPatch (bindings[0], false);
    else if (slider == secondKnob.get())
        page.controlValueFromPatch (bindings[1], true);

    // A restored clock division is carried by the sync combo; the greyed knob sends nothing.
    if (slider == knob.get() && isClockSynced())
    {
        page.sendActiveParameter (bindings[2]);
        selectButton->setToggleState (true, juce::dontSendNotification);
        return;
    }

    // The press that began this double-click selected the control and sent this very value:
    // the synthesizer has it, and one double-click sends it once.
    if (pressSentIt && restored->getValue() == valueSentOnPress)
        return;

    sliderValueChanged (slider);
}

bool PanelControl::isClockSynced() const noexcept
{
    return controlNumber == lfoxFrequencyControl && optionCombo != nullptr && optionCombo->getSelectedId() > 1;
}

bool PanelControl::carriesLfoxFrequency (const ControlBinding& b) const noexcept
{
    return controlNumber == lfoxFrequencyControl && (&b == &bindings[0] || &b == &bindings[2]);
}

ControlBinding& PanelControl::lfoxFrequencyCarrier() noexcept
{
    return isClockSynced() ? bindings[2] : bindings[0];
}

ControlBinding& PanelControl::showLfoxFrequency (int value)
{
    bindings[0].setValue (value);
    bindings[2].setValue (value);
    return lfoxFrequencyCarrier();
}

void PanelControl::releaseSelectButton()
{
    if (selectButton->getToggleState() && selectButton->getRadioGroupId() == pageGroup)
        selectButton->setToggleState (false, juce::dontSendNotification);
}
