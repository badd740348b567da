/*
 * Builds the command bar of a narrow window: a menu button, the document's title, and undo, save,
 * find and read-mode buttons, whose actions come from the shared command table. Changes in the
 * editor and the settings call refresh, which updates the title and the undo state each time. It
 * rebuilds the icons, the mode tooltip and the menu only when the colour, the theme mode or the
 * read mode differ from what they were last built from. setTheme clears that record, so a theme
 * change always rebuilds. A font-sheet request from the commands opens at most one picker at a
 * time.
 */
#include "views/toolbar/mobile_toolbar.h"

#include "providers/editor_provider.h"
#include "providers/settings_provider.h"
#include "views/elided_label.h"
#include "views/font_picker_sheet.h"
#include "views/glyph_icon.h"
#include "views/toolbar/app_commands.h"
#include "views/toolbar/command_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace quilvane {

namespace {

constexpr int menuButtonIconSize = 22;
constexpr int buttonIconSize = 20;

const QString menuSymbol = QStringLiteral("☰");
const QString saveSymbol = QStringLiteral("💾");
const QString findSymbol = QStringLiteral("🔍");

} // namespace

MobileToolbar::MobileToolbar(AppCommands &commands, QWidget *parent)
    : QWidget(parent), m_commands(commands), m_context(commands.context()),
      m_theme(AppTheme::light()), m_menu(new QMenu(this)), m_title(new ElidedLabel(this))
{
    setObjectName(QStringLiteral("MobileToolbar"));
    setFixedHeight(barHeight);
    m_menu->setObjectName(QStringLiteral("menu"));

    // The menu pops up at the bar's lower left corner, mapped to global coordinates, so it opens
    // just below the bar.
    m_menuButton = addButton(QStringLiteral("menuButton"), QStringLiteral("菜单"));
    m_menuButton->setIconSize(QSize(menuButtonIconSize, menuButtonIconSize));
    connect(m_menuButton, &QToolButton::clicked, this,
            [this] { m_menu->popup(mapToGlobal(QPoint(0, barHeight))); });
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_undo = addButton(QStringLiteral("undo"), QStringLiteral("撤销"));
    m_save = addButton(QStringLiteral("save"), QStringLiteral("保存"));
    m_find = addButton(QStringLiteral("find"), QStringLiteral("查找"));
    m_modeButton = addButton(QStringLiteral("mode"), QString());
    // The object names double as action keys, so each button takes the enabled state, trigger and
    // shortcut of the command with its own name.
    for (QToolButton *button : {m_undo, m_save, m_find})
        bindCommandButton(button, m_commands.action(button->objectName()));
    bindCommandButton(m_modeButton, m_commands.action(QStringLiteral("toggle_read")));
    connect(&m_commands, &AppCommands::fontSheetRequested, this, &MobileToolbar::showFontPicker);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(0);
    layout->addWidget(m_menuButton);
    layout->addWidget(m_title, 1);
    layout->addWidget(m_undo);
    layout->addWidget(m_save);
    layout->addWidget(m_find);
    layout->addWidget(m_modeButton);

    connect(m_context.editor, &EditorProvider::changed, this, &MobileToolbar::refresh);
    connect(m_context.settings, &SettingsProvider::changed, this, &MobileToolbar::refresh);
    // The first call to setTheme also runs the first refresh, which sets the title, the icons and
    // the menu contents.
    setTheme(m_theme);
}

QToolButton *MobileToolbar::addButton(const QString &objectName, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    setToolTipAndName(button, toolTip);
    button->setAutoRaise(true);
    // No focus on click, so keys typed afterwards still go to the text field that had it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(buttonIconSize, buttonIconSize));
    // 40 by 40 fits inside the 48-pixel bar, leaving the touch target larger than the 20-pixel
    // icon.
    button->setMinimumSize(40, 40);
    return button;
}

void MobileToolbar::setTheme(const ThemeData &theme)
{
    m_theme = theme;
    m_title->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 500; color: %1;")
                               .arg(theme.colorScheme.onSurface.name(QColor::HexArgb)));
    // Rows low enough that every command fits a 720-pixel window in one column.
    m_menu->setStyleSheet(QStringLiteral("QMenu { font-size: 14px; }"
                                         "QMenu::item { padding: 5px 24px 5px 8px; }"
                                         "QMenu::icon { padding-left: 8px; }"));
    // An empty record never equals a built one, so refresh rebuilds the icons and the menu with
    // the new colour even when nothing else changed.
    m_shownState.clear();
    refresh();
    // Repaints the background, which paintEvent draws from m_theme.
    update();
}

void MobileToolbar::refresh()
{
    const EditorProvider &editor = *m_context.editor;
    const SettingsProvider &settings = *m_context.settings;
    // The title and the undo state follow every editor change, so they are updated before the
    // early return below.
    m_title->setFullText(m_context.editor->displayTitle());
    m_undo->setEnabled(editor.canUndo());

    // Icons and the menu change only with these; a keystroke leaves them as they are.
    const bool dark = settings.themeMode() == ThemeMode::dark;
    const bool reading = settings.isReadMode();
    // The key is the icon colour as hex ARGB plus the theme mode and read mode as 0 or 1. Typing a
    // letter leaves all three unchanged, so the comparison matches and the rebuild is skipped.
    // Switching to read mode turns the last entry from 0 to 1, so everything below runs again.
    const QStringList shownState{m_theme.colorScheme.onSurface.name(QColor::HexArgb),
                                 QString::number(int(dark)), QString::number(int(reading))};
    if (shownState == m_shownState)
        return;
    m_shownState = shownState;
    const QColor iconColor = m_theme.colorScheme.onSurface;
    m_menuButton->setIcon(glyphIcon(menuSymbol, iconColor, menuButtonIconSize));
    m_undo->setIcon(glyphIcon(glyphs::undo, iconColor, buttonIconSize));
    m_save->setIcon(glyphIcon(saveSymbol, iconColor, buttonIconSize));
    m_find->setIcon(glyphIcon(findSymbol, iconColor, buttonIconSize));
    // The mode button shows the mode it switches to: a pencil while reading, a book while editing,
    // with the tooltip to match.
    m_modeButton->setIcon(
        glyphIcon(reading ? glyphs::pencil : glyphs::book, iconColor, buttonIconSize));
    setToolTipAndName(m_modeButton,
                      reading ? QStringLiteral("编辑模式") : QStringLiteral("阅读模式"));
    rebuildMenu();
}

void MobileToolbar::rebuildMenu()
{
    // The same actions as the desktop menus, in one column.
    m_menu->clear();
    // The menu is cleared first, so repeated rebuilds do not append the items twice. The nullptr
    // entries sit between the groups of action keys.
    m_commands.addToMenu(m_menu,
                         {"new",          "open",           "save",        "save_as",     nullptr,
                          "undo",         "redo",           nullptr,       "find",        "replace",
                          nullptr,        "fonts",          "to_unicode",  "to_menksoft", nullptr,
                          "menksoft_ime", "oyun_ime",       "other_tools", "share",       "print",
                          "export_pdf",   "export_picture", nullptr,       "donate",      "about",
                          nullptr,        "toggle_theme",   "toggle_read"});
}

void MobileToolbar::showFontPicker()
{
    // QPointer turns null when the sheet is destroyed, so a request while a sheet still exists is
    // ignored, and a later one opens a new sheet.
    if (m_fontPicker)
        return;
    m_fontPicker = FontPickerSheet::showFor(*m_context.editor, *m_context.settings, m_theme, this);
}

void MobileToolbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCommandBar(painter, rect(), m_theme);
}

} // namespace quilvane
