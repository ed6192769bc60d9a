// pkg_orvex (current company, permissions), orvex.set_nls_parameters, orvex.permissao_empresa,
// orvex.gera_digito_barcode.
#include <regex>

#include "orvex_testdb/gtest.h"

using orvex::testdb::Connection;
using orvex::testdb::Result;

namespace {

// Checks the server routines that depend on who is connected and on what the session has set:
// current company, current screen, date settings and company access, plus a check-digit function
// that depends on neither. Session state is tested on connections opened for the purpose, so one
// test's settings do not reach another. Rights and company links are rows written mostly through
// the superuser, after which the login's own connection reads the effect. Tests use different
// company numbers, and rows for the current login are built from db().login().
class PkgOrvex : public orvex::testdb::DatabaseTest {};

// Two sessions of the same login run side by side, so a value stored per login or per database
// instead of per session would show up in b.
TEST_F(PkgOrvex, CurrentCompanyIsPerSessionAndStartsUnset) {
    db().superuser().exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (2, 'DOIS') ON CONFLICT DO NOTHING");
    // The login must be linked to a company before set_empresa accepts it, so the links for 2 and
    // 7 come before the calls.
    db().superuser().exec("INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES ($1, 2) ON CONFLICT DO NOTHING",
                          {db().login()});
    Connection a = db().connect();
    Connection b = db().connect();
    const std::string get = "select pkg_orvex.get_empresa() EMPRESA from dual";
    EXPECT_EQ(a.scalar(get), std::nullopt);

    // The logo is two bytes in hexadecimal form, which lets the look-up below compare it as text.
    db().superuser().exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social, logotipo) VALUES (7, 'SETE', '\\x424d')");
    db().superuser().exec("INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES ($1, 7)", {db().login()});
    a.exec("CALL pkg_orvex.set_empresa($1)", {"7.000"});  // a float bound as text
    EXPECT_EQ(a.scalar(get), "7");
    // Setting the company in a leaves b without one.
    EXPECT_EQ(b.scalar(get), std::nullopt);
    b.exec("CALL pkg_orvex.set_empresa(2)");
    EXPECT_EQ(a.scalar(get), "7");
    EXPECT_EQ(b.scalar(get), "2");

    // Usable as a condition, as the company logo look-up does.
    EXPECT_EQ(a.scalar("SELECT LOGOTIPO FROM ORVEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = pkg_orvex.get_empresa()"),
              "\\x424d");

    // NULL clears the company instead of being refused, and the getter then answers NULL as in a
    // fresh session.
    a.exec("CALL pkg_orvex.set_empresa(NULL)");
    EXPECT_EQ(a.scalar(get), std::nullopt);
}

// The session's company is one the login works in: another is refused where it is set, and one
// set around the procedure is none for the server's rules.
TEST_F(PkgOrvex, TheCompanyIsOneTheLoginWorksIn) {
    Connection& s = db().superuser();
    s.exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (31, 'A'), (32, 'B')");
    // The link is stored under the login in capitals, so accepting company 31 also shows that the
    // login is matched without regard to case. Company 32 gets no link.
    s.exec("INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES (upper($1), 31)", {db().login()});
    Connection a = db().connect();
    a.exec("CALL pkg_orvex.set_empresa(31)");
    EXPECT_EQ(a.scalar("SELECT pkg_orvex.empresa_da_sessao()"), "31");
    // A refused call must raise an error and leave the earlier company in place, which the next
    // check but one confirms.
    const std::string erro = a.error_of("CALL pkg_orvex.set_empresa(32)");
    EXPECT_NE(erro.find("não tem acesso à empresa 32"), std::string::npos) << erro;
    EXPECT_EQ(a.scalar("SELECT pkg_orvex.get_empresa()"), "31");  // kept
    // The third argument, false, makes the setting last for the session and not just the
    // transaction. It skips set_empresa and its check, so empresa_da_sessao has to test the access
    // again when it is read.
    a.exec("SELECT pg_catalog.set_config('orvex.empresa', '32', false)");
    EXPECT_EQ(a.scalar("SELECT pkg_orvex.empresa_da_sessao()"), std::nullopt);
    // the superuser sets any
    s.exec("CALL pkg_orvex.set_empresa(32)");
    EXPECT_EQ(s.scalar("SELECT pkg_orvex.empresa_da_sessao()"), "32");
    // The superuser's connection is used by other tests as well, so the company is cleared before
    // leaving.
    s.exec("CALL pkg_orvex.set_empresa(NULL)");
}

// One permission scenario: the rows to store, the screen to select and the three flags expected
// back, as text.
struct PermissionCase {
    const char* what;
    std::vector<std::string> rows;  // VALUES lists for orvex.permissao_tela; USR stands for the login
    const char* tela;               // current screen, or nullptr
    std::vector<std::string> expected;  // NO_INSERT, NO_UPDATE, NO_DELETE
};

// A flag of 1 forbids the action. The row for the current screen is used whole, never merged with
// the '*' row: with '*' at 1, 1, 1 and F_PRODUTOS at 0, 1, NULL the answer is 0, 1, 0, the NULL
// counting as 0 and not falling back to 1.
TEST_F(PkgOrvex, PermissionsComeFromTheLoginsRowAndNullCountsAsZero) {
    const std::vector<PermissionCase> cases = {
        {"no row at all", {}, nullptr, {"0", "0", "0"}},
        {"row for every screen, null flag", {"(USR, '*', 1, NULL, 1)"}, nullptr, {"1", "0", "1"}},
        {"screen row wins over the every-screen row",
         {"(USR, '*', 1, 1, 1)", "(USR, 'F_PRODUTOS', 0, 1, NULL)"}, "f_produtos", {"0", "1", "0"}},
        {"other screen falls back to the every-screen row",
         {"(USR, '*', 1, 1, 1)", "(USR, 'F_PRODUTOS', 0, 0, 0)"}, "F_FAMILIA", {"1", "1", "1"}},
        {"no current screen uses the every-screen row",
         {"(USR, '*', 0, 1, 0)", "(USR, 'F_PRODUTOS', 1, 1, 1)"}, nullptr, {"0", "1", "0"}},
        {"login compared without case", {"(upper(USR), '*', 1, 1, 0)"}, nullptr, {"1", "1", "0"}},
        {"another login's row does not apply", {"('outro_usuario', '*', 1, 1, 1)"}, nullptr, {"0", "0", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new connection for each case starts with no current screen, so a screen set by the
        // case before cannot leak in.
        Connection s = db().connect();
        // The rights table is the administrator's: set up on the superuser's connection.
        db().superuser().exec("delete from orvex.permissao_tela");
        for (std::string row : c.rows) {
            // For a login named ana, "(upper(USR), '*', 1, 1, 0)" becomes "(upper('ana'::text),
            // '*', 1, 1, 0)". The match is case-sensitive, so 'outro_usuario' is left alone.
            row = std::regex_replace(row, std::regex("USR"), "'" + db().login() + "'::text");
            db().superuser().exec("insert into orvex.permissao_tela (usuario, tela, no_insert, no_update, no_delete) values " + row);
        }
        // One case passes "f_produtos" while its row holds 'F_PRODUTOS', so the screen name has to
        // match in either case.
        if (c.tela != nullptr) s.exec("CALL pkg_orvex.set_tela($1)", {c.tela});
        // NVL turns a missing row or flag into 0, so the three values can be dereferenced below.
        const Result r = s.exec(
            "SELECT NVL(pkg_orvex.get_NO_INSERT(),0) NO_INSERT, NVL(pkg_orvex.get_NO_UPDATE(),0) NO_UPDATE, "
            "NVL(pkg_orvex.get_NO_DELETE(),0) NO_DELETE from DUAL");
        EXPECT_EQ((std::vector<std::string>{*r.value(0, 0), *r.value(0, 1), *r.value(0, 2)}), c.expected);
    }
    db().superuser().exec("delete from orvex.permissao_tela");
}

TEST_F(PkgOrvex, NlsParametersGiveDayMonthYearDatesAndLocalSysdate) {
    Connection s = db().connect();
    // A fresh session of the database already has them (database settings).
    EXPECT_EQ(s.scalar("show datestyle"), "ISO, DMY");
    EXPECT_EQ(s.scalar("show search_path"), "public, oracle");

    // Sets the date order wrong on purpose, so that the call below has something to put right.
    s.exec("SET datestyle = 'SQL, MDY'");
    s.exec("SET lc_numeric = 'C'");
    s.exec("SET TimeZone = 'America/Sao_Paulo'");
    s.exec("CALL orvex.set_nls_parameters()");
    EXPECT_EQ(s.scalar("show datestyle"), "ISO, DMY");
    // Under day-month-year 03/04 is 3 April; the MDY order set above would have read it as 4
    // March.
    EXPECT_EQ(s.scalar("select '03/04/2026 05:06:07'::timestamp(0)::text"), "2026-04-03 05:06:07");
    EXPECT_EQ(s.scalar("select to_char(1234.5, 'FM9999D00')"), "1234.50");
    // SYSDATE follows the session's time zone, and its text is day-month-year.
    EXPECT_EQ(s.scalar("select abs(extract(epoch from (sysdate()::timestamp - localtimestamp(0)))) < 5 from dual"), "t");
    const auto txt = s.scalar("select oracle.to_char(sysdate()) from dual");
    // Stops the test here if there is no text, because the next line dereferences it.
    ASSERT_TRUE(txt.has_value());
    EXPECT_TRUE(std::regex_match(*txt, std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)"))) << *txt;
}

TEST_F(PkgOrvex, PermissaoEmpresaAnswersForTheConnectedLogin) {
    Connection& c = db().connection();
    c.exec("insert into orvex_fis.empresa (codigo_empresa, razao_social) values (21, 'A'), (22, 'B'), (23, 'C')");
    const std::string login = "'" + db().login() + "'";
    // Company 21 is linked under the login as written, 23 under its capitals and 22 to someone
    // else, so 21 and 23 should answer 1 and 22 should answer 0.
    db().superuser().exec("insert into orvex.usuario_empresa (usuario, codigo_empresa) values "
                          "(" + login + ", 21), (upper(" + login + "), 23), ('outro_usuario', 22)");
    const std::string q = "SELECT orvex.permissao_empresa($1) PERMISSAO FROM DUAL";
    EXPECT_EQ(c.scalar(q, {"21"}), "1");
    EXPECT_EQ(c.scalar(q, {"22"}), "0");
    EXPECT_EQ(c.scalar(q, {"23"}), "1");
    // A company that has no link at all answers 0, not NULL.
    EXPECT_EQ(c.scalar(q, {"99"}), "0");
    // Used as a row filter, the function keeps 21 and 23 out of the three.
    EXPECT_EQ(c.scalar("select count(*) from orvex_fis.empresa where orvex.permissao_empresa(codigo_empresa) = 1 "
                       "and codigo_empresa between 21 and 23"),
              "2");
}

TEST_F(PkgOrvex, BarcodeCheckDigits) {
    Connection& c = db().connection();
    const std::string q = " SELECT /*PRG# 1737*/ ORVEX.GERA_DIGITO_BARCODE($1, $2) DIGITO FROM DUAL";
    // The type is the full length, so the body has one digit fewer. From the right, digits weigh 3
    // and 1 in turn, and the check digit brings the sum up to a multiple of ten: 789123456001 adds
    // up to 82 and gives 8. A sum of 0 gives 0, not 10, and blanks around the body are ignored.
    const std::vector<std::tuple<const char*, const char*, const char*>> good = {
        {"13", "400638133393", "1"}, {"13", "789123456001", "8"}, {"13", "000000000000", "0"},
        {"8", "9638507", "4"},       {"12", "03600029145", "2"},  {"14", "1789123456001", "5"},
        {"13", " 789100031550 ", "7"},
    };
    for (const auto& [tipo, corpo, digito] : good) {
        EXPECT_EQ(c.scalar(q, {tipo, corpo}), digito) << tipo << " " << corpo;
    }
    // A missing body gives NULL and not an error.
    EXPECT_EQ(c.scalar(q, {"13", std::nullopt}), std::nullopt);

    const std::vector<std::tuple<const char*, const char*, const char*>> bad = {
        {"13", "78912345600", "Código de barras inválido"},   // one digit short
        {"13", "78912345600A", "Código de barras inválido"},  // not a digit
        {"10", "123456789", "Tipo de código de barras inválido"},
    };
    // The type 10 body has a fitting nine digits, so it is the type itself that is refused. Only
    // part of the text is compared, since the server's error may carry more around it.
    for (const auto& [tipo, corpo, texto] : bad) {
        const std::string err = c.error_of(q, {tipo, corpo});
        EXPECT_NE(err.find(texto), std::string::npos) << err;
    }
}

}  // namespace
