#include "app/quilvane_app.h"
#include "vertical_text/base/bundled_font.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvane"));
    quilvane::registerBundledFonts();

    quilvane::QuilvaneApp app;
    app.show();
    return QApplication::exec();
}
