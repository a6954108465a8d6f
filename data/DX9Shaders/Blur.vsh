// Blur filter, vertex stage: the quad with eight texture coordinates, one per offset the filter
// sets ("offset0" to "offset7").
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

layout(location = 0) out vec2 vUv[8];

void main()
{
    vec4 position = worldTransform * vec4(inPosition.xyz, 1.0);
    gl_Position = vec4(position.xy, 0.0, 1.0);
    vUv[0] = inUv + offset0;
    vUv[1] = inUv + offset1;
    vUv[2] = inUv + offset2;
    vUv[3] = inUv + offset3;
    vUv[4] = inUv + offset4;
    vUv[5] = inUv + offset5;
    vUv[6] = inUv + offset6;
    vUv[7] = inUv + offset7;
}
