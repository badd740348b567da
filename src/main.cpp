#include "app/quilvane_app.h"
#include "vertical_text/base/bundled_font.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvane"));
    quilvane::registerBundledFonts();

    quilvane::QuilvaneApp app;
    // The window comes first, so a question or a failure to open is shown in it.
    app.show();
    app.offerRecovery();
    // `quilvane FILE` opens the file at start, unless its unsaved text was just restored.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1 && !app.holdsUnsavedTextOf(arguments.at(1)))
        app.openAtStart(arguments.at(1));
    return QApplication::exec();
}
