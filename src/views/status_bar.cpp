/*
 * Builds the bottom status strip and keeps it current. The constructor lays out the encoding menu
 * button, a code-kind badge, the three count items, the caret place and a modified mark inside a
 * wrapping flow layout, with a painted divider between items. Two signals drive updates. The
 * editor's changed signal reruns refresh, which rewrites every text, shows or hides the modified
 * mark, and recolours only when the code kind flips. The controller's changed signal reruns only
 * the caret place. All colours come from m_theme through applyColors, which the constructor runs
 * before the first refresh.
 */
#include "views/status_bar.h"

#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "services/text_encoding_service.h"
#include "views/flow_layout.h"
#include "views/glyph_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace quilvane {

namespace {

// Side in pixels of every item's glyph label and of the pixmap drawn into it.
constexpr int iconSize = 12;

// Returns a copy with its alpha replaced, so 0.3 gives a 30%-opaque colour whatever alpha the
// colour had before.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

// An invalid colour, one the scheme left unset, falls back to the other; e.g. an invalid
// onSurfaceVariant gives the items the onSurface colour.
QColor orFallback(const QColor &color, const QColor &fallback)
{
    return color.isValid() ? color : fallback;
}

// A vertical line 1 × 14 with 12 pixels of room on each side.
class Divider : public QWidget {
public:
    // The 25 width is 12 clear pixels, the 1-pixel line and 12 more clear pixels; the layout sees
    // only this fixed size.
    explicit Divider(QWidget *parent) : QWidget(parent) { setFixedSize(25, 14); }
    void setColor(const QColor &color)
    {
        m_color = color;
        // Without update() the old line stays until something else repaints the divider.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Only the column at x = 12 is filled; the rest stays unpainted, so the bar's own
        // background shows through.
        painter.fillRect(QRect(12, 0, 1, 14), m_color);
    }

private:
    QColor m_color;
};

} // namespace

// Item order in the layout is encoding, badge, characters, words, lines, caret place, then the
// modified mark, with a divider before each item after the first. m_theme starts light until
// setTheme is called.
StatusBar::StatusBar(EditorProvider &editor, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_theme(AppTheme::light())
{
    setObjectName(QStringLiteral("StatusBar"));
    auto *layout = new FlowLayout(this, 0, 4);
    layout->setContentsMargins(12, 4, 12, 4);

    layout->addWidget(addEncodingItem());
    layout->addWidget(addDivider());
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("codeBadge"));
    layout->addWidget(m_badge);
    layout->addWidget(addDivider());
    layout->addWidget(addItem(m_characters, glyphs::textFields, QStringLiteral("characters")));
    layout->addWidget(addDivider());
    layout->addWidget(addItem(m_words, glyphs::sortByAlpha, QStringLiteral("words")));
    layout->addWidget(addDivider());
    layout->addWidget(addItem(m_lines, glyphs::numberedList, QStringLiteral("lines")));
    layout->addWidget(addDivider());
    layout->addWidget(addItem(m_caretPlace, glyphs::caret, QStringLiteral("caretPlace")));
    // This divider is kept in its own member so refresh can hide it together with the mark.
    // addDivider still lists it in m_dividers, so it is coloured like the rest.
    m_modifiedDivider = addDivider();
    layout->addWidget(m_modifiedDivider);
    m_modifiedItem = addItem(m_modified, glyphs::pencil, QStringLiteral("modified"));
    // The modified text never changes; refresh only shows or hides the item.
    m_modified.text->setText(QStringLiteral("已修改"));
    layout->addWidget(m_modifiedItem);

    // Any editor change reruns the full refresh, which ends with the caret place too.
    connect(&m_editor, &EditorProvider::changed, this, &StatusBar::refresh);
    // A caret move alone changes no count, only the place.
    connect(&m_editor.controller(), &TextEditingController::changed, this,
            &StatusBar::refreshCaretPlace);
    // applyColors dereferences every item's labels and the encoding button, so it must run after
    // all of them exist; refresh then fills the texts.
    applyColors();
    refresh();
}

// Builds a glyph label and a text label in a fresh box, fills the item's pointers and returns the
// box for the caller to lay out. The text label is named objectName + "Text", e.g. "wordsText".
// The glyph pixmap is drawn later by applyColors from item.symbol.
QWidget *StatusBar::addItem(Item &item, const QString &symbol, const QString &objectName)
{
    auto *box = new QWidget(this);
    box->setObjectName(objectName);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    item.symbol = symbol;
    item.icon = new QLabel(box);
    item.icon->setFixedSize(iconSize, iconSize);
    item.text = new QLabel(box);
    item.text->setObjectName(objectName + QStringLiteral("Text"));
    row->addWidget(item.icon);
    row->addWidget(item.text);
    return box;
}

QWidget *StatusBar::addEncodingItem()
{
    // The encoding item reuses addItem for its glyph, then hides the text label and puts a menu
    // button beside the glyph. Its shown value is therefore the button's text.
    QWidget *box = addItem(m_encoding, glyphs::code, QStringLiteral("encoding"));
    m_encoding.text->hide();
    m_encodingButton = new QToolButton(box);
    m_encodingButton->setObjectName(QStringLiteral("encodingButton"));
    m_encodingButton->setAutoRaise(true);
    // InstantPopup opens the menu on any press; the button has no click action of its own.
    m_encodingButton->setPopupMode(QToolButton::InstantPopup);
    m_encodingButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_encodingButton->setToolTip(QStringLiteral("保存时使用的编码"));
    m_encodingMenu = new QMenu(m_encodingButton);
    // One checkable action per encoding. The lambda copies the encoding, so each action sets its
    // own. Check marks are set only in refreshEncodingMenu, from the document's encoding, never
    // here.
    for (const QString &encoding : TextEncodingService::encodings()) {
        QAction *action = m_encodingMenu->addAction(encoding);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this,
                [this, encoding] { m_editor.setSaveEncoding(encoding); });
    }
    m_encodingButton->setMenu(m_encodingMenu);
    box->layout()->addWidget(m_encodingButton);
    return box;
}

// Puts the document's encoding on the button and checks only the action whose text equals it
// exactly; with no exact match, no action is checked.
void StatusBar::refreshEncodingMenu()
{
    const QString current = m_editor.document().encoding;
    m_encodingButton->setText(current);
    for (QAction *action : m_encodingMenu->actions())
        action->setChecked(action->text() == current);
}

// Every divider is listed so applyColors can recolour all of them.
QWidget *StatusBar::addDivider()
{
    auto *divider = new Divider(this);
    m_dividers.append(divider);
    return divider;
}

// update() repaints the background and top line, which paintEvent reads from m_theme.
void StatusBar::setTheme(const ThemeData &theme)
{
    m_theme = theme;
    applyColors();
    update();
}

QString StatusBar::encodingText() const
{
    return m_encodingButton->text();
}
QString StatusBar::codeBadgeText() const
{
    return m_badge->text();
}
QString StatusBar::characterText() const
{
    return m_characters.text->text();
}
QString StatusBar::wordText() const
{
    return m_words.text->text();
}
QString StatusBar::lineText() const
{
    return m_lines.text->text();
}
// isHidden reports only the mark's own hide flag, so the answer holds even while the bar itself is
// not on screen.
bool StatusBar::showsModifiedMark() const
{
    return !m_modifiedItem->isHidden();
}

QString StatusBar::caretPlaceText() const
{
    return m_caretPlace.text->text();
}

// Counts the line feeds in the first offset characters, with offset clamped to the text's length,
// then defers to the three-argument form. E.g. for "ab\ncd" at offset 4 there is one line feed
// before the caret.
QString StatusBar::caretPlace(const QString &text, int offset)
{
    const qsizetype lineFeeds =
        offset < 0 ? 0
                   : QStringView(text).left(std::min<qsizetype>(offset, text.size())).count(u'\n');
    return caretPlace(text, offset, lineFeeds);
}

// Only the caret's own line is read: the line feeds before it are counted by the caller.
QString StatusBar::caretPlace(const QString &text, int offset, qsizetype lineFeedsBefore)
{
    // A negative offset means no caret place; the dashes ignore lineFeedsBefore.
    if (offset < 0)
        return QStringLiteral("列 -，字 -");
    // Worked example: text "ab\ncd", offset 4, one line feed before. Then before is "ab\nc", the
    // last line feed is at index 2, so lineStart is 3, and the result is 列 2，字 2. With no line
    // feed, lastIndexOf returns -1 and lineStart is 0. An offset past the end reads as the end of
    // the text.
    const QStringView before = QStringView(text).left(std::min<qsizetype>(offset, text.size()));
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    return QStringLiteral("列 %1，字 %2")
        .arg(lineFeedsBefore + 1)
        .arg(before.size() - lineStart + 1);
}

// Takes the selection's extent, the end that moves, as the caret. The line feeds come from
// m_lineCounter instead of a count over the whole text, so caretPlace only has to scan back to the
// start of the caret's line.
void StatusBar::refreshCaretPlace()
{
    const TextEditingController &controller = m_editor.controller();
    const int offset = controller.selection().extentOffset;
    // The counter is never asked about a negative offset; caretPlace prints dashes for one anyway.
    const qsizetype lineFeeds = offset < 0 ? 0 : m_lineCounter.lineFeedsBefore(controller, offset);
    m_caretPlace.text->setText(caretPlace(controller.text(), offset, lineFeeds));
}

// Runs on every editor change: rewrites all texts from the editor's stats and document, then the
// caret place.
void StatusBar::refresh()
{
    const TextStats &stats = m_editor.textStats();
    refreshEncodingMenu();
    m_badge->setText(m_editor.isMenksoftEncoding() ? QStringLiteral("蒙科立编码")
                                                   : QStringLiteral("标准编码"));
    m_characters.text->setText(QStringLiteral("字符: %1").arg(stats.characterCount));
    m_words.text->setText(QStringLiteral("词数: %1").arg(stats.wordCount));
    m_lines.text->setText(QStringLiteral("行: %1").arg(stats.lineCount));
    refreshCaretPlace();
    const bool modified = m_editor.document().isModified;
    // The divider and the mark are hidden together, so no stray divider trails the caret item.
    m_modifiedDivider->setHidden(!modified);
    m_modifiedItem->setHidden(!modified);
    // Recolouring re-renders every glyph pixmap and style sheet. It therefore runs only when the
    // code kind differs from the one m_badgeIsMenksoft recorded, not on each keystroke.
    if (m_editor.isMenksoftEncoding() != m_badgeIsMenksoft) {
        m_badgeIsMenksoft = m_editor.isMenksoftEncoding();
        applyColors(); // the badge's colours follow the code kind
    }
}

// Colours enter the style sheets as HexArgb names, so any alpha in the scheme survives. Each
// container role falls back to its plain role when invalid.
void StatusBar::applyColors()
{
    const ColorScheme &scheme = m_theme.colorScheme;
    const QColor itemColor = orFallback(scheme.onSurfaceVariant, scheme.onSurface);
    const QString itemStyle =
        QStringLiteral("color: %1; font-size: 11px;").arg(itemColor.name(QColor::HexArgb));
    // m_modified is left out because it takes the primary colour below.
    for (Item *item : {&m_encoding, &m_characters, &m_words, &m_lines, &m_caretPlace}) {
        item->icon->setPixmap(glyphIcon(item->symbol, itemColor, iconSize).pixmap(iconSize));
        item->text->setStyleSheet(itemStyle);
    }
    m_encodingButton->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; font-size: 11px; border: none; padding: 0; }"
                       " QToolButton::menu-indicator { image: none; }")
            .arg(itemColor.name(QColor::HexArgb)));
    m_modified.icon->setPixmap(
        glyphIcon(m_modified.symbol, scheme.primary, iconSize).pixmap(iconSize));
    m_modified.text->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11px;").arg(scheme.primary.name(QColor::HexArgb)));

    QColor background;
    QColor foreground;
    if (m_editor.isMenksoftEncoding()) {
        background = orFallback(scheme.tertiaryContainer, scheme.tertiary);
        foreground = orFallback(scheme.onTertiaryContainer, scheme.onTertiary);
    } else {
        background = orFallback(scheme.primaryContainer, scheme.primary);
        foreground = orFallback(scheme.onPrimaryContainer, scheme.onPrimary);
    }
    m_badge->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background-color: %2;"
                       " font-size: 10px; font-weight: 600;"
                       " border-radius: 4px; padding: 2px 6px; }")
            .arg(foreground.name(QColor::HexArgb), background.name(QColor::HexArgb)));

    // This is the same 30% outlineVariant that paintEvent uses for the bar's top edge.
    const QColor dividerColor = withOpacity(scheme.outlineVariant, 0.3);
    for (QWidget *divider : m_dividers)
        static_cast<Divider *>(divider)->setColor(dividerColor);
}

// Fills the whole bar with the theme's status-bar colour, then draws a 1-pixel line across the top
// row.
void StatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::statusBarColor(m_theme));
    painter.fillRect(QRect(0, 0, width(), 1), withOpacity(m_theme.colorScheme.outlineVariant, 0.3));
}

} // namespace quilvane
