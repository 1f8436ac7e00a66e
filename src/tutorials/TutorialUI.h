#pragma once
#include <initializer_list>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"

namespace KeltavoAR {

// What both tutorials do to the viewer around them.
namespace TutorialUI {

// Makes every configured button interactive or not (missing ones are skipped).
void SetButtonsInteractable(const std::vector<Engine::Ref<Engine::UIButton>>& buttons, bool interactable);
// Shows or hides the scene objects of the tutorial's images.
void ShowImages(std::initializer_list<const Engine::Ref<Engine::UIImage>*> images, bool shown);
// Snaps the scene's avatar to its default orientation and stops its idle spin.
void StopAvatarRotation();

}  // namespace TutorialUI
}  // namespace KeltavoAR
