// Resource construction and copying.
#include "Common/Core/Z3D_Resource.h"

namespace Zelk3D {

Resource::Resource(const std::string& name, ResourceType type)
    : m_name(name), m_type(type), m_uploaded(false), m_deviceObject(nullptr)
{
}

Resource::~Resource() = default;

}  // namespace Zelk3D
