#pragma once

#include <QString>

#include <exception>
#include <string>

namespace quilvane {

// Thrown when a vertical-text object is used out of order (queried before layout, read before
// it holds a value). The message is fixed per misuse so callers and tests can compare it.
class StateError : public std::exception {
public:
    explicit StateError(const QString &message) : m_message(message), m_utf8(message.toStdString())
    {
    }

    const char *what() const noexcept override { return m_utf8.c_str(); }
    const QString &message() const { return m_message; }

private:
    QString m_message;
    std::string m_utf8;
};

} // namespace quilvane
