// Bones: scene nodes of type "bone" with a 16-bit id, made by skeletons.
#pragma once

#include "Common/Scene/Z3D_Node.h"

namespace Zelk3D {

class Bone : public Node
{
public:
    Bone(const std::string& name, std::uint16_t id);
    Bone(const Bone& other) = default;
    ~Bone() override;

    void setId(std::uint16_t id) { m_id = id; }
    std::uint16_t getId() const { return m_id; }

    // The node part as Node's copy, the same id.
    SharedPtr<Node> clone() override;
    // The node keys (type "bone"), then "Id".
    void serialize(Serializer& serializer) override;
    // The node keys; an absent "Id" keeps the id.
    void deserialize(Deserializer& deserializer) override;

private:
    std::uint16_t m_id;
};

}  // namespace Zelk3D
