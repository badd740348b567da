#include "screens/home_screen.h"

#include "providers/editor_provider.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "vertical_text/editing/physical_keys.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"
#include "views/file_messages.h"
#include "views/search_panel.h"
#include "views/snack_bar.h"
#include "views/status_bar.h"
#include "views/toolbar/app_commands.h"
#include "views/toolbar/desktop_menu_bar.h"
#include "views/toolbar/mobile_toolbar.h"
#include "views/unsaved_dialog.h"
#include "views/vertical_editor.h"
#include "views/zoom_buttons.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

namespace quilvane {

namespace {

constexpr int zoomButtonsMargin = 16;

// The first local file among the dragged or dropped addresses; empty when there is none.
QString droppedFilePath(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

} // namespace

HomeScreen::HomeScreen(const AppState &state, QWidget *parent)
    : QWidget(parent), m_state(state), m_theme(AppTheme::light()),
      m_commands(new AppCommands(state, this, [this] { return typingField(); })),
      m_menuBar(new DesktopMenuBar(*m_commands, this)),
      m_toolbar(new MobileToolbar(*m_commands, this)), m_searchPanel(new SearchPanel(state, this)),
      m_editor(new VerticalEditor(state, this)), m_statusBar(new StatusBar(*state.editor, this)),
      m_zoomButtons(new ZoomButtons(*state.settings, this)), m_snackBar(new SnackBar(this))
{
    setObjectName(QStringLiteral("HomeScreen"));
    // The screen itself never takes the focus: a click on a control that cannot hold it (a bar
    // button, the status bar, the panel's background) leaves it where the user was typing.
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
    m_editor->setFocusPolicy(Qt::StrongFocus);
    // Every command's shortcut acts in the whole window, whichever bar is shown.
    addActions(m_commands->actions());
    connect(m_commands, &AppCommands::errorMessage, this, &HomeScreen::showError);
    // Find and replace put the caret into the keyword field, also when the panel is open.
    for (const char *key : {"find", "replace"}) {
        connect(m_commands->action(QLatin1String(key)), &QAction::triggered, m_searchPanel,
                &SearchPanel::focusKeyword);
    }
    // Whichever command opened or saved the file, what failed is said in the window.
    connect(m_state.editor, &EditorProvider::fileReport, this, [this](const FileReport &report) {
        if (report.isFailure())
            showError(fileReportMessage(report));
        else
            m_snackBar->showMessage(fileReportMessage(report), m_theme.colorScheme.onSurface,
                                    m_theme.colorScheme.surface);
    });
    connect(m_state.editor, &EditorProvider::savedAs, m_state.settings,
            &SettingsProvider::addRecentFile);
    // The replace-all count, in the ordinary colours of a message.
    connect(m_searchPanel, &SearchPanel::message, this, [this](const QString &text) {
        m_snackBar->showMessage(text, m_theme.colorScheme.onSurface, m_theme.colorScheme.surface);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_menuBar);
    layout->addWidget(m_toolbar);
    auto *row = new QHBoxLayout;
    m_row = row;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_searchPanel);
    row->addWidget(m_editor, 1);
    layout->addLayout(row, 1);
    layout->addWidget(m_statusBar);

    connect(m_state.settings, &SettingsProvider::changed, this, &HomeScreen::updateArrangement);

    setTheme(m_theme);
    updateArrangement();
}

void HomeScreen::setTheme(const ThemeData &theme)
{
    m_theme = theme;
    m_commands->setTheme(theme);
    m_menuBar->setTheme(theme);
    m_toolbar->setTheme(theme);
    m_searchPanel->setTheme(theme);
    m_editor->setTheme(theme);
    m_statusBar->setTheme(theme);
    m_zoomButtons->setColorScheme(theme.colorScheme);
}

void HomeScreen::showError(const QString &text)
{
    m_snackBar->showMessage(text, m_theme.colorScheme.error, m_theme.colorScheme.onError);
}

void HomeScreen::handleShortcut(const QString &actionKey)
{
    if (QAction *action = m_commands->action(actionKey))
        action->trigger();
}

MongolEditableTextWidget *HomeScreen::typingField() const
{
    // The field that has the focus (the document's or a search field), else the document's.
    if (auto *focused = qobject_cast<MongolEditableTextWidget *>(focusWidget()))
        return focused;
    return m_editor->editableText();
}

bool HomeScreen::openPath(const QString &path)
{
    EditorProvider &editor = *m_state.editor;
    if (!UnsavedDialog::checkAndHandle(editor, *m_state.unsavedPrompt, this))
        return false;
    if (!editor.openFilePath(path))
        return false;
    if (editor.document().filePath)
        m_state.settings->addRecentFile(*editor.document().filePath);
    return true;
}

void HomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateArrangement();
}

void HomeScreen::closeEvent(QCloseEvent *event)
{
    // Unsaved changes are asked about; a cancel (or a failed save) keeps the window open.
    if (UnsavedDialog::checkAndHandle(*m_state.editor, *m_state.unsavedPrompt, this)) {
        m_state.settings->setWindowGeometry(saveGeometry());
        event->accept();
    } else
        event->ignore();
}

void HomeScreen::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFilePath(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void HomeScreen::dropEvent(QDropEvent *event)
{
    const QString path = droppedFilePath(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    openPath(path);
}

void HomeScreen::keyPressEvent(QKeyEvent *event)
{
    // Qt matched the shortcuts by the layout's key symbols; a layout whose letters are not
    // Latin gives none of them, so the key's position is tried.
    if (const std::optional<QKeyCombination> keys = physicalKeyCombination(*event)) {
        QAction *action = m_commands->actionForShortcut(QKeySequence(*keys));
        if (action && action->isEnabled()) {
            event->accept();
            action->trigger();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void HomeScreen::updateArrangement()
{
    const bool compact = isCompact();
    m_menuBar->setVisible(!compact);
    m_toolbar->setVisible(compact);
    const bool zoomShown = compact && !m_state.settings->isReadMode();
    m_zoomButtons->setVisible(zoomShown);
    // The floating buttons get a strip of their own at the right, so no text lies under them.
    m_row->setContentsMargins(
        0, 0, zoomShown ? m_zoomButtons->sizeHint().width() + 2 * zoomButtonsMargin : 0, 0);
    placeZoomButtons();
    m_snackBar->setBottomInset(m_statusBar->height());
}

void HomeScreen::placeZoomButtons()
{
    const int bottom = height() - m_statusBar->height();
    m_zoomButtons->move(width() - m_zoomButtons->width() - zoomButtonsMargin,
                        bottom - m_zoomButtons->height() - zoomButtonsMargin);
    m_zoomButtons->raise();
}

} // namespace quilvane
