/*
 * Builds the find and replace panel and keeps it in step with the search and editor providers
 * reached through the command context. The buttons and the keyword field's key filter call into
 * the search provider. Whenever either provider emits changed, refresh shows or hides the panel,
 * sets its width and texts, then calls refreshFields and refreshColors. refreshFields rebuilds
 * fonts, hints and icons only when a summary of their inputs changes. refreshColors restyles on
 * every refresh and on each focus change of the keyword field. The panel owns both text
 * controllers, which must outlive the fields that use them.
 */
#include "views/search_panel.h"

#include "providers/editor_provider.h"
#include "providers/search_provider.h"
#include "vertical_text/editing/text_editing_controller.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"
#include "vertical_text/widgets/mongol_text_field.h"
#include "views/glyph_icon.h"
#include "views/vertical_editor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quilvane {

namespace {

constexpr int cornerRadius = 8;
constexpr int fieldSpacing = 6;
constexpr int iconSize = 20;
constexpr int iconButtonSize = 32;
constexpr int toggleSize = 30;
constexpr int replaceButtonHeight = 32;
constexpr double fieldFontSize = 16.0;
constexpr double hintFontSize = 14.0;
constexpr double hintOpacity = 0.4;

const QString previousSymbol = QStringLiteral("↑");
const QString nextSymbol = QStringLiteral("↓");
const QString replaceSymbol = QStringLiteral("⇄");
const QString foldSymbol = QStringLiteral("«");
const QString closeSymbol = QStringLiteral("✕");

// Scales the colour's own alpha rather than replacing it: an opaque colour at 0.4 gets alpha 0.4,
// and one already at 0.5 gets 0.2.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// The #AARRGGBB form keeps the alpha, which the style sheets below need for their faded colours.
QString argb(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

// Style sheets are applied again only when they change: applying one re-polishes the widget.
void setStyleSheetIfChanged(QWidget *widget, const QString &styleSheet)
{
    if (widget->styleSheet() != styleSheet)
        widget->setStyleSheet(styleSheet);
}

// Return on the main keys and Enter on the keypad count alike.
bool isEnter(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace

// The box around one vertical field: the surface colour, corners of radius 4 and a border that
// is the primary colour 1.5 wide while the field has the focus, the outline-variant colour 1
// wide otherwise.
class SearchPanel::FieldBox : public QWidget {
public:
    explicit FieldBox(QWidget *parent) : QWidget(parent)
    {
        setFixedWidth(SearchPanel::fieldWidth);
        auto *layout = new QVBoxLayout(this);
        // The 2-pixel margin keeps the field inside the drawn border, which is at most 1.5 wide.
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(0);
    }

    void setField(MongolTextField *field) { layout()->addWidget(field); }

    void setLook(const QColor &fill, const QColor &border, double borderWidth)
    {
        m_fill = fill;
        m_border = border;
        m_borderWidth = borderWidth;
        update();
    }

    const QColor &borderColor() const { return m_border; }
    double borderWidth() const { return m_borderWidth; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Insetting by half the pen keeps the whole stroke inside the widget: with the 48-wide box
        // and a 1.5 border, the rectangle runs from 0.75 to 47.25.
        const double half = m_borderWidth / 2.0;
        const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
        painter.setPen(QPen(m_border, m_borderWidth));
        painter.setBrush(m_fill);
        painter.drawRoundedRect(box, 4.0, 4.0);
    }

private:
    QColor m_fill;
    QColor m_border;
    double m_borderWidth = 1.0;
};

const QString SearchPanel::keywordHint = QStringLiteral("ᠬᠠᠢᠬᠤ");
const QString SearchPanel::replacementHint = QStringLiteral("ᠰᠣᠯᠢᠬᠤ");

// The theme is the light one until setTheme replaces it. The controllers are created here, before
// the fields that are given pointers to them.
SearchPanel::SearchPanel(const CommandContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_theme(AppTheme::light()),
      m_keywordController(std::make_unique<TextEditingController>()),
      m_replacementController(std::make_unique<TextEditingController>()),
      m_matchInfo(new QLabel(this))
{
    setObjectName(QStringLiteral("SearchPanel"));
    // The background is drawn by paintEvent, not by a style sheet.
    setAttribute(Qt::WA_StyledBackground, false);

    m_matchInfo->setObjectName(QStringLiteral("matchInfo"));
    m_matchInfo->setAlignment(Qt::AlignCenter);
    m_matchInfo->setContentsMargins(0, 2, 0, 2);

    // The fields.
    m_keywordBox = new FieldBox(this);
    m_keywordBox->setObjectName(QStringLiteral("keywordBox"));
    MongolTextFieldConfig keyword;
    keyword.controller = m_keywordController.get();
    m_keywordField = new MongolTextField(keyword, m_keywordBox);
    m_keywordField->setObjectName(QStringLiteral("keywordField"));
    m_keywordBox->setField(m_keywordField);
    m_replacementBox = new FieldBox(this);
    m_replacementBox->setObjectName(QStringLiteral("replacementBox"));
    MongolTextFieldConfig replacement;
    replacement.controller = m_replacementController.get();
    m_replacementField = new MongolTextField(replacement, m_replacementBox);
    m_replacementField->setObjectName(QStringLiteral("replacementField"));
    m_replacementBox->setField(m_replacementField);
    // Enter, Shift+Enter and Escape step and close instead of editing the keyword.
    m_keywordField->editable().installEventFilter(this);

    // The action column.
    m_previous = addIconButton(QStringLiteral("previous"), QStringLiteral("上一个"));
    m_next = addIconButton(QStringLiteral("next"), QStringLiteral("下一个"));
    m_caseToggle = new QPushButton(QStringLiteral("Aa"), this);
    m_caseToggle->setObjectName(QStringLiteral("caseToggle"));
    setToolTipAndName(m_caseToggle, QStringLiteral("区分大小写"));
    m_caseToggle->setFixedSize(toggleSize, toggleSize);
    m_caseToggle->setFocusPolicy(Qt::NoFocus);
    m_caseToggle->setCursor(Qt::PointingHandCursor);
    // Its tool tip is left empty here; refresh sets it to match the replace state.
    m_replaceToggle = addIconButton(QStringLiteral("replaceToggle"), QString());
    m_close = addIconButton(QStringLiteral("close"), QStringLiteral("关闭"));

    auto *actions = new QVBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(0);
    actions->addWidget(m_previous, 0, Qt::AlignHCenter);
    actions->addWidget(m_next, 0, Qt::AlignHCenter);
    actions->addSpacing(4);
    actions->addWidget(m_caseToggle, 0, Qt::AlignHCenter);
    actions->addSpacing(4);
    actions->addWidget(m_replaceToggle, 0, Qt::AlignHCenter);
    // The stretch pushes the close button to the bottom of the column.
    actions->addStretch(1);
    actions->addWidget(m_close, 0, Qt::AlignHCenter);

    auto *fields = new QHBoxLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(0);
    fields->addWidget(m_keywordBox);
    fields->addSpacing(fieldSpacing);
    fields->addWidget(m_replacementBox);
    fields->addSpacing(8);
    fields->addLayout(actions);
    fields->addStretch(1);

    // The replace buttons.
    m_replaceButtons = new QWidget(this);
    m_replaceButtons->setObjectName(QStringLiteral("replaceButtons"));
    m_replace = new QPushButton(QStringLiteral("替换"), m_replaceButtons);
    m_replace->setObjectName(QStringLiteral("replaceOne"));
    m_replaceAll = new QPushButton(QStringLiteral("全部"), m_replaceButtons);
    m_replaceAll->setObjectName(QStringLiteral("replaceAll"));
    auto *buttons = new QVBoxLayout(m_replaceButtons);
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(4);
    for (QPushButton *button : {m_replace, m_replaceAll}) {
        button->setFixedHeight(replaceButtonHeight);
        button->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 4, 8);
    layout->setSpacing(0);
    layout->addWidget(m_matchInfo);
    layout->addSpacing(8);
    layout->addLayout(fields, 1);
    layout->addWidget(m_replaceButtons);

    connect(m_previous, &QToolButton::clicked, this, [this] { m_context.search->previousMatch(); });
    connect(m_next, &QToolButton::clicked, this, [this] { m_context.search->nextMatch(); });
    // The case toggle passes the document text so the provider can search it again under the new
    // setting.
    connect(m_caseToggle, &QPushButton::clicked, this,
            [this] { m_context.search->toggleCaseSensitive(m_context.editor->text()); });
    connect(m_replaceToggle, &QToolButton::clicked, this,
            [this] { m_context.search->toggleReplace(); });
    connect(m_close, &QToolButton::clicked, this, &SearchPanel::close);
    connect(m_replace, &QPushButton::clicked, this, &SearchPanel::replaceCurrent);
    connect(m_replaceAll, &QPushButton::clicked, this, &SearchPanel::replaceAll);
    // A focus change of the keyword field only alters its box's border, so it goes to
    // refreshColors rather than the full refresh.
    connect(&m_keywordField->editableState(), &MongolEditableTextState::focusChanged, this,
            &SearchPanel::refreshColors);
    // Every change in either provider runs refresh, which is how the panel follows the search
    // state.
    connect(m_context.search, &SearchProvider::changed, this, &SearchPanel::refresh);
    connect(m_context.editor, &EditorProvider::changed, this, &SearchPanel::refresh);

    // refreshFields is also called here because refresh returns before reaching it while the
    // search is hidden, and the fields need their fonts and callbacks from the start.
    refreshFields();
    refresh();
}

SearchPanel::~SearchPanel()
{
    // Deleting the keyword field sends its editable events on the way: this panel must no longer
    // filter them, as the field it would ask about is half gone by then.
    m_keywordField->editable().removeEventFilter(this);
    // The fields refer to the controllers; they go first.
    delete m_keywordBox;
    // Members such as the controllers are destroyed before QWidget's destructor deletes the
    // children, so without these deletes the fields would outlive their controllers.
    delete m_replacementBox;
}

QToolButton *SearchPanel::addIconButton(const QString &objectName, const QString &toolTip)
{
    // Each icon button is auto-raised and takes no focus, so clicking it leaves the caret where it
    // was. It is at least 32 × 32 around a 20-pixel icon.
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    setToolTipAndName(button, toolTip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setMinimumSize(iconButtonSize, iconButtonSize);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QString SearchPanel::replacedMessage(int count)
{
    return QStringLiteral("已替换 %1 处").arg(count);
}

void SearchPanel::setTheme(const ThemeData &theme)
{
    m_theme = theme;
    refreshFields();
    refresh();
}

void SearchPanel::refresh()
{
    const SearchProvider &search = *m_context.search;
    // A hidden panel takes no layout space. Clearing m_open lets the next showing take the focus
    // again.
    setVisible(search.isVisible());
    if (!search.isVisible()) {
        m_open = false;
        return;
    }
    // The 54 pixels between 110 and 164 are the replacement field's 48 plus the 6 between the two
    // fields.
    setFixedWidth(search.showReplace() ? panelWidthWithReplace : panelWidth);
    m_replacementBox->setVisible(search.showReplace());
    m_replaceButtons->setVisible(search.showReplace());
    m_matchInfo->setText(search.matchInfo());
    // Both replace buttons are enabled only while the search has matches.
    m_replace->setEnabled(search.hasMatches());
    m_replaceAll->setEnabled(search.hasMatches());
    setToolTipAndName(m_replaceToggle,
                      search.showReplace() ? QStringLiteral("收起") : QStringLiteral("替换"));
    refreshFields();
    refreshColors();
    // Only opening the panel puts the caret into the keyword field; later changes of the
    // document or the search leave the focus where the user put it.
    if (!m_open) {
        m_open = true;
        focusKeyword();
    }
}

bool SearchPanel::keywordHasFocus() const
{
    return m_keywordField->editableState().hasFocus();
}

void SearchPanel::focusKeyword()
{
    // After this round of changes, when the panel has been laid out and shown.
    QTimer::singleShot(0, this, [self = QPointer<SearchPanel>(this)] {
        if (self && self->m_context.search->isVisible() && !self->keywordHasFocus())
            self->m_keywordField->setFocus(Qt::OtherFocusReason);
    });
}

void SearchPanel::refreshFields()
{
    const EditorProvider &editor = *m_context.editor;
    const ColorScheme &scheme = m_theme.colorScheme;
    const QString family =
        editor.isMenksoftEncoding() ? EditorProvider::menksoftFont() : editor.activeFont();
    // This list holds all the inputs of the fonts, hints and icons built below, including the
    // replace state that picks the toggle's icon. When it equals the last list nothing is rebuilt,
    // so a refresh that changes only the match count leaves the field configs untouched.
    const QStringList shownState{family,
                                 argb(scheme.onSurface),
                                 argb(scheme.onSurfaceVariant),
                                 argb(scheme.primary),
                                 argb(scheme.error),
                                 QString::number(int(m_context.search->showReplace()))};
    if (shownState == m_shownState)
        return;
    m_shownState = shownState;

    TextStyle style;
    style.fontFamily = family;
    style.fontFamilyFallback = VerticalEditor::fallbackFamilies;
    style.fontSize = fieldFontSize;
    style.color = scheme.onSurface;
    TextStyle hint = style;
    hint.fontSize = hintFontSize;
    hint.color = withOpacity(scheme.onSurfaceVariant, hintOpacity);
    // Each field's current config is read back and changed, so the callbacks and controller set
    // earlier survive. Hints are smaller and faded to 40 percent of the variant colour.
    auto configure = [&](MongolTextField *field, const QString &hintText) {
        MongolTextFieldConfig config = field->config();
        config.decoration.hintText = hintText;
        config.decoration.hintStyle = hint;
        config.decoration.isDense = true;
        config.decoration.contentPadding = QMarginsF(4.0, 8.0, 4.0, 8.0);
        config.decoration.border = SidelineInputBorder(BorderSide::none());
        config.style = style;
        config.readOnly = false;
        config.autofocus = false;
        config.primaryColor = scheme.primary;
        config.darkTheme = scheme.brightness == Brightness::dark;
        field->setConfig(config);
    };
    MongolTextFieldConfig keyword = m_keywordField->config();
    // Typing a keyword passes the document text along, so the provider can recount matches at
    // once; the replacement is only handed over.
    keyword.onChanged = [this](const QString &text) {
        m_context.search->updateKeyword(text, m_context.editor->text());
    };
    m_keywordField->setConfig(keyword);
    configure(m_keywordField, keywordHint);
    MongolTextFieldConfig replacement = m_replacementField->config();
    replacement.onChanged = [this](const QString &text) {
        m_context.search->updateReplacement(text);
    };
    m_replacementField->setConfig(replacement);
    configure(m_replacementField, replacementHint);

    const QColor iconColor = scheme.onSurfaceVariant;
    m_previous->setIcon(glyphIcon(previousSymbol, iconColor, iconSize));
    m_next->setIcon(glyphIcon(nextSymbol, iconColor, iconSize));
    // While the replacement is shown, the toggle shows the fold symbol; otherwise it shows the
    // replace symbol.
    m_replaceToggle->setIcon(glyphIcon(m_context.search->showReplace() ? foldSymbol : replaceSymbol,
                                       iconColor, iconSize));
    m_close->setIcon(glyphIcon(closeSymbol, scheme.error, iconSize));
    // Disabled buttons fade the text to 38 percent and the border to 12 percent of the on-surface
    // colour.
    const QString outlined =
        QStringLiteral("QPushButton { font-size: 11px; padding: 0px; border: 1px solid %1;"
                       " border-radius: 4px; background: transparent; color: %2; }"
                       "QPushButton:disabled { color: %3; border-color: %4; }")
            .arg(argb(scheme.outline), argb(scheme.primary),
                 argb(withOpacity(scheme.onSurface, 0.38)),
                 argb(withOpacity(scheme.onSurface, 0.12)));
    m_replace->setStyleSheet(outlined);
    m_replaceAll->setStyleSheet(outlined);
    update();
}

void SearchPanel::refreshColors()
{
    // Runs on every refresh and focus change, which is why the style sheets go through
    // setStyleSheetIfChanged.
    const SearchProvider &search = *m_context.search;
    const ColorScheme &scheme = m_theme.colorScheme;
    // The match info is in the primary colour when there are matches, in the error colour when a
    // typed keyword finds nothing, and in the variant colour while the keyword is empty.
    QColor infoColor = scheme.onSurfaceVariant;
    if (search.hasMatches())
        infoColor = scheme.primary;
    else if (!search.keyword().isEmpty())
        infoColor = scheme.error;
    setStyleSheetIfChanged(
        m_matchInfo, QStringLiteral("QLabel { font-size: 11px; font-weight: bold; color: %1; }")
                         .arg(argb(infoColor)));

    const bool caseOn = search.caseSensitive();
    // A theme without a primary container colour fills the active toggle with the primary colour.
    const QColor caseFill =
        scheme.primaryContainer.isValid() ? scheme.primaryContainer : scheme.primary;
    setStyleSheetIfChanged(
        m_caseToggle,
        caseOn ? QStringLiteral("QPushButton { font-size: 11px; font-weight: bold; padding: 0px;"
                                " border: 1px solid %1; border-radius: 4px; background: %2;"
                                " color: %1; }")
                     .arg(argb(scheme.primary), argb(caseFill))
               : QStringLiteral("QPushButton { font-size: 11px; font-weight: normal;"
                                " padding: 0px; border: 1px solid %1; border-radius: 4px;"
                                " background: transparent; color: %2; }")
                     .arg(argb(scheme.outlineVariant), argb(scheme.onSurfaceVariant)));

    // The keyword box's border follows the field's focus; the replacement box always keeps the
    // plain border.
    if (keywordHasFocus())
        m_keywordBox->setLook(scheme.surface, scheme.primary, 1.5);
    else
        m_keywordBox->setLook(scheme.surface, scheme.outlineVariant, 1.0);
    m_replacementBox->setLook(scheme.surface, scheme.outlineVariant, 1.0);
}

void SearchPanel::close()
{
    SearchProvider &search = *m_context.search;
    EditorProvider &editor = *m_context.editor;
    search.hide();
    m_keywordController->clear();
    m_replacementController->clear();
    // The fields are the keyword's and the replacement's only source: emptied fields leave no
    // old keyword behind that would read "无结果" the next time the panel opens.
    search.updateKeyword(QString(), editor.text());
    search.updateReplacement(QString());
    editor.requestFocus();
}

void SearchPanel::replaceCurrent()
{
    // When the provider returns no text, the document is left as it is.
    if (std::optional<QString> replaced =
            m_context.search->replaceCurrent(m_context.editor->text()))
        m_context.editor->setText(*replaced);
}

void SearchPanel::replaceAll()
{
    // The count message is emitted only when the provider returns a result, after the new text is
    // set.
    if (std::optional<ReplaceResult> result =
            m_context.search->replaceAllMatches(m_context.editor->text())) {
        m_context.editor->setText(result->text);
        emit message(replacedMessage(result->count));
    }
}

bool SearchPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_keywordField->editable()) {
        // Accepting ShortcutOverride makes Qt deliver Enter and Escape to the field as key presses
        // instead of to a matching window shortcut, so the KeyPress branch below sees them.
        if (event->type() == QEvent::ShortcutOverride) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (isEnter(*key) || key->key() == Qt::Key_Escape) {
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (isEnter(*key)) {
                if (key->modifiers() & Qt::ShiftModifier)
                    m_context.search->previousMatch();
                else
                    m_context.search->nextMatch();
                // Returning true keeps the key from reaching the field, so Enter never inserts a
                // line break into the keyword.
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                close();
                return true;
            }
        }
    }
    // Other events and other watched objects are passed on unchanged.
    return QWidget::eventFilter(watched, event);
}

void SearchPanel::paintEvent(QPaintEvent *)
{
    // A raised surface with rounded corners on its left side only.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath path;
    // The path starts at the top right, runs left to the top arc, down the left side and around
    // the bottom arc; the right side stays square. The +1 reaches past right() and bottom() so the
    // fill covers the last pixel column and row: at width 110, right() is 109 and the path goes to
    // 110.
    path.moveTo(box.right() + 1, box.top());
    path.lineTo(box.left() + cornerRadius, box.top());
    // The arcs start at 90 and 180 degrees and each sweeps 90, which gives the top-left and
    // bottom-left quarter circles of radius 8.
    path.arcTo(QRectF(box.left(), box.top(), 2 * cornerRadius, 2 * cornerRadius), 90, 90);
    path.lineTo(box.left(), box.bottom() + 1 - cornerRadius);
    path.arcTo(
        QRectF(box.left(), box.bottom() + 1 - 2 * cornerRadius, 2 * cornerRadius, 2 * cornerRadius),
        180, 90);
    path.lineTo(box.right() + 1, box.bottom() + 1);
    path.closeSubpath();
    painter.fillPath(path, m_theme.colorScheme.surface);
    // The edge towards the editor stands in for the surface's shadow.
    painter.fillRect(QRectF(box.right(), box.top(), 1, box.height()),
                     withOpacity(m_theme.colorScheme.outlineVariant, 0.6));
}

} // namespace quilvane
