// Render buffers and the chain's operators on the device: pool handles and their counts, the
// quad's texture coordinates for a viewport, and the start operator's frame.
#include "Common/PostProcess/Z3D_PostProcessTestSupport.h"

#include "Common/Texture/Z3D_RenderTexture.h"

namespace Zelk3D::TestSupport {
namespace {

// Gives the name of the texture a buffer holds, or "(none)" when it holds no texture (a wrapped
// window, for example). The tests use it to see which pool texture each handle was given.
std::string textureName(const RenderBuffer& buffer)
{
    return buffer.getTexture().isValid() ? buffer.getTexture()->getName() : std::string("(none)");
}

TEST_F(PostProcessTest, ACopyKeepsTheTextureOutOfThePoolUntilTheLastHandleGoes)
{
    // The fixture builds a fresh texture manager for every test, so the first default-made buffer
    // takes the pool's first texture, Temp0. It has one handle and is not yet marked for clearing.
    auto first = std::make_unique<RenderBuffer>();
    EXPECT_TRUE(first->isTexture());
    EXPECT_FALSE(first->isWindow());
    EXPECT_EQ(textureName(*first), "Temp0");
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_FALSE(first->getClear());

    first->setClear();
    // The copy shares the original's target and handle count and carries over the clear flag set
    // just before.
    RenderBuffer copy(*first);
    EXPECT_EQ(copy.refCount(), 2);
    EXPECT_EQ(copy.getTarget().get(), first->getTarget().get());
    EXPECT_TRUE(copy.getClear());
    // Dropping the original brings the count back to 1. Temp0 stays out of the pool because the
    // copy still holds it.
    first.reset();
    EXPECT_EQ(copy.refCount(), 1);

    // Temp0 is still held: the pool makes another.
    {
        RenderBuffer other;
        EXPECT_EQ(textureName(other), "Temp1");
        // Assignment lets go of Temp1 and shares Temp0.
        other = copy;
        EXPECT_EQ(textureName(other), "Temp0");
        EXPECT_EQ(copy.refCount(), 2);
        // The assignment above gave Temp1 back, so this buffer reuses Temp1 rather than making a
        // third texture.
        RenderBuffer again;
        EXPECT_EQ(textureName(again), "Temp1");
    }
    // Both inner buffers have left scope, so Temp1 is free again and only the copy holds Temp0.
    EXPECT_EQ(copy.refCount(), 1);
    {
        RenderBuffer taken;
        EXPECT_EQ(textureName(taken), "Temp1");
    }
    // The last handle of Temp0 gives it back: the next buffer is Temp0, and nothing new is made.
    copy = RenderBuffer();
    // The temporary on the right is built while the copy still holds Temp0, so it takes the free
    // Temp1. The copy then lets go of Temp0, which goes back to the pool.
    EXPECT_EQ(textureName(copy), "Temp1");
    // Temp0 is handed out again, and the pool count stays at two textures.
    RenderBuffer last;
    EXPECT_EQ(textureName(last), "Temp0");
    EXPECT_EQ(textures->getNumTempBuffers(), 2);
}

TEST_F(PostProcessTest, SelfAssignmentChangesNothing)
{
    {
        RenderBuffer buffer;
        buffer.setClear();
        RenderBuffer& alias = buffer;
        // Self-assignment through a reference must keep the single handle, the texture and the
        // clear flag as they were.
        buffer = alias;
        EXPECT_EQ(buffer.refCount(), 1);
        EXPECT_EQ(textureName(buffer), "Temp0");
        EXPECT_TRUE(buffer.getClear());

        RenderBuffer copy(buffer);
        RenderBuffer& copyAlias = copy;
        copy = copyAlias;
        // With two handles on Temp0, self-assigning the copy still leaves both counts at 2.
        EXPECT_EQ(buffer.refCount(), 2);
        EXPECT_EQ(copy.refCount(), 2);
    }
    // Once both handles have gone, only one pool texture was ever made, and it is free again.
    EXPECT_EQ(textures->getNumTempBuffers(), 1);
    EXPECT_TRUE(allPoolBuffersFree());
}

TEST_F(PostProcessTest, AThirteenthBufferFails)
{
    // Twelve default-made buffers take twelve separate pool textures, which is the limit
    // allPoolBuffersFree also relies on.
    std::vector<RenderBuffer> held(12);
    EXPECT_EQ(textures->getNumTempBuffers(), 12);
    try {
        // Building the thirteenth buffer throws, so the failure below is reached only if no
        // exception is raised.
        RenderBuffer extra;
        ADD_FAILURE() << "a thirteenth buffer was made";
    } catch (const GeneralException& e) {
        // rfind at position 0 checks that the message starts with this text; the line number after
        // it is not compared.
        EXPECT_EQ(e.message().rfind("Exception 'Maximum number of temporary buffers exceeded' occurred in file "
                                    "'src/Common/Texture/Z3D_TextureManager.cpp' line:",
                                    0),
                  0u)
            << e.message();
    }
    // Clearing the vector drops all twelve handles, and every texture should go back to the pool.
    held.clear();
    EXPECT_TRUE(allPoolBuffersFree());
}

TEST_F(PostProcessTest, WrappedTargetsNeverEnterThePool)
{
    {
        // This is a second window, not the engine's. A window target gives a null texture and
        // never touches the pool.
        SharedPtr<RenderTarget> otherWindow(new ChainWindow());
        RenderBuffer wrapped(otherWindow);
        EXPECT_TRUE(wrapped.isWindow());
        EXPECT_FALSE(wrapped.isTexture());
        EXPECT_TRUE(wrapped.getTexture().isNull());
        EXPECT_EQ(wrapped.getTarget().get(), otherWindow.get());
        // Handles on a wrapped target are counted just like handles on pooled ones.
        RenderBuffer copy(wrapped);
        EXPECT_EQ(copy.refCount(), 2);
    }
    // A render texture of the caller's stays the caller's.
    SharedPtr<RenderTexture2D> own = textures->createRenderTexture2D("Own", DISPLAY_WIDTH, DISPLAY_HEIGHT, false);
    {
        // Braces are needed here: with parentheses, this line would parse as a function
        // declaration rather than a variable.
        RenderBuffer wrapped{SharedPtr<RenderTarget>(own)};
        EXPECT_TRUE(wrapped.isTexture());
        EXPECT_FALSE(wrapped.isWindow());
        EXPECT_EQ(textureName(wrapped), "Own");
    }
    // Neither wrapped buffer drew on the pool, so its count is 0 and the first pooled buffer is
    // still Temp0.
    EXPECT_EQ(textures->getNumTempBuffers(), 0);
    RenderBuffer pooled;
    EXPECT_EQ(textureName(pooled), "Temp0");
}

TEST_F(PostProcessTest, TheQuadTakesTheViewportsPartOfTheDisplay)
{
    struct Case
    {
        const char* what;
        Viewport viewport;
        Vector2 uv[4];
    };
    // Each expected coordinate is the viewport's edge divided by the display size, with vertices
    // in the order top-left, top-right, bottom-left, bottom-right. For the offset quarter: 16/64 =
    // 0.25, 48/64 = 0.75, 12/48 = 0.25 and 36/48 = 0.75. The relative viewport is given in
    // fractions of the window.
    const std::vector<Case> cases = {
        {"whole display in pixels", Viewport(false, 0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT), {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"whole display, relative", Viewport(true, 0, 0, 1, 1, window), {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"offset quarter", Viewport(false, 16, 12, 32, 24), {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}}},
        {"top-right corner", Viewport(false, 48, 0, 16, 12), {{0.75f, 0}, {1, 0}, {0.75f, 0.25f}, {1, 0.25f}}},
    };
    FinalOperator final(window);
    SharedPtr<Surface> quad = final.getQuad();
    // The final operator draws the geometry manager's shared sink quad, not a quad of its own.
    EXPECT_EQ(quad.get(), geometry->getSinkQuad().get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Marking the quad as uploaded before each fit lets the test check that fitting clears the
        // flag.
        quad->setUploaded(true);
        final.setViewport(c.viewport);
        final.fitQuadToViewport();
        EXPECT_FALSE(quad->isUploaded());
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(quad->uvCoords(0)[i].x, c.uv[i].x) << "vertex " << i;
            EXPECT_FLOAT_EQ(quad->uvCoords(0)[i].y, c.uv[i].y) << "vertex " << i;
        }
    }
}

TEST_F(PostProcessTest, OperatorsKeepTheirOwnViewportWithAnOpaqueBlackClear)
{
    FinalOperator final(window);
    EXPECT_EQ(final.getNumInputs(), 1);
    EXPECT_EQ(final.getInput(0), nullptr);
    // The final operator draws with the "SinkMat" material, which uses the "Copy" shader.
    EXPECT_EQ(final.getMaterial()->getName(), "SinkMat");
    EXPECT_EQ(final.getMaterial()->getShader(), "Copy");
    Viewport given(false, 4, 5, 20, 10);
    given.setClearColor(1.0f, 0.0f, 0.0f, 0.5f);
    final.setViewport(given);
    // Changing the caller's viewport afterwards does not affect the operator, which keeps its own
    // copy with left still at 4.
    given.setLeft(30);
    const Viewport kept = final.getViewport();
    EXPECT_EQ(kept.getLeft(), 4);
    EXPECT_EQ(kept.getWidth(), 20);
    // The half-transparent red clear colour is not kept: the operator's viewport always clears to
    // opaque black.
    const Color4 clear = kept.getClearColor();
    EXPECT_EQ(clear.r, 0.0f);
    EXPECT_EQ(clear.g, 0.0f);
    EXPECT_EQ(clear.b, 0.0f);
    EXPECT_EQ(clear.a, 1.0f);

    AddFilter add;
    EXPECT_EQ(add.getNumInputs(), 2);
    EXPECT_TRUE(add.isDirty());
    std::vector<std::string> pulls;
    NotingSource source("S", pulls);
    add.setInput(&source);
    // One source may feed both inputs of the two-input add filter. setInput without an index sets
    // input 0.
    add.setInput(1, &source);
    EXPECT_EQ(add.getInput(0), &source);
    EXPECT_EQ(add.getInput(1), &source);
}

TEST_F(PostProcessTest, StartOperatorHoldsOneBufferFromBeginToEnd)
{
    StartOperator start;
    // Calling end without begin makes no pool buffer at all.
    start.end();  // nothing held: nothing happens
    EXPECT_EQ(textures->getNumTempBuffers(), 0);

    useViewport(8, 6, 40, 30);
    // begin takes a pool buffer, makes it the renderer's target, and gives it the window's active
    // viewport (8, 6, 40, 30), now aimed at the texture.
    start.begin();
    RenderBuffer output = start.getOutput();
    // The count is 2: the handle returned here plus the one the start operator keeps until end.
    EXPECT_EQ(output.refCount(), 2);
    EXPECT_EQ(textureName(output), "Temp0");
    SharedPtr<RenderTarget> target = output.getTarget();
    EXPECT_EQ(renderer->getRenderTarget(), target.get());
    const Viewport viewport = target->getActiveViewportCopy();
    EXPECT_EQ(viewport.getTarget(), target.get());
    EXPECT_EQ(viewport.getLeft(), 8);
    EXPECT_EQ(viewport.getTop(), 6);
    EXPECT_EQ(viewport.getWidth(), 40);
    EXPECT_EQ(viewport.getHeight(), 30);
    EXPECT_EQ(context->targets.back(), "Temp0");
    start.end();
    // end drops the operator's handle, but Temp0 stays out of the pool while output still holds
    // it.
    EXPECT_EQ(output.refCount(), 1);
    EXPECT_FALSE(allPoolBuffersFree());
    // Replacing output with a wrapped window releases the last handle on Temp0.
    output = RenderBuffer(SharedPtr<RenderTarget>(new ChainWindow()));
    EXPECT_TRUE(allPoolBuffersFree());
    start.end();
}

#ifndef NDEBUG
using PostProcessDeathTest = PostProcessTest;

TEST_F(PostProcessDeathTest, MisusesTripTheirAssertions)
{
    // The child runs the test afresh, with a device of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // These assertions exist only in debug builds, hence the NDEBUG guard. Each expected message
    // is the asserted expression.
    StartOperator start;
    // getOutput before begin trips the check that a buffer is held.
    EXPECT_DEATH(start.getOutput(), "m_buffer");
    start.begin();
    // A second begin while a buffer is still held trips the opposite check.
    EXPECT_DEATH(start.begin(), "!m_buffer");
    start.end();

    BrightnessFilter filter;
    RenderBuffer window{SharedPtr<RenderTarget>(new ChainWindow())};
    // A window is not a valid source for this filter. The parentheses are escaped because
    // EXPECT_DEATH matches a regular expression.
    EXPECT_DEATH(filter.process(window, RenderBuffer()), "source.isTexture\\(\\)");
}
#endif

}  // namespace
}  // namespace Zelk3D::TestSupport
