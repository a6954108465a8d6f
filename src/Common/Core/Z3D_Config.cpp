// Display modes and the configuration, with their "config.xml" keys.
#include "Common/Core/Z3D_Config.h"

#include "Base/Z3D_Exceptions.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Platform/FilePath.h"

namespace Zelk3D {

namespace {
// Pixel-format ids of the two display depths.
constexpr std::int32_t FORMAT_A8R8G8B8 = 3;
constexpr std::int32_t FORMAT_R5G6B5 = 6;
}  // namespace

// By default a 0 by 0 mode in the 32-bit format at 60 Hz.
DisplayMode::DisplayMode() : width(0), height(0), format(FORMAT_A8R8G8B8), refresh(60) {}

DisplayMode::DisplayMode(std::uint32_t width, std::uint32_t height, std::int32_t format, std::int32_t refresh)
    : width(width), height(height), format(format), refresh(refresh)
{
}

// Only the four mode fields are copied; the SharedObject base is built fresh, not copied from
// other.
DisplayMode::DisplayMode(const DisplayMode& other)
    : SharedObject(), width(other.width), height(other.height), format(other.format), refresh(other.refresh)
{
}

// Assigns the mode fields alone and leaves this object's SharedObject part as it was.
DisplayMode& DisplayMode::operator=(const DisplayMode& other)
{
    width = other.width;
    height = other.height;
    format = other.format;
    refresh = other.refresh;
    return *this;
}

std::string DisplayMode::toString() const
{
    // For example 1024x768@60Hz; the format does not appear.
    return std::to_string(width) + "x" + std::to_string(height) + "@" + std::to_string(refresh) + "Hz";
}

void DisplayMode::serialize(Serializer& serializer)
{
    serializer.attribute("Width", width);
    serializer.attribute("Height", height);
    serializer.attribute("Depth", 32);
    serializer.attribute("Refresh", refresh);
}

// Width, height and refresh are read before the depth is checked, so an unknown depth throws with
// those already changed.
void DisplayMode::deserialize(Deserializer& deserializer)
{
    deserializer.attribute("Width", width);
    deserializer.attribute("Height", height);
    std::int32_t depth = 0;
    deserializer.attribute("Depth", depth);
    deserializer.attribute("Refresh", refresh);
    // Only depths 16 and 32 map to a format; any other value is refused.
    if (depth == 16) {
        format = FORMAT_R5G6B5;
    } else if (depth == 32) {
        format = FORMAT_A8R8G8B8;
    } else {
        throw GeneralException("Config specified unknown bitdepth", -1);
    }
}

// One back buffer, windowed, with vsync, no viewport or adapter and no multisampling: the same
// values deserialize falls back to.
Config::Config()
    : BackBufferCount(1),
      Windowed(true),
      VSync(true),
      viewport(nullptr),
      adapter(nullptr),
      MultiSampling(false),
      Samples(0)
{
}

Config::Config(const Config& other) = default;
Config& Config::operator=(const Config& other) = default;
Config::~Config() = default;

void Config::load(const std::string& fileName)
{
    std::ifstream stream = Platform::openInput(fileName);
    Deserializer deserializer(stream, fileName);
    // Without a Config element nothing is read and every field keeps its value.
    if (deserializer.enter("Config")) {
        deserialize(deserializer);
        deserializer.leave();
    }
}

void Config::serialize(Serializer& serializer)
{
    serializer.attribute("Name", Name);
    serializer.attribute("Profile", Profile);
    serializer.attribute("BackBufferCount", BackBufferCount);
    serializer.attribute("Windowed", Windowed);
    serializer.attribute("VSync", VSync);
    serializer.write("DisplayMode", displayMode);
    // The viewport is written only when one is set; the adapter is never written.
    if (viewport) {
        serializer.write("Viewport", *viewport);
    }
    serializer.attribute("MultiSampling", MultiSampling);
    serializer.attribute("Samples", Samples);
}

void Config::deserialize(Deserializer& deserializer)
{
    deserializer.attribute("Name", Name);
    deserializer.attribute("Profile", Profile);
    // Missing keys take these fallbacks; Name, Profile and the display mode are read with none
    // given here.
    deserializer.attribute("BackBufferCount", BackBufferCount, 1);
    deserializer.attribute("Windowed", Windowed, true);
    deserializer.attribute("VSync", VSync, true);
    deserializer.read("DisplayMode", displayMode);
    deserializer.attribute("MultiSampling", MultiSampling, false);
    deserializer.attribute("Samples", Samples, 0);
}

}  // namespace Zelk3D
