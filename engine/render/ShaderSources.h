#pragma once
// GLSL 3.30 sources of the renderer's programs. Internal to the renderer.
namespace ShaderSources {

// Meshes: per-vertex attributes 0–3, per-instance model matrix 4–7 and normal matrix 8–10.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in mat3 iNormal;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPos;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vNormal = iNormal * aNormal;
    vUv = aUv;
    vColor = aColor;
    vShadowPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// The mesh program's fragment stage, built in variants by the lines put before it (MeshDefines):
// the software rasteriser runs every instruction of a program for every fragment, branches it cannot
// take included, so each kind of material gets a program with only the work its pixels need.
//   LIT 0/1       lighting and shadows compiled in or out;
//   TEXTURED 0/1  the main texture sampled, or its one colour (uTexColor) multiplied in;
//   REFERENCE 1   the plain program: lighting chosen by uLit at run time and the texture always
//                 sampled (the picture the variants must keep).
// (Shadows by nine plain reads weighed as the four bilinear compares weigh them measured the same.)
inline constexpr const char* kMeshFragmentBody = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPos;
out vec4 fragColor;
uniform vec4 uBaseColor;
uniform vec3 uEmissive;
uniform sampler2D uMainTex;
uniform vec4 uTexColor;
uniform vec4 uTexST;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;

float Lit(vec3 n) {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.z > 1.0 || p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0) return 1.0;
    float bias = 0.0008 + 0.002 * (1.0 - max(dot(n, -uLightDir), 0.0));
    float sum = 0.0;
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, p.z - bias));
    sum += texture(uShadowMap, vec3(p.xy + vec2( 0.5, -0.5) * uShadowTexel, p.z - bias));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5,  0.5) * uShadowTexel, p.z - bias));
    sum += texture(uShadowMap, vec3(p.xy + vec2( 0.5,  0.5) * uShadowTexel, p.z - bias));
    return sum * 0.25;
}

void main() {
#if TEXTURED || REFERENCE
    vec2 uv = vUv * uTexST.xy + uTexST.zw;
    vec4 albedo = uBaseColor * vColor * texture(uMainTex, vec2(uv.x, 1.0 - uv.y));
#else
    vec4 albedo = uBaseColor * vColor * uTexColor;
#endif
    vec3 color = albedo.rgb;
#if REFERENCE
    if (uLit == 1) {
#endif
#if LIT || REFERENCE
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float direct = max(dot(n, -uLightDir), 0.0);
        if (uShadows == 1 && direct > 0.0) direct *= 1.0 - uShadowStrength * (1.0 - Lit(n));
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        color = albedo.rgb * (ambient + uLightColor * direct);
#endif
#if REFERENCE
    }
#endif
    fragColor = vec4(color + uEmissive, albedo.a);
}
)";

inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * iModel * vec4(aPosition, 1.0); }
)";

inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Particles and trails: world-space vertices built on the CPU.
inline constexpr const char* kEffectVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kEffectFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uMainTex;
uniform vec4 uBaseColor;
uniform vec3 uEmissive;
void main() {
    vec4 c = uBaseColor * vColor * texture(uMainTex, vec2(vUv.x, 1.0 - vUv.y));
    fragColor = vec4(c.rgb + uEmissive * c.a, c.a);
}
)";

// The sky: a full-screen triangle from the horizon colour (bottom) to the background colour (top).
inline constexpr const char* kSkyVertex = R"(#version 330 core
out float vHeight;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in float vHeight;
out vec4 fragColor;
uniform vec4 uTop;
uniform vec4 uHorizon;
void main() { fragColor = mix(uHorizon, uTop, clamp(vHeight, 0.0, 1.0)); }
)";

}  // namespace ShaderSources
