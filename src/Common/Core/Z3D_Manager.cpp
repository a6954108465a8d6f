// The search-path lookup shared by the resource managers.
#include "Common/Core/Z3D_Manager.h"

#include "Base/Z3D_Log.h"
#include "Platform/FilePath.h"

namespace Zelk3D {

namespace {

// A folder opens as a stream here, but holds nothing to read: only regular files count.
std::unique_ptr<std::ifstream> tryOpen(const std::string& name, bool& opened)
{
    auto stream = std::make_unique<std::ifstream>(Platform::openInput(name, std::ios::in | std::ios::binary));
    opened = stream->good() && Platform::fileExists(name);
    return stream;
}

}  // namespace

Manager::Manager(const char* name) : m_name(name) {}

Manager::~Manager() = default;

void Manager::addSearchPath(const Path& path)
{
    logMessage("Adding search path: " + path.toString() + " to " + m_name);
    m_searchPaths.push_back(Path(path));
}

std::unique_ptr<std::ifstream> Manager::open(const std::string& name) const
{
    bool opened = false;
    std::unique_ptr<std::ifstream> stream = tryOpen(name, opened);
    for (auto it = m_searchPaths.begin(); !opened && it != m_searchPaths.end(); ++it) {
        Path candidate(*it);
        candidate.append(name);
        stream = tryOpen(candidate.toString(), opened);
    }
    if (!opened && stream->good()) {
        // The last attempt named a folder: report it as not opened.
        stream->setstate(std::ios::failbit);
    }
    return stream;
}

}  // namespace Zelk3D
