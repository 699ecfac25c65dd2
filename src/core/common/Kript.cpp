#include "Kript.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

namespace vexa::common {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::common", text);
}

// The site values as shipped; MONITOR.INI [PASSWORDS] overrides each of them.
struct ShippedSecret {
    const char* key;
    const char* value;
};
constexpr std::array<ShippedSecret, SiteSecrets::KeyCount> kShippedSecrets{{
    {"SELECTOR1", "PORVA58"},
    {"SELECTOR2", "BIRSK71"},
    {"SELECTOR3", "TOLM8463"},
    {"SELECTOR4", "FENU5927"},
    {"SELECTOR5", "KORPAVELD39"}, // also the audit account's password
    {"LOGIN_KEY", "Kv8tWyQe"},
}};

// The scrambler's tables. Every mask character lies in U+0800..U+0FFF, so for any password character below
// U+0800 the scrambled character lands in that block as well: never a control character, a blank or a quote,
// which the settings file could not keep. Changing a value makes every stored password unreadable.
constexpr std::array<char16_t, TKript::kStoredLength> kMask{0x0915, 0x0A2E, 0x0B1C, 0x0C27, 0x0D33,
                                                            0x0E0F, 0x0F40, 0x0857, 0x09A8, 0x0A91,
                                                            0x0B5F, 0x0C8E, 0x0D05, 0x0E2A, 0x0F62};
constexpr std::array<int, TKript::kStoredLength> kOffsets{3, -2, 5, 1, -4, 7, 2, -1, 6, -3, 4, -5, 1, 8, -2};

// What the settings file reads back unchanged: its reader trims blanks and one pair of quotes.
bool storable(const QString& value)
{
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.isSpace() || c.isSurrogate() || c == QLatin1Char('"') ||
            c == QLatin1Char('\'') || c.unicode() == 0x7F || c.unicode() >= 0xFFFE)
            return false;
    }
    return true;
}

} // namespace

SiteSecrets SiteSecrets::shipped()
{
    SiteSecrets s;
    for (int k = 0; k < KeyCount; ++k)
        s.m_values[k] = QString::fromLatin1(kShippedSecrets[k].value);
    return s;
}

SiteSecrets SiteSecrets::fromIni(const IniFile& ini)
{
    SiteSecrets s = shipped();
    for (int k = 0; k < KeyCount; ++k) {
        if (const auto v = ini.value(section(), keyName(Key(k))))
            s.m_values[k] = *v;
    }
    return s;
}

SiteSecrets SiteSecrets::fromFile(const QString& settingsPath)
{
    IniFile ini(settingsPath);
    if (!ini.load())
        return shipped();
    return fromIni(ini);
}

QString SiteSecrets::keyName(Key key)
{
    return QString::fromLatin1(kShippedSecrets[key].key);
}

QString SiteSecrets::selectorPassword(int selector) const
{
    if (selector < 1 || selector > 5)
        return QString();
    return m_values[Selector1 + selector - 1];
}

QString TKript::scrambleText(const QString& alias, const QString& key, const QString& text, Mode mode,
                             QString* error)
{
    if (alias.isEmpty() || key.isEmpty()) {
        if (error)
            *error = alias.isEmpty() ? tr("A password cannot be stored without a database alias.")
                                     : tr("A password cannot be stored without a user name.");
        return QString();
    }
    if (mode == Mode::D && text.size() > kStoredLength) {
        if (error)
            *error = tr("The stored password is longer than 15 characters and was not written by this "
                        "program.");
        return QString();
    }
    if (text.isEmpty())
        return QString();

    QString mixed;
    for (qsizetype i = key.size(); i >= 1; --i) {
        mixed += key.at(i - 1);
        mixed += alias.at(i % alias.size());
    }
    QString input = text;
    if (mode == Mode::C)
        input = (text + QString(kStoredLength, QLatin1Char(' '))).left(kStoredLength).toUpper();

    // The mixed text is repeated until it covers the longest value: a one-letter user gives only two
    // characters a round.
    QString stream;
    while (stream.size() < kStoredLength)
        stream += mixed;
    stream = stream.left(kStoredLength).toUpper();

    QString out(input.size(), Qt::Uninitialized);
    for (qsizetype i = 1; i <= input.size(); ++i) {
        const int offset = kOffsets[i % kStoredLength];
        const int x = stream.at(i - 1).unicode() ^ kMask[i - 1];
        const int c = input.at(i - 1).unicode();
        const int code = mode == Mode::C ? (c + offset) ^ x : (c ^ x) - offset;
        out[i - 1] = QChar(char16_t(code & 0xFFFF));
    }
    if (mode == Mode::D) {
        while (out.endsWith(QLatin1Char(' ')))
            out.chop(1);
    }
    return out;
}

QString TKript::kriptiraj(const QString& alias, const QString& key, const QString& text, QString* error)
{
    return scrambleText(alias, key, text, Mode::C, error);
}

QString TKript::deKriptiraj(const QString& alias, const QString& key, const QString& text, QString* error)
{
    return scrambleText(alias, key, text, Mode::D, error);
}

QString TKript::vzemiGeslo(const IniFile& ini, const QString& alias, const QString& user, QString* error)
{
    if (alias.isEmpty()) {
        if (error)
            *error = tr("A password cannot be stored without a database alias.");
        return QString();
    }
    const QString stored = ini.readString(storeSection(alias), user);
    if (stored.isEmpty())
        return QString();
    return deKriptiraj(alias, user, stored, error);
}

QString TKript::vzemiGeslo(const QString& settingsPath, const QString& alias, const QString& user,
                           QString* error)
{
    IniFile ini(settingsPath);
    if (!ini.load()) {
        if (error)
            *error = ini.error();
        return QString();
    }
    return vzemiGeslo(ini, alias, user, error);
}

bool TKript::shraniGeslo(IniFile& ini, const QString& alias, const QString& user, const QString& password,
                         const QString& currentUser, QString* error)
{
    if (password == QLatin1String("*"))
        return true;
    if (alias.isEmpty()) {
        if (error)
            *error = tr("A password cannot be stored without a database alias.");
        return false;
    }
    // The value is scrambled with the name it is filed under, so that reading it back with that name works
    // also when the user was not given.
    QString owner = user;
    if (owner.isEmpty())
        owner = currentUser.isEmpty() ? QStringLiteral("*****") : currentUser;
    QString value;
    if (!password.isEmpty()) {
        value = kriptiraj(alias, owner.toUpper(), password, error);
        if (value.isEmpty())
            return false;
        if (!storable(value)) {
            if (error)
                *error = tr("This password holds characters that the password store cannot keep.");
            return false;
        }
    }
    if (!ini.writeString(storeSection(alias), owner, value)) {
        if (error)
            *error = ini.error();
        return false;
    }
    return true;
}

bool TKript::shraniGeslo(const QString& settingsPath, const QString& alias, const QString& user,
                         const QString& password, const QString& currentUser, QString* error)
{
    if (password == QLatin1String("*"))
        return true;
    IniFile ini(settingsPath);
    if (!ini.load()) {
        if (error)
            *error = ini.error();
        return false;
    }
    if (!shraniGeslo(ini, alias, user, password, currentUser, error))
        return false;
    if (!ini.save()) {
        if (error)
            *error = ini.error();
        return false;
    }
    return true;
}

namespace {

// DES lives in OpenSSL 3's legacy provider. It is loaded into a context of our own, so the rest of the
// process keeps OpenSSL's defaults.
struct DesContext {
    OSSL_LIB_CTX* lib = nullptr;
    EVP_CIPHER* cipher = nullptr;
};

const DesContext& desContext()
{
    static DesContext ctx;
    static std::once_flag once;
    std::call_once(once, [] {
        ctx.lib = OSSL_LIB_CTX_new();
        if (!ctx.lib)
            return;
        if (!OSSL_PROVIDER_load(ctx.lib, "legacy") || !OSSL_PROVIDER_load(ctx.lib, "default"))
            return;
        ctx.cipher = EVP_CIPHER_fetch(ctx.lib, "DES-CBC", nullptr);
    });
    return ctx;
}

// The key's bytes and the cipher; null (with `error` set) when the key is not 8 characters or DES is not
// available.
const EVP_CIPHER* desKeyAndCipher(const QString& keyText, unsigned char key[8], QString* error)
{
    const QString trimmed = keyText.trimmed();
    if (trimmed.size() != 8) {
        if (error)
            *error = QStringLiteral("TADSI encryption key must be 8 chars/bytes!");
        return nullptr;
    }
    for (int i = 0; i < 8; ++i)
        key[i] = static_cast<unsigned char>(trimmed.at(i).unicode() & 0xFF);
    const EVP_CIPHER* cipher = desContext().cipher;
    if (!cipher && error)
        *error = tr("The DES cipher is not available: OpenSSL's legacy provider could not be loaded.");
    return cipher;
}

// Enciphers or deciphers `in` under `key` and `iv`; false when OpenSSL refuses (a wrong key or damaged
// data shows up as bad padding).
bool runDes(const EVP_CIPHER* cipher, const unsigned char key[8], const unsigned char iv[8], bool encrypt,
            const QByteArray& in, QByteArray* out)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        return false;
    out->resize(in.size() + 16);
    int len1 = 0;
    int len2 = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out->data());
    const bool ok = EVP_CipherInit_ex2(ctx, cipher, key, iv, encrypt ? 1 : 0, nullptr) == 1 &&
                    EVP_CipherUpdate(ctx, dst, &len1, reinterpret_cast<const unsigned char*>(in.constData()),
                                     int(in.size())) == 1 &&
                    EVP_CipherFinal_ex(ctx, dst + len1, &len2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    out->resize(ok ? len1 + len2 : 0);
    return ok;
}

} // namespace

std::optional<QString> TKript::ADEncryptString(const QString& text, const QString& keyText, QString* error)
{
    unsigned char key[8];
    const EVP_CIPHER* cipher = desKeyAndCipher(keyText, key, error);
    if (!cipher)
        return std::nullopt;
    // A fresh initial vector per value, kept in front of it: the same user name does not give the same
    // text twice.
    unsigned char iv[8];
    QByteArray sealed;
    if (RAND_bytes(iv, sizeof iv) != 1 || !runDes(cipher, key, iv, true, text.toUtf8(), &sealed)) {
        if (error)
            *error = tr("The login data could not be enciphered.");
        return std::nullopt;
    }
    sealed.prepend(reinterpret_cast<const char*>(iv), sizeof iv);
    return QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> TKript::ADDecryptString(const QString& text, const QString& keyText, QString* error)
{
    if (text.isEmpty())
        return QString();
    unsigned char key[8];
    const EVP_CIPHER* cipher = desKeyAndCipher(keyText, key, error);
    if (!cipher)
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    QByteArray plain;
    if (!decoded || decoded.decoded.size() < 16 || decoded.decoded.size() % 8 != 0 ||
        !runDes(cipher, key, reinterpret_cast<const unsigned char*>(decoded.decoded.constData()), false,
                decoded.decoded.mid(8), &plain)) {
        if (error)
            *error = tr("The saved login data cannot be read with this key.");
        return std::nullopt;
    }
    return QString::fromUtf8(plain);
}

} // namespace vexa::common
