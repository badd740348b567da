/*
 * Drives the caret's opacity with one of two timers. One is an interval timer that toggles between
 * 1 and 0. The other is a frame timer that samples the key-frame cycle against an elapsed clock.
 * start and stop reset both timers and the opacity, and opacityChanged is emitted only when the
 * value changes.
 */
#include "vertical_text/editing/caret_blink.h"

#include <QTimer>

namespace quilvane {

CaretBlink::CaretBlink(int intervalMs, bool animates, QObject *parent)
    : QObject(parent), m_animates(animates), m_timer(new QTimer(this)),
      m_animationTimer(new QTimer(this))
{
    m_timer->setInterval(intervalMs);
    connect(m_timer, &QTimer::timeout, this, &CaretBlink::onTick);
    m_animationTimer->setInterval(animationFrameMs);
    connect(m_animationTimer, &QTimer::timeout, this, &CaretBlink::onAnimationFrame);
}

void CaretBlink::setIntervalMs(int intervalMs)
{
    m_timer->setInterval(intervalMs);
}

void CaretBlink::setAnimates(bool animates)
{
    if (m_animates == animates)
        return;
    m_animates = animates;
    // Restarting while wanted switches which timer runs. When the blink is not wanted, the new
    // mode takes effect at the next start().
    if (m_wanted)
        start();
}

bool CaretBlink::isTimerActive() const
{
    return m_timer->isActive() || m_animationTimer->isActive();
}

void CaretBlink::start()
{
    m_wanted = true;
    // Both timers are stopped first, so switching modes never leaves the other one running, and
    // the interval timer restarts its full period.
    m_timer->stop();
    m_animationTimer->stop();
    setOpacity(1.0);
    if (m_animates) {
        // The clock starts at 0, where the cycle's opacity is 1, matching the setOpacity above.
        m_animationClock.start();
        m_animationTimer->start();
    } else {
        m_timer->start();
    }
}

void CaretBlink::stop()
{
    m_wanted = false;
    m_timer->stop();
    m_animationTimer->stop();
    setOpacity(0.0);
}

void CaretBlink::onTick()
{
    setOpacity(m_opacity == 0.0 ? 1.0 : 0.0);
}

// The cycle starts over once it is done, so it repeats every second.
void CaretBlink::onAnimationFrame()
{
    const double seconds = m_animationClock.elapsed() / 1000.0;
    setOpacity(m_simulation.x(seconds));
    if (m_simulation.isDone(seconds))
        m_animationClock.start();
}

void CaretBlink::setOpacity(double opacity)
{
    // Frames that land on the same plateau of the cycle repeat the same value, and this guard
    // keeps them from emitting.
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    emit opacityChanged(opacity);
}

} // namespace quilvane
