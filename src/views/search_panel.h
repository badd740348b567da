#pragma once

#include "theme/app_theme.h"
#include "views/command_context.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QToolButton;

namespace quilvane {

class MongolTextField;
class TextEditingController;

// The find and replace panel at the left of the editor. The keyword and the replacement are
// typed into narrow vertical fields side by side; the buttons stand in a column at their
// right: previous and next match, the case toggle, the replace toggle and the close button.
// With the replacement shown, "替换" and "全部" run below the fields. It shows and edits the
// search state and applies replacements to the document as one undo step each. While the
// panel is open and its keyword field empty, the keyword field takes the focus after every
// change of the search or the editor state. In the keyword field Enter goes to the next
// match, Shift+Enter to the previous one and Escape closes the panel. Takes no space while
// the search state says it is hidden.
class SearchPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 110;
    static constexpr int panelWidthWithReplace = 164;
    static constexpr int fieldWidth = 48;
    static const QString keywordHint;     // "ᠬᠠᠢᠬᠤ"
    static const QString replacementHint; // "ᠰᠣᠯᠢᠬᠤ"

    explicit SearchPanel(const CommandContext &context, QWidget *parent = nullptr);
    ~SearchPanel() override;

    void setTheme(const ThemeData &theme);

    MongolTextField *keywordField() const { return m_keywordField; }
    MongolTextField *replacementField() const { return m_replacementField; }
    TextEditingController &keywordController() const { return *m_keywordController; }
    TextEditingController &replacementController() const { return *m_replacementController; }
    bool keywordHasFocus() const;
    QLabel *matchInfoLabel() const { return m_matchInfo; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QPushButton *caseToggle() const { return m_caseToggle; }
    QToolButton *replaceToggle() const { return m_replaceToggle; }
    QToolButton *closeButton() const { return m_close; }
    QPushButton *replaceButton() const { return m_replace; }
    QPushButton *replaceAllButton() const { return m_replaceAll; }

    // "已替换 " + count + " 处".
    static QString replacedMessage(int count);

    // Closes the panel as its close button does: the search is hidden, both fields are
    // cleared and the editor asks for the focus.
    void close();
    // Gives the keyword field the focus, as opening the panel does.
    void focusKeyword();
    void replaceCurrent();
    void replaceAll();

signals:
    // A short message for the bottom of the window (the replace-all count).
    void message(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class FieldBox;

    void refresh();
    void refreshFields();
    void refreshColors();
    QToolButton *addIconButton(const QString &objectName, const QString &toolTip);

    CommandContext m_context;
    ThemeData m_theme;
    std::unique_ptr<TextEditingController> m_keywordController;
    std::unique_ptr<TextEditingController> m_replacementController;
    QLabel *m_matchInfo;
    FieldBox *m_keywordBox;
    FieldBox *m_replacementBox;
    MongolTextField *m_keywordField;
    MongolTextField *m_replacementField;
    QToolButton *m_previous;
    QToolButton *m_next;
    QPushButton *m_caseToggle;
    QToolButton *m_replaceToggle;
    QToolButton *m_close;
    QWidget *m_replaceButtons;
    QPushButton *m_replace;
    QPushButton *m_replaceAll;
    QStringList m_shownState; // what the fields' fonts and the icons were last built from
    bool m_open = false;      // shown since the last refresh; its opening took the focus
};

} // namespace quilvane
