/*
 * Carries the host's colour requests to the materials in the organ table, then hands the touched
 * materials to listeners in a single event, raised after all of them are written.
 */
#include "anatomy/OrganColourManager.h"


void OrganColourManager::OnStart() {
    m_Subscriptions += ARAPI::OnSetOrganColourEvent.SubscribeScoped(this, &OrganColourManager::OnSetOrganColourEvent);
    m_Subscriptions += ARAPI::OnResetOrganColourEvent.SubscribeScoped(this, &OrganColourManager::ResetAllOrganColours);
}

void OrganColourManager::OnDestroyed() {
    m_Subscriptions.Clear();
    // The materials are shared and can outlive this component, so the host's colours are taken off
    // here.
    ResetAllOrganColours();
}

void OrganColourManager::OnSetOrganColourEvent(const ARAPI::OrganColourMap& materialMap) {
    std::vector<Engine::MaterialPtr> changed;
    for (const OrganMaterialMap& entry : m_MaterialMap) {
        const Engine::Color* colour = materialMap.Find(entry.organ);
        // An organ missing from the map keeps the colour it has.
        if (!colour) continue;
        for (const Engine::MaterialPtr& material : entry.materials) {
            if (!material) continue;  // an empty slot of the table
            changed.push_back(material);
            material->SetMainColor(*colour);
        }
    }
    // Nothing is raised when no material was touched.
    if (!changed.empty() && !OnOrganColourChangeEvent.Empty()) OnOrganColourChangeEvent.Raise(changed);
}

void OrganColourManager::ResetAllOrganColours() {
    std::vector<Engine::MaterialPtr> reset;
    for (const OrganMaterialMap& entry : m_MaterialMap) {
        for (const Engine::MaterialPtr& material : entry.materials) {
            if (!material) continue;
            reset.push_back(material);
            material->SetMainColor(RESET_COLOUR);
        }
    }
    if (!reset.empty() && !OnOrganColourResetEvent.Empty()) OnOrganColourResetEvent.Raise(reset);
}
