// Scan-line distortion, vertex stage: the picture sheared sideways by an amount that follows
// "amplitude", "speed" and the filter's per-frame "random" value.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_TEXCOORD0) in vec2 inUv;

layout(location = 4) uniform mat4 worldTransform;
layout(location = 71) uniform float amplitude;
layout(location = 72) uniform float speed;
layout(location = 73) uniform float random;

layout(location = 0) out vec2 vUv;

void main()
{
    vec4 position = worldTransform * vec4(inPosition.xyz, 1.0);
    gl_Position = vec4(position.xy, 0.0, 1.0);
    float shift = amplitude * 0.05 * sin(random * speed * 6.2831853 + inUv.y * 3.1415927);
    vUv = vec2(inUv.x + shift, inUv.y);
}
