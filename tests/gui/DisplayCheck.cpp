// Whether an X display can be opened (kept apart: Xlib's names clash with JUCE's).
#include <X11/Xlib.h>

bool canOpenTestDisplay()
{
    if (auto* display = XOpenDisplay (nullptr))
    {
        XCloseDisplay (display);
        return true;
    }
    return false;
}
