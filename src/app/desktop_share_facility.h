#pragma once

#include "services/share_facility.h"

namespace quilvane {

// Desktop sharing: the file is already written, so it is shown to the user by opening the
// folder that holds it in the system's file manager.
class DesktopShareFacility : public ShareFacility {
public:
    bool shareFile(const QString &path, const QString &subject, QString *error) override;
};

} // namespace quilvane
