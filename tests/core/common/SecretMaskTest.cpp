#include "core/common/SecretMask.h"

#include <gtest/gtest.h>

using namespace vexa::common;

namespace {
struct Case {
    const char* in;
    const char* out;
};
} // namespace

TEST(SecretMask, EverythingFromIdentifiedToTheEndIsMasked)
{
    const Case cases[] = {
        // The forms that hid the password from a rule that looked for the operand of IDENTIFIED BY.
        {"create user u identified /* note */ by Pw_1", "create user u identified ***"},
        {"create user u identified by/**/Pw_2", "create user u identified ***"},
        {"create user u identified -- note\n by Pw_3 default tablespace users",
         "create user u identified ***"},
        {"begin execute immediate 'create user u identified by ' || 'Pw_4'; end;",
         "begin execute immediate 'create user u identified ***"},
        {"alter user u identified by New_5 replace/**/Old_5", "alter user u identified ***"},
        // Quoted, hashed, linked, granted, roles, wallets, any case, line breaks.
        {"ALTER USER X IDENTIFIED BY \"p w;d\" REPLACE old1;", "ALTER USER X IDENTIFIED ***"},
        {"alter user x identified by values 'S:ABCDEF'", "alter user x identified ***"},
        {"create database link l connect to u identified by pw using 'PROD'",
         "create database link l connect to u identified ***"},
        {"grant connect to u IdEnTiFiEd by Pw_6", "grant connect to u IdEnTiFiEd ***"},
        {"set role r identified by Pw_7", "set role r identified ***"},
        {"alter user x identified\r\nby\r\nPw_8", "alter user x identified ***"},
        {"administer key management set keystore open identified by Pw_9",
         "administer key management set keystore open identified ***"},
        {"select q'[identified by Pw_10]' from dual", "select q'[identified ***"},
        {"/* identified */ alter user x account unlock", "/* identified ***"},
        {"create user \"U\"identified by Pw_11", "create user \"U\"identified ***"},
        {"ORA-00922: missing or invalid option\ncreate user u identified by Pw_12",
         "ORA-00922: missing or invalid option\ncreate user u identified ***"},
        // Nothing to hide.
        {"select 1 from dual", "select 1 from dual"},
        {"select user_identified, identifiedx from t", "select user_identified, identified ***"},
        {"select is_identified from t", "select is_identified from t"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maskSecrets(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(SecretMask, UnmaskedStartIsWhatTheMaskKeeps)
{
    EXPECT_EQ(unmaskedStart("create user u identified by pw"), "create user u identified");
    EXPECT_EQ(unmaskedStart("select 1 from dual"), QString());
    EXPECT_EQ(unmaskedStart("x_identified by pw"), QString());
}

TEST(SecretMask, LinesAfterTheOneWithIdentifiedAreMaskedToo)
{
    const QStringList lines{"begin", "  create user u identified", "  by Pw_1;", "end;"};
    EXPECT_EQ(maskSecrets(lines), QStringList({"begin", "  create user u identified", "***", "***"}));
    const QStringList plain{"a", "b"};
    EXPECT_EQ(maskSecrets(plain), plain);
}

TEST(SecretMask, LogonArgumentsOfTheLoader)
{
    const Case cases[] = {
        {"kalm/Se=cret_2@prod", "kalm/*****@prod"},
        {"userid=kalm/P@ss_3@prod", "userid=kalm/*****@prod"},
        {"USERID=kalm/pw", "USERID=kalm/*****"},
        {"kalm/pw", "kalm/*****"},
        {"kalm/p/w@x@db", "kalm/*****@db"},
        {"kalm/\"q w\"@db", "kalm/*****@db"},
        {"file=/tmp/x.dmp", "file=/tmp/x.dmp"},
        {"file=dir/x.dmp", "file=dir/x.dmp"},
        {"/tmp/x.dmp", "/tmp/x.dmp"},
        {"full=y", "full=y"},
        {"kalm/", "kalm/"},
        {"kalm/@prod", "kalm/@prod"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maskLogonArgument(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(maskLogonArguments({"kalm/a=b@prod", "file=x.dmp"}),
              QStringList({"kalm/*****@prod", "file=x.dmp"}));
}
