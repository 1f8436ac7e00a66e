/*
 * Changes the viewer's buttons, images and avatar rotation on behalf of the tutorials, skipping
 * whatever the scene does not provide.
 */
#include "tutorials/TutorialUI.h"

#include "engine/scene/SceneManager.h"
#include "input/TouchRotationBehaviour.h"

namespace KeltavoAR::TutorialUI {

void SetButtonsInteractable(const std::vector<Engine::Ref<Engine::UIButton>>& buttons, bool interactable) {
    for (const Engine::Ref<Engine::UIButton>& button : buttons)
        if (Engine::UIButton* b = button.Get()) b->SetInteractable(interactable);
}

void ShowImages(std::initializer_list<const Engine::Ref<Engine::UIImage>*> images, bool shown) {
    // The list holds pointers to references: an empty reference is skipped, but the pointer itself
    // must not be null.
    for (const Engine::Ref<Engine::UIImage>* image : images)
        if (Engine::UIImage* i = image->Get()) i->Owner().SetActive(shown);
}

void StopAvatarRotation() {
    if (TouchRotationBehaviour* rotation = Engine::FindFirstComponent<TouchRotationBehaviour>()) rotation->StopRotation();
}

}  // namespace KeltavoAR::TutorialUI
