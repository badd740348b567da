/*
 * Builds a bottom sheet listing fonts as flat button rows under a heading and a divider, followed
 * by a label naming the family that actually draws the text. Each row's click calls pick, which
 * sets the editor's font, stores it in the settings and accepts the dialog. showFor creates the
 * sheet as a self-deleting popup over the parent's window, sizes it to the window's width and its
 * content's height, and moves it so its bottom edge meets the window's. The sheet keeps references
 * to the editor and settings providers, so both must outlive it.
 */
#include "views/font_picker_sheet.h"

#include "providers/editor_provider.h"
#include "providers/settings_provider.h"
#include "vertical_text/base/bundled_font.h"
#include "views/font_labels.h"
#include "views/vertical_editor.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quilvane {

namespace {

// Every row has this fixed height; each font name is drawn at fontNameSize pixels.
constexpr int rowHeight = 56;
constexpr int fontNameSize = 18;

} // namespace

const QString FontPickerSheet::heading = QStringLiteral("选择字体");
const QColor FontPickerSheet::checkColor = QColor(0xFF2196F3);

FontPickerSheet::FontPickerSheet(EditorProvider &editor, SettingsProvider &settings,
                                 const ThemeData &theme, QWidget *parent)
    : QDialog(parent), m_editor(editor), m_settings(settings), m_theme(theme)
{
    // The object name lets the style sheet's selector match only the sheet itself, so the
    // background rule does not cascade to its buttons and labels.
    setObjectName(QStringLiteral("FontPickerSheet"));
    const ColorScheme &scheme = theme.colorScheme;
    setStyleSheet(QStringLiteral("QDialog#FontPickerSheet { background: %1; }")
                      .arg(scheme.surface.name(QColor::HexArgb)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);

    auto *title = new QLabel(heading, this);
    title->setObjectName(QStringLiteral("heading"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("QLabel { font-size: 16px; font-weight: bold; color: %1;"
                                        " padding: 16px 0px; }")
                             .arg(scheme.onSurface.name(QColor::HexArgb)));
    layout->addWidget(title);
    auto *line = new QFrame(this);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(scheme.outlineVariant.name(QColor::HexArgb)));
    layout->addWidget(line);

    // For a Menksoft text the current font is the Menksoft font. A standard row is then checked
    // only if it has that name, and the extra Menksoft row is checked unconditionally.
    const bool menksoft = editor.isMenksoftEncoding();
    const QString current = menksoft ? EditorProvider::menksoftFont() : editor.activeFont();
    for (const QString &font : EditorProvider::standardFonts())
        addRow(font, font, font == current);
    if (menksoft)
        addRow(EditorProvider::menksoftFont(), QStringLiteral("Menksoft Hara"), true);

    // Added after the loop, so it sits below all the rows.
    auto *drawn = new QLabel(drawnFontLabel(current, menksoft), this);
    drawn->setObjectName(QStringLiteral("drawn"));
    drawn->setStyleSheet(QStringLiteral("QLabel { font-size: 12px; color: %1; padding: 8px 24px; }")
                             .arg(scheme.onSurfaceVariant.name(QColor::HexArgb)));
    layout->addWidget(drawn);
}

void FontPickerSheet::addRow(const QString &font, const QString &label, bool checked)
{
    auto *row = new QPushButton(this);
    // The object name holds the font, so users of rows() can tell which row picks which font.
    row->setObjectName(font);
    row->setFlat(true);
    row->setFixedHeight(rowHeight);
    // Rows never take keyboard focus; they react to clicks.
    row->setFocusPolicy(Qt::NoFocus);
    row->setCursor(Qt::PointingHandCursor);
    row->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; }"
                                      "QPushButton:hover { background: %1; }")
                           .arg(m_theme.colorScheme.outlineVariant.name(QColor::HexArgb)));
    auto *content = new QHBoxLayout(row);
    content->setContentsMargins(24, 0, 24, 0);
    // A font missing from this machine is labelled via notInstalledLabel and greyed below.
    const bool installed = isFamilyInstalled(font);
    auto *name = new QLabel(installed ? label : notInstalledLabel(label), row);
    name->setObjectName(QStringLiteral("name"));
    QFont written(font);
    // The fallback families follow the font itself, so the name still draws when the font is
    // missing or lacks a glyph.
    QStringList families{font};
    families.append(VerticalEditor::fallbackFamilies);
    written.setFamilies(families);
    written.setPixelSize(fontNameSize);
    name->setFont(written);
    QPalette palette = name->palette();
    QColor color = m_theme.colorScheme.onSurface;
    if (!installed)
        color.setAlphaF(0.38f); // greyed: asking for it draws another family
    palette.setColor(QPalette::WindowText, color);
    name->setPalette(palette);
    // Both labels let mouse events through, so a click anywhere on the row reaches the button.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->addWidget(name, 1);
    if (checked) {
        auto *mark = new QLabel(QStringLiteral("✓"), row);
        mark->setObjectName(QStringLiteral("check"));
        mark->setStyleSheet(QStringLiteral("QLabel { font-size: 20px; font-weight: bold;"
                                           " color: %1; }")
                                .arg(checkColor.name(QColor::HexArgb)));
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        content->addWidget(mark);
        m_checked.append(font);
    }
    // font is captured by value, since the lambda runs long after addRow returns.
    connect(row, &QPushButton::clicked, this, [this, font] { pick(font); });
    // layout() is the QVBoxLayout made in the constructor; rows go after the heading and divider.
    layout()->addWidget(row);
    m_rows.append(row);
}

void FontPickerSheet::pick(const QString &font)
{
    // The editor is changed first, then the setting is stored, then accept closes the sheet.
    m_editor.setActiveFont(font);
    m_settings.setFontFamily(font);
    accept();
}

FontPickerSheet *FontPickerSheet::showFor(EditorProvider &editor, SettingsProvider &settings,
                                          const ThemeData &theme, QWidget *parent)
{
    // The parent is the top-level window, not the widget passed, so the sheet spans the whole
    // window.
    auto *sheet = new FontPickerSheet(editor, settings, theme, parent ? parent->window() : nullptr);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // A pop-up closes at a click outside it.
    sheet->setWindowFlags(Qt::Popup);
    QWidget *window = parent ? parent->window() : nullptr;
    // The width is fixed before adjustSize, so the height is computed for that width. Without a
    // parent the sheet keeps its natural size and position.
    if (window)
        sheet->setFixedWidth(window->width());
    sheet->adjustSize();
    // open() shows the sheet and returns at once, unlike exec().
    sheet->open();
    // Placed once shown, at the height it took.
    if (window) {
        // Example: if the window's bottom is at global y 900 and the sheet is 320 high, its top
        // goes to 580.
        const QPoint bottomLeft = window->mapToGlobal(QPoint(0, window->height()));
        sheet->move(bottomLeft - QPoint(0, sheet->height()));
    }
    // The pointer is valid only until the sheet closes, because WA_DeleteOnClose deletes it then.
    return sheet;
}

} // namespace quilvane
