// Bones and their element: the node keys and the id.
#include "Common/Scene/Z3D_Bone.h"

#include "Common/Serialization/Z3D_Serialization.h"

namespace Zelk3D {

Bone::Bone(const std::string& name, std::uint16_t id) : Node(name, NODETYPE_BONE), m_id(id) {}

Bone::~Bone() {}

SharedPtr<Node> Bone::clone()
{
    return SharedPtr<Node>(new Bone(*this));
}

void Bone::serialize(Serializer& serializer)
{
    Node::serialize(serializer);
    serializer.attribute("Id", m_id);
}

void Bone::deserialize(Deserializer& deserializer)
{
    Node::deserialize(deserializer);
    deserializer.attribute("Id", m_id);
}

}  // namespace Zelk3D
