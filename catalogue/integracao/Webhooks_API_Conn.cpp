#include "catalogue/integracao/Webhooks_API_Conn.h"

#include <libpq-fe.h>

#include <curl/curl.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <mutex>

#include "OcultaCredencial.h"
#include "U_ORVEX.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "db/Query.h"

namespace {

// ---------------------------------------------------------------- statements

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

// The resource name of a service path (host connection).
const QString SqlRecursoDoServico = QStringLiteral(R"(select ir.nome_recurso
  from orvex_mat.integracao_api     ia
  ,    orvex_mat.integracao_recurso ir
 where upper(ir.stored_procedure) = upper(:stored_procedure)
   and ir.id_integracao_api   = ia.id_integracao_api
   and upper(ia.nome)         like ('%'||upper(:nomeApi)||'%'))");

// The resource row (second connection).
const QString SqlRecurso = QStringLiteral(R"(select r.*
  from orvex_mat.integracao_recurso r
 where upper(r.nome_recurso) = upper( :nome_recurso )
   and upper(r.stored_procedure) like concat('%', upper(:stored_procedure), '%')
 limit 1)");

// A resource without service path is pushed to its own name: its row, by the name alone.
const QString SqlRecursoSemServico = QStringLiteral(R"(select r.*
  from orvex_mat.integracao_recurso r
 where upper(r.nome_recurso) = upper( :nome_recurso )
   and nullif(r.stored_procedure, '') is null
 limit 1)");

// Earlier unresolved rows of the same resource, operation and key count as resolved.
const QString SqlResolveAnteriores = QStringLiteral(R"(update orvex_mat.integracao_log l
   set id_resolve_integracao = :id_integracao_log
      ,resolve_integracao    = 0
 where l.id_integracao_recurso = :id_integracao_recurso
   and l.id_integracao_log     < :id_integracao_log
   and l.identificador         = :identificador
   and l.chave                 = :chave
   and l.resolve_integracao    = 1)");

const QString SqlInsereLog = QStringLiteral(R"(insert into orvex_mat.integracao_log
  (id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave, situacao,
   json_envio, json_retorno, mensagem_retorno, resolve_integracao)
values
  (:id_integracao_log, :id_integracao_recurso, :timestamp_log, :identificador, :chave, :situacao,
   :json_envio, :json_retorno, :mensagem_retorno, :resolve_integracao))");

const QString SqlAtualizaRecurso = QStringLiteral(R"(update orvex_mat.integracao_recurso r
   set ponteiro_integracao = :ponteiro_integracao
      ,ultima_mensagem     = :ultima_mensagem
 where r.id_integracao_recurso = :id_integracao_recurso)");

// ---------------------------------------------------------------- settings

double Segundos(const char* nome, double padrao) {
    bool ok = false;
    const double v = QString::fromUtf8(qgetenv(nome)).trimmed().toDouble(&ok);
    return ok && v > 0 ? v : padrao;
}

QString Agora() { return orvex::DateTimeToStr(QDateTime::currentDateTime()); }

// ---------------------------------------------------------------- HTTP

// How an exchange that got no HTTP answer failed.
enum class FalhaRede { Nenhuma, Recusada, Tempo, Nome, Protocolo, Tls, Outra };

struct Pedido {
    QString metodo;  // POST, PUT, DELETE
    QByteArray url;
    QByteArray usuario, senha;
    QByteArray corpo;
    long conectaMs = 5000;
    long totalMs = 10000;
};

// What of an answer is kept: LimiteResposta bytes, and a margin past it that lets the mask find a
// credential standing across the cut (its longest escaped form is shorter) before the kept text is
// cut to the limit. Whatever comes after is counted and dropped.
constexpr qsizetype LimiteResposta = 64 * 1024;
constexpr qsizetype MargemMascara = 8 * 1024;
// What a message shows of an answer or a failure, and what a log row's message holds, at most.
constexpr qsizetype LimiteMostrado = 1000;
constexpr qsizetype LimiteMensagemLog = 4000;

struct Resposta {
    FalhaRede falha = FalhaRede::Nenhuma;
    QString mensagem;  // when falha is not Nenhuma
    long status = 0;
    QByteArray razao;  // the status line's reason phrase
    QByteArray corpo;  // the first LimiteResposta + MargemMascara bytes
    qint64 recebidos = 0;  // bytes of the answer's body, the dropped ones included
};

size_t GuardaCorpo(char* dados, size_t tamanho, size_t n, void* destino) {
    auto* r = static_cast<Resposta*>(destino);
    const qint64 chegaram = qint64(tamanho * n);
    const qint64 cabe = std::max<qint64>(0, LimiteResposta + MargemMascara - r->corpo.size());
    r->corpo.append(dados, qsizetype(std::min(cabe, chegaram)));
    r->recebidos += chegaram;
    return tamanho * n;
}

// A text cut to `limite` characters, the cut told.
QString Corta(const QString& texto, qsizetype limite) {
    if (texto.size() <= limite) return texto;
    return texto.left(limite) + QStringLiteral(" [... mais %1 caracteres não mostrados]").arg(texto.size() - limite);
}

// Keeps the reason phrase of the last status line ("HTTP/1.1 500 Internal Server Error").
size_t GuardaCabecalho(char* dados, size_t tamanho, size_t n, void* destino) {
    const QByteArray linha = QByteArray(dados, qsizetype(tamanho * n)).trimmed();
    if (linha.startsWith("HTTP/")) {
        const QList<QByteArray> partes = linha.split(' ');
        *static_cast<QByteArray*>(destino) = partes.mid(2).join(' ');
    }
    return tamanho * n;
}

void IniciaCurl() {
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString HostDe(const QByteArray& url) { return QUrl(QString::fromUtf8(url)).host(); }

Resposta Envia(const Pedido& p) {
    IniciaCurl();
    Resposta r;
    CURL* c = curl_easy_init();
    if (!c) {
        r.falha = FalhaRede::Outra;
        r.mensagem = QStringLiteral("Falha na comunicação com o servidor da integração: cliente HTTP indisponível.");
        return r;
    }
    struct curl_slist* cabecalhos = nullptr;
    cabecalhos = curl_slist_append(cabecalhos, "Content-Type: application/json; charset=UTF-8");
    cabecalhos = curl_slist_append(cabecalhos, "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    cabecalhos = curl_slist_append(cabecalhos, "Expect:");  // the body goes at once, as the endpoint expects
    char erro[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(c, CURLOPT_URL, p.url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_PROXY, "");  // no proxy from the environment
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, p.conectaMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, p.totalMs);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos);
    if (!p.usuario.isEmpty() || !p.senha.isEmpty()) {
        // Basic only: sent with the first request, without waiting for a challenge.
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, p.usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, p.senha.constData());
    }
    const QByteArray metodo = p.metodo.toLatin1();
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, p.corpo.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(p.corpo.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, GuardaCorpo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, GuardaCabecalho);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &r.razao);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);

    const CURLcode codigo = curl_easy_perform(c);
    if (codigo == CURLE_OK) {
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    } else {
        const QString detalhe = QString::fromUtf8(*erro ? erro : curl_easy_strerror(codigo));
        switch (codigo) {
            case CURLE_COULDNT_CONNECT:
                r.falha = FalhaRede::Recusada;
                r.mensagem = QStringLiteral("Socket Error # 10061 Conexão recusada: o servidor da integração (%1) "
                                            "não está online.")
                                 .arg(HostDe(p.url));
                break;
            case CURLE_OPERATION_TIMEDOUT:
                r.falha = FalhaRede::Tempo;
                r.mensagem = QStringLiteral("Tempo esgotado: o servidor da integração (%1) não respondeu a tempo.")
                                 .arg(HostDe(p.url));
                break;
            case CURLE_COULDNT_RESOLVE_HOST:
                r.falha = FalhaRede::Nome;
                r.mensagem = QStringLiteral("Servidor da integração não encontrado: %1.").arg(HostDe(p.url));
                break;
            case CURLE_UNSUPPORTED_PROTOCOL:
            case CURLE_URL_MALFORMAT:
                r.falha = FalhaRede::Protocolo;
                r.mensagem = QStringLiteral("URL da integração inválida: use http:// ou https://.");
                break;
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_PEER_FAILED_VERIFICATION:
            case CURLE_SSL_CERTPROBLEM:
            case CURLE_SSL_CACERT_BADFILE:
                r.falha = FalhaRede::Tls;
                r.mensagem = QStringLiteral("Falha na conexão segura com o servidor da integração: %1").arg(detalhe);
                break;
            case CURLE_GOT_NOTHING:
                r.falha = FalhaRede::Outra;
                r.mensagem = QStringLiteral("O servidor da integração (%1) encerrou a conexão sem responder (detalhe: %2).")
                                 .arg(HostDe(p.url), detalhe);
                break;
            case CURLE_SEND_ERROR:
            case CURLE_RECV_ERROR:
                r.falha = FalhaRede::Outra;
                r.mensagem = QStringLiteral("A conexão com o servidor da integração (%1) foi interrompida (detalhe: %2).")
                                 .arg(HostDe(p.url), detalhe);
                break;
            default:
                r.falha = FalhaRede::Outra;
                r.mensagem = QStringLiteral("Falha na comunicação com o servidor da integração (%1) (detalhe: %2).")
                                 .arg(HostDe(p.url), detalhe);
                break;
        }
    }
    curl_slist_free_all(cabecalhos);
    curl_easy_cleanup(c);
    return r;
}

// A failure of the exchange; `recusada` when the endpoint refused the connection.
class FalhaRequisicao : public orvex::Exception {
public:
    FalhaRequisicao(const QString& m, bool recusada) : orvex::Exception(m), recusada_(recusada) {}
    bool Recusada() const { return recusada_; }

private:
    bool recusada_;
};

QString TextoDe(const std::exception& e) {
    if (auto* o = dynamic_cast<const orvex::Exception*>(&e)) return o->Message();
    return QString::fromUtf8(e.what());
}

// The text of a JSON value: a string as it is, anything else as JSON.
QString TextoJson(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isObject()) return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray()) return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return v.toVariant().toString();
}

}  // namespace

// ---------------------------------------------------------------- JSON writer

QByteArray TJsonObjeto::Texto(const QString& valor) {
    QByteArray s;
    const QByteArray u = valor.toUtf8();
    s.reserve(u.size() + 2);
    s += '"';
    for (char ch : u) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': s += "\\\""; break;
            case '\\': s += "\\\\"; break;
            case '\b': s += "\\b"; break;
            case '\f': s += "\\f"; break;
            case '\n': s += "\\n"; break;
            case '\r': s += "\\r"; break;
            case '\t': s += "\\t"; break;
            default:
                if (c < 0x20) s += QByteArray("\\u00") + QByteArray::number(c, 16).rightJustified(2, '0');
                else s += ch;
        }
    }
    s += '"';
    return s;
}

bool TJsonObjeto::EhNumero(const QString& texto) {
    static const QRegularExpression numero(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    return numero.match(texto).hasMatch();
}

TJsonObjeto& TJsonObjeto::AddTexto(const QString& nome, const QString& valor) {
    membros_.emplace_back(nome, Texto(valor));
    return *this;
}

TJsonObjeto& TJsonObjeto::AddNumero(const QString& nome, const QString& numero) {
    membros_.emplace_back(nome, EhNumero(numero) ? numero.toLatin1() : QByteArray("0"));
    return *this;
}

TJsonObjeto& TJsonObjeto::AddJson(const QString& nome, const QByteArray& json) {
    membros_.emplace_back(nome, json);
    return *this;
}

QByteArray TJsonObjeto::ToJson() const {
    QByteArray s("{");
    for (size_t i = 0; i < membros_.size(); ++i) {
        if (i) s += ',';
        s += Texto(membros_[i].first);
        s += ':';
        s += membros_[i].second;
    }
    s += '}';
    return s;
}

// ---------------------------------------------------------------- TConexao

namespace {

// The log's connection, one for the process: kept open between pushes, so that a push costs
// no connection (nor its start, TLS and password exchange) of its own.
db::Database& LigacaoDoRegistro() {
    static db::Database* ligacao = new db::Database(QStringLiteral("Webhooks_API_Conn"));
    return *ligacao;
}

}  // namespace

TConexao::TConexao() : conexao_(LigacaoDoRegistro()) {
    const db::Database* principal = db::Database::Find(QStringLiteral("Data_Base"));
    if (!principal) throw orvex::Exception(QStringLiteral("Data Base Não Conectado"));
    // The application role; PostgreSQL roles carry no password of their own, so the role
    // password setting is not sent (nor read).
    conexao_.AfterConnect = [](db::Database& d) {
        db::Query q(&d);
        q.SQL.Assign({QStringLiteral("SET ROLE ORVEX_USER")});
        q.ExecSQL();
    };
    try {
        db::Database::OpenAlongside(*principal, conexao_);
    } catch (const db::DatabaseError& e) {
        throw orvex::Exception(
            QStringLiteral("Não foi possível abrir a conexão do registro da integração com o banco de dados (detalhe: %1).")
                .arg(e.Message().trimmed()));
    }
}

TConexao::~TConexao() = default;

bool TConexao::RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso) {
    return ExisteRecursoIntegracao(ANomeApi, ANomeRecurso);
}

QString TConexao::RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso) {
    db::Query q;
    q.SQL.SetText(SqlNomeServico);
    q.ParamByName(QStringLiteral("NomeRecurso")).SetAsString(ANomeRecurso);
    q.ParamByName(QStringLiteral("nomeApi")).SetAsString(ANomeApi);
    q.Open();
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("stored_procedure")).IsNull()) return ANomeRecurso;
    return q.FieldByName(QStringLiteral("stored_procedure")).AsString();
}

QString TConexao::RetornaOperacao(const QString& AOperacao) {
    if (AOperacao == QLatin1String("I")) return QStringLiteral("insert");
    if (AOperacao == QLatin1String("D")) return QStringLiteral("delete");
    return QStringLiteral("update");
}

QString TConexao::MontaJsonErro(const QString& AMensagem) {
    TJsonObjeto o;
    o.AddTexto(QStringLiteral("errorCode"), QStringLiteral("404"))
        .AddTexto(QStringLiteral("status"), QStringLiteral("Erro"))
        .AddTexto(QStringLiteral("message"), AMensagem);
    return QString::fromUtf8(o.ToJson());
}

TSituacaoIntegracao TConexao::SituacaoDoStatus(int status) {
    if (status >= 200 && status <= 299)
        return {QStringLiteral("Integração Concluida"), QStringLiteral("Integração OK"), 0};
    if (status >= 300 && status <= 414)
        return {QStringLiteral("Integração Pendente (Cliente)"), QStringLiteral("Integração com pendências"), 1};
    if (status >= 500 && status <= 511)
        return {QStringLiteral("Integração Pendente (Servidor)"), QStringLiteral("Integração com pendências"), 1};
    if (status == 10061)
        return {QStringLiteral("Conexão Recusada (Servidor não está online)"), QStringLiteral("Não Houve Integração"), 1};
    return {QStringLiteral("ERRO DESCONHECIDO"), QStringLiteral("Integração com pendências"), 1};
}

QString TConexao::IdentificadorDaOperacao(const QString& AMetodo) {
    if (AMetodo == QLatin1String("I")) return QStringLiteral("INCLUSÃO");
    if (AMetodo == QLatin1String("U")) return QStringLiteral("ALTERAÇÃO");
    if (AMetodo == QLatin1String("G")) return QStringLiteral("CONSULTA");
    if (AMetodo == QLatin1String("D")) return QStringLiteral("EXCLUSÃO");
    return QStringLiteral("PATCH");
}

QString TConexao::RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                              const QString& Aid_integracao, const QByteArray& AJson, int& AStatusCode,
                              const QString& AMetodoLog, const QString& AJsonRetorno) {
    AStatusCode = 0;
    const QString envio = QString::fromUtf8(AJson);

    db::Query api(&conexao_);
    api.SQL.SetText(SqlApi);
    api.ParamByName(QStringLiteral("nome_api")).SetAsString(ANomeApi.toUpper());
    api.Open();
    if (api.IsEmpty() || api.FieldByName(QStringLiteral("url")).AsString().isEmpty())
        return MontaJsonErro(QStringLiteral("URL API não informado."));

    Pedido p;
    p.url = (api.FieldByName(QStringLiteral("url")).AsString() + QLatin1Char('/') + AServico).toUtf8();
    p.usuario = api.FieldByName(QStringLiteral("usuario")).AsString().toUtf8();
    p.senha = api.FieldByName(QStringLiteral("senha")).AsString().toUtf8();
    p.corpo = AJson;
    usuario_ = QString::fromUtf8(p.usuario);
    senha_ = QString::fromUtf8(p.senha);
    p.conectaMs = long(Segundos("ORVEX_WEBHOOK_CONNECT_TIMEOUT", 5) * 1000);
    p.totalMs = long(Segundos("ORVEX_WEBHOOK_TIMEOUT", 10) * 1000);
    api.Close();

    // An answer kept for the log of a failure (the endpoint did answer).
    QString mantida;
    bool temMantida = false;
    try {
        if (AOperacao == QLatin1String("I")) p.metodo = QStringLiteral("POST");
        else if (AOperacao == QLatin1String("U")) p.metodo = QStringLiteral("PUT");
        else if (AOperacao == QLatin1String("D")) p.metodo = QStringLiteral("DELETE");
        else throw FalhaRequisicao(QStringLiteral("Operação de integração inválida: %1").arg(AOperacao), false);

        const Resposta r = Envia(p);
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
        const qsizetype i = resposta.indexOf(QLatin1String("\"mensagem\""));
        if (i >= 0) resposta.replace(i, 10, QStringLiteral("\"message\""));

        mantida = resposta;
        temMantida = true;
        if (cortada) throw FalhaRequisicao(passou, false);
        if (!resposta.contains(QLatin1String("status")) || !resposta.contains(QLatin1String("message")))
            throw FalhaRequisicao(QStringLiteral("Atenção Json fora do padrão esperado pelo Corvalis ERP! Campos "
                                                 "esperados: status e message, por favor verifique!"),
                                  false);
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
        if (o.value(QLatin1String("status")) != QJsonValue(QStringLiteral("OK")))
            throw FalhaRequisicao(TextoJson(o.value(QLatin1String("message"))), false);
        GravaLogIntegracao(AServico, AMetodoLog, AStatusCode, Aid_integracao, envio, resposta, ANomeApi);
        return QStringLiteral("OK");
    } catch (const std::exception& e) {
        const QString mensagem = TextoDe(e);
        const auto* f = dynamic_cast<const FalhaRequisicao*>(&e);
        AStatusCode = f && f->Recusada() ? 10061 : 404;
        if (temMantida)
            GravaLogIntegracao(AServico, AMetodoLog, AStatusCode, Aid_integracao, envio, mantida, ANomeApi, mensagem);
        else
            GravaLogIntegracao(AServico, AMetodoLog, AStatusCode, Aid_integracao, envio, MontaJsonErro(mensagem),
                               ANomeApi);
        throw orvex::Exception(Mostrado(mensagem));
    }
}

QString TConexao::Oculta(const QString& texto) const { return OcultaCredencial(texto, usuario_, senha_); }

QString TConexao::Mostrado(const QString& texto) const { return Corta(Oculta(texto), LimiteMostrado); }

void TConexao::GravaLogIntegracao(const QString& AServico, const QString& AMetodo, int AStatusCode,
                                  const QString& AChave, const QString& AJsonEnvio, const QString& AJsonRetorno,
                                  const QString& ANomeApi, const QString& AMensagem) {
    QString nomeRecurso = AServico;
    {
        db::Query q;
        q.SQL.SetText(SqlRecursoDoServico);
        q.ParamByName(QStringLiteral("stored_procedure")).SetAsString(AServico);
        q.ParamByName(QStringLiteral("nomeApi")).SetAsString(ANomeApi);
        q.Open();
        if (!q.IsEmpty()) nomeRecurso = q.FieldByName(QStringLiteral("nome_recurso")).AsString();
    }
    db::Query recurso(&conexao_);
    recurso.SQL.SetText(SqlRecurso);
    recurso.ParamByName(QStringLiteral("nome_recurso")).SetAsString(nomeRecurso);
    recurso.ParamByName(QStringLiteral("stored_procedure")).SetAsString(AServico);
    recurso.Open();
    if (recurso.IsEmpty()) {
        recurso.Close();
        recurso.SQL.SetText(SqlRecursoSemServico);
        recurso.ParamByName(QStringLiteral("nome_recurso")).SetAsString(nomeRecurso);
        recurso.Open();
    }
    if (recurso.IsEmpty()) return;
    const double idRecurso = recurso.FieldByName(QStringLiteral("id_integracao_recurso")).AsFloat();

    const double id = ProximaSequencia(QStringLiteral("orvex_mat.sq_integracao_log"));
    const QString identificador = IdentificadorDaOperacao(AMetodo);
    const TSituacaoIntegracao s = SituacaoDoStatus(AStatusCode);

    db::Query q(&conexao_);
    q.SQL.SetText(SqlResolveAnteriores);
    q.ParamByName(QStringLiteral("id_integracao_log")).SetAsFloat(id);
    q.ParamByName(QStringLiteral("id_integracao_recurso")).SetAsFloat(idRecurso);
    q.ParamByName(QStringLiteral("identificador")).SetAsString(identificador);
    q.ParamByName(QStringLiteral("chave")).SetAsString(AChave);
    q.ExecSQL();
    const bool haviaAnteriores = q.RowsAffected() > 0;

    q.SQL.SetText(SqlInsereLog);
    q.ParamByName(QStringLiteral("id_integracao_log")).SetAsFloat(id);
    q.ParamByName(QStringLiteral("id_integracao_recurso")).SetAsFloat(idRecurso);
    q.ParamByName(QStringLiteral("timestamp_log")).SetAsString(Agora());
    q.ParamByName(QStringLiteral("identificador")).SetAsString(identificador);
    q.ParamByName(QStringLiteral("chave")).SetAsString(AChave);
    q.ParamByName(QStringLiteral("situacao")).SetAsString(s.situacao);
    q.ParamByName(QStringLiteral("json_envio")).SetAsString(Oculta(AJsonEnvio));
    // An answer is kept to its limit (RequestJson), a message to a few lines.
    q.ParamByName(QStringLiteral("json_retorno")).SetAsString(Corta(Oculta(AJsonRetorno), LimiteResposta + 100));
    q.ParamByName(QStringLiteral("mensagem_retorno"))
        .SetAsString(Corta(Oculta(AMensagem.isEmpty() ? AJsonRetorno : AMensagem), LimiteMensagemLog));
    q.ParamByName(QStringLiteral("resolve_integracao")).SetAsInteger(s.resolve);
    q.ExecSQL();

    if (haviaAnteriores) return;
    q.SQL.SetText(SqlAtualizaRecurso);
    q.ParamByName(QStringLiteral("ponteiro_integracao")).SetAsString(Agora());
    q.ParamByName(QStringLiteral("ultima_mensagem")).SetAsString(s.ultimaMensagem);
    q.ParamByName(QStringLiteral("id_integracao_recurso")).SetAsFloat(idRecurso);
    q.ExecSQL();
}

// ---------------------------------------------------------------- documents

QByteArray LinhasParaJson(db::DataSet& dados) {
    QByteArray s("[");
    bool primeira = true;
    for (dados.First(); !dados.Eof(); dados.Next()) {
        if (!primeira) s += ',';
        primeira = false;
        TJsonObjeto o;
        for (int i = 0; i < dados.FieldCount(); ++i) {
            const db::Field& f = dados.FieldAt(i);
            const QString nome = f.FieldName().toLower();
            switch (f.DataType()) {
                case db::FieldType::Float:
                    o.AddNumero(nome, orvex::FloatToInvariant(f.AsFloat()));
                    break;
                case db::FieldType::Integer:
                case db::FieldType::LargeInt:
                    o.AddNumero(nome, QString::number(f.AsLargeInt()));
                    break;
                default:
                    o.AddTexto(nome, f.AsString());
                    break;
            }
        }
        s += o.ToJson();
    }
    s += ']';
    return s;
}

QByteArray MontaDocumento(const QString& ANomeRecurso, const QString& AOperacao, const QString& AChave,
                          db::DataSet& ADados) {
    TJsonObjeto o;
    o.AddTexto(QStringLiteral("documento"), ANomeRecurso)
        .AddTexto(QStringLiteral("operacao"), AOperacao)
        .AddNumero(QStringLiteral("id_integracao"), AChave.trimmed())
        .AddJson(QStringLiteral("dados"), LinhasParaJson(ADados));
    return o.ToJson();
}

QString PostWebhook(const QString& ANomeRecurso, db::Query& AConsulta, const QString& ANaoEncontrado,
                    const std::function<QString(db::DataSet&)>& AChave, const QString& AOperacao,
                    const QString& AJsonRetorno, bool recursoVerificado) {
    TConexao conexao;
    if (!recursoVerificado && !conexao.RecursoHabilitado(TConexao::NomeApi(), ANomeRecurso)) return QStringLiteral("OK");
    try {
        AConsulta.Open();
        if (AConsulta.IsEmpty()) throw orvex::Exception(ANaoEncontrado);
        const QString operacao = TConexao::RetornaOperacao(AOperacao);
        const QString servico = conexao.RetornaNomeServico(TConexao::NomeApi(), ANomeRecurso);
        const QString chave = AChave(AConsulta);
        const QByteArray documento = MontaDocumento(ANomeRecurso, operacao, chave, AConsulta);
        int status = 0;
        return conexao.RequestJson(TConexao::NomeApi(), QStringLiteral("I"), servico, chave, documento, status,
                                   AOperacao, AJsonRetorno);
    } catch (const std::exception& e) {
        return conexao.Oculta(TextoDe(e));
    }
}
