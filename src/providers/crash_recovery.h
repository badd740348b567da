#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <future>
#include <optional>

namespace quilvane {

class EditorProvider;
class RecoveryStore;
struct RecoveredDocument;
struct RecoveryFile;

// Keeps the editor's unsaved document in the recovery store: written at most `writeDelay`
// after an unsaved edit (however fast the typing goes on), and at once when asked (the window
// lost focus, the program is told to end); removed once the document is saved or discarded.
// The writes while the user types run on a thread of their own, one at a time: a document of
// tens of megabytes takes tens of milliseconds to write, which keystrokes would wait for.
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
    // What a write on the other thread ends with: an error message when it failed.
    using WriteOutcome = std::optional<QString>;

    void onEditorChanged();
    RecoveredDocument unsavedDocument() const;
    void writeInBackground();
    // Waits for the write on the other thread, if one was started, and takes its outcome.
    void finishBackgroundWrite();
    void reportFailure(const QString &error);

    EditorProvider &m_editor;
    RecoveryStore &m_store;
    QTimer m_timer;
    std::future<WriteOutcome> m_backgroundWrite;
    bool m_pending = false;
    bool m_keepOnExit = false;
    QDateTime m_lastEdit;
};

} // namespace quilvane
