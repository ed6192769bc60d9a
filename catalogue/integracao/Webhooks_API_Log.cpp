/*
 * Keeps the push's log on a second database connection and turns status codes and operation
 * letters into the words stored there. AbreLigacaoDoRegistro supplies the open connection that
 * GravaLog needs, so it comes first. GravaLog resolves the service path to a resource row, closes
 * the earlier open rows of the same key, inserts the new row and, if nothing was closed, updates
 * the resource. The connection object is shared by the whole process, and nothing here locks it.
 */
#include "catalogue/integracao/Webhooks_API_Log.h"

#include <QDateTime>

#include "U_ORVEX.h"
#include "catalogue/integracao/Webhooks_API_Http.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "db/Query.h"

namespace integracao {

namespace {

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

QString Agora() { return orvex::DateTimeToStr(QDateTime::currentDateTime()); }

// The log's connection, one for the process.
db::Database& LigacaoDoRegistro() {
    // Made at the first use and never deleted, so no destructor closes it while the process is
    // ending.
    static db::Database* ligacao = new db::Database(QStringLiteral("Webhooks_API_Conn"));
    return *ligacao;
}

}  // namespace

// The note comes on top of the limit: 1500 characters with a limit of 1000 give the first 1000
// plus " [... mais 500 caracteres não mostrados]". A text of exactly `limite` characters is
// returned unchanged.
QString Corta(const QString& texto, qsizetype limite) {
    if (texto.size() <= limite) return texto;
    return texto.left(limite) + QStringLiteral(" [... mais %1 caracteres não mostrados]").arg(texto.size() - limite);
}

// AfterConnect has to be set before the opening, so that a new session takes the role before the
// log uses it. Only a DatabaseError gets the message below; other exceptions pass through as they
// are.
db::Database& AbreLigacaoDoRegistro() {
    db::Database& ligacao = LigacaoDoRegistro();
    const db::Database* principal = db::Database::Find(QStringLiteral("Data_Base"));
    if (!principal) throw orvex::Exception(QStringLiteral("Data Base Não Conectado"));
    // The application role; PostgreSQL roles carry no password of their own, so the role
    // password setting is not sent (nor read).
    ligacao.AfterConnect = [](db::Database& d) {
        // PostgreSQL holds a role per session, so each new connection has to set it again.
        db::Query q(&d);
        q.SQL.Assign({QStringLiteral("SET ROLE ORVEX_USER")});
        q.ExecSQL();
    };
    try {
        db::Database::OpenAlongside(*principal, ligacao);
    } catch (const db::DatabaseError& e) {
        throw orvex::Exception(
            QStringLiteral("Não foi possível abrir a conexão do registro da integração com o banco de dados (detalhe: %1).")
                .arg(e.Message().trimmed()));
    }
    return ligacao;
}

// Only 200 to 299 gives resolve 0; the 1 of the other cases is what SqlResolveAnteriores looks for
// later. 404 is pending on the client side, while 0, 422 and 512 fall between or outside the
// ranges and end as unknown. 10061 is no HTTP status but the code of a refused connection.
TSituacaoIntegracao SituacaoDoStatus(int status) {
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

// The letters are compared with their case, and whatever is not listed becomes "PATCH". The words
// are stored and matched again by SqlResolveAnteriores, so changing one leaves the open rows with
// the old word unresolved.
QString IdentificadorDaOperacao(const QString& AMetodo) {
    if (AMetodo == QLatin1String("I")) return QStringLiteral("INCLUSÃO");
    if (AMetodo == QLatin1String("U")) return QStringLiteral("ALTERAÇÃO");
    if (AMetodo == QLatin1String("G")) return QStringLiteral("CONSULTA");
    if (AMetodo == QLatin1String("D")) return QStringLiteral("EXCLUSÃO");
    return QStringLiteral("PATCH");
}

// `ligacao` must be open and `oculta` must hold a function, since it is called for every row
// written. Database errors are not caught here.
void GravaLog(db::Database& ligacao, const Troca& t, const std::function<QString(const QString&)>& oculta) {
    // Without a match below, the service path itself serves as the resource name, which is how a
    // resource pushed to its own name is found.
    QString nomeRecurso = t.servico;
    {
        // Has no connection given, unlike the queries below, which run on `ligacao`.
        db::Query q;
        q.SQL.SetText(SqlRecursoDoServico);
        q.ParamByName(QStringLiteral("stored_procedure")).SetAsString(t.servico);
        q.ParamByName(QStringLiteral("nomeApi")).SetAsString(t.nomeApi);
        q.Open();
        if (!q.IsEmpty()) nomeRecurso = q.FieldByName(QStringLiteral("nome_recurso")).AsString();
    }
    db::Query recurso(&ligacao);
    recurso.SQL.SetText(SqlRecurso);
    recurso.ParamByName(QStringLiteral("nome_recurso")).SetAsString(nomeRecurso);
    recurso.ParamByName(QStringLiteral("stored_procedure")).SetAsString(t.servico);
    recurso.Open();
    // A null or empty stored_procedure cannot match the first select's pattern for a non-empty
    // path, so such resources need this second select.
    if (recurso.IsEmpty()) {
        recurso.Close();
        recurso.SQL.SetText(SqlRecursoSemServico);
        recurso.ParamByName(QStringLiteral("nome_recurso")).SetAsString(nomeRecurso);
        recurso.Open();
    }
    // Leaves before a sequence number is taken.
    if (recurso.IsEmpty()) return;
    const double idRecurso = recurso.FieldByName(QStringLiteral("id_integracao_recurso")).AsFloat();

    // Taken before the insert because the earlier rows are updated to point at it. With id 120,
    // open rows 90 and 101 of the same resource, operation and key get id_resolve_integracao 120
    // and resolve_integracao 0. This happens even when the new exchange failed: its own row then
    // carries the 1 and is the only open one left.
    const double id = ProximaSequencia(QStringLiteral("orvex_mat.sq_integracao_log"));
    const QString identificador = IdentificadorDaOperacao(t.metodo);
    const TSituacaoIntegracao s = SituacaoDoStatus(t.status);

    db::Query q(&ligacao);
    q.SQL.SetText(SqlResolveAnteriores);
    q.ParamByName(QStringLiteral("id_integracao_log")).SetAsFloat(id);
    q.ParamByName(QStringLiteral("id_integracao_recurso")).SetAsFloat(idRecurso);
    q.ParamByName(QStringLiteral("identificador")).SetAsString(identificador);
    q.ParamByName(QStringLiteral("chave")).SetAsString(t.chave);
    q.ExecSQL();
    // Read now, because `q` is reused for the insert and would then report that statement's count.
    const bool haviaAnteriores = q.RowsAffected() > 0;

    q.SQL.SetText(SqlInsereLog);
    q.ParamByName(QStringLiteral("id_integracao_log")).SetAsFloat(id);
    q.ParamByName(QStringLiteral("id_integracao_recurso")).SetAsFloat(idRecurso);
    q.ParamByName(QStringLiteral("timestamp_log")).SetAsString(Agora());
    q.ParamByName(QStringLiteral("identificador")).SetAsString(identificador);
    q.ParamByName(QStringLiteral("chave")).SetAsString(t.chave);
    q.ParamByName(QStringLiteral("situacao")).SetAsString(s.situacao);
    // The mask runs before any cut, as a credential split by the cut would no longer be
    // recognised.
    q.ParamByName(QStringLiteral("json_envio")).SetAsString(oculta(t.envio));
    // An answer is kept to its limit (RequestJson), a message to a few lines.
    q.ParamByName(QStringLiteral("json_retorno")).SetAsString(Corta(oculta(t.retorno), LimiteResposta + 100));
    // A failure's own message is preferred; an empty one is replaced by the answer's text.
    q.ParamByName(QStringLiteral("mensagem_retorno"))
        .SetAsString(Corta(oculta(t.mensagem.isEmpty() ? t.retorno : t.mensagem), LimiteMensagemLog));
    q.ParamByName(QStringLiteral("resolve_integracao")).SetAsInteger(s.resolve);
    q.ExecSQL();

    if (haviaAnteriores) return;
    q.SQL.SetText(SqlAtualizaRecurso);
    q.ParamByName(QStringLiteral("ponteiro_integracao")).SetAsString(Agora());
    q.ParamByName(QStringLiteral("ultima_mensagem")).SetAsString(s.ultimaMensagem);
    q.ParamByName(QStringLiteral("id_integracao_recurso")).SetAsFloat(idRecurso);
    q.ExecSQL();
}

}  // namespace integracao
