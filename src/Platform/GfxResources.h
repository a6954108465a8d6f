// The device's resources: textures (2D, cube, volume) with their levels locked through a pitch,
// surfaces (texture levels, cube faces, the back buffer, depth-stencil surfaces), vertex and index
// buffers with discard / no-overwrite locks, shaders and vertex declarations. All are reference
// counted (GfxObject.h) and belong to the device that made them, which must outlive them.
#pragma once

#include "Platform/GfxObject.h"
#include "Platform/GfxTypes.h"
#include "Platform/Result.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zelk3D::Platform {

class GfxDevice;
struct ShaderProgram;

enum class ResourceType { Surface, Texture, VolumeTexture, CubeTexture, VertexBuffer, IndexBuffer };

// Something the device made; counts itself among the default-pool objects that block a reset.
class GfxResource : public RefCounted
{
public:
    GfxDevice& device() const { return m_device; }
    Pool pool() const { return m_pool; }

protected:
    GfxResource(GfxDevice& device, Pool pool);
    ~GfxResource() override;

private:
    GfxDevice& m_device;
    Pool m_pool;
};

// A texture of any kind: its storage, levels and lock bookkeeping.
class GfxBaseTexture : public GfxResource
{
public:
    ResourceType type() const { return m_type; }
    std::uint32_t levelCount() const { return m_levels; }
    Format format() const { return m_format; }
    std::uint32_t usage() const { return m_usage; }

    // Internal to the device.
    unsigned int glName() const { return m_glName; }
    unsigned int glTarget() const { return m_glTarget; }
    std::uint32_t levelWidth(std::uint32_t level) const;
    std::uint32_t levelHeight(std::uint32_t level) const;
    std::uint32_t levelDepth(std::uint32_t level) const;
    std::uint64_t byteSize() const;

protected:
    GfxBaseTexture(GfxDevice& device, ResourceType type, std::uint32_t width, std::uint32_t height,
                   std::uint32_t depth, std::uint32_t layers, std::uint32_t levels, std::uint32_t usage,
                   Format format, Pool pool);
    ~GfxBaseTexture() override;

    // Locks a box of one layer's level; rows and slices in memory are pitch and slice pitch apart.
    HRESULT lockRegion(std::uint32_t layer, std::uint32_t level, const Rect* rect, std::uint32_t front,
                       std::uint32_t back, LockedBox& locked, std::uint32_t flags);
    HRESULT unlockRegion(std::uint32_t layer, std::uint32_t level);
    // A new surface object for a level (and cube face) of this texture; holds a reference to it.
    HRESULT makeSurface(std::uint32_t layer, std::uint32_t level, class GfxSurface** surface);

private:
    struct LockState
    {
        bool locked = false;
        bool written = false;
        std::uint32_t x = 0, y = 0, z = 0, width = 0, height = 0, depth = 0;
        std::uint32_t pitch = 0;
        std::vector<std::uint8_t> memory;
    };

    ResourceType m_type;
    std::uint32_t m_width, m_height, m_depth, m_layers, m_levels, m_usage;
    Format m_format;
    unsigned int m_glName = 0;
    unsigned int m_glTarget = 0;
    std::vector<LockState> m_locks;  // layer * levels + level
};

class GfxTexture : public GfxBaseTexture
{
public:
    GfxTexture(GfxDevice& device, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
               std::uint32_t usage, Format format, Pool pool);

    HRESULT getLevelDesc(std::uint32_t level, SurfaceDesc& desc) const;
    // Locks a level (or a rectangle of it; null for the whole level).
    HRESULT lockRect(std::uint32_t level, LockedRect& locked, const Rect* rect, std::uint32_t flags);
    HRESULT unlockRect(std::uint32_t level);
    HRESULT getSurfaceLevel(std::uint32_t level, GfxSurface** surface);
};

class GfxCubeTexture : public GfxBaseTexture
{
public:
    GfxCubeTexture(GfxDevice& device, std::uint32_t edge, std::uint32_t levels, std::uint32_t usage,
                   Format format, Pool pool);

    HRESULT getLevelDesc(std::uint32_t level, SurfaceDesc& desc) const;
    HRESULT lockRect(CubeFace face, std::uint32_t level, LockedRect& locked, const Rect* rect, std::uint32_t flags);
    HRESULT unlockRect(CubeFace face, std::uint32_t level);
    HRESULT getCubeMapSurface(CubeFace face, std::uint32_t level, GfxSurface** surface);
};

class GfxVolumeTexture : public GfxBaseTexture
{
public:
    GfxVolumeTexture(GfxDevice& device, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                     std::uint32_t levels, std::uint32_t usage, Format format, Pool pool);

    HRESULT getLevelDesc(std::uint32_t level, VolumeDesc& desc) const;
    // Locks a whole level.
    HRESULT lockBox(std::uint32_t level, LockedBox& locked, std::uint32_t flags);
    HRESULT unlockBox(std::uint32_t level);
};

// A 2D image the device can render into or read from: a level of a texture, a cube face, the
// back buffer, or a depth-stencil surface of its own.
class GfxSurface : public GfxResource
{
public:
    HRESULT getDesc(SurfaceDesc& desc) const;

    // Internal to the device.
    GfxSurface(GfxDevice& device, RefCounted* container, unsigned int glName, int layer, std::uint32_t level,
               const SurfaceDesc& desc, bool ownsName, Pool pool);
    unsigned int glName() const { return m_glName; }
    int layer() const { return m_layer; }  // -1 for a surface that is not a layer of its texture
    std::uint32_t level() const { return m_level; }
    const SurfaceDesc& desc() const { return m_desc; }
    RefCounted* container() const { return m_container; }

private:
    ~GfxSurface() override;

    RefCounted* m_container;
    unsigned int m_glName;
    int m_layer;
    std::uint32_t m_level;
    SurfaceDesc m_desc;
    bool m_ownsName;
};

// Vertex or index data in a buffer object, written through a locked copy in memory.
class GfxBuffer : public GfxResource
{
public:
    std::uint32_t size() const { return static_cast<std::uint32_t>(m_memory.size()); }
    std::uint32_t usage() const { return m_usage; }
    bool isLocked() const { return m_locked; }

    // Locks sizeBytes at offsetBytes (size 0: to the end). DISCARD (dynamic buffers) gives the
    // whole buffer up; NOOVERWRITE promises not to touch what drawing may still read.
    HRESULT lock(std::uint32_t offsetBytes, std::uint32_t sizeBytes, void** data, std::uint32_t flags);
    HRESULT unlock();

    // Internal to the device.
    unsigned int glName() const { return m_glName; }

protected:
    GfxBuffer(GfxDevice& device, std::uint32_t bytes, std::uint32_t usage, Pool pool);
    ~GfxBuffer() override;

private:
    unsigned int m_glName = 0;
    std::uint32_t m_usage;
    std::vector<std::uint8_t> m_memory;
    bool m_locked = false;
    std::uint32_t m_lockOffset = 0, m_lockSize = 0;
};

class GfxVertexBuffer : public GfxBuffer
{
public:
    GfxVertexBuffer(GfxDevice& device, std::uint32_t bytes, std::uint32_t usage, Pool pool)
        : GfxBuffer(device, bytes, usage, pool) {}
};

class GfxIndexBuffer : public GfxBuffer
{
public:
    GfxIndexBuffer(GfxDevice& device, std::uint32_t bytes, std::uint32_t usage, Format format, Pool pool)
        : GfxBuffer(device, bytes, usage, pool), m_format(format) {}
    Format format() const { return m_format; }

private:
    Format m_format;
};

// A vertex or pixel shader: a program of one stage, made from compiled code (ShaderCompiler.h).
class GfxShader : public RefCounted
{
public:
    // Internal to the device.
    explicit GfxShader(std::shared_ptr<ShaderProgram> program) : m_program(std::move(program)) {}
    ShaderProgram& program() const { return *m_program; }

private:
    std::shared_ptr<ShaderProgram> m_program;
};

class GfxVertexShader : public GfxShader
{
public:
    using GfxShader::GfxShader;
};

class GfxPixelShader : public GfxShader
{
public:
    using GfxShader::GfxShader;
};

// The layout of the vertex streams: which element of which stream feeds which shader input, by
// usage and usage index.
class GfxVertexDecl : public RefCounted
{
public:
    const std::vector<VertexElement>& elements() const { return m_elements; }

    // Internal to the device.
    GfxVertexDecl(std::vector<VertexElement> elements, std::uint32_t streamMask);
    std::uint32_t streamMask() const { return m_streamMask; }  // the streams the elements read
    struct Binding
    {
        unsigned int buffer = 0;
        std::uint32_t offset = 0, stride = 0;
    };
    // The vertex array that feeds the vertex programs of one input layout from these elements, and
    // what it has bound.
    struct InputSetup
    {
        std::uint32_t layout = 0;
        unsigned int vertexArray = 0;
        std::uint32_t streamMask = 0;  // the streams the fed inputs read
        Binding bound[STREAM_COUNT];
        unsigned int boundIndexBuffer = 0;
    };
    // The setup made for an input layout, or null; added setups stay at their address.
    InputSetup* findSetup(std::uint32_t layout);
    InputSetup& addSetup(std::uint32_t layout, unsigned int vertexArray, std::uint32_t streamMask);

private:
    ~GfxVertexDecl() override;

    std::vector<VertexElement> m_elements;
    std::uint32_t m_streamMask;
    std::vector<std::unique_ptr<InputSetup>> m_setups;
};

}  // namespace Zelk3D::Platform
