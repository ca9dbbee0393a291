/*
 * Holds the GLSL text for drawing lit meshes, the shadow map's depth, the sky and particles. The
 * lit pair becomes ten programs, each with one entry of kLitVariantDefines put after its #version
 * line. The sky shaders do not compile alone: Ray and SkyColor come from kSkyColor, inserted at
 * the same place. Lit and sky colours are worked out in linear light, then squeezed below 1 and
 * gamma-encoded in the shader, while particle colours arrive already encoded and are written
 * without conversion.
 */
#pragma once
// GLSL sources of the 3D pass.

namespace dl::shaders {

// vEye keeps its full length because the fragment stage takes both the view direction and the fog
// distance from it. The v coordinate is flipped before the repeat is applied: v 0.25 with 2
// repeats gives 1.5. The shadow place is mapped from -1..1 to 0..1, then pulled towards the light
// so that a surface does not shadow itself: by 0.0006 when it faces the light, 0.00125 at a cosine
// of 0.5 and 0.0025 edge-on. This needs a uLightDir of unit length.
inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uLightDir;
uniform vec3 uCamPos;
#ifdef MATERIAL_PER_VERTEX
// One draw of many materials (the benchmark's lit floor): what the renderer sets per mesh
// comes with each vertex, the texture as a layer of one array.
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aEmission;
layout(location = 5) in vec4 aMaterial;  // uv repeats, smoothness, texture layer
flat out vec4 vColor;
flat out vec3 vEmission;
flat out vec2 vMaterial;
#define uTexScale aMaterial.xy
#else
uniform vec2 uTexScale;
#endif
out vec3 vEye;
out vec3 vNormal;
out vec2 vUv;
out vec3 vShadowPos;
// What is linear across a triangle is worked out here, once a vertex, not once a pixel: the
// way to the eye, the texture's place and the place in the shadow map, with its slope bias.
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(uNormalMat * aNormal);
  vEye = uCamPos - w.xyz;
  vNormal = n;
  vUv = vec2(aUv.x, 1.0 - aUv.y) * uTexScale;
#ifdef MATERIAL_PER_VERTEX
  vColor = aColor;
  vEmission = aEmission;
  vMaterial = aMaterial.zw;
#endif
#ifdef SHADOWED
  // The light's projection is orthographic (w is 1). The bias takes the side facing the light,
  // which is the only side a shadow shows on (planes are seen from both).
  vec3 p = (uLightViewProj * w).xyz * 0.5 + 0.5;
  p.z -= max(0.0025 * (1.0 - abs(dot(n, uLightDir))), 0.0006);
  vShadowPos = p;
#else
  vShadowPos = vec3(0.0);
#endif
  gl_Position = uViewProj * w;
}
)";

// The factor 1.442695 is 1/ln 2, which turns exp2 into e^x. At distance 50 and density 0.02 the
// fog keeps e^-1, about 37%, of the surface colour. Smoothness 0.5 gives a highlight exponent of
// 64 and a peak of 0.25. Points outside the shadow map count as lit, and a side turned from the
// light gets neither diffuse light nor highlight. Unlit variants skip fog too. The shoulder leaves
// values up to 0.8 alone, takes 1.8 to 0.9 and stays below 1, the range Gamma is fitted for;
// Gamma's floor of 1e-8 keeps black from dividing by zero.
inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vEye;
in vec3 vNormal;
in vec2 vUv;
in vec3 vShadowPos;
out vec4 oColor;
// Built once per variant (see kLitVariantDefines): software GL runs both sides of every branch,
// uniform or not, so a material's texture, highlight, lack of lighting and whether it can be in
// shadow at all are chosen by program, not by uniform or branch.
#ifdef MATERIAL_PER_VERTEX
flat in vec4 vColor;
flat in vec3 vEmission;
flat in vec2 vMaterial;  // smoothness, texture layer
uniform sampler2DArray uTex;
#define uColor vColor
#define uEmission vEmission
#define uSmooth vMaterial.x
#define BASE_TEXTURE(uv) texture(uTex, vec3(uv, vMaterial.y))
#else
uniform vec4 uColor;          // linear
uniform sampler2D uTex;
uniform vec3 uEmission;       // linear
uniform float uSmooth;
#define BASE_TEXTURE(uv) texture(uTex, uv)
#endif
uniform vec3 uLightDir;       // direction the light travels
uniform vec3 uLightColor;     // linear, times intensity
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform sampler2DShadow uShadowMap;

// x^(1/2.2) on 0..1 from x^(1/2), x^(1/4) and x^(1/8) (within half an 8-bit step of pow, and far
// cheaper on software GL, where pow is a log and an exp per channel). The roots come from
// inverse square roots, which software GL estimates in a step, where a square root is a slow
// exact instruction.
vec3 Gamma(vec3 x) {
  x = max(x, vec3(1e-8));
  vec3 r1 = inversesqrt(x);
  vec3 s1 = x * r1, s2 = inversesqrt(r1), s3 = s2 * inversesqrt(s2);
  return 0.8212831 * s1 + 0.2376456 * s2 - 0.0569999 * s3;
}

float Shadow() {
#ifdef SHADOWED
  vec3 p = vShadowPos;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // One look-up: the linear filter compares the four nearest texels and blends the results.
  return texture(uShadowMap, p);
#else
  return 1.0;
#endif
}

void main() {
  vec4 base = uColor;
#ifdef TEXTURED
  base *= BASE_TEXTURE(vUv);
#endif
  vec3 col;
#ifdef UNLIT
  col = base.rgb + uEmission;
#else
  {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -uLightDir;
    float ndl = max(dot(n, l), 0.0);
    float sh = ndl > 0.0 ? Shadow() : 0.0;
    vec3 e = vEye;
    float e2 = dot(e, e);
    vec3 v = e * inversesqrt(e2);
#ifdef GLOSSY
    // x^k as e^(k (x - 1)): equal at the highlight's peak and within a few hundredths of it
    // elsewhere, one exp where pow is a log and an exp on software GL.
    vec3 h = normalize(l + v);
    float spec = exp2((max(dot(n, h), 0.0) - 1.0) * mix(8.0, 120.0, uSmooth) * 1.442695) * uSmooth * 0.5;
#else
    float spec = 0.0;
#endif
    vec3 amb = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
    // A touch of rim light keeps dark figures readable against a dark ground.
    float f = 1.0 - max(dot(n, v), 0.0);
    float rim = f * f * f * 0.25;
    col = base.rgb * (amb * (1.0 + rim) + uLightColor * ndl * sh) + uLightColor * spec * sh + uEmission;
    // e^-(distance * density)^2 from the squared distance: no square root.
    col = mix(uFogColor, col, exp2(e2 * (uFogDensity * uFogDensity * -1.442695)));
  }
#endif
  // Soft shoulder instead of a hard clip for lamps and flashes.
  col = col / (1.0 + max(col - 0.8, 0.0));
  oColor = vec4(Gamma(max(col, 0.0)), base.a);
}
)";

// The lit shader's variants, by index: bit 0 textured, bit 1 glossy (a highlight), bit 2 in
// reach of the shadow map; 8 and 9 unlit (no highlight, no shadow), plain and textured. Each
// line goes after the #version line, in both stages.
inline constexpr int kLitVariants = 10;
// The position is the meaning, so entries cannot be reordered on their own: a textured, matte mesh
// in shadow reach is 1 + 4 = 5. Each define ends in a newline, or the source after it would join
// the directive. SceneRenderer has its own kLitVariants, which must stay equal to this one.
inline constexpr const char* kLitVariantDefines[kLitVariants] = {
    "",
    "#define TEXTURED\n",
    "#define GLOSSY\n",
    "#define TEXTURED\n#define GLOSSY\n",
    "#define SHADOWED\n",
    "#define SHADOWED\n#define TEXTURED\n",
    "#define SHADOWED\n#define GLOSSY\n",
    "#define SHADOWED\n#define TEXTURED\n#define GLOSSY\n",
    "#define UNLIT\n",
    "#define UNLIT\n#define TEXTURED\n"};

// Reads the position from the same attribute slot as kLitVertex. uLightViewProj has to be the
// matrix the lit pass uses, or its look-ups compare unrelated depths. No bias is added here, since
// kLitVertex applies it on the look-up side.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

// Writes no colour; the depth comes from rasterization itself. Nothing is discarded, so a
// see-through texel casts the same shadow as a solid one.
inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The sky's colour for a view ray. Most of the sky is a grid of cells coloured at their corners
// (kSkyGridVertex), which software GL fills for a fraction of a per-pixel sky; the box around the
// sun, whose disc no grid follows, is worked out per pixel (kSkyVertex, kSkyFragment). Both
// have this inserted after their #version line.
inline constexpr const char* kSkyColor = R"(
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;
// x^(1/2.2) on 0..1 from x^(1/2), x^(1/4) and x^(1/8) (within half an 8-bit step of pow, and far
// cheaper on software GL, where pow is a log and an exp per channel). The roots come from
// inverse square roots, which software GL estimates in a step, where a square root is a slow
// exact instruction.
vec3 Gamma(vec3 x) {
  x = max(x, vec3(1e-8));
  vec3 r1 = inversesqrt(x);
  vec3 s1 = x * r1, s2 = inversesqrt(r1), s3 = s2 * inversesqrt(s2);
  return 0.8212831 * s1 + 0.2376456 * s2 - 0.0569999 * s3;
}
vec3 SkyColor(vec3 ray) {
  vec3 d = normalize(ray);
  // The gradient's y^0.6 as y^0.625 from square roots, and the sun's powers by squaring: pow
  // is a log and an exp on software GL.
  float y = max(d.y, 0.0), r = sqrt(y);
  float up = r * sqrt(sqrt(r));
  vec3 col = d.y >= 0.0 ? mix(uHorizon, uTop, up) : mix(uHorizon, uGround, min(-d.y * 6.0, 1.0));
  float s = max(dot(d, uSunDir), 0.0);
  float s2 = s * s, s4 = s2 * s2, s12 = s4 * s4 * s4, s24 = s12 * s12, s48 = s24 * s24;
  float s96 = s48 * s48, s192 = s96 * s96, s384 = s192 * s192;
  col += uSunColor * (s384 * s192 * s24 * 4.0 + s12 * 0.12);
  col = col / (1.0 + max(col - 0.8, 0.0));
  return Gamma(max(col, 0.0));
}
// The view ray through a point in normalized device coordinates. Points on the near and far
// planes are affine in the screen position, so is their difference: the ray interpolates
// exactly from a polygon's corners.
uniform mat4 uInvViewProj;
vec3 Ray(vec2 p) {
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  return b.xyz / b.w - a.xyz / a.w;
}
)";

// With z equal to w the sky lands at depth 1, the far plane, so against a depth buffer cleared to
// 1 it needs a test that accepts equal depths. vDir stays unnormalized because normalizing at the
// corners would bend the interpolation.
inline constexpr const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;  // normalized device coordinates
out vec3 vDir;
void main() {
  vDir = Ray(aPos);
  gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// Evaluates the whole sky at each pixel for the sun's sake: its disc is the cosine to the power
// 384 + 192 + 24 = 600, which falls from 4 at the centre to about 0.4 at 5 degrees.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
out vec4 oColor;
void main() {
  oColor = vec4(SkyColor(vDir), 1.0);
}
)";

// Corners get the finished, encoded colour, so cells blend in encoded space and lose detail finer
// than a cell. The gradient at height 0.0625 is 0.25 * 0.707, about 0.177 of the way to uTop.
inline constexpr const char* kSkyGridVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;  // normalized device coordinates
out vec3 vColor;
void main() {
  vColor = SkyColor(Ray(aPos));
  gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// The colour is already encoded; a second Gamma would wash it out.
inline constexpr const char* kSkyGridFragment = R"(#version 330 core
in vec3 vColor;
out vec4 oColor;
void main() {
  oColor = vec4(vColor, 1.0);
}
)";

// Positions arrive in world space, hence no model matrix; vWorld passes them on for the fog
// distance.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// r is the squared distance from the quad's centre, so the discard cuts the corners off to leave a
// disc. Additive glow reaches zero at that rim: at r 0.5 it is 0.22 * 0.5, about 0.11. Fog fades a
// particle out instead of tinting it, through the colour when additive and through alpha
// otherwise.
inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
out vec4 oColor;
uniform bool uAdditive;
uniform vec3 uCamPos;
uniform float uFogDensity;
void main() {
  vec2 q = vUv * 2.0 - 1.0;
  float r = dot(q, q);
  float a = uAdditive ? exp(-r * 3.0) * (1.0 - r) : smoothstep(1.0, 0.55, r);
  if (r >= 1.0) discard;
  float d = length(uCamPos - vWorld) * uFogDensity;
  float fog = exp(-d * d);
  // Colours arrive in sRGB; blending in sRGB space is close enough for short effects.
  if (uAdditive)
    oColor = vec4(vColor.rgb * vColor.a * a * fog, 1.0);
  else
    oColor = vec4(vColor.rgb, vColor.a * a * fog);
}
)";

}  // namespace dl::shaders
