// Textures, surfaces, buffers and vertex declarations on OpenGL objects. A lock hands out memory
// of our own, holding the level's current pixels (or the buffer's bytes); unlock writes the
// locked part to the GL object.
#include "Platform/GfxResources.h"

#include "Platform/GfxDevice.h"
#include "Platform/GfxFormats.h"
#include "Platform/GfxFormatsGl.h"
#include "Platform/GlContext.h"

#include <algorithm>
#include <cstring>

namespace Zelk3D::Platform {
namespace {

constexpr std::uint32_t kPitchAlignment = 16;

// Rounds up to the next multiple of 16: a 5-pixel row of 2-byte pixels is 10 bytes and gets pitch
// 16, while 32 stays 32.
std::uint32_t alignPitch(std::uint32_t bytes)
{
    return (bytes + kPitchAlignment - 1) / kPitchAlignment * kPitchAlignment;
}

// Counts levels by halving the largest dimension until it reaches 1: 256 by 64 gives 256, 128,
// ..., 1, that is 9 levels, and 5 gives 5, 2, 1, that is 3; a largest dimension of 0 or 1 gives 1.
std::uint32_t fullChain(std::uint32_t width, std::uint32_t height, std::uint32_t depth)
{
    std::uint32_t largest = std::max(width, std::max(height, depth));
    std::uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

}  // namespace

// The device counts each resource under its pool here and uncounts it under the same pool in the
// destructor.
GfxResource::GfxResource(GfxDevice& device, Pool pool) : m_device(device), m_pool(pool)
{
    m_device.noteResource(m_pool, +1);
}

GfxResource::~GfxResource()
{
    m_device.noteResource(m_pool, -1);
}

// --- Textures ----------------------------------------------------------------------------------

GfxBaseTexture::GfxBaseTexture(GfxDevice& device, ResourceType type, std::uint32_t width, std::uint32_t height,
                               std::uint32_t depth, std::uint32_t layers, std::uint32_t levels, std::uint32_t usage,
                               Format format, Pool pool)
    : GfxResource(device, pool), m_type(type), m_width(width), m_height(height), m_depth(depth), m_layers(layers),
      m_levels(levels == 0 ? fullChain(width, height, type == ResourceType::VolumeTexture ? depth : 1) : levels),
      m_usage(usage), m_format(format)
{
    // Precondition: the format has a glFormat row, as isTextureFormatSupported checks, since gl is
    // dereferenced below.
    const GlFormat* gl = glFormat(format);
    // A cube texture gets a cube-map target, whose 2D storage call allocates all six faces; a
    // volume texture gets a 3D target, and everything else a 2D one.
    m_glTarget = type == ResourceType::CubeTexture ? GL_TEXTURE_CUBE_MAP
                 : type == ResourceType::VolumeTexture ? GL_TEXTURE_3D
                                                       : GL_TEXTURE_2D;
    Z3D_GL(glCreateTextures(m_glTarget, 1, &m_glName));
    const GLsizei levelCount = static_cast<GLsizei>(m_levels);
    // Storage is immutable, so size and level count are fixed for the texture's life and later
    // writes are sub-image uploads only.
    if (type == ResourceType::VolumeTexture) {
        Z3D_GL(glTextureStorage3D(m_glName, levelCount, gl->internalFormat, static_cast<GLsizei>(width),
                                  static_cast<GLsizei>(height), static_cast<GLsizei>(depth)));
    } else {
        Z3D_GL(glTextureStorage2D(m_glName, levelCount, gl->internalFormat, static_cast<GLsizei>(width),
                                  static_cast<GLsizei>(height)));
    }
    // Depth-stencil textures keep the default channel mapping; colour formats take the table's
    // swizzle.
    if (!isDepthFormat(format)) {
        Z3D_GL(glTextureParameteriv(m_glName, GL_TEXTURE_SWIZZLE_RGBA, gl->swizzle));
    }
    // Limits sampling to the allocated levels, so 9 levels give a maximum level of 8.
    Z3D_GL(glTextureParameteri(m_glName, GL_TEXTURE_MAX_LEVEL, levelCount - 1));
    // One lock slot per layer and level, indexed layer * levels + level; a cube texture with 3
    // levels has 18 slots.
    m_locks.resize(static_cast<std::size_t>(m_layers) * m_levels);
    // The destructor subtracts the same byteSize, which depends only on fields set at
    // construction, so the two amounts match.
    device.noteTextureBytes(static_cast<std::int64_t>(byteSize()));
}

GfxBaseTexture::~GfxBaseTexture()
{
    device().noteTextureBytes(-static_cast<std::int64_t>(byteSize()));
    if (GlContext::alive()) {
        glDeleteTextures(1, &m_glName);
    }
}

// Each level halves the base size and never goes below 1: width 100 gives 12 at level 3 and 1 from
// level 6 on.
std::uint32_t GfxBaseTexture::levelWidth(std::uint32_t level) const { return std::max(1u, m_width >> level); }
std::uint32_t GfxBaseTexture::levelHeight(std::uint32_t level) const { return std::max(1u, m_height >> level); }
std::uint32_t GfxBaseTexture::levelDepth(std::uint32_t level) const
{
    return m_type == ResourceType::VolumeTexture ? std::max(1u, m_depth >> level) : 1u;
}

// Sums width * height * depth * bytes per pixel over the levels, then multiplies by the layers: a
// 4 by 4 A8R8G8B8 chain of 3 levels is 64 + 16 + 4 = 84 bytes, or 504 as a cube.
std::uint64_t GfxBaseTexture::byteSize() const
{
    std::uint64_t total = 0;
    for (std::uint32_t level = 0; level < m_levels; ++level) {
        total += std::uint64_t(levelWidth(level)) * levelHeight(level) * levelDepth(level) * bytesPerPixel(m_format);
    }
    return total * m_layers;
}

HRESULT GfxBaseTexture::lockRegion(std::uint32_t layer, std::uint32_t level, const Rect* rect, std::uint32_t front,
                                   std::uint32_t back, LockedBox& locked, std::uint32_t flags)
{
    // Cleared first, so every failure below leaves the caller a null pointer and zero pitches.
    locked = {0, 0, nullptr};
    if (layer >= m_layers || level >= m_levels || isDepthFormat(m_format) || (m_usage & USAGE_RENDERTARGET)) {
        return D3DERR_INVALIDCALL;
    }
    LockState& state = m_locks[static_cast<std::size_t>(layer) * m_levels + level];
    // A sub-resource holds at most one lock, so locking it again before unlockRegion fails.
    if (state.locked) {
        return D3DERR_INVALIDCALL;
    }
    std::uint32_t x = 0, y = 0, w = levelWidth(level), h = levelHeight(level);
    // The rectangle is half-open and must be non-empty and inside the level: on an 8 by 8 level,
    // {2, 2, 6, 8} gives x 2, y 2, width 4, height 6, while left equal to right fails.
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
            static_cast<std::uint32_t>(rect->right) > w || static_cast<std::uint32_t>(rect->bottom) > h) {
            return D3DERR_INVALIDCALL;
        }
        x = static_cast<std::uint32_t>(rect->left);
        y = static_cast<std::uint32_t>(rect->top);
        w = static_cast<std::uint32_t>(rect->right - rect->left);
        h = static_cast<std::uint32_t>(rect->bottom - rect->top);
    }
    const GlFormat* gl = glFormat(m_format);
    state.x = x;
    state.y = y;
    state.z = front;
    state.width = w;
    state.height = h;
    // front and back are taken as given; 2D and cube locks pass 0 and 1 for one slice, volume
    // locks pass 0 and the level depth.
    state.depth = back - front;
    state.pitch = alignPitch(w * gl->bytesPerPixel);
    // Zero-filled, so a level never written, or one locked with LOCK_DISCARD, reads as zeros.
    const std::size_t bytes = std::size_t(state.pitch) * h * state.depth;
    state.memory.assign(bytes, 0);
    // A level that was written before keeps its pixels for the caller to read or patch.
    if (state.written && !(flags & LOCK_DISCARD)) {
        // Alignment 1 and a row length of the pitch in pixels make GL write rows at the lock's
        // pitch; pitch 16 with 2-byte pixels gives row length 8.
        Z3D_GL(glPixelStorei(GL_PACK_ALIGNMENT, 1));
        Z3D_GL(glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(state.pitch / gl->bytesPerPixel)));
        // For a cube map the z offset picks the face; for other textures it is the first slice.
        const GLint z = m_type == ResourceType::CubeTexture ? static_cast<GLint>(layer) : static_cast<GLint>(front);
        Z3D_GL(glGetTextureSubImage(m_glName, static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(y),
                                    z, static_cast<GLsizei>(w), static_cast<GLsizei>(h),
                                    static_cast<GLsizei>(state.depth), gl->transferFormat, gl->transferType,
                                    static_cast<GLsizei>(bytes), state.memory.data()));
        // Row length goes back to 0 so later pack calls are not laid out at this pitch; pack
        // alignment stays 1.
        Z3D_GL(glPixelStorei(GL_PACK_ROW_LENGTH, 0));
    }
    state.locked = true;
    locked.rowPitch = static_cast<std::int32_t>(state.pitch);
    locked.slicePitch = static_cast<std::int32_t>(state.pitch * h);
    locked.bits = state.memory.data();
    return S_OK;
}

// Uploads the whole locked region from the lock's copy, changed or not.
HRESULT GfxBaseTexture::unlockRegion(std::uint32_t layer, std::uint32_t level)
{
    if (layer >= m_layers || level >= m_levels) {
        return D3DERR_INVALIDCALL;
    }
    LockState& state = m_locks[static_cast<std::size_t>(layer) * m_levels + level];
    if (!state.locked) {
        return D3DERR_INVALIDCALL;
    }
    const GlFormat* gl = glFormat(m_format);
    Z3D_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    Z3D_GL(glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(state.pitch / gl->bytesPerPixel)));
    // Plain textures use the 2D upload; cube faces and volume slices use the 3D one, with z as the
    // face or the first slice.
    if (m_type == ResourceType::Texture) {
        Z3D_GL(glTextureSubImage2D(m_glName, static_cast<GLint>(level), static_cast<GLint>(state.x),
                                   static_cast<GLint>(state.y), static_cast<GLsizei>(state.width),
                                   static_cast<GLsizei>(state.height), gl->transferFormat, gl->transferType,
                                   state.memory.data()));
    } else {
        const GLint z = m_type == ResourceType::CubeTexture ? static_cast<GLint>(layer) : static_cast<GLint>(state.z);
        Z3D_GL(glTextureSubImage3D(m_glName, static_cast<GLint>(level), static_cast<GLint>(state.x),
                                   static_cast<GLint>(state.y), z, static_cast<GLsizei>(state.width),
                                   static_cast<GLsizei>(state.height), static_cast<GLsizei>(state.depth),
                                   gl->transferFormat, gl->transferType, state.memory.data()));
    }
    Z3D_GL(glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
    state.locked = false;
    // Marking the slot written makes later locks without LOCK_DISCARD read the level back first;
    // the copy is then freed, so memory is held only while a lock is open.
    state.written = true;
    state.memory.clear();
    state.memory.shrink_to_fit();
    return S_OK;
}

// The surface views one level of this texture: it holds a reference to the texture, released in
// the surface destructor, and does not own the GL name, so it neither deletes the texture nor
// changes the byte tally.
HRESULT GfxBaseTexture::makeSurface(std::uint32_t layer, std::uint32_t level, GfxSurface** surface)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (layer >= m_layers || level >= m_levels) {
        return D3DERR_INVALIDCALL;
    }
    // The description keeps the texture's pool, while the device counts the surface itself under
    // Pool::Managed.
    SurfaceDesc desc{m_format, m_usage, pool(), levelWidth(level), levelHeight(level)};
    addRef();
    *surface = new GfxSurface(device(), this, m_glName, m_type == ResourceType::CubeTexture ? static_cast<int>(layer) : -1,
                              level, desc, false, Pool::Managed);
    return S_OK;
}

GfxTexture::GfxTexture(GfxDevice& device, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                       std::uint32_t usage, Format format, Pool pool)
    : GfxBaseTexture(device, ResourceType::Texture, width, height, 1, 1, levels, usage, format, pool)
{
}

HRESULT GfxTexture::getLevelDesc(std::uint32_t level, SurfaceDesc& desc) const
{
    if (level >= levelCount()) return D3DERR_INVALIDCALL;
    desc = {format(), usage(), pool(), levelWidth(level), levelHeight(level)};
    return S_OK;
}

// Locks the one slice of the only layer; slicePitch is dropped, and on failure the caller gets a
// null pointer from the cleared box.
HRESULT GfxTexture::lockRect(std::uint32_t level, LockedRect& locked, const Rect* rect, std::uint32_t flags)
{
    LockedBox box;
    const HRESULT hr = lockRegion(0, level, rect, 0, 1, box, flags);
    locked = {box.rowPitch, box.bits};
    return hr;
}

HRESULT GfxTexture::unlockRect(std::uint32_t level) { return unlockRegion(0, level); }

HRESULT GfxTexture::getSurfaceLevel(std::uint32_t level, GfxSurface** surface) { return makeSurface(0, level, surface); }

// Six layers of edge by edge; the face value is the layer index, so values of 6 or more fail the
// layer checks in lockRegion and makeSurface.
GfxCubeTexture::GfxCubeTexture(GfxDevice& device, std::uint32_t edge, std::uint32_t levels, std::uint32_t usage,
                               Format format, Pool pool)
    : GfxBaseTexture(device, ResourceType::CubeTexture, edge, edge, 1, 6, levels, usage, format, pool)
{
}

HRESULT GfxCubeTexture::getLevelDesc(std::uint32_t level, SurfaceDesc& desc) const
{
    if (level >= levelCount()) return D3DERR_INVALIDCALL;
    desc = {format(), usage(), pool(), levelWidth(level), levelHeight(level)};
    return S_OK;
}

HRESULT GfxCubeTexture::lockRect(CubeFace face, std::uint32_t level, LockedRect& locked, const Rect* rect,
                                 std::uint32_t flags)
{
    LockedBox box;
    const HRESULT hr = lockRegion(static_cast<std::uint32_t>(face), level, rect, 0, 1, box, flags);
    locked = {box.rowPitch, box.bits};
    return hr;
}

HRESULT GfxCubeTexture::unlockRect(CubeFace face, std::uint32_t level)
{
    return unlockRegion(static_cast<std::uint32_t>(face), level);
}

HRESULT GfxCubeTexture::getCubeMapSurface(CubeFace face, std::uint32_t level, GfxSurface** surface)
{
    return makeSurface(static_cast<std::uint32_t>(face), level, surface);
}

GfxVolumeTexture::GfxVolumeTexture(GfxDevice& device, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                   std::uint32_t levels, std::uint32_t usage, Format format, Pool pool)
    : GfxBaseTexture(device, ResourceType::VolumeTexture, width, height, depth, 1, levels, usage, format, pool)
{
}

HRESULT GfxVolumeTexture::getLevelDesc(std::uint32_t level, VolumeDesc& desc) const
{
    if (level >= levelCount()) return D3DERR_INVALIDCALL;
    desc = {format(), levelWidth(level), levelHeight(level), levelDepth(level)};
    return S_OK;
}

HRESULT GfxVolumeTexture::lockBox(std::uint32_t level, LockedBox& locked, std::uint32_t flags)
{
    // Checked here so that levelDepth never sees a level outside the chain.
    if (level >= levelCount()) {
        locked = {0, 0, nullptr};
        return D3DERR_INVALIDCALL;
    }
    return lockRegion(0, level, nullptr, 0, levelDepth(level), locked, flags);
}

HRESULT GfxVolumeTexture::unlockBox(std::uint32_t level) { return unlockRegion(0, level); }

// --- Surfaces ----------------------------------------------------------------------------------

GfxSurface::GfxSurface(GfxDevice& device, RefCounted* container, unsigned int glName, int layer, std::uint32_t level,
                       const SurfaceDesc& desc, bool ownsName, Pool pool)
    : GfxResource(device, pool), m_container(container), m_glName(glName), m_layer(layer), m_level(level),
      m_desc(desc), m_ownsName(ownsName)
{
}

// Only a surface that owns its GL name subtracts width * height * bytes per pixel and deletes the
// texture; a view from makeSurface just drops its reference to the texture.
GfxSurface::~GfxSurface()
{
    if (m_ownsName) {
        device().noteTextureBytes(-static_cast<std::int64_t>(m_desc.width) * m_desc.height * bytesPerPixel(m_desc.format));
        if (GlContext::alive()) glDeleteTextures(1, &m_glName);
    }
    if (m_container) m_container->release();
}

HRESULT GfxSurface::getDesc(SurfaceDesc& desc) const
{
    desc = m_desc;
    return S_OK;
}

// --- Buffers -----------------------------------------------------------------------------------

GfxBuffer::GfxBuffer(GfxDevice& device, std::uint32_t bytes, std::uint32_t usage, Pool pool)
    : GfxResource(device, pool), m_usage(usage), m_memory(bytes, 0)
{
    // The GL store has the same fixed size as the CPU copy in m_memory; dynamic storage allows the
    // sub-data uploads in unlock.
    Z3D_GL(glCreateBuffers(1, &m_glName));
    Z3D_GL(glNamedBufferStorage(m_glName, bytes, nullptr, GL_DYNAMIC_STORAGE_BIT));
}

GfxBuffer::~GfxBuffer()
{
    if (GlContext::alive()) glDeleteBuffers(1, &m_glName);
}

// Hands out a pointer into the CPU copy, not into GL memory. A size of 0 means up to the end: with
// 100 bytes, offset 40 gives 60, and offset 100 gives an empty lock.
HRESULT GfxBuffer::lock(std::uint32_t offsetBytes, std::uint32_t sizeBytes, void** data, std::uint32_t flags)
{
    if (!data) return D3DERR_INVALIDCALL;
    *data = nullptr;
    const std::uint32_t total = size();
    if (m_locked || offsetBytes > total) return D3DERR_INVALIDCALL;
    if (sizeBytes == 0) sizeBytes = total - offsetBytes;
    // Compared against the room left, so offset plus size cannot wrap around.
    if (sizeBytes > total - offsetBytes) return D3DERR_INVALIDCALL;
    // Data handed out under DISCARD is undefined for the caller; the copy keeps the old bytes.
    (void)flags;
    m_locked = true;
    m_lockOffset = offsetBytes;
    m_lockSize = sizeBytes;
    *data = m_memory.data() + offsetBytes;
    return S_OK;
}

// Uploads only the locked range; an empty lock uploads nothing but still ends the lock.
HRESULT GfxBuffer::unlock()
{
    if (!m_locked) return D3DERR_INVALIDCALL;
    if (m_lockSize > 0) {
        Z3D_GL(glNamedBufferSubData(m_glName, m_lockOffset, m_lockSize, m_memory.data() + m_lockOffset));
    }
    m_locked = false;
    return S_OK;
}

// --- Vertex declarations -----------------------------------------------------------------------

GfxVertexDecl::GfxVertexDecl(std::vector<VertexElement> elements, std::uint32_t streamMask)
    : m_elements(std::move(elements)), m_streamMask(streamMask)
{
}

// Setups own their vertex array names, which are deleted here only while a context exists.
GfxVertexDecl::~GfxVertexDecl()
{
    if (!GlContext::alive()) return;
    for (const auto& setup : m_setups) {
        glDeleteVertexArrays(1, &setup->vertexArray);
    }
}

GfxVertexDecl::InputSetup* GfxVertexDecl::findSetup(std::uint32_t layout)
{
    for (const auto& setup : m_setups) {
        if (setup->layout == layout) return setup.get();
    }
    return nullptr;
}

// Adds without checking for an existing layout; unique_ptr keeps each setup at a fixed address, so
// the returned reference survives later growth of the vector.
GfxVertexDecl::InputSetup& GfxVertexDecl::addSetup(std::uint32_t layout, unsigned int vertexArray,
                                                   std::uint32_t streamMask)
{
    auto setup = std::make_unique<InputSetup>();
    setup->layout = layout;
    setup->vertexArray = vertexArray;
    setup->streamMask = streamMask;
    m_setups.push_back(std::move(setup));
    return *m_setups.back();
}

}  // namespace Zelk3D::Platform
