// The timeline fixture, in the writer's own form: two spectrum bindings (one with an inverted
// range), two layers with events, sub-layers with float and vector interpolations, and syncs.
// It names the fixture effects "Flare" and "Tunnel" (ZDS_TestEffects.h).
#pragma once

namespace Zelk3D::TestSupport {

inline const char* const kTimelineFixture = R"(<Timeline>
  <SpectrumBinding Min="0.25" Max="4" Frequency="86">
    <Param Effect="Flare" Name="Glow" Type="Float"/>
  </SpectrumBinding>
  <SpectrumBinding Min="1" Max="-1" Frequency="172.5">
    <Param Effect="Tunnel" Name="Twist" Type="Float"/>
  </SpectrumBinding>
  <Layer Name="Back" Active="true">
    <Event StartTime="0" StopTime="4" Effect="Tunnel"/>
    <Event StartTime="6" StopTime="10" Effect="Flare"/>
    <SubLayer Name="Motion" Active="true">
      <Interpolation StartTime="1" StopTime="3" Type="Linear">
        <Param Effect="Tunnel" Name="Offset" Type="Vector3"/>
        <StartValue X="0" Y="0" Z="0"/>
        <StopValue X="2" Y="-4" Z="8"/>
      </Interpolation>
      <Interpolation StartTime="6" StopTime="8" Type="Smooth" StartValue="1" StopValue="3">
        <Param Effect="Flare" Name="Speed" Type="Float"/>
      </Interpolation>
      <Sync Time="2.5"/>
      <Sync Time="7"/>
    </SubLayer>
  </Layer>
  <Layer Name="Front" Active="false">
    <Event StartTime="2" StopTime="5" Effect="Flare"/>
    <SubLayer Name="Colour" Active="true">
      <Interpolation StartTime="2" StopTime="6" Type="Linear">
        <Param Effect="Flare" Name="Tint" Type="Vector3"/>
        <StartValue X="1" Y="1" Z="1"/>
        <StopValue X="0" Y="0.5" Z="1"/>
      </Interpolation>
    </SubLayer>
    <SubLayer Name="Idle" Active="false">
      <Sync Time="3"/>
    </SubLayer>
  </Layer>
</Timeline>
)";

}  // namespace Zelk3D::TestSupport
