/*
 * Reads a text file from a directory on the database server by running a PL/SQL block built on
 * UTL_FILE, collecting its lines into an out variable. It also asks the server for its default
 * directory. readServerFile() binds the directory and file name into serverFileBlock() and reports
 * only driver errors as failures. Whatever the block writes itself, including its cannot-open and
 * too-large texts, arrives as ordinary text.
 */
#include "ServerFile.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

namespace vexa::inspection {

// The running length in lnRetNiz is checked before a line is added, so the line that would reach
// 32000 is dropped and replaced by two line breaks and the too-large mark. Any other read error
// ends the text with SQLERRM. Every kept line is preceded by CR LF, so a non-empty result starts
// with a line break.
QString serverFileBlock()
{
    // Lines up to the file package's limit are read (the default 1024 failed longer lines); the file is
    // closed only when it was opened, and an error other than the end of the file answers with its message.
    return QStringLiteral("DECLARE\n"
                          "  niz VARCHAR2(32767);\n"
                          "  fd UTL_FILE.FILE_TYPE;\n"
                          "  lnRetNiz PLS_INTEGER:=0;\n"
                          "BEGIN\n"
                          "    :retNiz:='';\n"
                          "    BEGIN\n"
                          "        fd:=utl_file.fOpen(:direktorij,:datoteka,'R',32767);\n"
                          "    EXCEPTION\n"
                          "      WHEN OTHERS THEN\n"
                          "          :retNiz:='NE MOREM ODPRETI DATOTEKE ';\n"
                          "          IF utl_file.is_open(fd) THEN\n"
                          "              utl_file.fclose(fd);\n"
                          "          END IF;\n"
                          "          RETURN;\n"
                          "    END;\n"
                          "  LOOP\n"
                          "    BEGIN\n"
                          "       UTL_FILE.GET_LINE(fd,niz);\n"
                          "       IF lnRetNiz+length(niz)>=32000 THEN\n"
                          "          :retNiz:=:retNiz || chr(13) || chr(10) || chr(13) || chr(10) || "
                          "'PREVELIKA DATOTEKA';\n"
                          "          EXIT;\n"
                          "       END IF;\n"
                          "       :retNiz:=:retNiz || chr(13) || chr(10) || niz;\n"
                          "       lnRetNiz:=length(:retNiz);\n"
                          "    EXCEPTION\n"
                          "       WHEN NO_DATA_FOUND THEN\n"
                          "          EXIT;\n"
                          "       WHEN OTHERS THEN\n"
                          "          :retNiz:=:retNiz || chr(13) || chr(10) || SQLERRM;\n"
                          "          EXIT;\n"
                          "    END;\n"
                          "  END LOOP;\n"
                          "  IF utl_file.is_open(fd) THEN\n"
                          "      utl_file.fclose(fd);\n"
                          "  END IF;\n"
                          "END;");
}

// ok means only that the block ran without an OraError. r.text holds whatever :retNiz received,
// for example the cannot-open text when fOpen failed.
ServerFileResult readServerFile(db::Session& session, const QString& directory, const QString& file)
{
    ServerFileResult r;
    try {
        db::Statement st(session);
        st.setSql(serverFileBlock());
        st.bind(QStringLiteral("direktorij"), db::Value::text(directory));
        st.bind(QStringLiteral("datoteka"), db::Value::text(file));
        // The out variable is declared as long text because the block can fill it with close to
        // 32000 characters.
        st.declareVariable(QStringLiteral("retNiz"), db::BindType::LongText, db::BindDirection::Out);
        st.execute();
        r.text = st.variable(QStringLiteral("retNiz")).toString();
        r.ok = true;
    } catch (const db::OraError& e) {
        // A server error leaves text empty and ok false, and only the message is filled.
        r.message = e.message();
    }
    return r;
}

// There is no try block here, so an OraError from the call reaches the caller. The answer is the
// text returned by the package function getPot.
QString defaultServerDirectory(db::Session& session)
{
    db::Statement st(session);
    st.setSql(QStringList{QStringLiteral("begin"), QStringLiteral("  :retPot:=kalm.pckOsnUtil.getPot;"),
                          QStringLiteral("end;")});
    st.declareVariable(QStringLiteral("retPot"), db::BindType::Text, db::BindDirection::Out);
    st.execute();
    return st.variable(QStringLiteral("retPot")).toString();
}

} // namespace vexa::inspection
