#include "PanelButton.h"

#include "TextFit.h"

using ArtState = PanelArtwork::ButtonState;
using PanelArtwork::WordPlace;

PanelButton::ImageSet::ImageSet (const char* set)
    : normal (PanelArtwork::createButtonImage (set, ArtState::normal)),
      over (PanelArtwork::createButtonImage (set, ArtState::over)),
      down (PanelArtwork::createButtonImage (set, ArtState::down))
{
    if (normal == nullptr)
        normal = PanelArtwork::createMissingImage ("Image N/A!");
}

void PanelButton::ImageSet::applyTo (juce::DrawableButton& button) const
{
    // The down image is also the image while the button is on.
    button.setImages (normal.get(), over.get(), down.get(), nullptr, down.get());
}

PanelButton::PanelButton (const juce::String& componentName, const char* imageSet)
    : juce::DrawableButton (componentName, juce::DrawableButton::ImageFitted),
      fullWord (PanelArtwork::getButtonWord (imageSet)),
      picture (imageSet)
{
    if (fullWord.place == WordPlace::besidePicture)
        plain = std::make_unique<ImageSet> (PanelArtwork::plainCapSet);
    picture.applyTo (*this);
}

juce::Rectangle<float> PanelButton::getImageBounds() const
{
    // A worded cap takes the button's full height (the word needs it on small windows); bar
    // caps keep up to two pixels at either side, so that neighbouring caps stay apart.
    const auto r = getLocalBounds().toFloat();
    switch (fullWord.place)
    {
        case WordPlace::besidePicture: return r.reduced (juce::jmin (2.0f, r.getWidth() * 0.05f), 0.0f);
        case WordPlace::abovePicture:  return r;
        case WordPlace::none:          break;
    }
    return juce::DrawableButton::getImageBounds();
}

PanelButton::Word PanelButton::fitWord (const juce::String& text, juce::Rectangle<float> room, float largest, bool bold)
{
    // An area lower than the smallest font still takes it: a word in capitals inks only the
    // upper two thirds of its font's height.
    const auto area = room.withSizeKeepingCentre (room.getWidth(), juce::jmax (room.getHeight(), TextFit::minimumHeight));
    const juce::Font font (juce::jmax (TextFit::minimumHeight, largest), bold ? juce::Font::bold : juce::Font::plain);
    const auto choice = TextFit::choose (font, text, area.getWidth(), area.getHeight());
    return { choice.text, TextFit::fontFor (font, choice), area, choice.fits };
}

void PanelButton::showPicture (bool shown)
{
    if (plain == nullptr || shown == withPicture)
        return;
    withPicture = shown;
    // The plain cap has no drawing to keep in proportion: it takes the button's shape.
    setButtonStyle (shown ? juce::DrawableButton::ImageFitted : juce::DrawableButton::ImageStretched);
    (shown ? picture : *plain).applyTo (*this);
}

void PanelButton::resized()
{
    const auto bounds = getImageBounds();
    const auto drawn = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                           .appliedTo (picture.normal->getDrawableBounds(), bounds);

    switch (fullWord.place)
    {
        case WordPlace::besidePicture:
        {
            // The words beside the drawings where every word of the row reads there in full,
            // unsqueezed, and the drawing is large enough to make out; else the word alone on
            // the cap. The words of a row share one font, the one its widest word takes.
            const auto room = PanelArtwork::wordRoom (WordPlace::besidePicture, drawn);
            const auto widest = fitWord (fullWord.widestInRow, room, juce::jmin (16.0f, 0.7f * drawn.getHeight()), false);
            const bool shown = 0.72f * drawn.getHeight() >= smallestPicture && readsInFull (widest, fullWord.widestInRow);
            showPicture (shown);
            const auto area = shown ? room : bounds.reduced (juce::jmax (1.5f, bounds.getWidth() * 0.05f), 0.0f);
            const auto rowFont = shown ? widest.font
                                       : fitWord (fullWord.widestInRow, area, juce::jmin (16.0f, 0.7f * bounds.getHeight()), false).font;
            word = fitWord (fullWord.text, area, rowFont.getHeight(), boldFits (fullWord.widestInRow, area, rowFont));
            break;
        }
        case WordPlace::abovePicture:
        {
            const auto room = PanelArtwork::wordRoom (WordPlace::abovePicture, drawn);
            const auto plainWord = fitWord (fullWord.text, room, 0.6f * room.getHeight(), false);
            word = fitWord (fullWord.text, room, plainWord.font.getHeight(), boldFits (plainWord.text, room, plainWord.font));
            break;
        }
        case WordPlace::none:
            break;
    }

    juce::DrawableButton::resized();
}

bool PanelButton::readsInFull (const Word& fitted, const juce::String& text)
{
    return fitted.fits && fitted.text == text && fitted.font.getHorizontalScale() >= 1.0f;
}

bool PanelButton::boldFits (const juce::String& text, juce::Rectangle<float> area, const juce::Font& font)
{
    // Small words read better plain; from 12 pixels up, bold, where it fits at the same height.
    if (font.getHeight() < 12.0f)
        return false;
    const auto bold = fitWord (text, area, font.getHeight(), true);
    return readsInFull (bold, text) && bold.font.getHeight() >= font.getHeight();
}

void PanelButton::paintOverChildren (juce::Graphics& g)
{
    if (word.text.isEmpty())
        return;

    // The colour the artwork draws in for the image shown: the down image also stands for "on".
    const auto state = getToggleState() || isDown() ? ArtState::down
                     : isOver()                     ? ArtState::over
                                                    : ArtState::normal;
    g.setColour (PanelArtwork::inkOf (state).withMultipliedAlpha (isEnabled() ? 1.0f : 0.4f));
    g.setFont (word.font);
    g.drawText (word.text, word.area, juce::Justification::centred, false);
}
