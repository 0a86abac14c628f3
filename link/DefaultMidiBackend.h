#pragma once

#include "MidiPortBackend.h"

#include <functional>
#include <memory>

// The MIDI backend of every link that is not given one: created on first use and kept for
// the rest of the process. It is JUCE's devices unless a factory was installed before that
// first use (the Standalone installs one that puts the simulated synthesizer on virtual
// ports when it is started for that).
MidiPortBackend& getDefaultMidiBackend();

// Has an effect only before the default backend's first use; returns whether it had.
bool installDefaultMidiBackendFactory (std::function<std::unique_ptr<MidiPortBackend>()> factory);
