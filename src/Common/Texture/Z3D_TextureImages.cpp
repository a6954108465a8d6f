// Volume slices and cube faces.
#include "Common/Texture/Z3D_TextureImages.h"

#include "Base/Z3D_Enforce.h"

namespace Zelk3D {

// Each of the depth slices is its own new Image of width x height; a depth of zero or less leaves
// the slice list empty.
VolumeImage::VolumeImage(std::int32_t width, std::int32_t height, std::int32_t depth)
{
    for (std::int32_t i = 0; i < depth; ++i) {
        m_slices.emplace_back(new Image(width, height, IMAGETYPE_R8G8B8));
    }
}

SharedPtr<Image> VolumeImage::getSlice(std::int32_t index) const
{
    // The bound is the current slice count, so slices appended by addSlice can be read and
    // replaced through the same index range.
    Z3D_ENFORCE(index >= 0 && index < getNumSlices(), "Invalid slice index");
    return m_slices[static_cast<std::size_t>(index)];
}

void VolumeImage::setSlice(std::int32_t index, const SharedPtr<Image>& image)
{
    Z3D_ENFORCE(index >= 0 && index < getNumSlices(), "Invalid slice index");
    m_slices[static_cast<std::size_t>(index)] = image;
}

// All six faces are replaced by fresh square images, whatever faces were set before.
void CubeImage::create(std::int32_t size, std::int32_t imageType)
{
    for (SharedPtr<Image>& face : m_faces) {
        face = SharedPtr<Image>(new Image(size, size, imageType));
    }
}

SharedPtr<Image> CubeImage::getFace(std::int32_t face) const
{
    Z3D_ENFORCE(face >= 0 && face < NUM_FACES, "Invalid cube face");
    return m_faces[face];
}

void CubeImage::setFace(std::int32_t face, const SharedPtr<Image>& image)
{
    Z3D_ENFORCE(face >= 0 && face < NUM_FACES, "Invalid cube face");
    m_faces[face] = image;
}

// Every face must be set before this call, since each one is dereferenced to make its half.
SharedPtr<CubeImage> CubeImage::halfSize() const
{
    SharedPtr<CubeImage> half(new CubeImage());
    for (std::int32_t i = 0; i < NUM_FACES; ++i) {
        half->m_faces[i] = m_faces[i]->halfSize();
    }
    return half;
}

}  // namespace Zelk3D
