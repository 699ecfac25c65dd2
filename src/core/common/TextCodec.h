#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vexa::common {

// How a text file was stored, so that a file we rewrite keeps the form its other readers expect.
enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1250 };

// Files from the sites are UTF-8 when they are valid UTF-8 (a byte-order mark decides UTF-16), otherwise they
// come from the Windows tools of the sites and are in code page 1250.
QString decodeText(const QByteArray& bytes, TextEncoding* used = nullptr);

// The lines of a text whatever its line breaks (CR LF, LF or CR); the break after the last line does not
// start another one. Works on any text, broken UTF-16 included.
QStringList splitLines(const QString& text);

// Writes `text` in `encoding`. Code page 1250 cannot hold every character: when it cannot, the text is
// written as UTF-8 instead (which the reader above recognises), so that nothing is lost; `used` says which.
QByteArray encodeText(const QString& text, TextEncoding encoding, TextEncoding* used = nullptr);

QString decodeWindows1250(const QByteArray& bytes);
// False when a character has no place in code page 1250; `out` is then incomplete.
bool encodeWindows1250(const QString& text, QByteArray* out);

bool isValidUtf8(const QByteArray& bytes);

} // namespace vexa::common
