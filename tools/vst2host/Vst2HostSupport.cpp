/*
 * Implements the shared host pieces. The plug-in library is opened with dlopen and its
 * VSTPluginMain export looked up; instances are then created through that export with a callback
 * that answers only version, sample rate, block size and process level. The process level is kept
 * in file-local state that openInstance sets before each creation. CHECK failures accumulate in
 * the shared counter, which verdict turns into the exit code.
 */
#include "Vst2HostSupport.h"

#include <dlfcn.h>

namespace vst2host
{
int failures = 0;

namespace
{
// All instances report the level passed to the most recent openInstance.
int hostProcessLevel = kVstProcessLevelRealtime;

VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr, void* const, float)
{
    switch (opcode)
    {
        case audioMasterVersion:                return kVstVersion;
        // The integer return truncates 48000.0f to 48000.
        case audioMasterGetSampleRate:          return (VstIntPtr) sampleRate;
        case audioMasterGetBlockSize:           return blockSize;
        case audioMasterGetCurrentProcessLevel: return hostProcessLevel;
        default:                                return 0;
    }
}
} // namespace

PluginLibrary loadPlugin (const char* path)
{
    PluginLibrary plugin;
    // RTLD_NOW makes unresolved symbols fail here, not at first call.
    plugin.handle = dlopen (path, RTLD_NOW | RTLD_LOCAL);
    if (plugin.handle == nullptr)
    {
        std::fprintf (stderr, "cannot load %s: %s\n", path, dlerror());
        return plugin;
    }
    plugin.entry = reinterpret_cast<EntryPoint> (dlsym (plugin.handle, "VSTPluginMain"));
    if (plugin.entry == nullptr)
        std::fprintf (stderr, "no VSTPluginMain in %s\n", path);
    return plugin;
}

void unload (PluginLibrary& plugin)
{
    if (plugin.handle != nullptr)
        dlclose (plugin.handle);
    // Resetting to nulls makes a repeated unload do nothing.
    plugin = {};
}

AEffect* openInstance (EntryPoint entry, int processLevel)
{
    // Set before entry so callbacks made during creation already see this level.
    hostProcessLevel = processLevel;
    AEffect* e = entry (hostCallback);
    if (e != nullptr)
        dispatch (e, effOpen);
    return e;
}

VstIntPtr dispatch (AEffect* e, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    return e->dispatcher (e, opcode, index, value, ptr, opt);
}

int verdict()
{
    std::printf ("%s: %d failed check(s)\n", failures == 0 ? "PASS" : "FAIL", failures);
    // Exit code is 0 only when no check failed, otherwise 1.
    return failures == 0 ? 0 : 1;
}
} // namespace vst2host
