#include "Setup.h"

#include "AppState.h"
#include "MainUtilities.h"
#include "Texts.h"
#include "Transactions.h"
#include "core/common/Kript.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/scripts/LastVersion.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <algorithm>

namespace vexa::shell {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::shell", text);
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString nizVTransSave()
{
    return tr("Open transaction. Saving is not available!");
}

QString nizNoParamTable()
{
    return tr("Parameter table VEXA_UTIL.KALMIRASYS doesn't exists");
}

QString nizWrongDescriptor()
{
    return tr("After # there must be a valid number");
}

QString nizMacrosSaved()
{
    return tr("ShortCuts/Macros successfuly saved");
}

QString nizMacroWriteError(const QString& fileName)
{
    return tr("Error on Writing to file ") + fileName + QStringLiteral(" !");
}

// ---- Parameter table --------------------------------------------------------------------------------------

SetupResult setSysParam(db::Session& main, const std::vector<TransactionHolder*>& windows,
                        const QString& database, const QString& name, const QString& value,
                        const QString& description)
{
    try {
        if (main.inTransaction() || SessionInTransaction(windows, database))
            return {false, nizVTransSave()};
    } catch (const db::OraError& e) {
        return {false, e.message()};
    }

    int existing = 0;
    try {
        db::Query q(main);
        q.setSql(QStringList{QStringLiteral(" select count(*) stevilo from vexa_util.kalmiraSys "),
                             QStringLiteral("   where sysSprem=:sprem")});
        q.bind(QStringLiteral("sprem"), db::Value::text(name));
        q.open();
        existing = q.eof() ? 0 : q.field(QStringLiteral("STEVILO")).toString().toInt();
    } catch (const db::OraError&) {
        return {false, nizNoParamTable()};
    }

    try {
        db::Statement st(main);
        if (existing != 0)
            st.setSql(QStringList{QStringLiteral(" update vexa_util.kalmiraSys "),
                                  QStringLiteral("   set sysVred=:vred, sysOpis=:opis"),
                                  QStringLiteral(" where sysSprem=:sprem")});
        else
            st.setSql(QStringList{QStringLiteral(" insert into vexa_util.kalmiraSys "),
                                  QStringLiteral("   values(:sprem,:vred,:opis)")});
        st.bind(QStringLiteral("sprem"), db::Value::text(name));
        st.bind(QStringLiteral("vred"), db::Value::text(value));
        st.bind(QStringLiteral("opis"), db::Value::text(description));
        st.execute();
        main.commit();
    } catch (const db::OraError& e) {
        // Nothing else was open (checked above), so a rollback takes back only this row.
        try {
            main.rollback();
        } catch (const db::OraError&) {
        }
        return {false, e.message()};
    }
    return {};
}

// ---- Settings page ----------------------------------------------------------------------------------------

namespace {

// The boxes that show one field each and write it back as they stand, in the order Change applies them.
struct PlainBox {
    QString SetupBoxes::*box;
    QString AppState::*field;
};
const std::vector<PlainBox>& plainBoxes()
{
    using B = SetupBoxes;
    using S = AppState;
    static const std::vector<PlainBox> boxes = {
        {&B::forceOCI, &S::currForceOCI},
        {&B::user, &S::connUser},
        {&B::password, &S::connPassword},
        {&B::passwordUtil, &S::connPasswordUtil},
        {&B::server, &S::connServer},
        {&B::mdqDir, &S::CurrentMDQInitDir},
        {&B::mdqFile, &S::CurrentMDQLast},
        {&B::partDir, &S::CurrentPartInitDir},
        {&B::partFile, &S::CurrentPartFile},
        {&B::verOwner, &S::currVerOwner},
        {&B::verFile, &S::currVerFile},
        {&B::verType, &S::currVerType},
        {&B::project, &S::CurrentActiveProject},
        {&B::projectType, &S::CurrentActiveType},
        {&B::largeRBName, &S::currLargeRBName},
        {&B::language, &S::currLanguage},
        {&B::loader, &S::currLoader},
        {&B::kalmiraDir, &S::currKALMIRADir},
        {&B::editDir, &S::TmpCurrentEditInitDir},
        {&B::scriptFile, &S::currentScript},
        {&B::scriptDir, &S::currentScriptDir},
        {&B::compareDir, &S::CurrentCheckInitDir},
        {&B::refreshDir, &S::currentRefreshDir},
        {&B::kalmiraUser, &S::CurrentUserRuv},
        {&B::macroFile, &S::currMacroFile},
        {&B::showLog, &S::currShowLogType},
        {&B::descriptor, &S::currDescriptor},
        {&B::charset, &S::currCharset},
        {&B::cubeCompany, &S::currCubeCompany},
    };
    return boxes;
}

} // namespace

SetupBoxes setupBoxesFrom(const AppState& s, int collapsedTop, int collapsedLeft)
{
    SetupBoxes b;
    for (const PlainBox& p : plainBoxes())
        b.*p.box = s.*p.field;
    b.dateFormat = s.currentDateFormat;
    b.savePassword = s.currShrani == QLatin1String("HEU0");
    b.owner = s.currOwnerFile;
    b.editPLFontChoice = s.currEditPLFont;
    b.lastVer = scripts::GetLastVer(s);
    const bool collapsed = s.currMinimizedMain == QLatin1String("D");
    b.top = QString::number(collapsed ? collapsedTop : s.currMinTop);
    b.left = QString::number(collapsed ? collapsedLeft : s.currMinLeft);
    b.commentDir = s.currCommentsFile;
    b.unicode = s.currUnicode;
    return b;
}

SetupChange applySetup(AppState& s, const SetupBoxes& b, db::Session* main)
{
    SetupChange r;
    // Checked before anything is applied: a half-applied Change would leave the settings inconsistent.
    if (!parseStartupInteger(b.top, &r.top)) {
        r.message = tr("Top: \"%1\" is not a whole number.").arg(b.top);
        return r;
    }
    if (!parseStartupInteger(b.left, &r.left)) {
        r.message = tr("Left: \"%1\" is not a whole number.").arg(b.left);
        return r;
    }
    r.applied = true;

    s.currEditPLFont = b.editPLFont.isEmpty() ? b.editPLFontChoice : b.editPLFont;
    for (const PlainBox& p : plainBoxes())
        s.*p.field = b.*p.box;
    s.currOwner = b.owner;
    s.currOwnerFile = b.owner;
    s.currUnicode = b.unicode;
    s.currCommentsFile = b.commentDir.isEmpty() ? b.commentDir : withTrailingSeparator(b.commentDir);
    s.currShrani = b.savePassword ? QStringLiteral("HEU0") : QStringLiteral("N");
    // Recorded for the server and user just applied.
    QStringList warnings;
    if (b.lastVer != scripts::GetLastVer(s)) {
        QString error;
        if (!scripts::ShraniLastVer(s, b.lastVer, &error))
            warnings << error;
    }

    // The date format last, so that a refusal leaves every other box applied.
    if (main && main->isConnected()) {
        const UtilResult df = changeDateFormat(*main, b.dateFormat);
        r.dateFormatOk = df.ok;
        if (!df.ok)
            warnings.prepend(df.message);
    } else {
        // Nothing to ask; a double quote could never be applied at the next logon either.
        r.dateFormatOk = !b.dateFormat.contains(QLatin1Char('"'));
        if (!r.dateFormatOk)
            warnings.prepend(QString::fromLatin1(kWrongDateFormat));
    }
    if (r.dateFormatOk)
        s.currentDateFormat = b.dateFormat;
    r.message = warnings.join(kCrLf);
    return r;
}

SetupSave saveSetup(AppState& s, const SetupBoxes& b, db::Session* main, const QString& dialogUser)
{
    SetupSave r;
    r.change = applySetup(s, b, main);
    r.message = r.change.message;
    if (!r.change.applied)
        return r;

    AppState toWrite = s;
    toWrite.currMinTop = r.change.top;
    toWrite.currMinLeft = r.change.left;
    QString error;
    if (!saveSettings(toWrite, s.settingsPath, &error)) {
        r.message = error;
        return r;
    }
    if (s.currShrani == QLatin1String("HEU0") &&
        !common::TKript::shraniGeslo(s.settingsPath, s.connServer, s.connUser, s.connPassword, dialogUser,
                                     &error)) {
        r.message = error;
        return r;
    }
    r.written = true;
    return r;
}

bool descriptorValid(const QString& text)
{
    if (!text.startsWith(QLatin1Char('#')))
        return true;
    bool ok = false;
    text.mid(1, 10).toInt(&ok);
    return ok;
}

// ---- Macro file -------------------------------------------------------------------------------------------

namespace {

QStringList textLines(const QString& text)
{
    QString t = text;
    t.replace(kCrLf, QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// A body line read back as a header would split the entry.
bool hasHeaderLine(const QString& text)
{
    for (const QString& line : textLines(text)) {
        if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

namespace {

MacroRows rowsOf(const worksheet::MacroTables& t)
{
    MacroRows rows;
    for (int i = 0; i < t.mcKeys.size(); ++i)
        rows.shortcuts.push_back({t.mcKeys.mid(i, 1), t.shortcutTexts.value(i)});
    rows.macros = t.macros;
    return rows;
}

} // namespace

MacroRows readMacroRows(const QString& fileName)
{
    return rowsOf(worksheet::loadMacroFile(fileName, false));
}

MacroRows macroRowsOf(const QByteArray& fileBytes)
{
    return rowsOf(worksheet::parseMacroBytes(fileBytes, false));
}

QByteArray macroFileBytes(const MacroRows& rows)
{
    worksheet::MacroTables t;
    for (const ShortcutRow& r : rows.shortcuts) {
        t.mcKeys += r.key;
        t.shortcutTexts << r.text;
    }
    t.macros = rows.macros;
    return worksheet::writeMacroText(t).toUtf8();
}

QString checkMacroRows(const MacroRows& rows)
{
    QStringList seen;
    for (int i = 0; i < int(rows.shortcuts.size()); ++i) {
        const ShortcutRow& r = rows.shortcuts.at(size_t(i));
        if (r.key.isEmpty())
            return tr("Shortcut %1 has no key.").arg(i + 1);
        const QString name = tr("Shortcut %1 (\"%2\")").arg(i + 1).arg(r.key);
        if (r.key.size() != 1 || r.key.at(0).isSurrogate())
            return tr("%1: a key is one character.").arg(name);
        if (seen.contains(r.key))
            return tr("%1: the key is used twice.").arg(name);
        seen << r.key;
        if (hasHeaderLine(r.text))
            return tr("%1: a line of the text begins with \"#\" or \"/\".").arg(name);
    }
    for (int i = 0; i < int(rows.macros.size()); ++i) {
        const worksheet::PopupMacro& m = rows.macros.at(size_t(i));
        const QString name = tr("Macro %1 (\"%2\")").arg(i + 1).arg(m.caption);
        if (m.caption.size() > worksheet::MacroTables::maxCaption)
            return tr("%1: the caption is longer than %2 characters.")
                .arg(name)
                .arg(worksheet::MacroTables::maxCaption);
        if (textLines(m.caption).size() > 1)
            return tr("%1: the caption has a line break.").arg(name);
        if (hasHeaderLine(m.text))
            return tr("%1: a line of the text begins with \"#\" or \"/\".").arg(name);
    }
    return {};
}

SetupResult saveMacroFile(AppState& s, const QString& fileName, const MacroRows& rows)
{
    const QString problem = checkMacroRows(rows);
    if (!problem.isEmpty())
        return {false, problem};

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(macroFileBytes(rows)) < 0 || !file.commit())
        return {false, nizMacroWriteError(fileName)};

    s.currMacroFile = fileName;
    worksheet::resetMacroTables();
    SetupResult r{true, nizMacrosSaved()};
    const int overKeys = std::max(0, int(rows.shortcuts.size()) - worksheet::MacroTables::maxShortcuts);
    const int overMacros = std::max(0, int(rows.macros.size()) - worksheet::MacroTables::maxMacros);
    if (overKeys + overMacros > 0)
        r.message +=
            kCrLf + tr("%1 shortcuts and %2 macros past the editors' limits (%3 and %4) are kept in the file "
                       "but not offered in the editors.")
                        .arg(overKeys)
                        .arg(overMacros)
                        .arg(worksheet::MacroTables::maxShortcuts)
                        .arg(worksheet::MacroTables::maxMacros);
    return r;
}

} // namespace vexa::shell
