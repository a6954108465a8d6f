// ShaderManager: the built-in pair table, the pair cache, and the per-material pairs with their
// macro sets.
#include "Common/Shader/Z3D_ShaderManager.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Log.h"
#include "Common/Material/Z3D_Material.h"

namespace Zelk3D {

namespace {

// How a row gets one of its shaders: a fresh object from the file, or the object that the
// "Overlay" row loaded.
enum class Source { New, Shared };

// One row of the built-in table: the name the pair is cached under and, for each stage, the file
// plus whether to load it afresh or reuse the object the "Overlay" row loaded.
struct BuiltInPair
{
    const char* name;
    const char* vertexFile;
    Source vertexSource;
    const char* fragmentFile;
    Source fragmentSource;
    bool vertexFirst;  // fixes the order of the log lines
};

// Row order matters: every row with a Shared source must come after the "Overlay" row, because
// before it the shared holders in loadShaders are still null. The four later Ortho.vsh rows
// (BorderOverlay, Subtract, Copy, Console) all get the one VertexShader that Overlay made, and the
// five Overlay.psh rows get its one FragmentShader. TColor and Particle2 load Color.psh and
// Particle.psh with Source::New, so they get separate objects of the same name.
const BuiltInPair kBuiltInPairs[] = {
    {"Ambient", "Ambient.vsh", Source::New, "Ambient.psh", Source::New, false},
    {"Shadow", "Shadow.vsh", Source::New, "Shadow.psh", Source::New, true},
    {"ShadowBuffer", "ShadowBuffer.vsh", Source::New, "ShadowBuffer.psh", Source::New, true},
    {"Interaction", "Interaction.vsh", Source::New, "Interaction.psh", Source::New, true},
    {"Debug", "Debug.vsh", Source::New, "Debug.psh", Source::New, true},
    {"Overlay", "Ortho.vsh", Source::New, "Overlay.psh", Source::New, true},
    {"BorderOverlay", "Ortho.vsh", Source::Shared, "BorderOverlay.psh", Source::New, false},
    {"Blur", "Blur.vsh", Source::New, "Blur.psh", Source::New, true},
    {"Subtract", "Ortho.vsh", Source::Shared, "Subtract.psh", Source::New, false},
    {"Mosaic1", "Mosaic1.vsh", Source::New, "Overlay.psh", Source::Shared, false},
    {"Mosaic", "Mosaic.vsh", Source::New, "Overlay.psh", Source::Shared, false},
    {"RadialBlur", "RadialBlur.vsh", Source::New, "Overlay.psh", Source::Shared, false},
    {"Copy", "Ortho.vsh", Source::Shared, "Copy.psh", Source::New, false},
    {"Scanline", "Scanline.vsh", Source::New, "Overlay.psh", Source::Shared, false},
    {"Font", "Font.vsh", Source::New, "Overlay.psh", Source::Shared, false},
    {"Interface", "Interface.vsh", Source::New, "Interface.psh", Source::New, false},
    {"Color", "Color.vsh", Source::New, "Color.psh", Source::New, false},
    {"TColor", "TColor.vsh", Source::New, "Color.psh", Source::New, false},
    {"Console", "Ortho.vsh", Source::Shared, "Console.psh", Source::New, false},
    {"Particle", "Particle.vsh", Source::New, "Particle.psh", Source::New, false},
    {"Particle2", "Particle2.vsh", Source::New, "Particle.psh", Source::New, false},
};

// "Ambient.vsh" -> "Ambient": the last component of the '\'-separated name, cut at its first ".".
std::string shaderNameOf(const std::string& file)
{
    Path path(file, '\\');
    path.stripExtension();
    return path.getFilename();
}

}  // namespace

// Until loadShaders runs, loadVertexShader and loadFragmentShader resolve files against this
// folder and not against .\DX9Shaders.
ShaderManager::ShaderManager() : m_shaderFolder('/') {}

ShaderManager::~ShaderManager()
{
    // Runs the same release as an explicit call, so calling releaseShaders earlier is harmless:
    // this second run finds everything empty.
    releaseShaders();
}

void ShaderManager::loadShaders()
{
    // Set first, because every load below joins its file to this folder.
    m_shaderFolder = Path(".\\DX9Shaders", '\\');
    logMessage("Loading NV30 shaders");

    // Filled by the "Overlay" row and read by every later Shared row; a Shared row placed before
    // Overlay would get a null shader.
    SharedPtr<VertexShader> orthoVertex;
    SharedPtr<FragmentShader> overlayFragment;
    for (const BuiltInPair& row : kBuiltInPairs) {
        SharedPtr<VertexShader> vs;
        SharedPtr<FragmentShader> fs;
        // The lambdas write vs and fs by reference, so calling them in either order builds the
        // same pair; only the order of the log lines changes.
        const auto loadVertex = [&] {
            vs = row.vertexSource == Source::Shared ? orthoVertex : loadVertexShader(row.vertexFile);
        };
        const auto loadFragment = [&] {
            fs = row.fragmentSource == Source::Shared ? overlayFragment : loadFragmentShader(row.fragmentFile);
        };
        if (row.vertexFirst) {
            loadVertex();
            loadFragment();
        } else {
            loadFragment();
            loadVertex();
        }
        const std::string name = row.name;
        if (name == "Overlay") {
            orthoVertex = vs;
            overlayFragment = fs;
        }

        // The pair takes the row's name, not a file's: "Mosaic" pairs a fresh Mosaic.vsh with the
        // shared Overlay.psh object.
        SharedPtr<ShaderPair> pair(new ShaderPair(name));
        // The five pairs the getters return are also kept in holders; the holder and the cache
        // entry refer to the same pair, so setShaders below reaches both.
        if (name == "Ambient") {
            m_ambientShader = pair;
        } else if (name == "Shadow") {
            m_shadowShader = pair;
        } else if (name == "ShadowBuffer") {
            m_shadowBufferShader = pair;
        } else if (name == "Interaction") {
            m_interactionShader = pair;
        } else if (name == "Debug") {
            m_debugShader = pair;
        }
        pair->setShaders(vs, fs);
        // A row with the same name as an earlier one would replace it here; the table has no such
        // duplicates.
        addShader(pair);
    }
}

void ShaderManager::compileShaders()
{
    logMessage("Compiling shaders");
    // m_cache is a std::map, so this walks pairs in sorted name order, not table order; a shader
    // object shared by several pairs is reached once per pair that holds it.
    for (auto& entry : m_cache) {
        entry.second->bindAutomatic();
    }
}

SharedPtr<ShaderPair> ShaderManager::getShader(const std::string& name) const
{
    const auto found = m_cache.find(name);
    if (found == m_cache.end()) {
        logMessage("Shader: " + name + " is not in the shader cache");
        Z3D_THROW(GeneralException, "Shader not found");
    }
    return found->second;
}

void ShaderManager::addShader(SharedPtr<ShaderPair> pair)
{
    logMessage("Adding shader " + pair->getName() + " to the shader cache");
    // operator[] overwrites an existing entry, so the last pair added under a name wins.
    m_cache[pair->getName()] = pair;
}

SharedPtr<VertexShader> ShaderManager::loadVertexShader(const std::string& file)
{
    logMessage("Loading vertex shader: " + file);
    // The shader's name is only the bare file name ("Ortho.vsh" gives "Ortho"), while the source
    // keeps the full path joined to the folder.
    const std::string source = (m_shaderFolder + Path(file, '\\')).toString();
    SharedPtr<VertexShader> shader = createVertexShader(shaderNameOf(file));
    shader->setSourceFile(source);
    return shader;
}

SharedPtr<FragmentShader> ShaderManager::loadFragmentShader(const std::string& file)
{
    logMessage("Loading fragment shader: " + file);
    const std::string source = (m_shaderFolder + Path(file, '\\')).toString();
    SharedPtr<FragmentShader> shader = createFragmentShader(shaderNameOf(file));
    shader->setSourceFile(source);
    return shader;
}

SharedPtr<VertexShader> ShaderManager::createVertexShader(const std::string& name)
{
    logMessage("ShaderManager is creating vertex shader: " + name);
    // Every shader the manager creates is HLSL, whatever the file.
    return SharedPtr<VertexShader>(new VertexShader(name, SHADERLANGUAGE_HLSL));
}

SharedPtr<FragmentShader> ShaderManager::createFragmentShader(const std::string& name)
{
    logMessage("ShaderManager is creating fragment shader: " + name);
    return SharedPtr<FragmentShader>(new FragmentShader(name, SHADERLANGUAGE_HLSL));
}

SharedPtr<ShaderPair> ShaderManager::buildMaterialPair(const SharedPtr<ShaderPair>& pairTemplate,
                                                       const Macros& macros)
{
    // Each call yields a new pair, even for a macro set seen before; only the shader objects in
    // m_variants are reused.
    SharedPtr<ShaderPair> pair(new ShaderPair(*pairTemplate));
    if (!macros.empty()) {
        // The key is the template's name plus the macro vector as given, so order counts:
        // {ENABLE_SKINNING, ENABLE_DIFFUSEMAP} and its reverse are different entries. operator[]
        // inserts a pair of null pointers on first use, and the null check below detects that.
        auto& objects = m_variants[{pair->getName(), macros}];
        if (objects.first.isNull()) {
            // Fresh objects for this macro set: same names, sources and languages as the template's.
            const SharedPtr<VertexShader> vs = pairTemplate->getVertexShader();
            const SharedPtr<FragmentShader> fs = pairTemplate->getFragmentShader();
            // Only name, language and source file are taken from the template; the new objects
            // start with none of the template objects' other state.
            objects.first.reset(new VertexShader(vs->getName(), vs->getLanguage()));
            objects.first->setSourceFile(vs->getSourceFile());
            objects.second.reset(new FragmentShader(fs->getName(), fs->getLanguage()));
            objects.second->setSourceFile(fs->getSourceFile());
        }
        pair->setShaders(objects.first, objects.second);
        // Macros are defined on every new pair, also when the objects were reused: a second
        // skinned material gets ENABLE_SKINNING=1 on its own pair but shares the first material's
        // shader objects.
        for (const std::string& macro : macros) {
            pair->defineMacro(macro, "1");
        }
    }
    // Pairs with no macros are bound here too, through the template's shader objects.
    pair->bindAutomatic();
    return pair;
}

void ShaderManager::registerMaterial(Material& material)
{
    const std::string name = material.getName();

    logMessage("Building ambient shader for material: " + name);
    Macros skinning;
    // Ambient and shadow use the same macro set but different template names, so their variant
    // entries never coincide.
    if (material.isSkinned()) {
        skinning.push_back("ENABLE_SKINNING");
    }
    SharedPtr<ShaderPair> ambient = buildMaterialPair(m_ambientShader, skinning);

    logMessage("Building shadow shader for material: " + name);
    SharedPtr<ShaderPair> shadow = buildMaterialPair(m_shadowShader, skinning);

    // Skinning comes first and the maps follow in a fixed order, so two materials with the same
    // properties build the same key: a skinned material with diffuse and normal maps gives
    // {ENABLE_SKINNING, ENABLE_DIFFUSEMAP, ENABLE_NORMALMAP}.
    Macros interactionMacros = skinning;
    if (!material.getAmbientLayer().isNull()) interactionMacros.push_back("ENABLE_AMBIENTMAP");
    if (!material.getDiffuseLayer().isNull()) interactionMacros.push_back("ENABLE_DIFFUSEMAP");
    if (!material.getSpecularLayer().isNull()) interactionMacros.push_back("ENABLE_SPECULARMAP");
    if (!material.getNormalLayer().isNull()) interactionMacros.push_back("ENABLE_NORMALMAP");
    SharedPtr<ShaderPair> interaction = buildMaterialPair(m_interactionShader, interactionMacros);

    // The material is changed only after all three builds have succeeded; if one throws, it keeps
    // its former pairs.
    material.setAmbientShader(ambient);
    material.setShadowShader(shadow);
    material.setInteractionShader(interaction);
}

void ShaderManager::releaseShaders()
{
    logMessage("Releasing shaders");
    // Only the manager's own references are dropped; pairs already handed to materials keep their
    // shader objects alive through their shared pointers.
    m_debugShader.reset();
    m_ambientShader.reset();
    m_shadowShader.reset();
    m_interactionShader.reset();
    m_cache.clear();
    // With the variants cleared, a later registerMaterial builds fresh objects even for macro sets
    // it has seen before.
    m_variants.clear();
}

}  // namespace Zelk3D
