/*
 * Decides which system MIDI device names are listed, and which listed row is connected
 * automatically, by case-sensitive name matching.
 */
#include "DeviceNameFilter.h"

bool isKelvoDeviceName (const juce::String& name)
{
    return name.indexOfWholeWord ("Kelvo") >= 0;
}

juce::StringArray filterDeviceNames (const juce::StringArray& systemNames, bool hideNonKelvo)
{
    if (! hideNonKelvo)
        return systemNames;

    juce::StringArray kept;
    for (const auto& name : systemNames)
        if (isKelvoDeviceName (name))
            kept.add (name);
    return kept;
}

int findAutoConnectRow (const juce::StringArray& listedNames)
{
    for (int row = 0; row < listedNames.size(); ++row)
        if (listedNames[row].contains ("Kelvo-6"))
            return row;
    return -1;
}
