// Debug drawing, vertex stage: transformed positions with their vertex colours.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_COLOR0) in vec4 inColor;

layout(location = 0) uniform mat4 transform;

layout(location = 0) out vec4 vColor;

void main()
{
    gl_Position = transform * vec4(inPosition.xyz, 1.0);
    vColor = inColor;
}
