// Mosaic filter, first step: the picture drawn shrunk by "scaleFactor" toward the top-left
// corner, so that each of its texels covers a block of the full picture.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_TEXCOORD0) in vec2 inUv;

layout(location = 4) uniform mat4 worldTransform;
layout(location = 70) uniform vec2 scaleFactor;
layout(binding = 0) uniform sampler2D ambientMap;

layout(location = 0) out vec2 vUv;

void main()
{
    vec4 position = worldTransform * vec4(inPosition.xyz, 1.0);
    // The copy ends on a pixel edge of the buffer (the same rounding as the second step's): a
    // pixel it only partly covered would keep what the buffer held before, and the second step
    // would stretch that into a strip along the right or bottom edge.
    vec2 size = vec2(textureSize(ambientMap, 0));
    vec2 factor = max(ceil(scaleFactor * size - 1e-3), vec2(1.0)) / size;
    // Clip space: the top-left corner (-1, 1) stays, the rest scales toward it.
    vec2 corner = vec2(-1.0, 1.0);
    gl_Position = vec4(corner + (position.xy - corner) * factor, 0.0, 1.0);
    vUv = inUv;
}
