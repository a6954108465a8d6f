// Interface and text, vertex stage: clip-space positions placed by the world transform, vertex
// colours and texture coordinates.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_COLOR0) in vec4 inColor;
layout(location = Z3D_IN_TEXCOORD0) in vec2 inUv;

layout(location = 4) uniform mat4 worldTransform;

layout(location = 0) out vec2 vUv;
layout(location = 1) out vec4 vColor;

void main()
{
    vec4 position = worldTransform * vec4(inPosition.xyz, 1.0);
    gl_Position = vec4(position.xy, clamp(position.z, 0.0, 1.0), 1.0);
    vUv = inUv;
    vColor = inColor;
}
