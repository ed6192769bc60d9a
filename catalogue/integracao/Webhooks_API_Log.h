#pragma once
// The webhook push's log: its own connection to the database and the rows it writes there.
//
// The connection is a second one of the process, opened from the parameters of the shared
// database component ("Data_Base") with the application role, kept open between pushes (so a
// push costs no connection of its own) and opened again when it was lost or the parameters
// changed; its statements commit at once, so the log stays when the save it belongs to is
// rolled back. The push reads the API row on it too (Webhooks_API_Conn.h).
//
// A log row (orvex_mat.integracao_log) is written for the resource of the exchange's service
// path; earlier unresolved rows of the same resource, operation and key count as resolved by
// it, and when there were none the resource's pointer and last message are set. Every text is
// masked (the caller's mask) and cut to what its column is meant to hold.
#include <QString>
#include <functional>

#include "db/Database.h"

// What the log writes for an exchange's status code.
struct TSituacaoIntegracao {
    QString situacao;        // integracao_log.situacao
    QString ultimaMensagem;  // integracao_recurso.ultima_mensagem
    int resolve = 1;         // integracao_log.resolve_integracao
};

namespace integracao {

// What a message shows of an answer or a failure, and what a log row's message holds, at most.
constexpr qsizetype LimiteMostrado = 1000;
constexpr qsizetype LimiteMensagemLog = 4000;

// A text cut to `limite` characters, the cut told.
QString Corta(const QString& texto, qsizetype limite);

// The log's connection, open (raises "Data Base Não Conectado" without the shared component,
// and a message of its own when it cannot be opened).
db::Database& AbreLigacaoDoRegistro();

// The log vocabulary.
TSituacaoIntegracao SituacaoDoStatus(int status);
QString IdentificadorDaOperacao(const QString& AMetodo);

// One exchange as the log keeps it.
struct Troca {
    QString servico;  // the service path the document went to
    QString metodo;   // the log's operation letter
    int status = 0;
    QString chave;    // the product or family code
    QString envio;    // the document sent
    QString retorno;  // the result
    QString nomeApi;
    QString mensagem;  // empty: the result
};

// Writes the exchange's row on `ligacao` (no resource row for its service path: nothing).
void GravaLog(db::Database& ligacao, const Troca& troca, const std::function<QString(const QString&)>& oculta);

}  // namespace integracao
