/*
 * Checks CustomLook by drawing real JUCE widgets, or by calling its draw methods directly into a
 * fresh image, and then reading single pixels and font sizes. The tests cover rounded corners, the
 * yellow used for on buttons and the front tab, the red bar in combo boxes, knob pointers whose
 * colour depends on the style number given to the constructor, and bars that fill from the middle
 * in style 1. Each test that sets the look on a widget clears it again with setLookAndFeel
 * (nullptr) before the scope ends.
 */
#include "CustomLook.h"

#include <gtest/gtest.h>

namespace
{
juce::Image render (juce::Component& c)
{
    // With scale 1 and no clipping flag, a pixel of the snapshot sits at the same coordinates as
    // in the component.
    return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f);
}

bool allTransparent (const juce::Image& image)
{
    // Scans every pixel; an image with no pixels counts as transparent.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

// The tolerance applies to each channel on its own, allowing for rounding where colours are
// blended: (100, 0, 0, 255) is near (102, 1, 0, 255), but not near (103, 0, 0, 255).
bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

template <typename Draw>
juce::Image paintInto (int w, int h, Draw&& draw)
{
    // The last argument clears the image to transparent black, so any pixel the draw call leaves
    // alone reads alpha 0.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}
}

TEST (CustomLook, CornerRadiiAndComboFonts)
{
    CustomLook look (0);
    // Buttons round by their width less one pixel, text fields by their width, combo boxes twice as fast.
    EXPECT_FLOAT_EQ (look.buttonCorner (99.0f), 3.96f);
    EXPECT_FLOAT_EQ (look.buttonCorner (100.0f), 4.0f);
    EXPECT_FLOAT_EQ (look.comboBoxCorner (40.0f), 3.2f);
    EXPECT_FLOAT_EQ (look.comboBoxCorner (50.0f), 4.0f);
    EXPECT_EQ (CustomLook::knobRadius (30, 20), 6);
    EXPECT_EQ (CustomLook::knobRadius (8, 8), 0);

    juce::ComboBox box;
    juce::Label label;
    // The label's font is 16 for a 20-pixel box and 8.5 for a 10-pixel one. In both cases the
    // label is inset by one pixel on every side.
    for (auto [h, font] : { std::pair { 20, 16.0f }, std::pair { 10, 8.5f } })
    {
        box.setSize (100, h);
        look.positionComboBoxText (box, label);
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), font);
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 98, h - 2));
    }
}

TEST (CustomLook, ButtonsOnAreYellowAndTinyOnesDrawNothing)
{
    CustomLook look (0);
    juce::TextButton button ("Send");
    button.setLookAndFeel (&look);

    // A button only one pixel wide must draw nothing at all.
    button.setSize (1, 20);
    EXPECT_TRUE (allTransparent (render (button)));

    button.setSize (120, 30);
    button.setToggleState (true, juce::dontSendNotification);
    auto on = render (button);
    EXPECT_EQ (on.getPixelAt (10, 15).getARGB(), 0xFFFFF12Du);
    EXPECT_EQ (on.getPixelAt (0, 0).getAlpha(), 0);          // a rounded corner
    EXPECT_EQ (on.getPixelAt (118, 15).getARGB(), 0xFFFFF12Du); // no outline when on

    // Connected on the left: those corners are square.
    button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    // (1, 1) lies in the rounded corner of an unconnected button, so reading yellow there shows
    // that the left corners became square.
    EXPECT_EQ (render (button).getPixelAt (1, 1).getARGB(), 0xFFFFF12Du);

    // Off: the background colour, outlined.
    button.setConnectedEdges (0);
    button.setToggleState (false, juce::dontSendNotification);
    auto off = render (button);
    // Near the top edge, the off button is opaque but not the on yellow.
    EXPECT_NE (off.getPixelAt (60, 3).getARGB(), 0xFFFFF12Du);
    EXPECT_NE (off.getPixelAt (60, 3).getAlpha(), 0);
    button.setLookAndFeel (nullptr);
}

TEST (CustomLook, DrawableButtonShowsOnlyItsImage)
{
    CustomLook look (0);
    juce::DrawableButton button ("button", juce::DrawableButton::ImageFitted);
    button.setLookAndFeel (&look);
    button.setButtonText ("text that must not show");
    button.setSize (16, 16);
    // No images are set, so an all-transparent snapshot means the button text was not drawn
    // either.
    EXPECT_TRUE (allTransparent (render (button)));
    button.setLookAndFeel (nullptr);
}

TEST (CustomLook, ComboBoxBarStandsWhereTheArrowWas)
{
    CustomLook look (0);
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    box.setSize (120, 24);
    const auto bg = box.findColour (juce::ComboBox::backgroundColourId);
    // At (117, 12), close to the right edge of the 120-wide box, the background is overlaid with
    // dark red at alpha 230 when enabled and 51 when disabled.
    EXPECT_TRUE (near (render (box).getPixelAt (117, 12), bg.overlaidWith (juce::Colour (0xFFA00000).withAlpha ((juce::uint8) 230))));
    box.setEnabled (false);
    EXPECT_TRUE (near (render (box).getPixelAt (117, 12), bg.overlaidWith (juce::Colour (0xFFA00000).withAlpha ((juce::uint8) 51))));
    box.setLookAndFeel (nullptr);
}

TEST (CustomLook, KnobPointerByStyleAndState)
{
    struct Case { int style; bool enabled; juce::uint32 pointer; };
    // Style 0 points in yellow and style 1 in red, and a disabled knob points in grey in either
    // style.
    for (auto c : { Case { 0, true, 0xFFFFFF00 }, Case { 1, true, 0xFFFF0000 }, Case { 0, false, 0xFF808080 }, Case { 1, false, 0xFF808080 } })
    {
        CustomLook look (c.style);
        juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        knob.setEnabled (c.enabled);
        // Proportion 0.5 of a symmetric sweep points straight up.
        auto image = paintInto (100, 100, [&] (juce::Graphics& g) { look.drawRotarySlider (g, 0, 0, 100, 100, 0.5f, -2.0f, 2.0f, knob); });
        EXPECT_EQ (image.getPixelAt (50, 30).getARGB(), c.pointer) << c.style << c.enabled;
        EXPECT_EQ (image.getPixelAt (50, 75).getARGB(), c.enabled ? 0xFF404040u : 0xFF606060u); // the knob body
        EXPECT_EQ (image.getPixelAt (50, 6).getARGB(), 0xFF000000u);                            // the black disc (r = 46)
    }

    CustomLook look (0);
    juce::Slider knob;
    // Too small to draw anything, in line with knobRadius (8, 8) being 0.
    EXPECT_TRUE (allTransparent (paintInto (8, 8, [&] (juce::Graphics& g) { look.drawRotarySlider (g, 0, 0, 8, 8, 0.3f, -2.0f, 2.0f, knob); })));
}

TEST (CustomLook, StyleOneBarsGrowFromTheMiddle)
{
    CustomLook look (1);
    juce::Slider bar (juce::Slider::LinearBarVertical, juce::Slider::NoTextBox);
    bar.setRange (-10.0, 10.0);
    const auto track = bar.findColour (juce::Slider::trackColourId);

    // 20 x 100: -5 sits at 75, +5 at 25; the middle is 50.
    bar.setValue (-5.0, juce::dontSendNotification);
    // The slider position passed in, 75, is where the value -5 sits, so the dark red fill must run
    // from the middle at 50 down to 75, leaving 40 and 80 empty.
    auto negative = paintInto (20, 100, [&] (juce::Graphics& g) { look.drawLinearSlider (g, 0, 0, 20, 100, 75.0f, 0, 0, juce::Slider::LinearBarVertical, bar); });
    EXPECT_EQ (negative.getPixelAt (10, 60).getARGB(), 0xFF700000u);
    EXPECT_EQ (negative.getPixelAt (10, 40).getAlpha(), 0);
    EXPECT_EQ (negative.getPixelAt (10, 80).getAlpha(), 0);

    bar.setValue (5.0, juce::dontSendNotification);
    // For +5 the position is 25, so the fill lies between 25 and 50 in the track colour and 60
    // stays empty.
    auto positive = paintInto (20, 100, [&] (juce::Graphics& g) { look.drawLinearSlider (g, 0, 0, 20, 100, 25.0f, 0, 0, juce::Slider::LinearBarVertical, bar); });
    EXPECT_TRUE (near (positive.getPixelAt (10, 40), track));
    EXPECT_EQ (positive.getPixelAt (10, 60).getAlpha(), 0);

    // A horizontal bar fills from the left end to the position.
    juce::Slider across (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    across.setRange (0.0, 10.0);
    across.setValue (3.0, juce::dontSendNotification);
    // The fill reaches from x = 0 to the position 30: x = 15 is filled and x = 50 is empty.
    auto h = paintInto (100, 20, [&] (juce::Graphics& g) { look.drawLinearSlider (g, 0, 0, 100, 20, 30.0f, 0, 0, juce::Slider::LinearBar, across); });
    EXPECT_TRUE (near (h.getPixelAt (15, 10), across.findColour (juce::Slider::trackColourId)));
    EXPECT_EQ (h.getPixelAt (50, 10).getAlpha(), 0);
}

TEST (CustomLook, FrontTabIsYellowOthersFollowTheirColour)
{
    CustomLook look (0);
    juce::TabbedComponent tabs (juce::TabbedButtonBar::TabsAtTop);
    tabs.setLookAndFeel (&look);
    juce::Component a, b;
    tabs.addTab ("One", juce::Colour (0xFF203040), &a, false);
    tabs.addTab ("Two", juce::Colour (0xFF203040), &b, false);
    tabs.setSize (300, 200);
    auto image = render (tabs);
    auto front = tabs.getTabbedButtonBar().getTabButton (0)->getBoundsInParent();
    auto other = tabs.getTabbedButtonBar().getTabButton (1)->getBoundsInParent();
    // The front tab reads the on yellow four pixels inside its lower left corner.
    EXPECT_EQ (image.getPixelAt (front.getX() + 4, front.getBottom() - 4).getARGB(), 0xFFFFF12Du);
    // Between the tab colour brightened at the top and darkened at the bottom.
    const auto middle = image.getPixelAt (other.getX() + 4, other.getCentreY());
    EXPECT_GT (middle.getBrightness(), juce::Colour (0xFF203040).darker (0.1f).getBrightness());
    // The extra 0.01 allows for rounding on the brightened end of the range.
    EXPECT_LT (middle.getBrightness(), juce::Colour (0xFF203040).brighter (0.2f).getBrightness() + 0.01f);
    tabs.setLookAndFeel (nullptr);
}

// A combo box keeps one text size for all its items only where that costs its short items
// little; one long item must not shrink every other item far below the box's own size.
TEST (CustomLook, ComboItemsShareASizeOnlyWhereItCostsLittle)
{
    CustomLook look (0);
    struct Case
    {
        juce::StringArray items;
        const char* shown;
        bool atOwnSize;
    };
    // In each row the box holds the items and shows one of them. atOwnSize says whether the shown
    // text keeps the label's own font height: "DRY" keeps it even beside a long sibling, and only
    // the long item itself shrinks.
    const Case cases[] = {
        { { "LOG", "LINEAR", "EXP" }, "LOG", true },
        { { "DRY", "DRY+SOFT+HARD" }, "DRY", true },
        { { "DRY", "DRY+SOFT+HARD" }, "DRY+SOFT+HARD", false },
    };
    for (const auto& c : cases)
    {
        juce::ComboBox box;
        box.setLookAndFeel (&look);
        box.addItemList (c.items, 1);
        box.setBounds (0, 0, 80, 24);
        box.setText (c.shown, juce::dontSendNotification);
        juce::Label* label = nullptr;
        for (auto* child : box.getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child))
                label = l;
        ASSERT_NE (label, nullptr);
        // The look's own label font gives the unshrunk height. fittedLabelText returns the chosen
        // font and whether the text fits in it.
        const auto own = look.getLabelFont (*label).getHeight();
        const auto t = look.fittedLabelText (*label);
        EXPECT_TRUE (t.fits) << c.shown;
        if (c.atOwnSize)
            EXPECT_FLOAT_EQ (t.font.getHeight(), own) << c.shown;
        else
            EXPECT_LT (t.font.getHeight(), own) << c.shown;
        // The look outlives each box, so it is taken off every box before that box is destroyed at
        // the end of its iteration.
        box.setLookAndFeel (nullptr);
    }
}
