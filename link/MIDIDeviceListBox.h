#pragma once

#include <JuceHeader.h>

class MIDIConnection;

// Lists the synthesizer inputs or outputs; the selection is the set of open devices.
class MIDIDeviceListBox : public juce::ListBox,
                          private juce::ListBoxModel
{
public:
    MIDIDeviceListBox (const juce::String& name, MIDIConnection& connection, bool isInput);
    ~MIDIDeviceListBox() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;

private:
    MIDIConnection& connection;
    const bool isInput;
};
