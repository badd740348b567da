#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QLockFile;

namespace quilvane {

// The unsaved state of a document, as a recovery file holds it.
struct RecoveredDocument {
    QString text;
    std::optional<QString> filePath; // none for an untitled document
    QString encoding;
    bool usesCrLf = false;
    QDateTime lastEdit;

    friend bool operator==(const RecoveredDocument &, const RecoveredDocument &) = default;
};

// A recovery file left by a program that did not close cleanly.
struct RecoveryFile {
    QString path;
    RecoveredDocument document;
};

// Keeps the unsaved state of this program's document in a recovery file of its own in a folder
// beside the preferences, and finds the files that programs which ended without closing left
// there. Each running program holds a lock beside its file, so two programs never share one
// and a file whose program still runs is never offered. Files are written whole (a new file
// renamed over the old) and readable only by the user. Not thread-safe; one per program.
class RecoveryStore {
public:
    explicit RecoveryStore(QString folder);
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    const QString &folder() const { return m_folder; }
    // This program's recovery file; empty until the first write.
    const QString &filePath() const { return m_filePath; }

    // Writes `document` as this program's recovery file; false (with `error`) on failure.
    bool write(const RecoveredDocument &document, QString *error = nullptr);
    // Picks and locks this program's recovery file, once; false (with `error`) when it cannot.
    bool claimFile(QString *error = nullptr);
    // Writes `document` whole to the claimed file at `path`. Touches no store, so another thread
    // may write while this one goes on.
    static bool writeFile(const QString &path, const RecoveredDocument &document,
                          QString *error = nullptr);
    // Removes this program's recovery file: the document was saved or discarded.
    void clear();

    // Recovery files of programs that are no longer running, newest edit first.
    QList<RecoveryFile> leftBehind() const;
    // Removes a file found by leftBehind(), once restored or discarded.
    static void remove(const RecoveryFile &file);

    // The bytes of a recovery file, and back; none when they are not one.
    static QByteArray encode(const RecoveredDocument &document);
    static std::optional<RecoveredDocument> decode(const QByteArray &bytes);

private:
    QString m_folder;
    QString m_filePath;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace quilvane
