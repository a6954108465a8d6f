// The overlay effects: quads, materials and textures made at construction; each frame sets the
// quad's transform, the material's colour (and for the greetings its picture) and draws it.
// The captions and greetings are laid over the show rather than added to it: their pictures
// carry a dark outline around the letters on a colour-key background, so the letters stand out
// over a bright picture as well as over black.
#include "Kova/Kova_OverlayEffects.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_TextureLayer.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Math/Z3D_Matrix.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Image/Z3D_Image.h"
#include "zds/ZDS_Param.h"

#include <cmath>

namespace Zelk3D::Kova {

namespace {

SharedPtr<Surface> makeQuad(const std::string& name, float halfWidth, float halfHeight, const std::string& materialName,
                            const std::string& shader)
{
    SharedPtr<Surface> quad(getGeometryManager()->createQuad(name, halfWidth, halfHeight, true));
    SharedPtr<Material> material(new Material(materialName));
    material->setShader(shader);
    quad->setMaterial(material);
    return quad;
}

SharedPtr<Texture> pictureTexture(const std::string& baseName)
{
    SharedPtr<Texture> texture = getTextureManager()->createTextureFromImage(".\\misc\\" + baseName + ".png");
    texture->disableMipmaps();
    return texture;
}

// The overlay shader multiplies its picture by the material's colour, and the device keeps the
// last picture bound where a material has none: the flash carries a white one of its own.
SharedPtr<Texture> whitePicture()
{
    const std::string name = "FlashWhite";
    SharedPtr<Texture> cached = getTextureManager()->lookup(name);
    if (cached.isValid()) {
        return cached;
    }
    SharedPtr<Texture2D> texture = getTextureManager()->create2D(name, 1, 1);
    SharedPtr<Image> white(new Image(1, 1, IMAGETYPE_R8G8B8A8));
    for (int i = 0; i < 4; ++i) {
        white->data()[i] = 255;
    }
    texture->addImage(white);
    texture->updateDimensions();
    texture->disableMipmaps();
    texture->upload();
    return texture;
}

Matrix4f scaling(float sx, float sy)
{
    Matrix4f m;
    m.setScale(sx, sy, 1.0f);
    return m;
}

void drawWithTransform(Surface& quad, const Matrix4f& m)
{
    quad.setTransform(m);
    getRenderer()->setWorldMatrix(m);
    getRenderer()->renderOverlay(quad);
}

}  // namespace

// ---- Title

Sollmira::Sollmira() : Effect("Sollmira")
{
    m_intensity = addFloatParam("Intensity", 0.0f, 1.0f, 1.0f);
    SharedPtr<Texture> texture = pictureTexture("sollmira");
    texture->upload();
    m_quad = makeQuad("SollmiraQuad", 0.7f, 0.7f, "Sollmira", "Overlay");
    m_quad->getMaterial()->setLayerTexture(0, texture);
}

Sollmira::~Sollmira() {}

void Sollmira::render(float t)
{
    const Matrix4f m = scaling(1.0f - 0.3f * std::cos(3.0f * t), 1.0f + 0.3f * std::sin(2.256f * t));
    const float i = m_intensity->getValue();
    m_quad->getMaterial()->setAmbientColor(i, i, i, i);
    m_quad->getMaterial()->setVar("worldTransform", m);
    drawWithTransform(*m_quad, m);
}

// ---- Flash

Flash::Flash() : Effect("Flash")
{
    m_strength = addFloatParam("Strength", 0.0f, 1.0f, 1.0f);
    m_quad = makeQuad("LyricsQuad", 1.0f, 1.0f, "Flash", "Overlay");
    m_quad->getMaterial()->setLayerTexture(0, whitePicture());
}

Flash::~Flash() {}

void Flash::render(float)
{
    const float s = m_strength->getValue();
    m_quad->getMaterial()->setAmbientColor(s, s, s, s);
    getRenderer()->renderOverlay(*m_quad);
}

// ---- Lyric captions

Lyrics::Lyrics(const std::string& name, const std::string& image) : Effect(name)
{
    m_hop = addFloatParam("Hop", 0.0f, 1.0f, 0.0f);
    m_texture = pictureTexture(image);
    m_quad = makeQuad("LyricsQuad", 1.0f, 0.2f, "Lyrics", "BorderOverlay");
    m_quad->getMaterial()->setLayerTexture(0, m_texture);
    m_quad->getMaterial()->setAmbientColor(1.0f, 1.0f, 1.0f, 1.0f);
}

Lyrics::~Lyrics() {}

void Lyrics::render(float t)
{
    Matrix4f m = scaling(0.8f + 0.2f * std::sin(2.3f * t), 0.8f + 0.2f * std::sin(1.8f * t));
    m.setTranslation(0.0f, m_hop->getValue(), 0.0f);
    drawWithTransform(*m_quad, m);
}

// ---- Frame pictures

Overlay::Overlay(const std::string& name) : Effect(name)
{
    m_texture = pictureTexture(name);
    m_quad = makeQuad("GreetQuad", 1.0f, 1.0f, "Overlay", "MulOverlay");
    m_quad->getMaterial()->setLayerTexture(0, m_texture);
    m_quad->getMaterial()->setAmbientColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The multiplying blend adds v(1 - v) of any grey v, even over black: a filtered edge
    // between the picture's black and white would draw a grey line along the frame. Point
    // sampling keeps every drawn pixel black or white.
    SharedPtr<TextureLayer> layer = m_quad->getMaterial()->getLayer(0);
    layer->setMagFilter(TEXTUREFILTER_POINT);
    layer->setMinFilter(TEXTUREFILTER_POINT);
}

Overlay::~Overlay() {}

void Overlay::render(float) { getRenderer()->renderOverlay(*m_quad); }

// ---- Greetings

Greets::Greets() : Effect("Greets")
{
    m_brightness = addFloatParam("Brightness", 0.0f, 1.0f, 1.0f);
    for (int n = 1; n <= NUM_PICTURES; ++n) {
        SharedPtr<Texture> texture = pictureTexture("greet" + std::to_string(n));
        texture->upload();
        m_textures.push_back(texture);
    }
    m_quad = makeQuad("GreetQuad", 0.8f, 0.3f, "Greet", "BorderOverlay");
}

Greets::~Greets() {}

void Greets::render(float t)
{
    const float b = t / 120.0f * 199.0f;
    // A local time is never negative on the timeline; the index stays a valid one regardless.
    const int index = ((int(b) % NUM_PICTURES) + NUM_PICTURES) % NUM_PICTURES;
    const float f = std::sin(float(M_PI) * fraction(b)) * m_brightness->getValue();
    Material& material = *m_quad->getMaterial();
    material.setLayerTexture(0, m_textures[std::size_t(index)]);
    material.setAmbientColor(f, f, f, f);
    getRenderer()->renderOverlay(*m_quad);
}

}  // namespace Zelk3D::Kova
