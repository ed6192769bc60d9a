#pragma once
#include <exception>
// The module's free-standing helper routines: look-ups and configuration reads on the
// shared database "Data_Base", the next value of a sequence, the server's date and time,
// the current company and database user, the IN-clause helper table, text helpers and the
// session hand-over rows. Every database routine uses a query of its own, frees it before
// it returns (also when it fails) and opens no transaction: its statements join whatever
// transaction the caller has open on the session.
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "db/DataSet.h"
#include "db/Query.h"

// Module-wide tables: the month names and the movement kinds.
extern const QStringList Meses;          // "Janeiro" .. "Dezembro"
extern const QStringList TiposMovimento;  // "Expedição", "Receção", "Devolução"

// Text helpers.
QByteArray StringParaHex(const QString& text);
QString HexParaString(const QByteArray& hex);
QString SubstituiTexto(const QString& text, const QString& oldText, const QString& newText);
void SubstituiTextoLinhas(db::Query& query, const QString& oldText, const QString& newText);
QString JuntaLinhas(const QString& text);
QVariant IIfVariant(const QVariant& condition, const QVariant& first, const QVariant& second);

// Look-ups.
QString NomeEmpresa(double empresa);
std::unique_ptr<QImage> LogotipoEmpresa();
// The statement LogotipoEmpresa runs, not run (to send it ahead with the reads before it).
std::unique_ptr<db::Query> ConsultaLogotipoEmpresa();
QString UsuarioBanco();
QVariant BuscaCampo(const QString& tabela, const QString& campos, const QString& campoChave,
                    const QString& condicao, const QVariant& chave);
// The query BuscaCampo opens, not opened (to send its statement ahead with others).
std::unique_ptr<db::Query> ConsultaBuscaCampo(const QString& tabela, const QString& campos, const QString& campoChave,
                                              const QString& condicao, const QVariant& chave);
std::unique_ptr<db::Params> BuscaCampos(const QString& tabela, const QString& campos, const QString& campoChave,
                                        const QString& condicao, const QVariant& chave);
QVariant ValorConfiguracao(const QString& coluna);
// The statement ValorConfiguracao runs, not run (to send it ahead with others).
std::unique_ptr<db::Query> ConsultaValorConfiguracao(const QString& coluna);
QVariant EmpresaAtual();
// Guesses for the values of a statement sent ahead before the session's own answers tell them (a
// session's first action, before the login is read and before any statement saw the company):
// the login kept, else the one the connection was opened as; the company the session holds as
// last seen by a statement of this handler, else as last seen on the connection, else the
// hand-over's (DEFAULT COMPANY). A statement bound with a guess is sent ahead with its answer
// kept (db::Pipeline::Keep): it is taken only by the same statement with the true value, and
// runs again otherwise. Empty when there is nothing to guess from.
QString UsuarioProvavel();
// `banco`: the database the statement goes to (none: Data_Base).
std::optional<QVariant> EmpresaProvavel(db::Database* banco = nullptr);

// Session constants: values that stay what they are while the session lasts (the login, the
// server clock's offset, a view's column sizes), each read by one statement without parameters
// and kept on "Data_Base" (Database::SessionConstant) until the component gets another session
// (a hand-over) or the server another backend behind it. UsuarioBanco and DataHoraServidor are
// two of them. What is read once per session is read together: the first one asked for brings
// the login and the server clock along, in the same round trip.
struct ConstanteSessao {
    QString nome;                              // the name it is kept under
    QString sql;                               // the statement that reads it
    std::function<QVariant(db::Query&)> valor;  // what is kept of its rows
};
// The constant's value: the one kept, or read now (with the login and the server clock when
// those are not kept either).
QVariant ValorConstanteSessao(const ConstanteSessao& constante);
// Reads in one round trip the login, the server clock and `outras`, each where it is not kept
// yet, with `adiante` sent after them: the outcomes of `adiante` are kept for the caller's next
// statements of the same texts and values (db::Pipeline::Keep), and the caller forgets what it
// did not take. A constant whose read fails is not kept: it is read again, alone, when asked for,
// and its error raised there.
void LeConstantesSessao(const std::vector<ConstanteSessao>& outras = {},
                        const std::vector<db::Database::Statement>& adiante = {});

// An error's text as the database writes it, which its translation reads: a server error is
// "ERROR:  <message>" with its detail lines and a last "STATEMENT:  <statement>" line (the
// statement as sent, without its values); any other text as it stands.
QString TextoDoErroParaTraducao(const std::exception& e);
// The user message of an error: pkg_erro.mensagem_erro of that text; the error's own text when
// the database cannot translate it. Every window that shows an error shows this.
QString MensagemDoErro(const std::exception& e);
// An error's own text, except what the database cannot word (a lost connection, a statement
// cancelled by its time limit), which is MensagemDoErro's: for the messages that put an error's
// text after a wording of their own.
QString TextoDoErroOuConexao(const std::exception& e);
// What the user is told of a commit whose answer the connection lost (db::CommitAnswerLost), by
// its outcome: stored, with the connection gone; not stored; or not to be known, with what to
// look at once back in (`confira`: "confira ..." completes the sentence; empty: the record's
// stored values). Then the connection's own text on a line of its own. MensagemDoErro gives it
// with the general wording.
QString MensagemDoDesfecho(const db::CommitAnswerLost& e, const QString& confira = {});
double ProximaSequencia(const QString& sequencia);
// The statement ProximaSequencia runs, not run (to send it ahead); a name that is not a plain
// identifier gives none.
std::unique_ptr<db::Query> ConsultaProximaSequencia(const QString& sequencia);
// The query EmpresaAtual opens when no statement of the handler saw the company (not opened, to
// send its statement ahead with others).
std::unique_ptr<db::Query> ConsultaEmpresaAtual();
QDateTime DataHoraServidor();
bool ExisteRecursoIntegracao(const QString& nomeApi, const QString& nomeRecurso);
// The statement ExisteRecursoIntegracao runs, not run (to send it ahead).
std::unique_ptr<db::Query> ConsultaExisteRecursoIntegracao(const QString& nomeApi, const QString& nomeRecurso);

// Record state.
bool RegistroAlterado(const db::DataSet* query);
// A write of a list's row that found the row changed or deleted by another session since the
// list read it (e.IsConcurrentChange()): nothing of it stays, the list is read again and the
// user told; ends with the silent abort.
[[noreturn]] void RecusaListaAlteradaPorOutro(db::Query& q, const db::DatabaseError& e);

// The IN-clause helper table.
// The statement ExcluiClausulaIn runs, not run (to send it ahead with the reads after it).
std::unique_ptr<db::Query> ConsultaExcluiClausulaIn(int chave);
void ExcluiClausulaIn(int chave);
void InsereClausulaIn(int chave, const QVariant& valor);

// Queries.
db::Query* AbreConsulta(std::unique_ptr<db::Query>& query, const QString& sql);

// The connection parameters that the host left in the session table, as name=value lines;
// the rows are deleted.
QString CarregaParametrosSessao();
// The same, with `antes` (a statement without parameters) run first: the three in one round
// trip and as one transaction, so that a failure undoes them all (no row deleted unread).
QString CarregaParametrosSessaoDepoisDe(const QString& antes);
