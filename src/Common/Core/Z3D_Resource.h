// Resource: a named Serializable with a type code that tells the back end what it holds, an
// uploaded flag and an opaque pointer to the back end's device data.
#pragma once

#include "Common/Core/Z3D_Serializable.h"

#include <cstdint>
#include <string>

namespace Zelk3D {

// Codes 0, 1 and 10 belong to no class.
enum ResourceType : std::int32_t
{
    RESOURCETYPE_TEXTURE = 2,
    RESOURCETYPE_MATERIAL = 3,
    RESOURCETYPE_RENDERPASS = 4,
    RESOURCETYPE_TEXTURELAYER = 5,
    RESOURCETYPE_SURFACE = 6,
    RESOURCETYPE_SUBSURFACE = 7,
    RESOURCETYPE_VERTEXSHADER = 8,
    RESOURCETYPE_FRAGMENTSHADER = 9,
    RESOURCETYPE_SKELETON = 11
};

class Resource : public Serializable
{
public:
    // Not uploaded, no device object.
    Resource(const std::string& name, ResourceType type);
    // Copies all four fields: the copy shares the device object and counts as uploaded when the
    // source was.
    Resource(const Resource& other) = default;
    Resource& operator=(const Resource& other) = default;
    // Leaves the device object alone: its owner releases it through the render context first.
    ~Resource() override;

    std::string getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    ResourceType getType() const { return m_type; }
    bool isTexture() const { return m_type == RESOURCETYPE_TEXTURE; }
    bool isMaterial() const { return m_type == RESOURCETYPE_MATERIAL; }
    bool isSurface() const { return m_type == RESOURCETYPE_SURFACE; }
    bool isSubSurface() const { return m_type == RESOURCETYPE_SUBSURFACE; }
    bool isVertexShader() const { return m_type == RESOURCETYPE_VERTEXSHADER; }
    bool isFragmentShader() const { return m_type == RESOURCETYPE_FRAGMENTSHADER; }
    bool isSkeleton() const { return m_type == RESOURCETYPE_SKELETON; }

    // True while the back end holds the resource's current data; owners that change the data
    // set it false so that the next upload sends it again.
    bool isUploaded() const { return m_uploaded; }
    void setUploaded(bool uploaded) { m_uploaded = uploaded; }

    // The back end's data for this resource; only the back end interprets it.
    void* getDeviceObject() const { return m_deviceObject; }
    void setDeviceObject(void* deviceObject) { m_deviceObject = deviceObject; }

private:
    std::string m_name;
    ResourceType m_type;
    bool m_uploaded;
    void* m_deviceObject;
};

}  // namespace Zelk3D
