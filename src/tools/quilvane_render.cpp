// quilvane-render: lays a UTF-8 text file out in vertical Mongolian columns with the bundled
// font and writes the result as a PNG image.
#include "vertical_text/base/bundled_font.h"
#include "vertical_text/base/mongol_text_painter.h"
#include "vertical_text/base/text_span.h"
#include "vertical_text/base/text_style.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

using namespace quilvane;

constexpr int margin = 16;
constexpr int maxImageSide = 32767;
constexpr qint64 maxImagePixels = 100'000'000;

const char usage[] =
    "usage: quilvane-render IN.txt OUT.png [--height PX] [--font-size PX] [--theme light|dark]\n"
    "Lays a UTF-8 text out in vertical columns (top to bottom, advancing left to right) and\n"
    "writes it as a PNG image. Defaults: --height 800, --font-size 24, --theme light.\n";

struct Options {
    QString input;
    QString output;
    int height = 800;
    double fontSize = 24.0;
    bool dark = false;
};

// A failure the user can fix; its message is printed after the program name.
struct UsageError {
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
        if (optionsEnded || !argument.startsWith(QStringLiteral("--"))) {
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
        if (argument != QStringLiteral("--height") && argument != QStringLiteral("--font-size")
            && argument != QStringLiteral("--theme"))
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError{QStringLiteral("cannot read \"%1\": %2").arg(path, file.errorString())};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw UsageError{QStringLiteral("cannot read \"%1\": %2").arg(path, file.errorString())};

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw UsageError{QStringLiteral("\"%1\" is not valid UTF-8 text").arg(path)};
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The layout breaks columns at line feeds only; a CR LF pair is one character to it.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

QImage render(const Options &options, const QString &text)
{
    const QString family = registerBundledFonts();
    if (family.isEmpty())
        throw UsageError{QStringLiteral("the bundled Mongolian font could not be loaded")};
    const QColor background = options.dark ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white);
    const QColor foreground = options.dark ? QColor(0xE6, 0xE6, 0xE6) : QColor(Qt::black);

    TextStyle style;
    style.fontFamily = family;
    style.fontSize = options.fontSize;
    style.color = foreground;
    MongolTextPainter painter(TextSpan{text, style, {}});
    painter.layout(0.0, options.height - 2.0 * margin);

    const double textWidth = std::ceil(painter.width());
    const double width = textWidth + 2.0 * margin;
    if (width > maxImageSide || width * options.height > maxImagePixels)
        throw UsageError{QStringLiteral("the text needs an image %1 pixels wide at height %2, "
                                        "more than one image can hold; give a larger --height "
                                        "or a smaller --font-size")
                             .arg(width)
                             .arg(options.height)};

    QImage image(int(width), options.height, QImage::Format_RGB32);
    if (image.isNull())
        throw UsageError{QStringLiteral("not enough memory for a %1 × %2 image")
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
    // A failed write leaves whatever was at the path before untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw UsageError{QStringLiteral("cannot write \"%1\": %2").arg(path, file.errorString())};
    if (!image.save(&file, "PNG") || !file.commit())
        throw UsageError{QStringLiteral("cannot write \"%1\": %2").arg(path, file.errorString())};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        std::fputs(usage, stdout);
        return 0;
    }
    try {
        const Options options = parseArguments(arguments);
        const QString text = readUtf8Text(options.input);
        writePng(render(options, text), options.output);
        return 0;
    } catch (const UsageError &error) {
        std::fprintf(stderr, "quilvane-render: %s\n", qUtf8Printable(error.message));
        if (error.message.contains(QStringLiteral("option")) || error.message.startsWith("--")
            || error.message.startsWith(QStringLiteral("expected")))
            std::fputs(usage, stderr);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "quilvane-render: %s\n", error.what());
    }
    return 1;
}
