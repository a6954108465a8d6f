// The flags' XML form, colour packing and the index range check of the data arrays.
#include "Common/Geometry/Z3D_DataArray.h"

#include "Common/Geometry/Z3D_GeometryFailure.h"
#include "Common/Serialization/Z3D_Serialization.h"

namespace Zelk3D {

void DataArray::serialize(Serializer& serializer)
{
    serializer.attribute("Dynamic", m_dynamic);
    serializer.attribute("WriteOnly", m_writeOnly);
}

void DataArray::deserialize(Deserializer& deserializer)
{
    deserializer.attribute("Dynamic", m_dynamic);
    deserializer.attribute("WriteOnly", m_writeOnly);
}

void IndexArray::throwIndexOutOfRange(std::int64_t index)
{
    Z3D_GEOMETRY_FAIL("Vertex index " + std::to_string(index) + " does not fit in a 16-bit index");
}

void ColorArray::add(const GColor4<unsigned char>& color)
{
    push_back(toARGB(color));
}

}  // namespace Zelk3D
