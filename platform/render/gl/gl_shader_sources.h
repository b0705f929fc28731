#pragma once
// GLSL bodies of the backend's shaders, without the version line (GlProgram adds it).
// Attributes have fixed locations, set in the sources, so VAOs can be built before use.
namespace tl::glsl {

// Meshes: per vertex position, normal and colour; per instance the model matrix, the
// normal matrix and the material colour.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = aColor * iColor;
    gl_Position = uViewProjection * model * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kMeshFragment = R"(
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
uniform int uLit;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec3 rgb = vColor.rgb;
    if (uLit != 0) {
        float facing = max(dot(normalize(vNormal), uToSun), 0.0);
        rgb *= uAmbient + uSunColor * facing;
    }
    fragColor = vec4(rgb, vColor.a);
}
)";

// The backdrop: one triangle over the whole viewport, low colour at the bottom edge, high
// colour at the top.
inline constexpr const char* kSkyVertex = R"(
out float vHeight;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vHeight = corner.y * 0.5 + 0.5;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
precision mediump float;
in float vHeight;
uniform vec4 uColorHigh;
uniform vec4 uColorLow;
out vec4 fragColor;
void main() {
    fragColor = mix(uColorLow, uColorHigh, clamp(vHeight, 0.0, 1.0));
}
)";

// Blob shadows: a flat square in the x-z plane per instance (centre and radius), faded to a
// round soft edge.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 3) in vec4 iDisc;
uniform mat4 uViewProjection;
out vec2 vLocal;
void main() {
    vLocal = aCorner * 2.0;
    vec3 at = iDisc.xyz + vec3(vLocal.x, 0.0, vLocal.y) * iDisc.w;
    gl_Position = uViewProjection * vec4(at, 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(
precision mediump float;
in vec2 vLocal;
uniform float uDarkness;
out vec4 fragColor;
void main() {
    float r = length(vLocal);
    float a = uDarkness * (1.0 - smoothstep(0.55, 1.0, r));
    if (a <= 0.0) discard;
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// Particles: camera-facing squares per instance (position and size, colour), round and soft.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 3) in vec4 iPlace;
layout(location = 4) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vLocal;
out vec4 vColor;
void main() {
    vLocal = aCorner * 2.0;
    vColor = iColor;
    vec3 at = iPlace.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPlace.w;
    gl_Position = uViewProjection * vec4(at, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(
precision mediump float;
in vec2 vLocal;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float a = vColor.a * (1.0 - smoothstep(0.6, 1.0, length(vLocal)));
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

}  // namespace tl::glsl
