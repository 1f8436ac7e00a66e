/*
 * Key and Char feed one queue through Add, and Deliver empties it from the front until an event
 * would break the frame's rules; what stays keeps its place for the next call.
 */
#include "platform/desktop/KeyTrickle.h"

#include <algorithm>
#include <vector>

namespace Zephron {

KeyTrickle::KeyTrickle(int press, int release, std::function<bool(int key)> isModifier)
    : m_Press(press), m_Release(release), m_IsModifier(std::move(isModifier)) {}

void KeyTrickle::Add(const Event& event) {
    if (m_Waiting.size() >= MAX_WAITING) return;
    m_Waiting.push_back(event);
}

void KeyTrickle::Key(int key, int scancode, int action, int mods) {
    Event e;
    e.key = key;
    e.scancode = scancode;
    e.action = action;
    e.mods = mods;
    Add(e);
}

void KeyTrickle::Char(unsigned int codepoint) {
    Event e;
    e.isChar = true;
    e.codepoint = codepoint;
    Add(e);
}

void KeyTrickle::Deliver(const Sink& sink) {
    // Both start empty on each call, so the first waiting event always passes and the queue cannot
    // stall.
    std::vector<int> changed;  // keys pressed or released in this frame
    bool editingKeyPressed = false;
    while (!m_Waiting.empty()) {
        const Event e = m_Waiting.front();
        if (e.isChar) {
            if (editingKeyPressed) break;
        } else if (e.action == m_Press || e.action == m_Release) {
            // The event is still queued here: of press A, release A, press B only the first goes
            // out now.
            if (std::find(changed.begin(), changed.end(), e.key) != changed.end()) break;
            changed.push_back(e.key);
            if (e.action == m_Press && !(m_IsModifier && m_IsModifier(e.key))) editingKeyPressed = true;
        }
        m_Waiting.pop_front();
        if (sink) sink(e);
    }
}

}  // namespace Zephron
