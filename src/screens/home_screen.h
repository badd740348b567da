#pragma once

#include "screens/app_state.h"
#include "theme/app_theme.h"

#include <QWidget>

class QHBoxLayout;

namespace quilvane {

class AppCommands;
class DesktopMenuBar;
class MobileToolbar;
class MongolEditableTextWidget;
class SearchPanel;
class SnackBar;
class StatusBar;
class VerticalEditor;
class ZoomButtons;

// The single screen. Top to bottom: the command area (the desktop menu bar when the window is
// wider than 600 logical pixels, the compact toolbar otherwise), a row with the search panel at
// the left and the editor filling the rest, and the status bar. In the compact layout and out
// of read mode the zoom buttons float above the bottom-right corner. The command table's
// shortcuts act anywhere in the window; a key press that no element took is matched once more
// by its physical key, for keyboard layouts whose letters are not Latin. The screen itself
// takes no focus, so a click on a bar or panel leaves it with the field the user typed in. Closing
// the window, and dropping a file on it, ask about unsaved changes first.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    // Widest window that still gets the compact layout.
    static constexpr int compactWidthLimit = 600;

    explicit HomeScreen(const AppState &state, QWidget *parent = nullptr);

    bool isCompact() const { return width() <= compactWidthLimit; }
    void setTheme(const ThemeData &theme);
    const ThemeData &theme() const { return m_theme; }

    DesktopMenuBar *desktopMenuBar() const { return m_menuBar; }
    MobileToolbar *mobileToolbar() const { return m_toolbar; }
    SearchPanel *searchPanel() const { return m_searchPanel; }
    VerticalEditor *verticalEditor() const { return m_editor; }
    StatusBar *statusBar() const { return m_statusBar; }
    ZoomButtons *zoomButtons() const { return m_zoomButtons; }
    SnackBar *snackBar() const { return m_snackBar; }

    // Opens the file at `path` after the unsaved-changes question, and adds it to the recent
    // files; false when the user cancelled or the file could not be read.
    bool openPath(const QString &path);
    // Shows `text` at the bottom of the window on the error colour.
    void showError(const QString &text);

    // The command table whose actions the menus, the toolbar and the keyboard share.
    AppCommands &commands() const { return *m_commands; }
    // Runs the command named by `actionKey`, as a key press of its keys would.
    void handleShortcut(const QString &actionKey);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    MongolEditableTextWidget *typingField() const;
    void updateArrangement();
    void placeZoomButtons();

    AppState m_state;
    ThemeData m_theme;
    AppCommands *m_commands;
    DesktopMenuBar *m_menuBar;
    MobileToolbar *m_toolbar;
    SearchPanel *m_searchPanel;
    VerticalEditor *m_editor;
    StatusBar *m_statusBar;
    ZoomButtons *m_zoomButtons;
    SnackBar *m_snackBar;
    QHBoxLayout *m_row; // the search panel and the editor
};

} // namespace quilvane
