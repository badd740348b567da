#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quilvane {

// The platform's open and save dialogs. Each call is modal and answers with the chosen path,
// or none when the user cancels. The root installs the real dialogs; tests answer like a user.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // One existing file; `extensions` (without dot, e.g. "txt") limit what is offered.
    virtual std::optional<QString> pickFileToOpen(const QStringList &extensions) = 0;
    // A path to write to, proposing `suggestedName`: a full path opens in its folder with its
    // name, a bare name in the home folder. The caller writes the file.
    virtual std::optional<QString> pickFileToSave(const QString &title,
                                                  const QString &suggestedName) = 0;
};

} // namespace quilvane
