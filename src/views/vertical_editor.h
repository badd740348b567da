#pragma once

#include "models/search_match.h"
#include "theme/app_theme.h"
#include "vertical_text/base/text_style.h"
#include "views/command_context.h"

#include <QWidget>

#include <memory>
#include <optional>

class QScrollArea;
class QScrollBar;
class QTimer;
class QVBoxLayout;

namespace quilvane {

class ActionTable;
class MongolEditableTextWidget;
class MongolTextField;
class MongolRichText;
struct MongolTextFieldConfig;

// The editor surface of the home screen. In read mode it shows the document read-only in
// vertical columns with the search matches highlighted, or a faded placeholder for an empty
// document. In edit mode the editable vertical text itself holds the keyboard focus and the
// input method, on the editor's shared controller, so every typed character, preedit and commit
// reaches EditorProvider as an edit; its undo and redo keys run EditorProvider's undo and redo,
// so there is one history. The field draws the caret in the theme's primary colour, blinking
// every 530 ms, for a collapsed selection while it has the focus: one caret, one blink. Both modes
// fill the area with the theme's editor background and scroll horizontally. Listens to the
// editor, the settings and the search state.
class VerticalEditor : public QWidget {
    Q_OBJECT

public:
    static const QString placeholderText; // "Quilvane ᠵᠠᠰᠠᠭᠤᠷ"
    static const QStringList fallbackFamilies;
    static constexpr int caretBlinkMs = 530;
    // The search runs again this long after the last edit, while the panel shows matches.
    static constexpr int researchDelayMs = 300;

    explicit VerticalEditor(const CommandContext &context, QWidget *parent = nullptr);
    ~VerticalEditor() override;

    void setTheme(const ThemeData &theme);

    // The style of the document text in both modes: the Menksoft font for a Menksoft-coded
    // text, otherwise the active font; the settings' size and line height; the theme's editor
    // text colour.
    static TextStyle editorTextStyle(const EditorProvider &editor, const SettingsProvider &settings,
                                     const ThemeData &theme);

    bool isReadMode() const { return m_readMode; }
    // The widget that shows the text in read mode; null in edit mode.
    MongolRichText *textView() const { return m_textView; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    // The horizontal scroll bar under the columns of edit mode; null in read mode.
    QScrollBar *editScrollBar() const { return m_editScrollBar; }
    // The field of edit mode and the editable text inside it; null in read mode.
    MongolTextField *textField() const { return m_field; }
    MongolEditableTextWidget *editableText() const { return m_editable; }
    // Whether the caret is drawn now (blink phase, focus and a collapsed selection), and where.
    bool isCaretShown() const;
    QRectF caretRect() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void rebuild();
    void refreshText();
    void showMatches();
    void buildReadMode();
    void buildEditMode();
    bool showsMatches() const;
    MongolTextFieldConfig editConfig() const;
    void applyMatches();
    void addEditScrollBar(QVBoxLayout &column);
    void syncEditScrollBar();
    // Scrolls the current search match into view when it is another match than last time.
    void revealCurrentMatch();
    // Takes the current match as shown, so a change of the matches by an edit scrolls nothing.
    void keepCurrentMatchWhereItIs();

    CommandContext m_context;
    ThemeData m_theme;
    bool m_readMode = false;
    QScrollArea *m_scrollArea = nullptr;
    MongolRichText *m_textView = nullptr;
    QWidget *m_editArea = nullptr;
    MongolTextField *m_field = nullptr;
    MongolEditableTextWidget *m_editable = nullptr;
    QScrollBar *m_editScrollBar = nullptr;
    bool m_syncingScrollBar = false;               // the bar is being set from the field's scroll
    std::unique_ptr<ActionTable> m_historyActions; // undo and redo through EditorProvider
    std::optional<SearchMatch> m_revealedMatch;    // the current match last scrolled to
    bool m_revealScheduled = false;
    QTimer *m_researchTimer = nullptr; // single shot, restarted by every edit
};

} // namespace quilvane
