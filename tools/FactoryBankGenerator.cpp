// Writes the four factory banks (4 x 50 patches, 819200 bytes) that the plug-in embeds.
// Every patch is built through the patch field map, exactly as parameter changes from the
// panel would write it, so the image stays in step with the map.
//
//   factory_bank_gen <file>          write the banks
//   factory_bank_gen --check <file>  exit 1 unless <file> holds exactly what would be written

#include "PatchFieldMap.h"
#include "PatchRecord.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
// Four banks of fifty give the 200 records that generate checks, and also the number of distinct
// names it requires.
constexpr int numBanks = 4;
constexpr int patchesPerBank = 50;

// Object numbers.
enum : int
{
    // Object 30 and object 34 are not named here, so the builder never sets them apart from the
    // reset in its constructor.
    masterPitch = 1,
    osc1Level = 2, osc1Pitch = 3, osc1Tri = 4, osc1Saw = 5, osc1Pwm = 6, osc1PwmLevel = 7,
    osc2Pm = 8, osc2Level = 9, osc2Pitch = 10, osc2Tri = 11, osc2Saw = 12, osc2Square = 13, osc2Sub = 14,
    osc3Pm = 15, osc3Level = 16, osc3Pitch = 17, osc3Tri = 18, osc3Saw = 19, osc3Pwm = 20, osc3PwmLevel = 21,
    noiseLevel = 22, mixLevel = 23,
    lpf1Freq = 24, lpf1Reso = 25, lpf1Out = 26, hpfFreq = 27, hpfOut = 28, feedbackIn = 29,
    lpf2Freq = 31, lpf2Reso = 32, lpf2Out = 33, outputLevel = 35
};

// Parameter numbers inside an object block.
enum : int
{
    // egChoice, lfoxChoice and lfoxAmount are set raw through set, so they get the same 8192
    // offset as every other non-pitch parameter.
    mainValue = 1, egDepth = 5, egDelay = 10, egAttack = 11, egDecay = 12, egSustain = 13,
    egRelease = 14, lfoxAmount = 20, lfoRate = 25, lfoAmount = 26, velocityAmount = 50,
    lfoWaveform = 85, egChoice = 70, lfoxChoice = 80
};

// Deterministic so that the image only changes when this file or the field map does.
struct Random
{
    // Only next changes this state, so every value a Random gives depends on its seed and on how
    // many draws came before it.
    uint32_t state;

    // The seed is spread over the 32 bits before the first draw, and that first result is thrown
    // away, so the close seeds generate passes (2, 3, 4 …) do not start from nearly equal states.
    explicit Random (uint32_t seed) : state (seed * 2654435761u + 0x9E3779B9u) { next(); }

    // A 32-bit xorshift step with shifts 13, 17 and 5: each call changes the state and returns the
    // new value.
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    // Uniform in [low, high].
    double range (double low, double high) { return low + (high - low) * (next() % 10001) / 10000.0; }
    // The result is inclusive at both ends: pick (0, 1) is 0 or 1, because next() % 2 is added to
    // 0.
    int pick (int low, int high) { return low + (int) (next() % (uint32_t) (high - low + 1)); }
};

// Times are in milliseconds and sustain is a percent; the builder turns them into panel values
// through timeValue and percent.
struct Envelope
{
    double attackMs, decayMs, sustainPercent, releaseMs;
};

// Holds one patch record and changes it only through applyParameterRecord, so every field it
// writes goes through the field map the same way a parameter change from the panel does.
class PatchBuilder
{
public:
    // The order is fixed: zero the record, stamp the header, reset each object from 1 to 35, then
    // write the global block as object 0.
    PatchBuilder()
    {
        // record is already zero-initialized; this fill also clears it again before the header is
        // stamped.
        record.fill (0);
        stampPatchHeader (record.data());

        // Objects 1 through 35 are each passed to resetObjectFields, including the two numbers the
        // enum leaves out.
        for (int object = 1; object <= 35; ++object)
            resetObjectFields (record.data(), object);

        // Global LFOs slow and free running, global EGs open, so that nothing in the
        // global block holds a time of zero.
        for (int n = 0; n < 4; ++n)
        {
            // For n = 0..3 this gives values 600, 900, 1200 and 1500; set then sends each one as
            // value + 8192.
            set (0, 4 + n, 600 + 300 * n);
            set (0, 12 + n, 0);
            set (0, 20 + n, 0);
            // timeValue (300.0) is lround (394.76 × ln 300) = lround (2251.6) = 2252.
            set (0, 28 + n, timeValue (300.0));
            set (0, 36 + n, 4095);
            set (0, 44 + n, timeValue (300.0));
        }
    }

    // A panel value: offset by 8192 on the wire, except the oscillator pitches.
    void set (int object, int parameter, int value)
    {
        // Plain values from −4095 to 4095 become 4097 to 12287 on the wire, and raw pitches from 0
        // to 12000 stay as they are, so both fit in 14 bits.
        const int wire = (isPitchObject (object) && parameter == mainValue) ? value : value + 8192;
        // The wire value is split into two 7-bit bytes with the high byte first; for example a
        // value of 0 becomes wire 8192, which gives the bytes 64 and 0.
        const uint8_t nrpn[4] = { (uint8_t) object, (uint8_t) parameter,
                                  (uint8_t) ((wire >> 7) & 0x7F), (uint8_t) (wire & 0x7F) };
        applyParameterRecord (record.data(), nrpn);
    }

    // The full scale is ±100 %, which maps to ±4095; for example 80 % becomes 80 × 40.95 = 3276.
    void percent (int object, int parameter, double p) { set (object, parameter, clampValue (std::lround (p * 40.95), -4095, 4095)); }

    // Envelope times grow as e^(value / 394.76) ms.
    static int timeValue (double ms) { return clampValue (std::lround (394.76 * std::log (std::max (ms, 1.0))), 0, 4095); }

    // Oscillator pitch: 6000 is the note played, 100 per semitone.
    void pitch (int object, double semitones) { set (object, mainValue, clampValue (std::lround (6000 + semitones * 100.0), 0, 12000)); }

    // Filter cut-off: 110 Hz at the filter's base value, one octave per 333.
    void cutoff (int object, double hz)
    {
        // LPF1 has 700 as its base, while HPF and LPF2 have 500. For example, 880 Hz on LPF1 is
        // three octaves above 110 Hz, so it gives 700 + 999 = 1699.
        const int base = object == lpf1Freq ? 700 : 500;
        // Very low frequencies clamp to 0: the default HPF of 20 Hz gives 500 − 819 = −319, which
        // becomes 0. LPF2 at 20000 Hz gives 3000.
        set (object, mainValue, clampValue (std::lround (base + 333.0 * std::log2 (hz / 110.0)), 0, 4095));
    }

    void envelope (int object, double depthPercent, const Envelope& e)
    {
        // 255 is written as it stands, and set offsets it like any non-pitch value.
        set (object, egChoice, 255);
        percent (object, egDepth, depthPercent);
        set (object, egDelay, 0);
        set (object, egAttack, timeValue (e.attackMs));
        set (object, egDecay, timeValue (e.decayMs));
        percent (object, egSustain, e.sustainPercent);
        set (object, egRelease, timeValue (e.releaseMs));
    }

    // rateValue and waveform are raw panel numbers, and only the amount is given as a percent.
    void lfo (int object, int rateValue, double amountPercent, int waveform = 0)
    {
        set (object, lfoRate, rateValue);
        set (object, lfoWaveform, waveform);
        percent (object, lfoAmount, amountPercent);
    }

    // The header is stamped again after the name is written, so stamping the header is the last
    // write to the record here, just as it is in the constructor.
    void name (const std::string& text) { setPatchName (text, record.data()); stampPatchHeader (record.data()); }

    const std::array<uint8_t, patchRecordSize>& data() const { return record; }

private:
    // This takes long because lround returns long; it clamps first and only then narrows to int.
    static int clampValue (long v, int low, int high) { return (int) std::min<long> (std::max<long> (v, low), high); }

    std::array<uint8_t, patchRecordSize> record {};
};

// The shape of a sound; every factory patch is one of these with its own variations.
struct Voice
{
    // Each level is a percent and goes through PatchBuilder::percent, so any value above 100 is
    // clamped to 4095.
    double saw1 = 100, tri1 = 0, pwm1 = 0;                 // OSC1 waveform levels, percent
    double osc2 = 0, saw2 = 0, square2 = 0, sub2 = 0;      // OSC2 level and waveforms
    // detuneCents raises OSC2 and lowers OSC3 by the same amount, so the two pitches spread evenly
    // around their semitone offsets.
    double osc2Semitones = 0, detuneCents = 0;
    double osc3 = 0, saw3 = 0, tri3 = 0;                   // OSC3 level and waveforms
    double osc3Semitones = 0;
    double noise = 0;
    // With these defaults, LPF1 sits at 3200 (20000 Hz) and the HPF clamps to 0 (20 Hz).
    double cutoffHz = 20000, resonance = 0, hpfHz = 20;
    double filterEnvPercent = 0;
    Envelope filterEnv { 1, 300, 100, 300 };
    Envelope ampEnv { 2, 300, 100, 250 };
    double vibratoPercent = 0;
    double pwmModPercent = 0;
    double velocityPercent = 20;
    double outputPercent = 80;
};

// A later set on the same field replaces the earlier one, so each optional step, such as an
// envelope or an LFO, only adds to the fixed settings written before it.
void build (PatchBuilder& b, const Voice& v)
{
    b.percent (osc1Level, mainValue, 90);
    b.percent (osc1Saw, mainValue, v.saw1);
    b.percent (osc1Tri, mainValue, v.tri1);
    b.percent (osc1PwmLevel, mainValue, v.pwm1);
    b.percent (osc1Pwm, mainValue, 50);
    // The PWM width stays at 50 %, and when pwmModPercent is nonzero an LFO with rate 700 and
    // waveform 1 moves it.
    if (v.pwmModPercent != 0)
        b.lfo (osc1Pwm, 700, v.pwmModPercent, 1);

    b.percent (osc2Level, mainValue, v.osc2);
    b.percent (osc2Saw, mainValue, v.saw2);
    b.percent (osc2Square, mainValue, v.square2);
    b.percent (osc2Sub, mainValue, v.sub2);
    b.pitch (osc2Pitch, v.osc2Semitones + v.detuneCents / 100.0);

    b.percent (osc3Level, mainValue, v.osc3);
    b.percent (osc3Saw, mainValue, v.saw3);
    b.percent (osc3Tri, mainValue, v.tri3);
    b.pitch (osc3Pitch, v.osc3Semitones - v.detuneCents / 100.0);

    b.percent (noiseLevel, mainValue, v.noise);
    b.percent (mixLevel, mainValue, 80);

    b.cutoff (lpf1Freq, v.cutoffHz);
    b.percent (lpf1Reso, mainValue, v.resonance);
    b.percent (lpf1Out, mainValue, 85);
    if (v.filterEnvPercent != 0)
        b.envelope (lpf1Freq, v.filterEnvPercent, v.filterEnv);

    b.cutoff (hpfFreq, v.hpfHz);
    b.percent (hpfOut, mainValue, 85);
    b.cutoff (lpf2Freq, 20000);
    b.percent (lpf2Out, mainValue, 85);

    if (v.vibratoPercent != 0)
        b.lfo (masterPitch, 1900, v.vibratoPercent);

    // The output's main level is set to 0, so what you hear of the level comes from the amp
    // envelope, with outputPercent as its depth.
    b.percent (outputLevel, mainValue, 0);
    b.envelope (outputLevel, v.outputPercent, v.ampEnv);
    b.percent (outputLevel, velocityAmount, v.velocityPercent);
}

// Sound families. Each takes the variant's own random source, so patches of one family
// differ in brightness, detune and envelope while keeping their character.
Voice pad (Random& r)
{
    // Every r.range and r.pick call takes the next value from the patch's own sequence, so adding,
    // removing or reordering a call here changes every later value in the same patch and makes
    // --check fail until the image is written again.
    Voice v;
    v.saw1 = 80; v.osc2 = 75; v.saw2 = 80; v.detuneCents = r.range (4, 12);
    v.osc3 = r.range (0, 50); v.tri3 = 60; v.osc3Semitones = 12;
    v.cutoffHz = r.range (900, 3500); v.resonance = r.range (5, 25);
    v.filterEnvPercent = r.range (10, 30); v.filterEnv = { r.range (400, 1500), r.range (800, 3000), 60, 2000 };
    v.ampEnv = { r.range (300, 1500), 2000, 90, r.range (1200, 3500) };
    v.vibratoPercent = 2; v.velocityPercent = 10;
    return v;
}

Voice strings (Random& r)
{
    Voice v;
    v.saw1 = 90; v.osc2 = 85; v.saw2 = 90; v.detuneCents = r.range (6, 15);
    v.cutoffHz = r.range (2500, 6000); v.resonance = 5; v.hpfHz = r.range (80, 250);
    v.ampEnv = { r.range (120, 500), 1500, 95, r.range (600, 1500) };
    v.vibratoPercent = r.range (2, 4); v.velocityPercent = 25;
    return v;
}

Voice bass (Random& r)
{
    Voice v;
    v.saw1 = 100; v.osc2 = 70; v.square2 = 70; v.sub2 = r.range (40, 90); v.osc2Semitones = -12;
    v.cutoffHz = r.range (250, 900); v.resonance = r.range (15, 55);
    v.filterEnvPercent = r.range (25, 55); v.filterEnv = { 1, r.range (120, 450), 15, 150 };
    v.ampEnv = { 1, 600, 85, r.range (60, 160) };
    v.velocityPercent = 35; v.outputPercent = 85;
    return v;
}

Voice subBass (Random& r)
{
    Voice v;
    v.saw1 = 0; v.tri1 = 100; v.osc2 = 80; v.sub2 = 100; v.osc2Semitones = -12;
    v.cutoffHz = r.range (180, 450);
    v.ampEnv = { r.range (1, 8), 400, 100, r.range (80, 200) };
    v.velocityPercent = 15; v.outputPercent = 90;
    return v;
}

Voice lead (Random& r)
{
    Voice v;
    v.saw1 = 100; v.osc2 = 80; v.saw2 = r.range (40, 100); v.square2 = r.range (0, 60);
    // Each lead picks its OSC2 interval, an octave or a fifth, from one draw.
    v.osc2Semitones = r.pick (0, 1) ? 12 : 7; v.detuneCents = r.range (3, 8);
    v.cutoffHz = r.range (1800, 6000); v.resonance = r.range (20, 45);
    v.filterEnvPercent = r.range (15, 35); v.filterEnv = { 1, r.range (200, 700), 40, 300 };
    v.ampEnv = { 2, 800, 90, r.range (150, 400) };
    v.vibratoPercent = r.range (3, 6); v.velocityPercent = 30;
    return v;
}

Voice brass (Random& r)
{
    Voice v;
    v.saw1 = 100; v.osc2 = 85; v.saw2 = 100; v.detuneCents = r.range (5, 10);
    v.cutoffHz = r.range (700, 1500); v.resonance = 10;
    v.filterEnvPercent = r.range (35, 55); v.filterEnv = { r.range (40, 120), r.range (300, 700), 55, 250 };
    v.ampEnv = { r.range (20, 80), 700, 85, r.range (200, 400) };
    v.vibratoPercent = 2; v.velocityPercent = 40;
    return v;
}

Voice keys (Random& r)
{
    Voice v;
    v.saw1 = 0; v.tri1 = 100; v.pwm1 = 40; v.osc2 = 50; v.square2 = 60; v.osc2Semitones = 12;
    v.cutoffHz = r.range (1500, 4500); v.resonance = 5;
    v.filterEnvPercent = r.range (15, 30); v.filterEnv = { 1, r.range (500, 1500), 30, 500 };
    v.ampEnv = { 1, r.range (1200, 3000), r.range (20, 45), r.range (300, 700) };
    v.velocityPercent = 45;
    return v;
}

Voice pluck (Random& r)
{
    Voice v;
    v.saw1 = 90; v.osc2 = 60; v.square2 = 80; v.osc2Semitones = r.pick (0, 1) ? 12 : 0; v.detuneCents = 4;
    v.cutoffHz = r.range (400, 1200); v.resonance = r.range (20, 40);
    v.filterEnvPercent = r.range (40, 65); v.filterEnv = { 1, r.range (120, 350), 0, 200 };
    v.ampEnv = { 1, r.range (250, 700), 0, r.range (200, 500) };
    v.velocityPercent = 50;
    return v;
}

Voice bell (Random& r)
{
    Voice v;
    v.saw1 = 0; v.tri1 = 100; v.osc2 = 70; v.square2 = 0; v.saw2 = 0;
    // The OSC3 interval is 19 or 24 semitones, depending on one draw.
    v.osc3 = 60; v.tri3 = 100; v.osc3Semitones = r.pick (0, 1) ? 19 : 24; v.osc2Semitones = 12;
    v.detuneCents = r.range (1, 4);
    v.cutoffHz = r.range (5000, 12000);
    v.ampEnv = { 1, r.range (1500, 4000), 0, r.range (1500, 4000) };
    v.velocityPercent = 35;
    return v;
}

Voice organ (Random& r)
{
    Voice v;
    v.saw1 = 0; v.tri1 = 100; v.osc2 = 70; v.square2 = 50; v.osc2Semitones = 12;
    v.osc3 = r.range (30, 70); v.tri3 = 100; v.osc3Semitones = 19;
    v.cutoffHz = r.range (3000, 8000);
    v.ampEnv = { 4, 100, 100, r.range (40, 120) };
    v.vibratoPercent = r.range (0, 3); v.velocityPercent = 0;
    return v;
}

Voice sweep (Random& r)
{
    Voice v;
    v.saw1 = 100; v.osc2 = 80; v.saw2 = 100; v.detuneCents = r.range (10, 25);
    v.noise = r.range (0, 25);
    v.cutoffHz = r.range (200, 600); v.resonance = r.range (40, 70);
    v.filterEnvPercent = r.range (45, 75); v.filterEnv = { r.range (1500, 5000), r.range (3000, 8000), 40, 4000 };
    v.ampEnv = { r.range (500, 2500), 3000, 90, r.range (2500, 6000) };
    v.velocityPercent = 10;
    return v;
}

Voice noiseHit (Random& r)
{
    Voice v;
    v.saw1 = 0; v.noise = 100; v.osc2 = 0;
    v.cutoffHz = r.range (2000, 9000); v.resonance = r.range (10, 50); v.hpfHz = r.range (150, 900);
    v.ampEnv = { 1, r.range (80, 400), 0, r.range (60, 300) };
    v.velocityPercent = 60;
    return v;
}

Voice pulse (Random& r)
{
    Voice v;
    v.saw1 = 0; v.pwm1 = 100; v.pwmModPercent = r.range (20, 45);
    v.osc2 = 60; v.square2 = 80; v.detuneCents = r.range (3, 9);
    v.cutoffHz = r.range (1200, 4000); v.resonance = 15;
    v.ampEnv = { r.range (2, 200), 1000, 90, r.range (300, 1200) };
    v.vibratoPercent = 2; v.velocityPercent = 25;
    return v;
}

using Family = Voice (*) (Random&);

// count is how many numbered patches ("name 1" … "name count") come from this family in its bank.
struct Stem
{
    const char* name;
    Family family;
    int count;
};

// Bank 0: a general set, opening with the init patch. Banks 1..3: pads and strings,
// basses and leads, keys, plucks and effects.
const std::vector<std::vector<Stem>> banks = {
    { { "Classic Saw", lead, 5 }, { "Warm Pad", pad, 5 }, { "Solid Bass", bass, 5 },
      { "Soft Keys", keys, 5 }, { "Bright Brass", brass, 5 }, { "Pluck", pluck, 5 },
      { "Ensemble", strings, 5 }, { "Pulse Lead", pulse, 5 }, { "Glass Bell", bell, 5 },
      { "Sweep", sweep, 4 } },
    { { "Analog Pad", pad, 6 }, { "Slow Strings", strings, 6 },
      { "Choir Pad", pad, 5 }, { "Dark Drone", sweep, 5 }, { "Chamber Str", strings, 6 },
      { "Glass Pad", pulse, 5 }, { "Dream Pad", pad, 6 }, { "Silk Strings", strings, 5 },
      { "Evolver", sweep, 6 } },
    { { "Deep Sub", subBass, 6 }, { "Acid Bass", bass, 6 }, { "Fat Bass", bass, 6 },
      { "Round Bass", subBass, 5 }, { "Mono Lead", lead, 6 }, { "Screamer", lead, 5 },
      { "Square Lead", pulse, 5 }, { "Brass Lead", brass, 5 }, { "Funk Bass", pluck, 6 } },
    { { "E-Piano", keys, 6 }, { "Clav", pluck, 5 }, { "Organ", organ, 6 },
      { "Mallet", bell, 6 }, { "Harp Pluck", pluck, 5 }, { "Tine Bell", bell, 5 },
      { "Zap", noiseHit, 4 }, { "Wind", sweep, 4 }, { "Snare Hit", noiseHit, 4 },
      { "Riser", sweep, 5 } },
};

// On any failure this returns an empty image with error set, and main treats an empty image as
// failure. The counts in banks add up to 49 + Init Patch for bank 0 and to 50 for each other bank.
std::vector<uint8_t> generate (std::string& error)
{
    std::vector<uint8_t> image;
    std::set<std::string> names;

    for (int bank = 0; bank < numBanks; ++bank)
    {
        // index counts the patches already added to this bank, including Init Patch, and generate
        // uses it both in the seed and in the count check.
        int index = 0;

        auto add = [&] (PatchBuilder& b, const std::string& name)
        {
            b.name (name);
            image.insert (image.end(), b.data().begin(), b.data().end());
            // The name is read back from the finished record, so the distinctness check sees the
            // name as it was stored rather than the string that was passed in.
            names.insert (readPatchName (b.data().data()));
            ++index;
        };

        if (bank == 0)
        {
            // Init Patch takes the Voice defaults with short amp times and no velocity, and it
            // uses no Random.
            PatchBuilder init;
            Voice v;
            v.osc2 = 0;
            v.ampEnv = { 1, 1, 100, 20 };
            v.velocityPercent = 0;
            build (init, v);
            add (init, "Init Patch");
        }

        for (const auto& stem : banks[(size_t) bank])
            for (int n = 1; n <= stem.count; ++n)
            {
                PatchBuilder b;
                // The seeds are bank × 100 + index + 1, so "Classic Saw 1" in bank 0 gets seed 2
                // and the first patch in bank 1 gets 101. Since index stays below 100, no two
                // patches share a seed.
                Random r ((uint32_t) (bank * 100 + index + 1));
                build (b, stem.family (r));
                add (b, std::string (stem.name) + " " + std::to_string (n));
            }

        // This catches a banks entry whose counts do not add up to fifty before any later bank is
        // built.
        if (index != patchesPerBank)
        {
            error = "bank " + std::to_string (bank) + " has " + std::to_string (index) + " patches";
            return {};
        }
    }

    // The set collapses duplicates, so any repeated name across all four banks leaves fewer than
    // 200 entries.
    if (names.size() != (size_t) (numBanks * patchesPerBank))
    {
        error = "patch names are not distinct";
        return {};
    }

    // Each record is checked at a multiple of patchRecordSize, and the first invalid one reports
    // its byte offset.
    for (size_t offset = 0; offset < image.size(); offset += patchRecordSize)
        if (! isValidPatchRecord (image.data() + offset))
        {
            error = "invalid record at " + std::to_string (offset);
            return {};
        }

    return image;
}
} // namespace

int main (int argc, char** argv)
{
    // The --check form needs exactly three arguments. Three arguments without --check fall through
    // to the usage message.
    const bool check = argc == 3 && std::strcmp (argv[1], "--check") == 0;

    if (argc != 2 && ! check)
    {
        std::fprintf (stderr, "usage: %s [--check] <file>\n", argv[0]);
        return 2;
    }

    std::string error;
    const auto image = generate (error);

    if (image.empty())
    {
        std::fprintf (stderr, "factory banks: %s\n", error.c_str());
        return 1;
    }

    // In both forms the file is the last argument.
    const char* path = argv[argc - 1];

    if (check)
    {
        // A file that is missing or unreadable reads as empty, which never matches a non-empty
        // image, so check mode returns 1.
        std::ifstream in (path, std::ios::binary);
        const std::vector<uint8_t> existing ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());

        if (existing != image)
        {
            std::fprintf (stderr, "%s is not what the generator writes; rebuild the target factory_banks\n", path);
            return 1;
        }
        return 0;
    }

    // Any existing file is truncated. The exit code is 1 when the stream reports a failure after
    // the write.
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (image.data()), (std::streamsize) image.size());
    return out.good() ? 0 : 1;
}
