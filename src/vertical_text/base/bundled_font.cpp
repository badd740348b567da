#include "vertical_text/base/bundled_font.h"

#include <QFontDatabase>
#include <QGuiApplication>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initFontResources()
{
    Q_INIT_RESOURCE(fonts);
}

namespace quilvane {

namespace {

const QString bundledFontPath = QStringLiteral(":/fonts/NotoSansMongolian-Regular.ttf");

} // namespace

QString registerBundledFonts()
{
    // Fonts can only be registered once the application object exists; until then the answer is
    // empty and a later call tries again.
    static QString family;
    if (family.isEmpty() && QGuiApplication::instance()) {
        initFontResources();
        const int id = QFontDatabase::addApplicationFont(bundledFontPath);
        const QStringList families =
            id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            family = families.first();
    }
    return family;
}

QStringList fontFamilyList(const QString &requestedFamily, const QStringList &fallback)
{
    QStringList families;
    const auto add = [&families](const QString &family) {
        if (!family.isEmpty() && !families.contains(family))
            families.append(family);
    };
    add(requestedFamily);
    add(registerBundledFonts());
    for (const QString &family : fallback) {
        if (!fallbackFamilies().contains(family))
            add(family);
    }
    for (const QString &family : fallbackFamilies())
        add(family);
    return families;
}

QStringList withColourEmoji(QStringList families)
{
    for (const QString &family : colourEmojiFamilies())
        families.removeAll(family);
    qsizetype at = families.indexOf(QStringLiteral("sans-serif"));
    if (at < 0)
        at = families.size();
    for (const QString &family : colourEmojiFamilies())
        families.insert(at++, family);
    return families;
}

} // namespace quilvane
