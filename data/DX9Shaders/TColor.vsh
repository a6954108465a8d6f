// Coloured fills already in clip space (interface), vertex stage: positions placed by the world
// transform, with their colours.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_COLOR0) in vec4 inColor;

layout(location = 4) uniform mat4 worldTransform;

layout(location = 0) out vec4 vColor;

void main()
{
    vec4 position = worldTransform * vec4(inPosition.xyz, 1.0);
    gl_Position = vec4(position.xy, clamp(position.z, 0.0, 1.0), 1.0);
    vColor = inColor;
}
