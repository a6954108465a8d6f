// The configuration reader: the bytes as "config.xml".
#include "FuzzTarget.h"

#include "Base/Z3D_ExceptionBase.h"
#include "Common/Core/Z3D_Config.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        // The inner block closes the stream, so the bytes reach the file before the reader opens
        // it; each input replaces the previous one.
        std::ofstream out("config.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Zelk3D::Config config;
    try {
        // A refusal is an engine exception; anything else escaping is a finding.
        config.load("config.xml");
    } catch (const Zelk3D::ExceptionBase&) {
    }
    return 0;
}
