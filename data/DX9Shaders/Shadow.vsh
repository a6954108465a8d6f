// Stencil shadow volumes, vertex stage: copies with w = 0 are pushed away from the light by the
// extrusion factor; the others stay where they are.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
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
layout(location = 33) uniform vec4 osLightPosition;
layout(location = 37) uniform float extrusionFactor;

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
    if (inPosition.w == 0.0) {
        vec3 away = position.xyz - osLightPosition.xyz;
        if (dot(away, away) > 0.0) {
            position.xyz += normalize(away) * extrusionFactor;
        }
    }
    gl_Position = transform * position;
}
