// Stencil shadow volumes, vertex stage: copies with w = 0 are pushed away from the light by the
// extrusion factor; the others stay where they are.
layout(location = Z3D_IN_POSITION0) in vec4 inPosition;
#ifdef ENABLE_SKINNING
// Weights and bone indices ride in texture-coordinate sets 6 and 7: the device's blend-weight
// inputs lie beyond the 16 vertex attributes every OpenGL 4.5 driver offers.
layout(location = Z3D_IN_TEXCOORD6) in vec4 inWeights;
layout(location = Z3D_IN_TEXCOORD7) in vec4 inBones;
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
    for (int i = 0; i < 4; ++i) {
        skinned += inWeights[i] * (boneMatrices[int(inBones[i])] * position);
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
