// Outside an application the toolkit leaves X errors to its host, as a plug-in must. Tests
// that put windows on the display own the handler like a host does, so the window-manager
// atoms a bare virtual display lacks don't end the run. (Kept apart: Xlib's names clash
// with JUCE's.)
#include <X11/Xlib.h>

namespace
{
int ignore (Display*, XErrorEvent*) { return 0; }
const bool installed = (XSetErrorHandler (ignore), true);
}
