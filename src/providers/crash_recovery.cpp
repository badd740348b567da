#include "providers/crash_recovery.h"

#include "providers/editor_provider.h"
#include "services/recovery_store.h"

#include <QDebug>

namespace quilvane {

CrashRecovery::CrashRecovery(EditorProvider &editor, RecoveryStore &store, QObject *parent)
    : QObject(parent), m_editor(editor), m_store(store)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(writeDelayMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &CrashRecovery::writeNow);
    connect(&m_editor, &EditorProvider::changed, this, &CrashRecovery::onEditorChanged);
}

CrashRecovery::~CrashRecovery()
{
    if (!m_keepOnExit)
        m_store.clear();
}

void CrashRecovery::writeAndKeep()
{
    writeNow();
    m_keepOnExit = true;
}

void CrashRecovery::onEditorChanged()
{
    if (!m_editor.document().isModified) {
        m_timer.stop();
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

void CrashRecovery::writeNow()
{
    m_timer.stop();
    if (!m_pending)
        return;
    const Document &document = m_editor.document();
    QString error;
    if (!m_store.write(
            {m_editor.text(), document.filePath, document.encoding, document.usesCrLf, m_lastEdit},
            &error)) {
        qWarning().noquote() << QStringLiteral("CrashRecovery.writeNow 错误: ") + error;
        return;
    }
    m_pending = false;
}

void CrashRecovery::restore(const RecoveryFile &file)
{
    m_editor.restoreUnsaved(file.document.text, file.document.filePath, file.document.encoding,
                            file.document.usesCrLf);
    RecoveryStore::remove(file);
}

} // namespace quilvane
