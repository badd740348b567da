#pragma once

#include <QGuiApplication>

// Starts the application object a fuzz target that lays out or edits text needs, on the
// offscreen platform unless another is asked for. Never destroyed: at exit it would outlive the
// font cache and other objects Qt keeps for the process.
inline void startGuiApplication(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication *application = new QGuiApplication(*argc, *argv);
    Q_UNUSED(application);
}
