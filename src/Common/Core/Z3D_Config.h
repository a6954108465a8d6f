// The display configuration: DisplayMode (size, pixel format and refresh rate of a screen mode)
// and Config (the settings the engine is configured with), read from "config.xml".
#pragma once

#include "Common/Core/Z3D_SharedObject.h"

#include <cstdint>
#include <string>

namespace Zelk3D {

class AdapterBase;
class Deserializer;
class Serializer;
class Viewport;

class DisplayMode : public SharedObject
{
public:
    // 0 x 0, format 3 (A8R8G8B8), 60 Hz.
    DisplayMode();
    DisplayMode(std::uint32_t width, std::uint32_t height, std::int32_t format, std::int32_t refresh);
    DisplayMode(const DisplayMode& other);
    DisplayMode& operator=(const DisplayMode& other);

    // "<width>x<height>@<refresh>Hz"; the format is not shown.
    std::string toString() const;

    // Attributes "Width", "Height", "Depth" and "Refresh" on the current element. The depth is
    // always written as 32, whatever the format.
    void serialize(Serializer& serializer);
    // Absent "Width", "Height" or "Refresh" leave their fields unchanged; "Depth" is required:
    // 16 gives format 6 (R5G6B5), 32 format 3 (A8R8G8B8), anything else or nothing throws
    // "Config specified unknown bitdepth" (code -1) after the other three have been stored.
    void deserialize(Deserializer& deserializer);

    std::uint32_t width;
    std::uint32_t height;
    std::int32_t format;  // pixel-format id
    std::int32_t refresh;  // Hz
};

// A plain value: copies share the viewport and adapter pointers, which are never owned.
class Config
{
public:
    // Empty name and profile, one back buffer, windowed, vertical sync, the default display
    // mode, no viewport, the first adapter, no multisampling, 0 samples.
    Config();
    Config(const Config& other);
    Config& operator=(const Config& other);
    // Not virtual: configurations are values, never deleted through a base pointer. The
    // viewport and adapter are not touched.
    ~Config();

    // Reads the first top-level "Config" element of the file; a document without one leaves
    // the values as they are. An unreadable file fails with the deserializer's
    // "Invalid input stream state", a malformed one with the parser's error.
    void load(const std::string& fileName);

    // Writes the fields into the current element ("Config"): attributes, the "DisplayMode"
    // element and, when a viewport is set, the "Viewport" element.
    virtual void serialize(Serializer& serializer);
    // Reads the fields of the current element. Booleans are true only for the text "true";
    // absent keys take the defaults, except Name, Profile and the display mode, which are kept.
    // "Viewport" is never read.
    virtual void deserialize(Deserializer& deserializer);

    std::string Name;
    std::string Profile;
    std::int32_t BackBufferCount;
    bool Windowed;
    bool VSync;
    DisplayMode displayMode;
    Viewport* viewport;  // nothing sets it; written when set
    AdapterBase* adapter;  // null: the first adapter; never stored in the file
    bool MultiSampling;
    std::int32_t Samples;
};

}  // namespace Zelk3D
