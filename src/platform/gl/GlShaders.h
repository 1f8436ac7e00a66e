#pragma once
#include <string>

namespace Zephron::GlShaders {

// Features a surface program is built with. Programs without the reveal front or
// alpha test never discard, so the depth test can run before the fragment shader.
struct SurfaceOptions {
    bool skin = false;         // see-through shell: faint facing the viewer, dense at the outline
    bool unlit = false;        // flat colour, no lighting
    bool reveal = false;       // "_FadeInHeight" front and its band, alpha test
    bool vertexColor = false;  // the mesh has per-vertex colours
};

// The anatomy, skin and unlit surfaces.
std::string SurfaceVertex(const SurfaceOptions& options);
std::string SurfaceFragment(const SurfaceOptions& options);
// Screen-space UI quads: images (RGBA texture) and text (coverage in the red channel).
std::string UiVertex();
std::string UiFragment();

}  // namespace Zephron::GlShaders
