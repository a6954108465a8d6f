// Reading the lyric lines.
#include "Main/Z3D_Lyrics.h"

#include "Base/Z3D_Exceptions.h"
#include "Platform/FilePath.h"

#include <fstream>
#include <vector>

namespace Zelk3D {

LyricLines readLyricLines(const std::string& fileName)
{
    // The name goes through the platform's resolution, which tolerates backslashes and a different
    // letter case.
    std::ifstream file = Platform::openInput(fileName);
    if (!file) {
        throw GeneralException("Unable to read the lyric lines from " + fileName, -1);
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        // This strips the carriage return that Windows line endings leave behind, so "line\r"
        // becomes "line".
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    // A final empty line is the file's last line break, not a line of its own.
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    LyricLines result;
    // The array type fixes the count at 5. A file with 6 lines fails as "holds 6 lines", and so
    // does one with 4.
    if (lines.size() != result.size()) {
        throw GeneralException(fileName + " holds " + std::to_string(lines.size()) + " lines; the show has 5 lyric lines",
                               -1);
    }
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (lines[i].empty()) {
            throw GeneralException("Lyric line " + std::to_string(i + 1) + " of " + fileName + " is empty", -1);
        }
        result[i] = lines[i];
    }
    return result;
}

}  // namespace Zelk3D
