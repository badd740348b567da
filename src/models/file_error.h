#pragma once

#include <QString>

#include <cstdint>

namespace quilvane {

// Why a file could not be read or written, in the terms the window tells the user.
enum class FileFailure {
    none,
    cancelled,        // the user closed a dialog; not a failure to report
    notFound,         // no file at the path
    folderMissing,    // the folder that should hold the file is gone
    permissionDenied, // the file or its folder may not be read or written
    diskFull,         // no room left (or the file-size limit of the process was reached)
    notRegularFile,   // a folder, pipe, device or socket stands at the path
    tooLarge,         // above the size the editor can hold
    outOfMemory,      // the memory for the text could not be had
    other,
};

// A failure with the system's own words for it, e.g. "No space left on device".
struct FileError {
    FileFailure failure = FileFailure::none;
    QString detail;

    explicit operator bool() const { return failure != FileFailure::none; }
    friend bool operator==(const FileError &, const FileError &) = default;
};

// Which file a path named when it was last read or written: a file replaced by another one
// (a new inode) or written since (another size or time) has another stamp.
struct FileStamp {
    std::int64_t device = 0;
    std::int64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

} // namespace quilvane
