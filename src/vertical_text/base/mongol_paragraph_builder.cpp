#include "vertical_text/base/mongol_paragraph_builder.h"

namespace quilvane {

MongolParagraphBuilder::MongolParagraphBuilder(const TextStyle &paragraphStyle,
                                               MongolTextAlign textAlign, double textScaleFactor,
                                               std::optional<int> maxLines,
                                               std::optional<QString> ellipsis)
    : m_paragraphStyle(paragraphStyle), m_textAlign(textAlign),
      m_textScaleFactor(textScaleFactor), m_maxLines(maxLines), m_ellipsis(std::move(ellipsis)),
      m_cache(ShapedRunCache::shared())
{
}

MongolParagraphBuilder::~MongolParagraphBuilder() = default;

void MongolParagraphBuilder::setShapedRunCache(std::shared_ptr<ShapedRunCache> cache)
{
    m_cache = cache ? std::move(cache) : ShapedRunCache::shared();
}

void MongolParagraphBuilder::pushStyle(const TextStyle &) {}
void MongolParagraphBuilder::pop() {}
void MongolParagraphBuilder::addText(const QString &) {}

std::unique_ptr<MongolParagraph> MongolParagraphBuilder::build()
{
    return std::unique_ptr<MongolParagraph>(new MongolParagraph());
}

int MongolParagraphBuilder::internStyle(const TextStyle &) { return -1; }

} // namespace quilvane
