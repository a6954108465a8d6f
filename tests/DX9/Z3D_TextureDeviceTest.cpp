// Textures on the device through the render context: the pixel-format map, creation, level by
// level upload with its conversions, cube faces filled by their generator, volume slices, and
// render targets whose device objects are released exactly once; device reset.
#include "DX9/Z3D_DX9TestContext.h"

#include "Base/Z3D_Exceptions.h"
#include "Common/Texture/Z3D_RenderTexture.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureGenerator.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "DX9/Z3D_RenderContextInternalDX9.h"
#include "Platform/GfxDevice.h"
#include "Platform/GfxFormats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Zelk3D::DX9 {
namespace {

using namespace TestSupport;
using Platform::Format;
using ::testing::MatchesRegex;

// Source paths the failures must name. They are spliced into a regular expression, where each dot
// matches any character, so each path still matches itself.
const char* kFormatFile = "src/DX9/Z3D_RenderContextDX9.cpp";
const char* kTextureFile = "src/DX9/Z3D_RenderContextTexturesDX9.cpp";

// "Exception '<message>' occurred in file '<file>' line:<n>", code -1.
template <class F>
void expectRunTimeFailure(F f, const std::string& message, const std::string& file)
{
    // The message is a regular expression, so callers escape literal dots, as in "Pixelformat not
    // supported\\.". The line number is matched as any run of digits. A run-time failure carries
    // code -1, which sets it apart from an enforcement, whose code is positive.
    try {
        f();
        // Reached only if f returned normally. An exception of another type leaves the helper and
        // fails the test as uncaught.
        ADD_FAILURE() << "no failure for " << message;
    } catch (const GeneralException& e) {
        EXPECT_THAT(e.message(), MatchesRegex("Exception '" + message + "' occurred in file '" + file + "' line:[0-9]+"));
        EXPECT_EQ(-1, e.code());
    }
}

// What the context does not handle is "not implemented", not a run-time failure.
template <class F>
void expectNotImplemented(F f, const std::string& message, const std::string& file)
{
    // Same message shape and code -1 as a run-time failure; only the caught type differs, so each
    // test names which kind the context raises.
    try {
        f();
        ADD_FAILURE() << "no failure for " << message;
    } catch (const NotImplementedException& e) {
        EXPECT_THAT(e.message(), MatchesRegex("Exception '" + message + "' occurred in file '" + file + "' line:[0-9]+"));
        EXPECT_EQ(-1, e.code());
    }
}

// An enforcement is compared as the exact whole message, not a pattern, and must carry a code
// above zero. Callers therefore build the full text, with the condition and the file path.
template <class F>
void expectEnforcement(F f, const std::string& text)
{
    try {
        f();
        ADD_FAILURE() << "no failure for " << text;
    } catch (const GeneralException& e) {
        EXPECT_EQ(text, e.message());
        EXPECT_GT(e.code(), 0);
    }
}

// Reads one level back through a read-only lock and returns its rows packed together. Each row
// copies width times bytes-per-pixel bytes and skips the rest of the pitch, so a 4x4 A8R8G8B8
// level yields 64 bytes whatever padding the device adds.
std::vector<std::uint8_t> levelBytes(Platform::GfxTexture* texture, std::uint32_t level)
{
    Platform::LockedRect locked{};
    EXPECT_EQ(S_OK, texture->lockRect(level, locked, nullptr, Platform::LOCK_READONLY));
    Platform::SurfaceDesc desc{};
    // The level's own size and format, not level 0's, bound the copy.
    texture->getLevelDesc(level, desc);
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t y = 0; y < desc.height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(locked.bits) + y * locked.pitch;
        bytes.insert(bytes.end(), row, row + desc.width * Platform::bytesPerPixel(desc.format));
    }
    // Unlocked before returning, so later uploads or releases of the same level find it free.
    texture->unlockRect(level);
    return bytes;
}

// Builds an RGB image with every pixel the given colour, three bytes per pixel in R, G, B order.
// The uploads below show the device storing them as B, G, R.
SharedPtr<Image> solidImage(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    SharedPtr<Image> image(new Image(width, height, IMAGETYPE_R8G8B8));
    for (int i = 0; i < width * height; ++i) {
        image->data()[i * 3] = r;
        image->data()[i * 3 + 1] = g;
        image->data()[i * 3 + 2] = b;
    }
    return image;
}

// One row of the two-way table: the engine's format id and the device format it maps to.
struct FormatRow
{
    std::int32_t id;
    Format format;
};

TEST(TextureDeviceTest, PixelFormatsMapBothWays)
{
    // Ids absent from this table, such as 1, 4, 5 and 18, are the ones the second loop expects to
    // be refused.
    const FormatRow rows[] = {
        {0, Format::R8G8B8},   {2, Format::X8R8G8B8}, {3, Format::A8R8G8B8}, {6, Format::R5G6B5},
        {7, Format::X1R5G5B5}, {8, Format::A1R5G5B5}, {9, Format::X4R4G4B4}, {10, Format::A4R4G4B4},
        {11, Format::A8},      {12, Format::L8},      {13, Format::A8L8},    {14, Format::A4L4},
        {15, Format::V8U8},    {16, Format::Q8W8V8U8}, {17, Format::V16U16}, {19, Format::D16},
        {20, Format::D32},     {21, Format::D15S1},   {22, Format::D24S8},   {23, Format::D24X8},
        {24, Format::D24X4S4}, {25, Format::DXT1},    {27, Format::DXT3},    {29, Format::DXT5},
    };
    for (const FormatRow& row : rows) {
        EXPECT_EQ(row.format, GetPixelFormat(row.id)) << row.id;
        EXPECT_EQ(row.id, GetEnginePixelFormat(row.format)) << row.id;
    }
    // Besides the gaps, 30 lies above the table's last id and -1 below its first.
    for (const std::int32_t id : {1, 4, 5, 18, 30, -1}) {
        expectRunTimeFailure([id] { GetPixelFormat(id); }, "Pixelformat not supported\\.", kFormatFile);
    }
    // The reverse map fails with its own message for a device format that has no engine id.
    expectRunTimeFailure([] { GetEnginePixelFormat(Format::Index16); }, "Unknown source format", kFormatFile);
}

TEST(TextureDeviceTest, CreationRefusesAFormatWithoutDeviceFormatAndCreatesOnce)
{
    RenderContext& context = dx9Context();
    Texture2D texture("R8G8B8A8");
    texture.setFormat(4);
    // Format 4 has no device format, so creation throws before any device object exists.
    expectRunTimeFailure([&] { context.createTexture(texture); }, "Pixelformat not supported\\.", kFormatFile);
    EXPECT_EQ(nullptr, texture.getDeviceObject());

    texture.setFormat(3);
    texture.setDimensions(64, 64);
    texture.disableMipmaps();
    // With mipmaps off, a 64x64 A8R8G8B8 texture takes exactly 64*64*4 = 16384 bytes of the
    // reported texture memory.
    const std::uint32_t memoryBefore = context.getAvailableTextureMemory();
    context.createTexture(texture);
    EXPECT_EQ(memoryBefore - 64u * 64u * 4u, context.getAvailableTextureMemory());
    void* created = texture.getDeviceObject();
    ASSERT_NE(nullptr, created);
    // Log position taken before the second create, so only the lines that call adds are compared.
    const std::size_t before = dx9LogLines().size();
    context.createTexture(texture);
    EXPECT_EQ(created, texture.getDeviceObject());
    const std::vector<std::string> lines = dx9LogLines();
    EXPECT_EQ(std::vector<std::string>{"Texture is already created"},
              std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()));
    context.releaseTexture(texture);
    EXPECT_EQ("Releasing texture: R8G8B8A8", dx9LogLines().back());
    const std::size_t released = dx9LogLines().size();
    context.releaseTexture(texture);  // nothing left: no second release, no log line
    EXPECT_EQ(nullptr, texture.getDeviceObject());
    EXPECT_EQ(released, dx9LogLines().size());
}

TEST(TextureDeviceTest, TextureWithoutImagesIsNotMarkedUploaded)
{
    RenderContext& context = dx9Context();
    Texture2D texture("Empty");
    texture.setDimensions(4, 4);
    texture.disableMipmaps();
    // Two attempts show that a refused upload leaves the texture unchanged: it stays not uploaded
    // and logs the same line each time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        context.uploadTexture(texture);
        EXPECT_FALSE(texture.isUploaded());
        EXPECT_EQ("The texture Empty has no image to upload", dx9LogLines().back());
    }
    // Once it has an image, the upload sends it.
    texture.addImage(solidImage(4, 4, 10, 20, 30));
    context.uploadTexture(texture);
    EXPECT_TRUE(texture.isUploaded());
    // Only the first texel is compared: the image's 10, 20, 30 read back as 30, 20, 10, the
    // device's blue-first order.
    const auto bytes = levelBytes(static_cast<Platform::GfxTexture*>(texture.getDeviceObject()), 0);
    EXPECT_EQ(std::vector<std::uint8_t>({30, 20, 10}), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 3));
    context.releaseTexture(texture);
}

TEST(TextureDeviceTest, MipmappedUploadFillsEveryLevelFromHalvedImages)
{
    RenderContext& context = dx9Context();
    Texture2D texture("Mipmapped");
    // 256x128 with mipmaps gives nine levels, 256, 128, 64, 32, 16, 8, 4, 2 and 1 wide. The height
    // reaches 1 at level 7 and stays there, so level 8 is 1x1.
    texture.setDimensions(256, 128);
    texture.addImage(solidImage(256, 128, 200, 100, 50));
    context.uploadTexture(texture);
    auto* device = static_cast<Platform::GfxTexture*>(texture.getDeviceObject());
    ASSERT_EQ(9u, device->levelCount());
    // A 1x1 four-byte level gives four bytes, and the solid colour halves to the same colour all
    // the way down.
    const auto last = levelBytes(device, 8);
    ASSERT_EQ(4u, last.size());
    // Blue, green, red; a three-byte image converts with alpha 0.
    EXPECT_EQ(std::vector<std::uint8_t>({50, 100, 200, 0}), last);
    context.releaseTexture(texture);
}

TEST(TextureDeviceTest, UploadConvertsToTheTextureFormatAndRefusesAWrongSize)
{
    RenderContext& context = dx9Context();
    Texture2D red("Red565");
    // Format 6 is R5G6B5 in the table above.
    red.setFormat(6);
    red.setDimensions(1, 1);
    red.disableMipmaps();
    red.addImage(solidImage(1, 1, 255, 0, 0));
    context.uploadTexture(red);
    // Pure red packs to 0xF800: red 255 keeps its top five bits in bits 11 to 15, and green and
    // blue are 0. Stored low byte first, this reads 0x00, 0xF8.
    EXPECT_EQ(std::vector<std::uint8_t>({0x00, 0xF8}), levelBytes(static_cast<Platform::GfxTexture*>(red.getDeviceObject()), 0));
    context.releaseTexture(red);

    Texture2D wrong("WrongSize");
    wrong.setDimensions(8, 8);
    wrong.disableMipmaps();
    // A 4x4 image for an 8x8 texture trips the size enforcement, whose text is the condition as
    // written in the source, matched whole.
    wrong.addImage(solidImage(4, 4, 1, 2, 3));
    expectEnforcement([&] { context.uploadTexture(wrong); },
                      std::string("Enforcement 'image->width() == surfaceDesc.Width && image->height() == "
                                  "surfaceDesc.Height' failed with message 'Invalid image size' in file '") +
                          kTextureFile + "'");
    EXPECT_FALSE(wrong.isUploaded());
    static_cast<Platform::GfxTexture*>(wrong.getDeviceObject())->unlockRect(0);
    context.releaseTexture(wrong);
}

TEST(TextureDeviceTest, CubeUploadRunsItsGeneratorAndCopiesEveryFace)
{
    RenderContext& context = dx9Context();
    TextureCube cube("Normalizer");
    // One level of 4x4 faces, created blank. The upload runs the generator set below to fill them.
    cube.setNumLevels(1);
    cube.setSize(4);
    SharedPtr<CubeImage> faces(new CubeImage());
    faces->create(4, IMAGETYPE_R8G8B8);
    cube.addLevel(faces);
    cube.setGenerator(SharedPtr<TextureGenerator>(new NormalizerGenerator()));
    context.uploadCubeTexture(cube);
    ASSERT_TRUE(cube.isUploaded());

    auto* device = static_cast<Platform::GfxCubeTexture*>(cube.getDeviceObject());
    // Expected centre texel per face, in the device's blue, green, red order. Three of the six
    // faces are checked.
    struct FaceCase
    {
        Platform::CubeFace face;
        std::uint8_t b, g, r;
    } cases[] = {
        {Platform::CubeFace::PositiveZ, 255, 127, 127},
        {Platform::CubeFace::PositiveX, 127, 127, 255},
        {Platform::CubeFace::NegativeY, 127, 0, 127},
    };
    for (const FaceCase& c : cases) {
        Platform::LockedRect locked{};
        ASSERT_EQ(S_OK, device->lockRect(c.face, 0, locked, nullptr, Platform::LOCK_READONLY));
        // Texel (2, 2) of the 4x4 face: two rows down by the pitch, two texels across at four
        // bytes each.
        const auto* centre = static_cast<const std::uint8_t*>(locked.bits) + 2 * locked.pitch + 2 * 4;
        EXPECT_EQ(c.b, centre[0]) << static_cast<int>(c.face);
        EXPECT_EQ(c.g, centre[1]) << static_cast<int>(c.face);
        EXPECT_EQ(c.r, centre[2]) << static_cast<int>(c.face);
        device->unlockRect(c.face, 0);
    }
    context.releaseCubeTexture(cube);
}

TEST(TextureDeviceTest, VolumeUploadTakesWholeSlicesOfItsOwnSize)
{
    RenderContext& context = dx9Context();
    Texture3D volume("Volume");
    // A volume with no volume image is refused with a log line rather than an exception, as in the
    // 2D case.
    volume.setNumLevels(1);
    volume.setDimensions(4, 2, 2);
    context.uploadVolumeTexture(volume);
    EXPECT_FALSE(volume.isUploaded());
    EXPECT_EQ("The volume texture Volume has no volume image to upload", dx9LogLines().back());

    // Three-byte slices reach the device as whole four-byte rows.
    SharedPtr<VolumeImage> slices(new VolumeImage());
    // Each slice is 4x2, the volume's width and height, and there are two of them, its depth.
    slices->addSlice(solidImage(4, 2, 1, 2, 3));
    slices->addSlice(solidImage(4, 2, 4, 5, 6));
    volume.addVolume(slices);
    context.uploadVolumeTexture(volume);
    ASSERT_TRUE(volume.isUploaded());
    auto* device = static_cast<Platform::GfxVolumeTexture*>(volume.getDeviceObject());
    Platform::LockedBox box{};
    ASSERT_EQ(S_OK, device->lockBox(0, box, Platform::LOCK_READONLY));
    const auto* bits = static_cast<const std::uint8_t*>(box.bits);
    // Second slice, second row, fourth texel at four bytes each: the box's last texel, which must
    // hold the second slice's colour 4, 5, 6 stored as 6, 5, 4.
    const std::uint8_t* lastTexel = bits + box.slicePitch + box.rowPitch + 3 * 4;
    EXPECT_EQ(std::vector<std::uint8_t>({6, 5, 4}), std::vector<std::uint8_t>(lastTexel, lastTexel + 3));
    device->unlockBox(0);
    context.releaseVolumeTexture(volume);

    Texture3D small("SmallSlices");
    small.setNumLevels(1);
    small.setDimensions(4, 2, 1);
    SharedPtr<VolumeImage> tooSmall(new VolumeImage());
    // A 2x2 slice against a 4x2 volume is refused with an exception, unlike a missing image, which
    // only logs.
    tooSmall->addSlice(solidImage(2, 2, 1, 2, 3));
    small.addVolume(tooSmall);
    EXPECT_THROW(context.uploadVolumeTexture(small), GeneralException);
    EXPECT_FALSE(small.isUploaded());
    static_cast<Platform::GfxVolumeTexture*>(small.getDeviceObject())->unlockBox(0);
    context.releaseVolumeTexture(small);
}

TEST(TextureDeviceTest, FormatsAndSurfaceTypesWithoutUploadOrDrawAreNotImplemented)
{
    RenderContext& context = dx9Context();
    // A4R4G4B4 has a device format but no copy into it.
    Texture2D packed("Packed4444");
    // Format 10 is A4R4G4B4 in the table above.
    packed.setFormat(10);
    packed.setDimensions(2, 2);
    packed.disableMipmaps();
    packed.addImage(solidImage(2, 2, 1, 2, 3));
    expectNotImplemented([&] { context.uploadTexture(packed); }, "Unsupported texture format", kTextureFile);
    EXPECT_FALSE(packed.isUploaded());
    static_cast<Platform::GfxTexture*>(packed.getDeviceObject())->unlockRect(0);
    context.releaseTexture(packed);

    Texture3D volume("Volume4444");
    volume.setFormat(10);
    volume.setNumLevels(1);
    volume.setDimensions(2, 2, 1);
    SharedPtr<VolumeImage> slices(new VolumeImage());
    slices->addSlice(solidImage(2, 2, 1, 2, 3));
    volume.addVolume(slices);
    // The volume upload refuses the same format with the same message.
    expectNotImplemented([&] { context.uploadVolumeTexture(volume); }, "Unsupported texture format", kTextureFile);
    EXPECT_FALSE(volume.isUploaded());
    context.releaseVolumeTexture(volume);

    // Surface types 6 and -1 are refused by the primitive-type map with a not-implemented error
    // from the states source file.
    for (const std::int32_t surfaceType : {6, -1}) {
        expectNotImplemented([surfaceType] { GetPrimitiveType(surfaceType); }, "No support for this surface type",
                             "src/DX9/Z3D_RenderContextStatesDX9.cpp");
    }
}

TEST(TextureDeviceTest, RenderTextureDeviceObjectsAreReleasedOnce)
{
    RenderContext& context = dx9Context();
    RenderTexture2D target("Once", 16, 8, false);
    auto* texture = static_cast<Platform::GfxTexture*>(target.getTexture()->getDeviceObject());
    ASSERT_NE(nullptr, texture);
    // The colour surface is the texture's own device object, not a separate surface.
    EXPECT_EQ(texture, target.getColorSurface());
    // The depth surface is made at the target's size, 16x8.
    context.createDepthStencilSurface(target);
    auto* depth = static_cast<Platform::GfxSurface*>(target.getDepthSurface());
    Platform::SurfaceDesc desc{};
    depth->getDesc(desc);
    EXPECT_EQ(16u, desc.width);
    EXPECT_EQ(8u, desc.height);

    // The target's release (as its destructor does) leaves the texture to the texture.
    context.releaseRenderTarget(target);
    EXPECT_EQ(nullptr, target.getColorSurface());
    EXPECT_EQ(nullptr, target.getDepthSurface());
    // A reference count of one means the target's release dropped only its own hold, and the
    // texture object remains with the Texture it belongs to.
    EXPECT_EQ(1u, texture->refCount());
    // Binding the released target must still work. The window is then bound again as the target.
    context.setRenderTarget(target);
    context.setRenderTarget(dx9Window());

    // Releasing the render texture clears the texture's device object. The colour surface pointer
    // is then put back by hand to show that binding checks the texture, not the surface.
    context.releaseRenderTexture(target);
    EXPECT_EQ(nullptr, target.getTexture()->getDeviceObject());
    // A released render texture is not drawn into through a stale handle.
    target.setColorSurface(texture);
    expectEnforcement([&] { context.setRenderTarget(target); },
                      std::string("Enforcement 'texture!=0' failed with message 'Render Texture not created' in file '") +
                          kFormatFile + "'");
    // Cleared so nothing later reaches the released object through the target.
    target.setColorSurface(nullptr);
}

TEST(TextureDeviceTest, RenderTextureWithoutDepthKeepsTheBoundDepthSurface)
{
    RenderContext& context = dx9Context();
    RenderTexture2D target("NoDepth", 64, 64, false);
    // Binding a target without its own depth surface must leave the window's depth surface bound.
    context.setRenderTarget(target);
    Platform::GfxSurface* bound = nullptr;
    ASSERT_EQ(S_OK, dx9Device().getDepthStencilSurface(&bound));
    EXPECT_EQ(dx9Window().getDepthSurface(), bound);
    // Gives back the reference the query handed out.
    bound->release();
    context.setRenderTarget(dx9Window());
    target.releaseResources();
}

TEST(TextureDeviceTest, CubeFacesBecomeTargetsInEngineFaceOrder)
{
    RenderContext& context = dx9Context();
    RenderTextureCube target("CubeTarget", 8, false);
    // Each engine face index 0 to 5 binds one face. The bound surface's layer must equal the
    // device face that GetCubeMapFace maps it to.
    for (int face = 0; face < 6; ++face) {
        context.setRenderTarget(target, face);
        Platform::GfxSurface* bound = nullptr;
        ASSERT_EQ(S_OK, dx9Device().getRenderTarget(0, &bound));
        EXPECT_EQ(static_cast<int>(GetCubeMapFace(face)), bound->layer()) << face;
        bound->release();
    }
    context.setRenderTarget(dx9Window());
    auto* cube = static_cast<Platform::GfxCubeTexture*>(target.getTexture()->getDeviceObject());
    // Back at one reference once the window is bound again, because each face surface fetched
    // above was released.
    EXPECT_EQ(1u, cube->refCount());
    target.releaseResources();
    target.getTexture()->unload();
}

}  // namespace
}  // namespace Zelk3D::DX9
