/*
 * Tests the unsaved-changes prompt: the answer that each button gives, Escape as a cancel, the
 * title and question, the left-to-right order of the buttons, and that an unmodified document goes
 * through without a prompt. answerPrompt runs the real modal prompt. Because show() blocks in its
 * own event loop, the test's actions are queued on a zero-delay timer and act on the active modal
 * widget once it is open, while a five-second guard rejects any prompt still open. The answer is
 * an optional bool, which describe turns into "save" (true), "discard" (false) or "cancel"
 * (empty).
 */
#include "views/unsaved_dialog.h"

#include "providers/editor_provider.h"
#include "views/app_test_fakes.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace quilvane {
namespace {

// Shows the real prompt and lets `user` act on it once it is open.
std::optional<bool> answerPrompt(const std::function<void(QDialog &)> &user)
{
    // A zero-delay timer fires inside the prompt's modal loop, once the dialog is the active modal
    // widget; a fatal assertion inside it returns only from the lambda.
    QTimer::singleShot(0, [user] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        user(*dialog);
    });
    // A prompt left open by a failed expectation would stop the run; close it after a while.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    guard.start(5000);
    UnsavedDialog prompt;
    // show blocks until the prompt closes, by a button, the user callback or the guard.
    return prompt.show(nullptr);
}

QString describe(const std::optional<bool> &answer)
{
    return answer ? (*answer ? QStringLiteral("save") : QStringLiteral("discard"))
                  : QStringLiteral("cancel");
}

TEST(UnsavedDialogTest, EachButtonGivesItsAnswer)
{
    // Each object name of a button and the answer it should give; SCOPED_TRACE names the button in
    // any failure.
    const struct {
        const char *button;
        const char *answer;
    } cases[] = {{"cancel", "cancel"}, {"discard", "discard"}, {"save", "save"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        const std::optional<bool> answer = answerPrompt([&c](QDialog &dialog) {
            auto *button = dialog.findChild<QPushButton *>(QString::fromLatin1(c.button));
            ASSERT_NE(button, nullptr);
            button->click();
        });
        EXPECT_EQ(describe(answer), QString::fromLatin1(c.answer));
    }
}

TEST(UnsavedDialogTest, ClosingWithoutAChoiceCancels)
{
    const std::optional<bool> answer =
        answerPrompt([](QDialog &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(describe(answer), QStringLiteral("cancel"));
}

TEST(UnsavedDialogTest, ShowsTitleQuestionAndActionsLeftToRight)
{
    answerPrompt([](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("文档未保存"));
        QStringList texts;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("文档未保存")));
        EXPECT_TRUE(texts.contains(QStringLiteral("当前文档有未保存的修改，是否保存？")));

        const auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("cancel"));
        const auto *discard = dialog.findChild<QPushButton *>(QStringLiteral("discard"));
        const auto *save = dialog.findChild<QPushButton *>(QStringLiteral("save"));
        ASSERT_TRUE(cancel && discard && save);
        EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
        EXPECT_EQ(discard->text(), QStringLiteral("不保存"));
        EXPECT_EQ(save->text(), QStringLiteral("保存"));
        // Comparing x positions pins the order: cancel, then discard, then save.
        EXPECT_LT(cancel->x(), discard->x());
        EXPECT_LT(discard->x(), save->x());
        // Nothing else closes the prompt in this test, so the callback rejects it itself and the
        // guard is not needed.
        dialog.reject();
    });
}

TEST(UnsavedDialogTest, UnmodifiedDocumentPassesWithoutAsking)
{
    AppFixture f;
    QuilvaneApp &app = f.start();
    // The prompt is never shown: checkAndHandle returns true without calling the fake, whose call
    // count stays at 0.
    EXPECT_TRUE(UnsavedDialog::checkAndHandle(app.editor(), f.prompt, nullptr));
    EXPECT_EQ(f.prompt.calls, 0);
}

} // namespace
} // namespace quilvane
