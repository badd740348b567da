#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace quilvane {

struct CommandContext;

// The commands that put the document on paper or into a file to hand over: "print" (Qt's print
// dialog), "print_preview", "export_pdf" and "export_picture" (PNG or SVG by the name chosen,
// of the whole text or the selection, at a chosen height). Pages and pictures are drawn by the
// vertical text painter in the editor's font and size, black on white whatever the theme. Long
// texts show their progress and can be cancelled; a cancelled export leaves no file behind.
// A failure goes to `reportError`. False for any other key, which it leaves alone.
bool runPrintCommand(const QString &key, const CommandContext &context, QWidget *dialogParent,
                     const std::function<void(const QString &)> &reportError);

} // namespace quilvane
