#pragma once

class QAction;
class QAbstractButton;
class QPainter;
class QRect;
class QString;
class QWidget;

namespace quilvane {

struct CommandContext;
struct ThemeData;

// What the desktop menu bar and the compact toolbar share: the bar's background with its thin
// bottom line, and opening one of the configured web pages through the URL launcher.
void paintCommandBar(QPainter &painter, const QRect &rect, const ThemeData &theme);
void launchWebAddress(const CommandContext &context, const char *address);
// Makes a bar button run `command` and follow its enabled state; the button keeps its own icon.
void bindCommandButton(QAbstractButton *button, QAction *command);

// Runs the document commands both bars offer: "new" and "open" after the unsaved-changes
// question (an opened file joins the recent files), "save" and "save_as" (the editor reports
// their failures). False for any other key, which it leaves alone.
bool runDocumentCommand(const QString &key, const CommandContext &context, QWidget *dialogParent);

} // namespace quilvane
