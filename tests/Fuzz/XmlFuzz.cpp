// The XML parser: parse, write, parse again. What the writer writes the parser must read back,
// and a second write must give the same bytes.
#include "FuzzTarget.h"

#include "Base/Z3D_ExceptionBase.h"
#include "Common/Xml/Z3D_XMLParser.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

std::string written(const Zelk3D::XMLDocument& document)
{
    std::ostringstream out;
    Zelk3D::XMLParser writer;
    writer.setOutputStream(&out);
    writer.write(document);
    return out.str();
}

Zelk3D::SharedPtr<Zelk3D::XMLDocument> parsed(const std::string& text)
{
    std::istringstream in(text);
    Zelk3D::XMLParser parser;
    parser.setInputStream(&in);
    return parser.parse();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string first;
    try {
        first = written(*parsed(Zelk3D::Fuzz::bytesOf(data, size)));
    } catch (const Zelk3D::ExceptionBase&) {
        return 0;
    }
    std::string second;
    try {
        second = written(*parsed(first));
    } catch (const Zelk3D::ExceptionBase& e) {
        std::fprintf(stderr, "The parser refuses what the writer wrote: %s\n", e.message().c_str());
        std::abort();
    }
    if (second != first) {
        std::fprintf(stderr, "A second write differs from the first\n");
        std::abort();
    }
    return 0;
}
