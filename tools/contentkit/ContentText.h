// Text drawn with FreeType from a TrueType face into a coverage mask, for the content generators
// that letter their pictures (titles, captions, the loading screen).
#pragma once

#include "ContentPicture.h"

#include <filesystem>
#include <string>

namespace contentkit {

// A one-channel picture just large enough for the text at the pixel size (one line, Latin-1),
// holding each pixel's coverage 0..255.
Picture renderText(const std::filesystem::path& face, int pixelSize, const std::string& text);

// Where the DejaVu faces are (the build passes ZELK_FONT_FACES).
std::filesystem::path fontFaces();

}  // namespace contentkit
