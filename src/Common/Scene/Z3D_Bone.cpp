// Bones.
#include "Common/Scene/Z3D_Bone.h"

namespace Zelk3D {

Bone::Bone(const std::string& name, std::uint16_t id) : Node(name, NODETYPE_BONE), m_id(id) {}

Bone::~Bone() {}

SharedPtr<Node> Bone::clone()
{
    return SharedPtr<Node>(new Bone(*this));
}

}  // namespace Zelk3D
