#pragma once

// Stand-ins for the user and the platform in file tests: dialogs that answer from a script,
// a share facility that records what it was given, and a capture of debug-log lines.

#include "services/file_dialogs.h"
#include "services/share_facility.h"
#include "support/scratch_dir.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <deque>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

// Readable failure messages for QString comparisons.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace quilvane::testing {

// Answers each dialog with the next scripted answer: a path, or none for "cancel".
// A dialog opened without a scripted answer is cancelled.
class FakeFileDialogs : public FileDialogs {
public:
    struct SaveRequest {
        QString title;
        QString suggestedName;
    };

    void willChoose(const QString &path) { m_answers.push_back(path); }
    void willCancel() { m_answers.push_back(std::nullopt); }

    std::optional<QString> pickFileToOpen(const QStringList &extensions) override
    {
        openRequests.append(extensions);
        return nextAnswer();
    }

    std::optional<QString> pickFileToSave(const QString &title,
                                          const QString &suggestedName) override
    {
        saveRequests.push_back({title, suggestedName});
        return nextAnswer();
    }

    QList<QStringList> openRequests;
    std::vector<SaveRequest> saveRequests;

private:
    std::optional<QString> nextAnswer()
    {
        if (m_answers.empty())
            return std::nullopt;
        std::optional<QString> answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::deque<std::optional<QString>> m_answers;
};

class FakeShareFacility : public ShareFacility {
public:
    bool shareFile(const QString &path, const QString &subject, QString *error) override
    {
        shared.push_back({path, subject});
        if (!failWith.isEmpty() && error)
            *error = failWith;
        return failWith.isEmpty();
    }

    std::vector<std::pair<QString, QString>> shared; // path, subject
    QString failWith;
};

// Collects the messages written through qDebug/qWarning while it lives.
class LogCapture {
public:
    LogCapture() { m_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        lines().clear();
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        lines().append(message);
    }

    QtMessageHandler m_previous = nullptr;
};

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace quilvane::testing
