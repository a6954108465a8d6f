// The attenuation, normalisation and solid-colour generators.
#include "Common/Texture/Z3D_TextureGenerator.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Log.h"
#include "Common/Math/Z3D_Vector.h"
#include "Common/Texture/Z3D_PixelWriter.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Image/Z3D_ImageManager.h"

#include <algorithm>
#include <cmath>

namespace Zelk3D {

namespace {

// The level-0 writer of a 2D texture, cursor at the origin.
PixelWriter levelZeroWriter(Texture2D& texture)
{
    // Generators write into existing images and never allocate them, so level 0 must already be
    // present, for example from useErrorContent.
    Z3D_ENFORCE(!texture.images().empty() && texture.images()[0].isValid(), "The texture has no level to generate");
    // The writer checks columns only: rows must be there for the whole texture.
    const Image& level = *texture.images()[0];
    Z3D_ENFORCE(level.width() >= texture.width() && level.height() >= texture.height(),
                "The level image is smaller than the texture");
    // The pitch counts channels, not bytes: a palette level's rows would run past its pixels.
    Z3D_ENFORCE(static_cast<std::int64_t>(texture.getPitch(0)) * level.height() <= level.size(),
                "The level's rows do not fit its pixels");
    // The data, format and pitch getters re-check level 0 on each call.
    return PixelWriter(texture.getImageData(0), texture.getPixelFormat(0), texture.getPitch(0), 0, 0);
}

}  // namespace

void AttenuationMapGenerator::generate(Texture2D& texture)
{
    logMessage("Generating attenuation map " + texture.getName());
    PixelWriter writer = levelZeroWriter(texture);
    // dx and dy run from -1 at the left or top edge to almost 1. Example: width 256 gives x=0 →
    // -1, x=128 → 0 and x=255 → 127/128.
    const float hw = static_cast<float>(texture.width()) * 0.5f;
    const float hh = static_cast<float>(texture.height()) * 0.5f;
    for (std::int32_t y = 0; y < texture.height(); ++y) {
        const float dy = (static_cast<float>(y) - hh) * (1.0f / hh);
        writer.setPosition(0, y);
        for (std::int32_t x = 0; x < texture.width(); ++x) {
            const float dx = (static_cast<float>(x) - hw) * (1.0f / hw);
            // Radial example: the centre gives exp(0)=1, which becomes byte 255; a corner gives
            // exp(-4)≈0.018, which becomes byte 4.
            float v = m_mode == 0 ? std::exp(-2.0f * (dx * dx + dy * dy)) : std::exp(-2.0f * dx * dx);
            v = std::clamp(v, 0.0f, 1.0f);
            // Truncates, so only exactly 1.0 reaches 255.
            const auto b = static_cast<std::uint32_t>(v * 255.0f);
            writer.write(b, b, b, b);
        }
    }

    // After the first upload the level is in the device's byte order, which PNG files do not
    // take: write a red-first copy then.
    SharedPtr<Image> level = texture.images()[0];
    const char* fileName = m_mode == 0 ? "attenuation.png" : "attenuation2.png";
    // The two red-first types are written as they are. Any other type is converted on a copy, so
    // the level keeps its own layout.
    if (level->getType() == IMAGETYPE_R8G8B8A8 || level->getType() == IMAGETYPE_R8G8B8) {
        ImageManager::instance().write(*level, fileName);
    } else {
        Image copy(*level);
        copy.convert(IMAGETYPE_R8G8B8A8);
        ImageManager::instance().write(copy, fileName);
    }
}

void NormalizerGenerator::generate(TextureCube& texture)
{
    logMessage("Generating normalization cubemap " + texture.getName());
    Z3D_ENFORCE(!texture.images().empty() && texture.images()[0].isValid(), "The texture has no level to generate");
    const std::int32_t size = texture.getSize();
    // Integer half. Example: size 65 gives h=32.
    const float h = static_cast<float>(size >> 1);
    const std::int32_t faces[6] = {1, 0, 3, 2, 5, 4};
    // Starts with no buffer; it is reset to a face's pixels before any write.
    PixelWriter writer(nullptr, PixelFormat::getById(3), 0, 0, 0);
    for (std::int32_t face : faces) {
        const SharedPtr<Image> image = texture.images()[0]->getFace(face);
        Z3D_ENFORCE(image.isValid() && image->width() >= size && image->height() >= size,
                    "The cube face is smaller than the texture");
        Z3D_ENFORCE(static_cast<std::int64_t>(texture.getPitch(0, face)) * image->height() <= image->size(),
                    "The face's rows do not fit its pixels");
        // Each face gets its own buffer, format and pitch, with the cursor back at the origin.
        writer.reset(texture.getImageData(0, face), texture.getPixelFormat(0, face), texture.getPitch(0, face), 0, 0);
        for (std::int32_t i = 0; i < size; ++i) {
            writer.setPosition(0, i);
            const float fi = static_cast<float>(i);
            for (std::int32_t j = 0; j < size; ++j) {
                const float fj = static_cast<float>(j);
                GVector3<float> d;
                switch (face) {
                // Row i and column j become a direction through that face. Example: on face 1,
                // i=j=h gives (h,0,0), which normalises to (1,0,0) and is written as bytes 255,
                // 127, 127.
                case 1: d.set(h, h - fi, h - fj); break;
                case 0: d.set(-h, h - fi, fj - h); break;
                case 3: d.set(fj - h, h, fi - h); break;
                case 2: d.set(fj - h, -h, h - fi); break;
                case 5: d.set(fj - h, h - fi, h); break;
                default: d.set(h - fj, h - fi, -h); break;
                }
                d.normalize();
                // Each component is mapped from -1..1 to 0..255; alpha is written as 0.
                writer.write(static_cast<std::uint32_t>(255.0f * (d.x * 0.5f + 0.5f)),
                             static_cast<std::uint32_t>(255.0f * (d.y * 0.5f + 0.5f)),
                             static_cast<std::uint32_t>(255.0f * (d.z * 0.5f + 0.5f)), 0);
            }
        }
    }
}

void SolidTextureGenerator::generate(Texture2D& texture)
{
    logMessage("Generating solid texture " + texture.getName());
    PixelWriter writer = levelZeroWriter(texture);
    for (std::int32_t y = 0; y < texture.height(); ++y) {
        // Each row is positioned explicitly, so the pitch alone decides where every row begins.
        writer.setPosition(0, y);
        for (std::int32_t x = 0; x < texture.width(); ++x) {
            writer.write(m_color);
        }
    }
}

}  // namespace Zelk3D
