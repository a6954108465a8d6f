// Small helpers shared by the XML tests: parse a text, write a document, find a source line.
#pragma once

#include "Base/Z3D_ExceptionBase.h"
#include "Common/Xml/Z3D_XMLDocument.h"
#include "Common/Xml/Z3D_XMLParser.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace Zelk3D::TestSupport {

inline SharedPtr<XMLDocument> parseText(const std::string& text)
{
    std::istringstream in(text);
    XMLParser parser;
    parser.setInputStream(&in);
    return parser.parse();
}

inline std::string writeText(const XMLDocument& document)
{
    std::ostringstream out;
    XMLParser parser;
    parser.setOutputStream(&out);
    parser.write(document);
    return out.str();
}

// The 1-based number of the first line of a project source file that holds the needle, or 0
// when the source folder is unknown (ZELK_SOURCE_DIR is set when tests run through CTest).
inline int sourceLine(const std::string& relativePath, const std::string& needle)
{
    const char* root = std::getenv("ZELK_SOURCE_DIR");
    if (root == nullptr) {
        return 0;
    }
    std::ifstream in(std::string(root) + "/" + relativePath);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.find(needle) != std::string::npos) {
            return n;
        }
    }
    return 0;
}

}  // namespace Zelk3D::TestSupport
