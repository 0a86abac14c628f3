#pragma once

#include "MidiPortBackend.h"

#include <memory>

// One open synthesizer output and its queue of paced packets (due times in milliseconds).
class PacedOutput
{
public:
    explicit PacedOutput (std::unique_ptr<MidiOutputPort> port);
    ~PacedOutput();

    void sendNow (const juce::MidiMessage& message);

private:
    std::unique_ptr<MidiOutputPort> port;
};
