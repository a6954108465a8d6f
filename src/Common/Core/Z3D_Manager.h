// Manager: base of the managers that load files by bare name, trying the name itself and then
// each of an ordered list of search paths.
#pragma once

#include "Common/Core/Z3D_Path.h"

#include <cstddef>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Zelk3D {

class Manager
{
public:
    // The name is not copied: it must outlive the manager (subclasses pass a literal).
    explicit Manager(const char* name);
    virtual ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    const char* getName() const { return m_name; }

    // Logs "Adding search path: <path> to <name>" and keeps a copy of the path, which joins
    // with "/" whatever the separator it was written with.
    void addSearchPath(const Path& path);
    std::size_t getNumSearchPaths() const { return m_searchPaths.size(); }
    const Path& getSearchPath(std::size_t index) const { return m_searchPaths.at(index); }

    // Opens the file for binary reading under the name itself, else under each search path in
    // order, and returns the first stream that opens. When none does, the last attempt's stream
    // is returned, not good; nothing is logged or thrown, the caller tests the stream.
    std::unique_ptr<std::ifstream> open(const std::string& name) const;

private:
    const char* m_name;
    std::vector<Path> m_searchPaths;
};

}  // namespace Zelk3D
