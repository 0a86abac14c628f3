#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#if KELVO_TESTS_NEED_DISPLAY
bool canOpenTestDisplay();
#endif

// JUCE's message manager, timers and the processor all expect an initialised runtime.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

   #if KELVO_TESTS_NEED_DISPLAY
    // The editor tests put windows, popups and modal dialogs on a display; without one the
    // toolkit would crash in the first of them. Say so and run nothing.
    if (! GTEST_FLAG_GET (list_tests) && ! canOpenTestDisplay())
    {
        const char* display = std::getenv ("DISPLAY");
        std::printf ("[  SKIPPED ] The editor tests need an X display and none could be opened (DISPLAY is %s). "
                     "Run them under a virtual display: xvfb-run -a ctest ...\n",
                     display != nullptr && *display != 0 ? display : "not set");
        return 0;
    }
   #endif

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    return RUN_ALL_TESTS();
}
