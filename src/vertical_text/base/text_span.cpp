/*
 * Flattens a span tree into its plain text and ranks how two trees differ. Both walk the tree
 * depth-first, taking each span's own text before its children's.
 */
#include "vertical_text/base/text_span.h"

#include <algorithm>

namespace quilvane {

namespace {

void appendPlainText(const TextSpan &span, QString &out)
{
    if (span.text)
        out += *span.text;
    for (const TextSpan &child : span.children)
        appendPlainText(child, out);
}

} // namespace

QString TextSpan::toPlainText() const
{
    QString out;
    appendPlainText(*this, out);
    return out;
}

RenderComparison TextSpan::compareTo(const TextSpan &other) const
{
    if (this == &other)
        return RenderComparison::identical;
    // These checks settle layout before any child is looked at. A style that is set on one side
    // and unset on the other counts as layout, even if it holds only colours.
    if (text != other.text || children.size() != other.children.size()
        || style.has_value() != other.style.has_value())
        return RenderComparison::layout;
    RenderComparison result = style ? style->compareTo(*other.style) : RenderComparison::identical;
    if (result == RenderComparison::layout)
        return result;
    for (std::size_t i = 0; i < children.size(); ++i) {
        // std::max works because the enumerators are ordered identical < metadata < paint <
        // layout. For example, paint from one child and identical from the rest gives paint. The
        // loop stops at layout, since nothing ranks higher.
        result = std::max(result, children[i].compareTo(other.children[i]));
        if (result == RenderComparison::layout)
            return result;
    }
    return result;
}

} // namespace quilvane
