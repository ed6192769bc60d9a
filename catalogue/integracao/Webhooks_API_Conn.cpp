/*
 * Pushes one record to an HTTP endpoint and keeps a log of the exchange. PostWebhook is the entry:
 * it checks that the resource is configured, opens the caller's query, takes the key, builds the
 * document and hands it to TConexao::RequestJson. That method reads the URL, user and password
 * over the log's connection, sends, judges the answer and logs it. Failures inside its try block
 * travel as exceptions to its own catch, which logs them and raises again; PostWebhook turns them
 * into its returned text. User and password stay in the object so that Oculta can mask later
 * texts.
 */
#include "catalogue/integracao/Webhooks_API_Conn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "OcultaCredencial.h"
#include "catalogue/integracao/Webhooks_API_Http.h"
#include "U_ORVEX.h"
#include "core/Exceptions.h"
#include "db/Query.h"

using namespace integracao;

namespace {

// ---------------------------------------------------------------- the integration's settings

// The resource's service path (host connection). An empty URL or service path counts as none,
// as an empty text is null where these statements come from.
const QString SqlNomeServico = QStringLiteral(R"(select ir.stored_procedure
  from orvex_mat.integracao_api     ia
  ,    orvex_mat.integracao_recurso ir
 where upper(ir.nome_recurso) = upper(:NomeRecurso)
   and ir.id_integracao_api   = ia.id_integracao_api
   and upper(ia.nome)         like ('%'||upper(:nomeApi)||'%')
   and nullif(ia.url, '')     is not null)");

// The API row (second connection): a final "/" of the URL removed, user and password trimmed.
// The password column is the administrator's: the database gives it to a login that may push.
const QString SqlApi = QStringLiteral(R"(SELECT api.id_integracao_api
      ,api.nome
      ,CASE WHEN api.url LIKE '%/' THEN substr(api.url, 1, length(api.url) - 1) ELSE api.url END url
      ,trim(api.usuario) usuario
      ,trim(orvex_mat.senha_integracao(api.id_integracao_api)) senha
  FROM orvex_mat.integracao_api api
 WHERE UPPER(nome) = :nome_api)");

// A failure of the exchange; `recusada` when the endpoint refused the connection.
class FalhaRequisicao : public orvex::Exception {
public:
    FalhaRequisicao(const QString& m, bool recusada) : orvex::Exception(m), recusada_(recusada) {}
    bool Recusada() const { return recusada_; }

private:
    bool recusada_;
};

QString TextoDe(const std::exception& e) {
    // The program's own exceptions carry their text as a QString; for others what() is read as
    // UTF-8.
    if (auto* o = dynamic_cast<const orvex::Exception*>(&e)) return o->Message();
    return QString::fromUtf8(e.what());
}

// The text of a JSON value: a string as it is, anything else as JSON.
QString TextoJson(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isObject()) return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray()) return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    // Numbers and booleans become their plain text (12 gives "12", true gives "true"); null or a
    // missing member gives an empty text.
    return v.toVariant().toString();
}

}  // namespace

// ---------------------------------------------------------------- TConexao

TConexao::TConexao() : conexao_(AbreLigacaoDoRegistro()) {}

// conexao_ is a reference, so the connection outlives this object and nothing is closed here.
TConexao::~TConexao() = default;

bool TConexao::RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso) {
    return ExisteRecursoIntegracao(ANomeApi, ANomeRecurso);
}

QString TConexao::RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso) {
    // No connection is passed, so this runs on the host session, unlike the API row in
    // RequestJson, which is read through conexao_.
    db::Query q;
    q.SQL.SetText(SqlNomeServico);
    q.ParamByName(QStringLiteral("NomeRecurso")).SetAsString(ANomeRecurso);
    q.ParamByName(QStringLiteral("nomeApi")).SetAsString(ANomeApi);
    q.Open();
    // Without a row, or with a null path, the resource name itself becomes the path: "Familia" is
    // then sent to URL + "/Familia".
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("stored_procedure")).IsNull()) return ANomeRecurso;
    return q.FieldByName(QStringLiteral("stored_procedure")).AsString();
}

QString TConexao::RetornaOperacao(const QString& AOperacao) {
    // The comparison is exact: a small "d" or an empty text falls through to "update".
    if (AOperacao == QLatin1String("I")) return QStringLiteral("insert");
    if (AOperacao == QLatin1String("D")) return QStringLiteral("delete");
    return QStringLiteral("update");
}

QString TConexao::MontaJsonErro(const QString& AMensagem) { return DocumentoDeErro(AMensagem); }

// The namespace must be written out: inside the class the bare name finds this member first and
// would call itself without end. The same holds for IdentificadorDaOperacao below.
TSituacaoIntegracao TConexao::SituacaoDoStatus(int status) { return integracao::SituacaoDoStatus(status); }

QString TConexao::IdentificadorDaOperacao(const QString& AMetodo) { return integracao::IdentificadorDaOperacao(AMetodo); }

QString TConexao::RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                              const QString& Aid_integracao, const QByteArray& AJson, int& AStatusCode,
                              const QString& AMetodoLog, const QString& AJsonRetorno) {
    // Stays 0 when the method returns early for a missing API row or URL; that path sends nothing
    // and writes no log row.
    AStatusCode = 0;
    const QString envio = QString::fromUtf8(AJson);

    db::Query api(&conexao_);
    api.SQL.SetText(SqlApi);
    // The statement compares UPPER(nome) with the parameter as given, so the name must be in
    // capitals here. The match is on the whole name, while the service path look-up accepts a name
    // that merely contains it.
    api.ParamByName(QStringLiteral("nome_api")).SetAsString(ANomeApi.toUpper());
    api.Open();
    if (api.IsEmpty() || api.FieldByName(QStringLiteral("url")).AsString().isEmpty())
        return MontaJsonErro(QStringLiteral("URL API não informado."));

    Pedido p;
    // The statement has already removed a final "/" of the URL, so "host/api/" and "host/api" both
    // give "host/api/Familia".
    p.url = (api.FieldByName(QStringLiteral("url")).AsString() + QLatin1Char('/') + AServico).toUtf8();
    p.usuario = api.FieldByName(QStringLiteral("usuario")).AsString().toUtf8();
    p.senha = api.FieldByName(QStringLiteral("senha")).AsString().toUtf8();
    p.corpo = AJson;
    // Kept before anything is sent, because Oculta masks by these values and an answer or error
    // text may already repeat them.
    usuario_ = QString::fromUtf8(p.usuario);
    senha_ = QString::fromUtf8(p.senha);
    PrazosDoAmbiente(p);
    api.Close();

    // An answer kept for the log of a failure (the endpoint did answer).
    QString mantida;
    bool temMantida = false;
    try {
        // The choice of the HTTP method sits inside the try so that an unknown letter is also
        // logged, with status 404, before it is raised.
        if (AOperacao == QLatin1String("I")) p.metodo = QStringLiteral("POST");
        else if (AOperacao == QLatin1String("U")) p.metodo = QStringLiteral("PUT");
        else if (AOperacao == QLatin1String("D")) p.metodo = QStringLiteral("DELETE");
        else throw FalhaRequisicao(QStringLiteral("Operação de integração inválida: %1").arg(AOperacao), false);

        const Resposta r = Envia(p);
        // A network failure comes back as a value; raising it leads to the shared logging in the
        // catch. The flag lets a refused connection be logged with 10061 instead of 404.
        if (r.falha != FalhaRede::Nenhuma) throw FalhaRequisicao(r.mensagem, r.falha == FalhaRede::Recusada);
        AStatusCode = int(r.status);

        // The answer as kept: masked first (over the margin too), then cut to the limit; an
        // answer past the limit says how much of it came.
        const bool cortada = r.recebidos > LimiteResposta;
        QString corpo = Oculta(QString::fromUtf8(r.corpo));
        if (cortada)
            corpo = corpo.left(LimiteResposta) +
                    QStringLiteral(" [resposta cortada: guardados %1 de %2 bytes]").arg(LimiteResposta).arg(r.recebidos);
        const QString passou = QStringLiteral("A resposta da integração passou do limite de %1 KB (%2 bytes): não foi lida.")
                                   .arg(LimiteResposta / 1024)
                                   .arg(r.recebidos);

        if (r.status < 200 || r.status > 299) {
            // The endpoint refused the document: logged with its status; the caller sees a
            // result other than "OK".
            QString resultado;
            // An empty body or a bare "OK" must not go back as it is, since callers take "OK" for
            // success. Status 500 with body "OK" and reason "Internal Server Error" becomes an
            // error document with the message "500 : Internal Server Error".
            if (r.status == 403 && corpo.isEmpty())
                resultado = MontaJsonErro(QStringLiteral("403 : Permissão negada"));
            else if (corpo.trimmed().isEmpty() || corpo.trimmed() == QLatin1String("OK"))
                resultado = MontaJsonErro(QStringLiteral("%1 : %2").arg(r.status).arg(QString::fromUtf8(r.razao)));
            else
                resultado = corpo;
            GravaLogIntegracao(AServico, AMetodoLog, AStatusCode, Aid_integracao, envio, resultado, ANomeApi,
                               cortada ? passou : QString());
            return Mostrado(resultado);
        }

        QString resposta = corpo;
        // The first "mensagem" member name is rewritten as "message", so
        // {"status":"OK","mensagem":"x"} passes the checks below. The 10 is the length of the name
        // with its two quotes.
        const qsizetype i = resposta.indexOf(QLatin1String("\"mensagem\""));
        if (i >= 0) resposta.replace(i, 10, QStringLiteral("\"message\""));

        // Kept before the checks that may raise: from here on the catch logs what the endpoint
        // answered, not a made-up error document.
        mantida = resposta;
        temMantida = true;
        if (cortada) throw FalhaRequisicao(passou, false);
        // A search in the plain text, so the two words may stand anywhere, even nested. The
        // top-level "status" is checked after parsing, and only when AJsonRetorno is "N".
        if (!resposta.contains(QLatin1String("status")) || !resposta.contains(QLatin1String("message")))
            throw FalhaRequisicao(QStringLiteral("Atenção Json fora do padrão esperado pelo Corvalis ERP! Campos "
                                                 "esperados: status e message, por favor verifique!"),
                                  false);
        // Any value but "N" asks for the answer itself: it is logged with the HTTP status and
        // returned without being parsed, so a "status" other than "OK" is left for the caller to
        // judge.
        if (AJsonRetorno != QLatin1String("N")) {
            GravaLogIntegracao(AServico, AMetodoLog, AStatusCode, Aid_integracao, envio, resposta, ANomeApi);
            return Mostrado(resposta);
        }
        QJsonParseError erro{};
        const QJsonDocument doc = QJsonDocument::fromJson(resposta.toUtf8(), &erro);
        if (erro.error != QJsonParseError::NoError || !doc.isObject())
            throw FalhaRequisicao(QStringLiteral("Resposta da integração não é um objeto JSON válido."), false);
        const QJsonObject o = doc.object();
        // Only a status "OK" is a success, and only a success is logged with the HTTP status;
        // any other answer is a failure, logged once below with the answer kept.
        if (!o.contains(QLatin1String("status"))) throw FalhaRequisicao(resposta, false);
        // Equality needs the exact string: "ok" or the number 200 is a failure, and the answer's
        // "message" becomes the error text.
        if (o.value(QLatin1String("status")) != QJsonValue(QStringLiteral("OK")))
            throw FalhaRequisicao(TextoJson(o.value(QLatin1String("message"))), false);
        GravaLogIntegracao(AServico, AMetodoLog, AStatusCode, Aid_integracao, envio, resposta, ANomeApi);
        return QStringLiteral("OK");
    } catch (const std::exception& e) {
        const QString mensagem = TextoDe(e);
        const auto* f = dynamic_cast<const FalhaRequisicao*>(&e);
        // Replaces the HTTP status already stored. An answer of 200 whose "status" is "Erro" is
        // therefore logged, and handed to the caller, as 404.
        AStatusCode = f && f->Recusada() ? 10061 : 404;
        // With an answer at hand the row holds that answer and the failure's text apart; without
        // one, the text is wrapped in an error document and logged as the answer.
        if (temMantida)
            GravaLogIntegracao(AServico, AMetodoLog, AStatusCode, Aid_integracao, envio, mantida, ANomeApi, mensagem);
        else
            GravaLogIntegracao(AServico, AMetodoLog, AStatusCode, Aid_integracao, envio, MontaJsonErro(mensagem),
                               ANomeApi);
        throw orvex::Exception(Mostrado(mensagem));
    }
}

QString TConexao::Oculta(const QString& texto) const { return OcultaCredencial(texto, usuario_, senha_); }

// Masking comes before cutting: a cut through the middle of the password would leave a piece that
// no longer matches its value.
QString TConexao::Mostrado(const QString& texto) const { return Corta(Oculta(texto), LimiteMostrado); }

void TConexao::GravaLogIntegracao(const QString& AServico, const QString& AMetodo, int AStatusCode,
                                  const QString& AChave, const QString& AJsonEnvio, const QString& AJsonRetorno,
                                  const QString& ANomeApi, const QString& AMensagem) {
    // The masking goes along as a function, so the log code can apply it without being given the
    // user or password.
    GravaLog(conexao_, {AServico, AMetodo, AStatusCode, AChave, AJsonEnvio, AJsonRetorno, ANomeApi, AMensagem},
             [this](const QString& texto) { return Oculta(texto); });
}

// ---------------------------------------------------------------- the push

QString PostWebhook(const QString& ANomeRecurso, db::Query& AConsulta, const QString& ANaoEncontrado,
                    const std::function<QString(db::DataSet&)>& AChave, const QString& AOperacao,
                    const QString& AJsonRetorno, bool recursoVerificado) {
    // Made outside the try: when the log's connection cannot be opened, the exception reaches the
    // caller instead of becoming the returned text.
    TConexao conexao;
    if (!recursoVerificado && !conexao.RecursoHabilitado(TConexao::NomeApi(), ANomeRecurso)) return QStringLiteral("OK");
    try {
        AConsulta.Open();
        if (AConsulta.IsEmpty()) throw orvex::Exception(ANaoEncontrado);
        const QString operacao = TConexao::RetornaOperacao(AOperacao);
        const QString servico = conexao.RetornaNomeServico(TConexao::NomeApi(), ANomeRecurso);
        // The key must be taken before the document is built, because MontaDocumento runs through
        // the rows and leaves the query at its end.
        const QString chave = AChave(AConsulta);
        const QByteArray documento = MontaDocumento(ANomeRecurso, operacao, chave, AConsulta);
        int status = 0;
        // The request always goes out as "I", hence POST. The real operation travels in the
        // document and in the log: for "U" the document says "update" and the log method is "U".
        return conexao.RequestJson(TConexao::NomeApi(), QStringLiteral("I"), servico, chave, documento, status,
                                   AOperacao, AJsonRetorno);
    } catch (const std::exception& e) {
        return conexao.Oculta(TextoDe(e));
    }
}
