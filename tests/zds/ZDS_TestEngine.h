// The configured engine under the timeline tests (see ZDS_TestEngine.cpp).
#pragma once

namespace Zelk3D::TestSupport {

constexpr int kEngineWidth = 64;
constexpr int kEngineHeight = 48;

// Creates, initialises and configures the engine offscreen, once.
void startTimelineEngine();

}  // namespace Zelk3D::TestSupport
