/*
 * Draws a scene with OpenGL ES in one pass per frame: it clears the target, turns visible
 * renderers into a sorted list of draw items, draws them, and puts the UI on top. Items hold the
 * material values read at collection, so drawing needs no further look at the scene. Surface
 * shaders come in variants that are built when first needed and then kept. Init must succeed
 * before anything but the background appears, and the GL context has to be current for building,
 * drawing and releasing. Mesh buffers live in a cache that is swept only after a frame has been
 * drawn.
 */
#include "platform/gl/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/app/Log.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/QuadRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/view/Camera.h"
#include "platform/gl/GlHeaders.h"
#include "platform/gl/GlMeshCache.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/GlShaders.h"
#include "platform/gl/GlUiRenderer.h"
#include "scenes/ViewerShaders.h"

namespace Zephron {

// Left-handed, with clip depth from -1 to 1 as OpenGL expects; Frustum relies on that same depth
// range. The field of view is the vertical one. The eye must differ from the target, and up must
// not run along the line of sight.
RenderView RenderView::LookAt(const glm::vec3& eye, const glm::vec3& target, float fieldOfViewDegrees, float aspect,
                              float nearClip, float farClip, const glm::vec3& up) {
    RenderView v;
    v.position = eye;
    v.view = glm::lookAtLH(eye, target, up);
    v.projection = glm::perspectiveLH_NO(glm::radians(fieldOfViewDegrees), aspect, nearClip, farClip);
    return v;
}

RenderView RenderView::FromCamera(const Engine::Camera& camera) {
    RenderView v;
    v.position = camera.GetTransform().Position();
    v.view = camera.ViewMatrix();
    v.projection = camera.ProjectionMatrix();
    v.background = camera.BackgroundColor();
    return v;
}

namespace {

// The colour a surface is drawn with. A material with a design colour "_BaseColor"
// takes its main colour "_Color" as a tint about neutral grey: grey (0.5) draws the
// design colour, white doubles it, a pure colour pulls it towards that colour. So
// organs keep their look through the grey that a colour reset writes.
glm::vec4 SurfaceColor(const Engine::Material& m, const std::optional<Engine::Color>& mainOverride = std::nullopt) {
    const glm::vec4 main = (mainOverride ? *mainOverride : m.GetMainColor()).ToVec4();
    if (!m.HasColor("_BaseColor")) return main;
    // A design red of 0.8 stays 0.8 under grey (0.8 * 0.5 * 2) and is capped at 1 under white,
    // where it would reach 1.6. Alpha is multiplied without the doubling, so a main alpha of 1
    // keeps the design's own.
    const glm::vec4 base = m.GetColor("_BaseColor").ToVec4();
    return {std::min(base.r * main.r * 2.0f, 1.0f), std::min(base.g * main.g * 2.0f, 1.0f),
            std::min(base.b * main.b * 2.0f, 1.0f), base.a * main.a};
}


// The order matters: VariantIndex multiplies the value by four, and Prepare uses it as an index
// into its names.
enum class ProgramKind { Lit, Skin, Unlit };

// A location of -1 means the variant has no such uniform. OpenGL ignores values sent to -1, so
// DrawAll can set the same list for every variant.
struct LitLocations {
    int model = -1, normalMatrix = -1, viewProjection = -1, scaleCenter = -1, scale = -1;
    int color = -1, strength = -1, detail = -1, front = -1, maxHeight = -1, revealColor = -1, revealWidth = -1, cutoff = -1,
        flags = -1, shell = -1;
    int cameraPosition = -1, toKey = -1, keyColor = -1, toFill = -1, fillColor = -1, rimColor = -1, skyColor = -1,
        groundColor = -1;

    // Call only after the program has been built. The names have to match the shader source, since
    // a misspelt one just resolves to -1 and its value is silently dropped.
    void Resolve(const GlProgram& p) {
        model = p.Uniform("uModel");
        normalMatrix = p.Uniform("uNormalMatrix");
        viewProjection = p.Uniform("uViewProjection");
        scaleCenter = p.Uniform("uScaleCenter");
        scale = p.Uniform("uScale");
        color = p.Uniform("uColor");
        strength = p.Uniform("uStrength");
        detail = p.Uniform("uDetail");
        front = p.Uniform("uFront");
        maxHeight = p.Uniform("uMaxHeight");
        revealColor = p.Uniform("uRevealColor");
        revealWidth = p.Uniform("uRevealWidth");
        cutoff = p.Uniform("uCutoff");
        flags = p.Uniform("uFlags");
        shell = p.Uniform("uShell");
        cameraPosition = p.Uniform("uCameraPosition");
        toKey = p.Uniform("uToKey");
        keyColor = p.Uniform("uKeyColor");
        toFill = p.Uniform("uToFill");
        fillColor = p.Uniform("uFillColor");
        rimColor = p.Uniform("uRimColor");
        skyColor = p.Uniform("uSkyColor");
        groundColor = p.Uniform("uGroundColor");
    }
};

// Directions are the way the light travels; DrawAll negates them to get the vectors towards the
// light.
struct Lighting {
    glm::vec3 keyDirection, keyColor, fillDirection, fillColor, rimColor, sky, ground;
};

// One draw call with every value it needs, read from its material at collection time.
struct DrawItem {
    // The first sort key; lower queues are drawn earlier.
    int queue = 0;
    // Within a queue these come after the solid items, farthest first.
    bool seeThrough = false;
    float distance = 0.0f;
    ProgramKind program = ProgramKind::Lit;
    bool reveal = false;  // the reveal front or the alpha test can drop fragments
    bool vertexColor = false;
    // Borrowed from the mesh cache for this frame only; Render sweeps the cache after the items
    // are drawn.
    const GlMesh* mesh = nullptr;
    GLsizei indexCount = 0;
    std::size_t indexOffset = 0;  // bytes
    glm::mat4 model{1.0f};
    glm::vec3 scaleCenter{0.0f};
    float scale = 1.0f;
    glm::vec4 color{1.0f};
    float detail = 0.0f;
    // The huge front and maxHeight mean no limit in height.
    float strength = 1.0f, front = 1.0e30f, maxHeight = 1.0e30f, cutoff = 0.5f, revealWidth = 0.04f;
    glm::vec3 revealColor{0.0f};
    // Shell opacity and outline opacity, filled from the material for the skin program only.
    glm::vec2 shell{1.0f};
    // Bits for the shader: 1 alpha test, 2 alpha blending, 4 premultiplied alpha.
    int flags = 0;
    GLenum src = GL_ONE, dst = GL_ZERO;
    bool blend = false, zWrite = true;
    // 1 culls front faces, 2 culls back faces, and any other value draws both sides.
    int cull = 2;
    bool mirrored = false;  // the model matrix mirrors, so the winding turns round
};

// The number comes from a material and may match no enumerator. The switch has no default, so such
// a value drops through to the fallback.
GLenum BlendFactorOf(int value, GLenum fallback) {
    switch (static_cast<Engine::BlendFactor>(value)) {
        case Engine::BlendFactor::Zero: return GL_ZERO;
        case Engine::BlendFactor::One: return GL_ONE;
        case Engine::BlendFactor::DstColor: return GL_DST_COLOR;
        case Engine::BlendFactor::SrcColor: return GL_SRC_COLOR;
        case Engine::BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
        case Engine::BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case Engine::BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case Engine::BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case Engine::BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case Engine::BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
        case Engine::BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    return fallback;
}

// The six planes of the view volume, for dropping objects outside it.
struct Frustum {
    std::array<glm::vec4, 6> planes;
    // glm stores columns, so m[c][r] is gathered into rows here. A point is inside when -w <= x <=
    // w in clip space, and likewise for y and z, which makes each plane the last row plus or minus
    // another. The planes are not normalised, as only the sign of the result is used.
    explicit Frustum(const glm::mat4& m) {
        const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    }
    bool Outside(const Engine::Bounds& b) const {
        for (const glm::vec4& p : planes) {
            const glm::vec3 n(p);
            // How far the box reaches along the plane's normal; the box is outside only if even
            // its nearest corner is behind. With normal (1, 0, 0) and w 5, a box centred at x = -7
            // with extent 1 gives -7 + 5 + 1 = -1 and is dropped, while extent 3 gives 1 and
            // stays. A box that merely misses a corner of the view may be kept, which costs a draw
            // but loses nothing.
            const float reach = glm::dot(glm::abs(n), b.extents);
            if (glm::dot(n, b.center) + p.w + reach < 0.0f) return true;
        }
        return false;
    }
};

// A material value, or the fallback when the material does not have it.
float FloatOr(const Engine::Material& m, std::string_view name, float fallback) {
    // A value stored as an integer counts as present too and is read through GetFloat.
    return m.HasFloat(name) || m.HasInt(name) ? m.GetFloat(name) : fallback;
}

constexpr float kNoFront = 1.0e30f;  // a reveal front above everything

// Renderers with a NaN or infinite matrix are left out early. Otherwise their NaN distances would
// break the ordering that the sort in Collect depends on.
bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

}  // namespace

// One build of the surface shader and its uniform locations, made the first time a
// frame draws with it (most scenes use only a few of them).
struct Variant {
    GlProgram program;
    LitLocations loc;
    bool failed = false;  // it did not build; its draws are skipped
};

constexpr int kVariantCount = 12;  // three kinds, with or without reveal, with or without vertex colours

// Bit 0 is vertex colour, bit 1 is reveal, and the kind sits above them: skin with reveal and no
// vertex colour is 1 * 4 + 2 = 6. Prepare takes the index apart the same way, so the two must
// change together, along with kVariantCount.
int VariantIndex(ProgramKind kind, bool reveal, bool vertexColor) {
    return static_cast<int>(kind) * 4 + (reveal ? 2 : 0) + (vertexColor ? 1 : 0);
}

struct GlRenderer::Impl {
    std::array<Variant, kVariantCount> variants;
    GlMeshCache meshes;
    // One unit quad shared by the quad renderers; CollectQuad stretches it to each one's size
    // through the model matrix.
    Engine::MeshPtr flatQuad = Engine::MeshShapes::Quad({1.0f, 1.0f}, "FlatQuad");
    GlUiRenderer ui;
    bool ready = false;
    // Counts rendered frames and is handed to the mesh cache, which ages its entries by it.
    std::uint64_t frame = 0;
    FrameStats stats;
    // Refilled by Collect for each frame; clearing it keeps the storage for the next one.
    std::vector<DrawItem> items;

    // The variant of that index, built now if it has not been; none if it does not build.
    const Variant* Prepare(std::size_t index);
    void Collect(Engine::Scene& scene, const RenderView& view, const glm::mat4& viewProjection);
    void CollectMesh(const Engine::MeshRenderer& r, const RenderView& view, const Frustum& frustum);
    void CollectQuad(const Engine::QuadRenderer& r, const RenderView& view, const Frustum& frustum);
    Lighting Lights(Engine::Scene& scene) const;
    void DrawAll(const RenderView& view, const glm::mat4& viewProjection, const Lighting& lighting);
};

// Gathers the live renderers on visible layers and leaves the items in drawing order.
void GlRenderer::Impl::Collect(Engine::Scene& scene, const RenderView& view, const glm::mat4& viewProjection) {
    items.clear();
    const Frustum frustum(viewProjection);
    for (Engine::Component* c : scene.Components()) {
        if (!c->IsLive() || c->Owner().IsBeingDestroyed()) continue;
        const int layer = c->Owner().Layer();
        // Layer 5 is tested against bit 32 of the mask. Layers outside 0 to 31 have no bit, and
        // shifting by them would be undefined, so they are not filtered.
        if (layer >= 0 && layer < 32 && !(view.cullingMask & (1 << layer))) continue;
        if (auto* mr = dynamic_cast<Engine::MeshRenderer*>(c))
            CollectMesh(*mr, view, frustum);
        else if (auto* sr = dynamic_cast<Engine::QuadRenderer*>(c))
            CollectQuad(*sr, view, frustum);
    }
    // Solid items go near to far, so the depth test can reject hidden fragments early; see-through
    // ones go far to near, so each blends over what lies behind it. The sort is stable, so ties
    // keep the order of collection and do not swap from frame to frame.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.seeThrough != b.seeThrough) return !a.seeThrough;
        return a.seeThrough ? a.distance > b.distance : a.distance < b.distance;
    });
}

// Makes one item per material slot that passes the tests. The cheap rejections come first, and the
// mesh is fetched only when a slot is really going to be drawn.
void GlRenderer::Impl::CollectMesh(const Engine::MeshRenderer& r, const RenderView& view, const Frustum& frustum) {
    const Engine::MeshPtr& mesh = r.GetMesh();
    if (!mesh || mesh->Indices().empty()) return;
    const glm::mat4 model = r.GetTransform().LocalToWorld();
    if (!Finite(model)) return;
    // A negative determinant, as from a scale of (-1, 1, 1), turns the triangles' winding round;
    // DrawAll then swaps the front face so that culling still removes the right side.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    const Engine::Bounds local = mesh->LocalBounds();
    // Fetched at the first slot that survives culling, so a mesh that stays out of view is not
    // requested from the cache.
    const GlMesh* gl = nullptr;
    const bool vertexColor = !mesh->Colors().empty();
    const auto& subMeshes = mesh->SubMeshes();
    const auto& materials = r.GetSharedMaterials();
    for (std::size_t slot = 0; slot < materials.size(); ++slot) {
        const Engine::Material* m = materials[slot].get();
        if (!m || subMeshes.empty()) continue;
        // Spare materials draw the last submesh again: with three materials on two submeshes, slot
        // 2 takes submesh min(2, 1) = 1. Submeshes beyond the last material are not drawn.
        const Engine::SubMesh& sub = subMeshes[std::min(slot, subMeshes.size() - 1)];
        if (sub.indexCount == 0) continue;

        DrawItem d;
        const float opacity = r.Opacity();
        // The renderer's opacity only weakens the material's strength: 0.8 at opacity 0.5 gives
        // 0.4. An opacity of 1 or more changes nothing, and a negative one counts as 0, which
        // drops the slot below.
        d.strength = FloatOr(*m, "_TextureState", 1.0f) * (opacity < 1.0f ? std::max(opacity, 0.0f) : 1.0f);
        d.scale = FloatOr(*m, "_Scale", 1.0f);
        d.front = FloatOr(*m, "_FadeInHeight", kNoFront);
        if (!(d.strength > 0.0f) || !(d.scale > 0.0f) || !std::isfinite(d.scale)) continue;  // not drawn (also NaN)
        // The drawn surface, shrunk or grown about the mesh's centre.
        const Engine::Bounds world = Engine::Bounds(local.center, local.Size() * d.scale).Transformed(model);
        if (world.Min().y > d.front) continue;  // wholly above the reveal front
        if (frustum.Outside(world)) {
            // Counts material slots, so one object with three materials can add three.
            ++stats.culled;
            continue;
        }
        // No buffers for this mesh means none for its other slots either, so the whole renderer is
        // given up.
        if (!gl && !(gl = meshes.Get(mesh, frame))) return;
        d.maxHeight = FloatOr(*m, "_MaxHeight", kNoFront);
        d.detail = std::clamp(FloatOr(*m, "_SurfaceDetail", 0.0f), 0.0f, 1.0f);
        // clamp passes NaN through, because its comparisons with NaN are false; this catches it.
        if (!std::isfinite(d.detail)) d.detail = 0.0f;
        d.cutoff = FloatOr(*m, "_Cutoff", 0.5f);
        // Kept above zero, so the reveal band never has an empty or negative width.
        d.revealWidth = std::max(FloatOr(*m, "_RevealWidth", 0.04f), 1e-4f);
        const Engine::Color rc = m->GetColor("_RevealColor");
        d.revealColor = {rc.r, rc.g, rc.b};
        d.color = SurfaceColor(*m, r.MainColourOverride());
        const float mode = m->GetFloat("_Mode");
        // The alpha test is on by keyword or by a _Mode that rounds to 1; either one sets bit 1.
        // The other two bits follow their keywords alone.
        d.flags = ((m->IsKeywordEnabled("_ALPHATEST_ON") || std::lround(mode) == 1) ? 1 : 0) |
                  (m->IsKeywordEnabled("_ALPHABLEND_ON") ? 2 : 0) | (m->IsKeywordEnabled("_ALPHAPREMULTIPLY_ON") ? 4 : 0);
        d.src = BlendFactorOf(m->GetInt("_SrcBlend"), GL_ONE);
        d.dst = BlendFactorOf(m->GetInt("_DstBlend"), GL_ZERO);
        // One and Zero together just replace the target colour, so blending can stay off for that
        // pair.
        d.blend = !(d.src == GL_ONE && d.dst == GL_ZERO);
        d.zWrite = FloatOr(*m, "_ZWrite", 1.0f) != 0.0f;
        // Applies only to materials that have neither blend bit. Those that already blend keep
        // their own factors, and the opacity reaches them through strength alone. Depth writes go
        // off so that the surface does not hide things drawn behind it later.
        if (opacity < 1.0f && !(d.flags & 6)) {
            // A renderer made see-through draws its solid materials blended.
            d.flags |= 2;
            d.src = GL_SRC_ALPHA;
            d.dst = GL_ONE_MINUS_SRC_ALPHA;
            d.blend = true;
            d.zWrite = false;
        }
        d.cull = static_cast<int>(FloatOr(*m, "_Cull", 2.0f));
        d.mirrored = mirrored;
        d.queue = m->RenderQueue();
        // Any one sign is enough: blending, a _Mode of 1.5 or more, or a late queue. This decides
        // only the sorting, while d.blend decides the GL state.
        d.seeThrough = d.blend || mode >= 1.5f || d.queue > Engine::RenderQueues::TransparentQueueStart;
        // Measured to the centre of the bounds, so large see-through surfaces that overlap or
        // cross are ordered only approximately.
        d.distance = glm::length(world.center - view.position);
        d.mesh = gl;
        d.indexCount = static_cast<GLsizei>(sub.indexCount);
        // Indices are 32-bit, matching GL_UNSIGNED_INT in DrawAll: a start at index 300 is byte
        // 1200.
        d.indexOffset = static_cast<std::size_t>(sub.indexStart) * sizeof(std::uint32_t);
        d.model = model;
        d.scaleCenter = local.center;
        const std::string& shader = m->ShaderName();
        // Skin and unlit are recognised by shader name; any other name is drawn with the lit
        // program.
        d.program = shader == Zephron::ViewerShaders::Skin ? ProgramKind::Skin
                    : shader == Engine::Shaders::Unlit         ? ProgramKind::Unlit
                                                               : ProgramKind::Lit;
        d.vertexColor = vertexColor;
        // The reveal variant is used only when fragments can really be dropped. For a box from 0
        // to 2, a front at 1 needs it and a front at 3 does not; a front below 0 has already left
        // the loop.
        d.reveal = (d.flags & 1) || d.front < world.Max().y;
        if (d.program == ProgramKind::Skin)
            d.shell = {m->HasFloat("_ShellOpacity") ? m->GetFloat("_ShellOpacity") : 0.12f,
                       m->HasFloat("_OutlineOpacity") ? m->GetFloat("_OutlineOpacity") : 0.75f};
        items.push_back(d);
    }
}

// Fields not set here keep the DrawItem defaults, so a quad has full strength and no reveal front.
void GlRenderer::Impl::CollectQuad(const Engine::QuadRenderer& r, const RenderView& view, const Frustum& frustum) {
    const Engine::Color& c = r.GetColor();
    // Written as a negated comparison so that a NaN alpha is rejected as well. Negative sizes
    // pass; they mirror the quad, which does no harm as both sides are drawn.
    if (!(c.a > 0.0f) || r.Size().x == 0.0f || r.Size().y == 0.0f) return;
    // The size is applied first, in the object's own space, and then the object's transform.
    const glm::mat4 model =
        r.GetTransform().LocalToWorld() * glm::scale(glm::mat4(1.0f), glm::vec3(r.Size(), 1.0f));
    if (!Finite(model)) return;
    const Engine::Bounds world = r.WorldBounds();
    if (frustum.Outside(world)) {
        ++stats.culled;
        return;
    }
    const GlMesh* gl = meshes.Get(flatQuad, frame);
    if (!gl) return;
    DrawItem d;
    d.program = ProgramKind::Unlit;
    d.queue = r.SortingQueue();
    // Quads are treated as see-through whatever their alpha, so they sort far to near. They write
    // no depth but are still tested against it, and solid objects in front hide them.
    d.seeThrough = true;
    d.distance = glm::length(world.center - view.position);
    d.mesh = gl;
    d.indexCount = static_cast<GLsizei>(flatQuad->Indices().size());
    d.model = model;
    d.color = c.ToVec4();
    d.flags = 2;
    d.src = GL_SRC_ALPHA;
    d.dst = GL_ONE_MINUS_SRC_ALPHA;
    d.blend = true;
    d.zWrite = false;
    d.cull = 0;
    items.push_back(d);
}

// Starts from the built-in pair and lets live lights of the scene replace it: the first found
// becomes the key, the second the fill. With a single light the built-in fill stays, and lights
// after the second are ignored.
Lighting GlRenderer::Impl::Lights(Engine::Scene& scene) const {
    Lighting l;
    // Built in: a warm key from the upper left in front, a cool fill from the right.
    l.keyDirection = glm::normalize(glm::vec3(0.45f, -0.55f, 0.7f));
    l.keyColor = glm::vec3(1.0f, 0.97f, 0.92f) * 0.85f;
    l.fillDirection = glm::normalize(glm::vec3(-0.7f, 0.05f, 0.55f));
    l.fillColor = glm::vec3(0.62f, 0.72f, 0.9f) * 0.35f;
    int found = 0;
    for (Engine::Component* c : scene.Components()) {
        auto* light = dynamic_cast<Engine::Light*>(c);
        if (!light || !light->IsLive() || light->Owner().IsBeingDestroyed()) continue;
        const glm::vec3 direction = glm::normalize(light->GetTransform().Forward());
        const Engine::Color col = light->GetColor();
        const glm::vec3 color = glm::vec3(col.r, col.g, col.b) * light->Intensity();
        if (found == 0) {
            l.keyDirection = direction;
            l.keyColor = color;
        } else {
            l.fillDirection = direction;
            l.fillColor = color;
        }
        if (++found == 2) break;
    }
    // The rim light follows the outline seen from the camera, in the key light's colour.
    l.rimColor = glm::mix(l.keyColor, glm::vec3(0.6f, 0.75f, 1.0f), 0.5f) * 0.55f;
    // Sky and ground light are fixed and do not depend on the scene's lights.
    l.sky = glm::vec3(0.30f, 0.32f, 0.36f);
    l.ground = glm::vec3(0.13f, 0.12f, 0.12f);
    return l;
}

// Draws the items in the order given and changes GL state only where it differs from the item
// before. Variants that did not build are skipped without affecting the other items.
void GlRenderer::Impl::DrawAll(const RenderView& view, const glm::mat4& viewProjection, const Lighting& lighting) {
    const Variant* current = nullptr;
    // Uniform values stay with their program, so camera and lights are sent once per variant and
    // frame, even if drawing switches away and comes back.
    std::array<bool, kVariantCount> frameSet{};
    // -1 equals no real state, so the first item sets each of these whatever GL was left in.
    int blendState = -1, zWriteState = -1, cullState = -1, mirroredState = -1;
    GLenum srcState = 0, dstState = 0;
    const glm::vec3 toKey = -lighting.keyDirection, toFill = -lighting.fillDirection;

    for (const DrawItem& d : items) {
        const auto index = static_cast<std::size_t>(VariantIndex(d.program, d.reveal, d.vertexColor));
        // May compile shaders in the middle of a frame, the first time a variant is met;
        // PrepareAllPrograms does that work ahead.
        const Variant* prepared = Prepare(index);
        if (!prepared) continue;
        const Variant& variant = *prepared;
        const LitLocations& loc = variant.loc;
        if (&variant != current) {
            variant.program.Use();
            current = &variant;
            if (!frameSet[index]) {
                glUniformMatrix4fv(loc.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
                glUniform3fv(loc.cameraPosition, 1, glm::value_ptr(view.position));
                glUniform3fv(loc.toKey, 1, glm::value_ptr(toKey));
                glUniform3fv(loc.keyColor, 1, glm::value_ptr(lighting.keyColor));
                glUniform3fv(loc.toFill, 1, glm::value_ptr(toFill));
                glUniform3fv(loc.fillColor, 1, glm::value_ptr(lighting.fillColor));
                glUniform3fv(loc.rimColor, 1, glm::value_ptr(lighting.rimColor));
                glUniform3fv(loc.skyColor, 1, glm::value_ptr(lighting.sky));
                glUniform3fv(loc.groundColor, 1, glm::value_ptr(lighting.ground));
                frameSet[index] = true;
            }
        }
        if (static_cast<int>(d.blend) != blendState) {
            d.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            blendState = d.blend;
        }
        // The factors matter only while blending is on, so solid items leave them alone and the
        // cached pair stays true.
        if (d.blend && (d.src != srcState || d.dst != dstState)) {
            // The alpha channel is kept so that a picture over a solid background stays solid.
            glBlendFuncSeparate(d.src, d.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            srcState = d.src;
            dstState = d.dst;
        }
        if (static_cast<int>(d.zWrite) != zWriteState) {
            glDepthMask(d.zWrite ? GL_TRUE : GL_FALSE);
            zWriteState = d.zWrite;
        }
        if (d.cull != cullState) {
            if (d.cull == 1 || d.cull == 2) {
                glEnable(GL_CULL_FACE);
                glCullFace(d.cull == 1 ? GL_FRONT : GL_BACK);
            } else {
                glDisable(GL_CULL_FACE);
            }
            cullState = d.cull;
        }

        if (static_cast<int>(d.mirrored) != mirroredState) {
            // Our meshes wind clockwise seen from the front (left-handed space).
            glFrontFace(d.mirrored ? GL_CCW : GL_CW);
            mirroredState = d.mirrored;
        }

        // The inverse transpose keeps normals at right angles to the surface under uneven scale:
        // stretching x by 2 multiplies a normal's x by 0.5. The shader gets the result without it
        // being normalised here.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix4fv(loc.model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(loc.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform3fv(loc.scaleCenter, 1, glm::value_ptr(d.scaleCenter));
        glUniform1f(loc.scale, d.scale);
        glUniform4fv(loc.color, 1, glm::value_ptr(d.color));
        glUniform1f(loc.strength, d.strength);
        glUniform1f(loc.detail, d.detail);
        glUniform1f(loc.front, d.front);
        glUniform1f(loc.maxHeight, d.maxHeight);
        glUniform3fv(loc.revealColor, 1, glm::value_ptr(d.revealColor));
        glUniform1f(loc.revealWidth, d.revealWidth);
        glUniform1f(loc.cutoff, d.cutoff);
        glUniform1i(loc.flags, d.flags);
        glUniform2fv(loc.shell, 1, glm::value_ptr(d.shell));
        glBindVertexArray(d.mesh->vao);
        // The index buffer is bound through the vertex array, so the last argument is a byte
        // offset into it that is only dressed up as a pointer.
        glDrawElements(GL_TRIANGLES, d.indexCount, GL_UNSIGNED_INT, reinterpret_cast<const void*>(d.indexOffset));
        ++stats.drawCalls;
        stats.triangles += static_cast<std::size_t>(d.indexCount / 3);
    }
    // Leaves plain state for the UI drawn next. Depth writes in particular must be back on, since
    // a see-through item usually comes last and turns them off.
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

GlRenderer::GlRenderer() : m_Impl(std::make_unique<Impl>()) {}

// Deletes GL objects, so the context must still be current when the renderer is destroyed.
GlRenderer::~GlRenderer() { Release(); }

// Returns a finished variant at once and builds a missing one. A failure is remembered, so a
// broken shader is not compiled again for each item of each frame; Init clears that mark.
const Variant* GlRenderer::Impl::Prepare(std::size_t index) {
    Variant& v = variants[index];
    if (v.program.IsValid()) return &v;
    if (v.failed) return nullptr;
    static const char* const kindNames[] = {"anatomy", "skin", "unlit"};
    // Undoes VariantIndex: index 6 is kind 1, skin, with the reveal bit set and the vertex colour
    // bit clear.
    const int kind = static_cast<int>(index) / 4;
    GlShaders::SurfaceOptions o;
    o.skin = kind == static_cast<int>(ProgramKind::Skin);
    o.unlit = kind == static_cast<int>(ProgramKind::Unlit);
    o.reveal = (index & 2) != 0;
    o.vertexColor = (index & 1) != 0;
    if (!v.program.Build(kindNames[kind], GlShaders::SurfaceVertex(o), GlShaders::SurfaceFragment(o))) {
        v.failed = true;
        return nullptr;
    }
    // Locations exist only once the program is linked, so this has to follow a successful build.
    v.loc.Resolve(v.program);
    return &v;
}

// Until this succeeds, Render only clears to the background. It may be called again after a
// failure, and variants marked as failed then get another try.
bool GlRenderer::Init() {
    Impl& s = *m_Impl;
    s.ready = false;
    for (Variant& v : s.variants) v.failed = false;
    // The plain anatomy surface now, which shows the context can build our shaders;
    // the other variants when a frame first needs them.
    if (!s.Prepare(static_cast<std::size_t>(VariantIndex(ProgramKind::Lit, false, false)))) return false;
    if (!s.ui.Init()) return false;
    s.ready = true;
    return true;
}

bool GlRenderer::PrepareAllPrograms() {
    bool all = true;
    // Prepare stands to the left of &&, so the remaining variants are still built after one has
    // failed.
    for (std::size_t i = 0; i < kVariantCount; ++i) all = m_Impl->Prepare(i) != nullptr && all;
    return all;
}

bool GlRenderer::IsReady() const { return m_Impl->ready; }

// Both counters and picture start afresh here, then the scene is collected and drawn, and the UI
// goes last so that it lands over the scene.
void GlRenderer::Render(Engine::Scene& scene, const RenderView& view, int width, int height) {
    Impl& s = *m_Impl;
    // Reset before the size check, so a frame skipped for an empty window reports zeros and not
    // the previous frame's numbers.
    s.stats = FrameStats{};
    if (width <= 0 || height <= 0) return;
    ++s.frame;
    glViewport(0, 0, width, height);
    // glClear obeys the write masks: with depth writes left off, the old depth would survive and
    // hide the new frame. The stencil mask below is opened for the same reason.
    glDepthMask(GL_TRUE);
    glClearColor(view.background.r, view.background.g, view.background.b, 1.0f);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glStencilMask(0xFF);
    // The stencil is cleared with the depth where there is one (a window's framebuffer):
    // clearing depth alone would keep the stencil bits and cost a slow masked clear.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!s.ready) return;

    // Applied right to left: world to camera, then camera to clip space. Culling, surfaces and UI
    // all use this one matrix.
    const glm::mat4 viewProjection = view.projection * view.view;
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so a further material slot that redraws the same submesh is not rejected
    // by the first one's depth.
    glDepthFunc(GL_LEQUAL);
    s.Collect(scene, view, viewProjection);
    s.DrawAll(view, viewProjection, s.Lights(scene));
    s.stats.uiQuads = s.ui.Draw(viewProjection, width, height);
    // Back to OpenGL's default winding, which DrawAll changed for these clockwise meshes.
    glFrontFace(GL_CCW);
    // Once in 120 frames, about every two seconds at 60 frames per second. It comes after drawing
    // because the items point at the cache's buffers.
    if (s.frame % 120 == 0) s.meshes.Sweep(s.frame);
}

void GlRenderer::Render(Engine::Scene& scene, const Engine::Camera& camera, int width, int height) {
    Render(scene, RenderView::FromCamera(camera), width, height);
}

void GlRenderer::SetImage(const std::string& name, const RgbaImage& image) { m_Impl->ui.SetImage(name, image); }

const GlRenderer::FrameStats& GlRenderer::LastFrame() const { return m_Impl->stats; }

// Needs the context current. Clearing ready makes later frames show only the background until Init
// has run again.
void GlRenderer::Release() {
    if (!m_Impl) return;
    m_Impl->meshes.Release();
    m_Impl->ui.Release();
    for (Variant& v : m_Impl->variants) v.program.Release();
    m_Impl->ready = false;
}

}  // namespace Zephron
