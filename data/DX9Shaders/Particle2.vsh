// Particles as camera-facing quads, vertex stage: the four equal corners of a particle spread in
// view space by their texture coordinates, "particleSize" wide. A particle nearer the camera than
// NEAR_FULL shrinks with its distance, so it never grows on screen beyond its size at NEAR_FULL:
// a scattered particle passing the camera stays a spot instead of a blot filling the frame. A
// black particle adds nothing to the frame: its corners stay together and it draws no pixel.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_COLOR0) in vec4 inColor;
layout(location = Z3D_IN_TEXCOORD0) in vec2 inUv;

layout(location = 12) uniform mat4 viewWorldTransform;
layout(location = 20) uniform mat4 projTransform;
layout(location = 74) uniform float particleSize;

layout(location = 0) out vec2 vUv;
layout(location = 1) out vec4 vColor;

const float NEAR_FULL = 100.0;

void main()
{
    vec4 viewPosition = viewWorldTransform * vec4(inPosition.xyz, 1.0);
    float size = particleSize * clamp(abs(viewPosition.z) / NEAR_FULL, 0.0, 1.0);
    if (all(equal(inColor.rgb, vec3(0.0)))) {
        size = 0.0;
    }
    viewPosition.xy += (inUv - 0.5) * vec2(1.0, -1.0) * size;
    gl_Position = projTransform * viewPosition;
    vUv = inUv;
    vColor = inColor;
}
