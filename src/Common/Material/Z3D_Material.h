// Material: how a surface is shaded: technique name, colours, shininess, texture layers by map
// role, texture-coordinate rows and matrices, depth/blend/cull modes, flags, extra shader
// variables, and the three shader pairs built for it.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Core/Z3D_Resource.h"
#include "Common/Math/Z3D_Color.h"
#include "Common/Math/Z3D_Matrix.h"
#include "Common/Math/Z3D_Vector.h"
#include "Common/Material/Z3D_TextureLayer.h"
#include "Common/Shader/Z3D_Shader.h"
#include "Common/Shader/Z3D_Var.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zelk3D {

enum MapType : std::int32_t {
    MAPTYPE_AMBIENT = 0,
    MAPTYPE_DIFFUSE = 1,
    MAPTYPE_SPECULAR = 2,
    MAPTYPE_OPACITY = 4,
    MAPTYPE_NORMAL = 5,
    MAPTYPE_REFLECTION = 6,
    MAPTYPE_REFRACTION = 7,
    MAPTYPE_DISPLACEMENT = 8,
};

// This is the size of the layer array and the bound that setLayer and getLayer check.
constexpr int MATERIAL_MAX_LAYERS = 16;
constexpr int MATERIAL_MAX_TEXTURE_MATRICES = 8;

// Each value is an index into the depth-buffer mode names in the .cpp, so the order must match.
enum DepthBufferMode : std::int32_t {
    DEPTHBUFFERMODE_ON = 0,
    DEPTHBUFFERMODE_READONLY = 1,
    DEPTHBUFFERMODE_OFF = 2,
};

// Each value is an index into the blend mode names in the .cpp, so the order must match.
enum BlendMode : std::int32_t {
    BLENDMODE_REPLACE = 0,
    BLENDMODE_ADD = 1,
    BLENDMODE_MUL = 2,
    // Offered by the material panel as "Alpha Multiply".
    BLENDMODE_ALPHAMUL = 3,
};

// Bit numbers for setFlag and their masks for testFlags.
enum MaterialFlagBit : std::int32_t {
    // These are bit positions; bits 1 and 2 are not named here.
    MATERIALFLAGBIT_TRANSPARENT = 0,
    MATERIALFLAGBIT_SKINNED = 3,
};
// The masks work out to TRANSPARENT = 1 and SKINNED = 8.
constexpr std::uint32_t MATERIALFLAG_TRANSPARENT = 1u << MATERIALFLAGBIT_TRANSPARENT;
constexpr std::uint32_t MATERIALFLAG_SKINNED = 1u << MATERIALFLAGBIT_SKINNED;

class Material : public Resource
{
public:
    using VarIterator = std::vector<Var>::const_iterator;

    // Shader "blinn", the default colours and rows, and the ambient, diffuse, specular,
    // reflection and normal layers on the texture manager's identity maps.
    explicit Material(const std::string& name);
    // Members release their shared layers, shader pairs and variables themselves.
    ~Material() override;

    void setShader(const std::string& shader) { m_shader = shader; }
    std::string getShader() const { return m_shader; }

    void setAmbientColor(float r, float g, float b, float a) { m_ambientColor = Color4(r, g, b, a); }
    void setAmbientColor(const Color4& c) { m_ambientColor = c; }
    void setDiffuseColor(float r, float g, float b, float a) { m_diffuseColor = Color4(r, g, b, a); }
    void setDiffuseColor(const Color4& c) { m_diffuseColor = c; }
    void setSpecularColor(float r, float g, float b, float a) { m_specularColor = Color4(r, g, b, a); }
    void setSpecularColor(const Color4& c) { m_specularColor = c; }
    Color4 getAmbientColor() const { return m_ambientColor; }
    Color4 getDiffuseColor() const { return m_diffuseColor; }
    Color4 getSpecularColor() const { return m_specularColor; }

    void setShininess(float shininess) { m_shininess = shininess; }
    float getShininess() const { return m_shininess; }

    // Slots 0..15 (MapType values); out of range fails.
    void setLayer(int index, SharedPtr<TextureLayer> layer);
    // Returns the stored pointer, which is null for a role that was never created or set.
    SharedPtr<TextureLayer> getLayer(int index) const;
    // Act on the layer of the slot, which must exist (NullPointerException otherwise).
    void setLayerTexture(int index, SharedPtr<Texture> texture);
    SharedPtr<Texture> getLayerTexture(int index) const;

    void setAmbientLayer(SharedPtr<TextureLayer> l) { setLayer(MAPTYPE_AMBIENT, l); }
    SharedPtr<TextureLayer> getAmbientLayer() const { return getLayer(MAPTYPE_AMBIENT); }
    void setDiffuseLayer(SharedPtr<TextureLayer> l) { setLayer(MAPTYPE_DIFFUSE, l); }
    SharedPtr<TextureLayer> getDiffuseLayer() const { return getLayer(MAPTYPE_DIFFUSE); }
    void setSpecularLayer(SharedPtr<TextureLayer> l) { setLayer(MAPTYPE_SPECULAR, l); }
    SharedPtr<TextureLayer> getSpecularLayer() const { return getLayer(MAPTYPE_SPECULAR); }
    // On a new material the opacity layer is null until it is set or read from XML.
    void setOpacityLayer(SharedPtr<TextureLayer> l) { setLayer(MAPTYPE_OPACITY, l); }
    SharedPtr<TextureLayer> getOpacityLayer() const { return getLayer(MAPTYPE_OPACITY); }
    void setNormalLayer(SharedPtr<TextureLayer> l) { setLayer(MAPTYPE_NORMAL, l); }
    SharedPtr<TextureLayer> getNormalLayer() const { return getLayer(MAPTYPE_NORMAL); }
    void setReflectionLayer(SharedPtr<TextureLayer> l) { setLayer(MAPTYPE_REFLECTION, l); }
    SharedPtr<TextureLayer> getReflectionLayer() const { return getLayer(MAPTYPE_REFLECTION); }
    void setRefractionLayer(SharedPtr<TextureLayer> l) { setLayer(MAPTYPE_REFRACTION, l); }
    SharedPtr<TextureLayer> getRefractionLayer() const { return getLayer(MAPTYPE_REFRACTION); }
    void setDisplacementLayer(SharedPtr<TextureLayer> l) { setLayer(MAPTYPE_DISPLACEMENT, l); }
    SharedPtr<TextureLayer> getDisplacementLayer() const { return getLayer(MAPTYPE_DISPLACEMENT); }

    // The S and T rows are set together; by default they are the identity rows (1,0,0,0) and
    // (0,1,0,0).
    void setBumpTexMatrix(const Vector4& s, const Vector4& t) { m_bumpTexMatrixS = s; m_bumpTexMatrixT = t; }
    void setAmbientTexMatrix(const Vector4& s, const Vector4& t) { m_ambientTexMatrixS = s; m_ambientTexMatrixT = t; }
    void setDiffuseTexMatrix(const Vector4& s, const Vector4& t) { m_diffuseTexMatrixS = s; m_diffuseTexMatrixT = t; }
    void setSpecularTexMatrix(const Vector4& s, const Vector4& t)
    {
        m_specularTexMatrixS = s;
        m_specularTexMatrixT = t;
    }
    Vector4 getBumpTexMatrixS() const { return m_bumpTexMatrixS; }
    Vector4 getBumpTexMatrixT() const { return m_bumpTexMatrixT; }
    Vector4 getAmbientTexMatrixS() const { return m_ambientTexMatrixS; }
    Vector4 getAmbientTexMatrixT() const { return m_ambientTexMatrixT; }
    Vector4 getDiffuseTexMatrixS() const { return m_diffuseTexMatrixS; }
    Vector4 getDiffuseTexMatrixT() const { return m_diffuseTexMatrixT; }
    Vector4 getSpecularTexMatrixS() const { return m_specularTexMatrixS; }
    Vector4 getSpecularTexMatrixT() const { return m_specularTexMatrixT; }

    // Layer texture matrices 0..7; out of range fails.
    void setTextureMatrix(int index, const Matrix4f& m);
    // The index is checked against 0..7, a range separate from the layer slots.
    Matrix4f getTextureMatrix(int index) const;

    // bit: MaterialFlagBit number.
    void setFlag(int bit, bool on);
    // True when any bit of the mask is set.
    bool testFlags(std::uint32_t mask) const { return (m_flags & mask) != 0; }
    // These are the raw bits, tested with the MATERIALFLAG_ masks.
    std::uint32_t getFlags() const { return m_flags; }
    bool isTransparent() const { return testFlags(MATERIALFLAG_TRANSPARENT); }
    bool isOpaque() const { return !isTransparent(); }
    bool isSkinned() const { return testFlags(MATERIALFLAG_SKINNED); }
    // There is no clearing counterpart; use setFlag(MATERIALFLAGBIT_TRANSPARENT, false).
    void setTransparent() { setFlag(MATERIALFLAGBIT_TRANSPARENT, true); }

    // The mode is stored without a check; serialize leaves out values outside the name table.
    void setDepthBufferMode(DepthBufferMode mode) { m_depthBufferMode = mode; }
    DepthBufferMode getDepthBufferMode() const { return m_depthBufferMode; }
    void setBlendMode(BlendMode mode) { m_blendMode = mode; }
    BlendMode getBlendMode() const { return m_blendMode; }
    void setCullMode(CullMode mode) { m_cullMode = mode; }
    CullMode getCullMode() const { return m_cullMode; }

    // Replaces the variable of the same name (type included), else appends.
    void setVar(const Var& var);
    // Each overload wraps its value in a Var and goes through the name-based replace.
    void setVar(const std::string& name, float value) { setVar(Var(name, value)); }
    void setVar(const std::string& name, const Vector2& value) { setVar(Var(name, value)); }
    void setVar(const std::string& name, const Matrix4f& value) { setVar(Var(name, value)); }
    // Iteration follows insertion order; a replaced variable keeps its position.
    VarIterator varsBegin() const { return m_vars.begin(); }
    VarIterator varsEnd() const { return m_vars.end(); }

    // Shader pairs are not built here. upload uploads whichever pairs have been set.
    void setAmbientShader(SharedPtr<ShaderPair> pair) { m_ambientShader = pair; }
    SharedPtr<ShaderPair> getAmbientShader() const { return m_ambientShader; }
    void setInteractionShader(SharedPtr<ShaderPair> pair) { m_interactionShader = pair; }
    SharedPtr<ShaderPair> getInteractionShader() const { return m_interactionShader; }
    void setShadowShader(SharedPtr<ShaderPair> pair) { m_shadowShader = pair; }
    SharedPtr<ShaderPair> getShadowShader() const { return m_shadowShader; }

    // Uploads the pairs and the layers once.
    void upload();

    // Writes the same keys that deserialize reads, except Name, which deserialize does not read.
    void serialize(Serializer& s) override;
    void deserialize(Deserializer& d) override;

private:
    std::string m_shader;
    // The default is 0.2 in all four channels, alpha included.
    Color4 m_ambientColor;
    Color4 m_diffuseColor;
    Color4 m_specularColor;
    Vector4 m_bumpTexMatrixS, m_bumpTexMatrixT;
    Vector4 m_ambientTexMatrixS, m_ambientTexMatrixT;
    Vector4 m_diffuseTexMatrixS, m_diffuseTexMatrixT;
    Vector4 m_specularTexMatrixS, m_specularTexMatrixT;
    // Indexed 0..7, with no tie to the layer slots.
    Matrix4f m_textureMatrices[MATERIAL_MAX_TEXTURE_MATRICES];
    // Defaults to 16; serialize writes it as "Shininess".
    float m_shininess;
    // Indexed by MapType value; a null entry means the material has no layer for that role.
    SharedPtr<TextureLayer> m_layers[MATERIAL_MAX_LAYERS];
    // Flag bits; all are clear on construction.
    std::uint32_t m_flags = 0;
    DepthBufferMode m_depthBufferMode = DEPTHBUFFERMODE_ON;
    BlendMode m_blendMode = BLENDMODE_REPLACE;
    CullMode m_cullMode = CULLMODE_CW;
    // The names are unique because setVar replaces on a name match.
    std::vector<Var> m_vars;
    // These stay null until set; upload skips null pairs.
    SharedPtr<ShaderPair> m_ambientShader;
    SharedPtr<ShaderPair> m_interactionShader;
    SharedPtr<ShaderPair> m_shadowShader;
};

}  // namespace Zelk3D
