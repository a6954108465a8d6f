// Particles as point sprites, vertex stage: transformed positions, colours, and the sprite size
// from the material's "particleSize".
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_COLOR0) in vec4 inColor;

layout(location = 0) uniform mat4 transform;
layout(location = 74) uniform float particleSize;

layout(location = 0) out vec2 vUv;
layout(location = 1) out vec4 vColor;

void main()
{
    gl_Position = transform * vec4(inPosition.xyz, 1.0);
    gl_PointSize = max(particleSize, 1.0);
    // Negative: the pixel stage takes the sprite's own coordinates.
    vUv = vec2(-1.0);
    vColor = inColor;
}
