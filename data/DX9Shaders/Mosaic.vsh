// Mosaic filter, second step: the quad stretched by 1 / "scaleFactor" from the viewport's
// top-left corner, so that the shrunk copy the first step left there fills the viewport again;
// point sampling makes the blocks. A zero factor is taken as a tiny one.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_TEXCOORD0) in vec2 inUv;

layout(location = 4) uniform mat4 worldTransform;
layout(location = 70) uniform vec2 scaleFactor;

layout(location = 0) out vec2 vUv;

void main()
{
    vec4 position = worldTransform * vec4(inPosition.xyz, 1.0);
    // Clip space: the top-left corner (-1, 1) stays, the rest moves away from it.
    vec2 corner = vec2(-1.0, 1.0);
    gl_Position = vec4(corner + (position.xy - corner) / max(scaleFactor, vec2(1e-4)), 0.0, 1.0);
    vUv = inUv;
}
