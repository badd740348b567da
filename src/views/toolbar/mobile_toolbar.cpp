#include "views/toolbar/mobile_toolbar.h"

#include "providers/editor_provider.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "services/url_launcher.h"
#include "views/about_dialog.h"
#include "views/donation_dialog.h"
#include "views/font_picker_sheet.h"
#include "views/glyph_icon.h"
#include "views/print_commands.h"
#include "views/toolbar/command_bar.h"
#include "views/web_addresses.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

namespace quilvane {

namespace {

constexpr int menuIconSize = 18;
constexpr int menuButtonIconSize = 22;
constexpr int buttonIconSize = 20;

const QString menuSymbol = QStringLiteral("☰");
const QString saveSymbol = QStringLiteral("💾");
const QString findSymbol = QStringLiteral("🔍");

} // namespace

MobileToolbar::MobileToolbar(const CommandContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_theme(AppTheme::light()), m_menu(new QMenu(this)),
      m_title(new QLabel(this))
{
    setObjectName(QStringLiteral("MobileToolbar"));
    setFixedHeight(barHeight);
    m_menu->setObjectName(QStringLiteral("menu"));

    m_menuButton = addButton(QStringLiteral("menuButton"), QStringLiteral("菜单"));
    m_menuButton->setIconSize(QSize(menuButtonIconSize, menuButtonIconSize));
    connect(m_menuButton, &QToolButton::clicked, this,
            [this] { m_menu->popup(mapToGlobal(QPoint(0, barHeight))); });
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setMinimumWidth(0);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_undo = addButton(QStringLiteral("undo"), QStringLiteral("撤销"));
    connect(m_undo, &QToolButton::clicked, this, [this] { m_context.editor->undo(); });
    m_save = addButton(QStringLiteral("save"), QStringLiteral("保存"));
    // The button's save shows no message; the menu's does.
    connect(m_save, &QToolButton::clicked, this, [this] { m_context.editor->save(); });
    m_find = addButton(QStringLiteral("find"), QStringLiteral("查找"));
    connect(m_find, &QToolButton::clicked, this, [this] { m_context.search->show(); });
    m_modeButton = addButton(QStringLiteral("mode"), QString());
    connect(m_modeButton, &QToolButton::clicked, this,
            [this] { m_context.settings->toggleReadMode(); });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(0);
    layout->addWidget(m_menuButton);
    layout->addWidget(m_title, 1);
    layout->addWidget(m_undo);
    layout->addWidget(m_save);
    layout->addWidget(m_find);
    layout->addWidget(m_modeButton);

    connect(m_menu, &QMenu::triggered, this,
            [this](QAction *action) { handleAction(action->data().toString()); });
    connect(m_context.editor, &EditorProvider::changed, this, &MobileToolbar::refresh);
    connect(m_context.settings, &SettingsProvider::changed, this, &MobileToolbar::refresh);
    setTheme(m_theme);
}

QToolButton *MobileToolbar::addButton(const QString &objectName, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(buttonIconSize, buttonIconSize));
    button->setMinimumSize(40, 40);
    return button;
}

void MobileToolbar::setTheme(const ThemeData &theme)
{
    m_theme = theme;
    m_title->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 500; color: %1;")
                               .arg(theme.colorScheme.onSurface.name(QColor::HexArgb)));
    m_menu->setStyleSheet(QStringLiteral("QMenu { font-size: 14px; }"
                                         "QMenu::item { padding: 14px 24px 14px 8px; }"
                                         "QMenu::icon { padding-left: 8px; }"));
    m_shownState.clear();
    refresh();
    update();
}

void MobileToolbar::refresh()
{
    const EditorProvider &editor = *m_context.editor;
    const SettingsProvider &settings = *m_context.settings;
    updateTitle();
    m_undo->setEnabled(editor.canUndo());

    // Icons and the menu change only with these; a keystroke leaves them as they are.
    const bool dark = settings.themeMode() == ThemeMode::dark;
    const bool reading = settings.isReadMode();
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
    m_modeButton->setIcon(
        glyphIcon(reading ? glyphs::pencil : glyphs::book, iconColor, buttonIconSize));
    m_modeButton->setToolTip(reading ? QStringLiteral("编辑模式") : QStringLiteral("阅读模式"));
    rebuildMenu();
}

void MobileToolbar::updateTitle()
{
    // One line, cut with an ellipsis to the free width.
    const QString title = m_context.editor->displayTitle();
    const QFontMetrics metrics(m_title->font());
    m_title->setText(metrics.elidedText(title, Qt::ElideRight, qMax(0, m_title->width())));
    m_title->setToolTip(title);
}

void MobileToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateTitle();
}

void MobileToolbar::addItem(const QString &key, const QString &symbol, const QString &label)
{
    QAction *action = m_menu->addAction(label);
    action->setObjectName(key);
    action->setData(key);
    action->setIcon(glyphIcon(symbol, m_theme.colorScheme.onSurface, menuIconSize));
}

void MobileToolbar::rebuildMenu()
{
    const SettingsProvider &settings = *m_context.settings;
    m_menu->clear();
    addItem(QStringLiteral("new"), QStringLiteral("🗋"), QStringLiteral("新建"));
    addItem(QStringLiteral("open"), QStringLiteral("📂"), QStringLiteral("打开"));
    addItem(QStringLiteral("save"), saveSymbol, QStringLiteral("保存"));
    addItem(QStringLiteral("save_as"), saveSymbol, QStringLiteral("另存为"));
    m_menu->addSeparator();
    addItem(QStringLiteral("undo"), glyphs::undo, QStringLiteral("撤销"));
    addItem(QStringLiteral("redo"), glyphs::redo, QStringLiteral("重做"));
    m_menu->addSeparator();
    addItem(QStringLiteral("find"), findSymbol, QStringLiteral("查找"));
    addItem(QStringLiteral("replace"), QStringLiteral("⇄"), QStringLiteral("替换"));
    m_menu->addSeparator();
    addItem(QStringLiteral("fonts"), QStringLiteral("A"), QStringLiteral("切换字体"));
    addItem(QStringLiteral("to_unicode"), QStringLiteral("⇢"), QStringLiteral("蒙科立→标准"));
    addItem(QStringLiteral("to_menksoft"), QStringLiteral("⇠"), QStringLiteral("标准→蒙科立"));
    m_menu->addSeparator();
    addItem(QStringLiteral("menksoft_ime"), QStringLiteral("⌨"),
            QStringLiteral("蒙科立输入法官网"));
    addItem(QStringLiteral("oyun_ime"), QStringLiteral("⌨"), QStringLiteral("奥云输入法官网"));
    addItem(QStringLiteral("other_tools"), QStringLiteral("⚒"), QStringLiteral("其他工具"));
    addItem(QStringLiteral("share"), QStringLiteral("⇪"), QStringLiteral("分享文件"));
    addItem(QStringLiteral("print"), QStringLiteral("🖶"), QStringLiteral("打印"));
    addItem(QStringLiteral("export_pdf"), QStringLiteral("⇩"), QStringLiteral("导出 PDF"));
    addItem(QStringLiteral("export_picture"), QStringLiteral("⇩"), QStringLiteral("导出图片"));
    m_menu->addSeparator();
    addItem(QStringLiteral("donate"), glyphs::heart, QStringLiteral("感谢作者"));
    addItem(QStringLiteral("about"), QStringLiteral("ℹ"), QStringLiteral("关于编辑器"));
    m_menu->addSeparator();
    const bool dark = settings.themeMode() == ThemeMode::dark;
    addItem(QStringLiteral("toggle_theme"), dark ? glyphs::sun : glyphs::moon,
            dark ? QStringLiteral("浅色模式") : QStringLiteral("深色模式"));
    const bool reading = settings.isReadMode();
    addItem(QStringLiteral("toggle_read"), reading ? glyphs::pencil : glyphs::book,
            reading ? QStringLiteral("编辑模式") : QStringLiteral("阅读模式"));
}

void MobileToolbar::handleAction(const QString &key)
{
    // A dialog runs an event loop; the bar may be gone when it returns.
    const QPointer<MobileToolbar> self(this);
    EditorProvider &editor = *m_context.editor;
    SettingsProvider &settings = *m_context.settings;
    if (key == QLatin1String("undo")) {
        editor.undo();
    } else if (key == QLatin1String("redo")) {
        editor.redo();
    } else if (key == QLatin1String("find")) {
        m_context.search->show();
    } else if (key == QLatin1String("replace")) {
        m_context.search->showWithReplace();
    } else if (key == QLatin1String("fonts")) {
        showFontPicker();
    } else if (key == QLatin1String("menksoft_ime")) {
        launchUrl(webAddresses::menksoftInputMethod);
    } else if (key == QLatin1String("oyun_ime")) {
        launchUrl(webAddresses::oyunInputMethod);
    } else if (key == QLatin1String("other_tools")) {
        launchUrl(webAddresses::otherTools);
    } else if (key == QLatin1String("share")) {
        editor.shareAsFile();
    } else if (key == QLatin1String("to_unicode")) {
        editor.convertToUnicode();
    } else if (key == QLatin1String("to_menksoft")) {
        editor.convertToMenksoft();
    } else if (key == QLatin1String("donate")) {
        DonationDialog::showFor(window(), m_theme.colorScheme.brightness);
    } else if (key == QLatin1String("about")) {
        AboutDialog::showFor(window());
    } else if (key == QLatin1String("toggle_theme")) {
        settings.toggleTheme();
    } else if (key == QLatin1String("toggle_read")) {
        settings.toggleReadMode();
    } else {
        const auto reportError = [self](const QString &message) {
            if (self)
                emit self->errorMessage(message);
        };
        if (!runPrintCommand(key, m_context, window(), reportError))
            runDocumentCommand(key, m_context, window());
    }
}

void MobileToolbar::showFontPicker()
{
    if (m_fontPicker)
        return;
    m_fontPicker = FontPickerSheet::showFor(*m_context.editor, *m_context.settings, m_theme, this);
}

void MobileToolbar::launchUrl(const char *address)
{
    launchWebAddress(m_context, address);
}

void MobileToolbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCommandBar(painter, rect(), m_theme);
}

} // namespace quilvane
