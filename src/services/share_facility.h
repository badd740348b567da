#pragma once

#include <QString>

namespace quilvane {

// Hands a written file over to the user or to other applications.
class ShareFacility {
public:
    virtual ~ShareFacility() = default;

    // Shares the file at `path`; false with `error` filled when that was not possible.
    virtual bool shareFile(const QString &path, const QString &subject, QString *error) = 0;
};

} // namespace quilvane
