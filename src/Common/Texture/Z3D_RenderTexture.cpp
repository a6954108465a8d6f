// The four kinds of render texture: construction of their textures and their device objects.
#include "Common/Texture/Z3D_RenderTexture.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Texture/Z3D_TextureManager.h"

namespace Zelk3D {

namespace {

// These helpers turn a missing engine service into an enforced failure at creation, not a null
// dereference.
TextureManager& textureManager()
{
    TextureManager* manager = getTextureManager();
    Z3D_ENFORCE(manager, "No texture manager to create the render texture's texture");
    return *manager;
}

RenderContextBase& renderContext()
{
    RenderContextBase* context = getRenderContext();
    Z3D_ENFORCE(context, "No render context to reach the device");
    return *context;
}

Renderer& renderer()
{
    Renderer* current = getRenderer();
    Z3D_ENFORCE(current, "No renderer to draw into the render texture");
    return *current;
}

// A render texture's picture is drawn on the device, never sent from images: once its device
// texture exists there is nothing to upload, and sampling it must not try again every draw.
void markDrawnOnDevice(Texture& texture)
{
    texture.setUploaded(true);
}

}  // namespace

// The manager creates the texture 256 wide; the requested width replaces that before create(). The
// third argument is not used.
RenderTexture1D::RenderTexture1D(const std::string& name, std::int32_t width, std::int32_t)
    : m_texture(textureManager().create1D(name, 256))
{
    m_texture->setUsage(TEXTUREUSAGE_RENDERTARGET);
    m_texture->setNumLevels(1);
    m_texture->setWidth(width);
    m_texture->create();
}

RenderTexture2D::RenderTexture2D(const std::string& name, std::int32_t width, std::int32_t height, bool depthStencil)
    : m_texture(textureManager().create2D(name, 256, 256))
{
    // With the flag set, the texture itself becomes the depth-stencil surface instead of a colour
    // target.
    if (depthStencil) {
        m_texture->setDepthStencil();
    } else {
        m_texture->setRenderTarget();
    }
    m_texture->setNumLevels(1);
    m_texture->setDimensions(width, height);
    // Here the device object is made, set as this target's colour surface and marked uploaded.
    createResources();
}

void RenderTexture2D::activate()
{
    // Binding needs a current renderer; its absence is enforced.
    renderer().setRenderTexture(*this);
}

void RenderTexture2D::releaseResources()
{
    // With no render context there is nothing to release, so this does nothing instead of failing
    // like the create path.
    if (RenderContextBase* context = getRenderContext()) {
        context->releaseRenderTexture(*this);
    }
}

void RenderTexture2D::createResources()
{
    renderContext().createTexture(*m_texture);
    setColorSurface(m_texture->getDeviceObject());
    markDrawnOnDevice(*m_texture);
}

RenderTexture3D::RenderTexture3D(const std::string& name, std::int32_t width, std::int32_t height, std::int32_t depth,
                                 bool depthStencil)
    : m_texture(textureManager().create3D(name, 256, 256, 256))
{
    m_texture->setRenderTarget();
    m_texture->setNumLevels(1);
    m_texture->setDimensions(width, height, depth);
    m_texture->create();
    if (depthStencil) {
        // Unlike RenderTexture2D, the flag adds a separate depth-stencil surface next to the
        // colour texture.
        renderContext().createDepthStencilSurface(*this);
    }
}

void RenderTexture3D::releaseResources()
{
    if (RenderContextBase* context = getRenderContext()) {
        context->releaseRenderTarget(*this);
    }
}

void RenderTexture3D::createResources()
{
    // Rebuilds the device volume texture and marks it as drawn on the device, since its contents
    // come only from rendering.
    renderContext().createVolumeTexture(*m_texture);
    markDrawnOnDevice(*m_texture);
}

RenderTextureCube::RenderTextureCube(const std::string& name, std::int32_t size, bool depthStencil)
    : m_face(0), m_texture(textureManager().createCube(name, 256))
{
    m_texture->setUsage(TEXTUREUSAGE_RENDERTARGET);
    m_texture->setNumLevels(1);
    m_texture->setSize(size);
    m_texture->create();
    markDrawnOnDevice(*m_texture);
    if (depthStencil) {
        renderContext().createDepthStencilSurface(*this);
    }
}

void RenderTextureCube::activate()
{
    // The face bound is the last one accepted by setFace.
    renderer().setRenderTextureFace(*this, m_face);
}

void RenderTextureCube::releaseResources()
{
    if (RenderContextBase* context = getRenderContext()) {
        context->releaseRenderTarget(*this);
    }
}

void RenderTextureCube::createResources()
{
    renderContext().createCubeTexture(*m_texture);
    markDrawnOnDevice(*m_texture);
}

void RenderTextureCube::setFace(std::int32_t face)
{
    // A face outside 0..NUM_FACES-1 fails here and leaves m_face unchanged.
    Z3D_ENFORCE(face >= 0 && face < CubeImage::NUM_FACES, "Invalid cube face");
    m_face = face;
}

}  // namespace Zelk3D
