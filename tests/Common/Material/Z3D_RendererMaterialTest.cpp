// How the renderer hands a material to the shaders it draws with: the pass named by the material's
// shader, its maps on the declared samplers with the layer's sampler state, and its variables on
// the constants the compiled shaders declare.
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Shader/Z3D_ShaderTestEngine.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Common/Texture/Z3D_Texture.h"

#include <algorithm>
#include <fstream>
#include <functional>

namespace Zelk3D {
namespace {

using TestSupport::EngineServices;
using TestSupport::ShaderEngineTest;

// A renderer on the compiling render context, with the default passes built.
class RendererMaterialTest : public ShaderEngineTest
{
protected:
    void SetUp() override
    {
        ShaderEngineTest::SetUp();
        geometry = std::make_unique<GeometryManager>();
        EngineServices::set(EngineServices::geometry, geometry.get());
        renderer = std::make_unique<Renderer>(context.get());
        EngineServices::set(EngineServices::renderer, renderer.get());
        passes->createDefaultPasses();
    }

    void TearDown() override
    {
        getFontManager().unloadFonts();
        EngineServices::set(EngineServices::renderer, static_cast<Renderer*>(nullptr));
        renderer.reset();
        EngineServices::set(EngineServices::geometry, static_cast<GeometryManager*>(nullptr));
        geometry.reset();
        ShaderEngineTest::TearDown();
    }

    int vertexRegister(const std::string& pair, const std::string& name)
    {
        const ShaderConstant* decl = shaders->getShader(pair)->getVertexShader()->findConstant(name);
        return decl ? decl->getRegister() : -1;
    }

    int fragmentRegister(const std::string& pair, const std::string& name)
    {
        const ShaderConstant* decl = shaders->getShader(pair)->getFragmentShader()->findConstant(name);
        return decl ? decl->getRegister() : -1;
    }

    std::vector<std::string> callsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : context->transcript()) {
            if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
        }
        return found;
    }

    std::unique_ptr<GeometryManager> geometry;
    std::unique_ptr<Renderer> renderer;
};

int lineOf(const std::string& file, const std::string& text)
{
    std::ifstream in(TestSupport::sourceFolder() / file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.find(text) != std::string::npos) return n;
    }
    ADD_FAILURE() << text << " not in " << file;
    return -1;
}

const std::string kRenderer = "src/Common/Render/Z3D_Renderer.cpp";

TEST_F(RendererMaterialTest, VariablesGoToTheDeclaredVertexConstantsAndAreCheckedThere)
{
    ASSERT_GE(vertexRegister("RadialBlur", "zoom"), 0);
    ASSERT_LT(fragmentRegister("RadialBlur", "zoom"), 0);
    const std::string zoomLine = "setVertexShaderConstant(" + std::to_string(vertexRegister("RadialBlur", "zoom"));
    const std::string centerLine =
        "setVertexShaderConstant(" + std::to_string(vertexRegister("RadialBlur", "center"));

    Material filter("RadialBlurMat");
    filter.setShader("RadialBlur");
    filter.setVar("zoom", 1.5f);
    filter.setVar("center", Vector2(0.25f, 0.75f));
    context->clearCalls();
    renderer->applyMaterial(&filter);
    EXPECT_EQ(callsStartingWith(zoomLine + ","), std::vector<std::string>{zoomLine + ", 1.5)"});
    EXPECT_EQ(callsStartingWith(centerLine + ","), std::vector<std::string>{centerLine + ", (0.25, 0.75))"});
    // Neither is declared by the fragment shader: nothing reaches fragment constants for them.
    for (const std::string& line : callsStartingWith("setFragmentShaderConstant(")) {
        EXPECT_EQ(line.find("1.5"), std::string::npos) << line;
    }

    struct Case
    {
        Var var;
        std::string expression, message;
    };
    const std::vector<Case> cases = {
        {Var("strength", 2.0f), "decl", "Variable not declared"},
        {Var("zoom", Vector2(1, 2)), "decl->type()== var.type()", "Wrong shader variable type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Material wrong("Wrong");
        wrong.setShader("RadialBlur");
        wrong.setVar(c.var);
        try {
            renderer->applyMaterial(&wrong);
            ADD_FAILURE() << "the variable was accepted";
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), "Enforcement '" + c.expression + "' failed with message '" + c.message +
                                       "' in file '" + kRenderer + "'");
            EXPECT_EQ(e.code(), lineOf(kRenderer, "Z3D_ENFORCE(" + c.expression + ","));
        }
        // The fragment side skips what it does not declare or declares with another type.
        EXPECT_NO_THROW(renderer->setFragmentShaderVar(c.var));
    }

    // A sampler variable that the fragment shader declares is a type the constants cannot take.
    renderer->applyMaterial(&filter);
    try {
        renderer->setFragmentShaderVar(Var("ambientMap", textures->getIdentityMap(0)));
        ADD_FAILURE() << "a sampler variable was written";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message().rfind("Exception 'Unsupported variable type' occurred in file '" + kRenderer + "' line:",
                                    0),
                  0u)
            << e.message();
        EXPECT_EQ(e.code(), -1);
    }
}

TEST_F(RendererMaterialTest, MapsReachOnlyDeclaredSamplersWithTheLayersSamplerState)
{
    const int sampler = fragmentRegister("Overlay", "ambientMap");
    ASSERT_GE(sampler, 0);
    ASSERT_LT(fragmentRegister("Overlay", "diffuseMap"), 0);
    const std::string s = std::to_string(sampler);

    Material overlay("OverlayMat");
    overlay.setShader("Overlay");
    SharedPtr<TextureLayer> ambient = overlay.getAmbientLayer();
    ambient->setMinFilter(TEXTUREFILTER_POINT);
    ambient->setMipmapFilter(TEXTUREFILTER_NONE);
    ambient->setAddressModeU(TEXTUREADDRESS_CLAMP);
    ambient->setAddressModeV(TEXTUREADDRESS_MIRROR);
    ambient->setAddressModeW(TEXTUREADDRESS_BORDER);
    renderer->applyMaterial(&overlay);  // uploads the material once
    context->clearCalls();
    renderer->applyMaterial(&overlay);

    // Only the declared "ambientMap" gets a texture: the texture, then filters (min, mag, mip),
    // then the three address modes.
    const std::vector<std::string> calls = context->transcript();
    const auto at = [&calls](const std::string& prefix) {
        return std::find_if(calls.begin(), calls.end(),
                            [&prefix](const std::string& l) { return l.compare(0, prefix.size(), prefix) == 0; });
    };
    EXPECT_EQ(callsStartingWith("setTexture(").size(), 1u);
    const auto texture = at("setTexture(" + s + ", ");
    ASSERT_NE(texture, calls.end());
    ASSERT_NE(texture + 1, calls.end());
    ASSERT_NE(texture + 2, calls.end());
    EXPECT_EQ(*(texture + 1), "setSamplerFilter(" + s + ", 1, 2, 0)");
    EXPECT_EQ(*(texture + 2), "setSamplerAddress(" + s + ", 2, 1, 3)");

    // Without a layer in the slot the sampler is left alone.
    Material bare("Bare");
    bare.setShader("Overlay");
    bare.setAmbientLayer(SharedPtr<TextureLayer>());
    context->clearCalls();
    renderer->applyMaterial(&bare);
    EXPECT_TRUE(callsStartingWith("setTexture(").empty());
}

TEST_F(RendererMaterialTest, OverlayMaterialsDrawWithThePassTheirShaderNames)
{
    Material font("FontMat");
    font.setShader("Font");
    context->clearCalls();
    renderer->applyMaterial(&font);
    // The "Font" pass: alpha test greater than 0 with blending srcalpha/invsrcalpha and its pair.
    EXPECT_EQ(callsStartingWith("setAlphaFunction("), std::vector<std::string>{"setAlphaFunction(7, 0)"});
    EXPECT_EQ(callsStartingWith("setBlendFactors("), std::vector<std::string>{"setBlendFactors(1, 3)"});
    EXPECT_EQ(callsStartingWith("setVertexShader(").size(), 1u);

    // A name that no cached pass has fails on the empty pass.
    Material unknown("Unknown");
    unknown.setShader("blinn");
    EXPECT_THROW(renderer->applyMaterial(&unknown), NullPointerException);
}

}  // namespace
}  // namespace Zelk3D
