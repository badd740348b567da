/*
 * Builds the desktop window's top bar. Four flat labels pop up the File, Edit, View and Help menus
 * beneath themselves, a centred title shows the document, and undo, redo, theme and read-mode
 * buttons are bound to the shared command actions. Edit and Help are filled once. refresh rebuilds
 * File and View only when a snapshot of what they show has changed. Those two menus also hold
 * items of their own, recent files and fonts, whose data carries a prefix. Each menu's triggered
 * signal passes the chosen item's data to handleListItem, which acts on those prefixes only, while
 * shared actions run through their own connections.
 */
#include "views/toolbar/desktop_menu_bar.h"

#include "providers/editor_provider.h"
#include "providers/settings_provider.h"
#include "vertical_text/base/bundled_font.h"
#include "views/elided_label.h"
#include "views/font_labels.h"
#include "views/glyph_icon.h"
#include "views/toolbar/app_commands.h"
#include "views/toolbar/command_bar.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionMenuItem>
#include <QToolButton>

namespace quilvane {

namespace {

constexpr int menuIconSize = 18;
constexpr int buttonIconSize = 20;
// Only the first five recent files are listed, and only those five enter the refresh snapshot.
constexpr int recentFilesShown = 5;
// Width in pixels at which a recent file's name is elided.
constexpr int recentLabelWidth = 260;
// Prefixes on item data that let handleListItem tell recent-file items from font items; the rest
// of the data is the path or the family.
const QString recentPrefix = QStringLiteral("recent:");
const QString fontPrefix = QStringLiteral("font:");
// Dynamic property ColoredMenu reads for a per-item text colour.
constexpr const char *textColorProperty = "quilvaneTextColor";

// A menu whose items may carry their own text colour (the font items of the View menu).
class ColoredMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    // When the action carries a colour, it is written into every text-bearing role in all three
    // colour groups, so the colour shows whether the item is active, inactive or disabled. Items
    // without the property keep the menu's palette.
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override
    {
        QMenu::initStyleOption(option, action);
        const QVariant color = action->property(textColorProperty);
        if (!color.isValid())
            return;
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (const QPalette::ColorRole role :
                 {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
                option->palette.setColor(group, role, color.value<QColor>());
            }
        }
    }
};

// The path's text after its last "/", or the whole path when it has none.
QString recentLabel(const QString &path)
{
    // E.g. "/docs/notes.txt" gives "notes.txt". Only forward slashes are looked for.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

// The menus are children of the bar. The View menu is a ColoredMenu so its font items can carry
// their own colours.
DesktopMenuBar::DesktopMenuBar(AppCommands &commands, QWidget *parent)
    : QWidget(parent), m_commands(commands), m_context(commands.context()),
      m_theme(AppTheme::light()), m_fileMenu(new QMenu(this)), m_editMenu(new QMenu(this)),
      m_viewMenu(new ColoredMenu(this)), m_helpMenu(new QMenu(this)), m_title(new ElidedLabel(this))
{
    setObjectName(QStringLiteral("DesktopMenuBar"));
    setFixedHeight(barHeight);
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    m_editMenu->setObjectName(QStringLiteral("editMenu"));
    m_viewMenu->setObjectName(QStringLiteral("viewMenu"));
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(0);
    layout->addWidget(addMenuLabel(QStringLiteral("文件"), m_fileMenu));
    layout->addWidget(addMenuLabel(QStringLiteral("编辑"), m_editMenu));
    layout->addWidget(addMenuLabel(QStringLiteral("视图"), m_viewMenu));
    layout->addWidget(addMenuLabel(QStringLiteral("帮助"), m_helpMenu));
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 500;"));
    m_title->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_title, 1);

    // Each button is bound to the action with the same key. The theme and mode buttons are then
    // renamed, so their object names no longer match their action keys.
    m_undo = addButton(QStringLiteral("undo"), QStringLiteral("撤销"));
    m_redo = addButton(QStringLiteral("redo"), QStringLiteral("重做"));
    m_themeButton = addButton(QStringLiteral("toggle_theme"), QStringLiteral("切换主题"));
    m_themeButton->setObjectName(QStringLiteral("theme"));
    // The mode button's tooltip starts empty; refresh sets it from the read mode.
    m_modeButton = addButton(QStringLiteral("toggle_read"), QString());
    m_modeButton->setObjectName(QStringLiteral("mode"));
    layout->addWidget(m_undo);
    layout->addWidget(m_redo);
    layout->addSpacing(4);
    layout->addWidget(m_themeButton);
    layout->addWidget(m_modeButton);

    // Edit and Help never change.
    m_commands.addToMenu(m_editMenu,
                         {"undo", "redo", nullptr, "cut", "copy", "paste", "select_all", nullptr,
                          "find", "replace", nullptr, "to_unicode", "to_menksoft"});
    m_commands.addToMenu(m_helpMenu, {"donate", nullptr, "menksoft_ime", "oyun_ime", "other_tools",
                                      nullptr, "about"});

    // The commands run themselves; the menus handle only their recent-file and font items.
    for (QMenu *menu : {m_fileMenu, m_viewMenu}) {
        // QMenu::triggered fires for every chosen action, shared commands included. Their data is
        // a bare key with neither prefix, so handleListItem ignores them.
        connect(menu, &QMenu::triggered, this,
                [this](QAction *action) { handleListItem(action->data().toString()); });
    }
    connect(m_context.editor, &EditorProvider::changed, this, &DesktopMenuBar::refresh);
    connect(m_context.settings, &SettingsProvider::changed, this, &DesktopMenuBar::refresh);
    refresh();
}

// The menu pops up at the label's left edge, just below the bar, mapped from bar to global
// coordinates. NoFocus keeps keyboard focus where it was when a label is clicked.
QPushButton *DesktopMenuBar::addMenuLabel(const QString &label, QMenu *menu)
{
    auto *button = new QPushButton(label, this);
    button->setObjectName(QStringLiteral("menuLabel"));
    button->setFlat(true);
    button->setToolTip(label);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { font-size: 13px; padding: 4px 10px;"
                                         " border: none; }"));
    connect(button, &QPushButton::clicked, this,
            [this, button, menu] { menu->popup(mapToGlobal(QPoint(button->x(), barHeight))); });
    m_menuLabels.append(button);
    return button;
}

// The icon is not set here; refresh sets it from the theme and state.
QToolButton *DesktopMenuBar::addButton(const QString &key, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(key);
    setToolTipAndName(button, toolTip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(buttonIconSize, buttonIconSize));
    bindCommandButton(button, m_commands.action(key));
    return button;
}

// Adds a menu-owned action, not one from the command table. Its key goes into both the name and
// the data, for handleListItem.
QAction *DesktopMenuBar::addItem(QMenu *menu, const QString &key, const QString &symbol,
                                 const QString &label)
{
    QAction *action = menu->addAction(label);
    action->setObjectName(key);
    action->setData(key);
    action->setIcon(glyphIcon(symbol, m_theme.colorScheme.onSurface, menuIconSize));
    return action;
}

// A disabled bold 11-pixel item that serves as a section title and cannot be chosen.
QAction *DesktopMenuBar::addHeading(QMenu *menu, const QString &label)
{
    QAction *heading = menu->addAction(label);
    heading->setEnabled(false);
    QFont font = heading->font();
    font.setBold(true);
    font.setPixelSize(11);
    heading->setFont(font);
    return heading;
}

// The refresh snapshot includes the onSurface colour, so a theme change always rebuilds the icons
// and both menus.
void DesktopMenuBar::setTheme(const ThemeData &theme)
{
    m_theme = theme;
    const QColor iconColor = theme.colorScheme.onSurface;
    // Style sheets fix their colours when applied, so the text colour is set with them.
    const QString textColor = iconColor.name(QColor::HexArgb);
    for (QPushButton *label : m_menuLabels) {
        label->setStyleSheet(QStringLiteral("QPushButton { font-size: 13px; padding: 4px 10px;"
                                            " border: none; color: %1; }")
                                 .arg(textColor));
    }
    m_title->setStyleSheet(
        QStringLiteral("font-size: 14px; font-weight: 500; color: %1;").arg(textColor));
    refresh();
    update();
}

// The title is set on every call; everything else waits on the snapshot check.
void DesktopMenuBar::refresh()
{
    const EditorProvider &editor = *m_context.editor;
    const SettingsProvider &settings = *m_context.settings;
    m_title->setFullText(editor.displayTitle());

    // Icons and menus change only with these; a keystroke leaves them as they are.
    const bool dark = settings.themeMode() == ThemeMode::dark;
    const bool reading = settings.isReadMode();
    // The snapshot holds the icon colour, dark mode, read mode, code kind, active font, the first
    // five recent paths joined by newlines, and whether the list is empty. Any difference rebuilds
    // the icons, the mode tooltip and both menus.
    const QStringList shownState{m_theme.colorScheme.onSurface.name(QColor::HexArgb),
                                 QString::number(int(dark)),
                                 QString::number(int(reading)),
                                 QString::number(int(editor.isMenksoftEncoding())),
                                 editor.activeFont(),
                                 settings.recentFiles().mid(0, recentFilesShown).join(u'\n'),
                                 QString::number(int(settings.recentFiles().isEmpty()))};
    if (shownState == m_shownState)
        return;
    m_shownState = shownState;
    const QColor iconColor = m_theme.colorScheme.onSurface;
    m_undo->setIcon(glyphIcon(glyphs::undo, iconColor, buttonIconSize));
    m_redo->setIcon(glyphIcon(glyphs::redo, iconColor, buttonIconSize));
    m_themeButton->setIcon(glyphIcon(dark ? glyphs::sun : glyphs::moon, iconColor, buttonIconSize));
    m_modeButton->setIcon(
        glyphIcon(reading ? glyphs::pencil : glyphs::book, iconColor, buttonIconSize));
    setToolTipAndName(m_modeButton,
                      reading ? QStringLiteral("编辑模式") : QStringLiteral("阅读模式"));
    rebuildFileMenu();
    rebuildViewMenu();
}

void DesktopMenuBar::rebuildFileMenu()
{
    // QMenu::clear deletes the menu-owned items it holds but only detaches the shared command
    // actions, which the command table owns.
    m_fileMenu->clear();
    m_commands.addToMenu(m_fileMenu,
                         {"new", "open", nullptr, "save", "save_as", nullptr, "share", nullptr,
                          "print", "print_preview", "export_pdf", "export_picture", nullptr});
    const QStringList recent = m_context.settings->recentFiles();
    const QFontMetrics metrics(m_fileMenu->font());
    // Each item's data is recentPrefix plus the full path. Its label is the file name elided at
    // 260 pixels, and its tooltip is the full path.
    for (const QString &path : recent.mid(0, recentFilesShown)) {
        const QString label =
            metrics.elidedText(recentLabel(path), Qt::ElideRight, recentLabelWidth);
        QAction *action = addItem(m_fileMenu, recentPrefix + path, glyphs::history, label);
        action->setToolTip(path);
    }
    // The divider and clear_recent appear only when there is at least one recent file.
    if (!recent.isEmpty()) {
        m_commands.addToMenu(m_fileMenu, {nullptr, "clear_recent"});
    }
}

void DesktopMenuBar::rebuildViewMenu()
{
    const EditorProvider &editor = *m_context.editor;
    m_viewMenu->clear();
    m_commands.addToMenu(m_viewMenu, {"zoom_in", "zoom_out", "zoom_reset", nullptr});

    const bool menksoft = editor.isMenksoftEncoding();
    // With Menksoft code the Menksoft font is marked current, whatever the active font is.
    const QString current = menksoft ? EditorProvider::menksoftFont() : editor.activeFont();
    auto *fonts = new QActionGroup(m_viewMenu);
    fonts->setExclusive(true);
    // Standard fonts are enabled only for standard code and the Menksoft font only for Menksoft
    // code. A font that is not installed gets notInstalledLabel's text but keeps the plain family
    // in its name and data.
    auto addFont = [&](const QString &name, bool enabled) {
        const bool installed = isFamilyInstalled(name);
        QAction *action = m_viewMenu->addAction(installed ? name : notInstalledLabel(name));
        action->setObjectName(fontPrefix + name);
        action->setData(fontPrefix + name);
        action->setCheckable(true);
        action->setChecked(name == current);
        action->setEnabled(enabled);
        if (name == current) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
        }
        // Disabled or not installed: faint; the current standard font in the primary colour, the
        // current Menksoft font in the tertiary colour; others in the menu's own colour.
        const ColorScheme &scheme = m_theme.colorScheme;
        if (!enabled || !installed) {
            QColor faint = scheme.onSurface;
            faint.setAlphaF(0.25f);
            action->setProperty(textColorProperty, faint);
        } else if (name == current) {
            action->setProperty(textColorProperty, name == EditorProvider::menksoftFont()
                                                       ? scheme.tertiary
                                                       : scheme.primary);
        }
        fonts->addAction(action);
    };
    addHeading(m_viewMenu, QStringLiteral("── 标准编码字体 ──"));
    for (const QString &name : EditorProvider::standardFonts())
        addFont(name, !menksoft);
    addHeading(m_viewMenu, QStringLiteral("── 蒙科立编码字体 ──"));
    addFont(EditorProvider::menksoftFont(), menksoft);
    // The closing heading, built by drawnFontLabel from the current font and the code kind.
    addHeading(m_viewMenu, drawnFontLabel(current, menksoft));
    m_commands.addToMenu(m_viewMenu, {nullptr, "toggle_theme", "toggle_read"});
}

// The text after the prefix is the path or the family; a key with neither prefix is ignored.
void DesktopMenuBar::handleListItem(const QString &key)
{
    if (key.startsWith(recentPrefix))
        m_commands.openRecent(key.mid(recentPrefix.size()));
    else if (key.startsWith(fontPrefix))
        m_context.editor->setActiveFont(key.mid(fontPrefix.size()));
}

// Background and bottom line come from paintCommandBar with the stored theme.
void DesktopMenuBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCommandBar(painter, rect(), m_theme);
}

} // namespace quilvane
