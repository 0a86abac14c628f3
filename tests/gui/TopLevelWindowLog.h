#pragma once

#include <string>
#include <vector>

// What the display reports of the windows made directly on its root: each created, moved or
// resized, mapped or destroyed, as seen from a connection of the test's own, so it sees what a
// window manager would be asked, not what the toolkit believes. (Xlib's names are kept out of
// this header: they clash with JUCE's.)
class TopLevelWindowLog
{
public:
    struct Event
    {
        enum Kind { created, configured, mapped, destroyed };
        Kind kind;
        unsigned long window;
        int x, y, width, height;
    };

    TopLevelWindowLog();
    ~TopLevelWindowLog();
    TopLevelWindowLog (const TopLevelWindowLog&) = delete;
    TopLevelWindowLog& operator= (const TopLevelWindowLog&) = delete;

    bool isOpen() const { return display != nullptr; }

    // Takes in what the display has reported so far, without waiting for more.
    void collect();

    const std::vector<Event>& events() const { return seen; }
    bool wasMapped (unsigned long window) const;

    // The geometries the window had from its creation to its first mapping, as "WxH+X+Y", the
    // size it was created at first.
    std::vector<std::string> geometriesUntilMapped (unsigned long window) const;

private:
    void* display = nullptr;
    std::vector<Event> seen;
};
