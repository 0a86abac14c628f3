#include "KelvoEditPluginAudioProcessor.h"

KelvoEditPluginAudioProcessor::KelvoEditPluginAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

KelvoEditPluginAudioProcessor::~KelvoEditPluginAudioProcessor() = default;

void KelvoEditPluginAudioProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    midi.clear();
    audio.clear();
}

juce::AudioProcessorEditor* KelvoEditPluginAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool KelvoEditPluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KelvoEditPluginAudioProcessor();
}
