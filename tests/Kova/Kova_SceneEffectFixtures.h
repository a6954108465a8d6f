// The scene effects under test, each built once per test program on first use and kept until
// exit (the effect manager lists them until then), and what the picture tests measure.
#pragma once

#include "Kova_EffectTestSupport.h"

namespace Zelk3D::Kova {
class BlobTunnel;
class Environment;
class Harmonics;
class HierarchyTest;
class Plasma;
class Sphere;
class Squidy;
class StaticTunnel;
class Tunnel;
class UglyObject;
}  // namespace Zelk3D::Kova

namespace Zelk3D::KovaTest {

Kova::Environment& environment();
Kova::Squidy& squidy();
Kova::HierarchyTest& hierarchyTest();
Kova::StaticTunnel& staticTunnel();
Kova::Tunnel& tunnel();
Kova::Sphere& sphere();
Kova::BlobTunnel& blobTunnel();
Kova::Harmonics& harmonics();
Kova::Plasma& plasma();
Kova::UglyObject& uglyObject();

// A pixel rectangle of the frame.
struct Area
{
    int x, y, width, height;
};

constexpr Area kWholeFrame{0, 0, kWidth, kHeight};
constexpr Area kMiddle{kWidth / 2 - 100, kHeight / 2 - 100, 200, 200};

struct PictureStats
{
    // Share of the area's pixels whose brightest channel exceeds 16.
    double litShare = 0;
    // Distinct colours among the lit pixels.
    int colours = 0;
    double meanLevel = 0;
};

PictureStats measure(const Frame& frame, const Area& area);

// The frame of the effect alone (nothing painted below it) at that time.
Frame effectFrame(Effect& effect, float time);

}  // namespace Zelk3D::KovaTest
