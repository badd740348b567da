#pragma once

#include "app/quilvane_app.h"
#include "screens/home_screen.h"
#include "services/file_dialogs.h"
#include "services/share_facility.h"
#include "services/url_launcher.h"
#include "support/scratch_dir.h"
#include "views/file_change_dialog.h"
#include "views/recovery_dialog.h"
#include "views/unsaved_dialog.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>
#include <optional>

namespace quilvane {

// Answers the file dialogs like a user: each call takes the next queued answer (a path, or
// none for cancel); with nothing queued it cancels.
class FakeFileDialogs : public FileDialogs {
public:
    std::optional<QString> pickFileToOpen(const QStringList &) override
    {
        ++openCalls;
        return next(openAnswers);
    }
    std::optional<QString> pickFileToSave(const QString &, const QString &) override
    {
        ++saveCalls;
        return next(saveAnswers);
    }

    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    int openCalls = 0;
    int saveCalls = 0;

private:
    static std::optional<QString> next(std::deque<std::optional<QString>> &answers)
    {
        if (answers.empty())
            return std::nullopt;
        std::optional<QString> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class FakeShareFacility : public ShareFacility {
public:
    bool shareFile(const QString &, const QString &, QString *) override { return true; }
};

// Answers the unsaved-changes prompt with a fixed choice and counts how often it was asked.
class FakeUnsavedPrompt : public UnsavedPrompt {
public:
    std::optional<bool> show(QWidget *) override
    {
        ++calls;
        return answer;
    }

    std::optional<bool> answer; // true = save, false = discard, none = cancel
    int calls = 0;
};

// Records the web addresses it was asked to open; opens only https addresses.
class FakeUrlLauncher : public UrlLauncher {
public:
    bool canLaunch(const QUrl &url) override { return url.scheme() == QLatin1String("https"); }
    bool launch(const QUrl &url) override
    {
        launched.append(url.toString());
        return true;
    }

    QStringList launched;
};

// Answers the questions about unsaved work left by an earlier run and records what was offered.
class FakeRecoveryPrompt : public RecoveryPrompt {
public:
    bool offerDocument(const QString &name, const QDateTime &lastEdit, QWidget *) override
    {
        offeredDocuments.append({name, lastEdit});
        return restore;
    }
    bool offerOldContent(const QString &path, QWidget *) override
    {
        offeredFiles.append(path);
        return restore;
    }

    bool restore = true;
    QList<std::pair<QString, QDateTime>> offeredDocuments;
    QStringList offeredFiles;
};

// Answers the questions about a file changed on disk and records the names asked about.
class FakeFileChangePrompt : public FileChangePrompt {
public:
    bool askReload(const QString &name, bool, QWidget *) override
    {
        reloadAsked.append(name);
        return reload;
    }
    bool askOverwrite(const QString &name, QWidget *) override
    {
        overwriteAsked.append(name);
        return overwrite;
    }

    bool reload = true;
    bool overwrite = true;
    QStringList reloadAsked;
    QStringList overwriteAsked;
};

// A root wired to fakes, with its settings and files in a fresh folder.
struct AppFixture {
    AppFixture() : dir(testing::makeScratchDir()) {}

    // Creates the root; files the test wants it to find on start are written before.
    QuilvaneApp &start(Brightness systemBrightness = Brightness::light)
    {
        QuilvaneAppOptions options;
        options.settingsPath = settingsPath();
        options.fileDialogs = &dialogs;
        options.shareFacility = &share;
        options.unsavedPrompt = &prompt;
        options.urlLauncher = &urls;
        options.recoveryPrompt = &recovery;
        options.fileChangePrompt = &fileChange;
        options.systemBrightness = [this] { return brightness; };
        brightness = systemBrightness;
        app = std::make_unique<QuilvaneApp>(options);
        return *app;
    }

    // Starts the root and shows its window at the given size; false when it never showed.
    bool showAt(int width, int height)
    {
        HomeScreen &screen = start().homeScreen();
        screen.resize(width, height);
        screen.show();
        return QTest::qWaitForWindowExposed(&screen);
    }

    QString settingsPath() const { return dir.filePath(QStringLiteral("settings.ini")); }

    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    FakeFileDialogs dialogs;
    FakeShareFacility share;
    FakeUnsavedPrompt prompt;
    FakeUrlLauncher urls;
    FakeRecoveryPrompt recovery;
    FakeFileChangePrompt fileChange;
    Brightness brightness = Brightness::light; // what the fake operating system reports
    std::unique_ptr<QuilvaneApp> app;
};

} // namespace quilvane
