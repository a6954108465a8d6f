// ShaderManager: loads the engine's fixed list of shader files, builds and caches the named shader
// pairs, compiles them, and builds each material's ambient, shadow and interaction pairs.
#pragma once

#include "Common/Core/Z3D_Path.h"
#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Shader/Z3D_Shader.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Zelk3D {

class Material;

class ShaderManager
{
public:
    ShaderManager();
    // Releases the shaders.
    ~ShaderManager();
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    // Builds the built-in pairs from the files of ".\DX9Shaders"; nothing is compiled here.
    void loadShaders();
    // Compiles and binds every cached pair, in name order.
    void compileShaders();

    // The cached pair; an absent name logs and throws "Shader not found".
    SharedPtr<ShaderPair> getShader(const std::string& name) const;
    SharedPtr<ShaderPair> getDebugShader() const { return m_debugShader; }
    SharedPtr<ShaderPair> getAmbientShader() const { return m_ambientShader; }
    SharedPtr<ShaderPair> getInteractionShader() const { return m_interactionShader; }
    SharedPtr<ShaderPair> getShadowShader() const { return m_shadowShader; }
    SharedPtr<ShaderPair> getShadowBufferShader() const { return m_shadowBufferShader; }
    Path getShaderFolder() const { return m_shaderFolder; }

    // Stores the pair under its name, replacing one of the same name.
    void addShader(SharedPtr<ShaderPair> pair);

    // A new, uncompiled shader named after the file, whose source is the file in the shader folder.
    SharedPtr<VertexShader> loadVertexShader(const std::string& file);
    SharedPtr<FragmentShader> loadFragmentShader(const std::string& file);
    // A new HLSL shader of that name, without source file.
    SharedPtr<VertexShader> createVertexShader(const std::string& name);
    SharedPtr<FragmentShader> createFragmentShader(const std::string& name);

    // Builds the material's three pairs with the ENABLE_* macros its properties call for. Each
    // macro set gets shader objects of its own, so no material's macros reach another's shaders.
    void registerMaterial(Material& material);

    // Empties the holders and the cache.
    void releaseShaders();

private:
    using Macros = std::vector<std::string>;
    // A copy of the template whose shaders are those compiled for exactly these macros.
    SharedPtr<ShaderPair> buildMaterialPair(const SharedPtr<ShaderPair>& pairTemplate, const Macros& macros);

    SharedPtr<ShaderPair> m_debugShader;
    SharedPtr<ShaderPair> m_ambientShader;
    SharedPtr<ShaderPair> m_interactionShader;
    SharedPtr<ShaderPair> m_shadowShader;
    SharedPtr<ShaderPair> m_shadowBufferShader;
    std::map<std::string, SharedPtr<ShaderPair>> m_cache;
    Path m_shaderFolder;
    // Shader objects of the material pairs, keyed by template pair name and macro set. The empty
    // set uses the template's own objects.
    std::map<std::pair<std::string, Macros>,
             std::pair<SharedPtr<VertexShader>, SharedPtr<FragmentShader>>> m_variants;
};

}  // namespace Zelk3D
