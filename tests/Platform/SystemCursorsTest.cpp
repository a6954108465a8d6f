// The mouse cursor on the test device's window: a cursor shows it and becomes current, a null
// cursor (the show sets one every frame) hides it and leaves the current shape alone.
#include "GfxTestDevice.h"

#include "Platform/SystemCursors.h"

namespace Zelk3D::TestSupport {
namespace {

using Platform::currentCursorShape;
using Platform::cursorShown;
using Platform::loadSystemCursor;
using Platform::setCursor;

TEST(SystemCursors, ANullCursorHidesTheMouseCursorAndTheNextCursorShowsItAgain)
{
    gfxDevice();  // video up, on the offscreen driver where there is no display
    constexpr int kNone = -1;
    struct Step
    {
        int shape;  // kNone: set a null cursor
        bool shown;
        int current;
    };
    const Step steps[] = {
        {3, true, 3},
        {kNone, false, 3},
        {kNone, false, 3},  // hiding twice is still hidden
        {4, true, 4},
        {4, true, 4},       // the same cursor again keeps it shown
        {kNone, false, 4},
        {0, true, 0},
    };
    for (const Step& step : steps) {
        setCursor(step.shape == kNone ? nullptr : loadSystemCursor(step.shape));
        EXPECT_EQ(cursorShown(), step.shown) << "after shape " << step.shape;
        EXPECT_EQ(currentCursorShape(), step.current) << "after shape " << step.shape;
    }
}

}  // namespace
}  // namespace Zelk3D::TestSupport
