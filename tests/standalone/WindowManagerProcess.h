#pragma once

#include <string>
#include <sys/types.h>

// A window manager on the test's display, as a desktop has one: it frames, stacks and focuses
// the windows, and turns Alt+F4 and other programs' close requests into the closes it sends.
// It runs in a process group of its own, ended by the destructor (and by the system when the
// test program ends any other way), so the display is bare again for the tests after it.
class WindowManagerProcess
{
public:
    // binary: the window manager's program, looked up on PATH; configHome: where it looks for
    // a configuration of its own (none there: it takes the system's defaults).
    WindowManagerProcess (const std::string& binary, const std::string& configHome);
    ~WindowManagerProcess();

    WindowManagerProcess (const WindowManagerProcess&) = delete;
    WindowManagerProcess& operator= (const WindowManagerProcess&) = delete;

    static bool isInstalled (const std::string& binary);

    // True once it manages the display, within the time.
    bool waitUntilManaging (int timeoutMs);
    bool isRunning();
    // What it printed, for a failure message.
    std::string output() const;

private:
    bool managesDisplay();

    struct _XDisplay* display = nullptr;
    pid_t pid = -1;
    bool exited = false;
    std::string outputPath;
};
