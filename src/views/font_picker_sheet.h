#pragma once

#include "theme/app_theme.h"

#include <QDialog>
#include <QStringList>

class QPushButton;

namespace quilvane {

class EditorProvider;
class SettingsProvider;

// The font picker of the compact layout: a sheet along the bottom of the window, as tall as
// its content, under the bold heading "选择字体". One row per standard font, its name written in
// that font, with a blue check mark at the current one; with a Menksoft-coded document a last
// row "Menksoft Hara", always checked. Picking a row makes it the editor's active font, stores
// it in the settings and closes the sheet; a click outside closes it without a change.
class FontPickerSheet : public QDialog {
    Q_OBJECT

public:
    static const QString heading; // "选择字体"
    static const QColor checkColor;

    FontPickerSheet(EditorProvider &editor, SettingsProvider &settings, const ThemeData &theme,
                    QWidget *parent);

    // The rows in order; each row's object name is the font it picks.
    const QList<QPushButton *> &rows() const { return m_rows; }
    // The fonts whose rows show the check mark.
    QStringList checkedFonts() const { return m_checked; }

    // Shows the sheet over the bottom of `parent`'s window without waiting for it; the sheet
    // deletes itself when closed.
    static FontPickerSheet *showFor(EditorProvider &editor, SettingsProvider &settings,
                                    const ThemeData &theme, QWidget *parent);

private:
    void addRow(const QString &font, const QString &label, bool checked);
    void pick(const QString &font);

    EditorProvider &m_editor;
    SettingsProvider &m_settings;
    ThemeData m_theme;
    QList<QPushButton *> m_rows;
    QStringList m_checked;
};

} // namespace quilvane
