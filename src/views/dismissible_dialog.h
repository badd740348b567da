#pragma once

class QDialog;
class QWidget;

namespace quilvane {

// Shows `dialog` modally, centred over `parent`'s window, until it is closed by its own
// buttons, by Escape, or by a click outside it.
void execDismissible(QDialog &dialog, QWidget *parent);

} // namespace quilvane
