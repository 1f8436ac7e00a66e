/*
 * Turns a tap on a body part into a selection and a dimming of the parts around it. Init must come
 * first: it hooks the handler to the layer and selection events and stores the shared material
 * that later undoes the dimming. A layer event then decides whether the handler is active, and
 * only active handlers answer selections. All handlers share one selected object, which they
 * compare with the tapped one; the new value is written at the end of the frame, after each of
 * them has compared.
 */
#include "anatomy/ObjectPropertyHandler.h"

#include <cctype>

#include "anatomy/MaterialSwitches.h"
#include "bridge/ReducedMotion.h"
#include "engine/app/Time.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneManager.h"
#include "state/ObjectSelection.h"

namespace KeltavoAR {

namespace {


// Every occurrence of word removed, in one pass from the left (ordinal, case-sensitive).
void RemoveAll(std::string& text, const std::string& word) {
    // An empty word is found at every position and moves the search no further, so the loop below
    // would not end.
    if (word.empty()) return;
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, from)) {
        out.append(text, from, at - from);
        from = at + word.size();
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

// Empty pieces are kept: "A__L" gives "A", "" and "L", and an empty name gives one empty piece.
// The pieces point into the name's characters, so they must not outlive it.
std::vector<std::string_view> SplitAtUnderscores(std::string_view name) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '_') {
            pieces.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

// The casts matter because isspace is undefined for negative char values, which non-ASCII letters
// can have.
std::string Trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

const std::vector<std::string>& ObjectPropertyHandler::ExcludedWords() {
    if (!m_ExcludedWords.Get())
        m_ExcludedWords = std::make_unique<std::vector<std::string>>(
            std::vector<std::string>{"Female", "Muscular", "Skeletal", "001"});
    return *m_ExcludedWords.Get();
}

// Names of fewer than three pieces lose the excluded words as plain text: "Skeletal_Femur" becomes
// "_Femur", then " Femur", then "Femur". Longer names are built piece by piece:
// "Muscular_Biceps_L" starts with "Left ", skips "Muscular" and ends as "Left Biceps " with the
// space that follows each piece.
std::string ObjectPropertyHandler::DisplayName(std::string_view objectName) {
    const std::vector<std::string>& excluded = ExcludedWords();
    const std::vector<std::string_view> pieces = SplitAtUnderscores(objectName);
    if (pieces.size() < 3) {
        std::string name(objectName);
        for (const std::string& word : excluded) RemoveAll(name, word);
        for (char& c : name)
            if (c == '_') c = ' ';
        return Trimmed(name);
    }
    std::string name;
    std::size_t used = pieces.size();
    if (pieces.back() == "L") {
        name = "Left ";
        --used;
    } else if (pieces.back() == "R") {
        name = "Right ";
        --used;
    }
    for (std::size_t i = 0; i < used; ++i) {
        bool isExcluded = false;
        for (const std::string& word : excluded) isExcluded = isExcluded || pieces[i] == word;
        // Skipping the whole piece also leaves out its space, so no double space remains in the
        // name.
        if (isExcluded) continue;
        name.append(pieces[i]);
        name.push_back(' ');
    }
    // Catches excluded words that are only part of a piece: "Femur001 " becomes "Femur ".
    for (const std::string& word : excluded) RemoveAll(name, word);
    return name;
}

void ObjectPropertyHandler::Init() {
    if (m_Init) return;
    m_MeshCollider = Engine::Ref<Engine::Collider>(FindComponent<Engine::Collider>());
    // Objects cannot be hit until a layer selection enables the collider of their layer.
    if (Engine::Collider* collider = m_MeshCollider.Get()) collider->SetEnabled(false);
    m_Subscriptions += ObjectSelection::s_Event.SubscribeScoped(this, &ObjectPropertyHandler::OnObjectSelected);
    m_Subscriptions += ARAPI::OnLayerSelectEvent.SubscribeScoped(this, &ObjectPropertyHandler::OnLayerSelectEvent);
    ExcludedWords();
    CalculateObjectName();
    m_Renderer = Engine::Ref<Engine::Renderer>(FindComponent<Engine::Renderer>());
    // Must be read before a fade asks the renderer for the object's own copy; this is the material
    // that every reset puts back.
    if (Engine::Renderer* renderer = m_Renderer.Get()) m_SharedMaterial = renderer->GetSharedMaterial();
    m_Init = true;
}

void ObjectPropertyHandler::OnDestroyed() { m_Subscriptions.Clear(); }

void ObjectPropertyHandler::ClearSelection() {
    m_SelectedObject->Reset();
    for (ObjectPropertyHandler* handler : Engine::FindAllComponents<ObjectPropertyHandler>(true)) {
        if (!handler->m_Init) continue;
        // Also stops a waiting SetSelectionTo, which would otherwise bring a selection back at the
        // end of the frame.
        handler->StopAllRoutines();
        // Back to the shared material: drops the object's copy, and with it any dimming.
        if (Engine::Renderer* renderer = handler->m_Renderer.Get()) renderer->SetSharedMaterial(handler->m_SharedMaterial);
    }
}

void ObjectPropertyHandler::CalculateObjectName() { m_ObjectName = DisplayName(Name()); }

void ObjectPropertyHandler::ToggleCollider() {
    Engine::Collider* collider = m_MeshCollider.Get();
    if (!collider || !collider->Enabled()) return;
    collider->SetEnabled(false);
    collider->SetEnabled(true);
}

void ObjectPropertyHandler::OnLayerSelectEvent(ARAPI::LayerType layerType) {
    // Back to the shared material: drops the object's copy, and with it any dimming.
    if (Engine::Renderer* renderer = m_Renderer.Get()) renderer->SetSharedMaterial(m_SharedMaterial);
    const auto isMuscular = [](ARAPI::LayerType layer) {
        return layer == ARAPI::LayerType::Muscular_Superficial || layer == ARAPI::LayerType::Muscular_Intermediate ||
               layer == ARAPI::LayerType::Muscular_Deep;
    };
    // The three muscle depths count as one layer: a deep muscle stays active when the superficial
    // layer is selected.
    m_Active = layerType == m_LayerType || (isMuscular(layerType) && isMuscular(m_LayerType));
    // The selection is shared, so one handler outside the new layer is enough to end it, whichever
    // object is selected.
    if (!m_Active && m_SelectedObject->Get()) m_SelectedObject->Reset();
    if (Engine::Collider* collider = m_MeshCollider.Get()) collider->SetEnabled(m_Active);
}

void ObjectPropertyHandler::OnObjectSelected(Engine::SceneObject* selection) {
    if (!Owner().ActiveInScene() || !m_Active) return;
    Engine::SceneObject* shared = m_SelectedObject->Get();
    if (selection == &Owner()) {
        // A second tap clears the selection. The name label follows it by itself.
        StopAllRoutines();
        // Both routines start after the stop, which would otherwise cancel them too.
        StartRoutine(FadeAnimationCR(1.0f));
        StartRoutine(SetSelectionTo(selection == shared ? nullptr : Engine::Ref<Engine::SceneObject>(&Owner())));
        return;
    }
    StopAllRoutines();
    // Full strength when the selected object was tapped again or nothing was hit.
    const bool dim = selection != nullptr && selection != shared;
    StartRoutine(FadeAnimationCR(dim ? DIMMED_TEXTURE_STATE : 1.0f));
}

// Waits so that all handlers hearing the same tap still see the previous selection. Written at
// once, the new value would make handlers called later take a first tap for a second one and not
// dim.
Engine::Routine ObjectPropertyHandler::SetSelectionTo(Engine::Ref<Engine::SceneObject> target) {
    co_await m_FrameDelay;
    m_SelectedObject = target;
}

// Starts from the material's present strength, so a fade that replaces a running one continues
// without a jump. From 1 to 0.5, the value is 0.75 at half time.
Engine::Routine ObjectPropertyHandler::FadeAnimationCR(float textureValue) {
    co_await m_FrameDelay;
    Engine::Renderer* renderer = m_Renderer.Get();
    Engine::MaterialPtr material = renderer ? renderer->GetMaterial() : nullptr;
    if (!material) co_return;
    const float start = material->GetFloat(TEXTURE_STATE_PARAM);
    // The copy stays alpha-blended after the fade, even at full strength, until the shared
    // material is put back.
    MaterialSwitches::ApplyTransparent(*material, MaterialSwitches::BODY_PART_TRANSPARENT_QUEUE);
    float t = 0.0f;
    while (t < 1.0f) {
        t += Engine::Time::FrameStep() / ReducedMotion::FadeSeconds(1.0f);
        // The last step can carry t past 1; clamping it makes the fade end exactly on the target.
        material->SetFloat(TEXTURE_STATE_PARAM, Engine::Math::Mix(start, textureValue, Engine::Math::Saturate(t)));
        co_await m_FrameDelay;
    }
}

}  // namespace KeltavoAR
