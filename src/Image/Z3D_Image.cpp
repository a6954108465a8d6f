// Image storage and pixel operations.
#include "Image/Z3D_Image.h"

#include "Base/Z3D_Enforce.h"
#include "Common/Math/Z3D_Vector.h"
#include "Common/Serialization/Z3D_Serialization.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Zelk3D {

// Used only by convert, where a source pixel of three or more bytes is tested against it byte by
// byte.
const std::uint8_t COLOR_KEY[3] = {255, 0, 127};

namespace {

const std::int32_t PALETTE_BYTES = 1024;

std::unique_ptr<std::uint8_t[]> allocate(std::int64_t bytes)
{
    // The trailing () value-initialises the array, so every byte starts at zero and a palette that
    // a reader fills only in part keeps zeros past what it wrote.
    return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[static_cast<std::size_t>(bytes)]());
}

// For buffers that are written whole before anyone reads them: zeroing a picture that a decoder
// fills anyway costs as much as the decoding.
std::unique_ptr<std::uint8_t[]> allocateUninitialized(std::int64_t bytes)
{
    return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[static_cast<std::size_t>(bytes)]);
}

// A palette image counts three channels even though each of its pixels is one byte; any type not
// listed, valid or not, counts four.
std::int32_t typeChannels(std::int32_t type)
{
    switch (type) {
    case IMAGETYPE_PALETTE8:
    case IMAGETYPE_R8G8B8:
    case IMAGETYPE_B8G8R8: return 3;
    case IMAGETYPE_A8:
    case IMAGETYPE_L8: return 1;
    default: return 4;
    }
}

// a + (b - a) * t truncated toward zero, in single precision.
std::uint8_t lerp(std::uint8_t a, std::uint8_t b, float t)
{
    // Example: a = 200, b = 100, t = 0.5 gives -100 * 0.5 = -50 and so 150; a = 0, b = 3, t = 0.5
    // gives 1.5, truncated to 1. With t in 0..1 the result stays between a and b.
    return static_cast<std::uint8_t>(a + static_cast<std::int32_t>(static_cast<float>(b - a) * t));
}

}  // namespace

// Any value outside the listed cases, including types outside the enum, falls to 32; create and
// convert reject such types before they call this.
std::int32_t imageTypeBitDepth(std::int32_t type)
{
    switch (type) {
    case IMAGETYPE_PALETTE8:
    case IMAGETYPE_A8:
    case IMAGETYPE_L8: return 8;
    case IMAGETYPE_R8G8B8:
    case IMAGETYPE_B8G8R8: return 24;
    default: return 32;
    }
}

std::int64_t imagePixelBytes(std::int32_t width, std::int32_t height, std::int32_t type)
{
    // The product is formed in 64 bits, so 65535 x 65535 x 4 (about 17.2 billion) is caught here
    // rather than wrapping, while 20000 x 20000 x 3 = 1.2 billion passes.
    const std::int64_t bytes = static_cast<std::int64_t>(width) * height * (imageTypeBitDepth(type) / 8);
    Z3D_ENFORCE(bytes <= std::numeric_limits<std::int32_t>::max(), "The image is too large");
    return bytes;
}

std::int32_t nearestPowerOfTwo(std::int32_t value)
{
    if (value <= 0) {
        return 1;
    }
    std::int64_t upper = 1;
    // upper ends at the first power of two above the value: for 5 it walks 1, 2, 4, 8 and lower is
    // 4, and 5 - 4 = 1 < 8 - 5 = 3 gives 4; for 6 both gaps are 2, so the result is 8.
    while (upper <= value) {
        upper <<= 1;
    }
    const std::int64_t lower = upper >> 1;
    const std::int64_t result = (value - lower < upper - value) ? lower : upper;
    // Values near the int32 maximum round up to 2^31, which does not fit, so the result is capped
    // at max / 2 + 1 = 2^30.
    return static_cast<std::int32_t>(std::min<std::int64_t>(result, std::numeric_limits<std::int32_t>::max() / 2 + 1));
}

Image::Image() : m_width(0), m_height(0), m_type(IMAGETYPE_A8R8G8B8), m_bitDepth(0), m_size(0), m_paletteSize(0) {}

Image::Image(std::int32_t width, std::int32_t height, std::int32_t type)
    : m_width(0), m_height(0), m_type(IMAGETYPE_A8R8G8B8), m_bitDepth(0), m_size(0), m_paletteSize(0)
{
    create(width, height, type, PALETTE_BYTES);
    // create leaves the pixel bytes uninitialised, so this constructor zeroes them itself; the
    // palette is already zero from allocate.
    std::memset(m_data.get(), 0, static_cast<std::size_t>(m_size));
}

Image::Image(const Image& other)
    : Serializable(other),
      m_width(other.m_width),
      m_height(other.m_height),
      m_type(other.m_type),
      m_bitDepth(other.m_bitDepth),
      m_size(other.m_size),
      m_paletteSize(other.m_paletteSize)
{
    if (other.m_data) {
        m_data = allocateUninitialized(m_size);
        std::memcpy(m_data.get(), other.m_data.get(), static_cast<std::size_t>(m_size));
    }
    if (other.m_palette) {
        m_palette = allocate(m_paletteSize);
        std::memcpy(m_palette.get(), other.m_palette.get(), static_cast<std::size_t>(m_paletteSize));
    }
}

Image::~Image() {}

std::int32_t Image::getChannels() const
{
    return typeChannels(m_type);
}

void Image::setShape(std::int32_t width, std::int32_t height, std::int32_t type)
{
    m_width = width;
    m_height = height;
    m_type = type;
    m_bitDepth = imageTypeBitDepth(type);
    m_size = static_cast<std::int32_t>(imagePixelBytes(width, height, type));
}

void Image::create(std::int32_t width, std::int32_t height, std::int32_t type, std::int32_t paletteBytes)
{
    // Types 0..7 are accepted, and imagePixelBytes runs before any allocation, so an oversized
    // request throws with the image untouched.
    Z3D_ENFORCE(type >= IMAGETYPE_PALETTE8 && type <= IMAGETYPE_L8, "Invalid image type");
    Z3D_ENFORCE(width >= 0 && height >= 0, "Invalid image dimensions");
    const std::int64_t bytes = imagePixelBytes(width, height, type);

    // Both buffers exist before anything is replaced: a failed allocation leaves the image as it was.
    std::unique_ptr<std::uint8_t[]> data = allocateUninitialized(bytes);
    std::unique_ptr<std::uint8_t[]> palette;
    std::int32_t paletteSize = 0;
    if (type == IMAGETYPE_PALETTE8) {
        // A Targa reader passes the colour map's byte length, e.g. 256 entries x 3 bytes = 768,
        // which is raised to 1024; callers without a palette pass 0.
        paletteSize = std::max(paletteBytes, PALETTE_BYTES);
        palette = allocate(paletteSize);
    }
    m_data = std::move(data);
    // Replacing m_palette drops any palette the image had before, so non-palette types end with a
    // null palette and a palette size of zero.
    m_palette = std::move(palette);
    m_paletteSize = paletteSize;
    setShape(width, height, type);
}

void Image::convert(std::int32_t type)
{
    // The same type returns before the target check, so convert(0) is a no-op on a palette image
    // and throws on any other image.
    if (type == m_type) {
        return;
    }
    Z3D_ENFORCE(type >= IMAGETYPE_A8R8G8B8 && type <= IMAGETYPE_L8, "Unsupported conversion target");

    const std::int64_t pixels = static_cast<std::int64_t>(m_width) * m_height;
    const std::int32_t sourceBytes = getBytesPerPixel();
    const std::int32_t targetBytes = imageTypeBitDepth(type) / 8;
    std::unique_ptr<std::uint8_t[]> converted = allocateUninitialized(imagePixelBytes(m_width, m_height, type));
    const std::uint8_t* source = m_data.get();

    // Each pixel goes through alpha, red, green, blue, then into the target's byte order.
    for (std::int64_t i = 0; i < pixels; ++i) {
        const std::uint8_t* s = source + i * sourceBytes;
        std::uint8_t argb[4];
        // The sourceBytes test keeps one-byte pixels from being read past their end; the key is
        // compared on raw memory order, before any reordering.
        const bool key = sourceBytes >= 3 && s[0] == COLOR_KEY[0] && s[1] == COLOR_KEY[1] && s[2] == COLOR_KEY[2];
        switch (m_type) {
        case IMAGETYPE_A8R8G8B8: std::memcpy(argb, s, 4); break;
        case IMAGETYPE_R8G8B8A8:
        case IMAGETYPE_R8G8B8:
            // For these two source layouts alpha is 255 on a keyed pixel and 0 otherwise.
            argb[0] = key ? 255 : 0;
            argb[1] = s[0];
            argb[2] = s[1];
            argb[3] = s[2];
            break;
        case IMAGETYPE_B8G8R8A8:
            argb[0] = key ? 255 : s[3];
            argb[1] = s[2];
            argb[2] = s[1];
            argb[3] = s[0];
            break;
        case IMAGETYPE_B8G8R8:
            argb[0] = key ? 255 : 0;
            argb[1] = s[2];
            argb[2] = s[1];
            argb[3] = s[0];
            break;
        default: argb[0] = argb[1] = argb[2] = argb[3] = s[0]; break;  // palette indices, alpha, grey
        }

        std::uint8_t* d = converted.get() + i * targetBytes;
        const std::uint8_t a = argb[0], r = argb[1], g = argb[2], b = argb[3];
        switch (type) {
        case IMAGETYPE_A8R8G8B8: std::memcpy(d, argb, 4); break;
        case IMAGETYPE_R8G8B8A8: d[0] = r; d[1] = g; d[2] = b; d[3] = a; break;
        case IMAGETYPE_B8G8R8A8: d[0] = b; d[1] = g; d[2] = r; d[3] = a; break;
        case IMAGETYPE_R8G8B8: d[0] = r; d[1] = g; d[2] = b; break;
        case IMAGETYPE_B8G8R8: d[0] = b; d[1] = g; d[2] = r; break;
        // A8 and L8 targets keep only the alpha byte; from a grey, alpha or palette source that
        // byte equals the source byte.
        default: d[0] = a; break;
        }
    }

    m_data = std::move(converted);
    const std::int32_t width = m_width;
    const std::int32_t height = m_height;
    // setShape recomputes bit depth and byte size for the new type; the palette buffer and its
    // size stay as they were.
    setShape(width, height, type);
}

void Image::resize(std::int32_t newWidth, std::int32_t newHeight)
{
    // Equal sizes return before any check, so a default-constructed 0 x 0 image can be resized to
    // 0 x 0 but to nothing else, since its bit depth 0 fails the next test.
    if (newWidth == m_width && newHeight == m_height) {
        return;
    }
    if (m_bitDepth != 8 && m_bitDepth != 24 && m_bitDepth != 32) {
        Z3D_THROW(GeneralException, "Unable to resize the image, strange pixelformat");
    }
    Z3D_ENFORCE(newWidth >= 0 && newHeight >= 0, "Invalid image dimensions");
    // A target with a zero side runs no loop iteration, so the infinite ratios below are never
    // used and the result is an empty buffer; a non-empty target needs source pixels to sample.
    const bool emptyTarget = newWidth == 0 || newHeight == 0;
    Z3D_ENFORCE(emptyTarget || (m_width > 0 && m_height > 0), "Unable to resize an image without pixels");
    const std::int64_t bytes = imagePixelBytes(newWidth, newHeight, m_type);

    const std::int32_t bpp = getBytesPerPixel();
    const std::int32_t pitch = m_width * bpp;
    // The ratio old / new maps target x to source position x * ratio. Shrinking 4 to 2 gives ratio
    // 2, so x = 1 samples column 2 with weight 0; growing 2 to 4 gives 0.5, so x = 3 lands at 1.5
    // and its right neighbour clamps to column 1.
    const float ratioX = static_cast<float>(m_width) / static_cast<float>(newWidth);
    const float ratioY = static_cast<float>(m_height) / static_cast<float>(newHeight);
    std::unique_ptr<std::uint8_t[]> resized = allocateUninitialized(bytes);
    const std::uint8_t* source = m_data.get();

    for (std::int32_t y = 0; y < newHeight; ++y) {
        const float sy = static_cast<float>(y) * ratioY;
        const std::int32_t y0 = static_cast<std::int32_t>(sy);
        const std::int32_t y1 = std::min(y0 + 1, m_height - 1);
        const float fy = sy - static_cast<float>(y0);
        for (std::int32_t x = 0; x < newWidth; ++x) {
            const float sx = static_cast<float>(x) * ratioX;
            const std::int32_t x0 = static_cast<std::int32_t>(sx);
            const std::int32_t x1 = std::min(x0 + 1, m_width - 1);
            const float fx = sx - static_cast<float>(x0);
            std::uint8_t* d = resized.get() + (static_cast<std::int64_t>(y) * newWidth + x) * bpp;
            for (std::int32_t c = 0; c < bpp; ++c) {
                const std::uint8_t p00 = source[y0 * pitch + x0 * bpp + c];
                const std::uint8_t p10 = source[y0 * pitch + x1 * bpp + c];
                const std::uint8_t p01 = source[y1 * pitch + x0 * bpp + c];
                const std::uint8_t p11 = source[y1 * pitch + x1 * bpp + c];
                // Each row pair is blended horizontally first, then the two results vertically,
                // each step truncated by lerp.
                d[c] = lerp(lerp(p00, p10, fx), lerp(p01, p11, fx), fy);
            }
        }
    }

    m_data = std::move(resized);
    m_width = newWidth;
    m_height = newHeight;
    // Type, bit depth and palette are unchanged; only the shape and byte length move.
    m_size = static_cast<std::int32_t>(bytes);
}

void Image::fitToPowerOfTwo()
{
    // Example: 300 x 100 becomes 256 x 128; when both sides are already powers of two resize
    // returns at once.
    resize(nearestPowerOfTwo(m_width), nearestPowerOfTwo(m_height));
}

SharedPtr<Image> Image::halfSize() const
{
    Z3D_ENFORCE(m_width > 1 || m_height > 1, "Unable to halve an image of one pixel");
    // A side of no pixels (a file may say so) leaves no block to read.
    Z3D_ENFORCE(m_width > 0 && m_height > 0, "Unable to halve an image without pixels");
    // Odd sides round down and the last odd row or column is never read: 5 x 3 becomes 2 x 1 from
    // columns 0..3 and rows 0..1. A side of 1 stays 1.
    const std::int32_t width = std::max(m_width / 2, 1);
    const std::int32_t height = std::max(m_height / 2, 1);
    SharedPtr<Image> half(new Image(width, height, m_type));
    // Both palettes exist only for the palette type; the new image's holds 1024 bytes, so a larger
    // source palette is cut to that.
    if (m_palette && half->m_palette) {
        std::memcpy(half->m_palette.get(), m_palette.get(), static_cast<std::size_t>(std::min(m_paletteSize, half->m_paletteSize)));
    }

    const std::int32_t bpp = getBytesPerPixel();
    const std::int32_t pitch = m_width * bpp;
    const std::uint8_t* source = m_data.get();
    std::uint8_t* target = half->data();
    for (std::int32_t y = 0; y < height; ++y) {
        const std::int32_t y0 = 2 * y;
        const std::int32_t y1 = std::min(2 * y + 1, m_height - 1);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::int32_t x0 = 2 * x;
            const std::int32_t x1 = std::min(2 * x + 1, m_width - 1);
            for (std::int32_t c = 0; c < bpp; ++c) {
                const std::int32_t sum = source[y0 * pitch + x0 * bpp + c] + source[y0 * pitch + x1 * bpp + c] +
                                         source[y1 * pitch + x0 * bpp + c] + source[y1 * pitch + x1 * bpp + c];
                // The shift truncates the mean: 1 + 2 + 2 + 2 = 7 gives 1.
                target[(y * width + x) * bpp + c] = static_cast<std::uint8_t>(sum >> 2);
            }
        }
    }
    return half;
}

SharedPtr<Image> Image::computeNormalMap() const
{
    // Any 8-bit type passes, so palette indices and A8 bytes are read as heights just as L8 bytes
    // are.
    Z3D_ENFORCE(bitDepth() == 8, "Normalmaps can only be computed from 8 bits height maps");
    SharedPtr<Image> normals(new Image(m_width, m_height, IMAGETYPE_R8G8B8A8));
    const std::uint8_t* h = m_data.get();
    std::uint8_t* out = normals->data();
    auto at = [&](std::int32_t x, std::int32_t y) { return static_cast<std::int32_t>(h[y * m_width + x]); };
    for (std::int32_t y = 0; y < m_height; ++y) {
        for (std::int32_t x = 0; x < m_width; ++x) {
            const std::int32_t left = at(std::max(x - 1, 0), y);
            const std::int32_t right = at(std::min(x + 1, m_width - 1), y);
            const std::int32_t up = at(x, std::max(y - 1, 0));
            const std::int32_t down = at(x, std::min(y + 1, m_height - 1));
            // Differences are scaled by 1/256 against a z of 1, so a flat area gives (0, 0, 1) and
            // a full 255 step from left to right tilts x to about 0.706 after normalising.
            GVector3<float> n(static_cast<float>(left - right) / 256.0f, static_cast<float>(up - down) / 256.0f, 1.0f);
            n.normalize();
            std::uint8_t* d = out + (y * m_width + x) * 4;
            // Each component in -1..1 maps to 0..255 with truncation: 0 gives 127 and 1 gives 255,
            // so a flat pixel stores 127, 127, 255.
            d[0] = static_cast<std::uint8_t>(n.x * 127.5f + 127.5f);
            d[1] = static_cast<std::uint8_t>(n.y * 127.5f + 127.5f);
            d[2] = static_cast<std::uint8_t>(n.z * 127.5f + 127.5f);
            d[3] = static_cast<std::uint8_t>(at(x, y));
        }
    }
    return normals;
}

void Image::brighten(std::int32_t amount)
{
    // Only the low byte of the amount counts: 300 adds 44, and -1 adds 255 and so saturates every
    // byte.
    const std::int32_t add = amount & 0xFF;
    std::uint8_t* d = m_data.get();
    // Every byte of the pixel data is touched, alpha and palette indices included; the palette
    // itself is not.
    for (std::int32_t i = 0; i < m_size; ++i) {
        d[i] = static_cast<std::uint8_t>(std::min(d[i] + add, 255));
    }
}

void Image::darken(std::int32_t amount)
{
    const std::int32_t sub = amount & 0xFF;
    std::uint8_t* d = m_data.get();
    for (std::int32_t i = 0; i < m_size; ++i) {
        d[i] = static_cast<std::uint8_t>(std::max(d[i] - sub, 0));
    }
}

void Image::serialize(Serializer& serializer)
{
    // Only the name is stored; pixels, shape and palette are not written.
    serializer.attribute("Name", m_name);
}

void Image::deserialize(Deserializer& deserializer)
{
    deserializer.attribute("Name", m_name);
}

}  // namespace Zelk3D
