#include "app/qt_translations.h"
#include "app/quilvane_app.h"
#include "vertical_text/base/bundled_font.h"
#include "vertical_text/base/large_text_allocation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStringList>

int main(int argc, char **argv)
{
    quilvane::keepLargeTextsInHeap();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvane"));
    QApplication::setApplicationVersion(QStringLiteral(QUILVANE_VERSION));
    // Ties the window to the installed desktop entry (its icon and name on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("quilvane"));

    // --help and --version print and exit here, before any window exists; an unknown option
    // ends the program with the parser's message and status 1.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("An editor for traditional Mongolian script in vertical columns."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The text file to open."),
                                 QStringLiteral("[file]"));
    parser.process(application);

    quilvane::installQtTranslations(application);
    quilvane::registerBundledFonts();
    quilvane::QuilvaneApp app;
    // The window comes first, so a question or a failure to open is shown in it.
    app.show();
    app.offerRecovery();
    // `quilvane FILE` opens the file at start, unless its unsaved text was just restored.
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty() && !app.holdsUnsavedTextOf(files.first()))
        app.openAtStart(files.first());
    return QApplication::exec();
}
