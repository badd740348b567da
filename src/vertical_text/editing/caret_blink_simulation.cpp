/*
 * Samples a key-frame table as a step function. It remembers the last frame found, so the next
 * forward lookup resumes from there.
 */
#include "vertical_text/editing/caret_blink_simulation.h"

#include <cstddef>

namespace quilvane {

DiscreteKeyFrameSimulation::DiscreteKeyFrameSimulation(std::vector<KeyFrame> keyFrames)
    : m_keyFrames(std::move(keyFrames)),
      m_maximumTime(m_keyFrames.empty() ? 0.0 : m_keyFrames.back().time)
{
}

DiscreteKeyFrameSimulation DiscreteKeyFrameSimulation::blinkCursor()
{
    return DiscreteKeyFrameSimulation({
        {0.0, 1.0},
        {0.5, 1.0},
        {0.5375, 0.75},
        {0.575, 0.5},
        {0.6125, 0.25},
        {0.65, 0.0},
        {0.85, 0.0},
        {0.8875, 0.25},
        {0.925, 0.5},
        {0.9625, 0.75},
        {1.0, 1.0},
    });
}

double DiscreteKeyFrameSimulation::x(double time)
{
    if (m_keyFrames.empty())
        return 0.0;
    // A time before the remembered frame, as when the cycle restarts at 0, resets the search to
    // the first frame, because the scan only moves forward.
    if (time < m_keyFrames[m_lastKeyFrameIndex].time)
        m_lastKeyFrameIndex = 0;
    std::size_t index = m_lastKeyFrameIndex;
    // Example with blinkCursor: at 0.6 s the scan stops at the frame {0.575, 0.5}, because the
    // next frame's 0.6125 is later, and returns 0.5.
    while (index + 1 < m_keyFrames.size() && m_keyFrames[index + 1].time <= time)
        ++index;
    m_lastKeyFrameIndex = index;
    return m_keyFrames[index].opacity;
}

} // namespace quilvane
