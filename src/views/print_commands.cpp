/*
 * Runs four commands named by key: print, print preview, PDF export and picture export. Each draws
 * the editor's text in the editor's style but in black. Paged output goes through MongolPageWriter
 * onto a QPrinter or QPdfWriter; pictures go through MongolPicture as SVG or PNG. Files are
 * written via QSaveFile and committed only when complete. A RunProgress dialog lets a long run be
 * cancelled through the progress callback. Failures reach the caller's reportError as sentences,
 * while cancellations are not reported.
 */
#include "views/print_commands.h"

#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "providers/settings_provider.h"
#include "services/file_dialogs.h"
#include "theme/app_theme.h"
#include "vertical_text/print/mongol_page_writer.h"
#include "vertical_text/print/mongol_picture.h"
#include "views/command_context.h"
#include "views/picture_export_dialog.h"
#include "views/vertical_editor.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
#include <QVBoxLayout>

#include <algorithm>

namespace quilvane {

namespace {

// The largest PNG written, as quilvane-render allows.
constexpr qint64 maxImageSide = 32767;
// A cap on the PNG's total area. Example: a picture 200,000 wide and 800 high has 160,000,000
// pixels and is refused; so is any width over 32767.
constexpr qint64 maxImagePixels = 100'000'000;
// The progress dialog appears only if a run lasts longer than this.
constexpr int progressDelayMs = 300;

using ErrorReport = std::function<void(const QString &)>;

// The editor's font, size and line height (the Menksoft font for a Menksoft text), in black.
TextStyle printStyle(const CommandContext &context)
{
    // The light theme is passed so no dark-theme colour reaches the page, and the colour is then
    // forced to black.
    TextStyle style =
        VerticalEditor::editorTextStyle(*context.editor, *context.settings, AppTheme::light());
    style.color = QColor(Qt::black);
    return style;
}

QString suggestedName(const CommandContext &context, const QString &suffix)
{
    // completeBaseName drops only the last suffix: "notes.v2.txt" suggests "notes.v2.pdf".
    return QFileInfo(context.editor->document().fileName()).completeBaseName() + u'.' + suffix;
}

// `path` with `suffix` added unless it already ends in one of `known`.
QString withSuffix(const QString &path, const QString &suffix, const QStringList &known)
{
    // The suffix check ignores case: "a.PDF" is kept as it is, while "a.txt" becomes "a.txt.pdf".
    return known.contains(QFileInfo(path).suffix().toLower()) ? path : path + u'.' + suffix;
}

QPageSize localPaperSize()
{
    // Letter paper for the US imperial measurement system, A4 for every other locale.
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
                         ? QPageSize::Letter
                         : QPageSize::A4);
}

// A progress dialog that appears when a run takes a while and whose button cancels it.
class RunProgress {
public:
    // The range is 0..steps. The dialog is window-modal and stays hidden for the first
    // progressDelayMs.
    RunProgress(const QString &label, QWidget *parent)
        : m_dialog(label, QStringLiteral("取消"), 0, steps, parent)
    {
        m_dialog.setObjectName(QStringLiteral("printProgress"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(progressDelayMs);
    }

    PrintProgress callback()
    {
        // Scales done/total onto 0..1000 with done clamped to total. Example: 3 of 8 gives 375; a
        // total of 0 shows full. Returning false after a cancel tells the writer to stop. The
        // lambda captures this, so it must not be called after the RunProgress is gone.
        return [this](qsizetype done, qsizetype total) {
            m_dialog.setValue(total > 0 ? int(std::min<qsizetype>(done, total) * steps / total)
                                        : steps);
            return !m_dialog.wasCanceled();
        };
    }

private:
    static constexpr int steps = 1000;
    QProgressDialog m_dialog;
};

PrintOutcome printPages(const CommandContext &context, QPainter &painter, QPagedPaintDevice &device,
                        const QString &label, QWidget *parent, const PageSetup &setup = {})
{
    // The writer always gets the whole editor text; only the outcome of the print is passed back.
    const MongolPageWriter writer(context.editor->text(), printStyle(context), setup);
    RunProgress progress(label, parent);
    return writer.print(painter, device, progress.callback()).outcome;
}

void printOnto(const CommandContext &context, QPrinter &printer, QWidget *parent,
               const ErrorReport &reportError, PageSetup setup = {})
{
    // setup is taken by value, so the page range chosen in the dialog is added only for this run.
    if (printer.printRange() == QPrinter::PageRange) {
        setup.fromPage = printer.fromPage();
        setup.toPage = printer.toPage();
    }
    QPainter painter;
    // If the printer cannot be opened, a generic failure is reported and nothing is drawn.
    if (!painter.begin(&printer)) {
        reportError(QStringLiteral("打印失败"));
        return;
    }
    const PrintOutcome outcome =
        printPages(context, painter, printer, QStringLiteral("正在打印…"), parent, setup);
    // A cancelled run aborts the printer, discarding the job, before the painter is ended.
    if (outcome == PrintOutcome::cancelled)
        printer.abort();
    painter.end();
    // A failed outcome from the writer is reported as margins too large to fit a column.
    if (outcome == PrintOutcome::failed)
        reportError(QStringLiteral("打印失败：页边距太大，放不下一列文字"));
}

void print(const CommandContext &context, QWidget *parent, const ErrorReport &reportError)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(context.editor->document().fileName());
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印"));
    // Headers are off unless asked for on the dialog's own tab.
    QWidget headerTab;
    headerTab.setWindowTitle(QStringLiteral("页眉"));
    auto *header = new QCheckBox(QStringLiteral("在页眉打印文件名"), &headerTab);
    header->setObjectName(QStringLiteral("printHeader"));
    (new QVBoxLayout(&headerTab))->addWidget(header);
    dialog.setOptionTabs({&headerTab});
    if (dialog.exec() != QDialog::Accepted)
        return;
    PageSetup setup;
    if (header->isChecked())
        setup.header = context.editor->document().fileName();
    printOnto(context, printer, parent, reportError, setup);
}

void preview(const CommandContext &context, QWidget *parent, const ErrorReport &reportError)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(context.editor->document().fileName());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("printPreview"));
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    // paintRequested fires each time the preview needs pages. The text is then printed onto the
    // preview's own printer without a header, with the progress dialog over the preview. The
    // by-reference capture holds because exec blocks until the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter *shown) { printOnto(context, *shown, &dialog, reportError); });
    dialog.exec();
}

void exportPdf(const CommandContext &context, QWidget *parent, const ErrorReport &reportError)
{
    // Nothing happens when the file picker is cancelled.
    const std::optional<QString> chosen = context.fileDialogs->pickFileToSave(
        QStringLiteral("导出 PDF"), suggestedName(context, QStringLiteral("pdf")));
    if (!chosen)
        return;
    // Written beside the target and renamed over it once whole, so a failed or cancelled
    // export leaves whatever was there.
    QSaveFile file(withSuffix(*chosen, QStringLiteral("pdf"), {QStringLiteral("pdf")}));
    if (!file.open(QIODevice::WriteOnly)) {
        reportError(QStringLiteral("导出 PDF 失败：%1").arg(file.errorString()));
        return;
    }
    PrintOutcome outcome = PrintOutcome::failed;
    {
        // The writer and painter sit in their own scope, so the PDF is finished and flushed into
        // the file before commit is attempted.
        QPdfWriter pdf(&file);
        pdf.setPageSize(localPaperSize());
        // The page margins are zero here; page layout is left to the writer's default PageSetup.
        pdf.setPageMargins(QMarginsF());
        pdf.setTitle(context.editor->document().fileName());
        pdf.setCreator(QStringLiteral("Quilvane"));
        QPainter painter(&pdf);
        outcome = printPages(context, painter, pdf, QStringLiteral("正在导出 PDF…"), parent);
    }
    // A cancel discards the partial file silently; a failed draw or a failed commit discards it
    // and reports the file's error.
    if (outcome == PrintOutcome::cancelled) {
        file.cancelWriting();
    } else if (outcome == PrintOutcome::failed || !file.commit()) {
        file.cancelWriting();
        reportError(QStringLiteral("导出 PDF 失败：%1").arg(file.errorString()));
    }
}

// Writes the picture as SVG or PNG by the file's suffix; the reason when it cannot.
struct PictureWrite {
    // Default-constructed, the result means a successful write with no error text.
    PrintOutcome outcome = PrintOutcome::done;
    QString error; // when failed
};

PictureWrite writePicture(MongolPicture &picture, QSaveFile &file, bool svg, const QString &title,
                          const PrintProgress &progress)
{
    // Measuring comes first, since the width is known only afterwards. A failed or cancelled
    // measure returns without reason text.
    if (const PrintOutcome measured = picture.measure(progress); measured != PrintOutcome::done)
        return {measured, {}};
    if (svg) {
        const PrintOutcome outcome = picture.writeSvg(file, Qt::white, title, progress);
        return {outcome, outcome == PrintOutcome::failed ? file.errorString() : QString()};
    }
    // Only PNG is limited; an SVG of any width is written. Example: a width of 40,000 exceeds
    // 32767 and is refused with the width in the message.
    if (picture.width() > maxImageSide || picture.width() * picture.height() > maxImagePixels)
        return {PrintOutcome::failed,
                QStringLiteral("图片需要 %1 像素宽，太宽了；请选择更大的高度，或导出 SVG 或 PDF")
                    .arg(picture.width())};
    bool cancelled = false;
    // toImage returns only an image, so the wrapper records whether progress asked to stop.
    const QImage image = picture.toImage(Qt::white, [&](qsizetype done, qsizetype total) {
        cancelled = !progress(done, total);
        return !cancelled;
    });
    if (cancelled)
        return {PrintOutcome::cancelled, {}};
    // A null image or a failed PNG encoding counts as a failure, with the file's error string as
    // the reason.
    if (image.isNull() || !image.save(&file, "PNG"))
        return {PrintOutcome::failed, file.errorString()};
    return {};
}

void exportPicture(const CommandContext &context, QWidget *parent, const ErrorReport &reportError)
{
    const TextSelection selection = context.editor->controller().value().selection;
    // Only a valid, non-empty selection offers the selection-only choice.
    const bool hasSelection = selection.isValid() && !selection.isCollapsed();
    const std::optional<PictureExportDialog::Choice> choice =
        PictureExportDialog::ask(hasSelection, parent);
    if (!choice)
        return;
    const std::optional<QString> chosen = context.fileDialogs->pickFileToSave(
        QStringLiteral("导出图片"), suggestedName(context, QStringLiteral("png")));
    if (!chosen)
        return;
    // A path already ending in .png or .svg is kept; any other path gets .png, so only an explicit
    // .svg yields SVG.
    const QString path =
        withSuffix(*chosen, QStringLiteral("png"), {QStringLiteral("png"), QStringLiteral("svg")});
    const QString text = context.editor->text();
    MongolPicture picture(choice->selectionOnly
                              ? text.mid(selection.start(), selection.end() - selection.start())
                              : text,
                          printStyle(context), choice->height);
    QSaveFile file(path);
    // The result starts as failed, so a file that cannot be opened is reported with its error.
    PictureWrite written{PrintOutcome::failed, {}};
    if (!file.open(QIODevice::WriteOnly)) {
        written.error = file.errorString();
    } else {
        RunProgress progress(QStringLiteral("正在导出图片…"), parent);
        written =
            writePicture(picture, file, QFileInfo(path).suffix().toLower() == QLatin1String("svg"),
                         context.editor->document().fileName(), progress.callback());
    }
    // Commit is attempted only after a successful write; any other outcome discards the file. Only
    // failures are reported, not cancellations.
    if (written.outcome == PrintOutcome::done && !file.commit())
        written = {PrintOutcome::failed, file.errorString()};
    if (written.outcome != PrintOutcome::done)
        file.cancelWriting();
    if (written.outcome == PrintOutcome::failed)
        reportError(QStringLiteral("导出图片失败：%1").arg(written.error));
}

} // namespace

// Returns false for a key it does not know, leaving the command to the caller. It returns true for
// the four known keys whatever their outcome.
bool runPrintCommand(const QString &key, const CommandContext &context, QWidget *dialogParent,
                     const ErrorReport &reportError)
{
    if (key == QLatin1String("print"))
        print(context, dialogParent, reportError);
    else if (key == QLatin1String("print_preview"))
        preview(context, dialogParent, reportError);
    else if (key == QLatin1String("export_pdf"))
        exportPdf(context, dialogParent, reportError);
    else if (key == QLatin1String("export_picture"))
        exportPicture(context, dialogParent, reportError);
    else
        return false;
    return true;
}

} // namespace quilvane
