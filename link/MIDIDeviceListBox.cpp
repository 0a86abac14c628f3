#include "MIDIDeviceListBox.h"
#include "MIDIConnection.h"

MIDIDeviceListBox::MIDIDeviceListBox (const juce::String& name, MIDIConnection& c, bool input)
    : juce::ListBox (name, nullptr), connection (c), isInput (input)
{
    setModel (this);
}

MIDIDeviceListBox::~MIDIDeviceListBox() = default;

int MIDIDeviceListBox::getNumRows()
{
    return isInput ? connection.getNumInputs() : connection.getNumOutputs();
}

void MIDIDeviceListBox::paintListBoxItem (int, juce::Graphics&, int, int, bool) {}
