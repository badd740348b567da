#include "views/vertical_editor.h"

#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "vertical_text/editing/text_editing_actions.h"
#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"
#include "vertical_text/widgets/mongol_rich_text.h"
#include "vertical_text/widgets/mongol_text_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace quilvane {

namespace {

// What a screen reader calls the text in either mode.
const QString documentName = QStringLiteral("文档");

} // namespace

namespace {

constexpr int readModeInset = 16;
constexpr double placeholderOpacity = 0.4;

} // namespace

const QString VerticalEditor::placeholderText = QStringLiteral("Quilvane ᠵᠠᠰᠠᠭᠤᠷ");
const QStringList VerticalEditor::fallbackFamilies{
    QStringLiteral("PingFang SC"), QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun"),
    QStringLiteral("sans-serif")};

VerticalEditor::VerticalEditor(const CommandContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_theme(AppTheme::light())
{
    setObjectName(QStringLiteral("VerticalEditor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setAutoFillBackground(true);

    // Undo and redo of the field are the document's: one history, the one the menus show.
    m_historyActions = std::make_unique<ActionTable>();
    EditingAction undo;
    undo.invoke = [this](const EditingIntent &) {
        m_context.editor->undo();
        return true;
    };
    EditingAction redo;
    redo.invoke = [this](const EditingIntent &) {
        m_context.editor->redo();
        return true;
    };
    m_historyActions->add<UndoTextIntent>(undo);
    m_historyActions->add<RedoTextIntent>(redo);

    // Matches follow every edit at once; the search itself runs again once typing pauses.
    m_researchTimer = new QTimer(this);
    m_researchTimer->setSingleShot(true);
    m_researchTimer->setInterval(researchDelayMs);
    // Neither moves the view: the current match is the one already shown, where typing goes on.
    connect(m_researchTimer, &QTimer::timeout, this, [this] {
        m_context.search->refresh(m_context.editor->text());
        keepCurrentMatchWhereItIs();
    });
    connect(&m_context.editor->controller(), &TextEditingController::edited, this,
            [this](const Edit &edit) {
                if (!m_context.search->isVisible() || m_context.search->keyword().isEmpty())
                    return;
                m_context.search->applyEdit(edit);
                keepCurrentMatchWhereItIs();
                m_researchTimer->start();
            });
    connect(m_context.settings, &SettingsProvider::changed, this, &VerticalEditor::rebuild);
    connect(m_context.editor, &EditorProvider::changed, this, &VerticalEditor::refreshText);
    connect(m_context.editor, &EditorProvider::focusRequested, this, [this] {
        if (m_editable)
            m_editable->setFocus(Qt::OtherFocusReason);
    });
    connect(m_context.search, &SearchProvider::changed, this, &VerticalEditor::showMatches);
    // After the round of changes: a replacement changes the search first and the text after.
    connect(m_context.search, &SearchProvider::changed, this, [this] {
        if (m_revealScheduled)
            return;
        m_revealScheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_revealScheduled = false;
            revealCurrentMatch();
        });
    });
    m_readMode = m_context.settings->isReadMode();
    rebuild();
}

VerticalEditor::~VerticalEditor()
{
    // The field's state refers to the action table; it goes first.
    delete m_editArea;
    m_editArea = nullptr;
    m_editScrollBar = nullptr;
}

TextStyle VerticalEditor::editorTextStyle(const EditorProvider &editor,
                                          const SettingsProvider &settings, const ThemeData &theme)
{
    TextStyle style;
    style.fontFamily =
        editor.isMenksoftEncoding() ? EditorProvider::menksoftFont() : editor.activeFont();
    style.fontFamilyFallback = fallbackFamilies;
    style.fontSize = settings.fontSize();
    style.height = settings.lineHeight();
    style.color = AppTheme::editorTextColor(theme);
    return style;
}

void VerticalEditor::setTheme(const ThemeData &theme)
{
    m_theme = theme;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::editorBackground(theme));
    setPalette(palette);
    refreshText();
}

bool VerticalEditor::showsMatches() const
{
    return m_context.search->isVisible() && m_context.search->hasMatches();
}

bool VerticalEditor::isCaretShown() const
{
    if (!m_editable || !m_editable->hasFocus())
        return false;
    const TextSelection selection = m_context.editor->controller().selection();
    return selection.isValid() && selection.isCollapsed()
           && m_editable->state().cursorOpacity() > 0.0;
}

QRectF VerticalEditor::caretRect() const
{
    if (!isCaretShown())
        return {};
    try {
        MongolRenderEditable &render = m_editable->renderEditable();
        if (!render.constraints())
            return {};
        // The affinity says which column a caret at a soft wrap stands in.
        return render.getLocalRectForCaret(m_context.editor->controller().selection().extent());
    } catch (const std::exception &) {
        return {}; // no layout yet: nothing drawn
    }
}

void VerticalEditor::rebuild()
{
    const bool readMode = m_context.settings->isReadMode();
    if ((m_scrollArea || m_editArea) && readMode == m_readMode) {
        refreshText(); // size, line height or theme may have changed
        return;
    }
    m_readMode = readMode;
    delete m_scrollArea;
    m_scrollArea = nullptr;
    m_textView = nullptr;
    delete m_editArea;
    m_editArea = nullptr;
    m_editScrollBar = nullptr;
    m_field = nullptr;
    m_editable = nullptr;
    if (m_readMode)
        buildReadMode();
    else
        buildEditMode();
    refreshText();
}

void VerticalEditor::buildReadMode()
{
    auto *text = new MongolRichText;
    text->setObjectName(QStringLiteral("readText"));
    text->setAccessibleName(documentName);
    text->setObjectName(QStringLiteral("readModeText"));
    text->setTextAlign(MongolTextAlign::top);
    text->setOverflow(TextOverflow::clip);
    text->setTextScaleFactor(1.0);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("editorScrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(readModeInset, readModeInset, readModeInset, readModeInset);
    row->addWidget(text);
    row->addStretch(1);
    m_scrollArea->setWidget(content);
    layout()->addWidget(m_scrollArea);
    m_scrollArea->show(); // a child added to a shown editor is not shown by itself
    m_textView = text;
}

MongolTextFieldConfig VerticalEditor::editConfig() const
{
    HighlightTextEditingController *controller = &m_context.editor->controller();
    MongolTextFieldConfig config;
    config.controller = controller;
    config.decoration.border = SidelineInputBorder(BorderSide::none());
    config.decoration.contentPadding = QMarginsF(8, 12, 8, 12);
    config.decoration.enabled = true;
    config.style = editorTextStyle(*m_context.editor, *m_context.settings, m_theme);
    config.readOnly = false;
    config.showCursor = true;
    config.autofocus = true;
    config.cursorWidth = 2.0;
    config.cursorBlinkIntervalMs = caretBlinkMs;
    config.cursorColor = m_theme.colorScheme.primary;
    config.scrollPadding = QMarginsF(20.0, 20.0, 20.0, 20.0);
    config.enableInteractiveSelection = true;
    config.primaryColor = m_theme.colorScheme.primary;
    config.darkTheme = m_theme.colorScheme.brightness == Brightness::dark;
    // Search matches are painted behind the text like the selection; the text stays as it is.
    config.highlights = [controller] { return controller->highlights(); };
    return config;
}

void VerticalEditor::buildEditMode()
{
    m_editArea = new QWidget(this);
    m_editArea->setObjectName(QStringLiteral("editArea"));
    auto *column = new QVBoxLayout(m_editArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *box = new QHBoxLayout;
    box->setContentsMargins(16, 12, 16, 12);
    column->addLayout(box, 1);
    applyMatches(); // the first span already shows the search matches
    m_field = new MongolTextField(editConfig(), m_editArea);
    m_field->setObjectName(QStringLiteral("textField"));
    m_editable = &m_field->editable();
    m_editable->setObjectName(QStringLiteral("editableText"));
    m_editable->setAccessibleName(documentName);
    m_editable->state().setEnclosingActions(m_historyActions.get());
    box->addWidget(m_field);
    addEditScrollBar(*column);
    layout()->addWidget(m_editArea);
    m_editArea->show();
    setFocusProxy(m_editable);
    // The field takes the focus as soon as it is on screen.
    QTimer::singleShot(0, m_editable, [field = QPointer<QWidget>(m_editable)] {
        if (field && field->isVisible())
            field->setFocus(Qt::OtherFocusReason);
    });
}

void VerticalEditor::addEditScrollBar(QVBoxLayout &column)
{
    // The field scrolls its columns itself; the bar shows where, and moves it. The extent grows
    // as the columns further on are laid out, in the background or on a scroll.
    m_editScrollBar = new QScrollBar(Qt::Horizontal, m_editArea);
    m_editScrollBar->setObjectName(QStringLiteral("editScrollBar"));
    m_editScrollBar->setAccessibleName(QStringLiteral("水平滚动条"));
    m_editScrollBar->setFocusPolicy(Qt::NoFocus);
    column.addWidget(m_editScrollBar);
    MongolEditableTextState &state = m_editable->state();
    const auto sync = [this] { syncEditScrollBar(); };
    connect(&state, &MongolEditableTextState::scrollOffsetChanged, m_editScrollBar, sync);
    connect(&state, &MongolEditableTextState::backgroundLayoutProgressed, m_editScrollBar, sync);
    connect(&m_context.editor->controller(), &TextEditingController::changed, m_editScrollBar,
            [this] { QTimer::singleShot(0, m_editScrollBar, [this] { syncEditScrollBar(); }); });
    connect(m_editScrollBar, &QScrollBar::valueChanged, m_editable, [this](int value) {
        if (m_syncingScrollBar)
            return;
        m_editable->state().scrollBy(value - m_editable->renderEditable().scrollOffset());
    });
    QTimer::singleShot(0, m_editScrollBar, sync);
}

void VerticalEditor::syncEditScrollBar()
{
    if (!m_editScrollBar || !m_editable)
        return;
    MongolRenderEditable &render = m_editable->renderEditable();
    const QSignalBlocker block(m_editScrollBar);
    m_syncingScrollBar = true;
    m_editScrollBar->setRange(0, int(std::ceil(render.maxScrollExtent())));
    m_editScrollBar->setPageStep(std::max(1, m_editable->width()));
    m_editScrollBar->setSingleStep(int(std::ceil(render.preferredLineWidth())));
    m_editScrollBar->setValue(int(std::lround(render.scrollOffset())));
    m_syncingScrollBar = false;
}

void VerticalEditor::mousePressEvent(QMouseEvent *event)
{
    // A click beside the text gives the field the focus; the caret stays where it was.
    if (m_field) {
        m_context.editor->requestFocus();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void VerticalEditor::applyMatches()
{
    HighlightTextEditingController &controller = m_context.editor->controller();
    controller.setHighlightColors(AppTheme::searchHighlightColor(m_theme).rgba(),
                                  AppTheme::editorTextColor(m_theme).rgba());
    if (showsMatches())
        controller.updateMatches(m_context.search->matches(), m_context.search->currentIndex());
    else
        controller.clearMatches();
}

void VerticalEditor::keepCurrentMatchWhereItIs()
{
    const SearchProvider &search = *m_context.search;
    const int index = search.currentIndex();
    if (index >= 0 && index < search.matches().size())
        m_revealedMatch = search.matches().at(index);
}

void VerticalEditor::revealCurrentMatch()
{
    const SearchProvider &search = *m_context.search;
    const int index = search.currentIndex();
    if (!showsMatches() || index < 0 || index >= search.matches().size()) {
        m_revealedMatch.reset();
        return;
    }
    const SearchMatch match = search.matches().at(index);
    if (m_revealedMatch == match)
        return;
    m_revealedMatch = match;
    const int textLength = int(m_context.editor->text().size());
    if (match.end > textLength)
        return; // stale: the text changed since the search
    if (m_editable) {
        // The end first, then the start, so a match longer than the window shows its start.
        m_editable->state().bringIntoView({int(match.end), TextAffinity::upstream});
        m_editable->state().bringIntoView({int(match.start), TextAffinity::downstream});
        return;
    }
    if (!m_textView || !m_scrollArea)
        return;
    try {
        const QPointF caret = m_textView->renderParagraph().getOffsetForCaret(
            {int(match.start), TextAffinity::downstream});
        const QPoint inContent = m_textView->mapTo(m_scrollArea->widget(), caret.toPoint());
        m_scrollArea->ensureVisible(inContent.x(), inContent.y(), 40, 40);
    } catch (const std::exception &) {
        // no layout yet: nothing to scroll to
    }
}

// The editable text paints the matches over its layout; the text shown in read mode is styled
// with them.
void VerticalEditor::showMatches()
{
    if (m_field)
        applyMatches();
    else
        refreshText();
}

void VerticalEditor::refreshText()
{
    if (m_field) {
        applyMatches();
        MongolTextFieldConfig config = editConfig();
        if (!(m_field->config().style == config.style)
            || m_field->config().primaryColor != config.primaryColor)
            m_field->setConfig(std::move(config));
        return;
    }
    if (!m_textView)
        return;
    const TextStyle style = editorTextStyle(*m_context.editor, *m_context.settings, m_theme);
    const QString text = m_context.editor->text();
    if (text.isEmpty()) {
        TextStyle faded = style;
        QColor color = *style.color;
        color.setAlphaF(float(placeholderOpacity));
        faded.color = color;
        m_textView->setText(TextSpan{placeholderText, faded, {}});
        return;
    }
    if (!showsMatches()) {
        m_textView->setText(TextSpan{text, style, {}});
        return;
    }
    // The same pieces the editor's controller shows, with the matches of the search panel;
    // other matches keep the style's text colour.
    HighlightTextEditingController pieces(text);
    pieces.setHighlightColors(AppTheme::searchHighlightColor(m_theme).rgba(), std::nullopt);
    pieces.updateMatches(m_context.search->matches(), m_context.search->currentIndex());
    m_textView->setText(pieces.buildTextSpan(style, false));
}

} // namespace quilvane
