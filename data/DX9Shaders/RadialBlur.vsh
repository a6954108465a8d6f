// Radial blur, vertex stage: the picture zoomed by "zoom" about "center" (clip-space position of
// the centre); the pass adds the zoomed copies up.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_TEXCOORD0) in vec2 inUv;

layout(location = 4) uniform mat4 worldTransform;
layout(location = 68) uniform vec2 center;
layout(location = 69) uniform float zoom;

layout(location = 0) out vec2 vUv;

void main()
{
    vec4 position = worldTransform * vec4(inPosition.xyz, 1.0);
    gl_Position = vec4(position.xy, 0.0, 1.0);
    // Texture space runs downwards where clip space runs upwards.
    vec2 c = vec2(center.x * 0.5 + 0.5, 0.5 - center.y * 0.5);
    vUv = c + (inUv - c) / max(zoom, 1e-3);
}
