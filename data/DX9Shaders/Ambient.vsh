// Ambient pass, vertex stage: position (skinned when ENABLE_SKINNING) and the ambient and
// diffuse texture coordinates through the material's S and T rows.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_TEXCOORD0) in vec2 inUv;
#ifdef ENABLE_SKINNING
// Weights and bone indices ride in texture-coordinate sets 6 and 7: the device's blend-weight
// inputs lie beyond the 16 vertex attributes every OpenGL 4.5 driver offers.
layout(location = Z3D_IN_TEXCOORD6) in vec4 inWeights;
layout(location = Z3D_IN_TEXCOORD7) in vec4 inBones;
layout(location = 120) uniform mat4 boneMatrices[32];
#endif

// Matrices arrive as their rows in consecutive registers, which GLSL reads as the columns of a
// mat4: m * v applies the engine's row-vector transform v · M.
layout(location = 0) uniform mat4 transform;
layout(location = 40) uniform vec4 ambientTexMatrixS;
layout(location = 41) uniform vec4 ambientTexMatrixT;
layout(location = 42) uniform vec4 diffuseTexMatrixS;
layout(location = 43) uniform vec4 diffuseTexMatrixT;

layout(location = 0) out vec2 vAmbientUv;
layout(location = 1) out vec2 vDiffuseUv;

void main()
{
    vec4 position = vec4(inPosition.xyz, 1.0);
#ifdef ENABLE_SKINNING
    vec4 skinned = vec4(0.0);
    for (int i = 0; i < 4; ++i) {
        skinned += inWeights[i] * (boneMatrices[int(inBones[i])] * position);
    }
    position = vec4(skinned.xyz, 1.0);
#endif
    gl_Position = transform * position;
    vec4 uv = vec4(inUv, 1.0, 1.0);
    vAmbientUv = vec2(dot(uv, ambientTexMatrixS), dot(uv, ambientTexMatrixT));
    vDiffuseUv = vec2(dot(uv, diffuseTexMatrixS), dot(uv, diffuseTexMatrixT));
}
