/*
 * Builds the application's command table. The constructor creates every QAction in four groups
 * through add, which names each action by its key, keeps its glyph text in a dynamic property and
 * wires triggered to a stored callback. Lookups by key or by shortcut walk m_actions in order.
 * Editor and settings changes rerun refresh, which updates the undo, redo and clear-recent enabled
 * states and swaps the theme and read-mode texts and symbols. drawIcons renders every icon from
 * the symbol property. Every group must exist before the first refresh, because refresh
 * dereferences the actions it looks up.
 */
#include "views/toolbar/app_commands.h"

#include "providers/editor_provider.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"
#include "views/about_dialog.h"
#include "views/donation_dialog.h"
#include "views/glyph_icon.h"
#include "views/print_commands.h"
#include "views/toolbar/command_bar.h"
#include "views/unsaved_dialog.h"
#include "views/web_addresses.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace quilvane {

namespace {

// Side in pixels of every icon drawIcons renders.
constexpr int menuIconSize = 18;
// Name of the dynamic property holding each action's glyph text. drawIcons renders from it, and
// refresh compares it to tell whether the toggle symbols changed.
constexpr const char *symbolProperty = "quilvaneSymbol";

QKeySequence keys(QKeyCombination combination)
{
    return QKeySequence(combination);
}

// A shortcut with Ctrl (⌘ on macOS) and the same with Meta, as the window has always taken.
QList<QKeySequence> commandKeys(Qt::Key key, Qt::KeyboardModifiers extra = Qt::NoModifier)
{
    // E.g. Key_S with Shift gives Ctrl+Shift+S and Meta+Shift+S.
    return {keys(QKeyCombination(Qt::ControlModifier | extra, key)),
            keys(QKeyCombination(Qt::MetaModifier | extra, key))};
}

} // namespace

// Parented to the window, so the table and its actions live as long as it does. m_theme stays
// light until setTheme is called.
AppCommands::AppCommands(const CommandContext &context, QWidget *window,
                         std::function<MongolEditableTextWidget *()> typingField)
    : QObject(window), m_context(context), m_window(window), m_typingField(std::move(typingField)),
      m_theme(AppTheme::light())
{
    addFileCommands();
    addEditCommands();
    addViewCommands();
    addHelpCommands();
    drawIcons();
    connect(m_context.editor, &EditorProvider::changed, this, &AppCommands::refresh);
    connect(m_context.settings, &SettingsProvider::changed, this, &AppCommands::refresh);
    refresh();
}

// Creates one action owned by this object. The key becomes both its object name, which action()
// matches, and its data. The callback is moved into the triggered lambda and runs on each trigger.
// Duplicate keys are not checked; action() finds the first one added.
QAction *AppCommands::add(const QString &key, const QString &label, const QString &symbol,
                          const QList<QKeySequence> &shortcuts, std::function<void()> run)
{
    auto *action = new QAction(label, this);
    action->setObjectName(key);
    action->setData(key);
    action->setShortcuts(shortcuts);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setProperty(symbolProperty, symbol);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    m_actions.append(action);
    return action;
}

void AppCommands::addFileCommands()
{
    EditorProvider &editor = *m_context.editor;
    // document(key) captures only the pointer, so key must stay valid for the action's lifetime;
    // the string literals used here do.
    const auto document = [this](const char *key) {
        return [this, key] { runDocumentCommand(QLatin1String(key), m_context, m_window); };
    };
    // print(key) builds the callback for the four print and export entries; failure texts leave
    // through errorMessage.
    const auto print = [this](const char *key) {
        return [this, key] {
            // A dialog runs an event loop; the table may be gone when it returns.
            const QPointer<AppCommands> self(this);
            runPrintCommand(QLatin1String(key), m_context, m_window, [self](const QString &text) {
                // The QPointer becomes null if this object is destroyed during the dialog, so the
                // signal is emitted only while the object still exists.
                if (self)
                    emit self->errorMessage(text);
            });
        };
    };
    add(QStringLiteral("new"), QStringLiteral("新建"), QStringLiteral("🗋"),
        commandKeys(Qt::Key_N), document("new"));
    add(QStringLiteral("open"), QStringLiteral("打开"), QStringLiteral("📂"), commandKeys(Qt::Key_O),
        document("open"));
    add(QStringLiteral("save"), QStringLiteral("保存"), QStringLiteral("💾"), commandKeys(Qt::Key_S),
        document("save"));
    add(QStringLiteral("save_as"), QStringLiteral("另存为"), QStringLiteral("💾"),
        commandKeys(Qt::Key_S, Qt::ShiftModifier), document("save_as"));
    // editor is captured by reference, so the editor behind m_context must outlive this table.
    add(QStringLiteral("share"), QStringLiteral("分享"), QStringLiteral("⇪"), {},
        [&editor] { editor.shareAsFile(); });
    // Print takes only Ctrl+P, without the Meta twin that commandKeys would add.
    add(QStringLiteral("print"), QStringLiteral("打印…"), QStringLiteral("🖶"),
        {keys(QKeyCombination(Qt::ControlModifier, Qt::Key_P))}, print("print"));
    add(QStringLiteral("print_preview"), QStringLiteral("打印预览…"), QStringLiteral("🖶"), {},
        print("print_preview"));
    add(QStringLiteral("export_pdf"), QStringLiteral("导出 PDF…"), QStringLiteral("⇩"), {},
        print("export_pdf"));
    add(QStringLiteral("export_picture"), QStringLiteral("导出图片…"), QStringLiteral("⇩"), {},
        print("export_picture"));
    add(QStringLiteral("clear_recent"), QStringLiteral("清除最近文件"), QStringLiteral("✕"), {},
        [this] { m_context.settings->clearRecentFiles(); });
}

void AppCommands::addEditCommands()
{
    EditorProvider &editor = *m_context.editor;
    // onField(intent, otherwise) builds a callback that sends intent to the current typing field's
    // state. With no field it runs otherwise, if one was given. Undo and redo therefore fall back
    // to the editor's own history, while cut, copy, paste and select all do nothing without a
    // field.
    const auto onField = [this](EditingIntent intent, std::function<void()> otherwise = {}) {
        return [this, intent, otherwise] {
            // The field is asked for at trigger time, not when the command is built. An empty
            // std::function counts as no field.
            MongolEditableTextWidget *field = m_typingField ? m_typingField() : nullptr;
            if (field)
                field->state().invokeIntent(intent);
            else if (otherwise)
                otherwise();
        };
    };
    // The platform's own bindings for a standard key, which may be several sequences per action.
    const auto standard = [](QKeySequence::StandardKey key) {
        return QKeySequence::keyBindings(key);
    };
    // Every intent sent by these commands carries the toolbar cause.
    const SelectionChangedCause menu = SelectionChangedCause::toolbar;
    add(QStringLiteral("undo"), QStringLiteral("撤销"), glyphs::undo,
        {keys(QKeyCombination(Qt::ControlModifier, Qt::Key_Z))},
        onField(UndoTextIntent{menu}, [&editor] { editor.undo(); }));
    add(QStringLiteral("redo"), QStringLiteral("重做"), glyphs::redo,
        {keys(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)),
         keys(QKeyCombination(Qt::ControlModifier, Qt::Key_Y))},
        onField(RedoTextIntent{menu}, [&editor] { editor.redo(); }));
    // The bool in CopySelectionTextIntent is the only difference between cut (true) and copy
    // (false).
    add(QStringLiteral("cut"), QStringLiteral("剪切"), QStringLiteral("✂"),
        standard(QKeySequence::Cut), onField(CopySelectionTextIntent{true, menu}));
    add(QStringLiteral("copy"), QStringLiteral("复制"), QStringLiteral("⎘"),
        standard(QKeySequence::Copy), onField(CopySelectionTextIntent{false, menu}));
    add(QStringLiteral("paste"), QStringLiteral("粘贴"), QStringLiteral("📋"),
        standard(QKeySequence::Paste), onField(PasteTextIntent{menu}));
    add(QStringLiteral("select_all"), QStringLiteral("全选"), QStringLiteral("⬚"),
        standard(QKeySequence::SelectAll), onField(SelectAllTextIntent{menu}));
    add(QStringLiteral("find"), QStringLiteral("查找"), QStringLiteral("🔍"), commandKeys(Qt::Key_F),
        [this] { m_context.search->show(); });
    add(QStringLiteral("replace"), QStringLiteral("替换"), QStringLiteral("⇄"),
        commandKeys(Qt::Key_H), [this] { m_context.search->showWithReplace(); });
    add(QStringLiteral("to_unicode"), QStringLiteral("蒙科立 → 标准Unicode"), QStringLiteral("⇢"),
        {}, [&editor] { editor.convertToUnicode(); });
    add(QStringLiteral("to_menksoft"), QStringLiteral("标准Unicode → 蒙科立"), QStringLiteral("⇠"),
        {}, [&editor] { editor.convertToMenksoft(); });
}

void AppCommands::addViewCommands()
{
    SettingsProvider &settings = *m_context.settings;
    const auto keypad = [](Qt::Key key) {
        return keys(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, key));
    };
    // Ctrl++ is Ctrl+Shift+= on most keyboards; a platform reports it either way.
    QList<QKeySequence> zoomIn = commandKeys(Qt::Key_Equal);
    // actionForShortcut matches whole sequences only, so each form a platform may report needs its
    // own entry.
    zoomIn << keys(QKeyCombination(Qt::ControlModifier, Qt::Key_Plus))
           << keys(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Plus))
           << keys(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Equal))
           << keypad(Qt::Key_Plus);
    add(QStringLiteral("zoom_in"), QStringLiteral("放大"), QStringLiteral("+"), zoomIn,
        [&settings] { settings.zoomIn(); });
    // operator<< appends the keypad minus to the two sequences commandKeys returns.
    add(QStringLiteral("zoom_out"), QStringLiteral("缩小"), QStringLiteral("−"),
        commandKeys(Qt::Key_Minus) << keypad(Qt::Key_Minus), [&settings] { settings.zoomOut(); });
    add(QStringLiteral("zoom_reset"), QStringLiteral("默认大小"), QStringLiteral("⟲"),
        {keys(QKeyCombination(Qt::ControlModifier, Qt::Key_0))},
        [&settings] { settings.setFontSize(SettingsProvider::defaultFontSize); });
    add(QStringLiteral("fonts"), QStringLiteral("切换字体"), QStringLiteral("A"), {},
        [this] { emit fontSheetRequested(); });
    // Both toggles start with no text and no symbol; refresh fills them from the settings.
    add(QStringLiteral("toggle_theme"), QString(), QString(), {},
        [&settings] { settings.toggleTheme(); });
    add(QStringLiteral("toggle_read"), QString(), QString(), {},
        [&settings] { settings.toggleReadMode(); });
}

void AppCommands::addHelpCommands()
{
    // launch(address) keeps only the pointer, so each address must stay valid for as long as its
    // action exists.
    const auto launch = [this](const char *address) {
        return [this, address] { launchWebAddress(m_context, address); };
    };
    // m_theme is read when the action fires, so the dialog gets the brightness of the theme
    // current at that moment.
    add(QStringLiteral("donate"), QStringLiteral("感谢作者"), glyphs::heart, {},
        [this] { DonationDialog::showFor(m_window, m_theme.colorScheme.brightness); });
    add(QStringLiteral("menksoft_ime"), QStringLiteral("蒙科立输入法官网"), QStringLiteral("⌨"), {},
        launch(webAddresses::menksoftInputMethod));
    add(QStringLiteral("oyun_ime"), QStringLiteral("奥云输入法官网"), QStringLiteral("⌨"), {},
        launch(webAddresses::oyunInputMethod));
    add(QStringLiteral("other_tools"), QStringLiteral("其他工具"), QStringLiteral("⚒"), {},
        launch(webAddresses::otherTools));
    add(QStringLiteral("about"), QStringLiteral("关于 Quilvane"), QStringLiteral("ℹ"), {},
        [this] { AboutDialog::showFor(m_window); });
}

// Linear search by object name; returns the first match, or null. refresh uses its results
// unchecked, so every key refresh names must have been added.
QAction *AppCommands::action(const QString &key) const
{
    for (QAction *action : m_actions) {
        if (action->objectName() == key)
            return action;
    }
    return nullptr;
}

// The shared action objects themselves are added, so a menu entry shares its text, icon, shortcuts
// and enabled state with every other place the action appears.
void AppCommands::addToMenu(QMenu *menu, std::initializer_list<const char *> keys) const
{
    for (const char *key : keys) {
        if (key)
            menu->addAction(action(QLatin1String(key)));
        else
            menu->addSeparator();
    }
}

// Returns the first action whose shortcut list contains keys exactly; a sequence bound to two
// actions yields the one added earlier.
QAction *AppCommands::actionForShortcut(const QKeySequence &keys) const
{
    for (QAction *action : m_actions) {
        if (action->shortcuts().contains(keys))
            return action;
    }
    return nullptr;
}

// The path is opened only when checkAndHandle allows the current document to be replaced.
void AppCommands::openRecent(const QString &path)
{
    EditorProvider &editor = *m_context.editor;
    if (UnsavedDialog::checkAndHandle(editor, *m_context.unsavedPrompt, m_window))
        editor.openFilePath(path);
}

// refresh redraws icons only when a symbol changed, so drawIcons runs here to recolour every icon
// for the new theme.
void AppCommands::setTheme(const ThemeData &theme)
{
    m_theme = theme;
    refresh();
    drawIcons();
}

// Runs on every editor or settings change. Enabled states are set each time. Texts, symbols and
// icons change only when a toggle's new symbol differs from its stored one. E.g. switching to
// dark: themeSymbol becomes sun, which differs from the stored moon, so the theme text and symbol
// change and all icons are redrawn.
void AppCommands::refresh()
{
    const EditorProvider &editor = *m_context.editor;
    const SettingsProvider &settings = *m_context.settings;
    action(QStringLiteral("undo"))->setEnabled(editor.canUndo());
    action(QStringLiteral("redo"))->setEnabled(editor.canRedo());
    action(QStringLiteral("clear_recent"))->setEnabled(!settings.recentFiles().isEmpty());
    const bool dark = settings.themeMode() == ThemeMode::dark;
    const bool reading = settings.isReadMode();
    QAction *theme = action(QStringLiteral("toggle_theme"));
    QAction *mode = action(QStringLiteral("toggle_read"));
    // Each toggle shows the state it switches to: the sun while dark, the pencil while reading.
    const QString themeSymbol = dark ? glyphs::sun : glyphs::moon;
    const QString modeSymbol = reading ? glyphs::pencil : glyphs::book;
    if (theme->property(symbolProperty).toString() == themeSymbol
        && mode->property(symbolProperty).toString() == modeSymbol)
        return;
    theme->setText(dark ? QStringLiteral("浅色模式") : QStringLiteral("深色模式"));
    theme->setProperty(symbolProperty, themeSymbol);
    mode->setText(reading ? QStringLiteral("编辑模式") : QStringLiteral("阅读模式"));
    mode->setProperty(symbolProperty, modeSymbol);
    drawIcons();
}

// Renders every action's icon from its symbol property in onSurface. It runs at construction, on a
// theme change, and when refresh changed a symbol.
void AppCommands::drawIcons()
{
    const QColor color = m_theme.colorScheme.onSurface;
    for (QAction *action : m_actions)
        action->setIcon(
            glyphIcon(action->property(symbolProperty).toString(), color, menuIconSize));
}

} // namespace quilvane
