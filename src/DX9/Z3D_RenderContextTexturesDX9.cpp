// The render context's textures: device textures of the three kinds, their upload level by
// level (cube faces included), their release, and depth-stencil surfaces of render targets.
#include "DX9/Z3D_RenderContextDX9.h"

#include "Base/Z3D_Log.h"
#include "Common/Render/Z3D_RenderTarget.h"
#include "Common/Texture/Z3D_RenderTexture.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureGenerator.h"
#include "DX9/Z3D_DeviceCheckDX9.h"
#include "DX9/Z3D_RenderContextInternalDX9.h"
#include "Platform/GfxDevice.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace Zelk3D::DX9 {

using namespace Platform;

namespace {

// Returns zero for a plain texture. Render-target usage is set first and depth-stencil usage is
// ORed onto it, so a texture that is both gets both bits.
std::uint32_t textureUsage(const Texture& texture)
{
    std::uint32_t usage = 0;
    if (texture.isRenderTarget()) usage = USAGE_RENDERTARGET;
    if (texture.isDepthStencil()) usage |= USAGE_DEPTHSTENCIL;
    return usage;
}

Pool texturePool(std::uint32_t usage)
{
    // Only a texture with usage zero goes to the managed pool. Any render-target or depth-stencil
    // usage puts it in the default pool, so the texture kinds that get no usage (volume textures)
    // or can't have it stay managed.
    return usage == 0 ? Pool::Managed : Pool::Default;
}

// Copies a B8G8R8A8 image into a locked level of the texture's format: rows of width x 4 bytes
// for the 32-bit formats, packed to 16 bits for R5G6B5. Bytes past a row's end stay untouched.
void copyLevel(const Image& image, std::int32_t format, const LockedRect& locked, std::uint32_t scanLine)
{
    const std::uint8_t* source = image.data();
    std::uint8_t* destination = static_cast<std::uint8_t*>(locked.bits);
    const std::int32_t height = image.height();
    const std::int32_t width = image.width();
    // For formats 2 and 3 each row is one memcpy of scanLine bytes. The source advances by
    // scanLine and the destination by the device pitch, which may be wider. The caller asserts
    // scanLine <= pitch, so a row never runs into the next.
    if (format == 2 || format == 3) {
        for (std::int32_t y = 0; y < height; ++y) {
            std::memcpy(destination + y * locked.pitch, source + y * scanLine, scanLine);
        }
    } else if (format == 6) {
        for (std::int32_t y = 0; y < height; ++y) {
            // The source row stride is width * 4 rather than scanLine, because the image was
            // converted to four-byte pixels. For format 6, scanLine is the device's narrower row
            // size.
            const std::uint8_t* row = source + y * width * 4;
            std::uint8_t* out = destination + y * locked.pitch;
            for (std::int32_t x = 0; x < width; ++x) {
                // Pixels are read in B, G, R order at offsets 0, 1 and 2. The byte at offset 3 is
                // not used.
                const std::uint32_t b = row[x * 4], g = row[x * 4 + 1], r = row[x * 4 + 2];
                // Keeps the top 5 bits of red in bits 11-15, the top 6 of green in bits 5-10 and
                // the top 5 of blue in bits 0-4. For example, r=255, g=128, b=0 gives
                // (31<<11)|(32<<5)|0 = 0xFC00.
                const std::uint32_t value = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
                // The low byte is written first and the high byte second, so 0xFC00 becomes 0x00
                // then 0xFC.
                out[x * 2] = static_cast<std::uint8_t>(value & 0xFF);
                out[x * 2 + 1] = static_cast<std::uint8_t>(value >> 8);
            }
        }
    } else {
        // Any format id other than 2, 3 or 6 reaches this throw.
        Z3D_THROW(NotImplementedException, "Unsupported texture format");
    }
}

// Releases a texture's device object once and marks it not uploaded; nothing without one.
template <class DeviceTexture>
void releaseDeviceTexture(Texture& texture, const char* logText)
{
    // With no device object this does nothing, so releasing twice, or releasing a texture never
    // created, only does work once.
    if (void* object = texture.getDeviceObject()) {
        logToChannel(LOGCHANNEL_DX9, logText + texture.getName());
        static_cast<DeviceTexture*>(object)->release();
        // Clearing both the object and the uploaded flag lets a later upload call see no device
        // object, create a new one and copy the images again.
        texture.setDeviceObject(nullptr);
        texture.setUploaded(false);
    }
}

}  // namespace

// --- Creation ----------------------------------------------------------------------------------

void RenderContext::createTexture(Texture2D& texture)
{
    // A second call keeps the existing device texture and creates nothing, unlike
    // createVolumeTexture and createCubeTexture, which have no such check.
    if (texture.getDeviceObject()) {
        logToChannel(LOGCHANNEL_DX9, "Texture is already created");
        return;
    }
    logToChannel(LOGCHANNEL_DX9, "Creating texture: " + texture.getName());
    // A texture that is not mipmapped asks for exactly one level, whatever getNumLevels reports. A
    // mipmapped one asks for getNumLevels levels.
    const std::uint32_t numLevels = texture.isMipmapped() ? static_cast<std::uint32_t>(texture.getNumLevels()) : 1;
    const std::uint32_t texUsage = textureUsage(texture);
    // Usage and pool come from the helpers above, so a render target or depth-stencil texture
    // lands in the default pool with those usage bits.
    const Pool texPool = texturePool(texUsage);
    GfxTexture* dx9Texture = nullptr;
    Z3D_ENFORCE_DEVICE(m_device->createTexture(static_cast<std::uint32_t>(texture.width()),
                                               static_cast<std::uint32_t>(texture.height()), numLevels, texUsage,
                                               GetPixelFormat(texture.format()), texPool, &dx9Texture),
                       "m_device->CreateTexture(static_cast<UINT>(texture.width()), static_cast<UINT>(texture.height()), "
                       "numLevels, texUsage, GetPixelFormat(texture.format()), texPool, &dx9Texture, NULL)",
                       "Texture creation error");
    // The raw device pointer is kept on the texture until releaseTexture releases it and sets it
    // back to null.
    texture.setDeviceObject(dx9Texture);
}

// The volume is always created with usage 0 in the managed pool, and with the texture's level
// count, which is asserted to be 1.
void RenderContext::createVolumeTexture(Texture3D& volume)
{
    logToChannel(LOGCHANNEL_DX9, "Creating 3d texture: " + volume.getName());
    // Upload writes level 0 only, so more levels would never receive data.
    assert(volume.getNumLevels() == 1);
    GfxVolumeTexture* texVolume = nullptr;
    Z3D_ENFORCE_DEVICE(m_device->createVolumeTexture(static_cast<std::uint32_t>(volume.width()),
                                                     static_cast<std::uint32_t>(volume.height()),
                                                     static_cast<std::uint32_t>(volume.depth()),
                                                     static_cast<std::uint32_t>(volume.getNumLevels()), 0,
                                                     GetPixelFormat(volume.format()), Pool::Managed, &texVolume),
                       "m_device->CreateVolumeTexture(static_cast<UINT>(volume.width()), static_cast<UINT>(volume.height()), "
                       "static_cast<UINT>(volume.depth()), static_cast<UINT>(volume.getNumLevels()), static_cast<DWORD>(0), "
                       "GetPixelFormat(volume.format()), D3DPOOL_MANAGED, &texVolume, NULL)",
                       "Volume texture creation error");
    volume.setDeviceObject(texVolume);
}

void RenderContext::createCubeTexture(TextureCube& cube)
{
    logToChannel(LOGCHANNEL_DX9, "Creating cube texture: " + cube.getName());
    // Same single-level precondition as for volumes. Usage and pool still follow the render-target
    // and depth-stencil flags.
    assert(cube.getNumLevels() == 1);
    const std::uint32_t texUsage = textureUsage(cube);
    const Pool texPool = texturePool(texUsage);
    GfxCubeTexture* texCube = nullptr;
    Z3D_ENFORCE_DEVICE(m_device->createCubeTexture(static_cast<std::uint32_t>(cube.getSize()),
                                                   static_cast<std::uint32_t>(cube.getNumLevels()), texUsage,
                                                   GetPixelFormat(cube.format()), texPool, &texCube),
                       "m_device->CreateCubeTexture(static_cast<UINT>(cube.getSize()), "
                       "static_cast<UINT>(cube.getNumLevels()), texUsage, GetPixelFormat(cube.format()), texPool, "
                       "&texCube, NULL)",
                       "Texture creation error");
    cube.setDeviceObject(texCube);
}

// --- Upload ------------------------------------------------------------------------------------

void RenderContext::uploadTexture(Texture2D& texture)
{
    // An uploaded texture is skipped entirely: no creation, no generator run and no copy.
    if (texture.isUploaded()) return;
    if (!texture.getDeviceObject()) {
        // The device texture is created lazily on first upload, before the generator runs.
        createTexture(texture);
    }
    if (const SharedPtr<TextureGenerator> generator = texture.getGenerator(); generator.isValid()) {
        // The generator runs on every upload attempt that gets this far, so it can fill images()
        // before they are checked and read below.
        generator->generate(texture);
    }
    logToChannel(LOGCHANNEL_DX9, "Uploading texture: " + texture.getName());
    if (texture.images().empty()) {
        // Nothing was copied, so the texture is not marked uploaded: a later upload with images
        // still sends them.
        logToChannel(LOGCHANNEL_DX9, "The texture " + texture.getName() + " has no image to upload");
        return;
    }
    // Only the first stored image is read. Every later mip level is made from it by halving, not
    // from images()[1] and beyond.
    SharedPtr<Image> image = Z3D_ENFORCE(texture.images()[0], "No image to upload");
    GfxTexture* dx9Texture = static_cast<GfxTexture*>(texture.getDeviceObject());
    // This is the device format's bytes per pixel, used for the row size of each level. It is not
    // the four bytes of the converted image.
    const std::uint32_t bytesPerPixel = static_cast<std::uint32_t>(PixelFormat::getById(texture.format()).getBytesPerPixel());
    // The loop runs over the levels the device texture actually has, which is 1 for a texture that
    // is not mipmapped.
    for (std::uint32_t textureLevel = 0; textureLevel < dx9Texture->levelCount(); ++textureLevel) {
        LockedRect lockedRectangle{};
        Z3D_ENFORCE_DEVICE(dx9Texture->lockRect(textureLevel, lockedRectangle, nullptr, 0),
                           "dx9Texture->LockRect(textureLevel, &lockedRectangle, NULL, 0)", "Unable to lock texture");
        SurfaceDesc surfaceDesc{};
        dx9Texture->getLevelDesc(textureLevel, surfaceDesc);
        // Each image must match its level exactly. For a 256x64 mipmapped texture the levels are
        // 256x64, 128x32 and so on down to 1x1, and halving the image each pass keeps it in step.
        Z3D_ENFORCE_DEVICE(static_cast<std::uint32_t>(image->width()) == surfaceDesc.width &&
                               static_cast<std::uint32_t>(image->height()) == surfaceDesc.height,
                           "image->width() == surfaceDesc.Width && image->height() == surfaceDesc.Height",
                           "Invalid image size");
        // Conversion comes after the size check and before copying, because copyLevel reads
        // four-byte B8G8R8A8 pixels for every format.
        image->convert(IMAGETYPE_B8G8R8A8);
        // For example, width 256 at 4 bytes per pixel gives scanLine 1024, which must not exceed
        // the locked pitch.
        const std::uint32_t scanLine = static_cast<std::uint32_t>(image->width()) * bytesPerPixel;
        assert(scanLine <= static_cast<std::uint32_t>(lockedRectangle.pitch));
        copyLevel(*image, texture.format(), lockedRectangle, scanLine);
        Z3D_ENFORCE_DEVICE(dx9Texture->unlockRect(textureLevel), "dx9Texture->UnlockRect(textureLevel)",
                           "Unable to unlock texture rectangle");
        // Halving stops at 1x1 and only happens when mipmapped. Without mipmaps there is a single
        // level, so the loop ends anyway.
        if ((image->width() > 1 || image->height() > 1) && texture.isMipmapped()) {
            image = image->halfSize();
        }
    }
    // The flag is set only after every level is copied and unlocked.
    texture.setUploaded(true);
}

void RenderContext::uploadVolumeTexture(Texture3D& texture)
{
    if (texture.isUploaded()) return;
    logToChannel(LOGCHANNEL_DX9, "Uploading volume texture: " + texture.getName());
    // Unlike the 2D and cube paths, the empty check comes before creation and before the
    // generator. A volume texture without images gets no device object here.
    if (texture.images().empty()) {
        logToChannel(LOGCHANNEL_DX9, "The volume texture " + texture.getName() + " has no volume image to upload");
        return;
    }
    if (!texture.getDeviceObject()) {
        createVolumeTexture(texture);
    }
    if (const SharedPtr<TextureGenerator> generator = texture.getGenerator(); generator.isValid()) {
        generator->generate(texture);
    }
    // Only the first volume image is used, since the volume has one level.
    const SharedPtr<VolumeImage> volumeImage = Z3D_ENFORCE(texture.images()[0], "No image to upload");
    const std::int32_t format = texture.format();
    const std::uint32_t bytesPerPixel = static_cast<std::uint32_t>(PixelFormat::getById(format).getBytesPerPixel());
    // The format is checked before locking, so this throw leaves no box locked.
    if (format != 2 && format != 3) {
        Z3D_THROW(NotImplementedException, "Unsupported texture format");
    }
    GfxVolumeTexture* dx9Volume = static_cast<GfxVolumeTexture*>(texture.getDeviceObject());
    // Level 0 is the only level, matching the single-level assert in createVolumeTexture.
    const std::uint32_t level = 0;
    VolumeDesc desc{};
    dx9Volume->getLevelDesc(level, desc);
    LockedBox lockedBox{};
    Z3D_ENFORCE_DEVICE(dx9Volume->lockBox(level, lockedBox, 0), "dx9Volume->LockBox(level, &lockedBox, NULL, 0)",
                       "Unable to lock texture volume");
    // The row size comes from the device width. Each slice is checked against that width below, so
    // a row copy never reads past a slice's row.
    const std::uint32_t scanLine = desc.width * bytesPerPixel;
    // The count is clamped to the device depth. For example, 10 slices on a depth of 8 copies 8,
    // while 4 slices on a depth of 8 leaves slices 4 to 7 untouched.
    const std::int32_t slices = std::min<std::int32_t>(volumeImage->getNumSlices(), static_cast<std::int32_t>(desc.depth));
    std::uint8_t* bits = static_cast<std::uint8_t*>(lockedBox.bits);
    for (std::int32_t i = 0; i < slices; ++i) {
        const SharedPtr<Image> slice = volumeImage->getSlice(i);
        // Slices are made as three-byte images: give them the device's four-byte layout before
        // copying whole rows, and refuse a slice of another size rather than reading past it.
        Z3D_ENFORCE(slice.isValid() && static_cast<std::uint32_t>(slice->width()) == desc.width &&
                        static_cast<std::uint32_t>(slice->height()) == desc.height,
                    "Invalid volume slice size");
        slice->convert(IMAGETYPE_B8G8R8A8);
        for (std::uint32_t row = 0; row < desc.height; ++row) {
            // The destination offset is slice index times slicePitch plus row times rowPitch,
            // since both pitches may exceed the packed sizes.
            std::memcpy(bits + i * lockedBox.slicePitch + row * lockedBox.rowPitch, slice->data() + row * scanLine,
                        scanLine);
        }
    }
    Z3D_ENFORCE_DEVICE(dx9Volume->unlockBox(level), "dx9Volume->UnlockBox(level)", "Unable to unlock texture volume");
    texture.setUploaded(true);
}

void RenderContext::uploadCubeTexture(TextureCube& texture)
{
    if (texture.isUploaded()) return;
    logToChannel(LOGCHANNEL_DX9, "Uploading cube texture: " + texture.getName());
    // Like 2D textures, the cube is created and the generator run before the empty check, so a
    // generator can supply the faces.
    if (!texture.getDeviceObject()) {
        createCubeTexture(texture);
    }
    if (const SharedPtr<TextureGenerator> generator = texture.getGenerator(); generator.isValid()) {
        generator->generate(texture);
    }
    if (texture.images().empty()) {
        logToChannel(LOGCHANNEL_DX9, "The cube texture " + texture.getName() + " has no image to upload");
        return;
    }
    // Every face index from 0 below NUM_FACES is uploaded in turn, each with all its levels.
    for (int face = 0; face < CubeImage::NUM_FACES; ++face) {
        uploadFace(texture, face);
    }
    // The texture is marked uploaded only when every face has been copied.
    texture.setUploaded(true);
}

void RenderContext::uploadFace(const TextureCube& texture, int face)
{
    // This relies on the caller having created the device cube and checked that images() is not
    // empty. uploadCubeTexture does both before calling it.
    GfxCubeTexture* dx9Cube = static_cast<GfxCubeTexture*>(texture.getDeviceObject());
    const SharedPtr<CubeImage> level0 = Z3D_ENFORCE(texture.images()[0], "No image to upload");
    // Each face image is taken from the first cube image only. Lower levels come from halving that
    // face.
    SharedPtr<Image> image = Z3D_ENFORCE(level0->getFace(face), "No image to upload");
    const std::uint32_t bytesPerPixel = static_cast<std::uint32_t>(PixelFormat::getById(texture.format()).getBytesPerPixel());
    // Maps the loop's face index to the device face used for lock and unlock.
    const CubeFace cubeFace = GetCubeMapFace(face);
    for (std::uint32_t textureLevel = 0; textureLevel < dx9Cube->levelCount(); ++textureLevel) {
        LockedRect lockedRectangle{};
        Z3D_ENFORCE_DEVICE(dx9Cube->lockRect(cubeFace, textureLevel, lockedRectangle, nullptr, 0),
                           "dx9Cube->LockRect(cubeFace, textureLevel, &lockedRectangle, NULL, 0)",
                           "Unable to lock texture");
        SurfaceDesc surfaceDesc{};
        // The level description depends only on the level, so all faces are checked against the
        // same size.
        dx9Cube->getLevelDesc(textureLevel, surfaceDesc);
        Z3D_ENFORCE_DEVICE(static_cast<std::uint32_t>(image->width()) == surfaceDesc.width &&
                               static_cast<std::uint32_t>(image->height()) == surfaceDesc.height,
                           "image->width() == surfaceDesc.Width && image->height() == surfaceDesc.Height",
                           "Invalid image size");
        image->convert(IMAGETYPE_B8G8R8A8);
        const std::uint32_t scanLine = static_cast<std::uint32_t>(image->width()) * bytesPerPixel;
        assert(scanLine <= static_cast<std::uint32_t>(lockedRectangle.pitch));
        copyLevel(*image, texture.format(), lockedRectangle, scanLine);
        Z3D_ENFORCE_DEVICE(dx9Cube->unlockRect(cubeFace, textureLevel), "dx9Cube->UnlockRect(cubeFace, textureLevel)",
                           "Unable to unlock texture rectangle");
        // Unlike the 2D path, this halves without checking for mipmaps. Cubes are created with one
        // level, so the loop has already ended by then.
        if (image->width() > 1 || image->height() > 1) {
            image = image->halfSize();
        }
    }
}

// --- Release -----------------------------------------------------------------------------------

void RenderContext::releaseTexture(Texture2D& texture)
{
    releaseDeviceTexture<GfxTexture>(texture, "Releasing texture: ");
}

void RenderContext::releaseVolumeTexture(Texture3D& texture)
{
    releaseDeviceTexture<GfxVolumeTexture>(texture, "Releasing volume texture: ");
}

void RenderContext::releaseCubeTexture(TextureCube& texture)
{
    releaseDeviceTexture<GfxCubeTexture>(texture, "Releasing cube texture: ");
}

// --- Render-target surfaces --------------------------------------------------------------------

void RenderContext::createDepthStencilSurface(RenderTarget& target)
{
    const std::uint32_t width = static_cast<std::uint32_t>(target.getWidth());
    const std::uint32_t height = static_cast<std::uint32_t>(target.getHeight());
    // A zero-sized target must not reach the device call.
    assert(width != 0 && height != 0);
    logToChannel(LOGCHANNEL_DX9, "Creating depth stencil surface");
    // The depth format, no multisampling and the discard flag are fixed here; only the size comes
    // from the target.
    const Format format = Format::D24S8;
    const std::uint32_t multiSample = 0, multiSampleQuality = 0;
    const bool discard = true;
    GfxSurface* depthSurface = nullptr;
    Z3D_ENFORCE_DEVICE(m_device->createDepthStencilSurface(width, height, format, multiSample, multiSampleQuality,
                                                           discard, &depthSurface),
                       "m_device->CreateDepthStencilSurface(width, height, format, multiSample, multiSampleQuality, "
                       "discard, &depthSurface, NULL)",
                       "Unable to create depth stencil surface");
    // A surface the target held before would otherwise never be released.
    if (void* previous = target.getDepthSurface(); previous && m_targetSurfaces.erase(previous)) {
        // A previous surface is released only if this context created it, which means it is in
        // m_targetSurfaces. A surface set from elsewhere is just replaced on the target.
        static_cast<GfxSurface*>(previous)->release();
    }
    target.setDepthSurface(depthSurface);
    // Recording the surface lets releaseRenderTarget, releaseRenderTexture or a later call here
    // release it exactly once.
    m_targetSurfaces.insert(depthSurface);
}

void RenderContext::releaseRenderTarget(RenderTarget& target)
{
    // Each surface is released only if erase finds it in m_targetSurfaces. The target's pointer is
    // cleared either way, so a second call does nothing.
    if (void* colorSurface = target.getColorSurface()) {
        if (m_targetSurfaces.erase(colorSurface)) {
            static_cast<GfxSurface*>(colorSurface)->release();
        }
        target.setColorSurface(nullptr);
    }
    if (void* depthSurface = target.getDepthSurface()) {
        if (m_targetSurfaces.erase(depthSurface)) {
            static_cast<GfxSurface*>(depthSurface)->release();
        }
        target.setDepthSurface(nullptr);
    }
}

void RenderContext::releaseRenderTexture(RenderTexture2D& target)
{
    // The color surface belongs to the render texture's texture, so releasing that texture frees
    // it. The pointer is then only cleared, not released through the set.
    if (const SharedPtr<Texture2D> texture = target.getTexture(); texture.isValid()) {
        releaseTexture(*texture);
    }
    target.setColorSurface(nullptr);
    // The depth surface follows the same tracked-release rule as in releaseRenderTarget.
    if (void* depthSurface = target.getDepthSurface()) {
        if (m_targetSurfaces.erase(depthSurface)) {
            static_cast<GfxSurface*>(depthSurface)->release();
        }
        target.setDepthSurface(nullptr);
    }
}

}  // namespace Zelk3D::DX9
