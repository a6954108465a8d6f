// Mosaic filter, second step: the shrunk corner of the first step stretched over the whole
// target; point sampling makes the blocks.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_TEXCOORD0) in vec2 inUv;

layout(location = 4) uniform mat4 worldTransform;
layout(location = 70) uniform vec2 scaleFactor;

layout(location = 0) out vec2 vUv;

void main()
{
    vec4 position = worldTransform * vec4(inPosition.xyz, 1.0);
    gl_Position = vec4(position.xy, 0.0, 1.0);
    vUv = inUv * scaleFactor;
}
