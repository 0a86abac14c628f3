/*
 * Opens a display connection of its own and selects SubstructureNotify on the root window, so that
 * the root's children report their creation, configuration, mapping and destruction. The events
 * wait in Xlib's queue until collect moves them into seen, and the queries then scan seen in
 * arrival order. If the display cannot be opened, display stays null, collect returns at once and
 * isOpen reports false.
 */
#include "TopLevelWindowLog.h"

#include <X11/Xlib.h>

TopLevelWindowLog::TopLevelWindowLog()
{
    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
        return;
    XSelectInput (d, DefaultRootWindow (d), SubstructureNotifyMask);
    // Nothing made after this returns can be missed.
    XSync (d, False);
    display = d;
}

TopLevelWindowLog::~TopLevelWindowLog()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

void TopLevelWindowLog::collect()
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr)
        return;
    // Flushes the connection and waits for the server, so every event generated so far is queued.
    // The XPending loop below then drains the queue without blocking.
    XSync (d, False);
    while (XPending (d) > 0)
    {
        XEvent e;
        XNextEvent (d, &e);
        switch (e.type)
        {
            case CreateNotify:
                seen.push_back ({ Event::created, e.xcreatewindow.window, e.xcreatewindow.x, e.xcreatewindow.y,
                                  e.xcreatewindow.width, e.xcreatewindow.height });
                break;
            case ConfigureNotify:
                seen.push_back ({ Event::configured, e.xconfigure.window, e.xconfigure.x, e.xconfigure.y,
                                  e.xconfigure.width, e.xconfigure.height });
                break;
            case MapNotify:
                // Map and destroy events carry no geometry, so they are logged with zeros.
                seen.push_back ({ Event::mapped, e.xmap.window, 0, 0, 0, 0 });
                break;
            case DestroyNotify:
                seen.push_back ({ Event::destroyed, e.xdestroywindow.window, 0, 0, 0, 0 });
                break;
            default:
                break;
        }
    }
}

bool TopLevelWindowLog::wasMapped (unsigned long window) const
{
    for (const auto& e : seen)
        if (e.window == window && e.kind == Event::mapped)
            return true;
    return false;
}

// Stops at the window's first mapping. For example, created 100x100+0+0, then configured
// 1024x768+0+0, then mapped, gives "100x100+0+0" and "1024x768+0+0"; later configures are ignored.
std::vector<std::string> TopLevelWindowLog::geometriesUntilMapped (unsigned long window) const
{
    std::vector<std::string> geometries;
    for (const auto& e : seen)
    {
        if (e.window != window)
            continue;
        if (e.kind == Event::mapped)
            break;
        if (e.kind == Event::created || e.kind == Event::configured)
            geometries.push_back (std::to_string (e.width) + "x" + std::to_string (e.height) + "+" + std::to_string (e.x)
                                  + "+" + std::to_string (e.y));
    }
    return geometries;
}
