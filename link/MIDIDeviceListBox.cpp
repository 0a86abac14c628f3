/*
 * Acts as its own list model: the row count and row names come from the link's device list for
 * this box's direction. selectedRowsChanged compares the new selection with previousSelection and
 * turns the difference into closeDevice and openDevice calls. syncSelectionWithDevices rebuilds
 * the selection from the devices that are open, with syncing set so the change handler ignores it.
 * previousSelection is the shared state that keeps the two paths in step.
 */
#include "MIDIDeviceListBox.h"

MIDIDeviceListBox::MIDIDeviceListBox (const juce::String& name, MIDIConnection& c, bool input)
    : juce::ListBox (name, nullptr), connection (c), isInput (input)
{
    // The box is its own model, so the model is set only once the ListBox base exists, and the
    // destructor clears it before the members go.
    setModel (this);
    setOutlineThickness (1);
    setMultipleSelectionEnabled (true);
    setClickingTogglesRowSelection (true);
}

MIDIDeviceListBox::~MIDIDeviceListBox()
{
    setModel (nullptr);
}

int MIDIDeviceListBox::getNumRows()
{
    return isInput ? connection.getNumInputs() : connection.getNumOutputs();
}

void MIDIDeviceListBox::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    const auto textId = juce::ListBox::textColourId;
    // Black is used only when neither the box nor its look-and-feel sets a text colour.
    auto textColour = (isColourSpecified (textId) || getLookAndFeel().isColourSpecified (textId))
                          ? findColour (textId)
                          : juce::Colours::black;

    if (rowIsSelected)
    {
        g.fillAll (juce::Colour (selectedRowColour));
        textColour = juce::Colours::black;
    }

    g.setColour (textColour);
    g.setFont ((float) height * 0.7f);

    // The row count is read again because the list may have shrunk, and getDeviceEntry may still
    // return null.
    if (row < getNumRows())
        if (auto entry = connection.getDeviceEntry (row, isInput))
            g.drawText (entry->name, 5, 0, width, height, juce::Justification::centredLeft, true);
}

void MIDIDeviceListBox::selectedRowsChanged (int)
{
    // Set during syncSelectionWithDevices, so a resynchronisation opens and closes nothing.
    if (syncing)
        return;

    const auto current = getSelectedRows();
    if (current == previousSelection)
        return;

    // Closes come before opens: going from {0,1} to {1,2} closes row 0 first, then opens row 2.
    for (int i = 0; i < previousSelection.size(); ++i)
        if (! current.contains (previousSelection[i]))
            connection.closeDevice (isInput, previousSelection[i]);

    for (int i = 0; i < current.size(); ++i)
        if (! previousSelection.contains (current[i]))
            connection.openDevice (isInput, current[i]);

    previousSelection = current;
}

void MIDIDeviceListBox::syncSelectionWithDevices (const MIDIConnection::DeviceList& devices)
{
    juce::SparseSet<int> open;
    for (int row = 0; row < devices.size(); ++row)
    {
        auto* entry = devices.getObjectPointerUnchecked (row);
        if (isInput ? entry->input != nullptr : entry->output != nullptr)
            open.addRange ({ row, row + 1 });
    }

    // Clearing before the row count changes keeps the list box from trimming an old
    // selection past the new end, which would tell the model.
    const juce::ScopedValueSetter<bool> quiet (syncing, true);
    setSelectedRows ({}, juce::dontSendNotification);
    updateContent();
    setSelectedRows (open, juce::dontSendNotification);
    // The next user click is compared against the devices actually open.
    previousSelection = open;
    repaint();
}
