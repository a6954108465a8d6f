// Shader programs, pairs and the shader manager on a real offscreen OpenGL compiler: every engine
// shader file compiles and declares what the bindings and the renderer look up, macros and their
// log lines, binding by name, and the per-material pairs with their macro sets.
#include "Common/Shader/Z3D_ShaderTestEngine.h"

#include "Common/Material/Z3D_Material.h"
#include "Common/Serialization/Z3D_Serialization.h"

#include <fstream>
#include <functional>
#include <set>

namespace Zelk3D {
namespace {

using TestSupport::LogCapture;
using TestSupport::ShaderEngineTest;

using ShaderProgram = ShaderEngineTest;
using ShaderPairBinding = ShaderEngineTest;
using ShaderManagerTest = ShaderEngineTest;

// Defining the same macro twice leaves one table entry but logs twice, and undefining an absent
// macro still logs, so the log follows the calls rather than the changes to the table.
TEST_F(ShaderProgram, MacroTableAndItsLogLines)
{
    LogCapture log;
    VertexShader shader("Ambient", SHADERLANGUAGE_HLSL);
    shader.defineMacro("ENABLE_SKINNING", "1");
    shader.defineMacro("ENABLE_SKINNING", "1");
    EXPECT_EQ(shader.getMacros().size(), 1u);
    EXPECT_TRUE(shader.hasMacro("ENABLE_SKINNING"));
    shader.undefineMacro("ENABLE_SKINNING");
    shader.undefineMacro("ENABLE_SKINNING");
    EXPECT_FALSE(shader.hasMacro("ENABLE_SKINNING"));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Defining macro: ENABLE_SKINNING as: 1",
                                                   "Defining macro: ENABLE_SKINNING as: 1",
                                                   "Undefining macro: ENABLE_SKINNING",
                                                   "Undefining macro: ENABLE_SKINNING"}));
}

TEST_F(ShaderProgram, RecompilationKeepsEarlierDeclarations)
{
    FragmentShader shader("Interaction", SHADERLANGUAGE_HLSL);
    shader.setSourceFile("./DX9Shaders/Interaction.psh");
    // Constants are known only after a compile; a source path on its own declares nothing.
    EXPECT_EQ(shader.findConstant("shininess"), nullptr);
    shader.compile();
    const ShaderConstant* first = shader.findConstant("shininess");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shader.findConstant("diffuseMap"), nullptr);  // dropped without its macro

    shader.defineMacro("ENABLE_DIFFUSEMAP", "1");
    shader.compile();
    const ShaderConstant* second = shader.findConstant("shininess");
    ASSERT_NE(second, nullptr);
    // The recompile builds new constant objects, yet the old pointer is still read below, so
    // declarations from earlier compiles must stay alive. The register is the same in both.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getName(), "shininess");
    EXPECT_EQ(first->type(), VARTYPE_FLOAT);
    EXPECT_EQ(first->getRegister(), second->getRegister());
    ASSERT_NE(shader.findConstant("diffuseMap"), nullptr);
    EXPECT_EQ(shader.findConstant("diffuseMap")->type(), VARTYPE_TEXTURE);
}

TEST_F(ShaderProgram, FragmentShaderXmlCarriesLanguageAndSource)
{
    FragmentShader shader("Copy", SHADERLANGUAGE_HLSL);
    shader.setSourceFile("./DX9Shaders/Copy.psh");
    std::ostringstream out;
    {
        Serializer s(out);
        s.write("Shader", shader);
        s.flush();
    }
    // SHADERLANGUAGE_HLSL is written as the attribute value "dxhlsl".
    EXPECT_NE(out.str().find("Language=\"dxhlsl\""), std::string::npos) << out.str();

    FragmentShader read("Copy", SHADERLANGUAGE_HLSL);
    std::istringstream in(out.str());
    Deserializer d(in);
    ASSERT_TRUE(d.read("Shader", read));
    EXPECT_EQ(read.getSourceFile(), "./DX9Shaders/Copy.psh");
    EXPECT_NE(read.findConstant("ambientMap"), nullptr);  // reading compiles
}

TEST_F(ShaderProgram, ReadingCompilesExceptAVertexShaderWithoutSource)
{
    // A vertex shader written out and read back compiles again from the same source.
    VertexShader written("Ortho", SHADERLANGUAGE_HLSL);
    written.setSourceFile("./DX9Shaders/Ortho.vsh");
    std::ostringstream out;
    {
        Serializer s(out);
        s.write("Shader", written);
        s.flush();
    }
    VertexShader vertex("Ortho", SHADERLANGUAGE_HLSL);
    {
        std::istringstream in(out.str());
        Deserializer d(in);
        ASSERT_TRUE(d.read("Shader", vertex));
    }
    EXPECT_EQ(vertex.getSourceFile(), "./DX9Shaders/Ortho.vsh");
    // compileCounts is kept per source path by the recording context; reading back compiled
    // Ortho.vsh exactly once.
    EXPECT_EQ(context->compileCounts["./DX9Shaders/Ortho.vsh"], 1);
    EXPECT_NE(vertex.findConstant("worldTransform"), nullptr);

    // Without "Source" a vertex shader reads nothing and compiles nothing...
    context->compileCounts.clear();
    std::istringstream bare("<Shader/>");
    Deserializer d(bare);
    // The same deserializer, already inside the empty Shader element, is used for both the vertex
    // and the fragment shader below.
    ASSERT_TRUE(d.enter("Shader"));
    VertexShader unread("Ortho", SHADERLANGUAGE_HLSL);
    // A path set beforehand shows that a read without a Source element leaves the path as it was.
    unread.setSourceFile("kept.vsh");
    unread.deserialize(d);
    EXPECT_EQ(unread.getSourceFile(), "kept.vsh");
    EXPECT_TRUE(context->compileCounts.empty());
    // ...while a fragment shader compiles its empty source path, and the compiler's failure surfaces.
    FragmentShader fragment("Copy", SHADERLANGUAGE_HLSL);
    EXPECT_THROW(fragment.deserialize(d), GeneralException);
    // The compile of the empty path is counted before the exception.
    EXPECT_EQ(context->compileCounts[""], 1);
}

TEST_F(ShaderProgram, VertexShaderWithoutSourceTextFails)
{
    // The Source element is present but holds no text, which fails the enforcement on reading
    // m_sourceFile.
    std::istringstream in("<Shader><Source/></Shader>");
    Deserializer d(in);
    ASSERT_TRUE(d.enter("Shader"));
    VertexShader shader("Ortho", SHADERLANGUAGE_HLSL);
    try {
        shader.deserialize(d);
        // Reached only if deserialize returns normally.
        FAIL() << "no failure";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(),
                  "Enforcement 'd(m_sourceFile)' failed with message 'Shader does not have a SOURCE CDATA "
                  "section' in file 'src/Common/Shader/Z3D_VertexShader.cpp'");
    }
}

// A pair over two small shader files written for the test.
SharedPtr<ShaderPair> pairFromSources(const std::string& vertex, const std::string& fragment)
{
    // Both files are written into the current folder and overwritten on each call. Every pair gets
    // fresh shader objects named "test". Nothing is compiled here; the tests call bindAutomatic,
    // after which the declarations are present.
    std::ofstream("test.vsh") << vertex;
    std::ofstream("test.psh") << fragment;
    SharedPtr<VertexShader> vs(new VertexShader("test", SHADERLANGUAGE_HLSL));
    vs->setSourceFile("test.vsh");
    SharedPtr<FragmentShader> fs(new FragmentShader("test", SHADERLANGUAGE_HLSL));
    fs->setSourceFile("test.psh");
    SharedPtr<ShaderPair> pair(new ShaderPair("Test"));
    pair->setShaders(vs, fs);
    return pair;
}

// The line of the source file that holds the text (enforcement codes are source lines).
int lineOf(const std::string& file, const std::string& text)
{
    // Counts lines from 1 and returns the first one that contains the text. With no match it
    // records a non-fatal failure and returns -1, which no line number can equal.
    std::ifstream in(TestSupport::sourceFolder() / file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.find(text) != std::string::npos) return n;
    }
    ADD_FAILURE() << text << " not in " << file;
    return -1;
}

// Shared first line of every test vertex shader: the position input, with its location given by
// Z3D_IN_POSITION0.
const char* kPosition = "layout(location = Z3D_IN_POSITION0) in vec4 p;\n";

TEST_F(ShaderPairBinding, ConstantsGoToTheSidesThatDeclareThem)
{
    // shininess is declared on both sides at different locations (7 in the vertex shader, 3 in the
    // fragment shader), materialDiffuse only in the fragment shader, and transform only in the
    // vertex shader.
    SharedPtr<ShaderPair> pair = pairFromSources(
        std::string(kPosition) +
            "layout(location = 7) uniform float shininess;\n"
            "layout(location = 0) uniform mat4 transform;\n"
            "void main() { gl_Position = p * transform * shininess; }\n",
        "layout(location = 3) uniform float shininess;\n"
        "layout(location = 5) uniform vec4 materialDiffuse;\n"
        "layout(binding = 2) uniform sampler2D diffuseMap;\n"
        "void main() { oC0 = texture(diffuseMap, vec2(0.5)) * materialDiffuse * shininess; }\n");
    pair->bindAutomatic();
    // The calls made while binding are dropped, so the transcript holds only the sets below.
    context->clearCalls();

    pair->shininess.set(8.0f);
    pair->materialDiffuse.set(Color4(1, 0.5f, 0.25f, 1));
    pair->materialAmbient.set(Color4(1, 1, 1, 1));  // declared nowhere: no call
    pair->viewPosition.set(Vector3(1, 2, 3));       // never bound
    // One set of shininess gives one call per declaring side, the vertex side first, each at that
    // side's own location. Vectors print as tuples.
    EXPECT_EQ(context->transcript(),
              (std::vector<std::string>{"setVertexShaderConstant(7, 8)", "setFragmentShaderConstant(3, 8)",
                                        "setFragmentShaderConstant(5, (1, 0.5, 0.25, 1))"}));
    EXPECT_EQ(pair->diffuseMap.getFragmentRegister(), 2);
    // transform's register is its layout location, 0.
    EXPECT_EQ(pair->transform.getVertexDecl()->getRegister(), 0);

    // A copy shares the shaders but starts unbound.
    ShaderPair copy(*pair);
    EXPECT_EQ(copy.getVertexShader().get(), pair->getVertexShader().get());
    EXPECT_EQ(copy.shininess.getVertexDecl(), nullptr);
    EXPECT_EQ(copy.shininess.getFragmentDecl(), nullptr);
}

// Each case declares one automatically bound name with a type that does not match its binding:
// materialAmbient as vec3 in the vertex shader, or shininess as vec4 in the fragment shader. The
// message names the side that failed.
TEST_F(ShaderPairBinding, WrongTypeFailsAndLeavesLaterSlotsUnbound)
{
    struct Case
    {
        std::string vertexUniform, fragmentUniform, message;
    };
    const std::vector<Case> cases = {
        {"layout(location = 4) uniform vec3 materialAmbient;\n", "",
         "Enforcement 'binding.type()==decl->type()' failed with message 'Binding failed. VS variable has wrong "
         "type' in file 'src/Common/Shader/Z3D_Shader.cpp'"},
        {"", "layout(location = 4) uniform vec4 shininess;\n",
         "Enforcement 'binding.type()==decl->type()' failed with message 'Binding failed. FS variable has wrong "
         "type' in file 'src/Common/Shader/Z3D_Shader.cpp'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The wrong-typed uniform is also used in main, so it stays an active uniform that the
        // compiler reports.
        const std::string vsUse = c.vertexUniform.empty() ? "" : " * materialAmbient.x";
        const std::string fsUse = c.fragmentUniform.empty() ? "" : " * shininess";
        SharedPtr<ShaderPair> pair = pairFromSources(
            std::string(kPosition) + "layout(location = 0) uniform mat4 transform;\n" + c.vertexUniform +
                "void main() { gl_Position = p * transform" + vsUse + "; }\n",
            c.fragmentUniform + "layout(location = 9) uniform float lightRange;\n" +
                "void main() { oC0 = vec4(lightRange)" + fsUse + "; }\n");
        try {
            pair->bindAutomatic();
            FAIL() << "binding did not fail";
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // Binding runs in a fixed order and stops at the first mismatch: transform, earlier in
        // that order, is bound, while lightRange, later in it, is not.
        EXPECT_NE(pair->transform.getVertexDecl(), nullptr);     // bound before the failure
        EXPECT_EQ(pair->lightRange.getFragmentDecl(), nullptr);  // after it
    }
}

// A texture slot uploads on every set, whether or not any side declares it, and binds a sampler
// only at a declared fragment register.
TEST_F(ShaderPairBinding, TextureSlotsUploadAlwaysAndSampleOnlyWhereDeclared)
{
    SharedPtr<ShaderPair> pair = pairFromSources(
        std::string(kPosition) + "void main() { gl_Position = p; }\n",
        "layout(binding = 2) uniform sampler2D diffuseMap;\n"
        "void main() { oC0 = texture(diffuseMap, vec2(0.5)); }\n");
    pair->bindAutomatic();
    // The texture is created before clearCalls, so only the calls made by the sets below are
    // recorded; the transcript shows the texture as #1.
    SharedPtr<Texture2D> texture = textures->create2D("slot.png", 4, 4);
    context->clearCalls();

    pair->ambientMap.set(*texture);  // declared nowhere: uploaded all the same
    pair->diffuseMap.set(*texture);
    // Two uploads, one per set, and one setTexture at register 2, taken from the diffuseMap layout
    // binding.
    EXPECT_EQ(context->transcript(),
              (std::vector<std::string>{"uploadTexture(#1)", "uploadTexture(#1)", "setTexture(2, #1)"}));

    EXPECT_EQ(pair->diffuseMap.getFragmentRegister(), 2);
    try {
        pair->ambientMap.getFragmentRegister();
        FAIL() << "an unbound fragment side gave a register";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Enforcement 'fsDecl' failed with message 'The fragment shader does not declare "
                               "this binding' in file 'src/Common/Shader/Z3D_Shader.cpp'");
        // The exception code is the source line of the enforcement, found by lineOf, so this check
        // follows the enforcement if it moves within the file.
        EXPECT_EQ(e.code(), lineOf("src/Common/Shader/Z3D_Shader.cpp", "Z3D_ENFORCE(fsDecl,"));
    }
}

TEST_F(ShaderPairBinding, PairsWithoutShadersFailOnTheEmptyPointer)
{
    // bind with an explicit name is one of the uses, next to the automatic binding, the upload and
    // the macro definition.
    const std::vector<std::function<void(ShaderPair&)>> uses = {
        [](ShaderPair& p) { p.bindAutomatic(); },
        [](ShaderPair& p) { p.upload(); },
        [](ShaderPair& p) { p.defineMacro("ENABLE_SKINNING", "1"); },
        [](ShaderPair& p) { p.bind(p.shininess, "shininess"); },
    };
    for (std::size_t i = 0; i < uses.size(); ++i) {
        SCOPED_TRACE(i);
        ShaderPair empty("Empty");
        EXPECT_THROW(uses[i](empty), NullPointerException);
        // With only a vertex shader the fragment side is still missing.
        SharedPtr<ShaderPair> half = pairFromSources(std::string(kPosition) + "void main() { gl_Position = p; }\n", "");
        half->setFragmentShader(SharedPtr<FragmentShader>());
        EXPECT_THROW(uses[i](*half), NullPointerException);
    }
}

TEST_F(ShaderManagerTest, LoadingBuildsTheBuiltInPairsAndSharesFiles)
{
    LogCapture log;
    shaders->loadShaders();
    // Every source path below carries this folder as its prefix.
    EXPECT_EQ(shaders->getShaderFolder().toString(), "./DX9Shaders");
    EXPECT_EQ(log.count("Loading vertex shader: Ortho.vsh"), 1);
    EXPECT_EQ(log.count("Loading fragment shader: Overlay.psh"), 1);
    EXPECT_EQ(log.count("Loading fragment shader: Color.psh"), 2);
    EXPECT_EQ(log.count("Loading fragment shader: Particle.psh"), 2);
    // Log counts show that a file is either loaded once and shared (Overlay.psh, whose object
    // Overlay and Mosaic both hold) or loaded once per pair (Color.psh, loaded twice, so Color and
    // TColor each hold their own object).
    EXPECT_EQ(shaders->getShader("Overlay")->getFragmentShader().get(),
              shaders->getShader("Mosaic")->getFragmentShader().get());
    EXPECT_NE(shaders->getShader("Color")->getFragmentShader().get(),
              shaders->getShader("TColor")->getFragmentShader().get());
    EXPECT_EQ(shaders->getShader("Ambient")->getVertexShader()->getSourceFile(), "./DX9Shaders/Ambient.vsh");
    EXPECT_EQ(shaders->getAmbientShader().get(), shaders->getShader("Ambient").get());
    EXPECT_EQ(shaders->getShadowBufferShader().get(), shaders->getShader("ShadowBuffer").get());

    // The order of the first lines follows the table: Ambient loads its pixel shader first,
    // Shadow its vertex shader first.
    std::vector<std::string> loads;
    for (const std::string& line : log.lines)
        if (line.compare(0, 8, "Loading ") == 0 && line != "Loading NV30 shaders") loads.push_back(line);
    ASSERT_GE(loads.size(), 4u);
    EXPECT_EQ(loads[0], "Loading fragment shader: Ambient.psh");
    EXPECT_EQ(loads[1], "Loading vertex shader: Ambient.vsh");
    EXPECT_EQ(loads[2], "Loading vertex shader: Shadow.vsh");
    EXPECT_EQ(loads[3], "Loading fragment shader: Shadow.psh");
}

TEST_F(ShaderManagerTest, UnknownPairLogsAndThrows)
{
    shaders->loadShaders();
    LogCapture log;
    try {
        // Lookup is case-sensitive: "overlay" is not found although "Overlay" is cached.
        shaders->getShader("overlay");
        FAIL() << "no failure";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.code(), -1);
        // Only the prefix of the message is compared, since the message ends with a source line
        // number; the code for this exception is -1.
        EXPECT_EQ(e.message().rfind("Exception 'Shader not found' occurred in file "
                                    "'src/Common/Shader/Z3D_ShaderManager.cpp' line:", 0),
                  0u)
            << e.message();
    }
    EXPECT_EQ(log.count("Shader: overlay is not in the shader cache"), 1);

    // Releasing empties the cache and the ambient shortcut alike.
    shaders->releaseShaders();
    EXPECT_THROW(shaders->getShader("Overlay"), GeneralException);
    EXPECT_TRUE(shaders->getAmbientShader().isNull());
}

TEST_F(ShaderManagerTest, AddingUnderACachedNameReplacesThePair)
{
    shaders->loadShaders();
    SharedPtr<ShaderPair> first = shaders->getShader("Copy");
    SharedPtr<ShaderPair> replacement(new ShaderPair("Copy"));
    LogCapture log;
    // Adding under a cached name logs one Adding line and replaces the entry; the earlier pair,
    // still held in first, is a different object.
    shaders->addShader(replacement);
    EXPECT_EQ(log.lines, std::vector<std::string>{"Adding shader Copy to the shader cache"});
    EXPECT_EQ(shaders->getShader("Copy").get(), replacement.get());
    EXPECT_NE(first.get(), replacement.get());
}

// Names each built-in pair's shaders must declare with these types: the automatic bindings the
// renderer feeds and the material variables the filters and effects set (the renderer refuses a
// material variable that the vertex shader does not declare).
struct Expected
{
    const char* pair;
    // true checks the vertex shader, false the fragment shader.
    bool vertex;
    const char* name;
    VarType type;
};

// Each row is looked up in the compiled shaders one by one, so a new row needs its shader file to
// declare the name with exactly that type.
const Expected kExpected[] = {
    {"Ambient", true, "transform", VARTYPE_MATRIX4},
    {"Ambient", true, "ambientTexMatrixS", VARTYPE_VECTOR4},
    {"Ambient", false, "materialAmbient", VARTYPE_VECTOR4},
    {"Ambient", false, "lightAmbient", VARTYPE_VECTOR4},
    {"Ambient", false, "ambientMap", VARTYPE_TEXTURE},
    {"Shadow", true, "transform", VARTYPE_MATRIX4},
    {"Shadow", true, "osLightPosition", VARTYPE_VECTOR4},
    {"Shadow", true, "extrusionFactor", VARTYPE_FLOAT},
    {"ShadowBuffer", true, "lightPosition", VARTYPE_VECTOR3},
    {"ShadowBuffer", false, "lightInvRange", VARTYPE_FLOAT},
    {"Interaction", true, "osLightPosition", VARTYPE_VECTOR4},
    {"Interaction", true, "osViewPosition", VARTYPE_VECTOR4},
    {"Interaction", true, "bumpTexMatrixT", VARTYPE_VECTOR4},
    {"Interaction", false, "materialDiffuse", VARTYPE_VECTOR4},
    {"Interaction", false, "lightDiffuse", VARTYPE_VECTOR4},
    {"Interaction", false, "lightSpecular", VARTYPE_VECTOR4},
    {"Interaction", false, "shininess", VARTYPE_FLOAT},
    {"Debug", true, "transform", VARTYPE_MATRIX4},
    {"Overlay", true, "worldTransform", VARTYPE_MATRIX4},
    {"Overlay", false, "materialAmbient", VARTYPE_VECTOR4},
    {"Overlay", false, "ambientMap", VARTYPE_TEXTURE},
    {"BorderOverlay", false, "ambientMap", VARTYPE_TEXTURE},
    {"Blur", true, "offset0", VARTYPE_VECTOR2},
    {"Blur", true, "offset7", VARTYPE_VECTOR2},
    {"Blur", false, "ambientMap", VARTYPE_TEXTURE},
    {"Subtract", false, "materialAmbient", VARTYPE_VECTOR4},
    {"Mosaic1", true, "scaleFactor", VARTYPE_VECTOR2},
    {"Mosaic", true, "scaleFactor", VARTYPE_VECTOR2},
    {"RadialBlur", true, "center", VARTYPE_VECTOR2},
    {"RadialBlur", true, "zoom", VARTYPE_FLOAT},
    {"Copy", false, "ambientMap", VARTYPE_TEXTURE},
    {"Scanline", true, "amplitude", VARTYPE_FLOAT},
    {"Scanline", true, "speed", VARTYPE_FLOAT},
    {"Scanline", true, "random", VARTYPE_FLOAT},
    {"Font", true, "worldTransform", VARTYPE_MATRIX4},
    {"Interface", true, "worldTransform", VARTYPE_MATRIX4},
    {"Interface", false, "ambientMap", VARTYPE_TEXTURE},
    {"Color", true, "transform", VARTYPE_MATRIX4},
    {"TColor", true, "worldTransform", VARTYPE_MATRIX4},
    {"Console", false, "ambientMap", VARTYPE_TEXTURE},
    {"Particle", true, "viewTransform", VARTYPE_MATRIX4},
    {"Particle", true, "projTransform", VARTYPE_MATRIX4},
    {"Particle", false, "ambientMap", VARTYPE_TEXTURE},
    {"Particle2", true, "particleSize", VARTYPE_FLOAT},
    {"Particle2", true, "projTransform", VARTYPE_MATRIX4},
    {"Particle2", false, "ambientMap", VARTYPE_TEXTURE},
};

TEST_F(ShaderManagerTest, EveryShaderFileCompilesAndEveryPairBinds)
{
    shaders->loadShaders();
    LogCapture log;
    shaders->compileShaders();
    EXPECT_EQ(log.count("Compiling shaders"), 1);

    // All 31 files, the shared ones once per pair that uses them.
    EXPECT_EQ(context->compileCounts.size(), 31u);
    // Counts are per pair that holds the file, not per shader object: Overlay.psh is shared
    // between Overlay and Mosaic, yet it is compiled once for each of the six pairs that use it.
    EXPECT_EQ(context->compileCounts["./DX9Shaders/Ortho.vsh"], 5);
    EXPECT_EQ(context->compileCounts["./DX9Shaders/Overlay.psh"], 6);
    EXPECT_EQ(context->compileCounts["./DX9Shaders/Color.psh"], 2);

    for (const Expected& e : kExpected) {
        SCOPED_TRACE(std::string(e.pair) + " " + e.name);
        SharedPtr<ShaderPair> pair = shaders->getShader(e.pair);
        // Both shader kinds are reached through ShaderBase, so one findConstant call serves either
        // side.
        ShaderBase& shader = e.vertex ? static_cast<ShaderBase&>(*pair->getVertexShader())
                                      : static_cast<ShaderBase&>(*pair->getFragmentShader());
        const ShaderConstant* decl = shader.findConstant(e.name);
        ASSERT_NE(decl, nullptr);
        EXPECT_EQ(decl->type(), e.type);
    }
    // Automatic slots are bound to what the shaders declared.
    SharedPtr<ShaderPair> interaction = shaders->getShader("Interaction");
    EXPECT_NE(interaction->osLightPosition.getVertexDecl(), nullptr);
    EXPECT_NE(interaction->lightDiffuse.getFragmentDecl(), nullptr);
    EXPECT_EQ(interaction->diffuseMap.getFragmentDecl(), nullptr);  // only with ENABLE_DIFFUSEMAP
    EXPECT_NE(shaders->getShader("Overlay")->ambientMap.getFragmentDecl(), nullptr);
}

// For each of the three lit files, all 32 subsets of the five macros are tried, with bit n of set
// choosing macros[n] for both shaders. For example, set 9 sets bits 0 and 3, so ENABLE_SKINNING
// and ENABLE_SPECULARMAP are defined.
TEST_F(ShaderManagerTest, EveryMacroCombinationOfTheLitShadersCompiles)
{
    const char* macros[] = {"ENABLE_SKINNING", "ENABLE_AMBIENTMAP", "ENABLE_DIFFUSEMAP", "ENABLE_SPECULARMAP",
                            "ENABLE_NORMALMAP"};
    for (const char* file : {"Ambient", "Shadow", "Interaction"}) {
        for (int set = 0; set < 32; ++set) {
            VertexShader vs(file, SHADERLANGUAGE_HLSL);
            vs.setSourceFile(std::string("./DX9Shaders/") + file + ".vsh");
            FragmentShader fs(file, SHADERLANGUAGE_HLSL);
            fs.setSourceFile(std::string("./DX9Shaders/") + file + ".psh");
            for (int bit = 0; bit < 5; ++bit) {
                // The vertex and fragment shaders always get the same macro set.
                if (set & (1 << bit)) {
                    vs.defineMacro(macros[bit], "1");
                    fs.defineMacro(macros[bit], "1");
                }
            }
            SCOPED_TRACE(std::string(file) + " macro set " + std::to_string(set));
            try {
                vs.compile();
                fs.compile();
            } catch (const ExceptionBase& e) {
                FAIL() << e.message();
            }
            if (std::string(file) == "Interaction") {
                // normalMap is declared exactly when bit 4 (16) is set, and specularMap exactly
                // when bit 3 (8) is set.
                EXPECT_EQ(fs.findConstant("normalMap") != nullptr, (set & 16) != 0);
                EXPECT_EQ(fs.findConstant("specularMap") != nullptr, (set & 8) != 0);
            }
            // Bit 0 is ENABLE_SKINNING, which makes the vertex shader declare boneMatrices.
            if (set & 1) {
                EXPECT_NE(vs.findConstant("boneMatrices"), nullptr);
            }
        }
    }
}

TEST_F(ShaderManagerTest, RegisteringBeforeLoadingFails)
{
    Material material("Early");
    // With no pairs loaded, registering a material fails on an empty pointer.
    EXPECT_THROW(shaders->registerMaterial(material), NullPointerException);
}

TEST_F(ShaderManagerTest, MaterialPairsCompileWithTheirOwnMacros)
{
    shaders->loadShaders();
    shaders->compileShaders();
    // Cleared so that the sum below counts only the compiles made by registration.
    context->compileCounts.clear();

    LogCapture log;
    Material plain("Plain");
    shaders->registerMaterial(plain);
    int compiles = 0;
    for (const auto& entry : context->compileCounts) compiles += entry.second;
    // Registration builds three pairs for the material (ambient, shadow, interaction) and compiles
    // both shaders of each, six compiles in all.
    EXPECT_EQ(compiles, 6);
    EXPECT_EQ(log.count("Building ambient shader for material: Plain"), 1);
    EXPECT_EQ(log.count("Building shadow shader for material: Plain"), 1);
    // The recorded macro string lists names in sorted order, while test 765 shows the definitions
    // made as specular and then normal.
    EXPECT_EQ(context->lastMacros["./DX9Shaders/Interaction.vsh"],
              "ENABLE_AMBIENTMAP=1 ENABLE_DIFFUSEMAP=1 ENABLE_NORMALMAP=1 ENABLE_SPECULARMAP=1");
    EXPECT_EQ(plain.getAmbientShader()->getName(), "Ambient");
    EXPECT_EQ(plain.getInteractionShader()->getName(), "Interaction");
    EXPECT_EQ(plain.getShadowShader()->getName(), "Shadow");
    // The material gets a pair of its own rather than the manager's built-in one.
    EXPECT_NE(plain.getAmbientShader().get(), shaders->getAmbientShader().get());
    EXPECT_NE(plain.getInteractionShader()->diffuseMap.getFragmentDecl(), nullptr);

    Material skinned("Skinned");
    skinned.setFlag(MATERIALFLAGBIT_SKINNED, true);
    shaders->registerMaterial(skinned);
    // Skinning adds ENABLE_SKINNING to both shaders of all three pairs, six definitions.
    EXPECT_EQ(log.count("Defining macro: ENABLE_SKINNING as: 1"), 6);  // both shaders of three pairs
    EXPECT_EQ(context->lastMacros["./DX9Shaders/Ambient.vsh"], "ENABLE_SKINNING=1");
    EXPECT_NE(skinned.getAmbientShader()->getVertexShader()->findConstant("boneMatrices"), nullptr);

    // The next material compiles without the skinning macro, and the built-in pairs keep theirs.
    Material after("After");
    shaders->registerMaterial(after);
    // An empty string means Ambient.vsh was last compiled with no macros, as the unskinned
    // material needs.
    EXPECT_EQ(context->lastMacros["./DX9Shaders/Ambient.vsh"], "");
    EXPECT_EQ(context->lastMacros["./DX9Shaders/Shadow.vsh"], "");
    EXPECT_EQ(context->lastMacros["./DX9Shaders/Interaction.vsh"],
              "ENABLE_AMBIENTMAP=1 ENABLE_DIFFUSEMAP=1 ENABLE_NORMALMAP=1 ENABLE_SPECULARMAP=1");
    // None of these six pairs carries the skinning macro, so defining it for Skinned changed no
    // shader held by the later material or by the manager.
    for (const SharedPtr<ShaderPair>& pair :
         {after.getAmbientShader(), after.getShadowShader(), after.getInteractionShader(),
          shaders->getAmbientShader(), shaders->getShadowShader(), shaders->getInteractionShader()}) {
        EXPECT_FALSE(pair->getVertexShader()->hasMacro("ENABLE_SKINNING")) << pair->getName();
        EXPECT_FALSE(pair->getFragmentShader()->hasMacro("ENABLE_SKINNING")) << pair->getName();
    }
    // Pairs of one macro set share shader objects; pairs of different sets never do.
    EXPECT_EQ(after.getAmbientShader()->getVertexShader().get(), plain.getAmbientShader()->getVertexShader().get());
    EXPECT_NE(after.getAmbientShader()->getVertexShader().get(),
              skinned.getAmbientShader()->getVertexShader().get());
    // Skinning leaves the register of transform unchanged.
    EXPECT_EQ(after.getAmbientShader()->transform.getVertexDecl()->getRegister(),
              skinned.getAmbientShader()->transform.getVertexDecl()->getRegister());

    // A material without a normal layer leaves ENABLE_NORMALMAP out.
    Material flat("Flat");
    // An empty normal layer drops ENABLE_NORMALMAP from the interaction shaders and leaves the
    // normalMap slot unbound.
    flat.setNormalLayer(SharedPtr<TextureLayer>());
    shaders->registerMaterial(flat);
    EXPECT_EQ(context->lastMacros["./DX9Shaders/Interaction.psh"],
              "ENABLE_AMBIENTMAP=1 ENABLE_DIFFUSEMAP=1 ENABLE_SPECULARMAP=1");
    EXPECT_EQ(flat.getInteractionShader()->normalMap.getFragmentDecl(), nullptr);
}

TEST_F(ShaderManagerTest, InteractionMacrosAreDefinedInTheirFixedOrder)
{
    shaders->loadShaders();
    Material skinned("Skinned");
    skinned.setFlag(MATERIALFLAGBIT_SKINNED, true);
    LogCapture log;
    shaders->registerMaterial(skinned);
    std::vector<std::string> lines;
    for (const std::string& line : log.lines) {
        // Keeps only the macro and build lines; the interaction pair has no build line in the
        // expected list.
        if (line.rfind("Defining macro: ", 0) == 0 || line.rfind("Building ", 0) == 0) lines.push_back(line);
    }
    const std::string skinning = "Defining macro: ENABLE_SKINNING as: 1";
    // The ambient and shadow pairs each log a build line followed by the skinning macro for their
    // vertex and fragment shaders; the interaction macros then follow in the order of the list
    // below.
    std::vector<std::string> expected = {"Building ambient shader for material: Skinned", skinning, skinning,
                                         "Building shadow shader for material: Skinned", skinning, skinning};
    // Vertex shader, then fragment shader, for each macro of the interaction pair.
    for (const char* macro :
         {"ENABLE_SKINNING", "ENABLE_AMBIENTMAP", "ENABLE_DIFFUSEMAP", "ENABLE_SPECULARMAP", "ENABLE_NORMALMAP"}) {
        expected.push_back(std::string("Defining macro: ") + macro + " as: 1");
        expected.push_back(std::string("Defining macro: ") + macro + " as: 1");
    }
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace Zelk3D
