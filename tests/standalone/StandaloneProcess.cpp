#include "StandaloneProcess.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cctype>
#include <cstdio>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
// Windows come and go while the tests look at them: the Standalone may destroy a menu or a
// box between the walk of the window tree and the read of its title. Xlib's default handler
// would end the test program on that; these calls are answered with a failure instead, which
// the callers take as "no such window". Other errors keep their usual handling.
class VanishedWindowsTolerated
{
public:
    explicit VanishedWindowsTolerated (Display* d) : display (d)
    {
        XSync (display, False);
        replaced = XSetErrorHandler (&VanishedWindowsTolerated::handle);
        if (replaced != &VanishedWindowsTolerated::handle)
            previous = replaced;
    }

    ~VanishedWindowsTolerated()
    {
        XSync (display, False); // errors of the calls made meanwhile arrive here, not later
        XSetErrorHandler (replaced);
    }

    VanishedWindowsTolerated (const VanishedWindowsTolerated&) = delete;
    VanishedWindowsTolerated& operator= (const VanishedWindowsTolerated&) = delete;

private:
    static int handle (Display* d, XErrorEvent* e)
    {
        if (e->error_code == BadWindow || e->error_code == BadMatch || e->error_code == BadDrawable)
            return 0;
        return previous != nullptr ? previous (d, e) : 0;
    }

    Display* display;
    XErrorHandler replaced = nullptr;
    static inline XErrorHandler previous = nullptr;
};

// fork and exec rather than posix_spawn: the child must join a process group of its own and
// ask to be killed with its parent before the program starts. Between the two calls only
// async-signal-safe calls are made.
pid_t startInOwnGroup (char* const argv[], char* const envp[], const std::string& outputPath)
{
    const pid_t parent = ::getpid();
    const int out = ::open (outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int in = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out < 0 || in < 0)
        return -1;

    const pid_t child = ::fork();
    if (child == 0)
    {
        ::setpgid (0, 0);
        ::prctl (PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) // the test program ended before the request was made
            ::_exit (127);
        ::dup2 (in, 0);
        ::dup2 (out, 1);
        ::dup2 (out, 2);
        // Nothing else of the test program's stays open in it: an inherited pipe of the test
        // runner would keep the runner waiting for as long as the Standalone lives.
        if (::syscall (SYS_close_range, 3u, ~0u, 0u) != 0)
            for (int fd = 3; fd < 1024; ++fd)
                ::close (fd);
        ::execve (argv[0], argv, envp);
        ::_exit (127);
    }

    if (child > 0)
        ::setpgid (child, child); // either side may get here first
    ::close (out);
    ::close (in);
    return child;
}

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

// A frame may hold the window one level down, or inside a holder of its own.
constexpr int framesDepth = 2;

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

    outputPath = homeFolder + "/standalone-output.txt";
    std::ofstream (outputPath, std::ios::app) << "--- started " << binary << "\n";

    std::string path = binary;
    char* argv[] = { path.data(), nullptr };
    pid = startInOwnGroup (argv, envp.data(), outputPath);
}

StandaloneProcess::~StandaloneProcess()
{
    // A test that failed while the process still runs shows where each of its threads stood,
    // in the output the failure prints: a Standalone that stopped answering shows why.
    if (isRunning() && ::testing::Test::HasFailure())
    {
        const auto command = "command -v gdb >/dev/null && timeout 120 gdb -p " + std::to_string (pid)
                           + " -batch -nx -ex 'set pagination off' -ex 'thread apply all bt 40' >>'" + outputPath
                           + "' 2>&1";
        std::ofstream (outputPath, std::ios::app) << "--- the test failed with the Standalone running; its threads:\n";
        if (std::system (command.c_str()) != 0)
            std::ofstream (outputPath, std::ios::app) << "(no stacks: gdb is missing or could not attach)\n";
    }
    if (isRunning())
    {
        ::kill (-pid, SIGKILL);
        waitForExit();
    }
    if (display != nullptr)
        XCloseDisplay (display);
}

bool StandaloneProcess::waitForMainWindow (int timeoutMs)
{
    return waitUntil (timeoutMs, [this] { return findWindow ("KelvoEditPlugin") != 0; });
}

bool StandaloneProcess::waitForWindowTitled (const std::string& title, int timeoutMs)
{
    return waitUntil (timeoutMs, [this, &title] { return findWindow (title) != 0; });
}

bool StandaloneProcess::waitUntilNoWindowTitled (const std::string& title, int timeoutMs)
{
    return waitUntil (timeoutMs, [this, &title] { return findWindow (title) == 0; });
}

bool StandaloneProcess::hasWindowTitled (const std::string& title) { return findWindow (title) != 0; }

StandaloneProcess::Bounds StandaloneProcess::windowBounds (const std::string& title)
{
    const auto w = (Window) findWindow (title);
    const VanishedWindowsTolerated tolerated (display);
    XWindowAttributes a {};
    if (w == 0 || XGetWindowAttributes (display, w, &a) == 0)
        return {};
    int x = 0, y = 0;
    Window child = 0;
    if (! XTranslateCoordinates (display, w, DefaultRootWindow (display), 0, 0, &x, &y, &child))
        return {};
    return { x, y, a.width, a.height };
}

StandaloneProcess::Point StandaloneProcess::editorOrigin (int editorWidth, int editorHeight)
{
    const auto w = mainWindowBounds();
    const int border = (w.width - editorWidth) / 2;
    return { w.x + border, w.y + w.height - border - editorHeight };
}

unsigned long StandaloneProcess::colourAt (Point screen)
{
    const VanishedWindowsTolerated tolerated (display);
    XImage* image = XGetImage (display, DefaultRootWindow (display), screen.x, screen.y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    const auto pixel = XGetPixel (image, 0, 0) & 0xffffff;
    XDestroyImage (image);
    return pixel;
}

// The events reach the Standalone in the order they are made, each a moment apart as a hand
// would make them; nothing here waits for what they do.
void StandaloneProcess::movePointer (Point screen)
{
    XTestFakeMotionEvent (display, -1, screen.x, screen.y, CurrentTime);
    XFlush (display);
}

void StandaloneProcess::pressButton()
{
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XFlush (display);
}

void StandaloneProcess::releaseButton()
{
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XFlush (display);
}

bool StandaloneProcess::tooltipUnderPointer()
{
    const VanishedWindowsTolerated tolerated (display);
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (! XQueryPointer (display, DefaultRootWindow (display), &root, &child, &rootX, &rootY, &x, &y, &mask) || child == 0)
        return false;
    return windowTitle (display, child) == "tooltip";
}

void StandaloneProcess::click (Point screen)
{
    movePointer (screen);
    pause (50);
    // A tooltip shows in a window of its own beside the pointer, never under it; but one left
    // from where the pointer was (while one shows, the next control's shows at once) can
    // cover this point, and would take the press. It goes or moves once the Standalone has
    // taken the pointer's move.
    if (! waitUntil (slowMs, [this] { return ! tooltipUnderPointer(); }))
        std::fprintf (stderr, "a tooltip stayed under the pointer at %d,%d; clicking anyway\n", screen.x, screen.y);
    pressButton();
    pause (50);
    releaseButton();
    pause (50);
}

// One notch of the wheel, as X reports it: a press and release of button 4 (up) or 5 (down).
void StandaloneProcess::wheel (bool up)
{
    const unsigned int button = up ? 4 : 5;
    XTestFakeButtonEvent (display, button, True, CurrentTime);
    XTestFakeButtonEvent (display, button, False, CurrentTime);
    XFlush (display);
    pause (50);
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

void StandaloneProcess::pressKeyWithAlt (unsigned long keysym)
{
    const auto code = XKeysymToKeycode (display, (KeySym) keysym);
    const auto altCode = XKeysymToKeycode (display, XK_Alt_L);
    XTestFakeKeyEvent (display, altCode, True, CurrentTime);
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    XTestFakeKeyEvent (display, altCode, False, CurrentTime);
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
}

bool StandaloneProcess::focusWindowTitled (const std::string& title)
{
    const auto window = (Window) findWindow (title);
    if (window == 0)
        return false;
    const VanishedWindowsTolerated tolerated (display);
    XSetInputFocus (display, window, RevertToPointerRoot, CurrentTime);
    return true;
}

bool StandaloneProcess::hasKeyboardFocus (const std::string& title)
{
    const auto window = (Window) findWindow (title);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus (display, &focus, &revert);
    return window != 0 && focus == window;
}

namespace
{
// A close request as a window manager or a tool sends it: to the window itself, or to the
// root window for the manager to act on.
void sendClientMessage (Display* display, Window window, const char* type, long first, long second, bool viaRoot)
{
    XEvent e {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom (display, type, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = first;
    e.xclient.data.l[1] = second;
    if (viaRoot)
        XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    else
        XSendEvent (display, window, False, NoEventMask, &e);
    XFlush (display);
}
} // namespace

void StandaloneProcess::askMainWindowToClose()
{
    const auto window = (Window) findWindow ("KelvoEditPlugin");
    if (window == 0)
        return;
    const VanishedWindowsTolerated tolerated (display);
    sendClientMessage (display, window, "WM_PROTOCOLS", (long) XInternAtom (display, "WM_DELETE_WINDOW", False),
                       CurrentTime, false);
}

void StandaloneProcess::askWindowManagerToClose (const std::string& title)
{
    const auto window = (Window) findWindow (title);
    if (window == 0)
        return;
    const VanishedWindowsTolerated tolerated (display);
    // Source 2: from a pager or a tool, as a command line's close is.
    sendClientMessage (display, window, "_NET_CLOSE_WINDOW", CurrentTime, 2, true);
}

void StandaloneProcess::signal (int signalNumber)
{
    if (isRunning())
        ::kill (pid, signalNumber);
}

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

std::string StandaloneProcess::exitDescription() const
{
    if (! exited)
        return "still running";
    if (WIFEXITED (exitStatus))
        return "exited with status " + std::to_string (WEXITSTATUS (exitStatus));
    if (WIFSIGNALED (exitStatus))
        return std::string ("ended by signal ") + strsignal (WTERMSIG (exitStatus));
    return "ended";
}

std::string StandaloneProcess::output() const
{
    std::ifstream in (outputPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void StandaloneProcess::pause (int ms) { std::this_thread::sleep_for (std::chrono::milliseconds (ms)); }

// The deadline is on the clock, not a count of polls: a condition that itself waits (a
// nested wait, a slow X round trip on a loaded machine) must not stretch it many times over.
bool StandaloneProcess::waitUntil (int timeoutMs, const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (condition())
            return true;
        pause (50);
    }
    return condition();
}

// The top-level windows are the root's children: without a window manager nothing reparents
// them, and the toolkit's menus and boxes (override-redirect, so never managed) are there too.
// A window manager puts each window it manages into a frame of its own, a root child in the
// same stacking order: the window is found inside it.
namespace
{
template <typename Visit>
bool forEachWindowWithin (Display* display, Window w, int depth, Visit& visit)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, w, &root, &parent, &children, &count) == 0)
        return true;
    bool more = true;
    for (unsigned int i = 0; i < count && more; ++i)
        more = visit (children[i]) && (depth <= 0 || forEachWindowWithin (display, children[i], depth - 1, visit));
    if (children != nullptr)
        XFree (children);
    return more;
}

template <typename Visit>
void forEachTopLevel (Display* display, Visit&& visit)
{
    forEachWindowWithin (display, DefaultRootWindow (display), framesDepth, visit);
}
} // namespace

int StandaloneProcess::windowsTitled (const std::string& title) { return (int) windowsTitledList (title, false).size(); }

unsigned long StandaloneProcess::findWindow (const std::string& title)
{
    const auto found = windowsTitledList (title, true);
    return found.empty() ? 0 : found.front();
}

std::vector<unsigned long> StandaloneProcess::windowsTitledList (const std::string& title, bool firstOnly)
{
    std::vector<unsigned long> found;
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return found;
    const VanishedWindowsTolerated tolerated (display);
    forEachTopLevel (display, [&] (Window w)
    {
        if (windowPid (display, w, pidAtom) == (long) pid && isViewable (display, w) && windowTitle (display, w) == title)
            found.push_back (w);
        return ! (firstOnly && ! found.empty());
    });
    return found;
}

std::string StandaloneProcess::windowsOnScreen()
{
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    const VanishedWindowsTolerated tolerated (display);
    std::string list;
    forEachTopLevel (display, [&] (Window w)
    {
        if (! isViewable (display, w))
            return true;
        const auto owner = windowPid (display, w, pidAtom);
        if (owner < 0 && windowTitle (display, w).empty()) // a window manager's frame
            return true;
        list += "\n  \"" + windowTitle (display, w) + "\" (pid " + std::to_string (owner)
                + (owner == (long) pid ? ", the Standalone under test)" : ")");
        return true;
    });
    return "windows on the display:" + (list.empty() ? std::string (" none") : list);
}
