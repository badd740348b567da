#pragma once

#include "vertical_text/base/ink.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <vector>

namespace quilvane::testing {

// Pages of a PDF as pictures and text through poppler's tools (pdftoppm, pdftotext).
inline bool hasPopplerTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Every page at `dpi` (96: one pixel per logical pixel), written beside the PDF.
inline std::vector<QImage> pdfPageImages(const QString &pdfPath, int dpi = 96)
{
    const QString prefix = pdfPath + QStringLiteral("-page");
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi),
                                               QStringLiteral("-png"), pdfPath, prefix});
    std::vector<QImage> pages;
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return pages;
    QDir folder = QFileInfo(pdfPath).dir();
    // Named prefix-1.png or prefix-01.png and so on: sorted by name they are in page order.
    const QStringList names =
        folder.entryList({QFileInfo(prefix).fileName() + "-*.png"}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        pages.push_back(QImage(folder.filePath(name)));
    return pages;
}

inline QString pdfText(const QString &pdfPath)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdfPath, QStringLiteral("-")});
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Ink on a white page: any pixel noticeably darker than white.
inline bool isDark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 160;
}

// The bounding box of the dark pixels inside `area` (the whole page when null); null without any.
inline QRect darkRect(const QImage &image, QRect area)
{
    return inkRect(image, area, isDark);
}

} // namespace quilvane::testing
