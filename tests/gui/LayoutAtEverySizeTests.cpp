#include "CustomListBox.h"
#include "CustomSlider.h"
#include "EditorTestSupport.h"
#include "Firmware.h"
#include "MIDIComms.h"
#include "MainComponent.h"
#include "PatchPatternSequence.h"
#include "PanelButton.h"
#include "PanelControl.h"
#include "PanelGraphic.h"
#include "PanelGrid.h"
#include "TextFit.h"

#include <vector>

// Every page of the real window at each of the seven window sizes: nothing leaves its page,
// nothing covers anything else, every text reads at a readable size without being cut, and
// the section titles keep clear of the lines they sit on. Measured with the fonts the widgets
// draw with.
namespace
{
using Rect = juce::Rectangle<int>;

juce::String describe (const juce::Component& c)
{
    juce::String text = c.getName();
    if (auto* b = dynamic_cast<const juce::Button*> (&c))
        text << " '" << b->getButtonText() << "'";
    if (auto* l = dynamic_cast<const juce::Label*> (&c))
        text << " '" << l->getText() << "'";
    if (auto* box = dynamic_cast<const juce::ComboBox*> (&c))
        text << " combo '" << box->getText() << "'";
    if (dynamic_cast<const juce::Slider*> (&c) != nullptr)
        text << " slider";
    return text << " " << c.getBounds().toString();
}

bool isKnob (const juce::Component& c) { return dynamic_cast<const CustomSlider*> (&c) != nullptr; }

// Two knobs may meet at their squares' corners; only their round faces take the mouse.
bool covers (const juce::Component& a, const juce::Component& b)
{
    if (isKnob (a) && isKnob (b))
    {
        const float ra = CustomSlider::grabRadius (a.getWidth(), a.getHeight());
        const float rb = CustomSlider::grabRadius (b.getWidth(), b.getHeight());
        return a.getBounds().toFloat().getCentre().getDistanceFrom (b.getBounds().toFloat().getCentre()) < ra + rb;
    }
    return a.getBounds().intersects (b.getBounds());
}

// Whether a text drawn by the toolkit's fitted drawing (squeezed to 0.7 at most, on up to
// `lines` lines broken at blanks) shows whole in a width.
bool showsWhole (const juce::Font& font, const juce::String& text, float width, int lines)
{
    if (font.getStringWidthFloat (text) * 0.7f <= width)
        return true;
    if (lines < 2)
        return false;
    auto words = juce::StringArray::fromTokens (text, " ", "");
    for (int split = 1; split < words.size(); ++split)
    {
        juce::StringArray first, second;
        for (int i = 0; i < words.size(); ++i)
            (i < split ? first : second).add (words[i]);
        if (font.getStringWidthFloat (first.joinIntoString (" ")) * 0.7f <= width
            && font.getStringWidthFloat (second.joinIntoString (" ")) * 0.7f <= width)
            return true;
    }
    return false;
}

struct Checker
{
    CustomLook& look;
    juce::String where;

    void textsFit (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (! child->isVisible() || child->getBounds().isEmpty())
                continue;
            if (auto* label = dynamic_cast<juce::Label*> (child))
                labelFits (*label);
            else if (auto* button = dynamic_cast<juce::TextButton*> (child))
                buttonFits (*button);
            textsFit (*child);
        }
    }

    void labelFits (juce::Label& label, const juce::StringArray& moreTexts = {})
    {
        if (label.getText().isEmpty() && moreTexts.isEmpty() && dynamic_cast<juce::ComboBox*> (label.getParentComponent()) == nullptr)
            return;
        if (CustomLook::drawsFitted (label))
        {
            // A combo box's label must hold every one of its items.
            juce::StringArray texts { label.getText() };
            texts.addArray (moreTexts);
            if (auto* box = dynamic_cast<juce::ComboBox*> (label.getParentComponent()))
                for (int i = 0; i < box->getNumItems(); ++i)
                    texts.add (box->getItemText (i));
            // A slider's value box must hold its widest values too.
            if (auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent()))
                texts.addArray ({ slider->getTextFromValue (slider->getMinimum()), slider->getTextFromValue (slider->getMaximum()) });
            const auto original = label.getText();
            for (const auto& text : texts)
            {
                if (text.trim().isEmpty())
                    continue;
                label.setText (text, juce::dontSendNotification);
                const auto t = look.fittedLabelText (label);
                EXPECT_TRUE (t.fits) << where << ": '" << text << "' in " << describe (label) << " of "
                                     << describe (*label.getParentComponent());
                EXPECT_GE (t.font.getHeight(), TextFit::minimumHeight) << where << ": '" << text << "' in " << describe (label);
            }
            label.setText (original, juce::dontSendNotification);
            return;
        }
        const auto area = look.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        const auto font = look.getLabelFont (label);
        const int lines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));
        EXPECT_GE (area.getHeight() + 2, (int) font.getHeight()) << where << ": " << describe (label);
        EXPECT_TRUE (showsWhole (font, label.getText(), (float) area.getWidth(), lines)) << where << ": " << describe (label);
    }

    void buttonFits (juce::TextButton& b)
    {
        const auto font = look.getTextButtonFont (b, b.getHeight());
        EXPECT_GE (font.getHeight(), TextFit::minimumHeight) << where << ": " << describe (b);
        const int half = juce::jmin (b.getWidth(), b.getHeight()) / 2;
        const int fh = juce::roundToInt (font.getHeight() * 0.6f);
        const int left = juce::jmin (fh, 2 + half / (b.isConnectedOnLeft() ? 4 : 2));
        const int right = juce::jmin (fh, 2 + half / (b.isConnectedOnRight() ? 4 : 2));
        EXPECT_TRUE (showsWhole (font, b.getButtonText(), (float) (b.getWidth() - left - right), 2)) << where << ": " << describe (b);
    }

    void nothingCovered (juce::Component& page)
    {
        std::vector<juce::Component*> shown;
        for (auto* child : page.getChildren())
            if (child->isVisible() && ! child->getBounds().isEmpty())
                shown.push_back (child);
        for (size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_TRUE (page.getLocalBounds().contains (shown[i]->getBounds())) << where << ": " << describe (*shown[i]);
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE (covers (*shown[i], *shown[j])) << where << ": " << describe (*shown[i]) << " / " << describe (*shown[j]);
        }
    }
};

// What a widget shows: a picture button the pixels its picture paints (the caps are drawn at
// the top of theirs, clear of the title on the line below), anything else its whole box.
juce::Rectangle<float> shownArea (juce::Component& c)
{
    if (dynamic_cast<juce::DrawableButton*> (&c) == nullptr)
        return c.getBounds().toFloat();

    const auto image = c.createComponentSnapshot (c.getLocalBounds(), false);
    juce::Rectangle<int> painted;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                painted = painted.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : painted.getUnion ({ x, y, 1, 1 });
    EXPECT_FALSE (painted.isEmpty()) << describe (c);
    return (painted + c.getPosition()).toFloat();
}

// The words on the panel's buttons: each reads at the smallest font or larger, in full or in
// its short form, inside its cap.
void buttonWordsRead (MainComponent& page, const juce::String& where)
{
    static const struct { int control; bool toggle; const char* word; } words[] = {
        { 34, false, "PRESET" }, { 35, false, "PRESET" }, { 36, false, "PRESET" }, { 37, false, "PRESET" }, { 38, false, "PRESET" },
        { 39, false, "NOTE" }, { 40, false, "VELOCITY" }, { 41, false, "M1" }, { 42, false, "M2" }, { 43, false, "M3" }, { 44, false, "M4" },
        { 45, false, "WAVE" }, { 45, true, "1-SHOT" }, { 46, false, "RATE" }, { 48, false, "WAVE" }, { 48, true, "1-SHOT" }, { 49, false, "RATE" },
        { 51, false, "DELAY" }, { 52, false, "ATTACK" }, { 53, false, "DECAY" }, { 53, true, "REPEAT" }, { 54, false, "SUSTAIN" },
        { 54, true, "RESTART" }, { 55, false, "RELEASE" },
    };
    for (const auto& w : words)
    {
        auto& control = page.getControl (w.control);
        auto* button = w.toggle ? control.getExtraButton() : &control.getSelectButton();
        ASSERT_NE (button, nullptr) << w.control;
        const auto& shown = button->getWord();
        const auto what = where + ": control " + juce::String (w.control) + " '" + shown.text + "' "
                        + juce::String (shown.font.getHeight()) + " px in " + shown.area.toString();
        EXPECT_EQ (button->getFullWord(), w.word) << what;
        EXPECT_TRUE (shown.text == w.word || shown.text == TextFit::shortForm (w.word)) << what;
        EXPECT_TRUE (shown.fits) << what;
        EXPECT_GE (shown.font.getHeight(), TextFit::minimumHeight) << what;
        EXPECT_LE (shown.font.getStringWidthFloat (shown.text), shown.area.getWidth() + 0.01f) << what;
        const auto cap = button->getImageBounds();
        EXPECT_TRUE (shown.area.getX() >= cap.getX() && shown.area.getRight() <= cap.getRight()
                     && button->getLocalBounds().toFloat().contains (shown.area.withX (cap.getX()).withWidth (1.0f))) << what;
    }
}

// Both knobs of each modulation control show a face of at least 6 pixels' radius.
void modulationKnobsShow (MainComponent& page, const juce::String& where)
{
    for (int n = 39; n <= 44; ++n)
        for (auto* knob : { page.getControl (n).getKnob(), page.getControl (n).getSecondKnob() })
            EXPECT_GE (CustomLook::knobRadius (knob->getWidth(), knob->getHeight()), 6) << where << ": control " << n << " " << describe (*knob);
}

// A controller slider's value never stands across the fill's edge, and contrasts with what is
// behind it on whichever side it stands (the page or the fill).
void sliderValuesRead (HoldingWindowComponent& window, MainComponent& page, const juce::String& where)
{
    for (int k = 0; k < 4; ++k)
    {
        auto& slider = page.getControllerSlider (k);
        juce::Label* valueBox = nullptr;
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                valueBox = label;
        ASSERT_NE (valueBox, nullptr);
        for (double value : { 0.0, 63.0, 127.0 })
        {
            slider.setValue (value, juce::dontSendNotification);
            const auto what = where + ": slider " + juce::String (k) + " at " + juce::String (value);
            auto& look = dynamic_cast<CustomLook&> (slider.getLookAndFeel());
            const auto text = look.fittedLabelText (*valueBox);
            const float edge = CustomLook::barFillArea (slider).getY();
            EXPECT_TRUE (text.area.getBottom() <= edge + 0.5f || text.area.getY() >= edge - 0.5f) << what << " " << text.area.toString();

            // The text's pixels: what differs between the slider drawn with and without it.
            const auto area = window.getLocalArea (&slider, slider.getLocalBounds().reduced (1));
            const auto withText = window.createComponentSnapshot (area, true, 1.0f);
            const auto original = valueBox->getText();
            valueBox->setText ({}, juce::dontSendNotification);
            const auto without = window.createComponentSnapshot (area, true, 1.0f);
            valueBox->setText (original, juce::dontSendNotification);
            float most[2] = { 0.0f, 0.0f }; // above the fill, on it
            for (int y = 0; y < withText.getHeight(); ++y)
                for (int x = 0; x < withText.getWidth(); ++x)
                {
                    const float d = std::abs (withText.getPixelAt (x, y).getPerceivedBrightness() - without.getPixelAt (x, y).getPerceivedBrightness());
                    auto& m = most[(float) (y + 1) >= edge ? 1 : 0];
                    m = juce::jmax (m, d);
                }
            for (float m : most)
                EXPECT_TRUE (m < 0.05f || m > 0.5f) << what << ": text differs from what is behind it by only " << m;
        }
        slider.setValue (63.0, juce::dontSendNotification);
    }
}

// The section titles: each box spans its drawing with a gap on both sides (so the line it
// sits on stops short of the letters), and no widget covers a title.
void titlesStandClear (MainComponent& page, const juce::String& where)
{
    const float fx = (float) (page.getWidth() - 20) / 10000.0f;
    const float fy = (float) (page.getHeight() - 20) / 10000.0f;
    for (auto& title : page.getPanelGraphics())
    {
        const auto box = title->getBoxArea (fx, fy);
        const auto content = title->getDrawable().getDrawableBounds();
        const float drawnWidth = content.getWidth() * (box.getHeight() / 1.1f) / content.getHeight();
        EXPECT_GE (box.getWidth() - drawnWidth, box.getHeight() * 0.9f) << where << " title at " << box.toString();

        // What shows of the title: its drawing (widgets placed on whole pixels may touch it
        // by less than one).
        const auto drawn = box.withSizeKeepingCentre (drawnWidth, box.getHeight() / 1.1f).reduced (0.5f);
        for (auto* child : page.getChildren())
            if (child->isVisible() && ! child->getBounds().isEmpty())
                EXPECT_FALSE (shownArea (*child).intersects (drawn)) << where << ": title " << drawn.toString() << " / " << describe (*child);
    }

    // The logo stays below the tab bar and above the first panel line.
    for (auto* child : page.getChildren())
        if (child->getName() == "kelvoLogo")
        {
            EXPECT_GE (child->getY(), 0) << where;
            EXPECT_LT ((float) child->getBottom(), PanelGrid::lines()[0].y1 * fy - 1.0f) << where;
        }
}
} // namespace

TEST_F (EditorTest, EveryPageFitsAtEveryWindowSize)
{
    for (int size = 1; size <= 7; ++size)
    {
        settings().setInt (SettingId::pluginGUIsize, size);
        auto& w = open();
        Checker check { w.getSharedLook(), {} };

        juce::Component* pages[] = { w.getEditPage(), w.getSettingsPage(), w.getLibrarianPage(), w.getFirmwarePage() };
        for (int tab = 0; tab < 4; ++tab)
        {
            w.getTabs()->setCurrentTabIndex (tab);
            auto& page = *pages[tab];
            check.where = "size " + juce::String (size) + " tab " + juce::String (tab);
            ASSERT_FALSE (page.getBounds().isEmpty()) << check.where;
            check.nothingCovered (page);
            check.textsFit (page);
        }
        titlesStandClear (*w.getEditPage(), "size " + juce::String (size));
        w.getTabs()->setCurrentTabIndex (0);
        buttonWordsRead (*w.getEditPage(), "size " + juce::String (size));
        modulationKnobsShow (*w.getEditPage(), "size " + juce::String (size));
        sliderValuesRead (w, *w.getEditPage(), "size " + juce::String (size));

        // The keys' names: some are shown, and none on a key that a scroll button covers.
        {
            auto& keys = w.getEditPage()->getKeyboard();
            int named = 0;
            for (int note = keys.getRangeStart(); note <= keys.getRangeEnd(); ++note)
            {
                if (keys.getWhiteNoteText (note).isEmpty())
                    continue;
                ++named;
                const auto key = keys.getRectangleForKey (note);
                EXPECT_TRUE (keys.getLocalBounds().toFloat().contains (key)) << "size " << size << " note " << note;
                for (auto* button : keys.getChildren())
                    if (button->isVisible())
                        EXPECT_FALSE (button->getBounds().toFloat().intersects (key)) << "size " << size << " note " << note;
            }
            EXPECT_GT (named, 0) << "size " << size;
        }

        // The value display holds the longest names and values it shows.
        auto& edit = *w.getEditPage();
        w.getTabs()->setCurrentTabIndex (0);
        check.where = "size " + juce::String (size) + " value display";
        juce::StringArray names;
        for (int n = 1; n <= edit.getNumControls(); ++n)
            for (int slot = 0; slot < 5; ++slot)
                names.addIfNotAlreadyThere (edit.getControl (n).getBinding (slot).getName());
        names.removeEmptyStrings();
        check.labelFits (edit.getNameLabel(), names);
        check.labelFits (edit.getValueLabel(), { "-54.60 semi-tones", "+60.00 semi-tones", "-12.2 octave", "12.34 seconds",
                                                 "24.0 kHz", "DRY+SOFT+HARD", "-100.0 %" });
        check.labelFits (edit.getRawValueLabel(), { "-4095", "12000" });
        window.reset();
    }
}

TEST_F (EditorTest, TheLibrarianListsShowAWholeNameFromTheMediumSizeUp)
{
    // The longest name a record holds, in row 17 of both lists. Its row is painted as the list
    // paints it and compared with the whole text drawn at the row's fitted font: a row cut
    // with "..." (or drawn at another font) differs.
    const juce::String longest ("WWWWWWWWWWWWWWWW");
    const struct { int size; bool whole; } table[] {
        { 1, true }, { 2, true }, { 3, true }, { 4, true }, { 5, true }, { 6, true }, { 7, true },
    };
    for (const auto& row : table)
    {
        settings().setInt (SettingId::pluginGUIsize, row.size);
        settings().setPresetName (16, longest);
        auto& w = open();
        w.getTabs()->setCurrentTabIndex (2);
        auto& page = *w.getLibrarianPage();
        std::vector<uint8_t> named (4096);
        settings().getStoredPreset (16, named.data());
        page.getSlots().store (RecordKind::patch, 16, named.data());
        page.refreshRows();

        for (auto* list : { page.loadSaveList.get(), page.presetsList.get() })
        {
            const auto where = "size " + juce::String (row.size) + ", list " + list->getName();
            const auto& rows = list == page.loadSaveList.get() ? page.loadSaveRows : page.presetRows;
            ASSERT_EQ (rows[16]->text, "[17] " + longest) << where;
            const int width = list->getVisibleRowWidth(), height = list->getRowHeight();
            const auto fit = CustomListBox::fitRowText (rows[16]->text, width, height);
            EXPECT_EQ (fit.fits, row.whole) << where << ": " << fit.font.getHeight() << " px, scale " << fit.font.getHorizontalScale();
            if (! row.whole)
                continue;
            EXPECT_GE (fit.font.getHeight(), TextFit::minimumHeight) << where;
            EXPECT_LE (fit.area.getRight(), (float) width) << where;

            // Ink of one colour on both, so that only the text and its font decide.
            list->setColour (juce::ListBox::textColourId, juce::Colours::black);
            juce::Image painted (juce::Image::ARGB, width, height, true), whole (juce::Image::ARGB, width, height, true);
            {
                juce::Graphics g (painted);
                list->paintListBoxItem (16, g, width, height, false);
            }
            {
                juce::Graphics g (whole);
                g.setFont (fit.font);
                g.drawText (rows[16]->text, fit.area, juce::Justification::centredLeft, false);
            }
            int differing = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    differing += painted.getPixelAt (x, y) != whole.getPixelAt (x, y) ? 1 : 0;
            EXPECT_EQ (differing, 0) << where << ": the row does not show \"" << rows[16]->text << "\" whole";
        }
        window.reset();
    }
}
