/*
 * Redraws one terminal line when the clock says it is due, and wipes it at the end; with a null
 * stream both methods do nothing.
 */
#include "platform/headless/ProgressLine.h"

#include <fmt/format.h>

#include <algorithm>

namespace Zephron {

void ProgressLine::Update(std::int64_t framesDone, std::int64_t framesPlanned, int pictures) {
    if (!m_Out) return;
    const auto now = m_Now();
    // Until a first line is shown only DELAY counts, since m_Last holds no real time yet.
    if (now - m_Start < DELAY || (m_Shown && now - m_Last < PERIOD)) return;
    m_Last = now;
    m_Shown = true;
    // The plan is an estimate, so the total grows with the work: 150 frames done of 120 planned
    // reads "150 of 150 (100%)".
    const std::int64_t total = std::max(framesPlanned, framesDone);
    std::string text = fmt::format("frame {} of {} ({}%)", framesDone, total, total > 0 ? framesDone * 100 / total : 100);
    if (pictures > 0) text += fmt::format(", {} picture{} written", pictures, pictures == 1 ? "" : "s");
    *m_Out << "\r\x1b[K" << text << std::flush;
}

void ProgressLine::Finish() {
    if (!m_Out || !m_Shown) return;
    *m_Out << "\r\x1b[K" << std::flush;
    // Makes a second Finish, such as the destructor's, write nothing.
    m_Shown = false;
}

}  // namespace Zephron
