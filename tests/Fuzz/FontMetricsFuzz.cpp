// The font metrics reader: the bytes as a font's ".ini" file. Without an engine the font then
// finds no texture manager for its sheet, which ends every load after the metrics were read.
#include "FuzzTarget.h"

#include "Base/Z3D_ExceptionBase.h"
#include "Common/Text/Z3D_Font.h"

#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::filesystem::create_directory("Fonts");
    {
        std::ofstream out("Fonts/fuzz.ini", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    for (const unsigned int cellsPerRow : {16u, 0u}) {
        Zelk3D::Font font("fuzz", cellsPerRow);
        try {
            font.load();
        } catch (const Zelk3D::ExceptionBase&) {
        }
        (void)font.getTextWidth("The quick brown fox");
        (void)font.getHeight();
    }
    return 0;
}
