// Textures: the engine-side description of a device texture (kind, size, pixel format, mip
// levels, usage) with the CPU images that hold its pixels and an optional generator that fills
// them before upload. The device texture is made, filled and released through the render context.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Core/Z3D_Resource.h"
#include "Common/Texture/Z3D_PixelFormat.h"
#include "Common/Texture/Z3D_TextureImages.h"
#include "Image/Z3D_Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zelk3D {

class TextureGenerator;

enum TextureType : std::int32_t
{
    TEXTURETYPE_1D = 0,
    TEXTURETYPE_2D = 1,
    TEXTURETYPE_3D = 2,
    TEXTURETYPE_CUBE = 3
};

// No bit set: a plain texture in managed device memory.
enum TextureUsage : std::uint32_t
{
    TEXTUREUSAGE_DEPTHSTENCIL = 1,
    TEXTUREUSAGE_RENDERTARGET = 2
};

class Texture : public Resource
{
public:
    // Level count 0 (the full chain), format 3 (A8R8G8B8), usage 0, no generator, mipmapped.
    Texture(const std::string& name, TextureType kind);
    ~Texture() override;

    TextureType getTextureType() const { return m_kind; }
    // The resource name, as images name theirs.
    std::string name() const { return getName(); }

    // 0 asks the device for the full mip chain.
    std::int32_t getNumLevels() const { return m_numLevels; }
    void setNumLevels(std::int32_t levels) { m_numLevels = levels; }
    // A pixel-format identifier.
    std::int32_t format() const { return m_format; }
    void setFormat(std::int32_t format) { m_format = format; }

    bool isRenderTarget() const { return (m_usage & TEXTUREUSAGE_RENDERTARGET) != 0; }
    void setRenderTarget() { m_usage |= TEXTUREUSAGE_RENDERTARGET; }
    bool isDepthStencil() const { return (m_usage & TEXTUREUSAGE_DEPTHSTENCIL) != 0; }
    void setDepthStencil() { m_usage |= TEXTUREUSAGE_DEPTHSTENCIL; }
    std::uint32_t getUsage() const { return m_usage; }
    void setUsage(std::uint32_t usage) { m_usage = usage; }

    SharedPtr<TextureGenerator> getGenerator() const;
    void setGenerator(const SharedPtr<TextureGenerator>& generator);

    bool isMipmapped() const { return m_mipmapped; }
    void enableMipmaps() { m_mipmapped = true; }
    void disableMipmaps() { m_mipmapped = false; }

    // Writes "Name", "Levels" (always 0) and "Usage" (always "unknown").
    void serialize(Serializer& serializer) override;
    // Clears the usage bits; the name stays the constructor's.
    void deserialize(Deserializer& deserializer) override;

    // Creates the device texture (no pixels copied) where the kind has one.
    virtual void create() {}
    // Creates the device texture when needed, runs the generator and copies the images.
    virtual void upload() = 0;
    // Releases the device texture; a later upload recreates it. Nothing without a render context.
    virtual void unload() = 0;
    // Builds the mip chain from level 0 where the kind supports it.
    virtual void generateMipmaps() {}
    // Takes the size from the level-0 images.
    virtual void updateDimensions() {}

private:
    TextureType m_kind;
    std::int32_t m_numLevels;
    std::int32_t m_format;
    std::uint32_t m_usage;
    SharedPtr<TextureGenerator> m_generator;
    bool m_mipmapped;
};

// A one-dimensional texture; it never reaches the device.
class Texture1D : public Texture
{
public:
    explicit Texture1D(const std::string& name);

    std::int32_t width() const { return m_width; }
    void setWidth(std::int32_t width) { m_width = width; }

    void upload() override {}
    void unload() override {}

    // Levels are not kept: setImage ignores its arguments and getImage answers empty.
    virtual void setImage(std::int32_t level, const SharedPtr<Image>& image);
    virtual SharedPtr<Image> getImage(std::int32_t level);

    // + "Type" "1d", "Width" and one "Image" child per image.
    void serialize(Serializer& serializer) override;
    // + "Width", default 256.
    void deserialize(Deserializer& deserializer) override;

private:
    std::int32_t m_width = 0;
    std::vector<SharedPtr<Image>> m_images;
};

class Texture2D : public Texture
{
public:
    // 256 x 256, no images.
    explicit Texture2D(const std::string& name);
    // Releases the device texture.
    ~Texture2D() override;

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    void setDimensions(std::int32_t width, std::int32_t height);

    // One image per mip level, level 0 first.
    std::vector<SharedPtr<Image>>& images() { return m_images; }
    const std::vector<SharedPtr<Image>>& images() const { return m_images; }
    void addImage(const SharedPtr<Image>& image) { m_images.push_back(image); }

    // Per level: the image's pixel bytes, its pixel format and its row length in bytes.
    std::uint8_t* getImageData(std::int32_t level) const;
    const PixelFormat& getPixelFormat(std::int32_t level) const;
    std::int32_t getPitch(std::int32_t level) const;

    // Gives the texture content that shows it stands for a missing picture: one level of its
    // own size, filled with the error texture's colour by a generator at upload.
    void useErrorContent();

    void create() override;
    void upload() override;
    void unload() override;
    // With exactly one level, appends halved images down to 1 x 1.
    void generateMipmaps() override;
    void updateDimensions() override;

    // + "Width", "Height".
    void serialize(Serializer& serializer) override;
    // + "Width", "Height" (default 256 each), then loads the image named like the texture and
    // fits it to powers of two.
    void deserialize(Deserializer& deserializer) override;

private:
    const SharedPtr<Image>& level(std::int32_t level) const;

    std::int32_t m_width = 256;
    std::int32_t m_height = 256;
    std::vector<SharedPtr<Image>> m_images;
};

class Texture3D : public Texture
{
public:
    explicit Texture3D(const std::string& name);
    // Releases the device volume texture.
    ~Texture3D() override;

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    std::int32_t depth() const { return m_depth; }
    void setDimensions(std::int32_t width, std::int32_t height, std::int32_t depth);

    std::vector<SharedPtr<VolumeImage>>& images() { return m_levels; }
    const std::vector<SharedPtr<VolumeImage>>& images() const { return m_levels; }
    void addVolume(const SharedPtr<VolumeImage>& volume) { m_levels.push_back(volume); }

    std::uint8_t* getImageData(std::int32_t level, std::int32_t slice) const;
    const PixelFormat& getPixelFormat(std::int32_t level, std::int32_t slice) const;
    std::int32_t getPitch(std::int32_t level, std::int32_t slice) const;

    void upload() override;
    void unload() override;
    void updateDimensions() override;

    // + "Width", "Height", "Depth".
    void serialize(Serializer& serializer) override;
    // + "Width", "Height", "Depth"; a missing key leaves its field.
    void deserialize(Deserializer& deserializer) override;

private:
    SharedPtr<Image> slice(std::int32_t level, std::int32_t slice) const;

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_depth = 0;
    std::vector<SharedPtr<VolumeImage>> m_levels;
};

class TextureCube : public Texture
{
public:
    explicit TextureCube(const std::string& name);

    std::int32_t getSize() const { return m_size; }
    // Refused once the texture is uploaded.
    void setSize(std::int32_t size);

    std::vector<SharedPtr<CubeImage>>& images() { return m_levels; }
    const std::vector<SharedPtr<CubeImage>>& images() const { return m_levels; }
    void addLevel(const SharedPtr<CubeImage>& level) { m_levels.push_back(level); }

    std::uint8_t* getImageData(std::int32_t level, std::int32_t face) const;
    const PixelFormat& getPixelFormat(std::int32_t level, std::int32_t face) const;
    std::int32_t getPitch(std::int32_t level, std::int32_t face) const;

    void create() override;
    void upload() override;
    void unload() override;
    void updateDimensions() override;

    // + "Size".
    void serialize(Serializer& serializer) override;
    // + "Size"; a missing key leaves the size.
    void deserialize(Deserializer& deserializer) override;

private:
    SharedPtr<Image> face(std::int32_t level, std::int32_t face) const;

    std::int32_t m_size = 0;
    std::vector<SharedPtr<CubeImage>> m_levels;
};

}  // namespace Zelk3D
