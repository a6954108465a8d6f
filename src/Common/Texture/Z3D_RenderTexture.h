// Render textures: render targets whose pixels live in a texture, so that the renderer can draw
// into them and sample them later. Each owns one texture of its kind, made through the engine's
// texture manager under the render texture's name, marked as a target and kept at one level.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Render/Z3D_RenderTarget.h"
#include "Common/Texture/Z3D_Texture.h"

#include <cstdint>
#include <string>

namespace Zelk3D {

class RenderTexture : public RenderTarget
{
public:
    // Creates the device texture.
    virtual void createResources() = 0;
};

// Never reaches the device.
class RenderTexture1D : public RenderTexture
{
public:
    // The third integer is not used.
    RenderTexture1D(const std::string& name, std::int32_t width, std::int32_t unused);

    std::int32_t getWidth() const override { return m_texture->width(); }
    std::int32_t getHeight() const override { return 1; }
    void releaseResources() override {}
    void createResources() override {}

    SharedPtr<Texture1D> getTexture() const { return m_texture; }
    void setWidth(std::int32_t width) { m_texture->setWidth(width); }
    void setFormat(std::int32_t format) { m_texture->setFormat(format); }
    std::int32_t format() const { return m_texture->format(); }

private:
    SharedPtr<Texture1D> m_texture;
};

// Has its device texture from construction on; the colour handle holds the device texture.
class RenderTexture2D : public RenderTexture
{
public:
    // With the depth-stencil flag the texture is a depth-stencil texture, else a colour target.
    RenderTexture2D(const std::string& name, std::int32_t width, std::int32_t height, bool depthStencil);

    std::int32_t getWidth() const override { return m_texture->width(); }
    std::int32_t getHeight() const override { return m_texture->height(); }
    // Makes this the renderer's target, recreating the device texture after a release.
    void activate() override;
    // Releases the device texture through the render context; the colour handle is cleared.
    void releaseResources() override;
    // Creates the device texture and keeps it as the colour handle.
    void createResources() override;

    SharedPtr<Texture2D> getTexture() const { return m_texture; }
    // Changes the texture's size, which takes effect when the device texture is next created.
    void resize(std::int32_t width, std::int32_t height) { m_texture->setDimensions(width, height); }
    void setFormat(std::int32_t format) { m_texture->setFormat(format); }
    std::int32_t format() const { return m_texture->format(); }

private:
    SharedPtr<Texture2D> m_texture;
};

// A volume target; its device texture is made only by createResources.
class RenderTexture3D : public RenderTexture
{
public:
    RenderTexture3D(const std::string& name, std::int32_t width, std::int32_t height, std::int32_t depth,
                    bool depthStencil);

    std::int32_t getWidth() const override { return m_texture->width(); }
    std::int32_t getHeight() const override { return m_texture->height(); }
    void releaseResources() override;
    void createResources() override;

    SharedPtr<Texture3D> getTexture() const { return m_texture; }
    void setDimensions(std::int32_t width, std::int32_t height, std::int32_t depth)
    {
        m_texture->setDimensions(width, height, depth);
    }
    std::int32_t depth() const { return m_texture->depth(); }
    void setFormat(std::int32_t format) { m_texture->setFormat(format); }
    std::int32_t format() const { return m_texture->format(); }

private:
    SharedPtr<Texture3D> m_texture;
};

// Creates its device cube texture in the constructor; one face (0..5) is drawn into at a time.
class RenderTextureCube : public RenderTexture
{
public:
    RenderTextureCube(const std::string& name, std::int32_t size, bool depthStencil);

    std::int32_t getWidth() const override { return m_texture->getSize(); }
    std::int32_t getHeight() const override { return m_texture->getSize(); }
    // Makes the chosen face the renderer's target.
    void activate() override;
    void releaseResources() override;
    void createResources() override;

    SharedPtr<TextureCube> getTexture() const { return m_texture; }
    void setSize(std::int32_t size) { m_texture->setSize(size); }
    std::int32_t getSize() const { return m_texture->getSize(); }
    void setFormat(std::int32_t format) { m_texture->setFormat(format); }
    std::int32_t format() const { return m_texture->format(); }
    void setFace(std::int32_t face);
    std::int32_t getFace() const { return m_face; }

private:
    std::int32_t m_face;
    SharedPtr<TextureCube> m_texture;
};

}  // namespace Zelk3D
