#pragma once

#include <JuceHeader.h>

class PatchPatternSequence;

// One of the librarian's two lists, its own model: kind 0 the load/save slots of the shown
// record kind, kind 1 the 50 plug-in presets. A row dragged onto the other list copies a
// patch between a slot and a preset; the page is the drag container.
class CustomListBox : public juce::ListBox,
                      public juce::ListBoxModel,
                      public juce::DragAndDropTarget
{
public:
    static constexpr int loadSaveKind = 0;
    static constexpr int presetsKind = 1;

    CustomListBox (const juce::String& name, PatchPatternSequence* owner, int listKind);
    ~CustomListBox() override;

    // The list box's own background click handling is not used.
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void selectedRowsChanged (int lastRow) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& selectedRows) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    // 0: rows are offered for dragging and drops are taken; anything else: neither.
    void setDragDisabled (int value) noexcept { dragDisabled = value; }
    int getDragDisabled() const noexcept { return dragDisabled; }
    int getListKind() const noexcept { return listKind; }

    // Highlights one row without telling the page (the page already knows).
    void showRow (int row);

    // The row a drop at this point (list coordinates) lands on, or -1.
    int dropTargetAt (juce::Point<int> position);

    // How a row's text is drawn in a row of this size. A name too wide for the row at the
    // usual font (0.7 of the row's height) is drawn smaller, down to the smallest that reads,
    // then slightly narrower, so that the whole name shows; only when even that is too wide
    // (fits false) is it cut with "...".
    struct RowText
    {
        juce::String text;
        juce::Font font;
        juce::Rectangle<float> area;
        bool fits = false;
    };
    static RowText fitRowText (const juce::String& text, int width, int height);

private:
    PatchPatternSequence* owner;
    const int listKind;
    int dragDisabled = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomListBox)
};
