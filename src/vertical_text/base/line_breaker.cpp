#include "vertical_text/base/line_breaker.h"

#include "vertical_text/base/state_error.h"

namespace quilvane {

LineBreaker::LineBreaker(const QString &text)
    : m_text(text), m_finder(QTextBoundaryFinder::Grapheme, m_text)
{
}

bool LineBreaker::isBreakChar(QStringView cluster)
{
    // A CR LF pair is one cluster; it ends a line just like a lone line feed.
    return cluster == u" " || cluster == u"\n" || cluster == u"\r\n";
}

int LineBreaker::lineBreakLength(QStringView text)
{
    if (!text.endsWith(u'\n'))
        return 0;
    return text.endsWith(u"\r\n") ? 2 : 1;
}

int LineBreaker::trailingBreakLength(QStringView text)
{
    if (text.endsWith(u' '))
        return 1;
    return lineBreakLength(text);
}

bool LineBreaker::startsWithBreak(QStringView text)
{
    return text.startsWith(u' ') || text.startsWith(u'\n') || text.startsWith(u"\r\n");
}

bool LineBreaker::isUpright(char32_t c)
{
    if (c >= 0x1800 && c < 0x2060)
        return false;
    if (c < 0x1100)
        return false;
    if (c <= 0x11FF)
        return true;
    if (c >= 0x2E80 && c <= 0x9FFF) {
        const bool sideways = (c >= 0x3000 && c <= 0x301C) || (c >= 0x3251 && c <= 0x325F)
                              || (c >= 0x32B1 && c <= 0x32BF);
        return !sideways;
    }
    return (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || c > 0x1F000;
}

bool LineBreaker::moveNext()
{
    m_hasCurrent = false;
    if (m_done) {
        m_current = {};
        return false;
    }
    if (m_pending) {
        m_current = std::move(*m_pending);
        m_pending.reset();
        m_hasCurrent = true;
        return true;
    }
    const auto takeBuffer = [this](qsizetype end) {
        m_current = {m_text.mid(m_bufferStart, end - m_bufferStart), false};
        m_bufferStart = end;
        m_hasCurrent = true;
    };
    while (true) {
        const qsizetype start = m_position;
        const qsizetype end = start < m_text.size() ? m_finder.toNextBoundary() : -1;
        if (end < 0) {
            const bool empty = m_bufferStart == m_text.size();
            takeBuffer(m_text.size());
            m_done = true;
            m_hasCurrent = !empty;
            return !empty;
        }
        m_position = end;
        const QStringView cluster = QStringView(m_text).sliced(start, end - start);
        if (isBreakChar(cluster)) {
            takeBuffer(end);
            return true;
        }
        char32_t first = cluster.front().unicode();
        if (cluster.size() > 1 && cluster[0].isHighSurrogate() && cluster[1].isLowSurrogate())
            first = QChar::surrogateToUcs4(cluster[0], cluster[1]);
        if (isUpright(first)) {
            if (m_bufferStart == start) {
                m_current = {cluster.toString(), true};
                m_bufferStart = end;
                m_hasCurrent = true;
            } else {
                takeBuffer(start);
                m_pending = RotatableString{cluster.toString(), true};
                m_bufferStart = end;
            }
            return true;
        }
    }
}

const RotatableString &LineBreaker::current() const
{
    if (!m_hasCurrent)
        throw StateError(
            QStringLiteral("Current is undefined before moveNext is called or after last element."));
    return m_current;
}

BreakSegments::Iterator::Iterator(const QString &text) : m_breaker(std::make_shared<LineBreaker>(text))
{
    if (!m_breaker->moveNext())
        m_breaker.reset();
}

BreakSegments::Iterator &BreakSegments::Iterator::operator++()
{
    if (m_breaker && !m_breaker->moveNext())
        m_breaker.reset();
    return *this;
}

} // namespace quilvane
