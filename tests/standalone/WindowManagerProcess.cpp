/*
 * Starts a window manager as a child process in a process group of its own, with HOME and
 * XDG_CONFIG_HOME moved to the given folder and its output sent to a file there, then ends the
 * whole group in the destructor with SIGTERM, then SIGKILL. The Xlib connection opened first is
 * used to tell when the manager has taken the display. If the display, the program or either file
 * cannot be opened, pid stays -1 and the object reports itself not running.
 */
#include "WindowManagerProcess.h"

#include "StandaloneProcess.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
// Returns the first PATH folder holding an executable of that name, or empty if none does; without
// PATH it searches /usr/bin:/bin. With PATH "/a:/b" and the binary only in /b, it tries /a/binary
// and returns /b/binary.
std::string findOnPath (const std::string& binary)
{
    const char* path = std::getenv ("PATH");
    std::stringstream folders (path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline (folders, folder, ':'))
    {
        const auto candidate = folder + "/" + binary;
        if (::access (candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Swallows X errors, such as a read from a window already destroyed, so that Xlib's default
// handler does not end the test program.
int ignoreErrors (Display*, XErrorEvent*) { return 0; }
} // namespace

bool WindowManagerProcess::isInstalled (const std::string& binary) { return ! findOnPath (binary).empty(); }

WindowManagerProcess::WindowManagerProcess (const std::string& binary, const std::string& configHome)
{
    display = XOpenDisplay (nullptr);
    auto program = findOnPath (binary);
    if (display == nullptr || program.empty())
        return;

    std::vector<std::string> env;
    // Drops the inherited HOME and XDG_CONFIG_HOME, so the two pushed below are the only ones the
    // child sees.
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp (*e, "HOME=", 5) != 0 && std::strncmp (*e, "XDG_CONFIG_HOME=", 16) != 0)
            env.emplace_back (*e);
    env.push_back ("HOME=" + configHome);
    env.push_back ("XDG_CONFIG_HOME=" + configHome + "/.config");
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back (e.data());
    envp.push_back (nullptr);
    char* argv[] = { program.data(), nullptr };

    outputPath = configHome + "/window-manager-output.txt";
    // Read before fork so the child can tell whether its parent died before PR_SET_PDEATHSIG took
    // effect.
    const pid_t parent = ::getpid();
    const int out = ::open (outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int in = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out < 0 || in < 0)
        return;
    // As the Standalone is started: a group of its own, killed with the test program; only
    // async-signal-safe calls between fork and exec.
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::setpgid (0, 0);
        ::prctl (PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit (127);
        ::dup2 (in, 0);
        ::dup2 (out, 1);
        ::dup2 (out, 2);
        // Closes every inherited descriptor from 3 up, falling back to a loop to 1023 where
        // close_range fails.
        if (::syscall (SYS_close_range, 3u, ~0u, 0u) != 0)
            for (int fd = 3; fd < 1024; ++fd)
                ::close (fd);
        ::execve (argv[0], argv, envp.data());
        ::_exit (127);
    }
    // Also set in the parent, so that -pid names the group even if the child has not yet run its
    // own setpgid.
    if (child > 0)
        ::setpgid (child, child);
    ::close (out);
    ::close (in);
    pid = child;
}

WindowManagerProcess::~WindowManagerProcess()
{
    if (isRunning())
    {
        // Asked first, so that it gives the windows back; killed if it does not go.
        ::kill (-pid, SIGTERM);
        if (! StandaloneProcess::waitUntil (10000, [this] { return ! isRunning(); }))
        {
            ::kill (-pid, SIGKILL);
            StandaloneProcess::waitUntil (StandaloneProcess::slowMs, [this] { return ! isRunning(); });
        }
    }
    if (display != nullptr)
        XCloseDisplay (display);
}

bool WindowManagerProcess::isRunning()
{
    // Once waitpid has reaped the child it cannot report it again, so the exited flag is the only
    // record of the exit.
    if (pid <= 0 || exited)
        return false;
    int status = 0;
    if (::waitpid (pid, &status, WNOHANG) == pid)
        exited = true;
    return ! exited;
}

// A running manager names itself on the root through a window of its own that names itself
// the same way; a manager gone leaves the root's name pointing at no window.
bool WindowManagerProcess::managesDisplay()
{
    const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
    // Flushes earlier requests so their errors reach the previous handler, not ignoreErrors.
    XSync (display, False);
    auto* previous = XSetErrorHandler (&ignoreErrors);
    const auto readCheck = [&] (Window w) -> Window
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        Window result = 0;
        if (XGetWindowProperty (display, w, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) == Success
            && data != nullptr)
        {
            if (items == 1)
                result = (Window) *reinterpret_cast<unsigned long*> (data);
            XFree (data);
        }
        return result;
    };
    const auto named = readCheck (DefaultRootWindow (display));
    // Managed only when the root names a window and that window names itself; a stale id reads
    // back 0.
    const bool managed = named != 0 && readCheck (named) == named;
    XSync (display, False);
    XSetErrorHandler (previous);
    return managed;
}

bool WindowManagerProcess::waitUntilManaging (int timeoutMs)
{
    // Stops waiting as soon as the manager exits, and the final isRunning check makes such an exit
    // a failure.
    return display != nullptr
        && StandaloneProcess::waitUntil (timeoutMs, [this] { return ! isRunning() || managesDisplay(); })
        && isRunning();
}

std::string WindowManagerProcess::output() const
{
    std::ifstream in (outputPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
