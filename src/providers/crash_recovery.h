#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

namespace quilvane {

class EditorProvider;
class RecoveryStore;
struct RecoveryFile;

// Keeps the editor's unsaved document in the recovery store: written at most `writeDelay`
// after an unsaved edit (however fast the typing goes on), and at once when asked (the window
// lost focus, the program is told to end); removed once the document is saved or discarded.
// Created by the root; the editor and the store must outlive it.
class CrashRecovery : public QObject {
    Q_OBJECT

public:
    static constexpr int writeDelayMilliseconds = 1000;

    CrashRecovery(EditorProvider &editor, RecoveryStore &store, QObject *parent = nullptr);
    // A clean end leaves nothing to recover (unless writeAndKeep() was called).
    ~CrashRecovery() override;

    // Writes the unsaved document now, if there is one not yet written.
    void writeNow();
    // Writes it and leaves it for the next start: the program is told to end without closing.
    void writeAndKeep();
    // Makes the recovered document the editor's, unsaved, and removes its file.
    void restore(const RecoveryFile &file);

private:
    void onEditorChanged();

    EditorProvider &m_editor;
    RecoveryStore &m_store;
    QTimer m_timer;
    bool m_pending = false;
    bool m_keepOnExit = false;
    QDateTime m_lastEdit;
};

} // namespace quilvane
