/*
 * Writes render settings straight into the material passed in, so switching a shared material
 * affects each object drawn with it.
 */
#include "anatomy/MaterialSwitches.h"

namespace KeltavoAR::MaterialSwitches {

void ApplyTransparent(Engine::Material& material, int renderQueue) {
    material.SetFloat("_Mode", 2.0f);
    material.SetInt("_SrcBlend", 5);   // source alpha
    material.SetInt("_DstBlend", 10);  // one minus source alpha
    // Without depth writes, a see-through surface does not hide what is drawn behind it later.
    material.SetInt("_ZWrite", 0);
    material.DisableKeyword("_ALPHATEST_ON");
    material.EnableKeyword("_ALPHABLEND_ON");
    material.DisableKeyword("_ALPHAPREMULTIPLY_ON");
    material.SetRenderQueue(renderQueue);
}

void ApplyOpaque(Engine::Material& material) {
    material.SetFloat("_Mode", 0.0f);
    material.SetInt("_ZWrite", 1);
    material.SetRenderQueue(OPAQUE_QUEUE);
}

}  // namespace KeltavoAR::MaterialSwitches
