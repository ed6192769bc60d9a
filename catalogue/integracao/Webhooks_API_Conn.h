#pragma once
// The webhook push: the integration's settings (the enabled check, the service path, the API row
// with its URL, user and password) and the request that ties the push's three parts together:
// the document (Webhooks_API_Documento.h), the HTTP exchange (Webhooks_API_Http.h) and the log
// with its own connection (Webhooks_API_Log.h).
//
// A push runs inside the save's transaction on the host's session ("Data_Base"): the
// enabled check, the service path, the log key and the pushed document are read there, so
// they see the uncommitted save. The API row (URL, user, password) is read and the log rows
// and the resource's last message are written on the log's connection, whose statements
// commit at once: the log stays when the save is rolled back.
//
// The request: POST ("I"), PUT ("U") or DELETE ("D") of the document's compact UTF-8 JSON to
// the API's URL + "/" + the resource's service path (the exchange's rules and settings:
// Webhooks_API_Http.h).
//
// The answer: its first 64 KB are kept (the rest is counted and dropped), masked and cut there
// with a note of its size; an answer past the limit is a failure (it cannot be read). A message
// shows 1,000 characters of an answer or a failure at most, a log row's message 4,000; the log's
// answer and message (integracao_log.json_retorno, mensagem_retorno) are the administrator's to
// read.
//
// Secrets: the API password and the Authorization header go to the HTTP client only; the
// role password is not sent at all (PostgreSQL roles carry none). No log row, message or
// error text carries any of them, in any form an endpoint echoes them (OcultaCredencial).
#include <QByteArray>
#include <QString>
#include <functional>

#include "catalogue/integracao/Webhooks_API_Documento.h"
#include "catalogue/integracao/Webhooks_API_Log.h"
#include "db/Database.h"
#include "db/Query.h"

class TConexao {
public:
    // Takes the log's connection (integracao::AbreLigacaoDoRegistro), opened from the parameters
    // of "Data_Base" with the application role enabled; raises when it cannot be opened. The
    // connection is kept open for the next pushes of the session and opened again when it was
    // lost or the parameters changed (another session handed over).
    TConexao();
    ~TConexao();
    TConexao(const TConexao&) = delete;
    TConexao& operator=(const TConexao&) = delete;

    // The API names and resources of the push.
    static QString NomeApi() { return QStringLiteral("CorvalisWebhooks"); }

    // A resource of an API whose name contains ANomeApi, with a URL (host connection).
    bool RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso);
    // The resource's service path (its stored_procedure), else the resource name.
    QString RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso);
    // "insert" for "I", "delete" for "D", "update" for any other letter.
    static QString RetornaOperacao(const QString& AOperacao);

    // Sends the document and logs the exchange. With AJsonRetorno "N" the result is "OK"
    // when the endpoint answered with status "OK", else the failure's text or the error
    // document; an exchange that fails on the network or whose answer is not a success
    // raises after logging. AStatusCode receives the status the exchange was logged with.
    QString RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                        const QString& Aid_integracao, const QByteArray& AJson, int& AStatusCode,
                        const QString& AMetodoLog, const QString& AJsonRetorno);

    // Writes one log row for the resource of the service path (none: nothing is written), on
    // the log's connection, masked (integracao::GravaLog).
    void GravaLogIntegracao(const QString& AServico, const QString& AMetodo, int AStatusCode, const QString& AChave,
                            const QString& AJsonEnvio, const QString& AJsonRetorno, const QString& ANomeApi,
                            const QString& AMensagem = {});

    // {"errorCode":"404","status":"Erro","message":AMensagem} (DocumentoDeErro)
    static QString MontaJsonErro(const QString& AMensagem);

    // The log vocabulary (Webhooks_API_Log.h).
    static TSituacaoIntegracao SituacaoDoStatus(int status);
    static QString IdentificadorDaOperacao(const QString& AMetodo);

    db::Database& Conexao() { return conexao_; }

    // The text with the API's password masked, by its value, in every form it travels (an
    // endpoint that echoes it; OcultaCredencial), once the request has read it; every text the
    // push stores or shows goes through it.
    QString Oculta(const QString& texto) const;

private:
    // The same, cut to what a message shows.
    QString Mostrado(const QString& texto) const;

    db::Database& conexao_;
    QString usuario_, senha_;
};

// The push of one record to a resource of the API: opens the second connection; "OK" when the
// resource is not configured (nothing sent or logged); otherwise opens AConsulta (its
// parameters already set; no row: ANaoEncontrado), builds the document with the key AChave
// gives for the row, and sends it. The result is "OK" on success, else the failure's text.
// With `recursoVerificado` the caller has just found the resource configured on the host
// connection (the commit hooks and the copy ask ExisteRecursoIntegracao first): the same
// look-up is not run a second time.
QString PostWebhook(const QString& ANomeRecurso, db::Query& AConsulta, const QString& ANaoEncontrado,
                    const std::function<QString(db::DataSet&)>& AChave, const QString& AOperacao,
                    const QString& AJsonRetorno, bool recursoVerificado = false);
