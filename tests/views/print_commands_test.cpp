#include "views/print_commands.h"

#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "screens/home_screen.h"
#include "vertical_text/print/mongol_page_writer.h"
#include "vertical_text/print/mongol_picture.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"
#include "views/app_test_fakes.h"
#include "views/picture_export_dialog.h"
#include "views/snack_bar.h"
#include "views/toolbar/desktop_menu_bar.h"
#include "views/vertical_editor.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace quilvane {
namespace {

const QString article =
    QStringLiteral("ᠬᠦᠮᠦᠨ ᠪᠦᠷ ᠲᠥᠷᠥᠵᠦ ᠮᠡᠨᠳᠡᠯᠡᠬᠦ ᠡᠷᠬᠡ ᠴᠢᠯᠥᠭᠡ ᠲᠡᠢ᠂\nᠢᠵᠢᠯ ᠡᠷᠬᠡ ᠲᠡᠢ ᠪᠠᠢᠠᠭ᠃");

int pdfPageCount(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    if (!process.waitForFinished(30000))
        return -1;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// A root in a wide window with a document to print, driven through the File menu.
struct PrintFixture : AppFixture {
    PrintFixture()
    {
        start();
        screen().resize(1000, 600);
        screen().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&screen()));
        app->editor().controller().setText(article);
    }

    HomeScreen &screen() const { return app->homeScreen(); }

    // Opens the File menu with a click on its label and clicks the item.
    void chooseFromFileMenu(const QString &key) const
    {
        DesktopMenuBar &bar = *screen().desktopMenuBar();
        QTest::mouseClick(bar.menuLabel(0), Qt::LeftButton);
        QMenu *menu = bar.fileMenu();
        ASSERT_TRUE(menu->isVisible());
        for (QAction *action : menu->actions()) {
            if (action->data().toString() == key) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        FAIL() << "no item " << key.toStdString();
    }

    QString snackText() const
    {
        const SnackBar &snack = *screen().snackBar();
        return snack.isVisible() ? snack.text() : QString();
    }
};

// Answers the picture dialog once it shows: the given height, the selection or not, "导出".
void answerPictureDialog(int height, bool selectionOnly)
{
    QTimer::singleShot(0, [=] {
        auto *dialog = qobject_cast<PictureExportDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *spin = dialog->findChild<QSpinBox *>(QStringLiteral("pictureHeight"));
        spin->setValue(height);
        QTest::mouseClick(dialog->findChild<QRadioButton *>(selectionOnly
                                                                ? QStringLiteral("selectionOnly")
                                                                : QStringLiteral("wholeDocument")),
                          Qt::LeftButton);
        QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
}

TEST(PrintCommandsTest, ExportPdfWritesNumberedPagesWhereTheUserChose)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    PrintFixture f;
    const QString chosen = f.dir.filePath(QStringLiteral("printed"));
    f.dialogs.saveAnswers.push_back(chosen);
    f.chooseFromFileMenu(QStringLiteral("export_pdf"));
    EXPECT_EQ(f.dialogs.saveCalls, 1);
    // The suffix is added to a name chosen without one.
    EXPECT_EQ(pdfPageCount(chosen + QStringLiteral(".pdf")), 1);
    EXPECT_EQ(f.snackText(), QString());
}

TEST(PrintCommandsTest, CancelledOrFailedExportsLeaveNoFile)
{
    PrintFixture f;
    f.dialogs.saveAnswers.push_back(std::nullopt);
    f.chooseFromFileMenu(QStringLiteral("export_pdf"));
    EXPECT_TRUE(QDir(f.dir.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());
    EXPECT_EQ(f.snackText(), QString());

    const QString missingFolder = f.dir.filePath(QStringLiteral("missing/out.pdf"));
    f.dialogs.saveAnswers.push_back(missingFolder);
    f.chooseFromFileMenu(QStringLiteral("export_pdf"));
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
    EXPECT_TRUE(f.snackText().startsWith(QStringLiteral("导出 PDF 失败")))
        << f.snackText().toStdString();
}

// Ctrl+P in the editor opens the print dialog; closing it prints nothing.
TEST(PrintCommandsTest, CtrlPOpensThePrintDialog)
{
    PrintFixture f;
    QString seen;
    QTimer::singleShot(0, [&seen] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            seen = QString::fromLatin1(dialog->metaObject()->className());
            dialog->close();
        }
    });
    QWidget *field = f.screen().verticalEditor()->editableText();
    QTest::keyClick(field ? field : f.screen().verticalEditor(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(seen, QStringLiteral("QPrintDialog"));
}

// A long export, to PDF or to a picture, shows its progress; its cancel button stops it and
// leaves no file.
TEST(PrintCommandsTest, CancellingALongExportLeavesNoFile)
{
    PrintFixture f;
    // Long enough that the progress dialog, which shows once the rest is estimated to take more
    // than its delay, always shows, however fast the machine.
    QString longText;
    while (longText.size() < 32 * MongolPageWriter::stretchLength)
        longText += article + u'\n';
    f.app->editor().controller().setText(longText);
    // The picture is an SVG: as a PNG it would be too wide, which is refused before drawing.
    for (const auto &[key, name] :
         {std::pair{"export_pdf", "long.pdf"}, std::pair{"export_picture", "long.svg"}}) {
        SCOPED_TRACE(key);
        const QString target = f.dir.filePath(QString::fromLatin1(name));
        f.dialogs.saveAnswers.push_back(target);
        if (key == std::string("export_picture"))
            answerPictureDialog(300, false);
        bool cancelled = false;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *progress =
                    widget->findChild<QProgressDialog *>(QStringLiteral("printProgress"));
                if (!cancelled && progress && progress->isVisible()) {
                    QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
                    cancelled = true;
                }
            }
        });
        watcher.start(20);
        f.chooseFromFileMenu(QString::fromLatin1(key));
        EXPECT_TRUE(cancelled) << "the progress dialog did not show";
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_TRUE(QDir(f.dir.path()).entryList({QStringLiteral("long*")}).isEmpty());
        EXPECT_EQ(f.snackText(), QString());
    }
}

// The preview lays the pages out on the printer's paper through the same page writer.
TEST(PrintCommandsTest, PrintPreviewShowsThePages)
{
    PrintFixture f;
    QString longText;
    for (int i = 0; i < 40; ++i)
        longText += article + u'\n';
    f.app->editor().controller().setText(longText);
    int pages = -1;
    QTimer::singleShot(0, [&pages] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *preview = dialog->findChild<QPrintPreviewWidget *>();
        ASSERT_NE(preview, nullptr);
        preview->updatePreview();
        pages = preview->pageCount();
        dialog->reject();
    });
    f.chooseFromFileMenu(QStringLiteral("print_preview"));
    EXPECT_GT(pages, 1);
}

// The menu's picture is the one quilvane-render draws: the same MongolPicture at the same
// height; a selection gives a narrower picture of its own text.
TEST(PrintCommandsTest, ExportPictureDrawsTheDocumentOrTheSelectionAtTheChosenHeight)
{
    PrintFixture f;
    const QString whole = f.dir.filePath(QStringLiteral("whole.png"));
    f.dialogs.saveAnswers.push_back(whole);
    answerPictureDialog(300, false);
    f.chooseFromFileMenu(QStringLiteral("export_picture"));
    const QImage wholeImage(whole);
    ASSERT_FALSE(wholeImage.isNull());
    EXPECT_EQ(wholeImage.height(), 300);

    f.app->editor().controller().setSelection(TextSelection{0, 5});
    const QString part = f.dir.filePath(QStringLiteral("part.svg"));
    f.dialogs.saveAnswers.push_back(part);
    answerPictureDialog(300, true);
    f.chooseFromFileMenu(QStringLiteral("export_picture"));
    QFile svg(part);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray content = svg.readAll();
    EXPECT_TRUE(content.contains("<svg")) << "not an SVG file";
    EXPECT_TRUE(content.contains("height=\"300\""));
}

} // namespace
} // namespace quilvane
