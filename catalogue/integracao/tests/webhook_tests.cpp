// The webhook push of products and families, end to end: a record window saves through the
// record base with the push as its commit hook, against a scripted HTTP server on the
// loopback address. Each case checks what the server received, whether the save committed,
// and the log rows written on the push's own connection.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <memory>

#include "C_DetailGrid2.h"
#include "CatalogoTeste.h"
#include "FormaProduto.h"
#include "NomesIguais.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/integracao/DocumentoProduto.h"
#include "catalogue/integracao/Webhooks_API_Conn.h"
#include "catalogue/integracao/Webhooks_API_Familia.h"
#include "catalogue/integracao/Webhooks_API_Produtos.h"
#include "catalogue/produto/ProdutoDados.h"
#include "catalogue/produto/RegrasProduto.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "db/Query.h"

namespace {

// With characters that JSON escapes (the quote, the slash, letters outside ASCII).
const QString SenhaApi = QStringLiteral("Segredo/da\"API-ção");
const QString SenhaRole = QStringLiteral("R0LE9PASSWORD7ABCDEFGHIJKLMN");  // 29 capitals and digits
const QString SenhaBanco = QStringLiteral("SenhaDoBanco-456");
const QByteArray Credencial = ("integracao:" + SenhaApi.toUtf8()).toBase64();

// The product record the list owns and the editor posts through, opened on every product.
class ProdutoDados : public TProdutoDados {
public:
    ProdutoDados() {
        Q_Produto.ParamByName(QStringLiteral("ATIVO")).Value = QStringLiteral("T");
        Q_Produto.ParamByName(QStringLiteral("UTILIZA_WORKFLOW")).Value = 0;
        Q_Produto.ParamByName(QStringLiteral("SITUACAO_APROVACAO_HISTORICO")).Value = QStringLiteral("A");
    }
};

// A product editor reduced to what the push needs: the record's rules before the post, as the
// list runs them for its editor (both rights, the editor's push flags), and the commit hook.
class TF_ProdutoTeste : public TF_DetailGrid2 {
public:
    explicit TF_ProdutoTeste(ProdutoDados& dados) : TF_DetailGrid2(nullptr, QStringLiteral("F_ProdutosDetalhe")), d_(dados) {
        d_.Q_Produto.BeforePost = [this](db::DataSet& ds) { Q_ProdutoBeforePost(ds); };
    }
    ~TF_ProdutoTeste() override { d_.Q_Produto.BeforePost = nullptr; }

    QString Tipo_Operacao = QStringLiteral("U");
    QString EnviaWebHooks = QStringLiteral("N");

    void InstalaGancho() {
        OnCommit = [this](bool excluindo) {
            OnCommitProdutosDetalhe(excluindo, Tipo_Operacao, EnviaWebHooks,
                                    MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsString());
        };
    }
    void Q_ProdutoBeforePost(db::DataSet& ds) {
        produto::Contexto c;
        c.pd = c.fiscal = true;
        c.usuario = UsuarioBanco();
        c.camposGravados = produto::CamposGravados(d_.Upd_Produto);
        c.tipoOperacao = &Tipo_Operacao;
        c.enviaWebHooks = &EnviaWebHooks;
        c.recusa = [](const Recusa& r) { throw orvex::Exception(QStringLiteral("recusado: ") + r.mensagem); };
        c.avisa = c.recusa;
        produto::AntesDeGravar(ds, c);
    }

private:
    ProdutoDados& d_;
};

// Whether any of the fields differs from the value read from the database (null for a new row).
bool Mudou(db::DataSet& ds, const QStringList& campos, bool inserindo) {
    for (const QString& c : campos) {
        const db::Field& f = ds.FieldByName(c);
        const QVariant antes = inserindo ? QVariant() : f.OldValue();
        const QVariant agora = f.Value();
        const bool nuloAntes = !antes.isValid() || antes.isNull(), nuloAgora = !agora.isValid() || agora.isNull();
        if (nuloAntes != nuloAgora || (!nuloAgora && antes.toString() != agora.toString())) return true;
    }
    return false;
}

class FamiliaDados {
public:
    FamiliaDados() {
        Q_Familia.Name = QStringLiteral("Q_Familia");
        Q_Familia.SQL.Assign({QStringLiteral("SELECT F.CODIGO_FAMILIA, F.NOME FROM ORVEX_MAT.FAMILIA F ORDER BY F.CODIGO_FAMILIA")});
        Q_Familia.CachedUpdates = true;
        Q_Familia.UpdateObj = &Upd_Familia;
        Upd_Familia.InsertSQL.Assign(
            {QStringLiteral("INSERT INTO ORVEX_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (:CODIGO_FAMILIA, :NOME)")});
        Upd_Familia.ModifySQL.Assign(
            {QStringLiteral("UPDATE ORVEX_MAT.FAMILIA SET NOME = :NOME WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA")});
        Upd_Familia.DeleteSQL.Assign(
            {QStringLiteral("DELETE FROM ORVEX_MAT.FAMILIA WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA")});
    }
    db::Query Q_Familia;
    db::UpdateSQL Upd_Familia;
};

// A family editor reduced to its push flags and commit hook.
class TF_FamiliaTeste : public TF_DetailGrid2 {
public:
    explicit TF_FamiliaTeste(FamiliaDados& dados) : TF_DetailGrid2(nullptr, QStringLiteral("F_Familia_Detalhe")), d_(dados) {
        d_.Q_Familia.AfterInsert = [this](db::DataSet&) { EnviaWebHooks = QStringLiteral("S"); };
        d_.Q_Familia.BeforePost = [this](db::DataSet& ds) {
            if (Mudou(ds, {QStringLiteral("NOME")}, ds.State() == db::DataSetState::Insert))
                EnviaWebHooks = QStringLiteral("S");
        };
    }
    ~TF_FamiliaTeste() override {
        d_.Q_Familia.AfterInsert = nullptr;
        d_.Q_Familia.BeforePost = nullptr;
    }
    QString Tipo_Operacao = QStringLiteral("N");
    QString EnviaWebHooks = QStringLiteral("N");
    void InstalaGancho() {
        OnCommit = [this](bool excluindo) {
            OnCommitFamiliaDetalhe(excluindo, Tipo_Operacao, EnviaWebHooks,
                                   MainTable->FieldByName(QStringLiteral("CODIGO_FAMILIA")).AsString());
        };
    }

private:
    FamiliaDados& d_;
};

template <class T>
using JanelaPtr = std::unique_ptr<T, std::function<void(T*)>>;
template <class T, class D>
JanelaPtr<T> Abre(D& dados) {
    return JanelaPtr<T>(ui::Form::Create<T>(dados), [](T* w) { w->Free(); });
}

// The product's push document, its members in the order of catalogue/tests/FormaProduto.h:
// `valores` the JSON text of the members the test's row has, the others as a row without them
// pushes them.
QString DocumentoProduto(const char* operacao, int id, const QHash<QString, QString>& valores) {
    QStringList membros;
    for (const forma_produto::MembroEnviado& m : forma_produto::MembrosDoEnvio)
        membros << u'"' + QLatin1String(m.chave) + QStringLiteral("\":") +
                       valores.value(QLatin1String(m.chave), QString::fromUtf8(m.vazio));
    return QStringLiteral(R"({"documento":"Produtos","operacao":"%1","id_integracao":%2,"dados":[{)")
               .arg(QLatin1String(operacao))
               .arg(id) +
           membros.join(u',') + QStringLiteral("}]}");
}

// The members of a pushed product's document, in its order; and those the push must send.
QStringList MembrosDe(const QByteArray& corpo) {
    const QString texto = QString::fromUtf8(corpo);
    const qsizetype dados = texto.indexOf(QStringLiteral("\"dados\":[{"));
    QStringList chaves;
    if (dados < 0) return chaves;
    static const QRegularExpression membro(QStringLiteral(R"re((?:\{|,)"([a-z_0-9]+)":)re"));
    for (auto it = membro.globalMatch(texto, dados + 8); it.hasNext();) chaves << it.next().captured(1);
    return chaves;
}
QStringList MembrosDoEnvio() {
    QStringList chaves;
    for (const forma_produto::MembroEnviado& m : forma_produto::MembrosDoEnvio) chaves << QLatin1String(m.chave);
    return chaves;
}

const QString DocumentoAlterado = DocumentoProduto(
    "update", 1001,
    {{"codigo_produto", "1001"}, {"nome", R"("PRODUTO ALTERADO")"}, {"codigo_unidade_medida", R"("KG")"},
     {"codigo_almoxarifado", "1"}, {"codigo_familia", "10"}, {"codigo_grupo", "7.5"}});

QString ErroJson(const QString& m) {
    return QStringLiteral(R"({"errorCode":"404","status":"Erro","message":")") + m + QStringLiteral("\"}");
}

}  // namespace

class WebhookTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    std::unique_ptr<ServidorHttp> servidor;
    // Every message and log row of the suite, for the secrets check at the end.
    QStringList vistos;

    // The integration of the push, pointing at the given base URL (null: not configured).
    void Configura(const QString& url, const QString& nomeApi = QStringLiteral("CorvalisWebhooks")) {
        banco.Administra(QStringLiteral("INSERT INTO orvex_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) "
                                  "VALUES (1, '%1', %2, ' integracao ', '%3')")
                       .arg(nomeApi, url.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + url + QLatin1Char('\''),
                            SenhaApi));
        banco.Administra(QStringLiteral(
            "INSERT INTO orvex_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
            "stored_procedure, frequencia, resolve_automatico) VALUES (1, 1, 'Produtos', 'webhooks/produtos', 0, 0), "
            "(2, 1, 'Familia', 'webhooks/familias', 0, 0)"));
    }
    // The log as the administrator reads it (the raw answer is the administrator's alone).
    QStringList Log() {
        return banco.SuperusuarioLinhas(QStringLiteral(
            "SELECT situacao, resolve_integracao, json_retorno, mensagem_retorno FROM orvex_mat.integracao_log "
            "ORDER BY id_integracao_log"));
    }
    // The requests the server received, each as "method path", in order.
    QStringList PedidosFeitos() const {
        QStringList feitos;
        for (const auto& p : servidor->Pedidos()) feitos << QString::fromLatin1(p.metodo + ' ' + p.caminho);
        return feitos;
    }
    QString UltimaMensagem(int recurso = 1) {
        return banco.Committed(
            QStringLiteral("SELECT ultima_mensagem FROM orvex_mat.integracao_recurso WHERE id_integracao_recurso = %1")
                .arg(recurso));
    }
    QString Descricao() {
        return banco.Committed(QStringLiteral("SELECT descricao FROM orvex_ven.produto WHERE sequencial_produto = 10"));
    }
    // Saves the editor's row through the record base; the failure's message, empty on success.
    QString Grava(TF_DetailGrid2& w) {
        try {
            w.Grava();
            return {};
        } catch (const orvex::Exception& e) {
            vistos << e.Message();
            return e.Message();
        }
    }
    // The committed product 10 put into edit in the editor, its description changed.
    JanelaPtr<TF_ProdutoTeste> AlteraDescricao(ProdutoDados& dados, const QString& descricao) {
        dados.Q_Produto.Open();
        auto w = Abre<TF_ProdutoTeste>(dados);
        w->InstalaGancho();
        w->MainTable = &dados.Q_Produto;
        w->Altera();
        dados.Q_Produto.FieldByName(QStringLiteral("DESCRICAO_PRODUTO")).SetAsString(descricao);
        return w;
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        // Numbers in the document must not follow the locale.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        qputenv("ORVEX_ROLE_PASSWORD", SenhaRole.toUtf8());
        qputenv("ORVEX_WEBHOOK_CONNECT_TIMEOUT", "1");
        qputenv("ORVEX_WEBHOOK_TIMEOUT", "1.5");
        banco.banco.Params.SetValue(QStringLiteral("PASSWORD"), SenhaBanco);
        // A login that may push: the database gives the integration's password to it alone.
        banco.Direitos(true, true);
        servidor = std::make_unique<ServidorHttp>();
        QVERIFY(servidor->Porta() != 0);
    }
    void init() {
        banco.Administra(QStringLiteral("DELETE FROM orvex_mat.integracao_api"));
        banco.Exec(QStringLiteral("DELETE FROM orvex_ven.produto"));
        banco.Exec(QStringLiteral("DELETE FROM orvex_mat.familia"));
        banco.Exec(QStringLiteral(
            "INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, "
            "codigo_unidade_medida, codigo_almoxarifado, codigo_familia, codigo_grupo, codigo_barra, dias_validade) "
            "VALUES (10, 1001, 1001, 'PRODUTO ORIGINAL', 'KG', 1, 10, 7.5, '789000000001', 30)"));
        servidor->Limpa();
    }
    void cleanup() {
        vistos << banco.SuperusuarioLinhas(QStringLiteral("SELECT l::text FROM orvex_mat.integracao_log l"))
               << banco.CommittedRows(QStringLiteral("SELECT r::text FROM orvex_mat.integracao_recurso r"));
    }

    // A new product: one POST with the document, basic authentication and the request's
    // headers; the save commits, the flag goes back to "N", and the log has one row.
    void novoProdutoEnviado() {
        Configura(servidor->Url() + QStringLiteral("/api/"));
        servidor->Responde({201, R"({"status":"OK","message":"Criado"})"});
        ProdutoDados dados;
        dados.Q_Produto.Open();
        auto w = Abre<TF_ProdutoTeste>(dados);
        w->InstalaGancho();
        w->MainTable = &dados.Q_Produto;
        w->Novo();
        db::Query& q = dados.Q_Produto;
        const QString seq = banco.Committed(QStringLiteral("SELECT nextval('orvex_ven.sq_produto')"));  // as the record draws it
        q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetValue(seq.toDouble());
        q.FieldByName(QStringLiteral("CODIGO_PRODUTO")).SetValue(2002);
        q.FieldByName(QStringLiteral("CODIGO_MATERIAL")).SetValue(2002);
        q.FieldByName(QStringLiteral("DESCRICAO_PRODUTO")).SetAsString(QStringLiteral("AÇÚCAR \"CRISTAL\"\\1kg"));
        q.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).SetAsString(QStringLiteral("UN"));
        q.FieldByName(QStringLiteral("CODIGO_FAMILIA")).SetValue(3);
        q.FieldByName(QStringLiteral("DIAS_VALIDADE")).SetValue(30);

        QCOMPARE(Grava(*w), QString());
        QCOMPARE(w->Tipo_Operacao, QString("I"));
        QCOMPARE(w->EnviaWebHooks, QString("N"));
        QCOMPARE(banco.Committed(QStringLiteral("SELECT descricao FROM orvex_ven.produto WHERE sequencial_produto = ") + seq),
                 QString("AÇÚCAR \"CRISTAL\"\\1kg"));

        const auto pedidos = servidor->Pedidos();
        QCOMPARE(pedidos.size(), 1);
        const ServidorHttp::Pedido& p = pedidos[0];
        QCOMPARE(p.metodo, QByteArray("POST"));
        QCOMPARE(p.caminho, QByteArray("/api/webhooks/produtos"));
        QCOMPARE(p.Cabecalho("Authorization"), "Basic " + Credencial);
        QCOMPARE(p.Cabecalho("Content-Type"), QByteArray("application/json; charset=UTF-8"));
        QCOMPARE(p.Cabecalho("Accept"), QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
        QCOMPARE(p.Cabecalho("User-Agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
        QVERIFY(!p.TemCabecalho("Content-Encoding"));
        QVERIFY(!p.TemCabecalho("Expect"));
        COMPARA_NOMES(MembrosDe(p.corpo), MembrosDoEnvio());
        QCOMPARE(QString::fromUtf8(p.corpo),
                 DocumentoProduto("insert", 2002,
                                  {{"codigo_produto", "2002"},
                                   {"nome", QStringLiteral("\"AÇÚCAR \\\"CRISTAL\\\"\\\\1kg\"")},
                                   {"codigo_unidade_medida", R"("UN")"},
                                   {"codigo_familia", "3"}}));

        const QStringList linhas = banco.SuperusuarioLinhas(QStringLiteral(
            "SELECT identificador, chave, situacao, resolve_integracao, json_envio, json_retorno, mensagem_retorno, "
            "id_resolve_integracao FROM orvex_mat.integracao_log"));
        QCOMPARE(linhas, QStringList({QStringLiteral("INCLUSÃO | 2002 | Integração Concluida | 0 | ") +
                                      QString::fromUtf8(p.corpo) +
                                      QStringLiteral(R"( | {"status":"OK","message":"Criado"} | )"
                                                     R"({"status":"OK","message":"Criado"} | <null>)")}));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}( \\d\\d:\\d\\d:\\d\\d)?$"))
                    .match(banco.Committed(QStringLiteral("SELECT timestamp_log FROM orvex_mat.integracao_log")))
                    .hasMatch());
        QCOMPARE(UltimaMensagem(), QString("Integração OK"));
        QVERIFY(banco.Committed(QStringLiteral("SELECT ponteiro_integracao FROM orvex_mat.integracao_recurso "
                                               "WHERE id_integracao_recurso = 1")) != QLatin1String("<null>"));
    }

    // Each pushed field of the document, changed alone in the record and saved: the record's rules
    // flag the push, the record's update stores it, and the document sent carries the new value
    // under the member's key. A field the flags' rule missed would save without a push.
    void cadaCampoEnviado_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("chave");
        for (const integracao::MembroDocumento& m : integracao::MembrosProduto)
            if (m.campo) QTest::newRow(m.chave) << QString::fromLatin1(m.campo) << QString::fromLatin1(m.chave);
    }
    void cadaCampoEnviado() {
        QFETCH(QString, campo);
        QFETCH(QString, chave);
        Configura(servidor->Url() + QStringLiteral("/api"));
        servidor->Responde({200, R"({"status":"OK","message":"Recebido"})"});
        ProdutoDados dados;
        dados.Q_Produto.Open();
        auto w = Abre<TF_ProdutoTeste>(dados);
        w->InstalaGancho();
        w->MainTable = &dados.Q_Produto;
        w->Altera();
        // A number (a code read as text included) goes up by 2, a text becomes "Z".
        db::Field& f = dados.Q_Produto.FieldByName(campo);
        bool numero = false;
        const double antes = f.AsString().toDouble(&numero);
        const bool texto = !numero;
        const QVariant novo = texto ? QVariant(QStringLiteral("Z")) : QVariant(antes + 2);
        if (f.DataType() == db::FieldType::String) f.SetAsString(texto ? novo.toString() : QString::number(antes + 2));
        else f.SetValue(novo);
        QCOMPARE(Grava(*w), QString());
        const auto pedidos = servidor->Pedidos();
        QCOMPARE(pedidos.size(), 1);
        const QJsonObject dadosEnviados =
            QJsonDocument::fromJson(pedidos[0].corpo).object().value(QStringLiteral("dados")).toArray().at(0).toObject();
        QVERIFY2(dadosEnviados.contains(chave), pedidos[0].corpo.constData());
        if (texto) QCOMPARE(dadosEnviados.value(chave).toString(), novo.toString());
        else QCOMPARE(dadosEnviados.value(chave).toDouble(), novo.toDouble());
    }

    // A change of a pushed field of a saved product, answered in each way the endpoint may
    // answer (or not): the request is always the same; the save commits only on status "OK".
    void alteracaoRespondida_data() {
        QTest::addColumn<QString>("url");  // %1: the server's base URL, %2: a closed port
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("nunca");
        QTest::addColumn<QString>("mensagem");  // empty: the save commits
        QTest::addColumn<QStringList>("log");   // situacao | resolve | json_retorno | mensagem_retorno
        QTest::addColumn<QString>("ultima");

        const QString pendC = QStringLiteral("Integração Pendente (Cliente) | 1 | ");
        const QString erro = QStringLiteral("Erro ao comunicar com o WebHooks ");
        const QString foraPadrao = QStringLiteral(
            "Atenção Json fora do padrão esperado pelo Corvalis ERP! Campos esperados: status e message, por favor "
            "verifique!");
        const QString pend = QStringLiteral("Integração com pendências");

        QTest::newRow("status OK") << "%1/api" << 200 << QByteArray(R"({"status":"OK","message":"Recebido"})") << false
                                   << QString()
                                   << QStringList{QStringLiteral(R"(Integração Concluida | 0 | {"status":"OK","message":"Recebido"} | {"status":"OK","message":"Recebido"})")}
                                   << "Integração OK";
        QTest::newRow("mensagem renamed") << "%1/api" << 200 << QByteArray(R"({"mensagem":"Gravado","status":"OK"})")
                                          << false << QString()
                                          << QStringList{QStringLiteral(R"(Integração Concluida | 0 | {"message":"Gravado","status":"OK"} | {"message":"Gravado","status":"OK"})")}
                                          << "Integração OK";
        // A failure reported in a 2xx answer is logged once, as a failure, with the answer.
        QTest::newRow("status not OK") << "%1/api" << 200
                                       << QByteArray(R"({"status":"ERRO","message":"Família 10 não existe no destino"})")
                                       << false << erro + QStringLiteral("Família 10 não existe no destino")
                                       << QStringList{pendC + QStringLiteral(R"({"status":"ERRO","message":"Família 10 não existe no destino"} | Família 10 não existe no destino)")}
                                       << pend;
        QTest::newRow("message without status member")
            << "%1/api" << 200 << QByteArray(R"({"message":"sem status"})") << false
            << erro + QStringLiteral(R"({"message":"sem status"})")
            << QStringList{pendC + QStringLiteral(R"({"message":"sem status"} | {"message":"sem status"})")} << pend;
        QTest::newRow("neither status nor message")
            << "%1/api" << 200 << QByteArray(R"({"ok":true})") << false << erro + foraPadrao
            << QStringList{pendC + QStringLiteral(R"({"ok":true} | )") + foraPadrao} << pend;
        QTest::newRow("403 empty") << "%1/api" << 403 << QByteArray() << false
                                   << erro + ErroJson(QStringLiteral("403 : Permissão negada"))
                                   << QStringList{pendC + ErroJson(QStringLiteral("403 : Permissão negada")) + " | " +
                                                  ErroJson(QStringLiteral("403 : Permissão negada"))}
                                   << pend;
        QTest::newRow("500") << "%1/api" << 500 << QByteArray(R"({"erro":"banco indisponível"})") << false
                             << erro + QStringLiteral(R"({"erro":"banco indisponível"})")
                             << QStringList{QStringLiteral(R"(Integração Pendente (Servidor) | 1 | {"erro":"banco indisponível"} | {"erro":"banco indisponível"})")}
                             << pend;
        QTest::newRow("500 empty") << "%1/api" << 500 << QByteArray() << false
                                   << erro + ErroJson(QStringLiteral("500 : Internal Server Error"))
                                   << QStringList{QStringLiteral("Integração Pendente (Servidor) | 1 | ") +
                                                  ErroJson(QStringLiteral("500 : Internal Server Error")) + " | " +
                                                  ErroJson(QStringLiteral("500 : Internal Server Error"))}
                                   << pend;
        // A redirect is not followed: whatever its body says, it is no success.
        QTest::newRow("302 not followed") << "%1/api" << 302 << QByteArray(R"({"status":"OK","message":"movido"})")
                                          << false << erro + QStringLiteral(R"({"status":"OK","message":"movido"})")
                                          << QStringList{pendC + QStringLiteral(R"({"status":"OK","message":"movido"} | {"status":"OK","message":"movido"})")}
                                          << pend;
        // An endpoint that echoes the credentials: masked in the log and the message.
        QTest::newRow("credentials echoed")
            << "%1/api" << 401 << QByteArray("senha " + SenhaApi.toUtf8() + " recusada (" + Credencial + ")") << false
            << erro + QStringLiteral("senha **** recusada (****)")
            << QStringList{pendC + QStringLiteral("senha **** recusada (****) | senha **** recusada (****)")} << pend;
        // Echoed inside a JSON answer, escaped as JSON writes it (and with the characters outside
        // ASCII escaped by their code), and URL-encoded: masked in the answer kept and in the message read
        // from it; "Conexão" keeps its letters.
        QTest::newRow("credentials echoed JSON-escaped")
            << "%1/api" << 200
            << QByteArray("{\"status\":\"ERRO\",\"message\":\"Conexão: senha Segredo/da\\\"API-ção recusada\","
                          "\"eco\":\"Segredo\\/da\\\"API-\\u00e7\\u00e3o\",\"url\":\"Segredo%2Fda%22API-%C3%A7%C3%A3o\"}")
            << false << erro + QStringLiteral("Conexão: senha **** recusada")
            << QStringList{pendC + QStringLiteral(R"({"status":"ERRO","message":"Conexão: senha **** recusada",)"
                                                  R"("eco":"****","url":"****"} | Conexão: senha **** recusada)")}
            << pend;
        const QString recusada =
            QStringLiteral("Socket Error # 10061 Conexão recusada: o servidor da integração (127.0.0.1) não está online.");
        QTest::newRow("refused") << "http://127.0.0.1:%2/api" << 0 << QByteArray() << false << erro + recusada
                                 << QStringList{QStringLiteral("Conexão Recusada (Servidor não está online) | 1 | ") +
                                                ErroJson(recusada) + " | " + ErroJson(recusada)}
                                 << "Não Houve Integração";
        const QString tempo =
            QStringLiteral("Tempo esgotado: o servidor da integração (127.0.0.1) não respondeu a tempo.");
        QTest::newRow("never answers") << "%1/api" << 0 << QByteArray() << true << erro + tempo
                                       << QStringList{pendC + ErroJson(tempo) + " | " + ErroJson(tempo)} << pend;
        const QString url = QStringLiteral("URL da integração inválida: use http:// ou https://.");
        QTest::newRow("not http") << "ftp://127.0.0.1:%2/api" << 0 << QByteArray() << false << erro + url
                                  << QStringList{pendC + ErroJson(url) + " | " + ErroJson(url)} << pend;
    }
    void alteracaoRespondida() {
        QFETCH(QString, url);
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(bool, nunca);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, log);
        QFETCH(QString, ultima);
        Configura(QString(url)
                      .replace(QLatin1String("%1"), servidor->Url())
                      .replace(QLatin1String("%2"), QString::number(ServidorHttp::PortaFechada())));
        servidor->Responde({status, corpo, nunca});
        ProdutoDados dados;
        auto w = AlteraDescricao(dados, QStringLiteral("PRODUTO ALTERADO"));

        QElapsedTimer relogio;
        relogio.start();
        QCOMPARE(Grava(*w), mensagem);
        QVERIFY2(relogio.elapsed() < 5000, qPrintable(QString::number(relogio.elapsed())));

        const bool gravou = mensagem.isEmpty();
        QCOMPARE(Descricao(), gravou ? QString("PRODUTO ALTERADO") : QString("PRODUTO ORIGINAL"));
        QVERIFY(!banco.banco.InTransaction());
        QCOMPARE(w->EnviaWebHooks, gravou ? QString("N") : QString("S"));
        if (!gravou) QCOMPARE(dados.Q_Produto.State(), db::DataSetState::Edit);
        const auto pedidos = servidor->Pedidos();
        if (url.startsWith(QLatin1String("%1"))) {
            QCOMPARE(pedidos.size(), 1);
            QCOMPARE(pedidos[0].metodo, QByteArray("POST"));
            QCOMPARE(pedidos[0].caminho, QByteArray("/api/webhooks/produtos"));
            COMPARA_NOMES(MembrosDe(pedidos[0].corpo), MembrosDoEnvio());
            QCOMPARE(QString::fromUtf8(pedidos[0].corpo), DocumentoAlterado);
        } else {
            COMPARA_NOMES(PedidosFeitos(), QStringList());
        }
        QCOMPARE(Log(), log);
        QCOMPARE(banco.Committed(QStringLiteral("SELECT string_agg(identificador || ' ' || chave, ',') "
                                                "FROM orvex_mat.integracao_log")),
                 QString("ALTERAÇÃO 1001"));
        QCOMPARE(UltimaMensagem(), ultima);
    }

    // After a failed push the flag stays "S": the second save of the unchanged row pushes the
    // same document again, commits, and its row resolves the failed one.
    void falhaDepoisNovoEnvio() {
        Configura(servidor->Url() + QStringLiteral("/api"));
        servidor->Responde({500, R"({"erro":"fora do ar"})"});
        servidor->Responde({200, R"({"status":"OK","message":"Recebido"})"});
        ProdutoDados dados;
        auto w = AlteraDescricao(dados, QStringLiteral("PRODUTO ALTERADO"));
        QCOMPARE(Grava(*w), QString(R"(Erro ao comunicar com o WebHooks {"erro":"fora do ar"})"));
        QCOMPARE(Descricao(), QString("PRODUTO ORIGINAL"));
        QCOMPARE(w->EnviaWebHooks, QString("S"));

        QCOMPARE(Grava(*w), QString());
        QCOMPARE(Descricao(), QString("PRODUTO ALTERADO"));
        QCOMPARE(w->EnviaWebHooks, QString("N"));
        const auto pedidos = servidor->Pedidos();
        QCOMPARE(pedidos.size(), 2);
        QCOMPARE(QString::fromUtf8(pedidos[1].corpo), QString::fromUtf8(pedidos[0].corpo));
        const QStringList linhas = banco.CommittedRows(QStringLiteral(
            "SELECT l.situacao, l.resolve_integracao, l.id_resolve_integracao = (SELECT max(id_integracao_log) FROM "
            "orvex_mat.integracao_log) FROM orvex_mat.integracao_log l ORDER BY l.id_integracao_log"));
        QCOMPARE(linhas, QStringList({QStringLiteral("Integração Pendente (Servidor) | 0 | t"),
                                      QStringLiteral("Integração Concluida | 0 | <null>")}));
        // A row that resolved earlier ones leaves the resource's last message as it was.
        QCOMPARE(UltimaMensagem(), QString("Integração com pendências"));
        // A further save that changes nothing pushed sends nothing.
        dados.Q_Produto.Edit();
        dados.Q_Produto.FieldByName(QStringLiteral("CODIGO_BARRA")).SetAsString(QStringLiteral("789000000002"));
        QCOMPARE(Grava(*w), QString());
        QCOMPARE(servidor->Pedidos().size(), 2);
    }

    // Saves that push nothing commit: the pushed fields unchanged, the integration without
    // URL (as in the demo database) or with an empty one, a delete.
    void nadaEnviado_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("excluir");
        QTest::newRow("pushed fields unchanged") << "%1/api" << "CODIGO_BARRA" << false;
        QTest::newRow("not configured") << QString() << "DESCRICAO_PRODUTO" << false;
        QTest::newRow("empty URL") << QString("") << "DESCRICAO_PRODUTO" << false;
        QTest::newRow("delete") << "%1/api" << QString() << true;
    }
    void nadaEnviado() {
        QFETCH(QString, url);
        QFETCH(QString, campo);
        QFETCH(bool, excluir);
        Configura(url.isNull() || !url.contains(QLatin1String("%1")) ? url : url.arg(servidor->Url()));
        ProdutoDados dados;
        dados.Q_Produto.Open();
        auto w = Abre<TF_ProdutoTeste>(dados);
        w->InstalaGancho();
        w->Tipo_Operacao = QStringLiteral("U");
        if (excluir) {
            w->EnviaWebHooks = QStringLiteral("S");
            app::DialogScript script;
            script.Answer(app::mrYes);
            app::SetDialogScript(&script);
            w->ExcluiRegistro(dados.Q_Produto);
            app::SetDialogScript(nullptr);
            QCOMPARE(Descricao(), QString("<null>"));
        } else {
            w->MainTable = &dados.Q_Produto;
            w->Altera();
            dados.Q_Produto.FieldByName(campo).SetAsString(QStringLiteral("789"));
            QCOMPARE(Grava(*w), QString());
            QCOMPARE(banco.Committed(QStringLiteral("SELECT count(*) FROM orvex_ven.produto WHERE '789' IN "
                                                    "(descricao, codigo_barra)")),
                     QString("1"));
        }
        COMPARA_NOMES(PedidosFeitos(), QStringList());
        COMPARA_NOMES(Log(), QStringList());
    }

    // An API whose name only contains the push's API name passes the enabled check, but the
    // request finds no API row of that exact name: nothing is sent, nothing logged.
    void apiDeOutroNome() {
        Configura(servidor->Url() + QStringLiteral("/api"), QStringLiteral("CorvalisWebhooks-Homologacao"));
        ProdutoDados dados;
        auto w = AlteraDescricao(dados, QStringLiteral("PRODUTO ALTERADO"));
        QCOMPARE(Grava(*w), QStringLiteral("Erro ao comunicar com o WebHooks ") + ErroJson(QStringLiteral("URL API não informado.")));
        QCOMPARE(Descricao(), QString("PRODUTO ORIGINAL"));
        COMPARA_NOMES(PedidosFeitos(), QStringList());
        COMPARA_NOMES(Log(), QStringList());
    }

    // An https endpoint whose certificate the system does not trust (self-signed, on the
    // loopback address) is refused before anything is sent: the save rolls back.
    void httpsSemCertificadoConfiavel() {
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty()) QSKIP("openssl is not installed: no TLS server for the test");
        QTemporaryDir pasta;
        QProcess gera;
        gera.start(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                             "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", pasta.filePath("chave.pem"), "-out",
                             pasta.filePath("cert.pem")});
        QVERIFY(gera.waitForFinished(30000));
        QCOMPARE(gera.exitCode(), 0);
        const quint16 porta = ServidorHttp::PortaFechada();
        QProcess tls;
        tls.setProcessChannelMode(QProcess::MergedChannels);
        tls.start(openssl, {"s_server", "-accept", QStringLiteral("127.0.0.1:%1").arg(porta), "-cert",
                            pasta.filePath("cert.pem"), "-key", pasta.filePath("chave.pem"), "-www", "-naccept", "1"});
        QByteArray saida;
        for (int i = 0; i < 50 && !saida.contains("ACCEPT"); ++i)
            if (tls.waitForReadyRead(100)) saida += tls.readAll();
        QVERIFY2(saida.contains("ACCEPT"), saida.constData());

        // The suite's short time limits are for the servers that never answer; a handshake under
        // the sanitizer on a busy machine may take longer, and this server answers.
        qputenv("ORVEX_WEBHOOK_CONNECT_TIMEOUT", "15");
        qputenv("ORVEX_WEBHOOK_TIMEOUT", "20");
        orvex::ScopeExit limitesCurtos([] {
            qputenv("ORVEX_WEBHOOK_CONNECT_TIMEOUT", "1");
            qputenv("ORVEX_WEBHOOK_TIMEOUT", "1.5");
        });
        Configura(QStringLiteral("https://127.0.0.1:%1/api").arg(porta));
        ProdutoDados dados;
        auto w = AlteraDescricao(dados, QStringLiteral("PRODUTO ALTERADO"));
        const QString erro = Grava(*w);
        tls.kill();
        tls.waitForFinished(5000);
        QVERIFY2(erro.startsWith(QStringLiteral(
                     "Erro ao comunicar com o WebHooks Falha na conexão segura com o servidor da integração: ")),
                 qPrintable(erro));
        QCOMPARE(Descricao(), QString("PRODUTO ORIGINAL"));
        QCOMPARE(banco.Committed(QStringLiteral("SELECT situacao FROM orvex_mat.integracao_log")),
                 QString("Integração Pendente (Cliente)"));
    }

    // A resource without service path is pushed to its own name, and every exchange has its
    // log row: the answer "OK", then a server that closes without a word, whose library text
    // comes after a message of ours, in what the user sees and in the log.
    void recursoSemServicoRegistrado() {
        Configura(servidor->Url() + QStringLiteral("/api"));
        banco.Administra(QStringLiteral("UPDATE orvex_mat.integracao_recurso SET stored_procedure = NULL WHERE id_integracao_recurso = 1"));
        servidor->Responde({200, R"({"status":"OK","message":"Recebido"})"});
        servidor->Responde({0, QByteArray(), false, true});
        ProdutoDados dados;
        auto w = AlteraDescricao(dados, QStringLiteral("PRODUTO ALTERADO"));
        QCOMPARE(Grava(*w), QString());
        dados.Q_Produto.Edit();
        dados.Q_Produto.FieldByName(QStringLiteral("DESCRICAO_PRODUTO")).SetAsString(QStringLiteral("SEM RESPOSTA"));
        w->EnviaWebHooks = QStringLiteral("S");
        const QString erro = Grava(*w);
        const QString esperado = QStringLiteral("O servidor da integração (127.0.0.1) encerrou a conexão sem responder "
                                                "(detalhe: Empty reply from server).");
        QCOMPARE(erro, QStringLiteral("Erro ao comunicar com o WebHooks ") + esperado);
        QCOMPARE(Descricao(), QString("PRODUTO ALTERADO"));
        const auto pedidos = servidor->Pedidos();
        QCOMPARE(pedidos.size(), 2);
        QCOMPARE(pedidos[0].caminho, QByteArray("/api/Produtos"));
        QCOMPARE(banco.CommittedRows(QStringLiteral("SELECT situacao || ' | ' || mensagem_retorno FROM "
                                                    "orvex_mat.integracao_log ORDER BY id_integracao_log")),
                 (QStringList{QStringLiteral(R"(Integração Concluida | {"status":"OK","message":"Recebido"})"),
                              QStringLiteral("Integração Pendente (Cliente) | ") + ErroJson(esperado)}));
    }

    // The log's connection is kept for the next pushes (no connection of its own per push),
    // opened again when the server ended it, and when the session's parameters change.
    void conexaoDoRegistroMantida() {
        try {
            conexaoDoRegistroMantidaCorpo();
        } catch (const orvex::Exception& e) {
            QFAIL(qPrintable(e.Message()));
        }
    }
    void conexaoDoRegistroMantidaCorpo() {
        auto processo = [] {
            TConexao c;
            db::Query q(&c.Conexao());
            q.SQL.Assign({QStringLiteral("select pg_backend_pid() pid, current_user papel")});
            q.Open();
            return std::pair{q.FieldByName(QStringLiteral("pid")).AsInteger(), q.FieldByName(QStringLiteral("papel")).AsString()};
        };
        const auto primeiro = processo();
        QCOMPARE(primeiro.second, QStringLiteral("orvex_user"));
        const long antes = db::RoundTrips();
        QCOMPARE(processo().first, primeiro.first);
        QCOMPARE(db::RoundTrips() - antes, 1L);  // the query alone
        banco.Admin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(primeiro.first));
        QTest::qWait(100);
        const auto novo = processo();
        QVERIFY(novo.first != primeiro.first);
        QCOMPARE(novo.second, QStringLiteral("orvex_user"));
        const QString antesNome = banco.banco.Params.Value(QStringLiteral("DEFAULT COMPANY"));
        banco.banco.Params.SetValue(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("2"));
        const auto outraSessao = processo();
        banco.banco.Params.SetValue(QStringLiteral("DEFAULT COMPANY"), antesNome);
        QVERIFY(outraSessao.first != novo.first);
    }

    // The push's own connection cannot be opened: the save fails and rolls back, nothing is
    // sent, and there is nowhere to log.
    void segundaConexaoFalha() {
        Configura(servidor->Url() + QStringLiteral("/api"));
        const QString antes = banco.banco.Params.Value(QStringLiteral("SERVER NAME"));
        banco.banco.Params.SetValue(QStringLiteral("SERVER NAME"),
                                    QStringLiteral("host=%1 dbname=banco_que_nao_existe")
                                        .arg(QString::fromUtf8(qgetenv("ORVEX_PGHOST"))));
        ProdutoDados dados;
        auto w = AlteraDescricao(dados, QStringLiteral("PRODUTO ALTERADO"));
        const QString erro = Grava(*w);
        banco.banco.Params.SetValue(QStringLiteral("SERVER NAME"), antes);
        QVERIFY2(erro.startsWith(QStringLiteral("Erro ao comunicar com o WebHooks Não foi possível abrir a conexão do "
                                                "registro da integração com o banco de dados (detalhe: ")) &&
                     erro.contains(QLatin1String("banco_que_nao_existe")),
                 qPrintable(erro));
        QCOMPARE(Descricao(), QString("PRODUTO ORIGINAL"));
        QCOMPARE(w->EnviaWebHooks, QString("S"));
        COMPARA_NOMES(PedidosFeitos(), QStringList());
        COMPARA_NOMES(Log(), QStringList());
    }

    // A product that the document query does not find (the hook called with a sequence of
    // no product) fails without sending.
    void produtoInexistente() {
        Configura(servidor->Url() + QStringLiteral("/api"));
        QString tipo = QStringLiteral("U"), envia = QStringLiteral("S");
        QString erro;
        try {
            OnCommitProdutosDetalhe(false, tipo, envia, QStringLiteral("999"));
        } catch (const orvex::Exception& e) {
            erro = e.Message();
        }
        QCOMPARE(erro, QString("Erro ao comunicar com o WebHooks Produto não foi encontrado, Verifique."));
        QCOMPARE(envia, QString("S"));
        COMPARA_NOMES(PedidosFeitos(), QStringList());
    }

    // A push looks its resource up once (the commit hook's check), for products and families:
    // the push itself does not ask again.
    void recursoConsultadoUmaVez_data() {
        QTest::addColumn<bool>("familia");
        QTest::newRow("produto") << false;
        QTest::newRow("família") << true;
    }
    void recursoConsultadoUmaVez() {
        QFETCH(bool, familia);
        Configura(servidor->Url() + QStringLiteral("/api"));
        servidor->Responde({200, R"({"status":"OK","message":"Recebido"})"});
        int consultas = 0;
        db::ObserveRoundTrips([&consultas](const char* sql) {
            consultas += QString::fromUtf8(sql).simplified().startsWith(
                QLatin1String("select 1 from orvex_mat.integracao_api ia , orvex_mat.integracao_recurso ir"));
        });
        orvex::ScopeExit semObservador([] { db::ObserveRoundTrips({}); });
        QString erro;
        QString tipo = QStringLiteral("U"), envia = QStringLiteral("S");
        try {
            if (familia) {
                banco.Exec(QStringLiteral("INSERT INTO orvex_mat.familia (codigo_familia, nome) VALUES (77, 'BOVINOS')"));
                OnCommitFamiliaDetalhe(false, tipo, envia, QStringLiteral("77"));
            } else {
                OnCommitProdutosDetalhe(false, tipo, envia, QStringLiteral("10"));
            }
        } catch (const orvex::Exception& e) {
            erro = e.Message();
        }
        QCOMPARE(erro, QString());
        QCOMPARE(envia, QString("N"));
        QCOMPARE(servidor->Pedidos().size(), 1);
        QCOMPARE(consultas, 1);
    }

    // The family push: a new family is sent and committed; a failed change of its name
    // rolls back, with a line break after the failure's heading.
    void familia() {
        Configura(servidor->Url() + QStringLiteral("/api"));
        servidor->Responde({200, R"({"status":"OK","message":"Recebido"})"});
        servidor->Responde({500, R"({"erro":"fora do ar"})"});
        FamiliaDados dados;
        dados.Q_Familia.Open();
        auto w = Abre<TF_FamiliaTeste>(dados);
        w->InstalaGancho();
        w->MainTable = &dados.Q_Familia;
        w->Tipo_Operacao = QStringLiteral("I");  // the list's new button
        w->Novo();
        dados.Q_Familia.FieldByName(QStringLiteral("CODIGO_FAMILIA")).SetValue(77);
        dados.Q_Familia.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("BOVINOS"));
        QCOMPARE(Grava(*w), QString());
        QCOMPARE(w->EnviaWebHooks, QString("N"));

        w->Tipo_Operacao = QStringLiteral("U");  // the list's change button
        w->Altera();
        dados.Q_Familia.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("SUÍNOS"));
        QCOMPARE(Grava(*w), QStringLiteral("Erro ao comunicar com o WebHooks \r{\"erro\":\"fora do ar\"}"));
        QCOMPARE(banco.Committed(QStringLiteral("SELECT nome FROM orvex_mat.familia WHERE codigo_familia = 77")),
                 QString("BOVINOS"));

        const auto pedidos = servidor->Pedidos();
        QCOMPARE(pedidos.size(), 2);
        QCOMPARE(pedidos[0].caminho, QByteArray("/api/webhooks/familias"));
        QCOMPARE(pedidos[0].metodo, QByteArray("POST"));
        QCOMPARE(QString::fromUtf8(pedidos[0].corpo),
                 QString(R"({"documento":"Familia","operacao":"insert","id_integracao":77,)"
                         R"("dados":[{"codigo_familia":77,"descricao":"BOVINOS"}]})"));
        QCOMPARE(QString::fromUtf8(pedidos[1].corpo),
                 QString::fromUtf8(R"({"documento":"Familia","operacao":"update","id_integracao":77,)"
                                   R"("dados":[{"codigo_familia":77,"descricao":"SUÍNOS"}]})"));
        QCOMPARE(banco.CommittedRows(QStringLiteral(
                     "SELECT identificador, chave, situacao, id_integracao_recurso FROM orvex_mat.integracao_log "
                     "ORDER BY id_integracao_log")),
                 QStringList({QStringLiteral("INCLUSÃO | 77 | Integração Concluida | 2"),
                              QStringLiteral("ALTERAÇÃO | 77 | Integração Pendente (Servidor) | 2")}));
        QCOMPARE(UltimaMensagem(2), QString("Integração com pendências"));
    }

    // An endpoint answering 2 MB: the push reads the first 64 KB, counts and drops the rest, and
    // fails within the time limit (an answer past the limit cannot be read); the message shows
    // a bounded text, the log keeps the answer to the limit with a note of its size and a
    // bounded message, and the password the endpoint echoed in every escaped form is masked in
    // all of them. The same for an HTTP error with a 2 MB body, which is the push's result.
    void respostaGrandeLimitada_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mensagem");  // the start of the save's message
        QTest::addColumn<QString>("mensagemLog");
        QTest::newRow("200, 2 MB") << 200
                                   << "Erro ao comunicar com o WebHooks A resposta da integração passou do limite de 64 KB "
                                      "(2097152 bytes): não foi lida."
                                   << "A resposta da integração passou do limite de 64 KB (2097152 bytes): não foi lida.";
        QTest::newRow("500, 2 MB") << 500 << "Erro ao comunicar com o WebHooks {\"status\":\"ERRO\",\"eco\":\""
                                   << "A resposta da integração passou do limite de 64 KB (2097152 bytes): não foi lida.";
    }
    void respostaGrandeLimitada() {
        QFETCH(int, status);
        QFETCH(QString, mensagem);
        QFETCH(QString, mensagemLog);
        // The password as an endpoint's escapers echo it: JSON with "\/" and every character
        // outside ASCII by its code, HTML references, percent escapes in small letters, and the
        // Basic value with its slash and padding escaped; some near the start, some across and
        // after the 64 KB cut.
        const QStringList ecos{
            QStringLiteral("Segredo\\/da\\\"API-\\u00e7\\u00e3o"),
            QStringLiteral("Segredo&#x2F;da&quot;API-&#231;&#227;o"),
            QStringLiteral("Segredo%2fda%22API-%c3%a7%c3%a3o"),
            QString::fromLatin1(Credencial).replace("/", "\\/").replace("+", "\\u002b").replace("=", "\\u003d"),
        };
        QByteArray corpo = "{\"status\":\"ERRO\",\"eco\":\"" + ecos.join(' ').toUtf8() + "\",\"message\":\"";
        corpo += QByteArray(64 * 1024 - 20 - corpo.size(), 'x') + ' ' + ecos[0].toUtf8() + ' ';  // across the cut
        corpo += QByteArray(2 * 1024 * 1024 - 2 - corpo.size(), 'y') + "\"}";
        QCOMPARE(corpo.size(), 2 * 1024 * 1024);
        Configura(servidor->Url() + QStringLiteral("/api"));
        servidor->Responde({status, corpo});
        ProdutoDados dados;
        auto w = AlteraDescricao(dados, QStringLiteral("PRODUTO ALTERADO"));

        QElapsedTimer relogio;
        relogio.start();
        const QString erro = Grava(*w);
        QVERIFY2(relogio.elapsed() < 5000, qPrintable(QString::number(relogio.elapsed())));
        QVERIFY2(erro.startsWith(mensagem), qPrintable(erro.left(300)));
        QVERIFY2(erro.size() < 1200, qPrintable(QString::number(erro.size())));
        QCOMPARE(Descricao(), QString("PRODUTO ORIGINAL"));

        const QStringList log = banco.SuperusuarioLinhas(QStringLiteral(
            "SELECT length(json_retorno), length(mensagem_retorno), mensagem_retorno, json_retorno "
            "FROM orvex_mat.integracao_log ORDER BY id_integracao_log"));
        QCOMPARE(log.size(), 1);
        const QStringList l = log[0].split(" | ");
        QVERIFY2(l[0].toInt() <= 64 * 1024 + 100 && l[0].toInt() > 64 * 1024 - 100, qPrintable(l[0]));
        QVERIFY2(l[1].toInt() <= 4100, qPrintable(l[1]));
        QVERIFY2(l[2].startsWith(mensagemLog), qPrintable(l[2].left(300)));
        QVERIFY2(l[3].endsWith(" [resposta cortada: guardados 65536 de 2097152 bytes]"), qPrintable(l[3].right(100)));
        QVERIFY2(l[3].startsWith("{\"status\":\"ERRO\",\"eco\":\"**** **** **** ****\",\"message\":\"xxx"), qPrintable(l[3].left(300)));
        for (const QString& texto : {erro, log[0]}) {
            QVERIFY2(!texto.contains("Segredo"), qPrintable(texto.left(300)));
            QVERIFY2(!texto.contains(QString::fromLatin1(Credencial).left(12)), qPrintable(texto.left(300)));
        }
        vistos << erro << log;
    }

    // The log's answer and message are the administrator's: the push's own login writes them and
    // reads the other columns, never those two.
    void respostaDoLogSoDoAdministrador() {
        Configura(servidor->Url() + QStringLiteral("/api"));
        servidor->Responde({200, R"({"status":"OK","message":"Recebido"})"});
        ProdutoDados dados;
        auto w = AlteraDescricao(dados, QStringLiteral("PRODUTO ALTERADO"));
        QCOMPARE(Grava(*w), QString());
        QCOMPARE(banco.Committed(QStringLiteral("SELECT situacao FROM orvex_mat.integracao_log")),
                 QString("Integração Concluida"));
        QCOMPARE(banco.Superusuario(QStringLiteral("SELECT mensagem_retorno FROM orvex_mat.integracao_log")),
                 QString(R"({"status":"OK","message":"Recebido"})"));
        for (const char* coluna : {"json_retorno", "mensagem_retorno"}) {
            QString estado;
            try {
                banco.banco.ExecSQL(QStringLiteral("SELECT %1 FROM orvex_mat.integracao_log").arg(coluna));
            } catch (const db::DatabaseError& e) {
                estado = e.SqlState();
            }
            QCOMPARE(estado, QString("42501"));
            QCOMPARE(banco.Superusuario(QStringLiteral("SELECT pg_catalog.has_column_privilege('orvex_admin', "
                                                       "'orvex_mat.integracao_log', '%1', 'SELECT')")
                                            .arg(coluna)),
                     QString("t"));
        }
    }

    // An endpoint that echoes the password in a form the mask has to find by the password's value:
    // the editor's message and every log text hold none of its forms, and a login without product
    // rights (as the demo's "consulta") reads neither the answer nor the message, and finds no form
    // in what it may read.
    void ecoDaSenhaLidoSemDireito_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("mensagem");  // empty: the save commits
        const QByteArray base64 = SenhaApi.toUtf8().toBase64();
        const QString erro = QStringLiteral("Erro ao comunicar com o WebHooks ");
        QTest::newRow("base64 in a 200 answer")
            << 200 << QByteArray("{\"status\":\"OK\",\"message\":\"Recebido\",\"eco\":\"" + base64 + "\"}") << QString();
        QTest::newRow("base64 in a failure's message")
            << 200 << QByteArray("{\"status\":\"ERRO\",\"message\":\"senha " + base64 + " recusada\"}")
            << erro + QStringLiteral("senha **** recusada");
        QTest::newRow("followed by a letter")
            << 200 << QByteArray("{\"status\":\"ERRO\",\"message\":\"senha Segredo/da\\\"API-çãoabc recusada\"}")
            << erro + QStringLiteral("senha ****abc recusada");
        QTest::newRow("hexadecimal in a 500 answer") << 500 << QByteArray("{\"erro\":\"" + SenhaApi.toUtf8().toHex() + "\"}")
                                                     << erro + QStringLiteral(R"({"erro":"****"})");
    }
    void ecoDaSenhaLidoSemDireito() {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, mensagem);
        Configura(servidor->Url() + QStringLiteral("/api"));
        servidor->Responde({status, corpo});
        ProdutoDados dados;
        auto w = AlteraDescricao(dados, QStringLiteral("PRODUTO ALTERADO"));
        const QString mostrada = Grava(*w);
        QCOMPARE(mostrada, mensagem);

        const QByteArray b64 = SenhaApi.toUtf8().toBase64();
        const QStringList formas{SenhaApi, QString::fromLatin1(b64), QString::fromLatin1(b64).remove('='),
                                 QString::fromLatin1(Credencial), QString::fromLatin1(SenhaApi.toUtf8().toHex())};
        const QStringList log = Log();
        QCOMPARE(log.size(), 1);
        QVERIFY2(log[0].contains(QLatin1String("****")), qPrintable(log[0]));
        for (const QString& texto : QStringList{mostrada} + log)
            for (const QString& f : formas) QVERIFY2(!texto.contains(f, Qt::CaseInsensitive), qPrintable(texto));

        const std::string login = "orvex_t_consulta";
        if (banco.Superusuario(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_roles WHERE rolname = '%1'")
                                   .arg(QString::fromStdString(login))) != QLatin1String("1")) {
            try {
                banco.Admin(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE orvex_user").arg(QString::fromStdString(login)));
            } catch (const std::exception&) {
                // made meanwhile by another suite
            }
        }
        orvex::testdb::Connection consulta(PQconnectdb((banco.Conninfo() + " user=" + login).c_str()));
        QCOMPARE(PQstatus(consulta.get()), CONNECTION_OK);
        QCOMPARE(consulta.scalar("SELECT count(*) FROM orvex_ven.permissao_produto WHERE usuario = session_user"),
                 std::optional<std::string>("0"));
        for (const char* coluna : {"json_retorno", "mensagem_retorno"}) {
            std::string e;
            try {
                e = consulta.error_of(std::string("SELECT ") + coluna + " FROM orvex_mat.integracao_log");
            } catch (const orvex::testdb::Error&) {
                e = std::string(coluna) + " was read";
            }
            QVERIFY2(e.find("permission denied") != std::string::npos, e.c_str());
        }
        const QStringList lidas = TestBanco::Linhas(consulta.exec(
            "SELECT id_integracao_log, timestamp_log, identificador, chave, situacao, json_envio, resolve_integracao, "
            "id_resolve_integracao FROM orvex_mat.integracao_log"));
        QCOMPARE(lidas.size(), 1);
        for (const QString& f : formas) QVERIFY2(!lidas[0].contains(f, Qt::CaseInsensitive), qPrintable(lidas[0]));
        vistos << mostrada << log << lidas;
    }

    // Whatever the runs above logged or said, none of it holds the API password, the
    // Authorization header's credential, the role password or the database password.
    void segredosNaoAparecem() {
        QVERIFY(vistos.size() > 20);
        for (const QString& v : std::as_const(vistos)) {
            QVERIFY2(!v.contains(SenhaApi), qPrintable(v));
            QVERIFY2(!v.contains(QString::fromLatin1(Credencial)), qPrintable(v));
            QVERIFY2(!v.contains(SenhaRole), qPrintable(v));
            QVERIFY2(!v.contains(SenhaBanco), qPrintable(v));
        }
    }
};

QTEST_MAIN(WebhookTest)
#include "webhook_tests.moc"
