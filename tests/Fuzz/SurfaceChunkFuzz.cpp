// A surface's chunks, read as a model reads them (the top chunk 0xDEADBEEF, then the arrays by
// identifier), into a triangle list that then prepares itself.
#include "FuzzTarget.h"

#include "Base/Z3D_ExceptionBase.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Serialization/Z3D_BinarySerializer.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(Zelk3D::Fuzz::bytesOf(data, size), std::ios::binary);
    try {
        Zelk3D::BinaryDeserializer reader(in);
        Zelk3D::SharedPtr<Zelk3D::TriangleList> surface(new Zelk3D::TriangleList("Fuzz", 0, 0));
        reader.readChunk(static_cast<std::int32_t>(0xDEADBEEFu), *surface);
        surface->prepare();
    } catch (const Zelk3D::ExceptionBase&) {
    }
    return 0;
}
