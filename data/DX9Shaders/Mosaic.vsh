// Mosaic filter, second step: the quad stretched from the viewport's top-left corner, so that
// the shrunk copy the first step left there fills the viewport again; point sampling makes the
// blocks.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_TEXCOORD0) in vec2 inUv;

layout(location = 4) uniform mat4 worldTransform;
layout(location = 70) uniform vec2 scaleFactor;
layout(binding = 0) uniform sampler2D ambientMap;

layout(location = 0) out vec2 vUv;

void main()
{
    vec4 position = worldTransform * vec4(inPosition.xyz, 1.0);
    // The copy's size in whole pixels, as the first step rounded it (at least one pixel), so
    // that only pixels the copy covered are stretched.
    vec2 size = vec2(textureSize(ambientMap, 0));
    vec2 factor = max(ceil(scaleFactor * size - 1e-3), vec2(1.0)) / size;
    // Clip space: the top-left corner (-1, 1) stays, the rest moves away from it.
    vec2 corner = vec2(-1.0, 1.0);
    gl_Position = vec4(corner + (position.xy - corner) / factor, 0.0, 1.0);
    vUv = inUv;
}
