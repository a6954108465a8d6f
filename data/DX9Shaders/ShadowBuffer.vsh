// Shadow cube map, vertex stage: position, and the world-space offset from the light.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;

layout(location = 0) uniform mat4 transform;
layout(location = 4) uniform mat4 worldTransform;
layout(location = 35) uniform vec3 lightPosition;

layout(location = 0) out vec3 vFromLight;

void main()
{
    vec4 position = vec4(inPosition.xyz, 1.0);
    gl_Position = transform * position;
    vFromLight = (worldTransform * position).xyz - lightPosition;
}
