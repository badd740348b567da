#include "vertical_text/base/line_breaker.h"

#include "vertical_text/base/state_error.h"

#include <utility>

namespace quilvane {

LineBreaker::LineBreaker(const QString &text) : m_text(text) {}

bool LineBreaker::isBreakChar(QStringView cluster)
{
    // A CR LF pair is one cluster; it ends a line just like a lone line feed. Compared unit by
    // unit: this runs for every cluster of the text.
    if (cluster.size() == 1)
        return cluster.front() == u' ' || cluster.front() == u'\n';
    return cluster.size() == 2 && cluster.front() == u'\r' && cluster.back() == u'\n';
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

namespace {

// Code points below U+1F000 that are shown as emoji by default (Emoji_Presentation=Yes).
constexpr std::pair<char32_t, char32_t> emojiPresentationRanges[] = {
    {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE},
    {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1},
    {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4},
    {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA}, {0x26FD, 0x26FD},
    {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E},
    {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
};

constexpr char16_t emojiPresentationSelector = 0xFE0F;
constexpr char16_t combiningEnclosingKeycap = 0x20E3;

bool hasEmojiPresentation(char32_t c)
{
    for (const auto &[first, last] : emojiPresentationRanges) {
        if (c < first)
            return false;
        if (c <= last)
            return true;
    }
    return false;
}

char32_t firstCodePoint(QStringView text)
{
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text.front().unicode();
}

} // namespace

bool LineBreaker::isUprightCluster(QStringView cluster)
{
    return !cluster.isEmpty() && (isUpright(firstCodePoint(cluster)) || isEmojiCluster(cluster));
}

bool LineBreaker::isEmojiCluster(QStringView cluster)
{
    if (cluster.isEmpty())
        return false;
    const char32_t first = firstCodePoint(cluster);
    // Mahjong and domino tiles, playing cards, enclosed letters, pictographs and flags.
    if ((first > 0x1F000 && first <= 0x1FAFF) || hasEmojiPresentation(first))
        return true;
    // A keycap (#️⃣) or a character followed by the emoji presentation selector (❤️). Emoji
    // modifiers and joined emoji lie beyond U+1F000, so a cluster holding one has a surrogate.
    for (const QChar unit : cluster.sliced(1)) {
        if (unit == emojiPresentationSelector || unit == combiningEnclosingKeycap)
            return true;
    }
    for (qsizetype i = 1; i + 1 < cluster.size(); ++i) {
        if (cluster[i].isHighSurrogate() && cluster[i + 1].isLowSurrogate()
            && QChar::surrogateToUcs4(cluster[i], cluster[i + 1]) >= 0x1F3FB)
            return true;
    }
    return false;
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
    const auto takeBuffer = [this](qsizetype end, bool continuesWord = false) {
        m_current = {m_text.mid(m_bufferStart, end - m_bufferStart), false, continuesWord};
        m_bufferStart = end;
        m_hasCurrent = true;
    };
    while (true) {
        const qsizetype start = m_position;
        const qsizetype end = nextClusterEnd();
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
        if (isUprightCluster(cluster)) {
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
        if (end - m_bufferStart >= maxSegmentLength) {
            takeBuffer(end, true);
            return true;
        }
    }
}

bool LineBreaker::continuesEmojiCluster(qsizetype at) const
{
    const QChar before = m_text.at(at - 1);
    const QChar next = m_text.at(at);
    if (before.isHighSurrogate() && next.isLowSurrogate())
        return true;
    if (before.category() == QChar::Other_Control)
        return false; // a control character is a cluster of its own
    // A joiner, a presentation selector, a keycap, or a skin tone, and a picture after a joiner.
    const bool skinTone = next.unicode() == 0xD83C && at + 1 < m_text.size()
                          && m_text.at(at + 1).unicode() >= 0xDFFB
                          && m_text.at(at + 1).unicode() <= 0xDFFF;
    return next == QChar(0x200D) || next == QChar(0xFE0E) || next == QChar(0xFE0F)
           || next == QChar(combiningEnclosingKeycap) || skinTone
           || (before == QChar(0x200D) && next.isHighSurrogate());
}

qsizetype LineBreaker::nextClusterEnd()
{
    const qsizetype start = m_position;
    if (start >= m_text.size())
        return -1;
    // A control character other than a carriage return is a cluster of its own. A text of
    // nothing but those (NUL bytes) never needs the finder, which would first look at all of it.
    const QChar first = m_text.at(start);
    if (first.category() == QChar::Other_Control && first != u'\r')
        return start + 1;
    if (!m_finder)
        m_finder.emplace(QTextBoundaryFinder::Grapheme, m_text);
    m_finder->setPosition(start);
    qsizetype end = m_finder->toNextBoundary();
    // After a Khmer character the finder parts text at every code unit up to the next letter
    // of another script, so what it gives would depend on where the text it looks at starts.
    // A cluster never ends inside a character or an emoji sequence.
    while (end > 0 && end < m_text.size() && continuesEmojiCluster(end))
        end = m_finder->toNextBoundary();
    if (end - start > maxSegmentLength) {
        // An endless cluster is cut between code points.
        end = start + maxSegmentLength;
        if (m_text.at(end - 1).isHighSurrogate() && m_text.at(end).isLowSurrogate())
            --end;
    }
    return end;
}

const RotatableString &LineBreaker::current() const
{
    if (!m_hasCurrent)
        throw StateError(QStringLiteral(
            "Current is undefined before moveNext is called or after last element."));
    return m_current;
}

BreakSegments::Iterator::Iterator(const QString &text)
    : m_breaker(std::make_shared<LineBreaker>(text))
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
