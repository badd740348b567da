// quilvane-render: lays a UTF-8 text file out in vertical Mongolian columns with the bundled
// font and writes the result as a PNG image.
#include "tools/input_file.h"
#include "tools/output_file.h"
#include "tools/utf8_text.h"
#include "vertical_text/base/bundled_font.h"
#include "vertical_text/base/mongol_line_metrics.h"
#include "vertical_text/base/mongol_text_painter.h"
#include "vertical_text/base/text_span.h"
#include "vertical_text/base/text_style.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <variant>

namespace {

using namespace quilvane;

constexpr int margin = 16;
constexpr int maxImageSide = 32767;
constexpr qint64 maxImagePixels = 100'000'000;

const char usageLine[] =
    "Usage: quilvane-render IN.txt OUT.png [--height PX] [--font-size PX] [--theme light|dark]\n";
const char helpText[] =
    "Lays a UTF-8 text out in vertical columns (top to bottom, advancing left to right) and\n"
    "writes it as a PNG image. Defaults: --height 800, --font-size 24, --theme light.\n"
    "OUT.png (or the file a link OUT.png points to) is replaced only when the whole image is\n"
    "written; a pipe or device is written into; OUT.png may not be IN.txt. A word longer than\n"
    "a column is cut at the column's end, with a warning.\n"
    "Exit status: 0 on success, 1 when reading, rendering or writing fails, 2 on wrong usage.\n";

struct Options {
    QString input;
    QString output;
    int height = 800;
    double fontSize = 24.0;
    bool dark = false;
};

// Wrong usage: its message is printed after the program name, followed by the usage line.
struct UsageError {
    QString message;
};

// A failure to read, render or write; its message is printed after the program name.
struct Failure {
    QString message;
};

int parseHeight(const QString &value)
{
    bool ok = false;
    const int height = value.toInt(&ok);
    if (!ok || height < 2 * margin + 1 || height > maxImageSide)
        throw UsageError{QStringLiteral("--height must be a whole number of pixels from %1 to %2, "
                                        "not \"%3\"")
                             .arg(2 * margin + 1)
                             .arg(maxImageSide)
                             .arg(value)};
    return height;
}

double parseFontSize(const QString &value)
{
    bool ok = false;
    const double size = value.toDouble(&ok);
    if (!ok || !std::isfinite(size) || size < 1.0 || size > 1000.0)
        throw UsageError{
            QStringLiteral("--font-size must be a number of pixels from 1 to 1000, not \"%1\"")
                .arg(value)};
    return size;
}

Options parseArguments(const QStringList &arguments)
{
    Options options;
    QStringList positional;
    bool optionsEnded = false;
    for (int i = 1; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        if (optionsEnded || argument == u"-" || !argument.startsWith(u'-')) {
            positional << argument;
            continue;
        }
        if (argument == QStringLiteral("--")) {
            optionsEnded = true; // file names that start with "--" follow
            continue;
        }
        QString value;
        bool hasValue = false;
        if (const qsizetype equals = argument.indexOf('='); equals >= 0) {
            value = argument.mid(equals + 1);
            argument = argument.left(equals);
            hasValue = true;
        }
        if (!argument.startsWith(QStringLiteral("--"))
            || (argument != QStringLiteral("--height") && argument != QStringLiteral("--font-size")
                && argument != QStringLiteral("--theme")))
            throw UsageError{QStringLiteral("unknown option \"%1\"").arg(argument)};
        if (!hasValue) {
            if (i + 1 >= arguments.size())
                throw UsageError{QStringLiteral("%1 needs a value").arg(argument)};
            value = arguments[++i];
        }
        if (argument == QStringLiteral("--height")) {
            options.height = parseHeight(value);
        } else if (argument == QStringLiteral("--font-size")) {
            options.fontSize = parseFontSize(value);
        } else if (value == QStringLiteral("light") || value == QStringLiteral("dark")) {
            options.dark = value == QStringLiteral("dark");
        } else {
            throw UsageError{
                QStringLiteral("--theme must be \"light\" or \"dark\", not \"%1\"").arg(value)};
        }
    }
    if (positional.size() != 2)
        throw UsageError{QStringLiteral("expected an input file and an output file, got %1 "
                                        "file name(s)")
                             .arg(positional.size())};
    options.input = positional[0];
    options.output = positional[1];
    return options;
}

QString readUtf8Text(const QString &path)
{
    const std::string name = QFile::encodeName(path).toStdString();
    std::FILE *file = std::fopen(name.c_str(), "rb");
    if (!file)
        throw Failure{QStringLiteral("cannot read \"%1\": %2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
    auto read = tools::readInput(file, name);
    std::fclose(file);
    if (auto *error = std::get_if<tools::InputError>(&read))
        throw Failure{QStringLiteral("cannot read %1").arg(QString::fromStdString(error->message))};
    const std::string &bytes = std::get<std::string>(read);

    // The same strict reading as quilvane-convert; a leading byte-order mark is dropped.
    const tools::Utf8DecodeResult decoded =
        tools::decodeUtf8(bytes);
    if (decoded.errorOffset)
        throw Failure{QStringLiteral("\"%1\" is not valid UTF-8 text (invalid UTF-8 at byte "
                                     "offset %2)")
                          .arg(path)
                          .arg(qulonglong(*decoded.errorOffset))};
    QString text = QString::fromStdU16String(decoded.text);
    // The layout breaks columns at line feeds only; a CR LF pair is one character to it.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

// Columns longer than the column height: each holds a single word that does not fit and is cut
// at the image's edge.
int countCutWords(MongolTextPainter &painter, double columnHeight)
{
    int count = 0;
    for (const MongolLineMetrics &line : painter.computeLineMetrics()) {
        if (line.height > columnHeight + 0.5)
            ++count;
    }
    return count;
}

QImage render(const Options &options, const QString &text, int *cutWords)
{
    const QString family = registerBundledFonts();
    if (family.isEmpty())
        throw Failure{QStringLiteral("the bundled Mongolian font could not be loaded")};
    const QColor background = options.dark ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white);
    const QColor foreground = options.dark ? QColor(0xE6, 0xE6, 0xE6) : QColor(Qt::black);

    TextStyle style;
    style.fontFamily = family;
    style.fontSize = options.fontSize;
    style.color = foreground;
    MongolTextPainter painter(TextSpan{text, style, {}});
    const double columnHeight = options.height - 2.0 * margin;
    painter.layout(0.0, columnHeight);
    *cutWords = countCutWords(painter, columnHeight);

    // Whole pixels, so that a wide figure never prints in exponent form.
    const double exactWidth = std::ceil(painter.width()) + 2.0 * margin;
    const qint64 width = std::isfinite(exactWidth) && exactWidth < 1e15 ? qint64(exactWidth)
                                                                         : qint64(1e15);
    if (width > maxImageSide || width * options.height > maxImagePixels)
        throw Failure{QStringLiteral("the text needs an image %1 pixels wide at height %2, "
                                     "more than one image can hold; give a larger --height "
                                     "or a smaller --font-size")
                          .arg(width)
                          .arg(options.height)};

    QImage image(int(width), options.height, QImage::Format_RGB32);
    if (image.isNull())
        throw Failure{QStringLiteral("not enough memory for a %1 × %2 image")
                          .arg(width)
                          .arg(options.height)};
    image.fill(background);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    painter.paint(canvas, QPointF(margin, margin));
    return image;
}

void writePng(const QImage &image, const QString &path)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        throw Failure{QStringLiteral("cannot encode the image as PNG")};
    // A failed write leaves whatever was at the path before untouched.
    if (const auto error = tools::writeOutputFile(
            QFile::encodeName(path).toStdString(),
            std::string_view(png.constData(), std::size_t(png.size()))))
        throw Failure{QStringLiteral("cannot write \"%1\": %2")
                          .arg(path, QString::fromLocal8Bit(error->c_str()))};
}

} // namespace

int main(int argc, char **argv)
{
    tools::removeTemporaryOnInterrupt();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        std::fputs(usageLine, stdout);
        std::fputs(helpText, stdout);
        return 0;
    }
    try {
        const Options options = parseArguments(arguments);
        if (tools::isSameFile(QFile::encodeName(options.input).toStdString(),
                              QFile::encodeName(options.output).toStdString()))
            throw Failure{QStringLiteral("\"%1\" is the input file; name another output, nothing "
                                         "was written")
                              .arg(options.output)};
        const QString text = readUtf8Text(options.input);
        int cutWords = 0;
        const QImage image = render(options, text, &cutWords);
        if (cutWords > 0)
            std::fprintf(stderr,
                         "quilvane-render: warning: %d word(s) longer than the column (%d pixels) "
                         "cut at its end; give a larger --height or a smaller --font-size\n",
                         cutWords, options.height - 2 * margin);
        writePng(image, options.output);
        return 0;
    } catch (const UsageError &error) {
        std::fprintf(stderr, "quilvane-render: %s\n", qUtf8Printable(error.message));
        std::fputs(usageLine, stderr);
        std::fputs("Try 'quilvane-render --help' for more information.\n", stderr);
        return 2;
    } catch (const Failure &failure) {
        std::fprintf(stderr, "quilvane-render: %s\n", qUtf8Printable(failure.message));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "quilvane-render: %s\n", error.what());
    }
    return 1;
}
