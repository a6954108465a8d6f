// A frame through the Direct3D 9 render context against the same work issued straight on the
// device layer: many small surfaces, each with its material's shaders, texture, sampler and pass
// states, a transform and a colour, drawn from the buffer pools.
#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Shader/Z3D_FragmentShader.h"
#include "Common/Shader/Z3D_VertexShader.h"
#include "Common/Texture/Z3D_Texture.h"
#include "DX9/Z3D_BufferManager.h"
#include "DX9/Z3D_RenderContextDX9.h"
#include "DX9/Z3D_RenderContextInternalDX9.h"
#include "Platform/GfxDevice.h"
#include "Platform/GfxSystem.h"
#include "Platform/NativeWindow.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

using namespace Zelk3D;

namespace {

// Side of the window, the back buffer and the viewport.
constexpr int kSize = 64;
// 20 quads to a row in 20 rows.
constexpr int kSurfaces = 400;
// Surface i uses material i % 4.
constexpr int kMaterials = 4;

// The transform takes four constant registers from slot 0 in the device form, which passes 4 to
// setVertexShaderConstantF. The uv is passed through to the pixel shader at location 1.
const char* kVertexSource = R"(
layout(location = Z3D_IN_POSITION0) in vec3 position;
layout(location = Z3D_IN_TEXCOORD0) in vec2 uv;
layout(location = 0) uniform mat4 transform;
layout(location = 1) out vec2 vUv;
void main() { gl_Position = transform * vec4(position, 1.0); vUv = uv; }
)";
const char* kPixelSource = R"(
layout(location = 1) in vec2 vUv;
layout(location = 0) uniform vec4 colour;
layout(binding = 0) uniform sampler2D image;
void main() { oC0 = texture(image, vUv) * colour; }
)";

// A render window of fixed size whose window operations do nothing. Both benchmarks draw into its
// colour and depth surfaces.
class BenchWindow : public RenderWindowBase
{
public:
    std::int32_t getWidth() const override { return kSize; }
    std::int32_t getHeight() const override { return kSize; }
    void releaseResources() override {}
    void show(bool) override {}
    void resize(std::int32_t, std::int32_t) override {}
    void setCaption(const char*) override {}
    void applyWindowStyle() override {}
};

// Puts the context in the engine's slot, as the engine's configure step does.
struct EngineServices : EngineBase
{
    // Reaches the engine's protected m_renderContext through a member pointer taken in this
    // derived class and stores the context there. The engine must already exist, and the Scene
    // keeps ownership of the context.
    static void install(RenderContextBase* context)
    {
        EngineBase::instance()->*(&EngineServices::m_renderContext) = context;
    }
};

// One of the four materials: its own compiled shaders, its own texture, and a blend and cull
// choice that depends on its index.
struct Material
{
    SharedPtr<VertexShader> vertex;
    SharedPtr<FragmentShader> pixel;
    SharedPtr<Texture2D> texture;
    bool blend;
    CullMode cull;
    Vector4 colour;
};

// Built once and never destroyed. The context is made from the system, the config, the window and
// the native window held here.
struct Scene
{
    std::unique_ptr<Platform::GfxSystem> system;
    std::unique_ptr<Platform::NativeWindow> nativeWindow;
    Config config;
    BenchWindow window;
    std::unique_ptr<DX9::RenderContext> context;
    std::vector<Material> materials;
    std::vector<SharedPtr<TriangleList>> surfaces;
    std::vector<Matrix4f> transforms;
};

// An 8 x 8 RGBA texture with one level. (i + i / 8 + seed) % 2 alternates by column and, through
// the row i / 8, by row, and the seed shifts the phase. For seed 0 and i = 9 (row 1, column 1), 10
// is even, so v = 64. Green is v / (seed + 1): for seed 3, 255 becomes 63. The texture is uploaded
// before return, so the device must exist.
SharedPtr<Texture2D> checkerTexture(DX9::RenderContext& context, int seed)
{
    SharedPtr<Texture2D> texture(new Texture2D("Checker" + std::to_string(seed)));
    texture->setDimensions(8, 8);
    texture->disableMipmaps();
    SharedPtr<Image> image(new Image(8, 8, IMAGETYPE_R8G8B8A8));
    for (int i = 0; i < 64; ++i) {
        const std::uint8_t v = ((i + i / 8 + seed) % 2) ? 255 : 64;
        image->data()[i * 4] = v;
        image->data()[i * 4 + 1] = static_cast<std::uint8_t>(v / (seed + 1));
        image->data()[i * 4 + 2] = 128;
        image->data()[i * 4 + 3] = 255;
    }
    texture->addImage(image);
    context.uploadTexture(*texture);
    return texture;
}

// Creates the engine, then the context, installs the context, and creates the device. It begins a
// scene before any upload, and endFrame reopens a scene after each present, so the timed calls
// always run inside a scene.
Scene& scene()
{
    static Scene* made = [] {
        auto* s = new Scene();
        std::string error;
        s->system = Platform::GfxSystem::create(error);
        if (!s->system) {
            std::cerr << "no graphics system: " << error << "\n";
            std::exit(1);
        }
        s->nativeWindow = std::make_unique<Platform::NativeWindow>("Zelk3D DX9 frame benchmark", kSize, kSize, false);
        s->config.Windowed = true;
        s->config.VSync = false;
        EngineBase::create("DX9 frame benchmark", 1);
        s->context = std::make_unique<DX9::RenderContext>(s->config, *s->system, s->window, *s->nativeWindow);
        EngineServices::install(s->context.get());
        DX9::RenderContext& context = *s->context;
        context.createDevice();
        context.beginScene();

        // The shader objects compile from source files, so both sources are written to a folder
        // under the temp directory first.
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zelk3d-dx9-bench";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Bench.vsh") << kVertexSource;
        std::ofstream(folder / "Bench.psh") << kPixelSource;
        for (int m = 0; m < kMaterials; ++m) {
            Material material;
            material.vertex = SharedPtr<VertexShader>(new VertexShader("Bench", SHADERLANGUAGE_HLSL));
            material.vertex->setSourceFile((folder / "Bench.vsh").string());
            // Each material compiles its own shaders, as materials with their own macros do.
            material.vertex->defineMacro("MATERIAL", std::to_string(m));
            context.compileVertexShader(*material.vertex);
            material.pixel = SharedPtr<FragmentShader>(new FragmentShader("Bench", SHADERLANGUAGE_HLSL));
            material.pixel->setSourceFile((folder / "Bench.psh").string());
            material.pixel->defineMacro("MATERIAL", std::to_string(m));
            context.compileFragmentShader(*material.pixel);
            material.texture = checkerTexture(context, m);
            // Blending is on for materials 1 and 3. Culling is off for 0 and 1 and CW for 2 and 3,
            // so the four materials cover every pairing of the two.
            material.blend = (m % 2) == 1;
            material.cull = m < 2 ? CULLMODE_NONE : CULLMODE_CW;
            // Green differs per material (0.5, 0.6, 0.7, 0.8), so each material carries its own
            // constant.
            material.colour = Vector4(1.0f, 0.5f + 0.1f * m, 1.0f, 1.0f);
            s->materials.push_back(material);
        }
        // Quads of side 0.08 on a 0.1 grid. The last, i = 399, starts at (0.95, -0.95) and reaches
        // 1.03 and -1.03, past the clip edge.
        for (int i = 0; i < kSurfaces; ++i) {
            SharedPtr<TriangleList> quad(new TriangleList("Quad" + std::to_string(i), 4, 2));
            // Indices, positions and one uv set are created, filled for four corners and two
            // triangles, and then uploaded once.
            quad->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_UVCOORDS0, false);
            const float x = -0.95f + 0.1f * float(i % 20), y = 0.95f - 0.1f * float(i / 20);
            const Vector3 corners[4] = {{x, y, 0.5f}, {x + 0.08f, y, 0.5f}, {x, y - 0.08f, 0.5f}, {x + 0.08f, y - 0.08f, 0.5f}};
            const Vector2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            const std::uint16_t order[6] = {0, 1, 2, 2, 1, 3};
            for (int k = 0; k < 4; ++k) {
                quad->vertices()[k] = corners[k];
                quad->uvCoords(0)[k] = uvs[k];
            }
            for (int k = 0; k < 6; ++k) quad->indices()[k] = order[k];
            context.uploadSurface(*quad);
            s->surfaces.push_back(quad);
            // Identity, so positions reach clip space unchanged.
            Matrix4f transform;
            transform.setIdentity();
            s->transforms.push_back(transform);
        }
        return s;
    }();
    return *made;
}

// Both benchmarks end each frame here, so they pay the same end, present and read-back.
void endFrame(DX9::RenderContext& context)
{
    context.endScene();
    context.present();
    context.beginScene();
    // Reading a pixel waits for the frame, so both forms pay for the same finished work.
    std::vector<std::uint8_t> pixels;
    std::uint32_t pitch = 0;
    context.getDevice()->readSurface(static_cast<Platform::GfxSurface*>(scene().window.getColorSurface()), pixels, pitch);
}

// Every state of a pass is set through the context for each surface, as the context's own pass
// code would.
void BM_RenderContextFrame(benchmark::State& state)
{
    Scene& s = scene();
    DX9::RenderContext& context = *s.context;
    for (auto _ : state) {
        context.setRenderTarget(s.window);
        context.setViewport(*s.window.getActiveViewport());
        context.setClearColor(Color4(0.0f, 0.0f, 0.0f, 1.0f));
        context.setClearDepth(1.0f);
        context.clear(true, true, 0, true);
        for (int i = 0; i < kSurfaces; ++i) {
            const Material& material = s.materials[static_cast<std::size_t>(i % kMaterials)];
            // A pass sets every field each time; the device keeps what did not change.
            context.setCullMode(material.cull);
            context.setDepthEnabled(true);
            context.setDepthWriteEnabled(!material.blend);
            context.setBlendEnabled(material.blend);
            context.setBlendFactors(BLENDFACTOR_SRC_ALPHA, BLENDFACTOR_INV_SRC_ALPHA);
            context.setAlphaTestEnabled(false);
            context.setStencilEnabled(false);
            context.setVertexShader(*material.vertex);
            context.setFragmentShader(*material.pixel);
            context.setTexture(0, *material.texture);
            context.setSamplerFilter(0, TEXTUREFILTER_LINEAR, TEXTUREFILTER_LINEAR, TEXTUREFILTER_NONE);
            context.setSamplerAddress(0, TEXTUREADDRESS_WRAP, TEXTUREADDRESS_WRAP, TEXTUREADDRESS_WRAP);
            context.setVertexShaderConstant(0, s.transforms[static_cast<std::size_t>(i)]);
            context.setFragmentShaderConstant(0, material.colour);
            Surface& surface = *s.surfaces[static_cast<std::size_t>(i)];
            context.setVertexDeclaration(*surface.getVertexDecl());
            context.drawSurface(surface);
        }
        endFrame(context);
    }
    state.SetItemsProcessed(state.iterations() * kSurfaces);
}
BENCHMARK(BM_RenderContextFrame)->Unit(benchmark::kMillisecond);

// The mip filter is asked with false, giving TEXF_NONE, since the textures have no mip levels.
std::uint32_t filter(bool linear) { return linear ? Platform::TEXF_LINEAR : Platform::TEXF_NONE; }

// Issues the same states and draws on the device directly, using the device objects that the
// context's compiles and uploads created in scene().
void BM_DeviceLayerFrame(benchmark::State& state)
{
    using namespace Platform;
    Scene& s = scene();
    GfxDevice& device = *s.context->getDevice();
    auto* target = static_cast<GfxSurface*>(s.window.getColorSurface());
    auto* depth = static_cast<GfxSurface*>(s.window.getDepthSurface());
    for (auto _ : state) {
        device.setRenderTarget(0, target);
        device.setDepthStencilSurface(depth);
        device.setViewport(Platform::Viewport{0, 0, kSize, kSize, 0.0f, 1.0f});
        device.clear(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
        for (int i = 0; i < kSurfaces; ++i) {
            const Material& material = s.materials[static_cast<std::size_t>(i % kMaterials)];
            device.setRenderState(RenderState::CullMode, material.cull == CULLMODE_NONE ? CULL_NONE : CULL_CCW);
            device.setRenderState(RenderState::ZEnable, 1);
            device.setRenderState(RenderState::ZWriteEnable, material.blend ? 0 : 1);
            device.setRenderState(RenderState::AlphaBlendEnable, material.blend ? 1 : 0);
            device.setRenderState(RenderState::SrcBlend, BLEND_SRCALPHA);
            device.setRenderState(RenderState::DestBlend, BLEND_INVSRCALPHA);
            device.setRenderState(RenderState::AlphaTestEnable, 0);
            device.setRenderState(RenderState::StencilEnable, 0);
            device.setVertexShader(static_cast<GfxVertexShader*>(material.vertex->getDeviceObject()));
            device.setPixelShader(static_cast<GfxPixelShader*>(material.pixel->getDeviceObject()));
            device.setTexture(0, static_cast<GfxTexture*>(material.texture->getDeviceObject()));
            device.setSamplerState(0, SamplerState::MagFilter, filter(true));
            device.setSamplerState(0, SamplerState::MinFilter, filter(true));
            device.setSamplerState(0, SamplerState::MipFilter, filter(false));
            device.setSamplerState(0, SamplerState::AddressU, TADDRESS_WRAP);
            device.setSamplerState(0, SamplerState::AddressV, TADDRESS_WRAP);
            device.setSamplerState(0, SamplerState::AddressW, TADDRESS_WRAP);
            // The 4 x 4 transform goes in as four float4 registers from slot 0.
            device.setVertexShaderConstantF(0, s.transforms[static_cast<std::size_t>(i)].begin(), 4);
            device.setPixelShaderConstantF(0, material.colour.begin(), 1);
            Surface& surface = *s.surfaces[static_cast<std::size_t>(i)];
            // The surface's device object is read as its pooled buffers, and their offsets are
            // multiplied by 4 as the stream and draw calls take them.
            const auto& buffers = *static_cast<const DX9::SurfaceBuffers*>(surface.getDeviceObject());
            device.setVertexDeclaration(static_cast<GfxVertexDecl*>(surface.getVertexDecl()->getDeviceDeclaration()));
            device.setStreamSource(0, buffers.vertices->deviceBuffer(), buffers.vertexOffset * 4, buffers.vertexSize);
            // Positions are bound on stream 2 with a stride of 16, beside the vertex stream 0.
            device.setStreamSource(2, buffers.positions->deviceBuffer(), buffers.positionOffset * 4, 16);
            device.setIndices(buffers.indices->deviceBuffer());
            // A refused draw ends the benchmark with an error instead of timing frames that drew
            // nothing. The return leaves that frame without endFrame.
            if (failed(device.drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, buffers.indexOffset, 2))) {
                state.SkipWithError("the device refused a draw");
                return;
            }
        }
        endFrame(*s.context);
    }
    state.SetItemsProcessed(state.iterations() * kSurfaces);
}
BENCHMARK(BM_DeviceLayerFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
