/*
 * Checks Document's names. fileName takes the text after the last slash or backslash, either one,
 * and gives an empty string when the path ends in a separator. With no path it falls back to a
 * fixed placeholder name. displayTitle uses that name and appends " *" when the document is
 * modified, and a new Document defaults to UTF-8.
 */
#include "models/document.h"

#include <gtest/gtest.h>

namespace quilvane {
namespace {

TEST(DocumentTest, FileNameTakesTheLastPieceForEitherSeparator)
{
    const struct {
        std::optional<QString> path;
        QString fileName;
    } cases[] = {
        {std::nullopt, u"未命名文档"_qs},   {u"C:\\docs\\a.txt"_qs, u"a.txt"_qs},
        {u"/home/u/a.txt"_qs, u"a.txt"_qs}, {u"C:\\docs/sub\\b.txt"_qs, u"b.txt"_qs},
        {u"a.txt"_qs, u"a.txt"_qs},         {u"/home/u/"_qs, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.value_or(u"(none)"_qs).toStdString());
        // A fresh Document for each case keeps a path from one case out of the next.
        Document document;
        document.filePath = c.path;
        EXPECT_EQ(document.fileName(), c.fileName);
    }
}

TEST(DocumentTest, DisplayTitleMarksAModifiedDocument)
{
    Document document;
    EXPECT_EQ(document.displayTitle(), u"未命名文档"_qs);
    EXPECT_EQ(document.encoding, u"UTF-8"_qs);
    document.filePath = u"C:\\docs\\a.txt"_qs;
    document.isModified = true;
    EXPECT_EQ(document.displayTitle(), u"a.txt *"_qs);
}

} // namespace
} // namespace quilvane
