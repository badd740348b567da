#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quilvane {

class FileDialogs;

struct FileOpenResult {
    QString text;
    QString path;
    QString encoding; // one of the encoding names of models/document.h

    friend bool operator==(const FileOpenResult &, const FileOpenResult &) = default;
};

struct SaveResult {
    bool success = false;
    std::optional<QString> path; // set only on success

    friend bool operator==(const SaveResult &, const SaveResult &) = default;
};

struct DecodedContent {
    QString text;
    QString encoding;

    friend bool operator==(const DecodedContent &, const DecodedContent &) = default;
};

// Turns files into text and text into files: runs the open and save dialogs, detects the
// encoding of a file, and decides between writing back to a document's own path and asking the
// user for a new one. Stateless apart from the dialogs it is given. Never throws: every failure
// is logged and becomes none or an unsuccessful result.
class FileService {
public:
    explicit FileService(FileDialogs &dialogs);

    // Lets the user pick a .txt file and reads it; none when cancelled or unreadable.
    std::optional<FileOpenResult> openFile();
    std::optional<FileOpenResult> readFile(const QString &path);
    // Writes to `path` when it is a lasting place that accepts the write; otherwise asks for a
    // path through the save dialog, proposing the old name.
    SaveResult save(const QString &text, const std::optional<QString> &path);
    SaveResult saveAs(const QString &text, const std::optional<QString> &suggestedName = {});

    // Detects the encoding from the bytes and decodes them: UTF-8 with a mark (strict),
    // UTF-16 LE or BE with a mark, else UTF-8 (strict), else Latin-1. None, with `error`
    // filled, when the bytes after a UTF-8 mark are not valid UTF-8.
    static std::optional<DecodedContent> decodeBytes(const QByteArray &bytes,
                                                     QString *error = nullptr);

    static bool isTemporaryPath(const QString &path);

private:
    FileDialogs &m_dialogs;
};

} // namespace quilvane
