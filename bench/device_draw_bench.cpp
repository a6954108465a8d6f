// The draw path of the graphics device against plain OpenGL doing the same work on the same
// context: frames of many small indexed draws with a render state, two constants and, every few
// draws, the pixel shader changing between them.
#include "Platform/GfxDevice.h"
#include "Platform/GfxSystem.h"
#include "Platform/NativeWindow.h"
#include "Platform/ShaderCompiler.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

using namespace Zelk3D;
using namespace Zelk3D::Platform;

namespace {

// Side of the square window, the device's back buffer and the plain GL framebuffer's colour and
// depth textures, so both forms fill the same number of pixels.
constexpr int kSize = 256;
// Both benchmarks report this count per iteration as items processed, so their item rates are
// draws per second.
constexpr int kDrawsPerFrame = 1000;
constexpr int kGrid = 40;  // quads per row

// Scales the unit quad by 0.04, so each quad is 0.08 wide and high in clip space, and moves it by
// the xy of the uniform at slot 0. Every quad sits at z 0.5.
const char* kVertexSource = R"(
layout(location = Z3D_IN_POSITION0) in vec2 position;
layout(location = 0) uniform vec4 offset;
void main() { gl_Position = vec4(position * 0.04 + offset.xy, 0.5, 1.0); }
)";
// The two pixel shaders differ only in the colour swizzle, so switching between them changes the
// program bound without changing the work per pixel.
const char* kPixelSources[2] = {
    "layout(location = 0) uniform vec4 colour;\nvoid main() { oC0 = colour; }\n",
    "layout(location = 0) uniform vec4 colour;\nvoid main() { oC0 = colour.bgra; }\n",
};

// Corners as x, y pairs in the order top-left, top-right, bottom-left, bottom-right. At 8 bytes a
// vertex, this gives the stride of 8 passed to both stream bindings.
const float kQuad[8] = {-1, 1, 1, 1, -1, -1, 1, -1};
// Two triangles, 0-1-2 and 2-1-3, over the four corners: each draw is 6 indices, 2 primitives and
// 4 vertices in both forms.
const std::uint16_t kIndices[6] = {0, 1, 2, 2, 1, 3};

// Lays the draws out 40 to a row: the column is draw % 40 in steps of 0.048 from -0.95, and the
// row is draw / 40 in steps of 0.08 down from 0.95. Draw 85 lands at column 5, row 2, giving
// (-0.71, 0.79). Draw 999 lands at (0.922, -0.97). Columns are closer together than the quads are
// wide, so neighbours overlap.
void offsetOf(int draw, float* out)
{
    out[0] = -0.95f + 0.048f * float(draw % kGrid);
    out[1] = 0.95f - 0.08f * float(draw / kGrid);
    out[2] = 0;
    out[3] = 1;
}

// Holds everything the two benchmarks share. The device makes the GL context current, and the
// plain GL benchmark draws on that same context.
struct Setup
{
    std::unique_ptr<GfxSystem> system;
    std::unique_ptr<NativeWindow> window;
    std::unique_ptr<GfxDevice> device;
    GfxVertexShader* vertex = nullptr;
    GfxPixelShader* pixel[2] = {};
    GfxVertexDecl* declaration = nullptr;
    GfxVertexBuffer* vertices = nullptr;
    GfxIndexBuffer* indices = nullptr;
};

// Built on first call by a static lambda and never freed, so the device and its context live for
// the whole process, whichever benchmark runs first. A missing graphics system or a failed device
// creation ends the process.
Setup& setup()
{
    static Setup* made = [] {
        auto* s = new Setup();
        std::string error;
        s->system = GfxSystem::create(error);
        if (!s->system) {
            std::cerr << "no graphics system: " << error << std::endl;
            std::exit(1);
        }
        s->window = std::make_unique<NativeWindow>("device draw benchmark", kSize, kSize, false);
        PresentParameters params;
        params.deviceWindow = s->window.get();
        params.backBufferWidth = params.backBufferHeight = kSize;
        // Immediate presentation, so no frame waits on a vertical retrace.
        params.presentationInterval = PRESENT_INTERVAL_IMMEDIATE;
        if (failed(s->system->createDevice(0, s->window.get(), params, s->device))) std::exit(1);
        GfxDevice& d = *s->device;
        CompiledShader* code = nullptr;
        // Each shader is compiled from source and then created on the device from the compiled
        // buffer.
        compileShaderFromSource(kVertexSource, "bench.vsh", {}, "main", "vs_3_0", &code, &error, nullptr);
        d.createVertexShader(code->bufferPointer(), &s->vertex);
        for (int i = 0; i < 2; ++i) {
            CompiledShader* pixel = nullptr;
            compileShaderFromSource(kPixelSources[i], "bench.psh", {}, "main", "ps_3_0", &pixel, &error, nullptr);
            d.createPixelShader(pixel->bufferPointer(), &s->pixel[i]);
        }
        // Declares one Float2 position at stream 0, offset 0, matching kQuad's layout.
        const VertexElement elements[] = {{0, 0, DeclType::Float2, DeclUsage::Position, 0}, VERTEX_ELEMENT_END};
        d.createVertexDeclaration(elements, &s->declaration);
        void* data = nullptr;
        // Each buffer is filled once, at setup, through lock, copy and unlock.
        d.createVertexBuffer(sizeof kQuad, USAGE_WRITEONLY, Pool::Default, &s->vertices);
        s->vertices->lock(0, 0, &data, 0);
        std::memcpy(data, kQuad, sizeof kQuad);
        s->vertices->unlock();
        d.createIndexBuffer(sizeof kIndices, USAGE_WRITEONLY, Format::Index16, Pool::Default, &s->indices);
        s->indices->lock(0, 0, &data, 0);
        std::memcpy(data, kIndices, sizeof kIndices);
        s->indices->unlock();
        return s;
    }();
    return *made;
}

// Binds the shader, declaration, stream and index buffer once, outside the loop. Each timed frame
// is a scene with a clear and 1000 draws, and glFinish makes the time include the GPU's
// completion.
void BM_DeviceLayer(benchmark::State& state)
{
    Setup& s = setup();
    GfxDevice& d = *s.device;
    d.setVertexShader(s.vertex);
    d.setVertexDeclaration(s.declaration);
    d.setStreamSource(0, s.vertices, 0, 8);
    d.setIndices(s.indices);
    for (auto _ : state) {
        d.beginScene();
        d.clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        for (int i = 0; i < kDrawsPerFrame; ++i) {
            // The red and green channels cycle with periods 7 and 5, so consecutive draws upload
            // different constants.
            float offset[4], colour[4] = {float(i % 7) / 7.0f, float(i % 5) / 5.0f, 0.5f, 1.0f};
            offsetOf(i, offset);
            // Draws 0-9 use shader 0, 10-19 shader 1, 20-29 shader 0 again, and so on: 100 program
            // switches a frame.
            if (i % 10 == 0) d.setPixelShader(s.pixel[(i / 10) % 2]);
            // Blending flips on every draw, so one render state changes each time.
            d.setRenderState(RenderState::AlphaBlendEnable, i % 2);
            d.setVertexShaderConstantF(0, offset, 1);
            d.setPixelShaderConstantF(0, colour, 1);
            d.drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
        }
        d.endScene();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
}
BENCHMARK(BM_DeviceLayer)->Unit(benchmark::kMillisecond);

// Compiles one stage with the 4.5 core header prepended and links it alone into a separable
// program for a pipeline. The shader object is deleted once the program has been linked.
GLuint separable(GLenum stage, const char* body)
{
    const char* sources[2] = {"#version 450 core\n", body};
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLuint program = glCreateProgram();
    glProgramParameteri(program, GL_PROGRAM_SEPARABLE, GL_TRUE);
    glAttachShader(program, shader);
    glLinkProgram(program);
    glDeleteShader(shader);
    return program;
}

// Builds the same objects with direct state access, plus its own framebuffer of kSize with a
// depth-stencil texture, and issues the same draw pattern as BM_DeviceLayer.
void BM_PlainGl(benchmark::State& state)
{
    setup();  // the same context, made current by the device
    const GLuint vertex = separable(GL_VERTEX_SHADER,
                                    "out gl_PerVertex { vec4 gl_Position; };\n"
                                    "layout(location = 0) in vec2 position;\n"
                                    "layout(location = 0) uniform vec4 offset;\n"
                                    "void main() { gl_Position = vec4(position * 0.04 + offset.xy, 0.5, 1.0); }\n");
    GLuint pixel[2] = {
        separable(GL_FRAGMENT_SHADER, "layout(location = 0) out vec4 oC0;\nlayout(location = 0) uniform vec4 colour;\n"
                                      "void main() { oC0 = colour; }\n"),
        separable(GL_FRAGMENT_SHADER, "layout(location = 0) out vec4 oC0;\nlayout(location = 0) uniform vec4 colour;\n"
                                      "void main() { oC0 = colour.bgra; }\n")};
    GLuint pipeline, vao, buffers[2], framebuffer, textures[2];
    glCreateProgramPipelines(1, &pipeline);
    glBindProgramPipeline(pipeline);
    // The vertex stage is bound once. Only the fragment stage is swapped inside the loop.
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vertex);
    glCreateBuffers(2, buffers);
    glNamedBufferStorage(buffers[0], sizeof kQuad, kQuad, 0);
    glNamedBufferStorage(buffers[1], sizeof kIndices, kIndices, 0);
    glCreateVertexArrays(1, &vao);
    glEnableVertexArrayAttrib(vao, 0);
    glVertexArrayAttribFormat(vao, 0, 2, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribBinding(vao, 0, 0);
    glVertexArrayVertexBuffer(vao, 0, buffers[0], 0, 8);
    glVertexArrayElementBuffer(vao, buffers[1]);
    glBindVertexArray(vao);
    glCreateTextures(GL_TEXTURE_2D, 2, textures);
    glTextureStorage2D(textures[0], 1, GL_RGBA8, kSize, kSize);
    glTextureStorage2D(textures[1], 1, GL_DEPTH24_STENCIL8, kSize, kSize);
    glCreateFramebuffers(1, &framebuffer);
    glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, textures[0], 0);
    glNamedFramebufferTexture(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, textures[1], 0);
    // All quads share one depth and are drawn with depth writes on. GL_LEQUAL lets a later quad
    // pass where an earlier one overlaps it at equal depth.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, kSize, kSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // With ONE, ZERO, turning blending on gives the same result as off, so the toggle in the loop
    // costs state changes only.
    glBlendFunc(GL_ONE, GL_ZERO);

    for (auto _ : state) {
        const GLfloat black[4] = {0, 0, 0, 1};
        glClearBufferfv(GL_COLOR, 0, black);
        glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
        for (int i = 0; i < kDrawsPerFrame; ++i) {
            float offset[4], colour[4] = {float(i % 7) / 7.0f, float(i % 5) / 5.0f, 0.5f, 1.0f};
            offsetOf(i, offset);
            if (i % 10 == 0) glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, pixel[(i / 10) % 2]);
            if (i % 2) {
                glEnable(GL_BLEND);
            } else {
                glDisable(GL_BLEND);
            }
            // Uniforms go straight into each program without binding it. The colour goes to the
            // same pixel program just put in the pipeline.
            glProgramUniform4fv(vertex, 0, 1, offset);
            glProgramUniform4fv(pixel[(i / 10) % 2], 0, 1, colour);
            glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, 0);
        }
        glFlush();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
    // Puts the default framebuffer back before deleting its own, then frees every object this
    // benchmark made.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(2, textures);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(2, buffers);
    glDeleteProgramPipelines(1, &pipeline);
    glDeleteProgram(vertex);
    glDeleteProgram(pixel[0]);
    glDeleteProgram(pixel[1]);
}
BENCHMARK(BM_PlainGl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
