// Lit pass, vertex stage: position (skinned when ENABLE_SKINNING), texture coordinates through
// the material's rows, and the light and view directions in tangent space for per-pixel lighting.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
layout(location = Z3D_IN_NORMAL0) in vec3 inNormal;
layout(location = Z3D_IN_TANGENT0) in vec3 inTangent;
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

layout(location = 0) uniform mat4 transform;
layout(location = 4) uniform mat4 worldTransform;
layout(location = 35) uniform vec3 lightPosition;
layout(location = 32) uniform vec4 osViewPosition;
layout(location = 33) uniform vec4 osLightPosition;
layout(location = 40) uniform vec4 ambientTexMatrixS;
layout(location = 41) uniform vec4 ambientTexMatrixT;
layout(location = 42) uniform vec4 diffuseTexMatrixS;
layout(location = 43) uniform vec4 diffuseTexMatrixT;
layout(location = 44) uniform vec4 specularTexMatrixS;
layout(location = 45) uniform vec4 specularTexMatrixT;
layout(location = 46) uniform vec4 bumpTexMatrixS;
layout(location = 47) uniform vec4 bumpTexMatrixT;

layout(location = 0) out vec2 vAmbientUv;
layout(location = 1) out vec2 vDiffuseUv;
layout(location = 2) out vec2 vSpecularUv;
layout(location = 3) out vec2 vBumpUv;
layout(location = 4) out vec3 vLight;   // tangent space: the direction to the light
layout(location = 5) out vec3 vView;    // tangent space
layout(location = 6) out vec3 vFromLight;  // world space: the range falloff and the cube shadow map

void main()
{
    vec4 position = vec4(inPosition.xyz, 1.0);
    vec3 normal = inNormal;
    vec3 tangent = inTangent;
#ifdef ENABLE_SKINNING
    vec4 skinned = vec4(0.0);
    vec3 skinnedNormal = vec3(0.0);
    vec3 skinnedTangent = vec3(0.0);
    vec4 weights = vec4(inWeight0, inWeight1, inWeight2, inWeight3);
    vec4 bones = vec4(inBone0, inBone1, inBone2, inBone3);
    for (int i = 0; i < 4; ++i) {
        mat4 bone = boneMatrices[clamp(int(bones[i]), 0, 31)];
        skinned += weights[i] * (bone * position);
        skinnedNormal += weights[i] * (bone * vec4(normal, 0.0)).xyz;
        skinnedTangent += weights[i] * (bone * vec4(tangent, 0.0)).xyz;
    }
    position = vec4(skinned.xyz, 1.0);
    normal = skinnedNormal;
    tangent = skinnedTangent;
#endif
    gl_Position = transform * position;

    vec4 uv = vec4(inUv, 1.0, 1.0);
    vAmbientUv = vec2(dot(uv, ambientTexMatrixS), dot(uv, ambientTexMatrixT));
    vDiffuseUv = vec2(dot(uv, diffuseTexMatrixS), dot(uv, diffuseTexMatrixT));
    vSpecularUv = vec2(dot(uv, specularTexMatrixS), dot(uv, specularTexMatrixT));
    vBumpUv = vec2(dot(uv, bumpTexMatrixS), dot(uv, bumpTexMatrixT));

    // A tangent frame even for geometry without tangents.
    vec3 n = length(normal) > 0.0 ? normalize(normal) : vec3(0.0, 0.0, 1.0);
    vec3 t = tangent - n * dot(n, tangent);
    if (dot(t, t) < 1e-8) {
        t = abs(n.x) < 0.9 ? cross(n, vec3(1.0, 0.0, 0.0)) : cross(n, vec3(0.0, 1.0, 0.0));
    }
    t = normalize(t);
    vec3 b = cross(n, t);
    mat3 toTangent = transpose(mat3(t, b, n));
    vLight = toTangent * (osLightPosition.xyz - position.xyz);
    vView = toTangent * (osViewPosition.xyz - position.xyz);
    vFromLight = (worldTransform * position).xyz - lightPosition;
}
