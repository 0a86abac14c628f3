#pragma once

#include <JuceHeader.h>

#include "PanelArtwork.h"

#include <memory>

// A panel control's picture button (select button or extra toggle). A button whose image set
// has a word writes that word itself, with a real font fitted by the TextFit rules, so that it
// reads at every window size: beside the cap's drawing where both fit, else alone on a plain
// cap stretched to the button; on a preset cap above the number. Buttons of sets without a
// word show their image only.
class PanelButton : public juce::DrawableButton
{
public:
    PanelButton (const juce::String& componentName, const char* imageSet);

    // How the word is written now (button coordinates); empty text for a set without a word.
    struct Word
    {
        juce::String text;
        juce::Font font;
        juce::Rectangle<float> area;
        bool fits = false;
    };
    const Word& getWord() const noexcept { return word; }
    const juce::String& getFullWord() const noexcept { return fullWord.text; }
    // False while the plain cap stands in for the picture (the word alone).
    bool showsPicture() const noexcept { return withPicture; }

    juce::Rectangle<float> getImageBounds() const override;
    void resized() override;
    void paintOverChildren (juce::Graphics&) override;

    // The smallest drawing worth showing beside a word, in pixels.
    static constexpr float smallestPicture = 8.0f;

private:
    struct ImageSet
    {
        std::unique_ptr<juce::Drawable> normal, over, down;
        explicit ImageSet (const char* set);
        void applyTo (juce::DrawableButton&) const;
    };

    void showPicture (bool picture);
    static Word fitWord (const juce::String& text, juce::Rectangle<float> room, float largest, bool bold);
    static bool readsInFull (const Word& fitted, const juce::String& text);
    static bool boldFits (const juce::String& text, juce::Rectangle<float> area, const juce::Font& font);

    PanelArtwork::ButtonWord fullWord;
    ImageSet picture;
    std::unique_ptr<ImageSet> plain;
    bool withPicture = true;
    Word word;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelButton)
};
