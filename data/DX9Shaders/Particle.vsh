// Particles as camera-facing quads, vertex stage. The four corners of a particle share its world
// position; each is spread in view space by its texture coordinate, turned by the particle's
// rotation (blend index 0) and reaches the particle's size (blend weight 0) from the centre.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_COLOR0) in vec4 inColor;
layout(location = Z3D_IN_TEXCOORD0) in vec2 inUv;
layout(location = Z3D_IN_BLENDWEIGHT0) in float inSize;
layout(location = Z3D_IN_BLENDINDICES0) in float inRotation;

// Matrices arrive as their rows in consecutive registers, which GLSL reads as the columns of a
// mat4: m * v applies the engine's row-vector transform v · M.
layout(location = 16) uniform mat4 viewTransform;
layout(location = 20) uniform mat4 projTransform;

layout(location = 0) out vec2 vUv;
layout(location = 1) out vec4 vColor;

void main()
{
    vec4 viewPosition = viewTransform * vec4(inPosition.xyz, 1.0);
    // Texture (0, 0) is the top left corner: left and up in view space.
    vec2 corner = vec2(2.0 * inUv.x - 1.0, 1.0 - 2.0 * inUv.y) * inSize;
    float c = cos(inRotation);
    float s = sin(inRotation);
    viewPosition.xy += vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y);
    gl_Position = projTransform * viewPosition;
    vUv = inUv;
    vColor = inColor;
}
