// The overlay effects: flat pictures drawn over whatever the other layers drew in the same
// frame, each a textured quad with a material of its own drawn once per frame by the renderer's
// overlay pass: the title, a full-screen flash, the lyric captions, the frame pictures drawn
// multiplied, and the greetings slideshow. None of them uses a scene.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "zds/ZDS_Effect.h"

#include <string>
#include <vector>

namespace Zelk3D {
class Surface;
class Texture;
}

namespace Zelk3D::Kova {

// The title, scaled in two rhythms and added with the "Intensity" brightness.
class Sollmira : public Zelk3D::Effect
{
public:
    Sollmira();
    ~Sollmira() override;
    void render(float localTime) override;
    const SharedPtr<Zelk3D::Surface>& getQuad() const { return m_quad; }

private:
    SharedPtr<Zelk3D::Surface> m_quad;
    FloatParam* m_intensity;
};

// The whole frame brightened by "Strength".
class Flash : public Zelk3D::Effect
{
public:
    Flash();
    ~Flash() override;
    void render(float localTime) override;
    const SharedPtr<Zelk3D::Surface>& getQuad() const { return m_quad; }

private:
    FloatParam* m_strength;
    SharedPtr<Zelk3D::Surface> m_quad;
};

// A lyric line's picture, a band across the frame that breathes and jumps by "Hop".
class Lyrics : public Zelk3D::Effect
{
public:
    // The effect name (the lyric line) and the picture's base name in ".\misc".
    Lyrics(const std::string& name, const std::string& image);
    ~Lyrics() override;
    void render(float localTime) override;
    const SharedPtr<Zelk3D::Texture>& getTexture() const { return m_texture; }
    const SharedPtr<Zelk3D::Surface>& getQuad() const { return m_quad; }

private:
    FloatParam* m_hop;
    SharedPtr<Zelk3D::Texture> m_texture;
    SharedPtr<Zelk3D::Surface> m_quad;
};

// A full-screen picture multiplied into the frame: white keeps the show, dark covers it.
class Overlay : public Zelk3D::Effect
{
public:
    // The effect name, which is also the picture's base name in ".\misc".
    explicit Overlay(const std::string& name);
    ~Overlay() override;
    void render(float localTime) override;
    const SharedPtr<Zelk3D::Texture>& getTexture() const { return m_texture; }
    const SharedPtr<Zelk3D::Surface>& getQuad() const { return m_quad; }

private:
    SharedPtr<Zelk3D::Texture> m_texture;
    SharedPtr<Zelk3D::Surface> m_quad;
};

// Thirteen greeting pictures in turn, one every 120/199 s, each fading in and out in its slot.
class Greets : public Zelk3D::Effect
{
public:
    static const int NUM_PICTURES = 13;

    Greets();
    ~Greets() override;
    void render(float localTime) override;
    const SharedPtr<Zelk3D::Texture>& getTexture(int index) const { return m_textures[std::size_t(index)]; }
    const SharedPtr<Zelk3D::Surface>& getQuad() const { return m_quad; }

private:
    FloatParam* m_brightness;
    std::vector<SharedPtr<Zelk3D::Texture>> m_textures;
    SharedPtr<Zelk3D::Surface> m_quad;
};

}  // namespace Zelk3D::Kova
