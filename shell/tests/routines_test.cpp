// The shared helper routines: text helpers as tables of cases, look-ups on a real session.
#include <QBuffer>
#include <QDate>
#include <QEventLoop>
#include <QTimer>
#include <functional>

#include <libpq-fe.h>

#include "Library.h"
#include "core/ScopeExit.h"
#include "U_ORVEX.h"
#include "orvex_testdb/gtest.h"

namespace {

TEST(TextRoutines, HexRoundTrip) {
    EXPECT_EQ(StringParaHex(QString()), QByteArray());
    EXPECT_EQ(StringParaHex(QStringLiteral("A")), QByteArray("4100"));
    EXPECT_EQ(StringParaHex(QStringLiteral("ção")), QByteArray("E700E3006F00"));
    for (const QString& s : {QStringLiteral("Açúcar 1kg"), QStringLiteral(""), QStringLiteral("€")})
        EXPECT_EQ(HexParaString(StringParaHex(s)), s);
    EXPECT_EQ(HexParaString("41004"), QStringLiteral("A"));  // odd digit count: the last one is dropped
    EXPECT_EQ(HexParaString("4100ZZ42"), QStringLiteral("A"));  // stops at what is no hexadecimal
}

TEST(TextRoutines, SubstituiTextoAndJuntaLinhas) {
    EXPECT_EQ(SubstituiTexto("aXbXc", "X", "XX"), QStringLiteral("aXXbXXc"));  // no rescan of inserted text
    EXPECT_EQ(SubstituiTexto("abc", "", "z"), QStringLiteral("abc"));
    EXPECT_EQ(SubstituiTexto("Abc", "a", "z"), QStringLiteral("Abc"));  // exact case
    EXPECT_EQ(JuntaLinhas("a\n\nb"), QStringLiteral("a  b"));
    EXPECT_EQ(JuntaLinhas("  a  \r\n b "), QStringLiteral("a b"));
    EXPECT_EQ(JuntaLinhas(""), QString());
    db::Query q;
    q.SQL.Assign({"select X from T", "where X = 1"});
    SubstituiTextoLinhas(q, "X", "Y");
    EXPECT_EQ(q.SQL.Lines(), (QStringList{"select Y from T", "where Y = 1"}));
}

TEST(TextRoutines, IIfVariant) {
    EXPECT_EQ(IIfVariant(true, 1, 2).toInt(), 1);
    EXPECT_EQ(IIfVariant(0, 1, 2).toInt(), 2);
    EXPECT_EQ(IIfVariant(QStringLiteral("True"), "a", "b").toString(), QStringLiteral("a"));
    EXPECT_THROW(IIfVariant(QStringLiteral("talvez"), 1, 2), orvex::EConvertError);
    EXPECT_THROW(IIfVariant(QVariant(), 1, 2), orvex::EConvertError);
}

class Routines : public orvex::testdb::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFailure()) return;
        shell::EnsureStarted();
        DataModule_Library->Database1.Close();
        DataModule_Library->Database1.SetHandle(conn());
        db().connection().exec("set client_min_messages = warning");
    }
};

TEST_F(Routines, CompanyNameAndCurrentCompany) {
    // The host's companies, written here through the module's layer (no table the module writes).
    db().superuser().exec("grant insert, update on orvex_fis.empresa to orvex_user");
    db().connection().exec("insert into orvex_fis.empresa (codigo_empresa, razao_social) values (901, 'Frigorífico Teste Ltda')");
    db().superuser().exec("INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES ($1, 901)", {db().login()});
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-3), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(901), QStringLiteral("FRIGORÍFICO TESTE LTDA"));
    EXPECT_EQ(NomeEmpresa(999999), QString());
    DataModule_Library->SetEmpresa(901);
    EXPECT_EQ(EmpresaAtual().toInt(), 901);
    EXPECT_EQ(LogotipoEmpresa(), nullptr);  // no logo
    // A small bitmap as the logo.
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bmp;
    {
        QBuffer buf(&bmp);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "BMP");
    }
    db::Query up;
    up.SQL.Assign({"update orvex_fis.empresa set logotipo = :l where codigo_empresa = 901"});
    up.ParamByName("l").SetAsBytes(bmp);
    up.ExecSQL();
    auto logo = LogotipoEmpresa();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), QSize(4, 3));
}

TEST_F(Routines, BuscaCampoAndBuscaCampos) {
    db().connection().exec("insert into orvex_fis.empresa (codigo_empresa, razao_social, uf, ativo) values "
                           "(902, 'Alfa', 'SC', 1), (903, 'Beta', null, 0)");
    EXPECT_EQ(BuscaCampo("ORVEX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 902).toString(), QStringLiteral("Alfa"));
    EXPECT_TRUE(BuscaCampo("ORVEX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "ATIVO = 1", 903).isNull());
    EXPECT_EQ(BuscaCampo("ORVEX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "ATIVO = 1", 902.0).toString(), QStringLiteral("Alfa"));
    EXPECT_THROW(BuscaCampo("ORVEX_FIS.EMPRESA; delete from x", "A", "B", "", 1), orvex::Exception);
    auto p = BuscaCampos("ORVEX_FIS.EMPRESA", "RAZAO_SOCIAL, UF", "CODIGO_EMPRESA", "", 903);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Count(), 2);
    EXPECT_EQ((*p)[0].Name(), QStringLiteral("RAZAO_SOCIAL"));
    EXPECT_EQ((*p)[0].Value.toString(), QStringLiteral("Beta"));
    EXPECT_EQ((*p)[1].Value.toString(), QString());  // null column: empty text
    EXPECT_EQ(BuscaCampos("ORVEX_FIS.EMPRESA", "UF", "CODIGO_EMPRESA", "", 999), nullptr);
}

TEST_F(Routines, SequencesConfigurationAndServerClock) {
    db().superuser().exec("create sequence orvex.sq_teste_rotina");
    db().superuser().exec("grant usage on sequence orvex.sq_teste_rotina to orvex_user");
    const double a = ProximaSequencia("  orvex.sq_teste_rotina ");
    EXPECT_EQ(ProximaSequencia("orvex.sq_teste_rotina"), a + 1);
    try {
        ProximaSequencia("  SQ_NAO_EXISTE ");
        FAIL();
    } catch (const orvex::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Sequence SQ_NAO_EXISTE não existe!"));
    }
    EXPECT_THROW(ProximaSequencia("x'); drop table t; --"), orvex::Exception);
    db().superuser().exec("delete from orvex.config_orvex");
    EXPECT_TRUE(ValorConfiguracao("VALIDAR_EAN_PRODUTO").isNull());  // no row
    db().superuser().exec("insert into orvex.config_orvex (validar_ean_produto) values (1)");
    EXPECT_EQ(ValorConfiguracao("validar_ean_produto").toInt(), 1);
    EXPECT_THROW(ValorConfiguracao("1; drop table t"), orvex::Exception);
    // The server's clock on the server's time zone, whatever the client's clock and zone say.
    const QDateTime server = DataHoraServidor();
    const QDateTime agora = QDateTime::fromString(
        QString::fromStdString(*db().connection().scalar("select to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS')")),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_LT(std::llabs(server.secsTo(agora)), 5);
    EXPECT_FALSE(UsuarioBanco().isEmpty());
}

// The session's values: the login read once per session; the company taken from what the
// module's last statement saw until the host has the control again (an entry point, the event
// loop waiting), or a rollback undid it; then read again, so that a company the host changed
// between two actions is seen.
TEST_F(Routines, SessionValuesReadOnceAndTheCompanyWhileTheHostWaits) {
    db::Database& d = DataModule_Library->Database1;
    auto viagens = [](const std::function<void()>& f) {
        const long antes = db::RoundTrips();
        f();
        return db::RoundTrips() - antes;
    };
    const QString usuario = UsuarioBanco();
    EXPECT_EQ(viagens([&] { EXPECT_EQ(UsuarioBanco(), usuario); }), 0);
    d.SetHandle(nullptr);
    d.SetHandle(conn());  // another session (the same here) is read again
    EXPECT_EQ(viagens([&] { EXPECT_EQ(UsuarioBanco(), usuario); }), 1);

    // the companies the login works in
    for (const char* e : {"5", "7", "8", "9"}) {
        db().superuser().exec(std::string("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (") + e +
                              ", 'E') ON CONFLICT DO NOTHING");
        db().superuser().exec(std::string("INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES ($1, ") + e + ")",
                              {db().login()});
    }
    d.ExecSQL(QStringLiteral("CALL pkg_orvex.set_empresa(5)"));
    EXPECT_EQ(viagens([] { EXPECT_EQ(EmpresaAtual().toInt(), 5); }), 0);
    // The host sets another company between two actions, then calls an entry point.
    PQclear(PQexec(conn(), "CALL pkg_orvex.set_empresa(7)"));
    db::Database::ForgetObserved();
    EXPECT_EQ(viagens([] { EXPECT_EQ(EmpresaAtual().toInt(), 7); }), 1);
    EXPECT_EQ(viagens([] { EXPECT_EQ(EmpresaAtual().toInt(), 7); }), 0);
    // ... or while the module's window waits for the user (the event loop blocks).
    PQclear(PQexec(conn(), "CALL pkg_orvex.set_empresa(8)"));
    QEventLoop laco;
    QTimer::singleShot(20, &laco, &QEventLoop::quit);
    laco.exec();
    EXPECT_EQ(EmpresaAtual().toInt(), 8);
    // A company set inside a transaction that is rolled back is the former one again.
    d.StartTransaction();
    d.ExecSQL(QStringLiteral("CALL pkg_orvex.set_empresa(9)"));
    EXPECT_EQ(EmpresaAtual().toInt(), 9);
    d.Rollback();
    EXPECT_EQ(EmpresaAtual().toInt(), 8);
}

// The session's constants travel together: the first one asked for brings the login and the
// server clock along in its round trip, with statements sent after them that the next calls
// take; none is read again on the session. A constant whose read fails is not kept and raises
// where it is asked for. The configuration is no constant: it is read anew each time.
TEST_F(Routines, SessionConstantsReadTogetherOncePerSession) {
    db::Database& d = DataModule_Library->Database1;
    auto viagens = [](const std::function<void()>& f) {
        const long antes = db::RoundTrips();
        f();
        return db::RoundTrips() - antes;
    };
    const ConstanteSessao quarenta{QStringLiteral("QUARENTA"), QStringLiteral("select 40 + 2 n"),
                                   [](db::Query& q) { return QVariant(q.FieldByName(QStringLiteral("N")).AsInteger()); }};
    const ConstanteSessao falha{QStringLiteral("FALHA"), QStringLiteral("select n from tabela_que_nao_existe"),
                                [](db::Query&) { return QVariant(1); }};
    db().superuser().exec("delete from orvex.config_orvex");
    db().superuser().exec("insert into orvex.config_orvex (validar_ean_produto) values (1)");
    db::Database::Statement configuracao;
    ASSERT_TRUE(ConsultaValorConfiguracao(QStringLiteral("VALIDAR_EAN_PRODUTO"))->OpenStatement(configuracao));
    EXPECT_EQ(viagens([&] { LeConstantesSessao({quarenta, falha}, {configuracao}); }), 1);
    EXPECT_EQ(viagens([&] {
                  EXPECT_EQ(ValorConfiguracao(QStringLiteral("VALIDAR_EAN_PRODUTO")).toInt(), 1);
                  EXPECT_EQ(ValorConstanteSessao(quarenta).toInt(), 42);
                  EXPECT_EQ(UsuarioBanco(), QString::fromStdString(db().login()));
                  EXPECT_TRUE(DataHoraServidor().isValid());
              }),
              0);
    EXPECT_EQ(d.KeptAhead(), 0u);
    EXPECT_EQ(viagens([&] {
                  try {
                      ValorConstanteSessao(falha);
                      ADD_FAILURE() << "no error";
                  } catch (const db::DatabaseError& e) {
                      EXPECT_EQ(e.SqlState(), QStringLiteral("42P01"));
                  }
              }),
              1);
    db().superuser().exec("update orvex.config_orvex set validar_ean_produto = 0");
    EXPECT_EQ(ValorConfiguracao(QStringLiteral("VALIDAR_EAN_PRODUTO")).toInt(), 0);
    // On another session the first one asked for reads them again, together.
    d.SetHandle(nullptr);
    d.SetHandle(conn());
    EXPECT_EQ(viagens([&] {
                  EXPECT_EQ(ValorConstanteSessao(quarenta).toInt(), 42);
                  EXPECT_FALSE(UsuarioBanco().isEmpty());
                  EXPECT_TRUE(DataHoraServidor().isValid());
              }),
              1);
}

// What changes the login of a connection the module holds keeps its backend (SET SESSION
// AUTHORIZATION, a superuser's): the host hands the session over again (DBSync), and the
// hand-over forgets the session's constants, so the login read afterwards is the new one.
TEST_F(Routines, HandOverReadsTheLoginAgain) {
    orvex::testdb::Connection host = db().connect_superuser();
    orvex::ScopeExit solta([] { DataModule_Library->Database1.SetHandle(nullptr); });
    shell::SincronizaSessao(host.get());
    const QString superusuario = UsuarioBanco();
    const QDateTime antes = DataHoraServidor();
    EXPECT_NE(superusuario, QString::fromStdString(db().login()));
    host.exec("SET SESSION AUTHORIZATION " + db().login());
    shell::SincronizaSessao(host.get());
    EXPECT_EQ(UsuarioBanco(), QString::fromStdString(db().login()));
    EXPECT_LE(std::llabs(antes.secsTo(DataHoraServidor())), 5);
}

TEST_F(Routines, ClausulaInByValueKind) {
    ExcluiClausulaIn(77);
    InsereClausulaIn(77, 12);
    InsereClausulaIn(77, 1.5);
    InsereClausulaIn(77, QStringLiteral("abc"));
    InsereClausulaIn(77, QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
    InsereClausulaIn(77, QVariant::fromValue<uchar>(200));  // a byte is a number
    InsereClausulaIn(77, QVariant::fromValue<short>(-3));
    EXPECT_THROW(InsereClausulaIn(77, QVariant::fromValue<qlonglong>(5)), orvex::Exception);
    EXPECT_THROW(InsereClausulaIn(77, true), orvex::Exception);
    EXPECT_THROW(InsereClausulaIn(77, QVariant()), orvex::Exception);
    db::Query q;
    q.SQL.Assign({"select count(numero) n, count(caracter) c, count(data) d from orvex.clausula_in where chave = 77"});
    q.Open();
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 4);
    EXPECT_EQ(q.FieldByName("c").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("d").AsInteger(), 1);
    db::Query numeros;
    numeros.SQL.Assign({"select string_agg(numero::text, ' ' order by numero) n from orvex.clausula_in where chave = 77"});
    numeros.Open();
    EXPECT_EQ(numeros.FieldByName("n").AsString(), QStringLiteral("-3 1.5 12 200"));
    ExcluiClausulaIn(77);
    q.Close();
    q.Open();
    EXPECT_EQ(q.FieldByName("n").AsInteger() + q.FieldByName("c").AsInteger(), 0);
}

TEST_F(Routines, RegistroAlterado) {
    db().superuser().exec("create table t_reg (id int primary key, nome varchar(10), foto bytea); "
                          "grant select, insert, update, delete on t_reg to orvex_user");
    db().connection().exec("insert into t_reg values (1, 'a', null)");
    db::Query q;
    q.SQL.Assign({"select * from t_reg"});
    q.CachedUpdates = true;
    EXPECT_FALSE(RegistroAlterado(nullptr));
    EXPECT_FALSE(RegistroAlterado(&q));  // closed
    q.Open();
    q.Edit();
    q.FieldByName("nome").SetAsString("a");  // the same text again
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName("nome").SetAsString("b");
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();
    q.Edit();
    q.FieldByName("foto").SetAsBytes(QByteArray("x"));
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();
    q.Insert();
    EXPECT_FALSE(RegistroAlterado(&q));  // a new row with every field null
    q.FieldByName("id").SetAsInteger(2);
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();
}

TEST_F(Routines, IntegrationResource) {
    db().superuser().exec(
        "insert into orvex_mat.integracao_api (id_integracao_api, nome, url) values (9001, 'Webhook Produtos', 'http://127.0.0.1:9/x')");
    db().superuser().exec(
        "insert into orvex_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) values (9001, 9001, 'produto')");
    EXPECT_TRUE(ExisteRecursoIntegracao("webhook", "PRODUTO"));
    EXPECT_FALSE(ExisteRecursoIntegracao("webhook", "familia"));
    EXPECT_FALSE(ExisteRecursoIntegracao("outra", "produto"));
}

}  // namespace
