// Test support for shaders, materials and passes: an engine whose render context records calls
// and compiles shader files on a hidden offscreen OpenGL context through the shader compiler, the
// texture, shader and render-pass managers installed on it, and a capture of log lines.
#pragma once

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Render/Z3D_RenderPassManager.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Platform/GlContext.h"
#include "Platform/NativeWindow.h"
#include "Platform/ShaderCompiler.h"
#include "Support/RecordingRenderContext.h"
#include "Support/TestFolder.h"
#include "Support/EngineServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zelk3D::TestSupport {

// The VarType a compiled constant is declared with, as the device back end classifies it;
// -1 for constants that declare nothing.
inline int varTypeOf(const Platform::ConstantDesc& c)
{
    using Platform::ConstantClass;
    using Platform::ConstantType;
    if (c.constantClass == ConstantClass::Object) return VARTYPE_TEXTURE;
    if (c.type == ConstantType::Bool) return VARTYPE_BOOL;
    if (c.type == ConstantType::Int) return VARTYPE_INT;
    if (c.type != ConstantType::Float) return -1;
    if (c.constantClass == ConstantClass::Scalar) return VARTYPE_FLOAT;
    if (c.constantClass == ConstantClass::Vector) return VARTYPE_FLOAT + static_cast<int>(c.columns) - 1;
    if (c.constantClass == ConstantClass::MatrixColumns && c.rows == 4 && c.columns == 4) return VARTYPE_MATRIX4;
    return -1;
}

// Records every call and, for shader compiles, really compiles the file with the shader's macros
// and declares the constants the compiler kept. Counts compiles per source file.
class CompilingRenderContext : public RecordingRenderContext
{
public:
    explicit CompilingRenderContext(const Config& config) : RecordingRenderContext(config) {}

    void compileVertexShader(VertexShader& shader) override
    {
        RecordingRenderContext::compileVertexShader(shader);
        compile(shader, "vs_1_0");
    }
    void compileFragmentShader(FragmentShader& shader) override
    {
        RecordingRenderContext::compileFragmentShader(shader);
        compile(shader, "ps_2_0");
    }

    std::map<std::string, int> compileCounts;
    // The macros of the latest compile of each source file, "NAME=value" joined by spaces.
    std::map<std::string, std::string> lastMacros;

private:
    void compile(ShaderBase& shader, const char* profile)
    {
        std::vector<Platform::ShaderMacro> macros;
        std::string macroText;
        for (const auto& entry : shader.getMacros()) {
            macros.push_back({entry.first, entry.second});
            macroText += (macroText.empty() ? "" : " ") + entry.first + "=" + entry.second;
        }
        ++compileCounts[shader.getSourceFile()];
        lastMacros[shader.getSourceFile()] = macroText;
        Platform::CompiledShader* code = nullptr;
        Platform::ConstantTable* table = nullptr;
        std::string errors;
        if (Zelk3D::failed(Platform::compileShaderFromFile(shader.getSourceFile(), macros, "main", profile, &code,
                                                             &errors, &table))) {
            throw GeneralException("Shader compile error: " + errors, -1);
        }
        m_code.emplace_back(code);
        shader.setBytecode(code->bufferPointer());
        Platform::ConstantDesc desc;
        std::uint32_t count = 0;
        for (std::uint32_t i = 0; i < table->constantCount(); ++i) {
            table->getConstantDesc(i, desc, count);
            const int type = varTypeOf(desc);
            if (type >= 0) {
                shader.declareConstant(desc.name, static_cast<VarType>(type), static_cast<int>(desc.registerIndex));
            }
        }
        table->release();
    }

    struct Release
    {
        void operator()(Platform::CompiledShader* code) const { code->release(); }
    };
    std::vector<std::unique_ptr<Platform::CompiledShader, Release>> m_code;
};

// Every line the log writes while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        setLogEcho([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { clearLogEcho(); }
    int count(const std::string& line) const
    {
        int n = 0;
        for (const std::string& l : lines) n += l == line ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;
};

// One engine per test process, with a hidden offscreen GL context for the shader compiler; the
// shader files are linked into the working folder.
class ShaderEngineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        linkRunContent();
        if (!getEngine()) {
            EngineBase::create("ShaderTest", 0);
        }
        m_window = std::make_unique<Platform::NativeWindow>("shaders", 64, 64, false);
        ASSERT_TRUE(m_window->isValid()) << m_window->error();
        std::string error;
        m_gl = Platform::GlContext::create(*m_window, error);
        ASSERT_TRUE(m_gl) << error;
        context = std::make_unique<CompilingRenderContext>(getEngine()->getConfig());
        textures = std::make_unique<TextureManager>();
        shaders = std::make_unique<ShaderManager>();
        passes = std::make_unique<RenderPassManager>();
        EngineServices::set(EngineServices::context, static_cast<RenderContextBase*>(context.get()));
        EngineServices::set(EngineServices::textures, textures.get());
        EngineServices::set(EngineServices::shaders, shaders.get());
        EngineServices::set(EngineServices::passes, passes.get());
    }

    void TearDown() override
    {
        passes.reset();
        shaders.reset();
        textures.reset();
        EngineServices::set(EngineServices::passes, static_cast<RenderPassManager*>(nullptr));
        EngineServices::set(EngineServices::shaders, static_cast<ShaderManager*>(nullptr));
        EngineServices::set(EngineServices::textures, static_cast<TextureManager*>(nullptr));
        EngineServices::set(EngineServices::context, static_cast<RenderContextBase*>(nullptr));
        context.reset();
        m_gl.reset();
        m_window.reset();
    }

    std::unique_ptr<CompilingRenderContext> context;
    std::unique_ptr<TextureManager> textures;
    std::unique_ptr<ShaderManager> shaders;
    std::unique_ptr<RenderPassManager> passes;

private:
    std::unique_ptr<Platform::NativeWindow> m_window;
    std::unique_ptr<Platform::GlContext> m_gl;
};

}  // namespace Zelk3D::TestSupport
