#include <JuceHeader.h>
#include <gtest/gtest.h>

// JUCE's message manager, timers and the processor all expect an initialised runtime.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    return RUN_ALL_TESTS();
}
