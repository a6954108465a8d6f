// Helpers shared by the geometry tests: catching an exception by its exact class, finding the
// source line that a located failure names, reading the log, and surfaces built by hand.
#pragma once

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Exceptions.h"
#include "Base/Z3D_Log.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Support/RecordingRenderContext.h"
#include "Support/TestFolder.h"
#include "Support/EngineServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace Zelk3D::TestSupport {

template <class E, class F>
E catchException(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return e;
    } catch (...) {
        ADD_FAILURE() << "another exception class was thrown";
        throw;
    }
    throw std::logic_error("no exception was thrown");
}

// The 1-based line of the first line of a project source file that contains the text; 0 when
// none does.
inline int lineOf(const std::string& file, const std::string& text)
{
    std::ifstream in(sourceFolder() / file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.find(text) != std::string::npos) {
            return n;
        }
    }
    ADD_FAILURE() << "'" << text << "' not found in " << file;
    return 0;
}

// "Exception '<message>' occurred in file '<file>' line:<n>", the line found by its text.
inline std::string located(const std::string& message, const std::string& file, const std::string& lineText)
{
    return "Exception '" + message + "' occurred in file '" + file + "' line:" + std::to_string(lineOf(file, lineText));
}

// The log lines written so far; the log (and its banner) is made first if it does not exist.
inline std::vector<std::string> logLines()
{
    getLog();
    std::ifstream in("log.txt");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// The lines logged after the first `skip` lines.
inline std::vector<std::string> logLinesSince(std::size_t skip)
{
    std::vector<std::string> lines = logLines();
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(std::min(skip, lines.size())), lines.end());
}

// A triangle list filled with the given positions and triangle indices.
inline SharedPtr<TriangleList> makeTriangles(const std::string& name, std::initializer_list<GVector3<float>> positions,
                                             std::initializer_list<int> indices)
{
    SharedPtr<TriangleList> list(new TriangleList(name, static_cast<std::int32_t>(positions.size()),
                                                  static_cast<std::int32_t>(indices.size() / 3)));
    list->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS, false);
    std::int32_t i = 0;
    for (const GVector3<float>& p : positions) {
        list->vertices()[i++] = p;
    }
    i = 0;
    for (int index : indices) {
        list->indices()[i++] = static_cast<std::uint16_t>(index);
    }
    return list;
}

// Installs a recording render context and a texture manager (materials take their default maps
// from it) in the process's engine for the life of a test.
class RecordingEngine
{
public:
    RecordingEngine() : m_context(Config())
    {
        if (!EngineBase::instance()) {
            EngineBase::create("GeometryTest", 0);
        }
        EngineServices::set(EngineServices::context, static_cast<RenderContextBase*>(&m_context));
        EngineServices::set(EngineServices::textures, &m_textures);
    }
    ~RecordingEngine()
    {
        EngineServices::set(EngineServices::textures, static_cast<TextureManager*>(nullptr));
        EngineServices::set(EngineServices::context, static_cast<RenderContextBase*>(nullptr));
    }

    RecordingRenderContext& context() { return m_context; }

private:
    // Declared first so that the textures, which unload through it, die before it.
    RecordingRenderContext m_context;
    TextureManager m_textures;
};

}  // namespace Zelk3D::TestSupport
