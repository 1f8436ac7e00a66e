#pragma once
#include "engine/graphics/Material.h"

namespace KeltavoAR {

// The fixed material settings that put a material into alpha-blended rendering
// (the transparent switch) and back into opaque rendering (the opaque switch).
namespace MaterialSwitches {

constexpr int OPAQUE_QUEUE = 2000;
constexpr int BODY_PART_TRANSPARENT_QUEUE = 3002;

void ApplyTransparent(Engine::Material& material, int renderQueue);
void ApplyOpaque(Engine::Material& material);

}  // namespace MaterialSwitches
}  // namespace KeltavoAR
