// Ambient pass, vertex stage: position (skinned when ENABLE_SKINNING) and the ambient and
// diffuse texture coordinates through the material's S and T rows.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_TEXCOORD0) in vec2 inUv;
#ifdef ENABLE_SKINNING
// Up to four bones a vertex: blend set i holds a weight and a bone index, one float each. A set
// the surface does not hold reads 0 and adds nothing.
layout(location = Z3D_IN_BLENDWEIGHT0) in float inWeight0;
layout(location = Z3D_IN_BLENDWEIGHT1) in float inWeight1;
layout(location = Z3D_IN_BLENDWEIGHT2) in float inWeight2;
layout(location = Z3D_IN_BLENDWEIGHT3) in float inWeight3;
layout(location = Z3D_IN_BLENDINDICES0) in float inBone0;
layout(location = Z3D_IN_BLENDINDICES1) in float inBone1;
layout(location = Z3D_IN_BLENDINDICES2) in float inBone2;
layout(location = Z3D_IN_BLENDINDICES3) in float inBone3;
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
    vec4 weights = vec4(inWeight0, inWeight1, inWeight2, inWeight3);
    vec4 bones = vec4(inBone0, inBone1, inBone2, inBone3);
    for (int i = 0; i < 4; ++i) {
        skinned += weights[i] * (boneMatrices[clamp(int(bones[i]), 0, 31)] * position);
    }
    position = vec4(skinned.xyz, 1.0);
#endif
    gl_Position = transform * position;
    vec4 uv = vec4(inUv, 1.0, 1.0);
    vAmbientUv = vec2(dot(uv, ambientTexMatrixS), dot(uv, ambientTexMatrixT));
    vDiffuseUv = vec2(dot(uv, diffuseTexMatrixS), dot(uv, diffuseTexMatrixT));
}
