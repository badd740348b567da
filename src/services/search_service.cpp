#include "services/search_service.h"

namespace quilvane {

QList<SearchMatch> SearchService::findAll(const QString &, const QString &, bool)
{
    return {};
}

ReplaceResult SearchService::replaceAll(const QString &text, const QString &, const QString &,
                                        bool)
{
    return {text, 0};
}

QString SearchService::replaceSingle(const QString &text, const SearchMatch &, const QString &)
{
    return text;
}

TextStats SearchService::getTextStats(const QString &)
{
    return {};
}

} // namespace quilvane
