#pragma once

#include "models/file_error.h"
#include "services/text_encoding_service.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quilvane {

class FileDialogs;

struct FileOpenResult {
    QString text;
    QString path;
    QString encoding;                  // one of the encoding names of models/document.h
    qsizetype firstInvalidOffset = -1; // first byte not valid in `encoding`, -1 when none
    bool usesCrLf = false;             // every line ended with CR LF
    FileStamp stamp;                   // the file as it was read

    // Equal in what was read; the stamp differs from file to file.
    friend bool operator==(const FileOpenResult &a, const FileOpenResult &b)
    {
        return a.text == b.text && a.path == b.path && a.encoding == b.encoding
               && a.firstInvalidOffset == b.firstInvalidOffset && a.usesCrLf == b.usesCrLf;
    }
};

struct SaveResult {
    bool success = false;
    std::optional<QString> path; // set only on success
    FileError error;             // why it failed; `cancelled` when the user closed the dialog
    QString encoding;            // the encoding written, on success
    FileStamp stamp;             // the file as written, on success

    static SaveResult succeeded(const QString &path, const QString &encoding = {},
                                const FileStamp &stamp = {})
    {
        return {true, path, {}, encoding, stamp};
    }
    static SaveResult failed(const FileError &error)
    {
        return {false, std::nullopt, error, QString(), FileStamp{}};
    }

    friend bool operator==(const SaveResult &a, const SaveResult &b)
    {
        return a.success == b.success && a.path == b.path && a.error == b.error;
    }
};

// How a document's text is to be written.
struct SaveFormat {
    QString encoding = QStringLiteral("UTF-8");
    bool usesCrLf = false;
};

// Turns files into text and text into files: runs the open and save dialogs, decodes a file
// in the encoding it was written in and encodes the text back in it. Stateless apart from the
// dialogs and the folder for copies of files written in place. Never throws: every failure is
// logged and returned with its cause.
class FileService {
public:
    // keepFolder: where an in-place write keeps the old content until the new is on the disk.
    explicit FileService(FileDialogs &dialogs, QString keepFolder = {});

    // Lets the user pick a .txt file and reads it; none when cancelled (`error` says
    // `cancelled`) or unreadable (`error` says why).
    // `chosenPath` gets the path picked, also when it could not be read.
    std::optional<FileOpenResult> openFile(FileError *error = nullptr,
                                           QString *chosenPath = nullptr);
    std::optional<FileOpenResult> readFile(const QString &path, FileError *error = nullptr);
    // Writes the file at `path`, wherever it is; an untitled document (no path) goes through
    // the save dialog. A failed write is returned with its cause, never turned into a dialog.
    SaveResult save(const QString &text, const std::optional<QString> &path,
                    const SaveFormat &format = {});
    // Asks for a path through the save dialog, starting at `suggestedPath` (a full path: the
    // dialog opens in its folder with its name; a bare name: in the home folder).
    SaveResult saveAs(const QString &text, const std::optional<QString> &suggestedPath = {},
                      const SaveFormat &format = {});

    const QString &keepFolder() const { return m_keepFolder; }

private:
    SaveResult write(const QString &path, const QString &text, const SaveFormat &format);

    FileDialogs &m_dialogs;
    QString m_keepFolder;
};

} // namespace quilvane
