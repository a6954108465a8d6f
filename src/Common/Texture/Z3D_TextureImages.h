// The image sets of one mip level of the volume and cube textures: a volume's depth slices and
// a cube's six faces.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Core/Z3D_SharedObject.h"
#include "Image/Z3D_Image.h"

#include <cstdint>
#include <vector>

namespace Zelk3D {

class VolumeImage : public SharedObject
{
public:
    // No slices.
    VolumeImage() = default;
    // depth new slices of width x height, image type 4.
    VolumeImage(std::int32_t width, std::int32_t height, std::int32_t depth);

    // Slice indices must lie in the list.
    SharedPtr<Image> getSlice(std::int32_t index) const;
    void setSlice(std::int32_t index, const SharedPtr<Image>& image);
    void addSlice(const SharedPtr<Image>& image) { m_slices.push_back(image); }
    std::int32_t getNumSlices() const { return static_cast<std::int32_t>(m_slices.size()); }

private:
    std::vector<SharedPtr<Image>> m_slices;
};

// Faces 0..5: -X, +X, -Y, +Y, -Z, +Z.
class CubeImage : public SharedObject
{
public:
    static const std::int32_t NUM_FACES = 6;

    // Six empty faces.
    CubeImage() = default;
    // Shares the six images.
    CubeImage(const CubeImage& other) = default;

    // Six new images of size x size and the type.
    void create(std::int32_t size, std::int32_t imageType);
    // Face indices must be 0..5.
    SharedPtr<Image> getFace(std::int32_t face) const;
    void setFace(std::int32_t face, const SharedPtr<Image>& image);
    // A new cube image whose faces are the halves of these.
    SharedPtr<CubeImage> halfSize() const;

private:
    SharedPtr<Image> m_faces[NUM_FACES];
};

}  // namespace Zelk3D
