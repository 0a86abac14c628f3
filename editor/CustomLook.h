#pragma once

#include <JuceHeader.h>

// The editor's look: the toolkit's V4 look with its own buttons, text fields, combo boxes,
// sliders and tabs. Style 0 serves the window and its pages; style 1 (the Edit page's second
// look) only draws red knob pointers and fills bar sliders from the middle.
// What is "on" (toggled, pressed, the front tab) is yellow with black text.
class CustomLook : public juce::LookAndFeel_V4
{
public:
    explicit CustomLook (int style);

    int getStyle() const noexcept { return style; }

    // The colour the widgets are drawn on: knob discs and the front tab keep to colours that
    // stand out from it.
    void setThemeColour (juce::Colour theme);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOver, bool isButtonDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOver, bool isButtonDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool isMouseOver, bool isButtonDown) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;

    // Texts of combo boxes, of bar sliders and of labels marked with fitTextProperty shrink to
    // fit their box (then take their short form, then squeeze a little) instead of being cut
    // to "..."; a narrow vertical bar writes its value upwards along the bar.
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::BorderSize<int> getLabelBorderSize (juce::Label&) override;

    static inline const juce::Identifier fitTextProperty { "fitText" };

    // Where a fitted label draws its text, and how (for tests that check every text fits).
    struct LabelText
    {
        juce::String text;
        juce::Font font;
        juce::Rectangle<float> area;  // before rotation
        bool upwards = false;         // written bottom to top
        bool fits = false;
    };
    static bool drawsFitted (const juce::Label&);
    // The part of a bar slider that its fill covers (slider coordinates).
    static juce::Rectangle<float> barFillArea (juce::Slider&);
    LabelText fittedLabelText (juce::Label&);

    // Corner radii as the drawing uses them (exposed for the look's tests and for widgets
    // that want to match).
    float buttonCorner (float width) const noexcept;
    float textEditorCorner (float width) const noexcept;
    float comboBoxCorner (float width) const noexcept;
    static float comboBoxFontHeight (int height) noexcept;
    static int knobRadius (int width, int height) noexcept;

    static constexpr juce::uint32 onColour = 0xFFFFF12D;
    static constexpr juce::uint32 negativeBarColour = 0xFF700000;
    static constexpr juce::uint32 comboBarColour = 0xFFA00000;

private:
    const int style;
    juce::Colour knobDisc { 0xFF000000 };
    juce::Colour frontTab { onColour };
    const float cornerFactor = 0.01f;
    const float maxCorner = 4.0f;
};
