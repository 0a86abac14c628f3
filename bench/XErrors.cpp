/*
 * Installs an Xlib error handler that ignores every X error.
 */
#include "XErrors.h"

#include <X11/Xlib.h>

namespace
{
int ignore (Display*, XErrorEvent*) { return 0; }
}

void ignoreXErrors()
{
    XSetErrorHandler (ignore);
}
