#pragma once
// GLSL bodies of the backend's shaders, without the version line (GlProgram adds it).
// Attributes have fixed locations, set in the sources, so VAOs can be built before use.
namespace tl::glsl {

// Meshes: per vertex position, normal and colour; per instance the model matrix, the
// normal matrix, the material colour and the material's surface numbers: (specular,
// glossiness, metallic, emission) and (grain, sheen).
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
layout(location = 11) in vec4 iSurface;
layout(location = 12) in vec2 iPattern;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
out vec3 vLocal;
flat out vec4 vSurface;
flat out vec2 vPattern;
flat out float vPhase;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = aColor * iColor;
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vLocal = aPosition;
    vSurface = iSurface;
    vPattern = iPattern;
    // Things along the line glint one after another rather than all at once.
    vPhase = fract(iModel3.x * 0.071);
    gl_Position = uViewProjection * world;
}
)";

// Lambert light from the sun plus ambient and a glow of the surface's own. The costly extras
// are compiled in only for the batches that use them (the backend defines the names): SHINE,
// a Blinn-Phong highlight and the sky mirrored in metal; GRAIN, wood grain; SHEEN, a
// sweeping glint.
inline constexpr const char* kMeshFragment = R"(
precision highp float;
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
in vec3 vLocal;
flat in vec4 vSurface;
flat in vec2 vPattern;
flat in float vPhase;
uniform int uLit;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uSkyHigh;
uniform vec3 uSkyLow;
uniform float uTime;
uniform vec3 uMeshCentre;
uniform vec3 uMeshHalfSize;
out vec4 fragColor;

#ifdef GRAIN
float hash(vec3 p) {
    p = fract(p * vec3(0.1031, 0.1030, 0.0973));
    p += dot(p, p.yxz + 33.33);
    return fract((p.x + p.y) * p.z);
}

// Value noise in [0, 1], smooth between the corners of a unit lattice.
float noise(vec3 p) {
    vec3 i = floor(p);
    vec3 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x),
                  mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y);
    float b = mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x),
                  mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y);
    return mix(a, b, f.z);
}

// Thin dark crevices long along x and narrow across it, over a faint fine streaking; 1 is
// the darkest.
float grain(vec3 p) {
    vec3 q = p * vec3(0.8, 13.0, 13.0);
    float crevices = pow(1.0 - abs(noise(q) * 2.0 - 1.0), 7.0);
    float streaks = noise(q * vec3(2.0, 2.6, 2.6) + 5.0);
    return clamp(crevices * 0.85 + streaks * 0.3, 0.0, 1.0);
}
#endif

void main() {
    vec3 base = vColor.rgb;
#ifdef GRAIN
    // Shifted per instance along x, so a row of copies does not repeat one pattern.
    vec3 grainAt = vLocal + vec3(vPhase * 13.0, 0.0, 0.0);
    base *= 1.0 - clamp(vPattern.x, 0.0, 1.0) * 0.4 * grain(grainAt);
#endif
    vec3 rgb = base;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        float facing = max(dot(n, uToSun), 0.0);
        vec3 diffuse = base * (uAmbient + uSunColor * facing);
        rgb = diffuse;
#ifdef SHINE
        float metallic = clamp(vSurface.z, 0.0, 1.0);
        vec3 toEye = normalize(uEye - vWorld);
        vec3 mirrored = reflect(-toEye, n);
        vec3 sky = mix(uSkyLow, uSkyHigh, clamp(mirrored.y * 0.5 + 0.5, 0.0, 1.0));
        // Metal shows the sky in its own colour, brightest where it mirrors the bright sky;
        // the sky's hue only tints it, so gold stays gold under a red evening.
        vec3 skyTone = mix(vec3(dot(sky, vec3(0.3, 0.59, 0.11))), sky, 0.3);
        vec3 mirror = base * (0.3 + 1.1 * skyTone * (0.4 + 0.6 * facing));
        rgb = mix(diffuse, mirror, metallic);
        float shininess = exp2(2.0 + 9.0 * clamp(vSurface.y, 0.0, 1.0));
        vec3 halfway = normalize(uToSun + toEye);
        float highlight = pow(max(dot(n, halfway), 0.0), shininess) * (shininess + 8.0) / 16.0;
        vec3 tint = mix(vec3(1.0), mix(base, vec3(1.0), 0.35), metallic);
        rgb += tint * uSunColor * highlight * vSurface.x * step(0.0, dot(n, uToSun));
#endif
    }
    rgb += base * max(vSurface.w, 0.0);
#ifdef SHEEN
    // A soft diagonal band crosses the mesh's box in a short part of each cycle.
    vec3 inBox = (vLocal - uMeshCentre) / max(uMeshHalfSize, vec3(1e-4));
    float across = dot(inBox, vec3(0.62, 0.62, 0.47));
    float cycle = fract(uTime / 2.2 + vPhase);
    float band = 1.0 - smoothstep(0.0, 0.28, abs(across - mix(-2.0, 2.0, cycle / 0.45)));
    rgb += mix(vec3(1.0), base, 0.3) * band * vPattern.y * step(cycle, 0.45);
#endif
    fragColor = vec4(rgb, vColor.a);
}
)";

// The backdrop: one triangle over the whole viewport, low colour at the bottom edge, high
// colour at the top.
// Debugging lines: coloured vertices in world space.
inline constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kLineFragment = R"(
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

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
