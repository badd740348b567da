#pragma once

#include <vector>

namespace quilvane {

// The caret's opacity over one blink cycle as a step function of key frames: the opacity at
// time t is that of the latest frame not after t. Done at the last frame's time; its velocity
// is always 0. Lookups move forward from the last frame found, so an animation that asks for
// increasing times costs one step per frame.
class DiscreteKeyFrameSimulation {
public:
    struct KeyFrame {
        double time;    // seconds
        double opacity; // 0..1
    };

    // Frames in increasing time; the first at 0.
    explicit DiscreteKeyFrameSimulation(std::vector<KeyFrame> keyFrames);

    // The cycle used for an animated caret: visible for 0.5 s, fading out and in over the rest
    // of one second.
    static DiscreteKeyFrameSimulation blinkCursor();

    double x(double time);
    double dx(double) const { return 0.0; }
    bool isDone(double time) const { return time >= m_maximumTime; }
    double maximumTime() const { return m_maximumTime; }
    static constexpr double tolerance = 0.001;

private:
    std::vector<KeyFrame> m_keyFrames;
    double m_maximumTime;
    std::size_t m_lastKeyFrameIndex = 0;
};

} // namespace quilvane
