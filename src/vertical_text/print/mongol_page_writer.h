#pragma once

#include "vertical_text/base/text_style.h"
#include "vertical_text/print/text_stretch.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPainter;

namespace quilvane {

// How the pages of a printed text look around the text.
struct PageSetup {
    double marginMillimetres = 20.0; // on every side of the paper
    bool pageNumbers = true;         // "1", "2", ... centred in the bottom margin
    std::optional<QString> header;   // drawn centred in the top margin; none by default
    // The pages to print, from 1, both included; 0 for from the first or to the last. The pages
    // before are laid out but not drawn, and keep their numbers.
    int fromPage = 0;
    int toPage = 0;
};

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::failed;
    int pages = 0;    // pages begun on the device, the one being drawn when cancelled included
    int cutWords = 0; // columns longer than the page's column height, cut at the bottom margin
};

// Prints a text in vertical columns on pages: columns run top to bottom inside the page margins
// and advance left to right, pages follow one another, and a column is never cut across pages
// (one that is longer than the page, a single word, is cut at the bottom margin). The columns are
// those MongolTextPainter lays out for the screen at the page's column height. Sizes are logical
// pixels of 1/96 inch, as on the screen, so a 24 px font prints at 18 pt.
//
// Memory stays bounded for long texts: the text is laid out a stretch of whole lines at a time
// (columns never continue past a line feed, so a stretch lays out as the whole would) and every
// column is drawn as soon as it is placed; the paint device keeps no more than its page.
class MongolPageWriter {
public:
    static constexpr double pixelsPerInch = 96.0;
    static constexpr qsizetype stretchLength = textStretchLength;

    MongolPageWriter(QString text, TextStyle style, PageSetup setup = {});

    // The page (paper) size of `device` and the area the columns take, in logical pixels from the
    // paper's top-left corner.
    static QSizeF pageSize(const QPagedPaintDevice &device);
    QRectF contentRect(QSizeF pageSize) const;

    // Draws every page with `painter`, which must be active on `device`; the caller ends it (and
    // may abort a printer first when the run was cancelled). `progress` hears code units of the
    // text drawn out of its length. Failed when a new page cannot be begun or the page leaves no
    // room for a column.
    PrintResult print(QPainter &painter, QPagedPaintDevice &device,
                      const PrintProgress &progress = {}) const;

private:
    class Run;

    QString m_text;
    TextStyle m_style;
    PageSetup m_setup;
};

} // namespace quilvane
