/*
 * Derives an edit from two editing values by trimming their common start and then their common
 * end.
 */
#include "vertical_text/editing/edit.h"

#include "vertical_text/base/common_affixes.h"

namespace quilvane {

Edit Edit::between(const TextEditingValue &before, const TextEditingValue &after)
{
    const qsizetype prefix = commonPrefixLength(before.text, after.text);
    // The suffix is sought only past the prefix, so no code unit is counted twice. For example,
    // "aa" to "aaa" gives prefix 2 and suffix 0, inserting "a" at 2.
    const qsizetype suffix = commonSuffixLength(QStringView(before.text).sliced(prefix),
                                                QStringView(after.text).sliced(prefix));
    const qsizetype insertedLength = after.text.size() - prefix - suffix;
    // The kind is other because nothing here tells typing from deleting.
    return {int(prefix),
            int(before.text.size() - prefix - suffix),
            after.text.mid(prefix, insertedLength),
            before.selection,
            after.selection,
            EditKind::other};
}

} // namespace quilvane
