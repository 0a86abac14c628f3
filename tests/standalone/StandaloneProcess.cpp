#include "StandaloneProcess.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
long windowPid (Display* display, Window w, Atom pidAtom)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long result = -1;
    if (XGetWindowProperty (display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) == Success
        && data != nullptr)
    {
        if (items == 1)
            result = (long) *reinterpret_cast<unsigned long*> (data);
        XFree (data);
    }
    return result;
}

// The title as the toolkit sets it (UTF-8, which XFetchName does not read).
std::string windowTitle (Display* display, Window w)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty (display, w, XA_WM_NAME, 0, 256, False, AnyPropertyType, &type, &format, &items, &after, &data) == Success
        && data != nullptr)
    {
        if (format == 8)
            title.assign (reinterpret_cast<const char*> (data), items);
        XFree (data);
    }
    return title;
}

bool isViewable (Display* display, Window w)
{
    XWindowAttributes a {};
    return XGetWindowAttributes (display, w, &a) != 0 && a.map_state == IsViewable;
}
} // namespace

StandaloneProcess::StandaloneProcess (const std::string& binary, const std::string& homeFolder)
{
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    // A window manager makes these names known on its display; the toolkit only offers to be
    // asked to close where they are known. The bare test display has no window manager.
    for (auto* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING" })
        XInternAtom (display, name, False);
    XSync (display, False);

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp (*e, "HOME=", 5) != 0 && std::strncmp (*e, "KELVOEDIT_SIMULATOR=", 20) != 0)
            env.emplace_back (*e);
    env.push_back ("HOME=" + homeFolder);
    env.push_back ("KELVOEDIT_SIMULATOR=1");
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    std::string path = binary;
    char* argv[] = { path.data(), nullptr };
    if (posix_spawn (&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        pid = -1;
}

StandaloneProcess::~StandaloneProcess()
{
    if (isRunning())
    {
        ::kill (pid, SIGKILL);
        waitForExit (5000);
    }
    if (display != nullptr)
        XCloseDisplay (display);
}

bool StandaloneProcess::waitForMainWindow (int timeoutMs)
{
    if (! waitUntil (timeoutMs, [this] { return findWindow ("KelvoEditPlugin") != 0; }))
        return false;
    pause (2500);
    return true;
}

bool StandaloneProcess::waitForWindowTitled (const std::string& title, int timeoutMs)
{
    return waitUntil (timeoutMs, [this, &title] { return findWindow (title) != 0; });
}

bool StandaloneProcess::hasWindowTitled (const std::string& title) { return findWindow (title) != 0; }

StandaloneProcess::Bounds StandaloneProcess::windowBounds (const std::string& title)
{
    const auto w = (Window) findWindow (title);
    XWindowAttributes a {};
    if (w == 0 || XGetWindowAttributes (display, w, &a) == 0)
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates (display, w, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return { x, y, a.width, a.height };
}

StandaloneProcess::Point StandaloneProcess::editorOrigin (int editorWidth, int editorHeight)
{
    const auto w = mainWindowBounds();
    const int border = (w.width - editorWidth) / 2;
    return { w.x + border, w.y + w.height - border - editorHeight };
}

void StandaloneProcess::click (Point screen)
{
    XTestFakeMotionEvent (display, -1, screen.x, screen.y, CurrentTime);
    XFlush (display);
    pause (100);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XFlush (display);
    pause (80);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XFlush (display);
    pause (400);
}

void StandaloneProcess::pressKey (unsigned long keysym, bool shift)
{
    const auto code = XKeysymToKeycode (display, (KeySym) keysym);
    const auto shiftCode = XKeysymToKeycode (display, XK_Shift_L);
    if (shift)
        XTestFakeKeyEvent (display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent (display, shiftCode, False, CurrentTime);
    XFlush (display);
    pause (50);
}

void StandaloneProcess::type (const std::string& text)
{
    for (char c : text)
    {
        if (c == ' ')
            pressKey (XK_space);
        else if (std::isupper ((unsigned char) c))
            pressKey ((unsigned long) std::tolower ((unsigned char) c), true);
        else
            pressKey ((unsigned long) (unsigned char) c);
    }
    pause (200);
}

void StandaloneProcess::askMainWindowToClose()
{
    const auto window = (Window) findWindow ("KelvoEditPlugin");
    XEvent e {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, window, False, NoEventMask, &e);
    XFlush (display);
    pause (500);
}

void StandaloneProcess::signal (int signalNumber) { ::kill (pid, signalNumber); }

bool StandaloneProcess::isRunning()
{
    if (pid <= 0 || exited)
        return false;
    int status = 0;
    if (waitpid (pid, &status, WNOHANG) == pid)
    {
        exited = true;
        exitStatus = status;
        return false;
    }
    return true;
}

bool StandaloneProcess::waitForExit (int timeoutMs)
{
    return waitUntil (timeoutMs, [this] { return ! isRunning(); });
}

bool StandaloneProcess::exitedCleanly() const { return exited && WIFEXITED (exitStatus) && WEXITSTATUS (exitStatus) == 0; }

void StandaloneProcess::pause (int ms) { std::this_thread::sleep_for (std::chrono::milliseconds (ms)); }

bool StandaloneProcess::waitUntil (int timeoutMs, const std::function<bool()>& condition)
{
    for (int waited = 0; waited < timeoutMs; waited += 50)
    {
        if (condition())
            return true;
        pause (50);
    }
    return condition();
}

unsigned long StandaloneProcess::findWindow (const std::string& title)
{
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Window root = DefaultRootWindow (display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, root, &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        if (windowPid (display, children[i], pidAtom) == (long) pid && isViewable (display, children[i])
            && windowTitle (display, children[i]) == title)
            found = children[i];
    }
    if (children != nullptr)
        XFree (children);
    return found;
}
