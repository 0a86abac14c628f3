// A VST 2 host that opens the plug-in's editor as a Linux host does: in an X11 window of its
// own, driven by effEditIdle from the host's thread, with the link's worker and timer
// running. Opens, idles, closes, opens again, closes and unloads; any crash or hang fails.
//
// Usage: vst2_editor_host_test <path to the plug-in .so>      (needs an X display, e.g. Xvfb)

#include "Vst2HostSupport.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <thread>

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

        dispatch (e, effMainsChanged, 0, 0);
        dispatch (e, effClose);
    }

    unload (plugin);
    XCloseDisplay (display);
    return verdict();
}
