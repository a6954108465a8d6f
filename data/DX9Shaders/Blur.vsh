// Blur filter, vertex stage: the quad with its texture coordinate and the eight offsets the filter
// sets ("offset0" to "offset7"), passed flat: one interpolated coordinate per pixel instead of
// eight.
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

layout(location = 0) out vec2 vUv;
layout(location = 1) flat out vec2 vOffset[8];

void main()
{
    vec4 position = worldTransform * vec4(inPosition.xyz, 1.0);
    gl_Position = vec4(position.xy, 0.0, 1.0);
    vUv = inUv;
    vOffset[0] = offset0;
    vOffset[1] = offset1;
    vOffset[2] = offset2;
    vOffset[3] = offset3;
    vOffset[4] = offset4;
    vOffset[5] = offset5;
    vOffset[6] = offset6;
    vOffset[7] = offset7;
}
