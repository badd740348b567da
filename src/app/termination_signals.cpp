/*
 * Turns SIGTERM and SIGHUP on Unix into the Qt signal `received`, emitted from the event loop. The
 * handler writes the signal number as one byte into one end of a socket pair. A QSocketNotifier on
 * the other end reads it and emits. The socket pair is shared file state, so one instance at a
 * time can own it. On other platforms the object does nothing.
 */
#include "app/termination_signals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace quilvane {

namespace {

#ifdef Q_OS_UNIX
// The handler may only do what is safe in a signal handler: write the number to a socket that
// the event loop reads.
int signalSockets[2] = {-1, -1};

void forwardSignal(int signalNumber)
{
    // The number is cut to one byte; SIGTERM and SIGHUP both fit.
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // The result is ignored, since the handler cannot do anything more with a failure.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &number, 1);
}
#endif

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
#ifdef Q_OS_UNIX
    // SOCK_CLOEXEC keeps child processes from inheriting the sockets. If the pair cannot be made,
    // no handler is installed and both signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal restart instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
#endif
}

TerminationSignals::~TerminationSignals()
{
#ifdef Q_OS_UNIX
    // No notifier means the constructor installed nothing, so there is nothing to undo.
    if (!m_notifier)
        return;
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    // The default actions are restored before the sockets close, so no handler writes to a closed
    // descriptor.
    signalSockets[0] = signalSockets[1] = -1;
#endif
}

void TerminationSignals::readSignal()
{
#ifdef Q_OS_UNIX
    unsigned char number = 0;
    // Each signal writes one byte, so each read yields one emission.
    if (::read(signalSockets[1], &number, 1) == 1)
        emit received(number);
#endif
}

} // namespace quilvane
