/*
 * Checks that a processor built with no options reports fifty programs to the host.
 */
#include "KelvoEditPluginAudioProcessor.h"
#include <gtest/gtest.h>

TEST (ProcessorSmoke, HasFiftyPrograms)
{
    KelvoEditPluginAudioProcessor p;
    EXPECT_EQ (p.getNumPrograms(), 50);
}
