// Compiled into the Standalone application only: started with KELVOEDIT_SIMULATOR=1 in its
// environment, or with --simulator on its command line, it talks to the simulated Kelvo-6
// on virtual ports instead of the system's MIDI devices.
#include "DefaultMidiBackend.h"
#include "SimMidiPorts.h"

#include <cstdlib>
#include <cstring>

namespace
{
bool simulatorWanted()
{
    if (const char* env = std::getenv ("KELVOEDIT_SIMULATOR"); env != nullptr && std::strcmp (env, "1") == 0)
        return true;
    return juce::JUCEApplicationBase::getCommandLineParameterArray().contains ("--simulator");
}

// The factory runs when the first link is built, after the application has started, so the
// command line is known by then.
const bool hookInstalled = installDefaultMidiBackendFactory ([]() -> std::unique_ptr<MidiPortBackend>
{
    return simulatorWanted() ? makeSimulatorBackend() : nullptr;
});
} // namespace
