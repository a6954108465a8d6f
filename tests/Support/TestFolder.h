// Working folders for tests, and access to the run folder's content (shaders, fonts, pictures).
#pragma once

#include <filesystem>
#include <string>

namespace Zelk3D::TestSupport {

// Makes a unique folder under the system's temporary folder and enters it; leaves and removes
// it on destruction.
class TemporaryWorkingFolder
{
public:
    TemporaryWorkingFolder();
    ~TemporaryWorkingFolder();
    TemporaryWorkingFolder(const TemporaryWorkingFolder&) = delete;
    TemporaryWorkingFolder& operator=(const TemporaryWorkingFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};

// The build's run folder (content copied and generated at build time); ZELK_DATA_DIR overrides.
std::filesystem::path runFolder();

// The project's source folder; ZELK_SOURCE_DIR overrides.
std::filesystem::path sourceFolder();

// Links each entry of the run folder (DX9Shaders, Fonts, textures, ...) into the current working
// folder, so that the engine finds its content by relative names.
void linkRunContent();

// The whole of a text file.
std::string readFile(const std::filesystem::path& path);

}  // namespace Zelk3D::TestSupport
