#pragma once

#include <JuceHeader.h>

#include "MIDIConnection.h"

// Lists the synthesizer inputs or outputs of a link; the selection is the set of open
// devices. Selecting a row opens its device and deselecting it closes it; the link
// resynchronises the selection, without opening or closing anything, whenever its list changes.
class MIDIDeviceListBox : public juce::ListBox,
                          public juce::ListBoxModel
{
public:
    MIDIDeviceListBox (const juce::String& name, MIDIConnection& connection, bool isInput);
    ~MIDIDeviceListBox() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void selectedRowsChanged (int lastRowSelected) override;

    // Makes the selection exactly the rows whose device is open, at the list's new size,
    // without telling the model.
    void syncSelectionWithDevices (const MIDIConnection::DeviceList& devices);

    const juce::SparseSet<int>& getPreviousSelection() const noexcept { return previousSelection; }

    static constexpr juce::uint32 selectedRowColour = 0xFFFFF12D;

private:
    MIDIConnection& connection;
    const bool isInput;
    juce::SparseSet<int> previousSelection;
    bool syncing = false;

    JUCE_DECLARE_NON_COPYABLE (MIDIDeviceListBox)
};
