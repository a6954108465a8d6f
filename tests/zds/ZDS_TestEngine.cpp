// The timeline tests' engine: started once per test program before any test, offscreen at a
// small size, because the effect manager is built on first use on top of the configured engine
// (render window, post-processing operators, sound manager).
#include "ZDS_TestEngine.h"

#include "Support/OffscreenEngine.h"

#include <gtest/gtest.h>

namespace Zelk3D::TestSupport {

namespace {

class TimelineEngine : public testing::Environment
{
public:
    void SetUp() override { startTimelineEngine(); }
    void TearDown() override { stopOffscreenEngine(); }
};

const auto* g_environment = testing::AddGlobalTestEnvironment(new TimelineEngine);

}  // namespace

void startTimelineEngine()
{
    startOffscreenEngine(kEngineWidth, kEngineHeight);
}

}  // namespace Zelk3D::TestSupport
