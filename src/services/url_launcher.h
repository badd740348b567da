#pragma once

#include <QUrl>

namespace quilvane {

// Opens web addresses in the user's browser. The root installs the desktop one; tests install
// a fake that records what was opened.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;

    // Whether the address can be opened at all (a well-formed web address).
    virtual bool canLaunch(const QUrl &url) = 0;
    // Opens the address; false when the system could not.
    virtual bool launch(const QUrl &url) = 0;
};

} // namespace quilvane
