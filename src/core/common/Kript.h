#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vexa::common {

class IniFile;

// Passwords and the login-data key that ship with the program. A site overrides them in MONITOR.INI,
// section PASSWORDS; a key that is absent keeps the shipped value.
class SiteSecrets {
public:
    enum Key { Selector1, Selector2, Selector3, Selector4, Selector5, LoginKey, KeyCount };

    static SiteSecrets shipped();
    static SiteSecrets fromIni(const IniFile& ini);
    // A file that cannot be read gives the shipped values.
    static SiteSecrets fromFile(const QString& settingsPath);

    static QString section() { return QStringLiteral("PASSWORDS"); }
    static QString keyName(Key key);

    QString value(Key key) const { return m_values[key]; }
    // The password behind selector 1 to 5; empty for any other number.
    QString selectorPassword(int selector) const;
    QString loginKey() const { return m_values[LoginKey]; }

private:
    std::array<QString, KeyCount> m_values;
};

// The local password store and the ciphers of the saved login data. It holds no state: every call reads or
// writes the settings file itself. Errors never carry the password, the key or a scrambled value.
class TKript {
    Q_DECLARE_TR_FUNCTIONS(vexa::common::TKript)

public:
    enum class Mode { C, D }; // scramble, unscramble

    // Values in the store are this long; a longer one was not written by us.
    static constexpr int kStoredLength = 15;

    // Empty with `error` set when the alias or the key is empty, or a value to unscramble is too long.
    static QString scrambleText(const QString& alias, const QString& key, const QString& text, Mode mode,
                                QString* error = nullptr);
    static QString kriptiraj(const QString& alias, const QString& key, const QString& text,
                             QString* error = nullptr);
    static QString deKriptiraj(const QString& alias, const QString& key, const QString& text,
                               QString* error = nullptr);

    static QString storeSection(const QString& alias) { return QStringLiteral("BAZA_") + alias.toUpper(); }

    // Empty when nothing is stored; empty with `error` when the stored value cannot be ours.
    static QString vzemiGeslo(const IniFile& ini, const QString& alias, const QString& user,
                              QString* error = nullptr);
    static QString vzemiGeslo(const QString& settingsPath, const QString& alias, const QString& user,
                              QString* error = nullptr);
    // A password "*" writes nothing; an empty one erases the stored value. False with `error` when the
    // store cannot take the value; the file is then left as it was.
    static bool shraniGeslo(IniFile& ini, const QString& alias, const QString& user, const QString& password,
                            const QString& currentUser, QString* error = nullptr);
    static bool shraniGeslo(const QString& settingsPath, const QString& alias, const QString& user,
                            const QString& password, const QString& currentUser, QString* error = nullptr);

    // DES under the 8-byte key made of the key text, as Base64 text. Empty optional with `error` when the
    // key text is not 8 characters or the cipher is not available.
    static std::optional<QString> ADEncryptString(const QString& text, const QString& keyText,
                                                  QString* error = nullptr);
    static std::optional<QString> ADDecryptString(const QString& text, const QString& keyText,
                                                  QString* error = nullptr);
};

} // namespace vexa::common
