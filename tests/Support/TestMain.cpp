// Test main: every test process runs in a fresh temporary working folder (the engine writes
// log.txt and generated maps there), removed again when the process ends. The graphics driver
// stays loaded to the end, where the leak checker of sanitizer builds looks at its memory.
#include "Platform/GlContext.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    Zelk3D::Platform::GlContext::keepDriverLoaded();
    Zelk3D::TestSupport::TemporaryWorkingFolder folder;
    return RUN_ALL_TESTS();
}
