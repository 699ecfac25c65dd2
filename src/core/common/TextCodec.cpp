#include "TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace vexa::common {

namespace {

// Code page 1250 from 0x80 on. The five bytes the code page leaves undefined map to the C1 control with the
// same number, as Windows itself does, so that every byte survives a read and a write.
constexpr std::array<char16_t, 128> kHigh1250 = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

const QByteArray kBomUtf8("\xEF\xBB\xBF", 3);
const QByteArray kBomUtf16LE("\xFF\xFE", 2);
const QByteArray kBomUtf16BE("\xFE\xFF", 2);

QString decodeWith(QStringConverter::Encoding enc, QByteArrayView bytes)
{
    QStringDecoder dec(enc, QStringDecoder::Flag::Stateless);
    return dec.decode(bytes);
}

} // namespace

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString s = dec.decode(bytes);
    return !dec.hasError();
}

QString decodeWindows1250(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b < 0x80 ? QChar(b) : QChar(kHigh1250[b - 0x80]));
    }
    return out;
}

bool encodeWindows1250(const QString& text, QByteArray* out)
{
    out->clear();
    out->reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            out->append(char(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < int(kHigh1250.size()); ++i) {
            if (kHigh1250[i] == u) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return false;
        out->append(char(0x80 + found));
    }
    return true;
}

QString decodeText(const QByteArray& bytes, TextEncoding* used)
{
    TextEncoding enc;
    QString text;
    if (bytes.startsWith(kBomUtf8)) {
        enc = TextEncoding::Utf8Bom;
        text = decodeWith(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    } else if (bytes.startsWith(kBomUtf16LE)) {
        enc = TextEncoding::Utf16LE;
        text = decodeWith(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    } else if (bytes.startsWith(kBomUtf16BE)) {
        enc = TextEncoding::Utf16BE;
        text = decodeWith(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    } else {
        // One pass decides and decodes: large script files are not decoded twice.
        QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = dec.decode(bytes);
        if (!dec.hasError()) {
            enc = TextEncoding::Utf8;
        } else {
            enc = TextEncoding::Windows1250;
            text = decodeWindows1250(bytes);
        }
    }
    if (used)
        *used = enc;
    return text;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QByteArray encodeText(const QString& text, TextEncoding encoding, TextEncoding* used)
{
    QByteArray out;
    TextEncoding actual = encoding;
    switch (encoding) {
    case TextEncoding::Windows1250:
        if (!encodeWindows1250(text, &out)) {
            actual = TextEncoding::Utf8;
            out = text.toUtf8();
        }
        break;
    case TextEncoding::Utf8:
        out = text.toUtf8();
        break;
    case TextEncoding::Utf8Bom:
        out = kBomUtf8 + text.toUtf8();
        break;
    case TextEncoding::Utf16LE: {
        QStringEncoder enc(QStringEncoder::Utf16LE);
        out = kBomUtf16LE + QByteArray(enc.encode(text));
        break;
    }
    case TextEncoding::Utf16BE: {
        QStringEncoder enc(QStringEncoder::Utf16BE);
        out = kBomUtf16BE + QByteArray(enc.encode(text));
        break;
    }
    }
    if (used)
        *used = actual;
    return out;
}

} // namespace vexa::common
