// A VST 2 host that opens the plug-in's editor as a Linux host does: in an X11 window of its
// own, driven by effEditIdle from the host's thread, with the link's worker and timer
// running. Opens, idles, closes, opens again, closes and unloads; any crash or hang fails.
// Then, as hosts do, it serialises every call into the plug-in under one lock and restores
// state and changes programs from another thread while the editor is being idled.
//
// Usage: vst2_editor_host_test <path to the plug-in .so>      (needs an X display, e.g. Xvfb)

#include "Vst2HostSupport.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace vst2host;

namespace
{
// Hosts own the X error handler: a plug-in on the host's display leaves it to them. Errors
// are reported, not fatal, as in a real host (the toolkit asks for window-manager atoms that
// a bare virtual display doesn't have).
int xErrors = 0;
int onXError (Display*, XErrorEvent* event)
{
    ++xErrors;
    std::fprintf (stderr, "X error %d for request %d\n", (int) event->error_code, (int) event->request_code);
    return 0;
}

// The host's idle loop: its own X events, then the plug-in's.
void idle (AEffect* e, Display* display, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
        }
        dispatch (e, effEditIdle);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

void openAndClose (AEffect* e, Display* display, int milliseconds)
{
    ERect* rect = nullptr;
    CHECK (dispatch (e, effEditGetRect, 0, 0, &rect) != 0);
    CHECK (rect != nullptr);
    if (rect == nullptr)
        return;

    // A fresh instance opens at its default GUI size, 1024 x 768.
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    std::printf ("editor rect %d x %d\n", width, height);
    CHECK (width == 1024 && height == 768);

    const Window window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, (unsigned) width, (unsigned) height, 0, 0, 0);
    XMapWindow (display, window);
    XFlush (display);

    CHECK (dispatch (e, effEditOpen, 0, 0, reinterpret_cast<void*> (window)) != 0);
    idle (e, display, milliseconds);

    // The editor sits inside the host's window.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int childCount = 0;
    CHECK (XQueryTree (display, window, &root, &parent, &children, &childCount) != 0);
    CHECK (childCount >= 1);
    if (children != nullptr)
        XFree (children);

    dispatch (e, effEditClose);
    idle (e, display, 50);

    XDestroyWindow (display, window);
    XFlush (display);
}

std::string programName (AEffect* e, int index)
{
    char name[256] {};
    dispatch (e, effGetProgramNameIndexed, index, 0, name);
    return name;
}

// Real hosts hold one lock around every call into a plug-in, and idle its editor on their
// message thread under that lock. A plug-in call from another thread that waits for the
// message thread then waits for good: the message thread is waiting for the host's lock.
void hostThreadCallsWhileIdling (AEffect* e, Display* display)
{
    // The state to restore: program 0 current and program 5 under its own name. Then both
    // change, so the restore can be seen.
    void* chunkData = nullptr;
    const auto chunkSize = dispatch (e, effGetChunk, 0, 0, &chunkData);
    CHECK (chunkSize > 0 && chunkData != nullptr);
    if (chunkSize <= 0 || chunkData == nullptr)
        return;
    std::vector<char> chunk (static_cast<const char*> (chunkData), static_cast<const char*> (chunkData) + chunkSize);
    const auto originalName = programName (e, 5);

    dispatch (e, effSetProgram, 0, 5);
    char renamed[] = "Renamed";
    dispatch (e, effSetProgramName, 0, 0, renamed);
    CHECK (programName (e, 5).rfind ("Renamed", 0) == 0);

    ERect* rect = nullptr;
    dispatch (e, effEditGetRect, 0, 0, &rect);
    const int width = rect != nullptr ? rect->right - rect->left : 1024;
    const int height = rect != nullptr ? rect->bottom - rect->top : 768;
    const Window window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, (unsigned) width, (unsigned) height, 0, 0, 0);
    XMapWindow (display, window);
    XFlush (display);

    std::timed_mutex hostLock;
    auto serialised = [&] (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr)
    {
        const std::lock_guard<std::timed_mutex> sl (hostLock);
        return dispatch (e, opcode, index, value, ptr);
    };

    CHECK (serialised (effEditOpen, 0, 0, reinterpret_cast<void*> (window)) != 0);

    // The main thread idles the editor, taking the host's lock for each idle call; a call
    // that cannot have the lock within a bound means another thread is stuck inside the
    // plug-in holding it.
    auto idleFor = [&] (int milliseconds, const std::atomic<bool>* until)
    {
        const auto start = std::chrono::steady_clock::now();
        auto lastIdle = start;
        for (;;)
        {
            const auto now = std::chrono::steady_clock::now();
            if (until != nullptr ? until->load() : now - start >= std::chrono::milliseconds (milliseconds))
                return;

            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
            }

            if (hostLock.try_lock_for (std::chrono::milliseconds (50)))
            {
                dispatch (e, effEditIdle);
                hostLock.unlock();
                lastIdle = std::chrono::steady_clock::now();
            }
            else if (std::chrono::steady_clock::now() - lastIdle > std::chrono::seconds (10))
            {
                // The other thread cannot be unwound: report and leave.
                std::fprintf (stderr, "hang: a host call from another thread has held the host's lock for 10 s "
                                      "while the editor waits to be idled\n");
                std::fflush (stderr);
                std::_Exit (1);
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    };

    idleFor (300, nullptr);

    std::atomic<bool> done { false };
    std::thread other ([&]
    {
        serialised (effSetChunk, 0, (VstIntPtr) chunk.size(), chunk.data());
        serialised (effSetProgram, 0, 3);
        done = true;
    });
    idleFor (0, &done);
    other.join();

    // Idling goes on (the editor catches up on its timer); what the host asked for holds.
    idleFor (300, nullptr);

    CHECK (serialised (effGetProgram) == 3);
    CHECK (programName (e, 5) == originalName);

    serialised (effEditClose);
    idleFor (50, nullptr);
    XDestroyWindow (display, window);
    XFlush (display);
}
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <plug-in .so>\n", argv[0]);
        return 2;
    }

    XInitThreads();
    XSetErrorHandler (onXError);
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "no X display (run under xvfb-run)\n");
        return 1;
    }

    auto plugin = loadPlugin (argv[1]);
    if (plugin.entry == nullptr)
        return 1;

    AEffect* e = openInstance (plugin.entry, kVstProcessLevelUser);
    CHECK (e != nullptr);
    if (e != nullptr)
    {
        dispatch (e, effSetSampleRate, 0, 0, nullptr, sampleRate);
        dispatch (e, effSetBlockSize, 0, blockSize);
        dispatch (e, effMainsChanged, 0, 1);

        openAndClose (e, display, 2500); // long enough for the link's first device scan and status poll
        openAndClose (e, display, 800);
        hostThreadCallsWhileIdling (e, display);

        dispatch (e, effMainsChanged, 0, 0);
        dispatch (e, effClose);
    }

    unload (plugin);
    XCloseDisplay (display);
    return verdict();
}
