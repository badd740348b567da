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
    // `quilvane FILE` opens the file at start.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        app.openAtStart(arguments.at(1));
    app.show();
    app.offerRecovery();
    return QApplication::exec();
}
