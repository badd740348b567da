#pragma once

#include "models/file_report.h"

#include <QString>

namespace quilvane {

// The sentence the window shows for a file report: what failed and why, or how a file was
// read or written.
QString fileReportMessage(const FileReport &report);

} // namespace quilvane
