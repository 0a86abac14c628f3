/*
 * A JUCE LookAndFeel_V4 with its own drawing for buttons, text editors, combo boxes, rotary and
 * bar sliders, tabs and labels. style switches variants: style 1 draws a red knob pointer and
 * vertical bars that grow from the middle, with negative values in negativeBarColour.
 * setThemeColour derives the knob disc and front tab colours that the rotary and tab drawing use.
 * Labels on combo boxes, on bar sliders and with fitTextProperty set go through fittedLabelText,
 * which sizes text with TextFit and places it using barFillArea. barFillArea repeats
 * drawLinearSlider's geometry, so the two must change together.
 */
#include "CustomLook.h"

#include "TextFit.h"
#include "ThemeContrast.h"

#include <cmath>

// knobDisc and frontTab keep their initial values until setThemeColour is called.
CustomLook::CustomLook (int styleToUse)
    : juce::LookAndFeel_V4(),
      style (styleToUse)
{
}

void CustomLook::setThemeColour (juce::Colour theme)
{
    // Both colours come from ThemeContrast; the knob disc is read in drawRotarySlider and the
    // front tab in drawTabButton.
    knobDisc = ThemeContrast::knobDiscColour (theme);
    frontTab = ThemeContrast::frontTabColour (theme);
}

// Corners grow with width up to maxCorner; combo boxes use twice the factor of buttons and text
// editors.
float CustomLook::buttonCorner (float width) const noexcept   { return juce::jmin (maxCorner, width * cornerFactor * 4.0f); }
float CustomLook::textEditorCorner (float width) const noexcept { return juce::jmin (maxCorner, width * cornerFactor * 4.0f); }
float CustomLook::comboBoxCorner (float width) const noexcept  { return juce::jmin (maxCorner, width * cornerFactor * 8.0f); }
// 85% of the box height, at most 16: a 14 px box gets 11.9, a 24 px box gets 16.
float CustomLook::comboBoxFontHeight (int height) noexcept     { return juce::jmin (16.0f, (float) height * 0.85f); }
// Leaves a 4 px margin: a 50x40 area gives 16. Areas of 8 px or less give zero or less, which
// drawRotarySlider skips.
int CustomLook::knobRadius (int width, int height) noexcept    { return juce::jmin (width / 2, height / 2) - 4; }

//==============================================================================
void CustomLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                       bool isMouseOver, bool isButtonDown)
{
    // Saturation rises with keyboard focus and drops otherwise; a disabled button's alpha falls to
    // 0.5.
    auto base = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                                .withMultipliedAlpha (button.isEnabled() ? 0.9f : 0.5f);
    if (isMouseOver)
        base = base.contrasting (0.1f);
    // A toggled or pressed button takes onColour outright, so hover and focus no longer show on
    // it.
    if (button.getToggleState() || isButtonDown)
        base = juce::Colour (onColour);

    // One pixel is kept back for the half-pixel inset below; an empty button draws nothing.
    const float bw = (float) button.getWidth() - 1.0f;
    const float bh = (float) button.getHeight() - 1.0f;
    if (bw <= 0.0f || bh <= 0.0f)
        return;

    const float corner = buttonCorner (bw);
    // The outline's stroke width is a tenth of the corner radius.
    const float t = corner * 0.1f;

    const bool flatLeft = button.isConnectedOnLeft(), flatRight = button.isConnectedOnRight();
    const bool flatTop = button.isConnectedOnTop(), flatBottom = button.isConnectedOnBottom();

    juce::Path p;
    // The inset is half the stroke plus half a pixel, so the stroke stays inside the bounds.
    const float xy = t * 0.5f + 0.5f;
    // Corners stay square on each side joined to a neighbour: a button connected on its left has
    // square top-left and bottom-left corners.
    p.addRoundedRectangle (xy, xy, bw - t, bh - t, corner, corner,
                           ! (flatLeft || flatTop), ! (flatRight || flatTop),
                           ! (flatLeft || flatBottom), ! (flatRight || flatBottom));

    g.setColour (base);
    g.fillPath (p);

    // Only buttons that are off get an outline; toggled ones show the plain onColour fill.
    if (! button.getToggleState())
    {
        g.setColour (button.findColour (juce::TextButton::textColourOffId));
        g.strokePath (p, juce::PathStrokeType (t));
    }
}

void CustomLook::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool isButtonDown)
{
    const int w = button.getWidth(), h = button.getHeight();
    const juce::Font font (getTextButtonFont (button, h));
    g.setFont (font);

    // Black text stands on the onColour fill of toggled and pressed buttons.
    if (button.getToggleState() || isButtonDown)
        g.setColour (juce::Colour (0xFF000000));
    else
        g.setColour (button.findColour (juce::TextButton::textColourOffId)
                           .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // The top and bottom indent is at most 4 px. The side indents are capped at 0.6 of the font
    // height, and a side joined to a neighbour uses a quarter of the half-size instead of a half.
    // A 20 px-high button with a 12 px font has a side indent of min(7, 2 + 5) = 7.
    const int yIndent = juce::jmin (4, juce::roundToInt ((float) h * 0.3f));
    const int half = juce::jmin (w, h) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const int leftIndent = juce::jmin (fontHeight, 2 + half / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + half / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = w - leftIndent - rightIndent;

    // When the indents leave no width, no text is drawn.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, h - yIndent * 2,
                          juce::Justification::centred, 2);
}

juce::Font CustomLook::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Six tenths of a low button's height would be too small to read: such a button's text
    // takes the smallest readable font as far as the button's height allows.
    const float h = (float) buttonHeight;
    // Normally 0.6 of the height, at most 16: a 30 px button gets 16. Below TextFit::minimumHeight
    // it rises toward that minimum, but never above the height minus 2.
    return juce::Font (juce::jmin (16.0f, juce::jmax (h * 0.6f, juce::jmin (TextFit::minimumHeight, h - 2.0f))));
}

// Left empty so the base class paints nothing over the image.
void CustomLook::drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool, bool)
{
    // The button shows its current image only: no background, no text.
}

//==============================================================================
void CustomLook::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // An editor inside an AlertWindow gets a flat fill and a line along its foot instead of a
    // rounded box; drawTextEditorOutline skips the same editors.
    if (dynamic_cast<juce::AlertWindow*> (editor.getParentComponent()) != nullptr)
    {
        g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
        g.fillRect (0, 0, width, height);
        g.setColour (editor.findColour (juce::TextEditor::outlineColourId));
        g.drawHorizontalLine (height - 1, 0.0f, (float) width);
        return;
    }

    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, textEditorCorner ((float) width));
}

void CustomLook::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Disabled editors also get no outline.
    if (dynamic_cast<juce::AlertWindow*> (editor.getParentComponent()) != nullptr || ! editor.isEnabled())
        return;

    // A read-only editor never shows the focused outline colour.
    const bool focused = editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    g.setColour (editor.findColour (focused ? juce::TextEditor::focusedOutlineColourId
                                            : juce::TextEditor::outlineColourId));
    g.drawRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, textEditorCorner ((float) width), 2.0f);
}

//==============================================================================
void CustomLook::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const float corner = comboBoxCorner ((float) width);

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, corner);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // The outline is inset by 1 px; jmax keeps the size from going negative on tiny boxes.
    g.drawRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (width - 2, 0), (float) juce::jmax (height - 2, 0), corner, 1.0f);

    // A red bar where combo boxes usually have their arrow.
    g.setColour (juce::Colour (comboBarColour).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    // The bar stands 3 px in from the right edge; the 4 px right border in getLabelBorderSize
    // keeps the text clear of it.
    g.drawLine ((float) width - 3.0f, 3.0f, (float) width - 3.0f, (float) height - 3.0f, 3.0f);
}

void CustomLook::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The text label covers the box less 1 px all round, with the font from comboBoxFontHeight.
    label.setBounds (1, 1, box.getWidth() - 2, box.getHeight() - 2);
    label.setFont (juce::Font (comboBoxFontHeight (box.getHeight())));
}

//==============================================================================
void CustomLook::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                   float sliderPos, float minSliderPos, float maxSliderPos,
                                   juce::Slider::SliderStyle sliderStyle, juce::Slider& slider)
{
    const bool isBar = sliderStyle == juce::Slider::LinearBar || sliderStyle == juce::Slider::LinearBarVertical;
    // Only style 1 bars are drawn here; every other slider and style takes the V4 drawing.
    if (style != 1 || ! isBar)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, sliderStyle, slider);
        return;
    }

    const bool negative = slider.getValue() < 0.0;
    g.setColour (negative ? juce::Colour (negativeBarColour) : slider.findColour (juce::Slider::trackColourId));

    const float fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
    if (sliderStyle == juce::Slider::LinearBar)
    {
        // A horizontal bar fills from its left edge to sliderPos.
        g.fillRect (juce::Rectangle<float> (fx, fy + 0.5f, sliderPos - fx, fh - 1.0f));
        return;
    }

    // Vertical bars grow from the middle: up for positive values, down for negative ones.
    if (negative)
        g.fillRect (juce::Rectangle<float> (fx + 0.5f, fh * 0.5f, fw - 1.0f, sliderPos + fy - fh * 0.5f));
    else
        g.fillRect (juce::Rectangle<float> (fx + 0.5f, sliderPos, fw - 1.0f, fh * 0.5f - sliderPos + fy));
}

void CustomLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                   float proportion, float startAngle, float endAngle, juce::Slider& slider)
{
    const float r = (float) knobRadius (width, height);
    if (r <= 0.0f)
        return;

    const float cx = (float) x + (float) width * 0.5f;
    const float cy = (float) y + (float) height * 0.5f;
    // The rotation is about the origin and the translation comes after it, so the polygon and
    // pointer are built around (0,0) and moved to the centre.
    const float angle = startAngle + proportion * (endAngle - startAngle);
    const auto turn = juce::AffineTransform::rotation (angle).translated (cx, cy);

    g.setColour (knobDisc);
    g.fillEllipse (cx - r, cy - r, r * 2.0f, r * 2.0f);

    // A 14-sided knob, corner 0 straight up.
    const float knob = 0.8f * r;
    juce::Path polygon;
    for (int i = 0; i < 14; ++i)
    {
        // x = sin and y = -cos put corner 0 straight up on a y-down screen and step clockwise by a
        // fourteenth of a turn.
        const float a = (float) i * juce::MathConstants<float>::twoPi / 14.0f;
        const juce::Point<float> corner (std::sin (a) * knob, -std::cos (a) * knob);
        if (i == 0)
            polygon.startNewSubPath (corner);
        else
            polygon.lineTo (corner);
    }
    polygon.closeSubPath();
    g.setColour (juce::Colour (slider.isEnabled() ? 0xFF404040 : 0xFF606060));
    g.fillPath (polygon, turn);

    // The pointer is a tapered quad from a tenth of its length out to the tip, pw wide at its base
    // and half that at the tip, never under 2 px. For r = 16: knob 12.8, length 14.08, pw about
    // 3.38.
    const float length = knob * 1.1f;
    const float pw = juce::jmax (0.24f * length, 2.0f);
    juce::Path pointer;
    pointer.startNewSubPath (-pw / 4.0f, -length);
    pointer.lineTo (-pw / 2.0f, -0.1f * length);
    pointer.lineTo (pw / 2.0f, -0.1f * length);
    pointer.lineTo (pw / 4.0f, -length);
    pointer.closeSubPath();

    // Style 1 uses a red pointer and the others yellow; any disabled slider turns it grey.
    juce::uint32 pointerColour = style == 1 ? 0xFFFF0000 : 0xFFFFFF00;
    if (! slider.isEnabled())
        pointerColour = 0xFF808080;
    g.setColour (juce::Colour (pointerColour));
    g.fillPath (pointer, turn);
}

//==============================================================================
void CustomLook::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto area = button.getActiveArea();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const auto tabColour = button.getTabBackgroundColour();
    const bool front = button.getToggleState();

    // The front tab gets a flat frontTab fill; the others get a gradient from brighter at their
    // outer edge to darker toward the content.
    if (front)
    {
        g.setColour (frontTab);
    }
    else
    {
        juce::Point<int> away, toward;
        switch (orientation)
        {
            case juce::TabbedButtonBar::TabsAtBottom: away = area.getBottomLeft(); toward = area.getTopLeft();    break;
            case juce::TabbedButtonBar::TabsAtRight:  away = area.getTopRight();   toward = area.getTopLeft();    break;
            case juce::TabbedButtonBar::TabsAtLeft:   away = area.getTopLeft();    toward = area.getTopRight();   break;
            case juce::TabbedButtonBar::TabsAtTop:
            default:                                  away = area.getTopLeft();    toward = area.getBottomLeft(); break;
        }
        g.setGradientFill (juce::ColourGradient (tabColour.brighter (0.2f), away.toFloat(),
                                                 tabColour.darker (0.1f), toward.toFloat(), false));
    }
    g.fillRect (area);

    g.setColour (button.findColour (juce::TabbedButtonBar::tabOutlineColourId));
    auto r = area;
    // Three sides are outlined and the side facing the content stays open: tabs at the top get
    // top, left and right lines.
    if (orientation != juce::TabbedButtonBar::TabsAtBottom) g.fillRect (r.removeFromTop (1));
    if (orientation != juce::TabbedButtonBar::TabsAtTop)    g.fillRect (r.removeFromBottom (1));
    if (orientation != juce::TabbedButtonBar::TabsAtRight)  g.fillRect (r.removeFromLeft (1));
    if (orientation != juce::TabbedButtonBar::TabsAtLeft)   g.fillRect (r.removeFromRight (1));

    // Front tab text is black. Other tabs take the bar's tab text colour, then this look's, and
    // otherwise a contrast to the tab colour whose alpha depends on enabled and hover.
    juce::Colour textColour (0xFF000000);
    if (! front)
    {
        auto& bar = button.getTabbedButtonBar();
        if (bar.isColourSpecified (juce::TabbedButtonBar::tabTextColourId))
            textColour = bar.findColour (juce::TabbedButtonBar::tabTextColourId);
        else if (isColourSpecified (juce::TabbedButtonBar::tabTextColourId))
            textColour = findColour (juce::TabbedButtonBar::tabTextColourId);
        else
            textColour = tabColour.contrasting (1.0f)
                                  .withMultipliedAlpha (! button.isEnabled() ? 0.3f
                                                                             : (isMouseOver || isMouseDown) ? 1.0f : 0.8f);
    }

    const auto textArea = button.getTextArea().toFloat();
    float length = textArea.getWidth(), depth = textArea.getHeight();
    // On vertical bars the layout is built unrotated, so width and height are swapped before it is
    // turned.
    if (button.getTabbedButtonBar().isVertical())
        std::swap (length, depth);

    juce::TextLayout layout;
    createTabTextLayout (button, length, depth, textColour, layout);

    juce::AffineTransform t;
    // Left tabs turn -90 degrees from the text area's bottom-left corner, so the text reads
    // upward; right tabs turn +90 degrees from the top-right corner.
    switch (orientation)
    {
        case juce::TabbedButtonBar::TabsAtLeft:  t = t.rotated (-juce::MathConstants<float>::halfPi).translated (textArea.getX(), textArea.getBottom()); break;
        case juce::TabbedButtonBar::TabsAtRight: t = t.rotated (juce::MathConstants<float>::halfPi).translated (textArea.getRight(), textArea.getY()); break;
        case juce::TabbedButtonBar::TabsAtTop:
        case juce::TabbedButtonBar::TabsAtBottom:
        default:                                 t = t.translated (textArea.getX(), textArea.getY()); break;
    }
    g.addTransform (t);
    layout.draw (g, juce::Rectangle<float> (length, depth));
}

//==============================================================================
namespace
{
juce::Slider* barSliderOf (const juce::Label& label)
{
    // Only a label whose direct parent is a bar-style slider counts.
    auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());
    return slider != nullptr && slider->isBar() ? slider : nullptr;
}

bool isComboText (const juce::Label& label)
{
    return dynamic_cast<juce::ComboBox*> (label.getParentComponent()) != nullptr;
}
} // namespace

bool CustomLook::drawsFitted (const juce::Label& label)
{
    // Fitted drawing covers combo box text, bar slider values and any label whose fitTextProperty
    // is set.
    return isComboText (label) || barSliderOf (label) != nullptr || (bool) label.getProperties()[fitTextProperty];
}

juce::BorderSize<int> CustomLook::getLabelBorderSize (juce::Label& label)
{
    // A combo box's text keeps clear of the bar drawn at its right edge.
    if (isComboText (label))
        return { 0, 3, 0, 4 };
    if (barSliderOf (label) != nullptr)
        return { 0, 1, 0, 1 };
    return juce::LookAndFeel_V4::getLabelBorderSize (label);
}

namespace
{
// One font height for all items of a combo box where every item reads in full at it, so the
// text keeps its size whichever item is chosen. Where one long item would pull every item well
// below the box's own size ("DRY" drawn small for "DRY+SOFT+HARD"), each item is fitted on its
// own instead. Kept with the label for its size and items.
juce::Font comboFont (juce::Label& label, const juce::ComboBox& box, juce::Font font, juce::Rectangle<float> area)
{
    // The cache key holds the area size, the item count and the font height; the common height is
    // worked out again only when one of these changes.
    static const juce::Identifier keyId ("fitKey"), heightId ("fitHeight");
    const auto key = juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + "/" + juce::String (box.getNumItems())
                   + "/" + juce::String (font.getHeight());
    auto& props = label.getProperties();
    if (props[keyId].toString() != key)
    {
        float common = font.getHeight();
        // The common height starts at the font height and drops to the smallest fitted height. An
        // item that doesn't fit, needs squeezing or has its text changed sets it to 0, which ends
        // the loop.
        for (int i = 0; i < box.getNumItems() && common > 0.0f; ++i)
        {
            const auto c = TextFit::choose (font, box.getItemText (i), area.getWidth(), area.getHeight());
            common = (c.fits && c.horizontalScale >= 1.0f && c.text == box.getItemText (i)) ? juce::jmin (common, c.height) : 0.0f;
        }
        // If fitting every item would shrink the text below 85% of the font (13.6 for a 16 px
        // font), a height of 0 is stored and each item is fitted on its own.
        if (common < font.getHeight() * 0.85f)
            common = 0.0f;
        props.set (keyId, key);
        props.set (heightId, common);
    }
    const float common = (float) props[heightId];
    return common > 0.0f ? font.withHeight (common) : font;
}
} // namespace

CustomLook::LabelText CustomLook::fittedLabelText (juce::Label& label)
{
    // The text area is the label's bounds less the border from getLabelBorderSize.
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).toFloat();
    auto font = getLabelFont (label);
    if (auto* box = dynamic_cast<juce::ComboBox*> (label.getParentComponent()))
        font = comboFont (label, *box, font, area);
    auto choice = TextFit::choose (font, label.getText(), area.getWidth(), area.getHeight());

    // A vertical bar too narrow for its value writes it along its length.
    auto* bar = barSliderOf (label);
    LabelText result { choice.text, TextFit::fontFor (font, choice), area, false, choice.fits };
    // Writing along the bar is tried only for vertical bars and only after the normal fit fails,
    // with width and height swapped.
    if (! choice.fits && bar != nullptr && bar->getSliderStyle() == juce::Slider::LinearBarVertical)
    {
        const auto along = TextFit::choose (font, label.getText(), area.getHeight(), area.getWidth());
        if (along.fits)
            result = { along.text, TextFit::fontFor (font, along), area, true, true };
    }

    // A bar filled from its foot writes its value beside the fill's top edge, above it where
    // there is room, else just inside the fill: never across the edge, where half the text
    // would stand on either colour.
    if (bar != nullptr && bar->getSliderStyle() == juce::Slider::LinearBarVertical && style != 1)
    {
        // The room needed is the text's extent across the fill edge plus 2 px, never more than the
        // area's height.
        const float needed = juce::jmin (area.getHeight(), 2.0f + (result.upwards ? result.font.getStringWidthFloat (result.text)
                                                                                   : result.font.getHeight()));
        // The fill's top in the slider's coordinates, moved into the label's by its y.
        const float edge = barFillArea (*bar).getY() - (float) label.getY();
        // The text goes above the edge when it fits there, otherwise at the edge, kept inside the
        // area. With area y 0, needed 14 and edge 40, top is 26; with edge 8, top is min(8, bottom
        // - 14).
        const float top = edge - area.getY() >= needed ? edge - needed : juce::jmin (edge, area.getBottom() - needed);
        result.area = { area.getX(), top, area.getWidth(), needed };
    }
    return result;
}

juce::Rectangle<float> CustomLook::barFillArea (juce::Slider& slider)
{
    // As drawLinearSlider fills it, in the slider's coordinates.
    const auto r = slider.getLookAndFeel().getSliderLayout (slider).sliderBounds.toFloat();
    const float pos = slider.getPositionOfValue (slider.getValue());
    if (slider.getSliderStyle() == juce::Slider::LinearBar)
        return { r.getX(), r.getY() + 0.5f, pos - r.getX(), r.getHeight() - 1.0f };

    auto* look = dynamic_cast<CustomLook*> (&slider.getLookAndFeel());
    // Without a style 1 CustomLook, the fill runs from the value's position down to the bottom.
    if (look == nullptr || look->style != 1)
        return { r.getX() + 0.5f, pos, r.getWidth() - 1.0f, r.getBottom() - pos };

    // Style 1 fills between the middle and the value's position: downward for negative values,
    // upward otherwise.
    const float middle = r.getY() + r.getHeight() * 0.5f;
    return slider.getValue() < 0.0 ? juce::Rectangle<float> (r.getX() + 0.5f, middle, r.getWidth() - 1.0f, pos - middle)
                                   : juce::Rectangle<float> (r.getX() + 0.5f, pos, r.getWidth() - 1.0f, middle - pos);
}

void CustomLook::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // A label being edited, or one not drawn fitted, goes to the V4 drawing.
    if (! drawsFitted (label) || label.isBeingEdited())
    {
        juce::LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    const float alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto t = fittedLabelText (label);
    g.setFont (t.font);

    auto drawText = [&]
    {
        if (t.upwards)
        {
            const auto c = t.area.getCentre();
            juce::Graphics::ScopedSaveState state (g);
            // The text turns -90 degrees about the area's centre, drawn in a rectangle with the
            // sides swapped and the same centre, so it reads upward.
            g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, c.x, c.y));
            const auto turned = juce::Rectangle<float> (t.area.getHeight(), t.area.getWidth()).withCentre (c);
            g.drawText (t.text, turned, juce::Justification::centred, false);
        }
        else
        {
            g.drawText (t.text, t.area, label.getJustificationType(), false);
        }
    };

    if (auto* bar = barSliderOf (label))
    {
        // A bar's value stands over the bar's edge as often as not: each part of the text
        // takes the colour that reads on what is behind it, the page or the bar's fill.
        const auto fill = (barFillArea (*bar) - label.getPosition().toFloat()).getSmallestIntegerContainer();
        // The colour matches the fill drawLinearSlider uses: negativeBarColour for negative values
        // under style 1, the track colour otherwise.
        const auto fillColour = bar->getValue() < 0.0 && style == 1 ? juce::Colour (negativeBarColour)
                                                                    : bar->findColour (juce::Slider::trackColourId);
        {
            // The text is drawn twice: outside the fill in this look's label text colour, then
            // inside it in a contrast to the fill colour.
            juce::Graphics::ScopedSaveState state (g);
            g.excludeClipRegion (fill);
            g.setColour (findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
            drawText();
        }
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (fill);
            g.setColour (fillColour.contrasting (1.0f).withMultipliedAlpha (alpha));
            drawText();
        }
    }
    else
    {
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        drawText();
    }

    // The outline is drawn around the whole label, whatever text path was taken.
    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (label.getLocalBounds());
}
