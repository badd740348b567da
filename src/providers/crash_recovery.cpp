/*
 * Mirrors the editor's unsaved text into the recovery store. Each change signal either clears the
 * store, once the document is no longer modified, or marks a write pending and starts a one-shot
 * timer; the timer hands a snapshot to a std::async thread, and only one such write runs at a
 * time. finishBackgroundWrite joins that thread, whether called from the queued call the thread
 * posts or before a synchronous write or clear, and restarts the timer for edits made meanwhile.
 * The destructor waits for any write and then clears the store unless writeAndKeep kept it.
 */
#include "providers/crash_recovery.h"

#include "providers/editor_provider.h"
#include "services/recovery_store.h"

#include <QMetaObject>

#include <QDebug>

namespace quilvane {

CrashRecovery::CrashRecovery(EditorProvider &editor, RecoveryStore &store, QObject *parent)
    : QObject(parent), m_editor(editor), m_store(store)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(writeDelayMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &CrashRecovery::writeInBackground);
    connect(&m_editor, &EditorProvider::changed, this, &CrashRecovery::onEditorChanged);
}

CrashRecovery::~CrashRecovery()
{
    // Joined before clearing, because the thread could otherwise write the file again after it was
    // removed.
    finishBackgroundWrite();
    if (!m_keepOnExit)
        m_store.clear();
}

void CrashRecovery::writeAndKeep()
{
    writeNow();
    // Set even when the write failed, so the destructor leaves the store alone in either case.
    m_keepOnExit = true;
}

void CrashRecovery::onEditorChanged()
{
    if (!m_editor.document().isModified) {
        m_timer.stop();
        finishBackgroundWrite(); // else it could bring the file back after it is removed
        m_pending = false;
        m_store.clear();
        return;
    }
    m_pending = true;
    m_lastEdit = QDateTime::currentDateTime();
    // Not restarted by later edits, so steady typing is still written every interval.
    if (!m_timer.isActive())
        m_timer.start();
}

RecoveredDocument CrashRecovery::unsavedDocument() const
{
    const Document &document = m_editor.document();
    return {m_editor.text(), document.filePath, document.encoding, document.usesCrLf, m_lastEdit};
}

void CrashRecovery::writeNow()
{
    m_timer.stop();
    // Taking the background outcome first keeps two writes off the store at once; a failed
    // background write sets m_pending again, so the check below retries it here.
    finishBackgroundWrite();
    if (!m_pending)
        return;
    QString error;
    if (!m_store.write(unsavedDocument(), &error)) {
        reportFailure(error);
        return;
    }
    // On failure the write stays pending, so the next edit's timer or writeNow tries again.
    m_pending = false;
}

void CrashRecovery::writeInBackground()
{
    if (m_backgroundWrite.valid() || !m_pending)
        return; // the edits since are written when this write ends
    QString error;
    if (!m_store.claimFile(&error)) {
        reportFailure(error);
        return;
    }
    // Cleared before the thread starts: edits made while it runs set it again, and a failed write
    // sets it back in finishBackgroundWrite.
    m_pending = false;
    // The text is shared, not copied: the editor's next edit makes a text of its own.
    m_backgroundWrite = std::async(
        std::launch::async, [this, path = m_store.filePath(), document = unsavedDocument()] {
            QString failure;
            const bool written = RecoveryStore::writeFile(path, document, &failure);
            // Queued to this object's thread so the future is taken there; if writeNow or the
            // destructor already took it, the call finds it invalid and returns.
            QMetaObject::invokeMethod(this, &CrashRecovery::finishBackgroundWrite,
                                      Qt::QueuedConnection);
            return written ? WriteOutcome() : WriteOutcome(failure);
        });
}

void CrashRecovery::finishBackgroundWrite()
{
    if (!m_backgroundWrite.valid())
        return;
    // get() blocks until the thread ends and leaves the future invalid, so a second call returns
    // at once.
    if (const WriteOutcome failure = m_backgroundWrite.get()) {
        m_pending = true;
        reportFailure(*failure);
    } else if (m_pending && !m_timer.isActive()) {
        m_timer.start(); // edits made while it was written
    }
}

void CrashRecovery::reportFailure(const QString &error)
{
    qWarning().noquote() << QStringLiteral("CrashRecovery.writeNow 错误: ") + error;
}

void CrashRecovery::restore(const RecoveryFile &file)
{
    m_editor.restoreUnsaved(file.document.text, file.document.filePath, file.document.encoding,
                            file.document.usesCrLf);
    // restoreUnsaved marks the document modified, so its changed signal makes a write pending and
    // the text reaches the store's own file on the next write.
    RecoveryStore::remove(file);
}

} // namespace quilvane
