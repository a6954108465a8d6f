// The particle morpher: every pixel of a credits picture becomes a particle of the pixel's
// colour; the particles swing between a fixed random scatter and their place in the picture,
// and while they are scattered the next picture takes over. One dynamic surface of four-vertex
// quads, drawn by the renderer's particle pass after an empty scene of its own set the camera.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Math/Z3D_Color.h"
#include "Common/Math/Z3D_Vector.h"
#include "zds/ZDS_Effect.h"

#include <string>
#include <vector>

namespace Zelk3D {
class Image;
class TriangleList;
}

namespace Zelk3D::Kova {

class ParticleMorpher : public Zelk3D::Effect
{
public:
    static const int NUM_PICTURES = 5;
    static const int RANDOM_SEED = 255362;

    // The effect name and the particle capacity. Creates "MorphScene", the particle surface
    // (uploaded once at the capacity), the scatter, and loads ".\misc\credits1.png" to
    // "credits5.png", showing the first.
    ParticleMorpher(const std::string& name, int maxParticles);
    ~ParticleMorpher() override;

    void render(float localTime) override;

    // Index mod 5; the picture already shown is left as it is. A picture with more pixels than
    // the capacity fails the enforcement "numParticles<=m_maxParticles" and changes nothing.
    void setPicture(int index);
    // At most the capacity: the enforcement "numParticles<=m_maxParticles".
    void setNumParticles(int numParticles);

    int getPictureIndex() const { return m_pictureIndex; }
    int getNumParticles() const { return m_numParticles; }
    int getMaxParticles() const { return m_maxParticles; }
    const Zelk3D::Vector3& getImagePosition(int i) const { return m_imagePositions[std::size_t(i)]; }
    const Zelk3D::Vector3& getScatterPosition(int i) const { return m_scatterPositions[std::size_t(i)]; }
    const Zelk3D::GColor4<unsigned char>& getColor(int i) const { return m_colors[std::size_t(i)]; }
    const Zelk3D::SharedPtr<Zelk3D::TriangleList>& getSurface() const { return m_surface; }

private:
    std::vector<Zelk3D::SharedPtr<Zelk3D::Image>> m_pictures;
    int m_pictureIndex = -1;
    std::vector<Zelk3D::Vector3> m_imagePositions;
    std::vector<Zelk3D::GColor4<unsigned char>> m_colors;
    std::vector<Zelk3D::Vector3> m_scatterPositions;
    int m_maxParticles;
    int m_numParticles = 0;
    Zelk3D::SharedPtr<Zelk3D::TriangleList> m_surface;
};

}  // namespace Zelk3D::Kova
