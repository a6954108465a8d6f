// A surface's XML form, read as a model reads it: into a triangle list whose arrays came from
// its chunks first (here two triangles), which then prepares itself (bounds, normals, texture
// coordinates, tangents, edges).
#include "FuzzTarget.h"

#include "Base/Z3D_ExceptionBase.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Serialization/Z3D_Serialization.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(Zelk3D::Fuzz::bytesOf(data, size), std::ios::binary);
    try {
        Zelk3D::Deserializer reader(in);
        if (reader.enter("Surface")) {
            Zelk3D::SharedPtr<Zelk3D::TriangleList> surface(new Zelk3D::TriangleList("Fuzz", 4, 2));
            surface->createIndices();
            surface->createVertices();
            const std::uint16_t indices[] = {0, 1, 2, 2, 1, 3};
            for (std::int32_t i = 0; i < 6; ++i) {
                surface->indices()[i] = indices[i];
            }
            for (std::int32_t i = 0; i < 4; ++i) {
                surface->vertices()[i] = Zelk3D::GVector3<float>(float(i % 2), float(i / 2), 0.0f);
            }
            surface->deserialize(nullptr, reader);
            reader.leave();
        }
    } catch (const Zelk3D::ExceptionBase&) {
    }
    return 0;
}
