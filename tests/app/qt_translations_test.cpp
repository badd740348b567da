/*
 * Checks that Qt's own dialog texts are translated into Chinese once the translations are
 * installed, and that the file dialogs' filter strings carry Chinese labels.
 */
#include "app/qt_translations.h"

#include "app/qt_file_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace quilvane {
namespace {

TEST(QtTranslationsTest, QtsOwnButtonsSpeakChinese)
{
    ASSERT_TRUE(installQtTranslations(*qApp));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // The other tests see Qt's texts as they were.
    for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
        // Every translator found among the application's children is unregistered first and then
        // freed.
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

TEST(QtTranslationsTest, FileDialogsOfferLabelledFilters)
{
    // The listed extension gets the text-file label. The all-files entry always comes last, after
    // ";;". An empty list leaves only that entry.
    EXPECT_EQ(QtFileDialogs::fileFilters({QStringLiteral("txt")}),
              QStringLiteral("文本文件 (*.txt);;所有文件 (*)"));
    EXPECT_EQ(QtFileDialogs::fileFilters({}), QStringLiteral("所有文件 (*)"));
}

} // namespace
} // namespace quilvane
