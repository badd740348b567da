/*
 * Holds the free functions both command bars share: painting the bar, opening a web address, tying
 * a button to an action, and running the four document commands by key.
 */
#include "views/toolbar/command_bar.h"

#include "providers/editor_provider.h"
#include "providers/settings_provider.h"
#include "services/url_launcher.h"
#include "theme/app_theme.h"
#include "views/command_context.h"
#include "views/unsaved_dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QPainter>
#include <QUrl>

namespace quilvane {

// The colour is copied before setAlphaF, so the theme keeps its own. The line covers the rect's
// bottom row.
void paintCommandBar(QPainter &painter, const QRect &rect, const ThemeData &theme)
{
    painter.fillRect(rect, theme.barBackground);
    QColor line = theme.colorScheme.outlineVariant;
    line.setAlphaF(0.3f);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), line);
}

// Nothing happens when no launcher is set or when it reports that it cannot launch the address.
void launchWebAddress(const CommandContext &context, const char *address)
{
    const QUrl url(QString::fromLatin1(address));
    if (context.urlLauncher && context.urlLauncher->canLaunch(url))
        context.urlLauncher->launch(url);
}

// The enabled state is copied once now, then again on each changed signal of the action.
void bindCommandButton(QAbstractButton *button, QAction *command)
{
    QObject::connect(button, &QAbstractButton::clicked, command, &QAction::trigger);
    QObject::connect(command, &QAction::changed, button,
                     [button, command] { button->setEnabled(command->isEnabled()); });
    button->setEnabled(command->isEnabled());
}

bool runDocumentCommand(const QString &key, const CommandContext &context, QWidget *dialogParent)
{
    EditorProvider &editor = *context.editor;
    const auto mayReplace = [&] {
        return UnsavedDialog::checkAndHandle(editor, *context.unsavedPrompt, dialogParent);
    };
    if (key == QLatin1String("new")) {
        if (mayReplace())
            editor.newDocument();
    } else if (key == QLatin1String("open")) {
        // A file joins the recent list only when the question allows replacing, the open succeeds
        // and the document has a path afterwards.
        if (mayReplace() && editor.openFile() && editor.document().filePath)
            context.settings->addRecentFile(*editor.document().filePath);
    } else if (key == QLatin1String("save")) {
        editor.save();
    } else if (key == QLatin1String("save_as")) {
        editor.saveAs();
    } else {
        return false;
    }
    return true;
}

} // namespace quilvane
