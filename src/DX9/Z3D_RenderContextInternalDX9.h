// Internal to the render context's units: the maps from engine codes to device values, and the
// records of where a surface's and a sub-surface's data lie in the buffer pools.
#pragma once

#include "Common/Core/Z3D_RenderContextBase.h"
#include "Platform/GfxTypes.h"

#include <cstdint>

namespace Zelk3D::DX9 {

template <class T> class IndexBufferStatic;
template <class T> class IndexBufferDynamic;
template <class T> class VertexBufferStatic;
template <class T> class VertexBufferDynamic;

// Device values of the engine's state codes. A code outside its table is a caller error: it
// asserts, and yields the fallback the engine has always had (see each function).
std::uint32_t GetCullMode(CullMode mode);              // none
std::uint32_t GetFillMode(FillMode mode);              // 0
std::uint32_t GetBlendFactor(BlendFactor factor);      // one
std::uint32_t GetCompareFunction(CompareFunction f);   // always
std::uint32_t GetStencilOp(StencilOp op);              // keep
std::uint32_t GetFogMode(FogMode mode);                // none
std::uint32_t GetTextureFilter(TextureFilter filter);  // none
std::uint32_t GetTextureAddress(TextureAddress address);  // wrap
// Engine faces 0..5 are -X, +X, -Y, +Y, -Z, +Z; others give +Z.
Platform::CubeFace GetCubeMapFace(int face);
// The primitive type of a surface type; throws "No support for this surface type" for others.
Platform::PrimitiveType GetPrimitiveType(std::int32_t surfaceType);

// A colour as the device's A8R8G8B8 word: each channel, clamped to 0..1, times 255 truncated.
std::uint32_t packColor(const Color4& color);

// Where a surface's data lies in the pools: offsets count the buffer's units (indices or
// floats), sizes are vertex strides in bytes. The buffers belong to the pools.
struct SurfaceBuffers
{
    IndexBufferStatic<unsigned short>* indices = nullptr;
    IndexBufferDynamic<unsigned short>* dynIndices = nullptr;
    std::uint32_t indexOffset = 0;
    VertexBufferStatic<float>* positions = nullptr;
    VertexBufferStatic<float>* vertices = nullptr;
    std::uint32_t vertexOffset = 0;
    std::uint32_t vertexSize = 0;
    std::uint32_t positionOffset = 0;
    VertexBufferDynamic<float>* dynVertices = nullptr;
    std::uint32_t dynVertexOffset = 0;
    std::uint32_t dynVertexSize = 0;
    // How many vertices and indices the buffers hold for the surface; a draw of more would
    // read data never written.
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
};

// Where a sub-surface's indices lie. Static index arrays go to a static buffer, which drawing
// refuses; the record still names it.
struct SubSurfaceBuffers
{
    IndexBufferDynamic<unsigned short>* dynIndices = nullptr;
    IndexBufferStatic<unsigned short>* staticIndices = nullptr;
    std::uint32_t indexOffset = 0;
};

}  // namespace Zelk3D::DX9
