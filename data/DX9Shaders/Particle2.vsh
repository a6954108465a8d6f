// Particles as camera-facing quads, vertex stage: the four equal corners of a particle spread in
// view space by their texture coordinates, "particleSize" wide.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_COLOR0) in vec4 inColor;
layout(location = Z3D_IN_TEXCOORD0) in vec2 inUv;

layout(location = 12) uniform mat4 viewWorldTransform;
layout(location = 20) uniform mat4 projTransform;
layout(location = 74) uniform float particleSize;

layout(location = 0) out vec2 vUv;
layout(location = 1) out vec4 vColor;

void main()
{
    vec4 viewPosition = viewWorldTransform * vec4(inPosition.xyz, 1.0);
    viewPosition.xy += (inUv - 0.5) * vec2(1.0, -1.0) * particleSize;
    gl_Position = projTransform * viewPosition;
    vUv = inUv;
    vColor = inColor;
}
