#pragma once

// What the two VST 2 test hosts share: the failed-check count, the plug-in library and its
// one export, and the host callback JUCE's wrapper asks its few questions through.

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <cstdio>

namespace vst2host
{
extern int failures;

#define CHECK(condition)                                                                        \
    do                                                                                          \
    {                                                                                           \
        if (! (condition))                                                                      \
        {                                                                                       \
            std::fprintf (stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            ++vst2host::failures;                                                               \
        }                                                                                       \
    } while (false)

constexpr int blockSize = 256;
constexpr float sampleRate = 48000.0f;

using EntryPoint = AEffect* (*) (audioMasterCallback);

// The plug-in library opened with its export found; on failure says why and `entry` is null.
struct PluginLibrary
{
    void* handle = nullptr;
    EntryPoint entry = nullptr;
};
PluginLibrary loadPlugin (const char* path);
void unload (PluginLibrary&);

// A new instance, opened. The host callback reports `processLevel` (kVstProcessLevelRealtime
// or kVstProcessLevelUser) as the level of the calling thread; each test host uses one.
AEffect* openInstance (EntryPoint entry, int processLevel);

VstIntPtr dispatch (AEffect* e, int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

// Prints the verdict; the program's exit code.
int verdict();
} // namespace vst2host
