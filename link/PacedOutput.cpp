#include "PacedOutput.h"

PacedOutput::PacedOutput (std::unique_ptr<MidiOutputPort> p) : port (std::move (p)) {}

PacedOutput::~PacedOutput() = default;

void PacedOutput::sendNow (const juce::MidiMessage& message)
{
    port->sendNow (message);
}
