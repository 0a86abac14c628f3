/*
 * Draws and drives one librarian list as its own model. Row counts and row texts come from the
 * owning page's loadSaveRows or presetRows, chosen by listKind. A selection change reaches the
 * page through listRowSelected, and a drag offers the first selected row's index as an int. A drop
 * is checked with LibrarianDrop, placed on a row by dropTargetAt and handed to the page's
 * rowDropped as source and target rows, while showRow moves the highlight without telling the
 * page.
 */
#include "CustomListBox.h"

#include "LibrarianDrop.h"
#include "PatchPatternSequence.h"
#include "TextFit.h"

namespace
{
constexpr juce::uint32 selectedRowColour = 0xFFFFF12D;
}

CustomListBox::CustomListBox (const juce::String& name, PatchPatternSequence* pageOwner, int kind)
    : juce::ListBox (name, nullptr), owner (pageOwner), listKind (kind)
{
    // The list is its own model, and single selection makes selectedRows[0] the only row a drag
    // can carry.
    setModel (this);
    setOutlineThickness (1);
    setMultipleSelectionEnabled (false);
}

CustomListBox::~CustomListBox()
{
    // The list box must not reach its model while it is being taken apart.
    setModel (nullptr);
}

int CustomListBox::getNumRows()
{
    // Any kind other than loadSaveKind reads presetRows, the same choice paintListBoxItem makes.
    return listKind == loadSaveKind ? owner->loadSaveRows.size() : owner->presetRows.size();
}

void CustomListBox::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    auto textColour = juce::Colours::black;
    // A configured text colour is used only when the component or its look-and-feel sets one;
    // otherwise the text stays black.
    if (isColourSpecified (juce::ListBox::textColourId) || getLookAndFeel().isColourSpecified (juce::ListBox::textColourId))
        textColour = findColour (juce::ListBox::textColourId);

    // A selected row gets the fixed fill and black text, whatever text colour is configured.
    if (rowIsSelected)
    {
        g.fillAll (juce::Colour (selectedRowColour));
        textColour = juce::Colours::black;
    }

    const auto& rows = listKind == loadSaveKind ? owner->loadSaveRows : owner->presetRows;
    // A row index outside the page's current rows gets at most the selection fill and no text.
    if (row < 0 || row >= rows.size())
        return;

    const auto fit = fitRowText (rows[row]->text, width, height);
    g.setColour (textColour);
    g.setFont (fit.font);
    g.drawText (fit.text, fit.area, juce::Justification::centredLeft, true);
}

CustomListBox::RowText CustomListBox::fitRowText (const juce::String& text, int width, int height)
{
    // A margin of 5 on either side, so the last letter never touches the list's edge.
    const juce::Rectangle<float> area (5.0f, 0.0f, (float) juce::jmax (0, width - 10), (float) height);
    // The font starts at 0.7 of the row height: a 20-pixel row of width 100 tries a 14-point font
    // in a 90-pixel area.
    const juce::Font font ((float) height * 0.7f);
    const auto choice = TextFit::choose (font, text, area.getWidth(), area.getHeight());
    return { choice.text, TextFit::fontFor (font, choice), area, choice.fits };
}

void CustomListBox::selectedRowsChanged (int lastRow)
{
    owner->listRowSelected (*this, lastRow);
}

juce::var CustomListBox::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    // A string rather than an int, so that no list's isInterestedInDragSource accepts a drag
    // started while dragging is disabled or with nothing selected.
    if (dragDisabled != 0 || selectedRows.isEmpty())
        return "invalid";
    return selectedRows[0];
}

bool CustomListBox::isInterestedInDragSource (const SourceDetails& details)
{
    // The drag may start on a row component inside the list, so its parent list is searched for as
    // well.
    auto* sourceList = dynamic_cast<CustomListBox*> (details.sourceComponent.get());
    if (sourceList == nullptr)
        if (auto* c = details.sourceComponent.get())
            sourceList = c->findParentComponentOfClass<CustomListBox>();

    // Only a different list of the same page counts as the other list; a drop back onto this list
    // does not.
    const bool fromOtherList = sourceList != nullptr && sourceList != this && sourceList->owner == owner;
    return LibrarianDrop::accepts (dragDisabled != 0, details.description.isInt(), fromOtherList);
}

int CustomListBox::dropTargetAt (juce::Point<int> position)
{
    auto* view = getViewport();
    // With no viewport, the top and the scroll offset are both taken as 0.
    const int viewportTop = view != nullptr ? view->getY() : 0;
    const int scrollY = view != nullptr ? view->getViewPositionY() : 0;
    return LibrarianDrop::targetRow (position.x, position.y, getWidth(), viewportTop, scrollY,
                                     getRowHeight(), getNumRows());
}

void CustomListBox::itemDropped (const SourceDetails& details)
{
    // The hover check is made again, so a drop that would not be accepted does nothing.
    if (! isInterestedInDragSource (details))
        return;

    const int target = dropTargetAt (details.localPosition);
    const int source = (int) details.description;
    // A target of -1 (no row under the point) copies nothing, but the list is still repainted.
    if (target >= 0)
        owner->rowDropped (*this, source, target);
    repaint();
}

void CustomListBox::showRow (int row)
{
    juce::SparseSet<int> rows;
    // A negative row clears the selection; dontSendNotification keeps selectedRowsChanged, and so
    // listRowSelected, from being called.
    if (row >= 0)
        rows.addRange ({ row, row + 1 });
    setSelectedRows (rows, juce::dontSendNotification);
}
