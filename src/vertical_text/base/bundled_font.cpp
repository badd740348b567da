/*
 * Registers the two font files bundled as Qt resources and answers questions about font families.
 * On the first call made after a QGuiApplication exists, both files are registered, and their
 * family names are cached in one static that the two public getters read. fontFamilyList builds
 * the ordered, duplicate-free list of families to try. familyDrawing walks that list to find a
 * family that really resolves and has a given character. withColourEmoji moves the emoji families
 * just before "sans-serif".
 */
#include "vertical_text/base/bundled_font.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initFontResources()
{
    Q_INIT_RESOURCE(fonts);
}

namespace quilvane {

namespace {

const QString bundledFontPath = QStringLiteral(":/fonts/NotoSansMongolian-Regular.ttf");
const QString menksoftFontPath = QStringLiteral(":/fonts/QuilvaneMenksoft-Regular.ttf");

// The family of the font at `path` once registered, or an empty string.
QString addFont(const QString &path)
{
    // addApplicationFont returns a negative id when the file cannot be loaded; the result is then
    // an empty family name.
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families =
        id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

struct BundledFamilies {
    QString mongolian;
    QString menksoft;
};

// Fonts can only be registered once the application object exists; until then the answer is
// empty and a later call tries again.
const BundledFamilies &bundledFamilies()
{
    static BundledFamilies families;
    // The check looks only at the Mongolian family. While it is empty, each call with an
    // application present registers both files again.
    if (families.mongolian.isEmpty() && QGuiApplication::instance()) {
        initFontResources();
        families.mongolian = addFont(bundledFontPath);
        families.menksoft = addFont(menksoftFontPath);
    }
    return families;
}

} // namespace

QString registerBundledFonts()
{
    return bundledFamilies().mongolian;
}

QString menksoftDisplayFamily()
{
    return bundledFamilies().menksoft;
}

QStringList fontFamilyList(const QString &requestedFamily, const QStringList &fallback)
{
    QStringList families;
    const auto add = [&families](const QString &family) {
        if (!family.isEmpty() && !families.contains(family))
            families.append(family);
    };
    add(requestedFamily);
    add(menksoftDisplayFamily());
    for (const QString &family : systemMongolianFamilies())
        add(family);
    add(registerBundledFonts());
    // Entries that fallbackFamilies() also holds are skipped here so that they appear later in its
    // fixed order. For example, {"SimSun", "Foo"} gives "Foo", then "PingFang SC", "Microsoft
    // YaHei", "SimSun", "sans-serif".
    for (const QString &family : fallback) {
        if (!fallbackFamilies().contains(family))
            add(family);
    }
    for (const QString &family : fallbackFamilies())
        add(family);
    return families;
}

bool isFamilyInstalled(const QString &family)
{
    return QFontDatabase::hasFamily(family);
}

QString familyDrawing(const QString &requestedFamily, QChar sample)
{
    for (const QString &family : fontFamilyList(requestedFamily)) {
        if (!isFamilyInstalled(family))
            continue;
        const QRawFont font = QRawFont::fromFont(QFont(family));
        // The font Qt resolves may belong to another family, so a family counts only when the
        // resolved name matches it exactly.
        if (font.familyName() == family && font.supportsCharacter(sample))
            return family;
    }
    return {};
}

QStringList withColourEmoji(QStringList families)
{
    // The emoji families are removed first, so inserting them again neither duplicates them nor
    // leaves them in an earlier place.
    for (const QString &family : colourEmojiFamilies())
        families.removeAll(family);
    qsizetype at = families.indexOf(QStringLiteral("sans-serif"));
    if (at < 0)
        at = families.size();
    // at++ keeps the emoji families in their listed order: {"A", "sans-serif"} becomes {"A", "Noto
    // Color Emoji", "Segoe UI Emoji", "sans-serif"}.
    for (const QString &family : colourEmojiFamilies())
        families.insert(at++, family);
    return families;
}

} // namespace quilvane
