#pragma once
// The webhook push's HTTP exchange: one request to the integration's endpoint and what came
// back, nothing of the database. POST, PUT or DELETE of a body as "application/json;
// charset=UTF-8", over http or https only (the server's certificate verified against the
// system's roots), basic authentication sent with the first request, HTTP/1.1, redirects not
// followed, no proxy from the environment, within a connect timeout and a total timeout.
//
// An answer's body is kept to LimiteResposta bytes and a margin past it (the rest is counted
// and dropped); a failure without an answer comes back as its kind and a Portuguese message
// (a refused connection's message carries "10061" where the log looks for it).
//
// Settings (environment, seconds, fractions allowed), read by PrazosDoAmbiente:
//   ORVEX_WEBHOOK_CONNECT_TIMEOUT  connecting to the endpoint (default 5)
//   ORVEX_WEBHOOK_TIMEOUT          the whole exchange (default 10)
#include <QByteArray>
#include <QString>

namespace integracao {

// What of an answer is kept: LimiteResposta bytes, and a margin past it that lets the mask find a
// credential standing across the cut (its longest escaped form is shorter) before the kept text is
// cut to the limit.
constexpr qsizetype LimiteResposta = 64 * 1024;
constexpr qsizetype MargemMascara = 8 * 1024;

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

struct Resposta {
    FalhaRede falha = FalhaRede::Nenhuma;
    QString mensagem;  // when falha is not Nenhuma
    long status = 0;
    QByteArray razao;      // the status line's reason phrase
    QByteArray corpo;      // the first LimiteResposta + MargemMascara bytes
    qint64 recebidos = 0;  // bytes of the answer's body, the dropped ones included
};

// The request's timeouts from the settings above.
void PrazosDoAmbiente(Pedido& p);

// Sends the request and waits for its answer (or its failure).
Resposta Envia(const Pedido& p);

}  // namespace integracao
