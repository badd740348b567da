#pragma once

#include "theme/app_theme.h"
#include "views/command_context.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace quilvane {

// The command area of a wide window: the menus 文件, 编辑, 视图 and 帮助, the document's title
// in the middle, and undo, redo, theme and read-mode buttons at the right. Every menu item is
// named by its action key (the QAction's object name and data). The shortcut hints beside the
// items are text only: the keys belong to the home screen's key map, so no shortcut has two
// owners. Listens to the editor and the settings and rebuilds what they change.
class DesktopMenuBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 44;

    explicit DesktopMenuBar(const CommandContext &context, QWidget *parent = nullptr);

    void setTheme(const ThemeData &theme);

    QMenu *fileMenu() const { return m_fileMenu; }
    QMenu *editMenu() const { return m_editMenu; }
    QMenu *viewMenu() const { return m_viewMenu; }
    QMenu *helpMenu() const { return m_helpMenu; }
    QLabel *titleLabel() const { return m_title; }
    QToolButton *undoButton() const { return m_undo; }
    QToolButton *redoButton() const { return m_redo; }
    QToolButton *themeButton() const { return m_themeButton; }
    QToolButton *modeButton() const { return m_modeButton; }
    QPushButton *menuLabel(int index) const { return m_menuLabels.value(index); }

    // Runs the action of a menu item, as choosing it does.
    void handleAction(const QString &key);

signals:
    // A print or export failed; the screen shows the message on the error colour. (The
    // editor reports failures of open and save itself.)
    void errorMessage(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void handleFileAction(const QString &key);
    void handleEditAction(const QString &key);
    void handleViewAction(const QString &key);
    void handleHelpAction(const QString &key);
    void launchUrl(const char *address);
    void rebuildFileMenu();
    void rebuildViewMenu();
    void refresh();
    QAction *addItem(QMenu *menu, const QString &key, const QString &symbol, const QString &label,
                     const QString &hint = {});
    QAction *addHeading(QMenu *menu, const QString &label);
    QPushButton *addMenuLabel(const QString &label, QMenu *menu);
    QToolButton *addButton(const QString &objectName);

    CommandContext m_context;
    ThemeData m_theme;
    QMenu *m_fileMenu;
    QMenu *m_editMenu;
    QMenu *m_viewMenu;
    QMenu *m_helpMenu;
    QList<QPushButton *> m_menuLabels;
    QLabel *m_title;
    QToolButton *m_undo;
    QToolButton *m_redo;
    QToolButton *m_themeButton;
    QToolButton *m_modeButton;
    QStringList m_shownState; // what the icons and menus were last built from
};

} // namespace quilvane
