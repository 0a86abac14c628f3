#include "KelvoEditPluginAudioProcessor.h"
#include "HoldingWindowComponent.h"
#include "KelvoPluginParameter.h"
#include "MIDIProcessor.h"
#include "RecordCrc.h"

#include <cstring>

namespace
{
constexpr uint32_t stateMagic = 0x21324356; // "VC2!"

struct ObjectGroup
{
    int object;
    const char* name;
};

// The host's parameter groups, in host index order (ten parameters each).
constexpr ObjectGroup objectGroups[] = {
    { 1, "MASTER Pitch" },
    { 2, "OSC1 Level" },
    { 3, "OSC1 Pitch" },
    { 4, "OSC1 Triangle Level" },
    { 5, "OSC1 Sawtooth Level" },
    { 6, "OSC1 PWM" },
    { 7, "OSC1 PWM Level" },
    { 8, "OSC2 Phase Modulation Depth" },
    { 9, "OSC2 Level" },
    { 10, "OSC2 Pitch" },
    { 11, "OSC2 Triangle Level" },
    { 12, "OSC2 Sawtooth Level" },
    { 13, "OSC2 Square Level" },
    { 14, "OSC2 Sub Level" },
    { 15, "OSC3 Phase Modulation Depth" },
    { 16, "OSC3 Level" },
    { 17, "OSC3 Pitch" },
    { 18, "OSC3 Triangle Level" },
    { 19, "OSC3 Sawtooth Level" },
    { 20, "OSC3 PWM" },
    { 21, "OSC3 PWM Level" },
    { 22, "Noise Level" },
    { 23, "MIX Level" },
    { 24, "LPF1 Frequency" },
    { 25, "LPF1 Resonance Amount" },
    { 26, "LPF1 Output Level" },
    { 27, "HPF Frequency" },
    { 28, "HPF Output Level" },
    { 29, "FEEDBACK/EXTERN Input Level" },
    { 31, "LPF2 Frequency" },
    { 32, "LPF2 Resonance Amount" },
    { 33, "LPF2 Output Level" },
    { 35, "OUTPUT Level" },
};

struct GroupMember
{
    int parameter;
    const char* suffix; // null: the group name itself
    bool bipolar;
};

constexpr GroupMember groupMembers[] = {
    { 1, nullptr, false },
    { 20, " LFOx mod depth", true },
    { 26, " LFO mod depth", true },
    { 25, " LFO frequency", false },
    { 5, " EG mod depth", true },
    { 10, " EG delay", false },
    { 11, " EG attack", false },
    { 12, " EG decay", false },
    { 13, " EG sustain", false },
    { 14, " EG release", false },
};

struct SingleParameter
{
    const char* name;
    int parameter;
};

// Object 0's parameters. "EG4 Delay" is there twice on purpose: host projects address
// parameters by index, so the second entry keeps every later index where it has always been.
constexpr SingleParameter singleParameters[] = {
    { "LFO1 Frequency", 4 }, { "LFO2 Frequency", 5 }, { "LFO3 Frequency", 6 }, { "LFO4 Frequency", 7 },
    { "EG1 Delay", 12 }, { "EG1 Attack", 20 }, { "EG1 Decay", 28 }, { "EG1 Sustain", 36 }, { "EG1 Release", 44 },
    { "EG2 Delay", 13 }, { "EG2 Attack", 21 }, { "EG2 Decay", 29 }, { "EG2 Sustain", 37 }, { "EG2 Release", 45 },
    { "EG3 Delay", 14 }, { "EG3 Attack", 22 }, { "EG3 Decay", 30 },
    { "EG4 Delay", 15 },
    { "EG3 Sustain", 38 }, { "EG3 Release", 46 },
    { "EG4 Delay", 15 }, { "EG4 Attack", 23 }, { "EG4 Decay", 31 }, { "EG4 Sustain", 39 }, { "EG4 Release", 47 },
};

juce::String parameterIdFor (const juce::String& name)
{
    return name.trim().removeCharacters (" ");
}

// Parses the state block's XML, from a copy of the text that ends in zero bytes: the host's
// buffer must never be read beyond its size.
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int size)
{
    if (data == nullptr || size <= 8)
        return nullptr;

    auto* bytes = static_cast<const uint8_t*> (data);
    if (readU32 (bytes) != stateMagic)
        return nullptr;

    const auto length = (int32_t) readU32 (bytes + 4);
    if (length <= 0)
        return nullptr;

    const int n = juce::jmin (length, size - 8);
    juce::HeapBlock<char> text ((size_t) n + 8, true);
    std::memcpy (text.get(), bytes + 8, (size_t) n);

    // The XML reader steps over a damaged multi-byte sequence without looking for the end of
    // the text, past the string's own buffer. The plug-in only ever writes valid UTF-8, so a
    // text that is not is a damaged block.
    if (! juce::CharPointer_UTF8::isValidString (text.get(), n))
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text.get(), n));
}
} // namespace

// ---------------------------------------------------------------------------------------------
KelvoEditPluginAudioProcessor::KelvoEditPluginAudioProcessor()
    : KelvoEditPluginAudioProcessor (LinkOptions {})
{
}

KelvoEditPluginAudioProcessor::KelvoEditPluginAudioProcessor (const LinkOptions& linkOptions)
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    midiProcessor = std::make_unique<MIDIProcessor> (*this, linkOptions);
    pluginSettings.setMidiProcessor (midiProcessor.get());
    midiProcessor->loadSettings();

    for (const auto& group : objectGroups)
        addObjectParameters (group.name, group.object);

    for (const auto& single : singleParameters)
        addSingleParameter (single.name, single.parameter);

    jassert (getParameters().size() == numHostParameters);
}

KelvoEditPluginAudioProcessor::~KelvoEditPluginAudioProcessor()
{
    // The worker and the timer use everything below; they stop with the link.
    midiProcessor.reset();
    pluginSettings.setMidiProcessor (nullptr);
}

void KelvoEditPluginAudioProcessor::addObjectParameters (const juce::String& groupName, int object)
{
    for (const auto& member : groupMembers)
    {
        const auto name = member.suffix == nullptr ? groupName : groupName + "-" + member.suffix;
        int minimum = 0, maximum = 4095;

        if (member.bipolar || (member.parameter == 1 && object == 1))
            minimum = -4095;
        else if (member.parameter == 1 && (object == 3 || object == 10 || object == 17))
            maximum = 12000;

        addHostParameter (name, object, member.parameter, minimum, maximum);
    }
}

void KelvoEditPluginAudioProcessor::addSingleParameter (const juce::String& name, int parameter)
{
    addHostParameter (name, 0, parameter, 0, 4095);
}

void KelvoEditPluginAudioProcessor::addHostParameter (const juce::String& name, int object, int parameter,
                                                      int minimum, int maximum)
{
    auto* p = new KelvoPluginParameter (*this, parameterIdFor (name), name, object, parameter, minimum, maximum);
    addParameter (p);
    parameterMap.set (object * 128 + parameter, p);
}

KelvoPluginParameter* KelvoEditPluginAudioProcessor::getHostParameter (int index) const noexcept
{
    return dynamic_cast<KelvoPluginParameter*> (getParameters()[index]);
}

// ---------------------------------------------------------------------------------------------
void KelvoEditPluginAudioProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    audioThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);

    if (! midi.isEmpty())
    {
        // An event that does not fit whole is dropped; the rest still get their chance.
        for (const auto event : midi)
            midiFromHostFifo.write (event.data, event.numBytes);

        midiProcessor->wakeWorker();
    }

    midi.clear();
    audio.clear();
}

bool KelvoEditPluginAudioProcessor::writeParameterRecord (const uint8_t* record) noexcept
{
    // parameterChangeFifo has one writer side, but hosts move parameters from their audio
    // thread and from their user interface. Writers take a spin lock around the few
    // instructions of the write. The audio thread (as last seen by processBlock) never waits
    // on it: after a few attempts its record is dropped, as a full FIFO would drop it; that
    // needs another writer to be descheduled inside those few instructions.
    bool written = false;

    if (juce::Thread::getCurrentThreadId() == audioThread.load (std::memory_order_relaxed))
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            if (parameterWriteLock.tryEnter())
            {
                written = parameterChangeFifo.write (record, 4);
                parameterWriteLock.exit();
                break;
            }
        }
    }
    else
    {
        const juce::SpinLock::ScopedLockType sl (parameterWriteLock);
        written = parameterChangeFifo.write (record, 4);
    }

    if (midiProcessor != nullptr)
        midiProcessor->wakeWorker();

    return written;
}

// ---------------------------------------------------------------------------------------------
juce::AudioProcessorEditor* KelvoEditPluginAudioProcessor::createEditor()
{
    return new HoldingWindowComponent (*this);
}

int KelvoEditPluginAudioProcessor::getCurrentProgram()
{
    return pluginSettings.getCurrentPresetIndex();
}

void KelvoEditPluginAudioProcessor::setCurrentProgram (int index)
{
    if ((unsigned) index >= (unsigned) numPrograms)
        return;

    // Hosts call from any thread while holding their own locks, and may hold them on their
    // message thread too: nothing here waits for the message thread, and nothing here can be
    // refused. The preset is chosen at once; the synthesizer and an open editor follow
    // through the link.
    pluginSettings.selectPreset (index);
    midiProcessor->requestRefresh();
    midiProcessor->sendEditBufferWhenPossible();
}

const juce::String KelvoEditPluginAudioProcessor::getProgramName (int index)
{
    if ((unsigned) index >= (unsigned) numPrograms)
        return {};
    return pluginSettings.getPresetName (index);
}

void KelvoEditPluginAudioProcessor::changeProgramName (int index, const juce::String& name)
{
    pluginSettings.setPresetName (index, name);
}

// ---------------------------------------------------------------------------------------------
void KelvoEditPluginAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const auto xml = pluginSettings.createXml();

    destination.reset();
    {
        juce::MemoryOutputStream out (destination, false);
        out.writeInt ((int) stateMagic);
        out.writeInt (0);
        xml->writeTo (out, juce::XmlElement::TextFormat().singleLine().withoutHeader());
        out.writeByte (0);
    }

    writeU32 (static_cast<uint8_t*> (destination.getData()) + 4, (uint32_t) destination.getSize() - 9);
}

void KelvoEditPluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (const auto xml = parseStateBlock (data, sizeInBytes))
        pluginSettings.loadFromXml (*xml);

    midiProcessor->loadSettings();

    // As for program changes: an open editor and the synthesizer follow through the link,
    // without this host thread waiting for either.
    midiProcessor->requestEditorSettingsReload();
    midiProcessor->requestRefresh();
    midiProcessor->sendEditBufferWhenPossible();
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
