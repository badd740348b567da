#pragma once

#include <QObject>

class QSocketNotifier;

namespace quilvane {

// Turns SIGTERM and SIGHUP into a Qt signal on the event loop, so the program can keep the
// unsaved document before it ends. One per program; on platforms without these signals it
// never emits.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quilvane
