#pragma once

#include "theme/app_theme.h"
#include "views/caret_line_counter.h"

#include <QList>
#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;

namespace quilvane {

class EditorProvider;

// The strip at the bottom of the home screen: the encoding the document is saved in (a menu
// that changes it), a badge
// telling standard from Menksoft code, the character, word and line counts, and a modified mark.
// The counts are the editor's; the caret's line is counted from the last count and the edit
// since. Its items wrap onto further rows when
// the window is too narrow.
class StatusBar : public QWidget {
    Q_OBJECT

public:
    explicit StatusBar(EditorProvider &editor, QWidget *parent = nullptr);

    void setTheme(const ThemeData &theme);

    // The texts shown, for whoever reads the bar without looking at it.
    QString encodingText() const;
    QString codeBadgeText() const;
    QString characterText() const;
    QString wordText() const;
    QString lineText() const;
    // Where the caret is: "列 N，字 M", its line of the text (a column on screen) and its
    // place in that line, both counted from 1.
    QString caretPlaceText() const;
    static QString caretPlace(const QString &text, int caretOffset);
    static QString caretPlace(const QString &text, int caretOffset, qsizetype lineFeedsBefore);
    bool showsModifiedMark() const;
    // The encoding item: a button whose menu chooses the encoding of the next save.
    QToolButton *encodingButton() const { return m_encodingButton; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Item;
    void refresh();
    void refreshCaretPlace();
    void applyColors();
    QWidget *addItem(Item &item, const QString &symbol, const QString &objectName);
    QWidget *addDivider();
    QWidget *addEncodingItem();
    void refreshEncodingMenu();

    EditorProvider &m_editor;
    ThemeData m_theme;
    struct Item {
        QLabel *icon = nullptr;
        QLabel *text = nullptr;
        QString symbol;
    };
    Item m_encoding;
    Item m_characters;
    Item m_words;
    Item m_lines;
    Item m_caretPlace;
    Item m_modified;
    QToolButton *m_encodingButton;
    QMenu *m_encodingMenu;
    QLabel *m_badge;
    QWidget *m_modifiedDivider;
    QWidget *m_modifiedItem;
    QList<QWidget *> m_dividers;
    CaretLineCounter m_lineCounter; // the line feeds before the caret, moved by each change
    bool m_badgeIsMenksoft = false; // the code kind the badge's colours were chosen for
};

} // namespace quilvane
