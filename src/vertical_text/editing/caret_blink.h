#pragma once

#include "vertical_text/editing/caret_blink_simulation.h"

#include <QElapsedTimer>
#include <QObject>

class QTimer;

namespace quilvane {

// The caret's blink: shown for one interval, hidden for the next, or (animated) the opacity of
// the one-second key-frame cycle. Owned by the editable text state, which starts it only while
// the caret is drawn; a stopped blink runs no timer. Knows nothing of the text or its layout.
class CaretBlink : public QObject {
    Q_OBJECT

public:
    // How often the key-frame cycle is sampled while it animates.
    static constexpr int animationFrameMs = 16;

    explicit CaretBlink(int intervalMs, bool animates = false, QObject *parent = nullptr);

    void setIntervalMs(int intervalMs);
    void setAnimates(bool animates);

    // Shows the caret at once and blinks from now on; again while blinking, the caret shows for
    // a whole interval before the next change.
    void start();
    // Hides the caret and stops every timer.
    void stop();
    // Whether start() was called since the last stop().
    bool isWanted() const { return m_wanted; }
    bool isTimerActive() const;
    double opacity() const { return m_opacity; }

signals:
    void opacityChanged(double opacity);

private:
    void onTick();
    void onAnimationFrame();
    void setOpacity(double opacity);

    bool m_animates;
    bool m_wanted = false;
    double m_opacity = 0.0;
    QTimer *m_timer;          // periodic: one change of the opacity per interval
    QTimer *m_animationTimer; // frames of the key-frame cycle
    QElapsedTimer m_animationClock;
    DiscreteKeyFrameSimulation m_simulation = DiscreteKeyFrameSimulation::blinkCursor();
};

} // namespace quilvane
