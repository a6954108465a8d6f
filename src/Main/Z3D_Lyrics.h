// The song's five lyric lines, which name the five lyric effects. They are written down once, in
// "lyrics.txt" (one line each); the timeline and the lyric pictures are made from the same file.
#pragma once

#include <array>
#include <string>

namespace Zelk3D {

using LyricLines = std::array<std::string, 5>;

// Reads the five lines of the file (a trailing carriage return is dropped). A file that cannot
// be read, or that holds other than five non-empty lines, throws a GeneralException naming it.
LyricLines readLyricLines(const std::string& fileName);

}  // namespace Zelk3D
