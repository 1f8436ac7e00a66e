#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/math/Color.h"
#include "platform/gl/Image.h"

namespace Engine {
class Camera;
class Scene;
}

namespace Zephron {

// Where the scene is seen from: view and projection matrices of our left-handed
// space (the camera looks along +z of its view space), its position, the colour
// behind everything and the layers drawn.
struct RenderView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    Engine::Color background{0.075f, 0.085f, 0.11f, 1.0f};
    int cullingMask = -1;  // bit per layer; -1 all

    // A camera at eye looking at target, with a vertical field of view in degrees.
    static RenderView LookAt(const glm::vec3& eye, const glm::vec3& target, float fieldOfViewDegrees, float aspect,
                             float nearClip = 0.05f, float farClip = 100.0f,
                             const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));
    // What a camera component sees: its own view and projection matrices and background.
    static RenderView FromCamera(const Engine::Camera& camera);
};

// Draws a scene with OpenGL ES 3.0 into the framebuffer that is bound: the mesh
// and quad renderers by render queue, lit by a key, a fill and a rim light (the
// scene's first two directional lights are key and fill), then the screen-space UI.
// Create, use and destroy it while one context is current; the same code serves
// windows, offscreen pictures and phones.
//
// Drawing rules:
// - Render queues draw in ascending order. Within a queue, solid surfaces come first,
//   nearest first; see-through ones (blending, "_Mode" 2 or 3, or a queue above 2500)
//   follow from the farthest to the nearest.
// - "_SrcBlend"/"_DstBlend" are the blend factors (One/Zero: no blending); "_ZWrite"
//   switches depth writes; the depth test is always on. "_Cull" 0/1/2 culls no, front
//   or back faces (back by default).
// - "_ALPHABLEND_ON" makes the surface's alpha (colour alpha times "_TextureState")
//   its output alpha; "_ALPHAPREMULTIPLY_ON" does the same and multiplies the colour by
//   it; without either the surface is solid and "_TextureState" dims it.
//   "_ALPHATEST_ON" (or "_Mode" 1, cut-out) drops fragments with alpha below "_Cutoff".
// - "_TextureState" 0 (or less) and "_Scale" 0 (or less) draw nothing.
// - The anatomy shader reveals a surface up to the world height "_FadeInHeight" and
//   draws a bright band ("_RevealColor", "_RevealWidth") at the front while it is below
//   "_MaxHeight"; "_TextureState" is the surface's strength (0.1 a faint ghost);
//   "_Scale" shrinks it towards the centre of its mesh; "_Color" tints it;
//   "_SurfaceDetail" (0 to 1) deepens a fine grain of fibres across it. The skin
//   shader draws a see-through shell ("_ShellOpacity" facing the viewer,
//   "_OutlineOpacity" at the outline).
// - A renderer's main colour override takes the place of its materials' "_Color"; its
//   opacity multiplies "_TextureState", and below 1 draws solid materials blended.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds the plain surface shader, the UI's shader and the UI font; false, with
    // error log lines, when they fail. The other surface shader variants are built
    // when a frame first draws with them.
    bool Init();
    // Builds every surface shader variant now; false, with error log lines, if one fails.
    bool PrepareAllPrograms();
    bool IsReady() const;

    // Clears and draws the scene over the area (0, 0, width, height) of the bound framebuffer.
    void Render(Engine::Scene& scene, const RenderView& view, int width, int height);
    // The same as the camera sees it (with the camera's projection, so that pixels and
    // the camera's screen conversions and rays agree).
    void Render(Engine::Scene& scene, const Engine::Camera& camera, int width, int height);

    // Pictures for UI images, by the image's name. A few are built in: "Circle",
    // "Ring", "RoundedRect". An image without a known picture is a plain rectangle.
    void SetImage(const std::string& name, const RgbaImage& image);

    struct FrameStats {
        int drawCalls = 0;
        std::size_t triangles = 0;
        int culled = 0;
        int uiQuads = 0;
    };
    const FrameStats& LastFrame() const;

    // Frees every GL object now (the destructor does the same).
    void Release();

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace Zephron
