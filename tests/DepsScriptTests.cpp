#include "TempFolder.h"

#include <JuceHeader.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// A write lock over a whole file, taken the way the package tools take theirs, so they see it
// held by another process.
class HeldLock
{
public:
    explicit HeldLock (const juce::File& file)
    {
        fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT, 0640);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        held = fd >= 0 && ::fcntl (fd, F_SETLK, &lock) == 0;
    }
    ~HeldLock() { release(); }

    void release()
    {
        if (fd >= 0)
            ::close (fd);
        fd = -1;
    }

    bool held = false;

private:
    int fd = -1;
};

// The installer script in its own process group with its output (both streams) in one pipe.
class ScriptRun
{
public:
    explicit ScriptRun (const std::vector<std::string>& command)
    {
        int fds[2];
        if (::pipe (fds) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::setpgid (0, 0);
            ::dup2 (fds[1], 1);
            ::dup2 (fds[1], 2);
            ::close (fds[0]);
            ::close (fds[1]);
            std::vector<char*> argv;
            for (auto& a : command)
                argv.push_back (const_cast<char*> (a.c_str()));
            argv.push_back (nullptr);
            ::execv (argv[0], argv.data());
            ::_exit (127);
        }
        ::setpgid (pid, pid);
        ::close (fds[1]);
        out = fds[0];
    }

    ~ScriptRun()
    {
        if (pid > 0)
        {
            ::kill (-pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
        if (out >= 0)
            ::close (out);
    }

    // Reads what comes until `text` is in the output, the output ends, or the deadline passes.
    bool readUntil (const juce::String& text, std::chrono::steady_clock::time_point deadline)
    {
        while (! output.contains (text))
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p { out, POLLIN, 0 };
            if (::poll (&p, 1, (int) left) <= 0)
                continue;
            char buffer[4096];
            const auto n = ::read (out, buffer, sizeof (buffer));
            if (n <= 0)
            {
                ended = true;
                return output.contains (text);
            }
            output += juce::String::fromUTF8 (buffer, (int) n);
        }
        return true;
    }

    // The exit status once the script has ended; -1 when it has not ended by the deadline.
    int exitStatus (std::chrono::steady_clock::time_point deadline)
    {
        readUntil ("\x01 never printed", deadline);
        int status = 0;
        // Its output closed: it is ending, so the wait is short.
        if (pid <= 0 || ! ended || ::waitpid (pid, &status, 0) != pid)
            return -1;
        pid = -1;
        return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    juce::String output;

private:
    bool ended = false;
    pid_t pid = -1;
    int out = -1;
};

// The installer on an empty package root of the test's own, so nothing of the machine's is
// touched; an install there stops at the first package, which that root does not know.
class DepsScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0 || ! juce::File ("/usr/bin/apt-get").existsAsFile())
            GTEST_SKIP() << "needs root and apt-get, as the installer runs them";
        for (const char* folder : { "dpkg", "lists/partial", "cache/archives/partial", "sources.list.d", "log" })
            ASSERT_TRUE (root.getChildFile (folder).createDirectory());
        ASSERT_TRUE (root.getChildFile ("dpkg/status").replaceWithText ({}));
        ASSERT_TRUE (root.getChildFile ("sources.list").replaceWithText ({}));
        const auto path = [&] (const char* name) { return root.getChildFile (name).getFullPathName(); };
        ASSERT_TRUE (config().replaceWithText ("Dir::State::status \"" + path ("dpkg/status") + "\";\n"
                                               "Dir::State::lists \"" + path ("lists") + "\";\n"
                                               "Dir::Cache \"" + path ("cache") + "\";\n"
                                               "Dir::Etc::sourcelist \"" + path ("sources.list") + "\";\n"
                                               "Dir::Etc::sourceparts \"" + path ("sources.list.d") + "\";\n"
                                               "Dir::Log \"" + path ("log") + "\";\n"));
    }

    juce::File config() const { return root.getChildFile ("apt.conf"); }

    std::unique_ptr<ScriptRun> start (const std::string& lockWait = {})
    {
        std::vector<std::string> command { "/usr/bin/env", "APT_CONFIG=" + config().getFullPathName().toStdString(), "KELVO_SKIP_APT=0" };
        if (! lockWait.empty())
            command.push_back ("KELVO_APT_LOCK_WAIT=" + lockWait);
        command.push_back ("/bin/sh");
        command.push_back (juce::File (KELVO_SOURCE_DIR).getChildFile ("tools/deps.sh").getFullPathName().toStdString());
        return std::make_unique<ScriptRun> (command);
    }

    TempFolder folder { "kelvo-apt-root" };
    const juce::File root = folder.dir;
};
} // namespace

// A fresh machine updates itself in its first minutes: the installer waits for the package
// manager's locks (the package lists' lock during the update, the dpkg lock during the
// install) and goes on once they are free, rather than stopping at once.
TEST_F (DepsScript, WaitsForThePackageManagersLocksAndGoesOn)
{
    HeldLock listsLock (root.getChildFile ("lists/lock"));
    HeldLock dpkgLock (root.getChildFile ("dpkg/lock-frontend"));
    ASSERT_TRUE (listsLock.held && dpkgLock.held);

    auto run = start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (2);

    // Each lock is let go only once the installer is seen waiting for it.
    ASSERT_TRUE (run->readUntil ("Waiting for the package lists' lock", deadline)) << "the installer said:\n" << run->output;
    listsLock.release();
    ASSERT_TRUE (run->readUntil ("Waiting for cache lock", deadline)) << "the installer said:\n" << run->output;
    dpkgLock.release();

    EXPECT_NE (run->exitStatus (deadline), -1) << "still running at the deadline; it said:\n" << run->output;
    EXPECT_TRUE (run->output.contains ("Unable to locate package build-essential"))
        << "the install did not get past the lock; the installer said:\n" << run->output;
}

// It gives up, with apt's own words, on a lock held past its wait, and at once on an update
// that fails for another reason: a broken package source is not mended by waiting.
TEST_F (DepsScript, GivesUpOnALockHeldTooLongAndAtOnceOnOtherFailures)
{
    {
        HeldLock listsLock (root.getChildFile ("lists/lock"));
        ASSERT_TRUE (listsLock.held);
        auto run = start ("4");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        EXPECT_EQ (run->exitStatus (deadline), 1) << "the installer said:\n" << run->output;
        EXPECT_TRUE (run->output.contains ("Could not get lock")) << run->output;
    }
    {
        ASSERT_TRUE (root.getChildFile ("sources.list").replaceWithText ("not a source line\n"));
        auto run = start();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
        EXPECT_EQ (run->exitStatus (deadline), 1) << "the installer said:\n" << run->output;
        EXPECT_FALSE (run->output.contains ("Waiting")) << run->output;
    }
}
