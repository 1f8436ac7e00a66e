/*
 * Produces the GLSL ES source text for the surface and UI shaders. One vertex and one fragment
 * template serve all surface variants: Header puts a block of defines in front, and the #if
 * branches select the code. Both stages must be generated from the same options, because the
 * reveal height passed between them exists only when REVEAL is 1.
 */
#include "platform/gl/GlShaders.h"

namespace Zephron::GlShaders {

namespace {
std::string Header(const SurfaceOptions& o) {
    // The version directive has to come before everything else in the source. The switches are
    // defined as 0 rather than left out, since the templates test them with #if.
    std::string h = "#version 300 es\n";
    h += o.skin ? "#define SKIN 1\n" : "#define SKIN 0\n";
    h += o.unlit ? "#define UNLIT 1\n" : "#define UNLIT 0\n";
    h += o.reveal ? "#define REVEAL 1\n" : "#define REVEAL 0\n";
    h += o.vertexColor ? "#define VERTEX_COLOR 1\n" : "#define VERTEX_COLOR 0\n";
    return h;
}
}  // namespace

// The lighting is worked out per vertex: on the software rasterisers that draw our
// pictures (and on small phone GPUs) fragment work is what limits the frame rate, and
// the avatar's meshes are dense enough for smooth shading.
std::string SurfaceVertex(const SurfaceOptions& options) {
    // The highlight replaces a power function with a cheap fraction: nh = 1 gives 0.22, while nh =
    // 0.9 gives 0.9 / 4.9 * 0.22, about 0.04. Skin opacity runs from uShell.y at the outline to
    // uShell.x facing the viewer. Without a blend flag, strength dims the colour instead: 0.1
    // leaves 0.3 + 0.7 * 0.1 = 0.37 of it. Reveal variants leave premultiplying to the fragment
    // stage, because the band still changes alpha there.
    return Header(options) + R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
// "_Scale" shrinks the surface towards the centre of its mesh.
uniform vec3 uScaleCenter;
uniform float uScale;

uniform vec4 uColor;          // "_Color"
uniform float uStrength;      // "_TextureState": 0 not drawn, 1 fully drawn
uniform int uFlags;           // 1 alpha test, 2 alpha blend, 4 premultiplied alpha
uniform vec2 uShell;          // skin: opacity facing the viewer, opacity at the outline

uniform vec3 uCameraPosition;
uniform vec3 uToKey;          // towards the key light
uniform vec3 uKeyColor;
uniform vec3 uToFill;         // towards the fill light
uniform vec3 uFillColor;
uniform vec3 uRimColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;

out vec4 vShade;              // lit colour and alpha (premultiplied where the material says so, unless REVEAL)
out vec3 vLocal;              // the mesh position, for the surface grain
#if REVEAL
out float vHeight;
#endif

void main() {
    vec3 p = uScaleCenter + (aPosition - uScaleCenter) * uScale;
    vec4 world = uModel * vec4(p, 1.0);
    gl_Position = uViewProjection * world;
    vLocal = aPosition;
#if REVEAL
    vHeight = world.y;
#endif
#if VERTEX_COLOR
    vec4 base = uColor * aColor;
#else
    vec4 base = uColor;
#endif
    float alpha = base.a * uStrength;
#if UNLIT
    vec3 lit = base.rgb;
#else
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec3 v = normalize(uCameraPosition - world.xyz);
    float key = max(dot(n, uToKey), 0.0);
    float fill = max(dot(n, uToFill), 0.0);
    float facing = max(dot(n, v), 0.0);
    float edge = 1.0 - facing;
    float rim = edge * edge * edge;
    float nh = max(dot(n, normalize(v + uToKey)), 0.0);
    float specular = nh / (40.0 - 39.0 * nh) * 0.22;  // about nh^40
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 lit = base.rgb * (ambient + uKeyColor * key + uFillColor * fill) + uKeyColor * specular + uRimColor * rim;
#if SKIN
    alpha *= mix(uShell.y, uShell.x, facing * facing);
#endif
#endif
    if ((uFlags & 6) == 0) {
        // Without alpha blending the strength dims the surface instead.
        lit *= mix(0.3, 1.0, clamp(uStrength, 0.0, 1.0));
        alpha = 1.0;
    }
#if !REVEAL
    if ((uFlags & 4) != 0) lit *= alpha;
#endif
    vShade = vec4(lit, alpha);
}
)";
}

std::string SurfaceFragment(const SurfaceOptions& options) {
    // Premultiplying comes last so that it uses the alpha the band has raised. With a width of
    // 0.04, a fragment 0.01 below the front has smoothstep(0.25) = 0.156, so the band is about
    // 0.84: it adds 1.18 times the reveal colour and, on blended surfaces, about 0.51 to alpha.
    // The grain uses the unscaled mesh position, so it stays fixed to the surface as the object
    // moves or shrinks.
    return Header(options) + R"(
precision highp float;
precision highp int;
in vec4 vShade;
in vec3 vLocal;
uniform float uDetail;        // "_SurfaceDetail": 0 smooth, 1 the full surface grain
#if REVEAL
in float vHeight;
uniform float uFront;         // "_FadeInHeight": nothing above it is drawn
uniform float uMaxHeight;     // "_MaxHeight": the band shows while the front is below it
uniform vec3 uRevealColor;
uniform float uRevealWidth;
uniform float uCutoff;        // "_Cutoff" for alpha testing
uniform int uFlags;
#endif
out vec4 fragColor;

// Fine fibres across the surface, a few millimetres apart: darker grooves between
// lighter strands, as deep as the detail strength asks.
float Grain() {
    float strands = sin((vLocal.x + vLocal.z) * 700.0 + sin(vLocal.y * 45.0) * 3.0);
    return 1.0 - uDetail * 0.45 * (0.5 + 0.5 * strands);
}

void main() {
#if REVEAL
    if (vHeight > uFront) discard;
    vec4 c = vShade;
    if (uDetail > 0.0) c.rgb *= Grain();
    if ((uFlags & 1) != 0 && c.a < uCutoff) discard;
    if (uFront < uMaxHeight) {
        float band = 1.0 - smoothstep(0.0, uRevealWidth, uFront - vHeight);
        c.rgb += uRevealColor * band * 1.4;
        if ((uFlags & 6) != 0) c.a = clamp(c.a + band * 0.6, 0.0, 1.0);
    }
    if ((uFlags & 4) != 0) c.rgb *= c.a;
    fragColor = c;
#else
    fragColor = vShade;
    if (uDetail > 0.0) fragColor.rgb *= Grain();
#endif
}
)";
}

std::string UiVertex() {
    // Depth is fixed at 0, so the transform alone decides where the UI lies, whether on the screen
    // or on a canvas in the world.
    return R"(#version 300 es
layout(location = 0) in vec2 aPosition;  // screen pixels from the bottom left, or canvas pixels
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uTransform * vec4(aPosition, 0.0, 1.0);
}
)";
}

std::string UiFragment() {
    // Glyphs take their colour from the vertex and only their alpha from the texture: a vertex
    // alpha of 0.8 at coverage 0.5 gives 0.4. Pictures multiply all four channels, so a white
    // vertex colour shows them unchanged.
    return R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uTextMode;  // 1: the texture's red channel is glyph coverage
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uTextMode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";
}

}  // namespace Zephron::GlShaders
