#pragma once

#include "theme/app_theme.h"
#include "views/command_context.h"
#include "vertical_text/base/text_style.h"

#include <QWidget>

class QScrollArea;

namespace quilvane {

class MongolRichText;

// The editor surface of the home screen. In read mode it shows the document read-only in
// vertical columns with the search matches highlighted, or a faded placeholder for an empty
// document; in edit mode it shows the editable vertical text. Both modes fill the area with the
// theme's editor background and scroll horizontally. Listens to the editor, the settings and
// the search state.
class VerticalEditor : public QWidget {
    Q_OBJECT

public:
    static const QString placeholderText; // "Quilvane ᠵᠠᠰᠠᠭᠤᠷ"
    static const QStringList fallbackFamilies;

    explicit VerticalEditor(const CommandContext &context, QWidget *parent = nullptr);
    ~VerticalEditor() override;

    void setTheme(const ThemeData &theme);

    // The style of the document text in both modes: the Menksoft font for a Menksoft-coded
    // text, otherwise the active font; the settings' size and line height; the theme's editor
    // text colour.
    static TextStyle editorTextStyle(const EditorProvider &editor,
                                     const SettingsProvider &settings, const ThemeData &theme);

    bool isReadMode() const { return m_readMode; }
    // The widget that shows the text in the current mode.
    MongolRichText *textView() const { return m_textView; }
    QScrollArea *scrollArea() const { return m_scrollArea; }

private:
    void rebuild();
    void refreshText();
    void buildReadMode();
    void buildEditMode();
    void setContent(MongolRichText *view, int inset);
    bool showsMatches() const;

    CommandContext m_context;
    ThemeData m_theme;
    bool m_readMode = false;
    QScrollArea *m_scrollArea = nullptr;
    MongolRichText *m_textView = nullptr;
};

} // namespace quilvane
