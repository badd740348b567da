#include "views/toolbar/desktop_menu_bar.h"

#include "providers/editor_provider.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "services/url_launcher.h"
#include "vertical_text/base/bundled_font.h"
#include "views/about_dialog.h"
#include "views/donation_dialog.h"
#include "views/font_labels.h"
#include "views/glyph_icon.h"
#include "views/print_commands.h"
#include "views/toolbar/command_bar.h"
#include "views/unsaved_dialog.h"
#include "views/web_addresses.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionMenuItem>
#include <QToolButton>

namespace quilvane {

namespace {

constexpr int menuIconSize = 18;
constexpr int buttonIconSize = 20;
constexpr int recentFilesShown = 5;
constexpr int recentLabelWidth = 260;
const QString recentPrefix = QStringLiteral("recent:");
const QString fontPrefix = QStringLiteral("font:");
constexpr const char *symbolProperty = "quilvaneSymbol";
constexpr const char *textColorProperty = "quilvaneTextColor";

// A menu whose items may carry their own text colour (the font items of the View menu).
class ColoredMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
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
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

DesktopMenuBar::DesktopMenuBar(const CommandContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_theme(AppTheme::light()), m_fileMenu(new QMenu(this)),
      m_editMenu(new QMenu(this)), m_viewMenu(new ColoredMenu(this)), m_helpMenu(new QMenu(this)),
      m_title(new QLabel(this))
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
    layout->addStretch(1);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 500;"));
    layout->addWidget(m_title);
    layout->addStretch(1);

    m_undo = addButton(QStringLiteral("undo"));
    m_undo->setToolTip(QStringLiteral("撤销"));
    connect(m_undo, &QToolButton::clicked, this, [this] { m_context.editor->undo(); });
    m_redo = addButton(QStringLiteral("redo"));
    m_redo->setToolTip(QStringLiteral("重做"));
    connect(m_redo, &QToolButton::clicked, this, [this] { m_context.editor->redo(); });
    m_themeButton = addButton(QStringLiteral("theme"));
    m_themeButton->setToolTip(QStringLiteral("切换主题"));
    connect(m_themeButton, &QToolButton::clicked, this,
            [this] { m_context.settings->toggleTheme(); });
    m_modeButton = addButton(QStringLiteral("mode"));
    connect(m_modeButton, &QToolButton::clicked, this,
            [this] { m_context.settings->toggleReadMode(); });
    layout->addWidget(m_undo);
    layout->addWidget(m_redo);
    layout->addSpacing(4);
    layout->addWidget(m_themeButton);
    layout->addWidget(m_modeButton);

    // Edit and Help never change.
    addItem(m_editMenu, QStringLiteral("undo"), glyphs::undo, QStringLiteral("撤销"),
            QStringLiteral("⌘Z"));
    addItem(m_editMenu, QStringLiteral("redo"), glyphs::redo, QStringLiteral("重做"),
            QStringLiteral("⇧⌘Z"));
    m_editMenu->addSeparator();
    addItem(m_editMenu, QStringLiteral("find"), QStringLiteral("🔍"), QStringLiteral("查找"),
            QStringLiteral("⌘F"));
    addItem(m_editMenu, QStringLiteral("replace"), QStringLiteral("⇄"), QStringLiteral("替换"),
            QStringLiteral("⌘H"));
    m_editMenu->addSeparator();
    addItem(m_editMenu, QStringLiteral("to_unicode"), QStringLiteral("⇢"),
            QStringLiteral("蒙科立 → 标准Unicode"));
    addItem(m_editMenu, QStringLiteral("to_menksoft"), QStringLiteral("⇠"),
            QStringLiteral("标准Unicode → 蒙科立"));

    addItem(m_helpMenu, QStringLiteral("donate"), glyphs::heart, QStringLiteral("感谢作者"));
    m_helpMenu->addSeparator();
    addItem(m_helpMenu, QStringLiteral("menksoft_ime"), QStringLiteral("⌨"),
            QStringLiteral("蒙科立输入法官网"));
    addItem(m_helpMenu, QStringLiteral("oyun_ime"), QStringLiteral("⌨"),
            QStringLiteral("奥云输入法官网"));
    addItem(m_helpMenu, QStringLiteral("other_tools"), QStringLiteral("⚒"),
            QStringLiteral("其他工具"));
    m_helpMenu->addSeparator();
    addItem(m_helpMenu, QStringLiteral("about"), QStringLiteral("ℹ"),
            QStringLiteral("关于 Quilvane"));

    for (QMenu *menu : {m_fileMenu, m_editMenu, m_viewMenu, m_helpMenu}) {
        connect(menu, &QMenu::triggered, this,
                [this](QAction *action) { handleAction(action->data().toString()); });
    }
    connect(m_context.editor, &EditorProvider::changed, this, &DesktopMenuBar::refresh);
    connect(m_context.settings, &SettingsProvider::changed, this, &DesktopMenuBar::refresh);
    refresh();
}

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

QToolButton *DesktopMenuBar::addButton(const QString &objectName)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(buttonIconSize, buttonIconSize));
    return button;
}

QAction *DesktopMenuBar::addItem(QMenu *menu, const QString &key, const QString &symbol,
                                 const QString &label, const QString &hint)
{
    // Text after a tab is shown at the right as the hint; it binds no key.
    QAction *action = menu->addAction(hint.isEmpty() ? label : label + u'\t' + hint);
    action->setObjectName(key);
    action->setData(key);
    action->setIcon(glyphIcon(symbol, m_theme.colorScheme.onSurface, menuIconSize));
    action->setProperty(symbolProperty, symbol); // to draw the icon again in another theme
    return action;
}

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
    for (QMenu *menu : {m_editMenu, m_helpMenu}) {
        for (QAction *action : menu->actions()) {
            const QString symbol = action->property(symbolProperty).toString();
            if (!symbol.isEmpty())
                action->setIcon(glyphIcon(symbol, iconColor, menuIconSize));
        }
    }
    refresh();
    update();
}

void DesktopMenuBar::refresh()
{
    const EditorProvider &editor = *m_context.editor;
    const SettingsProvider &settings = *m_context.settings;
    m_title->setText(editor.displayTitle());
    m_undo->setEnabled(editor.canUndo());
    m_redo->setEnabled(editor.canRedo());

    // Icons and menus change only with these; a keystroke leaves them as they are.
    const bool dark = settings.themeMode() == ThemeMode::dark;
    const bool reading = settings.isReadMode();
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
    m_modeButton->setToolTip(reading ? QStringLiteral("编辑模式") : QStringLiteral("阅读模式"));
    rebuildFileMenu();
    rebuildViewMenu();
}

void DesktopMenuBar::rebuildFileMenu()
{
    m_fileMenu->clear();
    addItem(m_fileMenu, QStringLiteral("new"), QStringLiteral("🗋"), QStringLiteral("新建"),
            QStringLiteral("⌘N"));
    addItem(m_fileMenu, QStringLiteral("open"), QStringLiteral("📂"), QStringLiteral("打开"),
            QStringLiteral("⌘O"));
    m_fileMenu->addSeparator();
    addItem(m_fileMenu, QStringLiteral("save"), QStringLiteral("💾"), QStringLiteral("保存"),
            QStringLiteral("⌘S"));
    addItem(m_fileMenu, QStringLiteral("save_as"), QStringLiteral("💾"), QStringLiteral("另存为"),
            QStringLiteral("⇧⌘S"));
    m_fileMenu->addSeparator();
    addItem(m_fileMenu, QStringLiteral("share"), QStringLiteral("⇪"), QStringLiteral("分享"));
    m_fileMenu->addSeparator();
    addItem(m_fileMenu, QStringLiteral("print"), QStringLiteral("🖶"), QStringLiteral("打印…"),
            QStringLiteral("⌘P"));
    addItem(m_fileMenu, QStringLiteral("print_preview"), QStringLiteral("🖶"),
            QStringLiteral("打印预览…"));
    addItem(m_fileMenu, QStringLiteral("export_pdf"), QStringLiteral("⇩"),
            QStringLiteral("导出 PDF…"));
    addItem(m_fileMenu, QStringLiteral("export_picture"), QStringLiteral("⇩"),
            QStringLiteral("导出图片…"));
    m_fileMenu->addSeparator();
    const QStringList recent = m_context.settings->recentFiles();
    const QFontMetrics metrics(m_fileMenu->font());
    for (const QString &path : recent.mid(0, recentFilesShown)) {
        const QString label =
            metrics.elidedText(recentLabel(path), Qt::ElideRight, recentLabelWidth);
        QAction *action = addItem(m_fileMenu, recentPrefix + path, glyphs::history, label);
        action->setToolTip(path);
    }
    if (!recent.isEmpty()) {
        m_fileMenu->addSeparator();
        addItem(m_fileMenu, QStringLiteral("clear_recent"), QStringLiteral("✕"),
                QStringLiteral("清除最近文件"));
    }
}

void DesktopMenuBar::rebuildViewMenu()
{
    const EditorProvider &editor = *m_context.editor;
    const SettingsProvider &settings = *m_context.settings;
    m_viewMenu->clear();
    addItem(m_viewMenu, QStringLiteral("zoom_in"), QStringLiteral("+"), QStringLiteral("放大"),
            QStringLiteral("⌘+"));
    addItem(m_viewMenu, QStringLiteral("zoom_out"), QStringLiteral("−"), QStringLiteral("缩小"),
            QStringLiteral("⌘-"));
    m_viewMenu->addSeparator();

    const bool menksoft = editor.isMenksoftEncoding();
    const QString current = menksoft ? EditorProvider::menksoftFont() : editor.activeFont();
    auto *fonts = new QActionGroup(m_viewMenu);
    fonts->setExclusive(true);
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
    addHeading(m_viewMenu, drawnFontLabel(current, menksoft));
    m_viewMenu->addSeparator();

    const bool dark = settings.themeMode() == ThemeMode::dark;
    addItem(m_viewMenu, QStringLiteral("toggle_theme"), dark ? glyphs::sun : glyphs::moon,
            dark ? QStringLiteral("浅色模式") : QStringLiteral("深色模式"));
    const bool reading = settings.isReadMode();
    addItem(m_viewMenu, QStringLiteral("toggle_read"), reading ? glyphs::pencil : glyphs::book,
            reading ? QStringLiteral("编辑模式") : QStringLiteral("阅读模式"));
}

void DesktopMenuBar::handleAction(const QString &key)
{
    static const QStringList fileKeys{
        QStringLiteral("new"),        QStringLiteral("open"),
        QStringLiteral("save"),       QStringLiteral("save_as"),
        QStringLiteral("share"),      QStringLiteral("clear_recent"),
        QStringLiteral("print"),      QStringLiteral("print_preview"),
        QStringLiteral("export_pdf"), QStringLiteral("export_picture")};
    static const QStringList editKeys{QStringLiteral("undo"),       QStringLiteral("redo"),
                                      QStringLiteral("find"),       QStringLiteral("replace"),
                                      QStringLiteral("to_unicode"), QStringLiteral("to_menksoft")};
    static const QStringList viewKeys{QStringLiteral("zoom_in"), QStringLiteral("zoom_out"),
                                      QStringLiteral("toggle_theme"),
                                      QStringLiteral("toggle_read")};
    if (fileKeys.contains(key) || key.startsWith(recentPrefix))
        handleFileAction(key);
    else if (editKeys.contains(key))
        handleEditAction(key);
    else if (viewKeys.contains(key) || key.startsWith(fontPrefix))
        handleViewAction(key);
    else
        handleHelpAction(key);
}

void DesktopMenuBar::handleFileAction(const QString &key)
{
    // A dialog runs an event loop; the bar may be gone when it returns.
    const QPointer<DesktopMenuBar> self(this);
    EditorProvider &editor = *m_context.editor;
    SettingsProvider &settings = *m_context.settings;
    QWidget *dialogParent = window();
    auto mayReplace = [&] {
        return UnsavedDialog::checkAndHandle(editor, *m_context.unsavedPrompt, dialogParent);
    };
    const auto reportError = [self](const QString &message) {
        if (self)
            emit self->errorMessage(message);
    };
    if (key == QLatin1String("share")) {
        editor.shareAsFile();
    } else if (key == QLatin1String("clear_recent")) {
        settings.clearRecentFiles();
    } else if (key.startsWith(recentPrefix)) {
        if (mayReplace())
            editor.openFilePath(key.mid(recentPrefix.size()));
    } else if (!runPrintCommand(key, m_context, dialogParent, reportError)) {
        runDocumentCommand(key, m_context, dialogParent);
    }
}

void DesktopMenuBar::handleEditAction(const QString &key)
{
    EditorProvider &editor = *m_context.editor;
    if (key == QLatin1String("find"))
        m_context.search->show();
    else if (key == QLatin1String("replace"))
        m_context.search->showWithReplace();
    else if (key == QLatin1String("undo"))
        editor.undo();
    else if (key == QLatin1String("redo"))
        editor.redo();
    else if (key == QLatin1String("to_unicode"))
        editor.convertToUnicode();
    else if (key == QLatin1String("to_menksoft"))
        editor.convertToMenksoft();
}

void DesktopMenuBar::handleViewAction(const QString &key)
{
    SettingsProvider &settings = *m_context.settings;
    if (key == QLatin1String("zoom_in"))
        settings.zoomIn();
    else if (key == QLatin1String("zoom_out"))
        settings.zoomOut();
    else if (key == QLatin1String("toggle_theme"))
        settings.toggleTheme();
    else if (key == QLatin1String("toggle_read"))
        settings.toggleReadMode();
    else if (key.startsWith(fontPrefix))
        m_context.editor->setActiveFont(key.mid(fontPrefix.size()));
}

void DesktopMenuBar::handleHelpAction(const QString &key)
{
    if (key == QLatin1String("donate"))
        DonationDialog::showFor(window(), m_theme.colorScheme.brightness);
    else if (key == QLatin1String("about"))
        AboutDialog::showFor(window());
    else if (key == QLatin1String("menksoft_ime"))
        launchUrl(webAddresses::menksoftInputMethod);
    else if (key == QLatin1String("oyun_ime"))
        launchUrl(webAddresses::oyunInputMethod);
    else if (key == QLatin1String("other_tools"))
        launchUrl(webAddresses::otherTools);
}

void DesktopMenuBar::launchUrl(const char *address)
{
    launchWebAddress(m_context, address);
}

void DesktopMenuBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCommandBar(painter, rect(), m_theme);
}

} // namespace quilvane
