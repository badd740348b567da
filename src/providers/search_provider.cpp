#include "providers/search_provider.h"

#include "services/search_service.h"

namespace quilvane {

SearchProvider::SearchProvider(QObject *parent) : QObject(parent) {}

QString SearchProvider::matchInfo() const
{
    return {};
}

void SearchProvider::show() {}
void SearchProvider::showWithReplace() {}
void SearchProvider::hide() {}
void SearchProvider::toggleReplace() {}
void SearchProvider::toggleCaseSensitive(const QString &) {}
void SearchProvider::updateKeyword(const QString &, const QString &) {}
void SearchProvider::updateReplacement(const QString &) {}
void SearchProvider::nextMatch() {}
void SearchProvider::previousMatch() {}

std::optional<QString> SearchProvider::replaceCurrent(const QString &)
{
    return std::nullopt;
}

std::optional<ReplaceResult> SearchProvider::replaceAllMatches(const QString &)
{
    return std::nullopt;
}

void SearchProvider::performSearch(const QString &) {}

} // namespace quilvane
