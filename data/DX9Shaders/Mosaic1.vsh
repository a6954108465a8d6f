// Mosaic filter, first step: the picture drawn shrunk by "scaleFactor" toward the top-left
// corner, so that each of its texels covers a block of the full picture.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_TEXCOORD0) in vec2 inUv;

layout(location = 4) uniform mat4 worldTransform;
layout(location = 70) uniform vec2 scaleFactor;

layout(location = 0) out vec2 vUv;

void main()
{
    vec4 position = worldTransform * vec4(inPosition.xyz, 1.0);
    // Clip space: the top-left corner (-1, 1) stays, the rest scales toward it.
    vec2 corner = vec2(-1.0, 1.0);
    gl_Position = vec4(corner + (position.xy - corner) * scaleFactor, 0.0, 1.0);
    vUv = inUv;
}
