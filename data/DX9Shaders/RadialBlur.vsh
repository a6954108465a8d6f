// Radial blur, vertex stage: the quad zoomed by "zoom" about "center" (a clip-space position of
// the viewport, so the zoom follows the viewport wherever it lies); the pass adds the zoomed
// copies up. Outside the viewport the zoomed quad is clipped away.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_TEXCOORD0) in vec2 inUv;

layout(location = 4) uniform mat4 worldTransform;
layout(location = 68) uniform vec2 center;
layout(location = 69) uniform float zoom;

layout(location = 0) out vec2 vUv;

void main()
{
    vec4 position = worldTransform * vec4(inPosition.xyz, 1.0);
    gl_Position = vec4(center + (position.xy - center) * zoom, 0.0, 1.0);
    vUv = inUv;
}
