#pragma once
// The record rules of a product row (the current row of the product list's Q_Produto, edited
// in place by the product editor), whoever edits it: the defaults of a new product and its
// code, the checks before every post, the push flags that decide whether the save goes to
// the webhook endpoint, the rights on the stored columns, and the look-ups the list, the
// editor and the block operation share.
//
// The rules are functions over the dataset; what they need of the windows around the row
// (rights, the editor's flags and remembered code, how a refusal is shown, the required-field
// and child-table checks) comes in a Contexto. A refusal (Recusa of CampoPesquisa.h: the
// message, its dialog kind and the name of the editor's control that gets the focus, empty:
// none) is shown by Contexto::recusa, which ends with the silent abort; the list's handlers
// Q_ProdutoAfterInsert and Q_ProdutoBeforePost call ValoresIniciais and AntesDeGravar.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "CampoPesquisa.h"
#include "app/Application.h"
#include "db/DataSet.h"
#include "db/Query.h"

class QWidget;

namespace produto {

// The before-post look-ups of the last post that passed them, as sent and answered, and in which
// user action (db::Database::ObservationEpoch). A second post of the row within the same action
// whose look-ups are the very same texts and values (the close question's revision after its
// save, which changes none of the columns they read) takes these answers again instead of
// reading: the data are as the first post found them a moment before, as the language and GTIN
// check already holds within an action.
struct LeiturasConferidas {
    db::Database* banco = nullptr;
    unsigned long epoca = 0;
    std::vector<db::Database::Statement> comandos;
    std::vector<db::Database::Outcome> saidas;
};

struct Contexto {
    bool pd = false;        // research-and-development right on products
    bool fiscal = false;    // fiscal right on products
    bool workflow = false;  // the company uses the approval workflow
    bool alterandoEstoque = false;  // a stock page is saving: the field checks are skipped
    QString usuario;                // the database user, for the messages
    double codigoAnterior = 0;      // the code the editor remembers; put back when a code is refused
    // The stored columns of the row (the parameters of the modify statement) and, for a
    // new row, the values its defaults gave it: the rights check compares against them.
    QStringList camposGravados;
    QHash<QString, QVariant> valoresIniciais;
    // The columns the user wrote through a control the user may not change (the editor's
    // DireitosProduto); values the record's own rules wrote are not among them.
    QStringList camposSemDireito;
    // The editor's push flags (Tipo_Operacao, EnviaWebHooks).
    QString* tipoOperacao = nullptr;
    QString* enviaWebHooks = nullptr;
    // The editor's stock-label warehouse found by the movement check.
    double* codAlmoxarifado = nullptr;

    // Shows the refusal, focuses its control, ends with the silent abort.
    std::function<void(const Recusa&)> recusa;
    // Shows the message and focuses the control; the post goes on.
    std::function<void(const Recusa&)> avisa;
    // The required-field check (ends with the silent abort on an empty field).
    std::function<void(const QStringList&)> camposObrigatorios;
    // The child-table check (ends with the silent abort when a required table is empty).
    std::function<void()> tabelasFilhas;
    // The reads the child-table check will make (none when it will not read): they go out with
    // the look-ups sent before the checks, and the check takes their answers.
    std::function<std::vector<db::Database::Statement>()> leiturasFilhas;
    // Where the look-ups of a post that passed are kept for the same action (none: not kept).
    LeiturasConferidas* conferidas = nullptr;

    // recusa and avisa through the message dialogs, focusing the control of that name inside
    // the window (when there is one).
    void MostraNaJanela(QWidget* janela);
};

// The stored columns of the row: the parameters of the modify statement.
QStringList CamposGravados(const db::UpdateSQL& atualizacao);

// Whether a row is a new one (inserted, or inserted and not yet saved).
bool Inserindo(const db::DataSet& ds);
// The value a field had when the row was read; null for a new row.
QVariant ValorAntigo(const db::DataSet& ds, const QString& campo);
// Two values differ (two nulls are equal; numbers are compared as numbers).
bool Diferente(const QVariant& a, const QVariant& b);

// The defaults of a new product: keys from the sequences, the code, the coded values.
void ValoresIniciais(db::DataSet& ds, bool workflow);
// The next free product code (taken values are skipped; the sequence is not reset).
double ProximoCodigoProduto();

// The code check: a refusal when another product or a material without this product holds
// the code.
std::optional<Recusa> CodigoEmUso(double codigo, double sequencial);
// The approval state of the material's newest block-history row ("A" without the workflow
// or without history).
QString SituacaoAprovacao(qint64 codigoMaterial, bool workflow);
// The warehouse of an active stock label of the product, when there is one.
std::optional<double> AlmoxarifadoComEtiquetas(double sequencial);
// Raises the technical-sheet revision and commits it on the session; returns the new number
// and date (null when the product is not found).
// `depois`: a read sent in the same round trip after the call (the list's reload), its outcome
// given in `depoisLido` when the call and its read ran.
std::optional<std::pair<QVariant, QVariant>> AtualizaNumeroRevisao(double sequencial,
                                                                   const db::Database::Statement* depois = nullptr,
                                                                   db::Database::Outcome* depoisLido = nullptr);
// Raises the technical-sheet revision inside the caller's transaction (nothing is committed).
void ElevaNumeroRevisao(double sequencial);
// The statement ElevaNumeroRevisao runs, not run (to send it ahead with the caller's others).
std::unique_ptr<db::Query> ConsultaElevaNumeroRevisao(double sequencial);

// The rights on the stored columns: a new product needs the research-and-development right;
// a user with neither right changes nothing; otherwise a column changes unless the user wrote
// it through a control the user may not change (c.camposSemDireito).
std::optional<Recusa> VerificaDireitos(const db::DataSet& ds, const Contexto& c);

// The checks of the research-and-development fields (days, piece weights, chamber, SIF
// category, material text, barcode, state re-read); each refusal goes through c.recusa.
void VerificaCamposPD(db::DataSet& ds, Contexto& c);
// The push flags: a change of a pushed field (integracao::MembrosProduto) sets them.
void AtualizaFlagsEnvio(db::DataSet& ds, Contexto& c);
// The label and movement rules.
void VerificaEtiquetas(db::DataSet& ds, Contexto& c);

// Everything that runs before a product row is posted, in order.
void AntesDeGravar(db::DataSet& ds, Contexto& c);

}  // namespace produto
