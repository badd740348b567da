#include "views/vertical_editor.h"

#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "vertical_text/widgets/mongol_rich_text.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quilvane {

namespace {

constexpr int readModeInset = 16;
constexpr double placeholderOpacity = 0.4;

} // namespace

const QString VerticalEditor::placeholderText = QStringLiteral("Quilvane ᠵᠠᠰᠠᠭᠤᠷ");
const QStringList VerticalEditor::fallbackFamilies{
    QStringLiteral("PingFang SC"), QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun"),
    QStringLiteral("sans-serif")};

VerticalEditor::VerticalEditor(const CommandContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_theme(AppTheme::light())
{
    setObjectName(QStringLiteral("VerticalEditor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setAutoFillBackground(true);

    connect(m_context.settings, &SettingsProvider::changed, this, &VerticalEditor::rebuild);
    connect(m_context.editor, &EditorProvider::changed, this, &VerticalEditor::refreshText);
    connect(m_context.search, &SearchProvider::changed, this, &VerticalEditor::refreshText);
    connect(&m_context.editor->controller(), &TextEditingController::changed, this,
            &VerticalEditor::refreshText);
    m_readMode = m_context.settings->isReadMode();
    rebuild();
}

VerticalEditor::~VerticalEditor() = default;

TextStyle VerticalEditor::editorTextStyle(const EditorProvider &editor,
                                          const SettingsProvider &settings,
                                          const ThemeData &theme)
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

void VerticalEditor::rebuild()
{
    const bool readMode = m_context.settings->isReadMode();
    if (m_scrollArea && readMode == m_readMode) {
        refreshText(); // size, line height or theme may have changed
        return;
    }
    m_readMode = readMode;
    delete m_scrollArea;
    m_scrollArea = nullptr;
    m_textView = nullptr;
    if (m_readMode)
        buildReadMode();
    else
        buildEditMode();
    refreshText();
}

void VerticalEditor::setContent(MongolRichText *view, int inset)
{
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("editorScrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(inset, inset, inset, inset);
    row->addWidget(view);
    row->addStretch(1);
    m_scrollArea->setWidget(content);
    layout()->addWidget(m_scrollArea);
    m_scrollArea->show(); // a child added to a shown editor is not shown by itself
    m_textView = view;
}

void VerticalEditor::buildReadMode()
{
    auto *text = new MongolRichText;
    text->setObjectName(QStringLiteral("readModeText"));
    text->setTextAlign(MongolTextAlign::top);
    text->setOverflow(TextOverflow::clip);
    text->setTextScaleFactor(1.0);
    setContent(text, readModeInset);
}

void VerticalEditor::buildEditMode()
{
    auto *view = new MongolRichText;
    view->setObjectName(QStringLiteral("editModeText"));
    view->setTextAlign(MongolTextAlign::top);
    setContent(view, readModeInset);
}

void VerticalEditor::refreshText()
{
    if (!m_textView)
        return;
    const TextStyle style =
        editorTextStyle(*m_context.editor, *m_context.settings, m_theme);
    HighlightTextEditingController &controller = m_context.editor->controller();
    const quint32 highlight = AppTheme::searchHighlightColor(m_theme).rgba();
    if (!m_readMode) {
        controller.setHighlightColors(highlight, AppTheme::editorTextColor(m_theme).rgba());
        if (showsMatches())
            controller.updateMatches(m_context.search->matches(),
                                     m_context.search->currentIndex());
        else
            controller.clearMatches();
        m_textView->setText(controller.buildTextSpan(style, true));
        return;
    }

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
    pieces.setHighlightColors(highlight, std::nullopt);
    pieces.updateMatches(m_context.search->matches(), m_context.search->currentIndex());
    m_textView->setText(pieces.buildTextSpan(style, false));
}

} // namespace quilvane
