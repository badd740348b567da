#pragma once

#include <QByteArray>
#include <QString>

namespace quilvane {

// The text of a file and what is needed to write it back as it was.
struct DecodedContent {
    QString text;
    QString encoding;                  // one of the encoding names of models/document.h
    qsizetype firstInvalidOffset = -1; // byte offset of the first byte not valid in `encoding`
    bool usesCrLf = false;             // every line ends with CR LF

    friend bool operator==(const DecodedContent &, const DecodedContent &) = default;
};

// The bytes to write for a text, and the encoding they are in.
struct EncodedText {
    QByteArray bytes;
    QString encoding; // the one asked for, or "UTF-8" when that cannot hold the text
};

// Turns bytes into text and back so that a file saved unchanged keeps every byte: the
// encoding, its byte-order mark and the line endings it was read with, and even bytes that are
// not valid in it. Stateless.
class TextEncodingService {
public:
    // Detects the encoding from the bytes: UTF-8 with a mark, UTF-16 LE or BE with a mark,
    // else UTF-8, else Latin-1. UTF-8 that holds a byte not valid in it stays UTF-8 when it
    // holds valid multi-byte letters too: each invalid byte becomes the lone surrogate
    // U+DC80 + (byte - 0x80), which encode() writes back as that byte. UTF-16 code units are
    // taken as they are; a trailing odd byte is ignored.
    static DecodedContent decode(const QByteArray &bytes);

    // The text in `encoding`, with its mark; lone line feeds become CR LF when `crLf` is set.
    // A text that Latin-1 cannot hold is encoded as UTF-8.
    static EncodedText encode(const QString &text, const QString &encoding, bool crLf = false);

    // The encodings a document can be saved in, in menu order.
    static QStringList encodings();
};

} // namespace quilvane
