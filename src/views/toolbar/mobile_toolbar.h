#pragma once

#include "theme/app_theme.h"
#include "views/command_context.h"
#include "views/elided_label.h"
#include "views/font_picker_sheet.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;

namespace quilvane {

class AppCommands;

// The command area of a narrow window: a menu button whose one menu holds every command, the
// document's title in the middle, and undo, save, find and edit / read mode buttons. The menu
// and the buttons use the actions of the command table, the same the desktop menu bar shows. Its
// buttons take no focus, so the keys typed after a click reach the field the user was typing in.
// Listens to the editor and the settings.
class MobileToolbar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 48;

    explicit MobileToolbar(AppCommands &commands, QWidget *parent = nullptr);

    void setTheme(const ThemeData &theme);

    QToolButton *menuButton() const { return m_menuButton; }
    QMenu *menu() const { return m_menu; }
    ElidedLabel *titleLabel() const { return m_title; }
    QToolButton *undoButton() const { return m_undo; }
    QToolButton *saveButton() const { return m_save; }
    QToolButton *findButton() const { return m_find; }
    QToolButton *modeButton() const { return m_modeButton; }
    // The font sheet while it is open; null otherwise.
    FontPickerSheet *fontPicker() const { return m_fontPicker; }

    void showFontPicker();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void rebuildMenu();
    QToolButton *addButton(const QString &objectName, const QString &toolTip);

    AppCommands &m_commands;
    CommandContext m_context;
    ThemeData m_theme;
    QToolButton *m_menuButton;
    QMenu *m_menu;
    ElidedLabel *m_title;
    QToolButton *m_undo;
    QToolButton *m_save;
    QToolButton *m_find;
    QToolButton *m_modeButton;
    QPointer<FontPickerSheet> m_fontPicker;
    QStringList m_shownState; // what the icons and the menu were last built from
};

} // namespace quilvane
