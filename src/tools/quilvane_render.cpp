// quilvane-render: lays a UTF-8 text file out in vertical Mongolian columns with the bundled
// font and writes the result as a PNG or SVG picture, or as PDF pages.
#include "providers/editor_provider.h"
#include "tools/input_file.h"
#include "tools/output_file.h"
#include "tools/utf8_text.h"
#include "vertical_text/base/bundled_font.h"
#include "vertical_text/base/text_style.h"
#include "vertical_text/print/mongol_page_writer.h"
#include "vertical_text/print/mongol_picture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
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

// Shared with MongolPicture. It sets the smallest --height and the column height, which is the
// height minus both margins.
constexpr int margin = MongolPicture::defaultMargin;
// The longest side a PNG picture may have. It bounds --height and the width computed from the
// laid-out text.
constexpr int maxImageSide = 32767;
constexpr qint64 maxImagePixels = 100'000'000;

// Plain char arrays, since main hands them straight to fputs.
const char usageLine[] =
    "Usage: quilvane-render IN.txt OUT.png|OUT.svg [--height PX] [--font-size PX]\n"
    "                       [--theme light|dark]\n"
    "       quilvane-render IN.txt OUT.pdf [--page A4|A5|Letter] [--margin MM] [--font-size PX]\n";
const char helpText[] =
    "Lays a UTF-8 text out in vertical columns (top to bottom, advancing left to right) and\n"
    "writes it as a picture or as pages, chosen by the output's extension: .svg gives an SVG\n"
    "picture, .pdf white PDF pages numbered in the footer, anything else a PNG picture.\n"
    "A picture is --height pixels high (default 800); pages are --page paper (default A4) with\n"
    "--margin millimetres on every side (default 20), and a column never goes across pages.\n"
    "Sizes are pixels of 1/96 inch; --font-size defaults to 24, --theme to light.\n"
    "OUT (or the file a link OUT points to) is replaced only when the whole result is\n"
    "written; a pipe or device is written into; OUT may not be IN.txt. A word longer than\n"
    "a column is cut at the column's end, with a warning.\n"
    "Exit status: 0 on success, 1 when reading, rendering or writing fails, 2 on wrong usage.\n";

enum class OutputFormat { png, svg, pdf };

// The format the output's name asks for; PNG for any other name, /dev/stdout included.
OutputFormat outputFormat(const QString &path)
{
    // The last suffix, lowercased, decides: "OUT.PDF" gives PDF and "notes.pdf.png" gives PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg"))
        return OutputFormat::svg;
    if (suffix == QLatin1String("pdf"))
        return OutputFormat::pdf;
    return OutputFormat::png;
}

// Defaults apply when an option is absent. The parse functions keep every given value in range.
struct Options {
    QString input;
    QString output;
    int height = 800;
    double fontSize = 24.0;
    bool dark = false;
    QPageSize::PageSizeId page = QPageSize::A4;
    double marginMillimetres = 20.0;
    QStringList given; // the options given, to check they suit the output
};

// Wrong usage: its message is printed after the program name, followed by the usage line.
struct UsageError {
    // Already phrased for the user; main adds the program name.
    QString message;
};

// A failure to read, render or write; its message is printed after the program name.
struct Failure {
    QString message;
};

// toInt refuses "800px" and "8.5". The minimum of twice the margin plus one leaves at least one
// pixel of column between the margins.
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
    // NaN passes both range comparisons, so isfinite is what refuses it.
    if (!ok || !std::isfinite(size) || size < 1.0 || size > 1000.0)
        throw UsageError{
            QStringLiteral("--font-size must be a number of pixels from 1 to 1000, not \"%1\"")
                .arg(value)};
    return size;
}

QPageSize::PageSizeId parsePage(const QString &value)
{
    // Case-insensitive, so "a4", "A4" and "Letter" are all accepted.
    const QString name = value.toLower();
    if (name == QLatin1String("a4"))
        return QPageSize::A4;
    if (name == QLatin1String("a5"))
        return QPageSize::A5;
    if (name == QLatin1String("letter"))
        return QPageSize::Letter;
    throw UsageError{
        QStringLiteral("--page must be \"A4\", \"A5\" or \"Letter\", not \"%1\"").arg(value)};
}

double parseMargin(const QString &value)
{
    bool ok = false;
    const double millimetres = value.toDouble(&ok);
    // isfinite refuses NaN, which the range test alone would let through. 0 is allowed, so text
    // can run to the paper's edge.
    if (!ok || !std::isfinite(millimetres) || millimetres < 0.0 || millimetres > 60.0)
        throw UsageError{
            QStringLiteral("--margin must be a number of millimetres from 0 to 60, not \"%1\"")
                .arg(value)};
    return millimetres;
}

// Pages have no pixel height and are always white; a picture has no paper.
void checkOptionsSuitOutput(const Options &options)
{
    // Runs only after both file names are known, because the format comes from the output's name.
    // "--page A5 out.png" is refused, and so is "--theme dark out.pdf".
    const bool pdf = outputFormat(options.output) == OutputFormat::pdf;
    for (const QString &option : options.given) {
        if (pdf && (option == QLatin1String("--height") || option == QLatin1String("--theme")))
            throw UsageError{QStringLiteral("%1 applies to PNG and SVG output; PDF pages are "
                                            "white and take their column height from --page "
                                            "and --margin")
                                 .arg(option)};
        if (!pdf && (option == QLatin1String("--page") || option == QLatin1String("--margin")))
            throw UsageError{QStringLiteral("%1 applies to PDF output only").arg(option)};
    }
}

Options parseArguments(const QStringList &arguments)
{
    Options options;
    QStringList positional;
    bool optionsEnded = false;
    // Options and file names may come in any order; index 0 is the program itself.
    for (int i = 1; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        // Everything after "--", a lone "-", and any argument without a leading dash counts as a
        // file name.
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
        // Splitting comes before the name check. "--height=900" gives name "--height" and value
        // "900". "--bogus=1" is reported as "--bogus". "--height=" gives an empty value, which
        // parseHeight refuses.
        if (const qsizetype equals = argument.indexOf('='); equals >= 0) {
            value = argument.mid(equals + 1);
            argument = argument.left(equals);
            hasValue = true;
        }
        // Single-dash options other than "-" are all unknown here; -h has already been handled in
        // main.
        if (!argument.startsWith(QStringLiteral("--"))
            || !QStringList{QStringLiteral("--height"), QStringLiteral("--font-size"),
                            QStringLiteral("--theme"), QStringLiteral("--page"),
                            QStringLiteral("--margin")}
                    .contains(argument))
            throw UsageError{QStringLiteral("unknown option \"%1\"").arg(argument)};
        if (!hasValue) {
            if (i + 1 >= arguments.size())
                throw UsageError{QStringLiteral("%1 needs a value").arg(argument)};
            // The next argument is taken as the value even when it starts with a dash. "--height
            // -5" fails in parseHeight, not as a missing value.
            value = arguments[++i];
        }
        // Recorded for checkOptionsSuitOutput. A repeated option is allowed, and its last value
        // wins.
        options.given << argument;
        if (argument == QStringLiteral("--height")) {
            options.height = parseHeight(value);
        } else if (argument == QStringLiteral("--page")) {
            options.page = parsePage(value);
        } else if (argument == QStringLiteral("--margin")) {
            options.marginMillimetres = parseMargin(value);
        } else if (argument == QStringLiteral("--font-size")) {
            options.fontSize = parseFontSize(value);
        } else if (value == QStringLiteral("light") || value == QStringLiteral("dark")) {
            options.dark = value == QStringLiteral("dark");
        } else {
            throw UsageError{
                QStringLiteral("--theme must be \"light\" or \"dark\", not \"%1\"").arg(value)};
        }
    }
    // The count is checked only after every option has parsed, so a bad option value is reported
    // first.
    if (positional.size() != 2)
        throw UsageError{QStringLiteral("expected an input file and an output file, got %1 "
                                        "file name(s)")
                             .arg(positional.size())};
    options.input = positional[0];
    options.output = positional[1];
    checkOptionsSuitOutput(options);
    return options;
}

QString readUtf8Text(const QString &path)
{
    // The same encoded bytes serve fopen and the name readInput uses in its messages.
    const std::string name = QFile::encodeName(path).toStdString();
    std::FILE *file = std::fopen(name.c_str(), "rb");
    if (!file)
        throw Failure{QStringLiteral("cannot read \"%1\": %2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
    auto read = tools::readInput(file, name);
    // Closed before the result is looked at, so neither error path below leaks the file.
    std::fclose(file);
    if (auto *error = std::get_if<tools::InputError>(&read))
        throw Failure{QStringLiteral("cannot read %1").arg(QString::fromStdString(error->message))};
    const std::string &bytes = std::get<std::string>(read);

    // The same strict reading as quilvane-convert; a leading byte-order mark is dropped.
    const tools::Utf8DecodeResult decoded = tools::decodeUtf8(bytes);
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

TextStyle textStyle(const Options &options, const QString &text, const QColor &foreground)
{
    // An empty family is how registerBundledFonts signals that no font could be registered.
    const QString family = registerBundledFonts();
    if (family.isEmpty())
        throw Failure{QStringLiteral("the bundled Mongolian font could not be loaded")};
    TextStyle style;
    // The editor's own test: a text with Menksoft codes asks for the Menksoft family, after
    // which the family list brings the bundled Menksoft display font.
    style.fontFamily =
        EditorProvider::containsMenksoft(text) ? EditorProvider::menksoftFont() : family;
    style.fontSize = options.fontSize;
    style.color = foreground;
    return style;
}

void warnOfCutWords(int cutWords, double columnHeight)
{
    // Silent when nothing was cut. The column height is in pixels: the picture height minus both
    // margins, or the page content height.
    if (cutWords > 0)
        std::fprintf(stderr,
                     "quilvane-render: warning: %d word(s) longer than the column (%g pixels) "
                     "cut at its end; give a larger --height or a smaller --font-size\n",
                     cutWords, columnHeight);
}

// The picture as PNG or SVG bytes.
QByteArray renderPicture(const Options &options, const QString &text)
{
    // Dark mode swaps in a near-black background with light grey text; light mode is black on
    // white.
    const QColor background = options.dark ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white);
    const QColor foreground = options.dark ? QColor(0xE6, 0xE6, 0xE6) : QColor(Qt::black);
    MongolPicture picture(text, textStyle(options, text, foreground), options.height, margin);
    // Measuring comes first, because cutWords and width depend on the layout.
    picture.measure();
    warnOfCutWords(picture.cutWords(), options.height - 2 * margin);

    // Everything is rendered into memory. Nothing reaches the output until the whole result
    // exists, and writeOutput then replaces it in one step.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // SVG skips the size limits below, since no pixel image is made.
    if (outputFormat(options.output) == OutputFormat::svg) {
        if (picture.writeSvg(buffer, background, QFileInfo(options.input).fileName())
            != PrintOutcome::done)
            throw Failure{QStringLiteral("cannot encode the picture as SVG")};
        return bytes;
    }
    // Held in 64 bits so the width-times-height product cannot overflow, whatever width the text
    // needs.
    const qint64 width = picture.width();
    if (width > maxImageSide || width * options.height > maxImagePixels)
        throw Failure{QStringLiteral("the text needs an image %1 pixels wide at height %2, "
                                     "more than one image can hold; give a larger --height "
                                     "or a smaller --font-size")
                          .arg(width)
                          .arg(options.height)};
    const QImage image = picture.toImage(background);
    // A null image means its pixels could not be allocated.
    if (image.isNull())
        throw Failure{
            QStringLiteral("not enough memory for a %1 × %2 image").arg(width).arg(options.height)};
    if (!image.save(&buffer, "PNG"))
        throw Failure{QStringLiteral("cannot encode the image as PNG")};
    return bytes;
}

// White pages with black text, numbered in the footer.
QByteArray renderPages(const Options &options, const QString &text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(options.page));
    // Zero writer margins leave setup.marginMillimetres as the only margin on each page.
    pdf.setPageMargins(QMarginsF());
    pdf.setTitle(QFileInfo(options.input).fileName());
    pdf.setCreator(QStringLiteral("quilvane-render"));
    PageSetup setup;
    setup.marginMillimetres = options.marginMillimetres;
    const MongolPageWriter writer(text, textStyle(options, text, Qt::black), setup);
    QPainter painter(&pdf);
    const PrintResult result = writer.print(painter, pdf);
    // The painter must end before the PDF bytes are complete. A failed end counts as a failure
    // just like a layout failure.
    if (!painter.end() || result.outcome != PrintOutcome::done)
        throw Failure{QStringLiteral("cannot lay the text out on %1 pages with %2 mm margins")
                          .arg(QPageSize::name(options.page))
                          .arg(options.marginMillimetres)};
    // For pages, the warning gives the height of one page's content area.
    warnOfCutWords(result.cutWords, writer.contentRect(MongolPageWriter::pageSize(pdf)).height());
    return bytes;
}

void writeOutput(const QByteArray &bytes, const QString &path)
{
    // A failed write leaves whatever was at the path before untouched.
    if (const auto error =
            tools::writeOutputFile(QFile::encodeName(path).toStdString(),
                                   std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        throw Failure{QStringLiteral("cannot write \"%1\": %2")
                          .arg(path, QString::fromLocal8Bit(error->c_str()))};
}

} // namespace

int main(int argc, char **argv)
{
    // Installed first, before anything can create the temporary output file.
    tools::removeTemporaryOnInterrupt();
    // Renders without a display, unless the user has set a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Any argument equal to --help or -h, wherever it stands, shows help without parsing the rest.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        std::fputs(usageLine, stdout);
        std::fputs(helpText, stdout);
        return 0;
    }
    try {
        const Options options = parseArguments(arguments);
        // Checked before reading or rendering, so this clash costs nothing and writes nothing.
        if (tools::isSameFile(QFile::encodeName(options.input).toStdString(),
                              QFile::encodeName(options.output).toStdString()))
            throw Failure{QStringLiteral("\"%1\" is the input file; name another output, nothing "
                                         "was written")
                              .arg(options.output)};
        const QString text = readUtf8Text(options.input);
        // PDF goes through renderPages; PNG and SVG go through renderPicture.
        writeOutput(outputFormat(options.output) == OutputFormat::pdf
                        ? renderPages(options, text)
                        : renderPicture(options, text),
                    options.output);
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
