#pragma once

#include <JuceHeader.h>

#include "ControlBinding.h"
#include "CustomSlider.h"
#include "PanelButton.h"
#include "PanelControlSpecs.h"

#include <memory>

class PanelPage;

// One of the Edit page's 56 numbered panel controls. Not a component itself: it creates the
// widgets of its row of the panel table as children of the page, binds them through five
// bindings, lays them out inside its rectangle of the page's 10000 x 10000 grid and turns the
// user's knob turns, combo choices and clicks into sends through the page.
//
// The page must delete its controls before itself. Message thread only.
class PanelControl : public juce::Slider::Listener,
                     public juce::ComboBox::Listener,
                     public juce::Button::Listener,
                     public juce::MouseListener
{
public:
    // gridBounds: x, y, w, h in grid units; x + w/2, y + h/2 is the control's centre.
    PanelControl (PanelPage& page, int controlNumber, juce::Rectangle<int> gridBounds);
    ~PanelControl() override;

    // Places the widgets; only the area's width and height are used (W/10000 pixels per
    // grid unit across, H/10000 down).
    void layout (juce::Rectangle<int> area);
    void setLook (juce::LookAndFeel* look);

    void sliderValueChanged (juce::Slider* slider) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void buttonClicked (juce::Button* button) override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}

    // Re-reads a knob's binding from the stored preset and sends it, as a double-click does.
    void reloadSliderFromPatch (juce::Slider* slider);
    // A knob's first press begins: what it sends on selecting the control is what a
    // double-click that follows need not send again.
    void knobPressBegins() noexcept { sentOnPress = nullptr; }
    // Turns a lit select button of the per-object and global controls off, silently.
    void releaseSelectButton();

    // Control 46's knob and clock-sync combo show one value, the LFOx frequency: a free rate
    // 0..4095 on the knob (combo at "OFF"), or a clock division -1..-33 in the combo (knob
    // greyed at 0). Only these two bindings of control 46 carry it.
    bool carriesLfoxFrequency (const ControlBinding& binding) const noexcept;
    // True while control 46's combo shows a clock division.
    bool isClockSynced() const noexcept;
    // The binding that holds the frequency as shown: the combo's while synced, else the knob's.
    ControlBinding& lfoxFrequencyCarrier() noexcept;
    // Sets knob and combo from one frequency value, silently; returns the carrier.
    ControlBinding& showLfoxFrequency (int value);

    ControlBinding& getBinding (int slot) noexcept { return bindings[slot]; }
    const ControlBinding& getBinding (int slot) const noexcept { return bindings[slot]; }
    int getControlNumber() const noexcept { return controlNumber; }
    PanelLayoutKind getLayoutKind() const noexcept { return layoutKind; }
    juce::Rectangle<int> getGridBounds() const noexcept { return gridBounds; }

    PanelButton& getSelectButton() noexcept { return *selectButton; }
    CustomSlider* getKnob() noexcept { return knob.get(); }
    CustomSlider* getSecondKnob() noexcept { return secondKnob.get(); }
    juce::ComboBox* getOptionCombo() noexcept { return optionCombo.get(); }
    juce::ComboBox* getSecondCombo() noexcept { return secondCombo.get(); }
    PanelButton* getExtraButton() noexcept { return extraButton.get(); }

    static constexpr int objectGroup = 1;
    static constexpr int pageGroup = 2;
    static constexpr int presetGroup = 3;

private:
    PanelLayoutKind layoutKind = objectKnob;
    ControlBinding bindings[5] { ControlBinding (0), ControlBinding (1), ControlBinding (2),
                                 ControlBinding (3), ControlBinding (4) };
    std::unique_ptr<PanelButton> selectButton;
    // The binding and value a knob press sent when it selected this control, until a knob moves.
    const ControlBinding* sentOnPress = nullptr;
    int valueSentOnPress = 0;
    std::unique_ptr<CustomSlider> knob;
    std::unique_ptr<CustomSlider> secondKnob;
    std::unique_ptr<juce::ComboBox> optionCombo;
    std::unique_ptr<juce::ComboBox> secondCombo;
    std::unique_ptr<juce::Drawable> buttonImage;
    std::unique_ptr<PanelButton> extraButton;
    PanelPage& page;
    juce::Rectangle<int> gridBounds;
    int controlNumber;

    std::unique_ptr<juce::ComboBox> makeCombo (const OptionComboSpec& row, ControlBinding& binding);
    std::unique_ptr<CustomSlider> makeKnob();
    void presetButtonSelected();
    void sendKnobValue (juce::Slider& slider, ControlBinding& binding);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelControl)
};
