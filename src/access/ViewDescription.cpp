/*
 * Composes one sentence about the current view and hands it to the host when it differs from the
 * last one handed over. Event handlers merely record state: the tutorial running, the avatar's
 * visibility and the body part a camera move landed on. Each late update first drops a landing
 * that no longer holds and notes where the walk stood when the selection changed; Describe then
 * turns that state and the scene's managers into text.
 */
#include "access/ViewDescription.h"

#include <cctype>

#include <fmt/format.h>

#include "access/ViewSteps.h"
#include "anatomy/LayerManagement.h"
#include "camera/CameraManager.h"
#include "engine/app/Time.h"
#include "engine/touch/Input.h"
#include "engine/view/Camera.h"
#include "selection/ModelSelectionManager.h"
#include "selection/OrganPropertyHandler.h"
#include "selection/StructureControl.h"

namespace KeltavoAR {

namespace {

// How far the camera may be from where a move landed and still show that body part:
// any move away (a glide's first frame goes farther).
constexpr float LANDED_REACH = 0.0001f;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Structures are named by index, with -1 for none. Null covers both that and an index past the
// list, so callers test the pointer instead of the number.
const ARAPI::StructureInfo* InfoOf(int structure) {
    const auto& all = ARAPI::Structures();
    return structure >= 0 && static_cast<std::size_t>(structure) < all.size() ? &all[static_cast<std::size_t>(structure)]
                                                                             : nullptr;
}

}  // namespace

const std::string& ViewDescription::LastSent() { return s_Sent->sentence; }

std::string ViewDescription::LayerWords(ARAPI::LayerType layer) {
    switch (layer) {
        case ARAPI::LayerType::Organ: return "organs";
        case ARAPI::LayerType::Skeletal: return "skeleton";
        case ARAPI::LayerType::Muscular_Superficial: return "superficial muscles";
        case ARAPI::LayerType::Muscular_Intermediate: return "intermediate muscles";
        case ARAPI::LayerType::Muscular_Deep: return "deep muscles";
        case ARAPI::LayerType::Skin: return "skin";
    }
    return "layer " + std::to_string(static_cast<int>(layer));
}

std::string ViewDescription::OrganName(ARAPI::BodyParts organ) {
    std::string name = ARAPI::ToString(organ);
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

void ViewDescription::OnStart() {
    m_Subscriptions += ARAPI::OnRequestSelectionTutorialEvent.SubscribeScoped(this, &ViewDescription::OnRequestSelectionTutorialEvent);
    m_Subscriptions += ARAPI::OnRequestZoomTutorialEvent.SubscribeScoped(this, &ViewDescription::OnRequestZoomTutorialEvent);
    m_Subscriptions += ARAPI::OnSelectionTutorialCompleteEvent.SubscribeScoped(this, &ViewDescription::OnTutorialComplete);
    m_Subscriptions += ARAPI::OnZoomTutorialCompleteEvent.SubscribeScoped(this, &ViewDescription::OnTutorialComplete);
    m_Subscriptions += CameraManager::OnCameraLanded.SubscribeScoped(this, &ViewDescription::OnCameraLanded);
    m_Subscriptions += ARAPI::OnRequestHideAvatarEvent.SubscribeScoped(this, &ViewDescription::OnRequestHideAvatarEvent);
}

void ViewDescription::OnDestroyed() { m_Subscriptions.Clear(); }

// Switching this tutorial off clears the state only if it is the current one: after zoom was
// switched on, a late off for selecting leaves PinchToZoom in place. The organ is stored either
// way, but Describe reads it only under TapToSelect.
void ViewDescription::OnRequestSelectionTutorialEvent(bool enable, ARAPI::BodyParts organ) {
    m_Tutorial = enable ? Tutorial::TapToSelect : (m_Tutorial == Tutorial::TapToSelect ? Tutorial::None : m_Tutorial);
    m_TutorialOrgan = organ;
}

void ViewDescription::OnRequestZoomTutorialEvent(bool enable) {
    m_Tutorial = enable ? Tutorial::PinchToZoom : (m_Tutorial == Tutorial::PinchToZoom ? Tutorial::None : m_Tutorial);
}

void ViewDescription::OnTutorialComplete() { m_Tutorial = Tutorial::None; }

bool ViewDescription::CameraPosition(glm::vec3& position) const {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return false;
    position = camera->GetTransform().Position();
    return true;
}

std::pair<ARAPI::BodyParts, int> ViewDescription::Selection() const {
    const StructureControl* structures = m_Structures.Get();
    return {OrganPropertyHandler::SELECTED_BODY_PART(), structures ? structures->LabelledStructure() : -1};
}

// The selection is kept with the landing so that one made beforehand does not end it, while a
// later change does. Without a camera there is no position to measure a departure from, so the
// landing is dropped.
void ViewDescription::OnCameraLanded(ARAPI::BodyParts part) {
    m_Landed = part;
    m_LandedSelection = Selection();
    if (!CameraPosition(m_LandedAt)) m_Landed = ARAPI::BodyParts::none;
}

std::string ViewDescription::Describe() const {
    if (m_AvatarHidden) return "Avatar hidden.";
    const LayerManagement* layers = m_LayerManagement.Get();
    const StructureControl* structures = m_Structures.Get();
    const ViewSteps* steps = m_Steps.Get();
    std::string out = fmt::format("{}, {}.", ModelSelectionManager::SelectedGender() == ARAPI::Gender::Female ? "Female" : "Male",
                                  LayerWords(layers ? layers->SelectedLayer() : ARAPI::LayerType::Organ));
    if (structures) {
        const ARAPI::StructureList isolated = structures->Isolated();
        if (isolated.size() == 1) {
            if (const ARAPI::StructureInfo* info = InfoOf(isolated.front())) out += fmt::format(" Showing only {}.", info->displayName);
        } else if (isolated.size() > 1) {
            out += fmt::format(" Showing only {} structures.", isolated.size());
        }
    }
    const ARAPI::BodyParts organ = OrganPropertyHandler::SELECTED_BODY_PART();
    const int label = structures ? structures->LabelledStructure() : -1;
    const int walk = steps ? steps->WalkStructure() : -1;
    std::string selected;
    // An organ takes precedence over a labelled structure. With neither, the text stays empty,
    // which the branches below test.
    if (organ != ARAPI::BodyParts::none) selected = OrganName(organ);
    else if (const ARAPI::StructureInfo* info = InfoOf(label)) selected = info->displayName;
    const ARAPI::StructureInfo* walked = InfoOf(walk);
    // Beside a selection, the walk is said once it moved on from where it was when the
    // selection came, and not when it is on what is selected.
    if (!selected.empty()) {
        out += fmt::format(" {} selected.", selected);
        // If the walk stood on structure 12 when the selection came, it stays unsaid while on 12
        // and is said at 13, unless 13 is what is selected. Names are compared too because a
        // selected organ has no structure index here.
        if (walk == m_WalkAtSelection || walk == label || (walked && walked->displayName == selected)) walked = nullptr;
    }
    if (walked) {
        // steps is not null here: without it walk is -1 and InfoOf gives no structure.
        const auto [place, count] = steps->WalkPlaceAndCount();
        out += fmt::format(" {}, {} of {}.", walked->displayName, place, count);
    } else if (selected.empty() && m_Landed != ARAPI::BodyParts::none) {
        out += fmt::format(" Close-up of the {}.", Lower(OrganName(m_Landed)));
    }
    if (m_Tutorial == Tutorial::TapToSelect)
        out += fmt::format(" Tutorial: tap the {}.", Lower(OrganName(m_TutorialOrgan)));
    else if (m_Tutorial == Tutorial::PinchToZoom)
        out += " Tutorial: pinch to zoom.";
    return out;
}

void ViewDescription::OnLateUpdate() {
    // A camera that moved away from where it landed shows that body part no longer; a
    // selection made or ended since is what the person did there instead.
    glm::vec3 camera{0.0f};
    // CameraPosition must come first: it fills camera, which the distance then reads. A move of
    // 0.00005 keeps the landing, one of 0.0002 ends it, and going back to the spot does not
    // restore it.
    if (m_Landed != ARAPI::BodyParts::none &&
        (!CameraPosition(camera) || glm::length(camera - m_LandedAt) > LANDED_REACH || Selection() != m_LandedSelection))
        m_Landed = ARAPI::BodyParts::none;

    if (const auto selection = Selection(); selection != m_SelectionSeen) {
        m_SelectionSeen = selection;
        const ViewSteps* steps = m_Steps.Get();
        m_WalkAtSelection = steps ? steps->WalkStructure() : -1;
    }

    const std::string sentence = Describe();
    Sent& sent = s_Sent.Get();
    // Compared with what was sent, not with the last frame's text, so a change undone while it was
    // held back sends nothing.
    if (sent.any && sentence == sent.sentence) return;
    const double now = Engine::Time::SinceStart();
    // With a sentence sent at 10.0 and a finger down, a change at 10.4 waits. Nothing is stored,
    // so each frame composes afresh, and the frame at 11.0 sends whatever holds by then. Lifting
    // the last finger ends the wait early.
    if (sent.any && Engine::Input::TouchCount() > 0 && now - sent.at < GESTURE_INTERVAL) return;
    // Stored before the host is called, so LastSent already gives the new sentence during that
    // call.
    sent = Sent{sentence, now, true};
    ARAPI::ViewDescription(sentence);
}

}  // namespace KeltavoAR
