// Viewports and render targets: pixel extents, the viewport list and its pointers, frame
// statistics, and their XML keys.
#include "Base/Z3D_Exceptions.h"
#include "Common/Render/Z3D_RenderTarget.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Serialization/Z3D_Serialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

using namespace Zelk3D;

namespace {

// A render target whose width and height are fixed at construction, so relative viewports resolve
// to known pixel sizes; releaseResources has nothing to release because the class holds only two
// integers.
class SizedTarget : public RenderTarget
{
public:
    SizedTarget(std::int32_t width, std::int32_t height) : m_width(width), m_height(height) {}
    std::int32_t getWidth() const override { return m_width; }
    std::int32_t getHeight() const override { return m_height; }
    void releaseResources() override {}

private:
    std::int32_t m_width;
    std::int32_t m_height;
};

// Checks the clear settings a viewport has when nothing has changed them: all three buffers
// cleared, opaque black colour, depth 1 and stencil 0.
void expectClearDefaults(const Viewport& viewport)
{
    EXPECT_TRUE(viewport.getClearColorBuffer());
    EXPECT_TRUE(viewport.getClearDepthBuffer());
    EXPECT_TRUE(viewport.getClearStencilBuffer());
    const GColor4<float> color = viewport.getClearColor();
    EXPECT_EQ(color.r, 0.0f);
    EXPECT_EQ(color.g, 0.0f);
    EXPECT_EQ(color.b, 0.0f);
    EXPECT_EQ(color.a, 1.0f);
    EXPECT_EQ(viewport.getClearDepth(), 1.0f);
    EXPECT_EQ(viewport.getClearStencil(), 0);
}

// The text the serializer writes for one object under the given element name.
template <class T>
std::string writeXml(const std::string& name, T& object)
{
    // The inner braces end the serializer's life before the stream's text is taken, so the
    // returned string holds everything the serializer produced, including anything written when it
    // is destroyed.
    std::ostringstream stream;
    {
        Serializer serializer(stream);
        serializer.write(name, object);
        serializer.flush();
    }
    return stream.str();
}

// ASSERT_TRUE inside a void helper returns only from this helper, not from the calling test; a
// failed read reports the input text.
template <class T>
void readXml(const std::string& text, const std::string& name, T& object)
{
    std::istringstream stream(text);
    Deserializer deserializer(stream);
    ASSERT_TRUE(deserializer.read(name, object)) << text;
}

}  // namespace

TEST(Viewport, PixelExtents)
{
    SizedTarget window(640, 480);
    SizedTarget odd(799, 601);
    struct Case
    {
        bool relative;
        float left, top, width, height;
        RenderTarget* target;
        std::int32_t pixelLeft, pixelTop, pixelWidth, pixelHeight;
    };
    // Relative values also truncate toward zero after scaling: 0.5 of 799 is 399.5, giving 399,
    // and 0.5 of 601 is 300.5, giving 300. For 0.1, 0.9, 0.333 and 0.1 of 799 by 601 the products
    // 79.9, 540.9, 266.07 and 60.1 give 79, 540, 266 and 60. Truncation is not flooring: -0.9
    // gives 0, not -1. Absolute viewports ignore the target, so a null one is allowed.
    const Case cases[] = {
        // Absolute: the stored value truncated toward zero, whatever the target.
        { false, 10.7f, 20.2f, 300.9f, 199.5f, &window, 10, 20, 300, 199 },
        { false, -2.5f, -0.9f, 0.99f, 1.0f, nullptr, -2, 0, 0, 1 },
        // Relative: fractions of the target's width and height.
        { true, 0.25f, 0.0f, 0.5f, 1.0f, &window, 160, 0, 320, 480 },
        { true, 0.0f, 0.0f, 1.0f, 1.0f, &window, 0, 0, 640, 480 },
        { true, 0.5f, 0.5f, 0.5f, 0.5f, &odd, 399, 300, 399, 300 },
        { true, 0.1f, 0.9f, 0.333f, 0.1f, &odd, 79, 540, 266, 60 },
    };
    for (const Case& c : cases) {
        const Viewport viewport(c.relative, c.left, c.top, c.width, c.height, c.target);
        EXPECT_EQ(viewport.getLeft(), c.pixelLeft) << c.left;
        EXPECT_EQ(viewport.getTop(), c.pixelTop) << c.top;
        EXPECT_EQ(viewport.getWidth(), c.pixelWidth) << c.width;
        EXPECT_EQ(viewport.getHeight(), c.pixelHeight) << c.height;
        // The stored width comes back unchanged as given, while getWidth returns the pixel value
        // derived from it.
        EXPECT_EQ(viewport.getWidthValue(), c.width);
    }
}

// A default viewport is relative with no target, so every pixel getter must throw instead of
// dividing up a missing size.
TEST(Viewport, RelativeExtentWithoutTargetFails)
{
    const Viewport viewport;
    try {
        viewport.getWidth();
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        // The message has the form "Enforcement '<condition>' failed with message '<text>' in file
        // '<source path>'".
        EXPECT_EQ(e.message(), "Enforcement 'm_target' failed with message 'A relative viewport needs a render target' "
                               "in file 'src/Common/Render/Z3D_Viewport.cpp'");
        EXPECT_EQ(e.code(), 35);
    }
    try {
        viewport.getTop();
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        // Each getter raises its own code: 35 for getWidth, 44 for getTop.
        EXPECT_EQ(e.code(), 44);
    }
}

TEST(Viewport, ConstructorsAndCopiesKeepEveryField)
{
    SizedTarget first(100, 100);
    SizedTarget second(200, 200);
    // The single-pointer constructor makes a relative viewport that covers the whole target, here
    // 100 pixels wide.
    const Viewport whole(&first);
    expectClearDefaults(whole);
    EXPECT_TRUE(whole.isRelative());
    EXPECT_EQ(whole.getTarget(), &first);
    EXPECT_EQ(whole.getWidth(), 100);

    const Viewport pixels(false, 1, 2, 3, 4, nullptr);
    expectClearDefaults(pixels);
    EXPECT_FALSE(pixels.isRelative());

    Viewport changed(true, 0.5f, 0.5f, 0.5f, 0.5f, &second);
    changed.setClearColor(0.1f, 0.2f, 0.3f, 0.4f);
    changed.setClearColorBuffer(false);
    changed.setClearStencil(7);
    Viewport assigned(&first);
    // Assignment copies the target as well as the clear settings, so the left edge becomes 0.5 of
    // the second target's 200 pixels, which is 100.
    assigned = changed;
    EXPECT_EQ(assigned.getTarget(), &second);
    EXPECT_EQ(assigned.getClearColor().g, 0.2f);
    EXPECT_FALSE(assigned.getClearColorBuffer());
    EXPECT_EQ(assigned.getClearStencil(), 7);
    EXPECT_EQ(assigned.getLeft(), 100);
    const Viewport copied(changed);
    EXPECT_EQ(copied.getTarget(), &second);
    EXPECT_EQ(copied.getClearColor().a, 0.4f);
}

// A fresh target already holds one viewport. That viewport is active, spans the whole target,
// points back to it and has default clear settings. The frame rates start at zero, and there is no
// depth buffer and no surfaces.
TEST(RenderTarget, NewTargetHasOneActiveWholeTargetViewport)
{
    SizedTarget target(320, 200);
    ASSERT_EQ(target.getNumViewports(), 1);
    Viewport* active = target.getActiveViewport();
    EXPECT_EQ(active->getTarget(), &target);
    EXPECT_EQ(active->getLeft(), 0);
    EXPECT_EQ(active->getTop(), 0);
    EXPECT_EQ(active->getWidth(), 320);
    EXPECT_EQ(active->getHeight(), 200);
    expectClearDefaults(*active);
    EXPECT_EQ(target.getFps(), 0.0f);
    EXPECT_EQ(target.getAverageFps(), 0.0f);
    EXPECT_FALSE(target.getHasDepthBuffer());
    EXPECT_EQ(target.getColorSurface(), nullptr);
    EXPECT_EQ(target.getDepthSurface(), nullptr);
}

TEST(RenderTarget, AddedViewportsBelongToTheTargetAndKeepTheirAddress)
{
    SizedTarget target(640, 480);
    SizedTarget other(10, 10);
    // addViewport stores a copy bound to the owning target, whatever target the argument named.
    // The width is 0.5 of 640, which is 320, not 0.5 of the other target's 10.
    Viewport* first = target.addViewport(Viewport(true, 0.25f, 0, 0.5f, 1, &other));
    EXPECT_EQ(first->getTarget(), &target);
    EXPECT_EQ(first->getWidth(), 320);

    // Many more additions must not move the first stored viewport.
    for (int i = 0; i < 100; ++i) {
        target.addViewport(Viewport(false, i, 0, 1, 1, nullptr));
    }
    // One initial viewport, one added above and 100 more in the loop give 102.
    EXPECT_EQ(target.getNumViewports(), 102);
    // A change made through the pointer returned earlier is visible at index 1, so that pointer
    // still addresses the stored viewport. Its left edge is 0.25 of 640, which is 160.
    first->setClearDepth(0.5f);
    EXPECT_EQ(target.getViewport(1).getClearDepth(), 0.5f);
    EXPECT_EQ(target.getViewport(1).getLeft(), 160);

    // The active viewport is chosen by index; getActiveViewport returns the stored element's
    // address, while getActiveViewportCopy returns a value.
    target.setActiveViewport(1);
    EXPECT_EQ(target.getActiveViewport(), first);
    EXPECT_EQ(target.getActiveViewportCopy().getWidth(), 320);

    // setViewport replaces an existing entry in place, binds it to this target like addViewport
    // does, and returns the stored element's address.
    Viewport* replaced = target.setViewport(0, Viewport(false, 5, 6, 7, 8, &other));
    EXPECT_EQ(replaced->getTarget(), &target);
    EXPECT_EQ(target.getViewport(0).getLeft(), 5);
    // A copy is detached: changing it changes nothing stored.
    Viewport copy = target.getViewport(0);
    copy.setLeft(50);
    EXPECT_EQ(target.getViewport(0).getLeft(), 5);
}

TEST(RenderTarget, IndexOutsideTheListFails)
{
    SizedTarget target(64, 64);
    // A new target has only index 0, so 1 is already one past the end.
    const std::int32_t bad[] = { 1, -1, 1000 };
    for (std::int32_t index : bad) {
        try {
            target.getViewport(index);
            FAIL() << index;
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), "Enforcement 'index >= 0 && index < getNumViewports()' failed with message "
                                   "'The viewport index is outside the viewport list' in file "
                                   "'src/Common/Render/Z3D_RenderTarget.cpp'");
            EXPECT_EQ(e.code(), 34);
        }
    }
    // Setting an out-of-range active index does not throw by itself; the index is checked only
    // when the active viewport is fetched.
    target.setActiveViewport(3);
    EXPECT_THROW(target.getActiveViewport(), GeneralException);
    // setViewport only replaces existing entries and does not append, so index 1 fails on a
    // one-viewport target.
    EXPECT_THROW(target.setViewport(1, Viewport()), GeneralException);
}

TEST(RenderTarget, FrameStatistics)
{
    SizedTarget target(8, 8);
    // Fps is 1/elapsed, so 1/0.02 gives 50. The average moves a tenth of the way toward each new
    // fps: 0.9*0 + 0.1*50 = 5, then 0.9*5 + 5 = 9.5.
    target.update(0.02f);
    EXPECT_FLOAT_EQ(target.getFps(), 50.0f);
    EXPECT_FLOAT_EQ(target.getAverageFps(), 5.0f);
    target.update(0.02f);
    EXPECT_FLOAT_EQ(target.getFps(), 50.0f);
    EXPECT_FLOAT_EQ(target.getAverageFps(), 9.5f);

    const float ignored[] = { 0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(),
                              -std::numeric_limits<float>::infinity() };
    for (float elapsed : ignored) {
        // Zero, negative, NaN and negative infinite intervals leave both rates untouched.
        target.update(elapsed);
        EXPECT_FLOAT_EQ(target.getFps(), 50.0f) << elapsed;
        EXPECT_FLOAT_EQ(target.getAverageFps(), 9.5f) << elapsed;
    }
    // 1/0.1 gives 10, and the average becomes 0.9*9.5 + 0.1*10, which is 9.55.
    target.update(0.1f);
    EXPECT_FLOAT_EQ(target.getFps(), 10.0f);
    EXPECT_FLOAT_EQ(target.getAverageFps(), 0.9f * 9.5f + 1.0f);
}

TEST(ViewportXml, WritesEveryKeyInOrder)
{
    Viewport viewport(false, 10.5f, 20, 640, 480.25f, nullptr);
    viewport.setClearColor(0.5f, 0.25f, 1, 1);
    viewport.setClearDepthBuffer(false);
    viewport.setClearDepth(0.75f);
    viewport.setClearStencil(255);
    const std::string text = writeXml("Viewport", viewport);
    // Attributes follow a fixed order: the three flags, depth, stencil, the relative flag, then
    // the four extents. The colour is a child element, and floats are written without trailing
    // zeros, for example 20 rather than 20.0.
    EXPECT_EQ(text,
              "<Viewport ClearColorBuffer=\"true\" ClearDepthBuffer=\"false\" ClearStencilBuffer=\"true\" "
              "ClearDepth=\"0.75\" ClearStencil=\"255\" Relative=\"false\" Left=\"10.5\" Top=\"20\" Width=\"640\" "
              "Height=\"480.25\">\n  <ClearColor R=\"0.5\" G=\"0.25\" B=\"1\" A=\"1\"/>\n</Viewport>\n");

    // The target viewport starts relative with different values, so each check shows the field was
    // read from the text rather than left as it was.
    Viewport back(true, 0, 0, 1, 1, nullptr);
    readXml(text, "Viewport", back);
    EXPECT_FALSE(back.isRelative());
    EXPECT_EQ(back.getLeftValue(), 10.5f);
    EXPECT_EQ(back.getHeightValue(), 480.25f);
    EXPECT_FALSE(back.getClearDepthBuffer());
    EXPECT_EQ(back.getClearDepth(), 0.75f);
    EXPECT_EQ(back.getClearStencil(), 255);
    EXPECT_EQ(back.getClearColor().g, 0.25f);
}

TEST(ViewportXml, AbsentKeysReadAsTheirDefaults)
{
    Viewport viewport(true, 0.1f, 0.2f, 0.3f, 0.4f, nullptr);
    viewport.setClearColorBuffer(false);
    viewport.setClearDepthBuffer(false);
    viewport.setClearStencilBuffer(false);
    viewport.setClearColor(0.5f, 0.5f, 0.5f, 0.5f);
    viewport.setClearDepth(0.0f);
    viewport.setClearStencil(9);
    readXml("<Viewport ClearStencilBuffer=\"TRUE\"/>", "Viewport", viewport);
    // Only the exact text "true" is true.
    EXPECT_FALSE(viewport.getClearStencilBuffer());
    // Absent flags, depth and stencil are reset to the same defaults that expectClearDefaults
    // checks, not kept from before the read.
    EXPECT_TRUE(viewport.getClearColorBuffer());
    EXPECT_TRUE(viewport.getClearDepthBuffer());
    EXPECT_EQ(viewport.getClearDepth(), 1.0f);
    EXPECT_EQ(viewport.getClearStencil(), 0);
    // Width and Height read as 0, an empty viewport; colour and the relative flag stay.
    EXPECT_EQ(viewport.getLeftValue(), 0.0f);
    EXPECT_EQ(viewport.getTopValue(), 0.0f);
    EXPECT_EQ(viewport.getWidthValue(), 0.0f);
    EXPECT_EQ(viewport.getHeightValue(), 0.0f);
    EXPECT_TRUE(viewport.isRelative());
    EXPECT_EQ(viewport.getClearColor().r, 0.5f);
}

TEST(ViewportXml, StencilOutsideAByteIsHeldToItsEnds)
{
    // Read stencil values are held to 0..255: 300 becomes 255, -4 becomes 0, and 17 is kept.
    const std::pair<const char*, int> cases[] = { { "300", 255 }, { "-4", 0 }, { "17", 17 } };
    for (const auto& [text, expected] : cases) {
        Viewport viewport;
        readXml(std::string("<Viewport ClearStencil=\"") + text + "\"/>", "Viewport", viewport);
        EXPECT_EQ(viewport.getClearStencil(), expected) << text;
    }
}

TEST(RenderTargetXml, ActiveIndexAndDepthFlag)
{
    SizedTarget target(16, 16);
    target.addViewport(Viewport());
    target.setActiveViewport(1);
    target.setHasDepthBuffer();
    const std::string text = writeXml("Target", target);
    // Only the active index and the depth flag are written; the viewports themselves are not
    // serialized. The attribute is spelled ActiveViewPort.
    EXPECT_EQ(text, "<Target ActiveViewPort=\"1\" HasDepthBuffer=\"true\"/>\n");

    SizedTarget back(16, 16);
    // Reading adds no viewports, so the second one must already exist for index 1 to resolve to it
    // after the read.
    Viewport* second = back.addViewport(Viewport());
    readXml(text, "Target", back);
    EXPECT_EQ(back.getActiveViewport(), second);
    EXPECT_TRUE(back.getHasDepthBuffer());
    EXPECT_EQ(back.getNumViewports(), 2);

    // Absent attributes leave the fields as they are.
    readXml("<Target/>", "Target", back);
    // Unlike a Viewport, a target keeps its values for missing attributes instead of resetting
    // them.
    EXPECT_EQ(back.getActiveViewport(), second);
    EXPECT_TRUE(back.getHasDepthBuffer());
}
