/*
 * Runs one HTTP exchange through libcurl's blocking easy interface. Envia sets up a fresh handle
 * from the Pedido, two callbacks write the body and the reason phrase straight into the Resposta
 * while curl runs, and curl's result code then decides between reading the HTTP status and filling
 * in a failure kind with a message for the user. A status such as 500 is an answer, so falha stays
 * Nenhuma and the caller has to look at status. PrazosDoAmbiente has to run on the Pedido before
 * Envia, or the struct's default timeouts apply.
 */
#include "catalogue/integracao/Webhooks_API_Http.h"

#include <curl/curl.h>

#include <QList>
#include <QUrl>
#include <algorithm>
#include <mutex>

namespace integracao {

namespace {

// Unset, non-numeric, zero and negative values fall back to the default: "2.5" gives 2.5, while
// "0" and "abc" give `padrao`.
double Segundos(const char* nome, double padrao) {
    bool ok = false;
    const double v = QString::fromUtf8(qgetenv(nome)).trimmed().toDouble(&ok);
    return ok && v > 0 ? v : padrao;
}

// Appends only what still fits under 65536 + 8192 = 73728 bytes but counts everything. With 70000
// bytes kept and 16000 arriving, 3728 are appended and recebidos becomes 86000. The full size is
// returned even when bytes are dropped, because curl aborts the transfer on a smaller count.
size_t GuardaCorpo(char* dados, size_t tamanho, size_t n, void* destino) {
    auto* r = static_cast<Resposta*>(destino);
    const qint64 chegaram = qint64(tamanho * n);
    const qint64 cabe = std::max<qint64>(0, LimiteResposta + MargemMascara - r->corpo.size());
    r->corpo.append(dados, qsizetype(std::min(cabe, chegaram)));
    r->recebidos += chegaram;
    return tamanho * n;
}

// Keeps the reason phrase of the last status line ("HTTP/1.1 500 Internal Server Error").
size_t GuardaCabecalho(char* dados, size_t tamanho, size_t n, void* destino) {
    // curl passes the header lines one at a time, so an interim status line is overwritten by the
    // final one. Everything from the third word on is the phrase; a status line without one leaves
    // it empty.
    const QByteArray linha = QByteArray(dados, qsizetype(tamanho * n)).trimmed();
    if (linha.startsWith("HTTP/")) {
        const QList<QByteArray> partes = linha.split(' ');
        *static_cast<QByteArray*>(destino) = partes.mid(2).join(' ');
    }
    return tamanho * n;
}

// Concurrent first pushes still initialise curl once, and the others wait until that is done.
void IniciaCurl() {
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Messages name only the host, so the URL's path, query and user part do not reach the user.
QString HostDe(const QByteArray& url) { return QUrl(QString::fromUtf8(url)).host(); }

}  // namespace

void PrazosDoAmbiente(Pedido& p) {
    p.conectaMs = long(Segundos("ORVEX_WEBHOOK_CONNECT_TIMEOUT", 5) * 1000);
    p.totalMs = long(Segundos("ORVEX_WEBHOOK_TIMEOUT", 10) * 1000);
}

Resposta Envia(const Pedido& p) {
    IniciaCurl();
    Resposta r;
    CURL* c = curl_easy_init();
    if (!c) {
        r.falha = FalhaRede::Outra;
        r.mensagem = QStringLiteral("Falha na comunicação com o servidor da integração: cliente HTTP indisponível.");
        return r;
    }
    // curl does not copy this list, so it has to live until the transfer is over; it is freed at
    // the end.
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
    // Keeps curl from using signals for its timeouts, which would disturb a process with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, p.conectaMs);
    // This limit includes the time spent connecting.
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
    // Replaces only the method word. The post fields below give the request its body, so PUT and
    // DELETE carry one too.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo.constData());
    // curl keeps this pointer without copying the bytes; `p` outlives the blocking call. The
    // explicit size below lets a body with zero bytes go out whole.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, p.corpo.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(p.corpo.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, GuardaCorpo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, GuardaCabecalho);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &r.razao);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);

    // On a failure status stays 0, though corpo may already hold the part of the body that
    // arrived.
    const CURLcode codigo = curl_easy_perform(c);
    if (codigo == CURLE_OK) {
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    } else {
        // The buffer was zeroed above, so an empty one means curl gave no specific detail and its
        // general text is used.
        const QString detalhe = QString::fromUtf8(*erro ? erro : curl_easy_strerror(codigo));
        switch (codigo) {
            case CURLE_COULDNT_CONNECT:
                r.falha = FalhaRede::Recusada;
                r.mensagem = QStringLiteral("Socket Error # 10061 Conexão recusada: o servidor da integração (%1) "
                                            "não está online.")
                                 .arg(HostDe(p.url));
                break;
            // Reached for the connect limit and for the total limit alike.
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

}  // namespace integracao
