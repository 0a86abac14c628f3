#pragma once

#include <functional>
#include <string>
#include <vector>
#include <sys/types.h>

// The real Standalone binary, started against its built-in simulated synth with its own home
// folder (so its settings file is the test's), on the X display the tests run on. The test
// drives it as a user would: pointer and keys through the display's test extension, signals
// as the system sends them. Kept free of the toolkit's headers: Xlib's names clash with them.
//
// The process never outlives the test: it runs in a process group of its own, which the
// destructor kills, and the system kills it when the test program ends any other way. What it
// prints goes to a file in its home folder, never into the test's own output.
class StandaloneProcess
{
public:
    struct Point { int x = 0, y = 0; };
    struct Bounds { int x = 0, y = 0, width = 0, height = 0; };

    StandaloneProcess (const std::string& binary, const std::string& homeFolder);
    ~StandaloneProcess();

    StandaloneProcess (const StandaloneProcess&) = delete;
    StandaloneProcess& operator= (const StandaloneProcess&) = delete;

    bool started() const { return display != nullptr && pid > 0; }
    pid_t processId() const { return pid; }

    // Deadlines hold on a machine loaded twice over, under the sanitizers.
    static constexpr int slowMs = 30000;

    bool waitForMainWindow (int timeoutMs = slowMs);
    bool waitForWindowTitled (const std::string& title, int timeoutMs = slowMs);
    bool waitUntilNoWindowTitled (const std::string& title, int timeoutMs = slowMs);
    bool hasWindowTitled (const std::string& title);
    // How many of this process's windows show with that title.
    int windowsTitled (const std::string& title);
    // The X window showing that title (0 if none): tells a new box from an old one of the same
    // title.
    unsigned long windowTitled (const std::string& title) { return findWindow (title); }

    Bounds mainWindowBounds() { return windowBounds ("KelvoEditPlugin"); }
    // The place of this process's window of that title (a popup menu's is "menu").
    Bounds windowBounds (const std::string& title);
    // The window holds the plug-in's editor against its bottom edge, centred between equal
    // borders, under the title bar.
    Point editorOrigin (int editorWidth, int editorHeight);
    // The colour shown at a point of the screen, as 0xRRGGBB.
    unsigned long colourAt (Point screen);

    // What a failed wait reports: every window on the display, its title and process.
    std::string windowsOnScreen();
    // Everything the process printed so far.
    std::string output() const;
    const std::string& outputFile() const { return outputPath; }

    void movePointer (Point screen);
    void pressButton();
    void releaseButton();
    // Pressed and released where the pointer has gone, on what shows there (not on a tooltip).
    void click (Point screen);
    bool tooltipUnderPointer();
    // One notch of the mouse wheel where the pointer is.
    void wheel (bool up);
    // keysym: an X key symbol (a Latin-1 character's code, or XK_Return and the like).
    void pressKey (unsigned long keysym, bool shift = false);
    void type (const std::string& text);
    // The key with Alt held, as a window manager's shortcuts are typed (Alt+F4).
    void pressKeyWithAlt (unsigned long keysym);
    static constexpr unsigned long returnKey = 0xff0d, escapeKey = 0xff1b;

    // What a window manager does for a window that shows: hands it the keyboard. False when
    // there is no such window (any more).
    bool focusWindowTitled (const std::string& title);
    bool hasKeyboardFocus (const std::string& title);

    // What a window manager sends when the user closes the window from its frame, or when the
    // session asks it to go.
    void askMainWindowToClose();
    // What a command-line tool or a pager asks of a running window manager: close that window
    // (the manager passes it on as its own close).
    void askWindowManagerToClose (const std::string& title);

    void signal (int signalNumber);
    bool isRunning();
    // True once the process has ended within the time.
    bool waitForExit (int timeoutMs = slowMs);
    bool exitedCleanly() const;
    // How it ended, for a failure message.
    std::string exitDescription() const;

    static void pause (int ms);
    static bool waitUntil (int timeoutMs, const std::function<bool()>& condition);

private:
    unsigned long findWindow (const std::string& title);
    // This process's showing windows of that title, in stacking order (the first one only, if
    // asked).
    std::vector<unsigned long> windowsTitledList (const std::string& title, bool firstOnly);

    struct _XDisplay* display = nullptr;
    pid_t pid = -1;
    bool exited = false;
    int exitStatus = 0;
    std::string outputPath;
};
