// The four buffer pools of the render context.
#include "DX9/Z3D_BufferManager.h"

namespace Zelk3D::DX9 {

// All four pools start from the same size, each counting its own units, and make their buffers
// through the same device source.
BufferManager::BufferManager(std::uint32_t size, const DeviceSource& device)
    : staticIndices(size, device), dynamicIndices(size, device), staticVertices(size, device),
      dynamicVertices(size, device)
{
}

BufferManager::~BufferManager()
{
    destroyBuffers();
}

void BufferManager::destroyBuffers()
{
    staticIndices.destroyBuffers();
    dynamicIndices.destroyBuffers();
    staticVertices.destroyBuffers();
    dynamicVertices.destroyBuffers();
}

}  // namespace Zelk3D::DX9
