// Test entry point for the programs that need a Qt application: a widget application where the
// program is built with QUILVANE_TEST_WIDGETS, otherwise a GUI application without widgets. Test
// discovery and manual runs start the program without the test environment, so the offscreen
// platform is chosen here when nothing else was asked for.
#include <gtest/gtest.h>

#ifdef QUILVANE_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
