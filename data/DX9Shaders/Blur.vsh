// Blur filter, vertex stage: the quad with its texture coordinate, and the eight offsets the filter
// sets ("offset0" to "offset7") turned into whole texels and a weight once per draw. The offsets
// run along one axis, so each bilinear sample lies between two neighbouring texels of a row (or a
// column) at the same fraction for every pixel; the pixel stage fetches those two texels.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_TEXCOORD0) in vec2 inUv;

layout(location = 4) uniform mat4 worldTransform;
layout(location = 60) uniform vec2 offset0;
layout(location = 61) uniform vec2 offset1;
layout(location = 62) uniform vec2 offset2;
layout(location = 63) uniform vec2 offset3;
layout(location = 64) uniform vec2 offset4;
layout(location = 65) uniform vec2 offset5;
layout(location = 66) uniform vec2 offset6;
layout(location = 67) uniform vec2 offset7;

layout(binding = 0) uniform sampler2D ambientMap;

layout(location = 0) out vec2 vUv;
layout(location = 1) flat out ivec2 vFirst[8];
layout(location = 9) flat out ivec2 vSecond[8];
layout(location = 17) flat out float vWeight[8];

void main()
{
    vec4 position = worldTransform * vec4(inPosition.xyz, 1.0);
    gl_Position = vec4(position.xy, 0.0, 1.0);
    vUv = inUv;
    const vec2 size = vec2(textureSize(ambientMap, 0));
    const vec2 offsets[8] = vec2[8](offset0, offset1, offset2, offset3, offset4, offset5, offset6, offset7);
    for (int i = 0; i < 8; ++i) {
        // At the 1/256 texel a texture unit resolves, so that a step of whole texels fetches one.
        const vec2 texels = round(offsets[i] * size * 256.0) / 256.0;
        const vec2 whole = floor(texels);
        const vec2 fraction = texels - whole;
        vFirst[i] = ivec2(whole);
        vSecond[i] = ivec2(whole) + ivec2(greaterThan(fraction, vec2(0.0)));
        vWeight[i] = fraction.x + fraction.y;
    }
}
