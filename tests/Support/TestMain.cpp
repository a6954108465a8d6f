// Test main: every test process runs in a fresh temporary working folder (the engine writes
// log.txt and generated maps there), removed again when the process ends.
#include "Base/Z3D_SanitizerDefaults.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    Zelk3D::TestSupport::TemporaryWorkingFolder folder;
    return RUN_ALL_TESTS();
}
