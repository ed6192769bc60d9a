#pragma once
// How a product moves through the plant: the production movement kind (MOVIMENTACAO_PRODUCAO,
// "M" manual or "A" automatic), the movement form (FORMA_MOVIMENTACAO: "C" with barcode, "S"
// without, "L" grouped by batch), the reception rule (FORMA_RECEBIMENTO) and the expedition rule
// (REGRA_SAIDA), and the three label check boxes of the reception. Which reception and
// expedition choices are allowed, and which values are forced, depends on the movement case
// (CasoDe) and on whether the product's classification type is Tendal ("CCO").
//
// The rules work on the product row and on a Controles value that holds what they enable:
// the editor applies it to its controls after each rule (MovimentacaoNasPaginas.cpp), the tests
// read it directly. Values are written into the row only while it is in edit or insert state.
// A check box set or cleared by a rule writes its column and runs its own click rule, as a
// user's click would: mandatory palletizing runs PaletizacaoClicada, the "complete the label
// after reception" box runs the composite-yield check the editor hands in (completarClicado).
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "db/DataSet.h"
#include "db/Query.h"

namespace produto::movimentacao {

// The values of the reception items (rgFormaRecebimento, in order) and of the expedition items
// (rgFormaExpedicao).
const QStringList& ValoresRecebimento();  // EP EL SE EI BA
const QStringList& ValoresExpedicao();    // EL EP E2 CB MA CI BA

enum class Caso { AutomaticoCodigoBarras, AutomaticoLote, Manual, Aberto };
// The movement case of a movement kind and form.
Caso CasoDe(const QString& movimentacao, const QString& forma);

// What the rules enable. A disabled item cannot be chosen while its group stays usable.
struct Controles {
    bool movimentacao = true;       // the movement kind (DBLookupComboBoxmoviment)
    bool formaMovimentacao = true;  // the movement form (grbMovimentacaoProduto)
    bool recebimento = true;        // rgFormaRecebimento
    bool expedicao = true;          // rgFormaExpedicao
    bool codigoBarras = true;       // comboCodigoBarras
    bool paletizacao = true;        // cbPaletizacaoObrigatoria
    bool imprimirEtiqueta = true;   // cbImprimirEtiquetaProduto
    bool completarDados = true;     // cbCompletarDadosEtqAposRecepcao
    bool tipoPeca = true;           // cmbTipoPeca
    bool formaPadrao = true;        // cxDBRadioGroupFormaPadrao
    QSet<QString> recebimentoDesabilitado, expedicaoDesabilitado;  // item values

    bool operator==(const Controles&) const = default;
};

class Regras {
public:
    explicit Regras(db::DataSet& ds) : ds_(ds) {}
    Controles c;
    // The composite-yield check, run when a rule changes the "complete the label" box.
    std::function<void()> completarClicado;

    // The state when the editor is shown; with labels of the product in stock (neither shipped
    // nor cancelled) the movement kind and form cannot be changed.
    void Exibe(bool etiquetasEmEstoque);
    // The values forced after a change of the movement kind or form.
    void Aplica();
    // The movement form is editable only for the automatic kind.
    void ControlaFormaMovimentacao();
    // The user chose a reception, an expedition, clicked mandatory palletizing, chose a
    // classification type.
    void RecebimentoEscolhido();
    void ExpedicaoEscolhida();
    void PaletizacaoClicada();
    void ClassificacaoEscolhida();
    // The user chose a movement kind: the forced values, then the refusal of "M" while labels
    // are in stock (`almoxarifadoComEtiquetas`: the warehouse of one): the kind goes back to
    // "A" and the message naming the warehouse is returned (the caller shows it and ends with
    // the silent abort); otherwise the movement form's rule and no message.
    std::optional<QString> MovimentacaoEscolhida(std::optional<double> almoxarifadoComEtiquetas);
    // Without "Permite Pedido Manual" the default expedition form becomes "L" (reader).
    void ControlaFormaExpedicaoPadrao();
    // The barcode combo is usable exactly when the expedition group is and its choice is CB.
    void RegraCodigoBarras();

    bool Tendal() const;
    bool Editando() const;
    QString Valor(const char* campo) const;

private:
    void Escreve(const char* campo, const QString& valor);
    void HabilitaTudo();
    void Desabilita(QSet<QString>& itens, std::initializer_list<const char*> valores);
    // A rule sets or clears a check box: its column and its click rule.
    void Paletizacao(bool marcado);
    void Completar(bool marcado);
    bool Marcado(const char* campo) const;
    db::DataSet& ds_;
};

// Whether labels of the product are in stock (neither shipped nor cancelled).
bool EtiquetasEmEstoque(double sequencialProduto);
// The same read for a caller that sends it with others (the editor's show): closed, keyed for
// the product; and whether an open read is the one of that product (its answer: not IsEmpty).
void PreparaEtiquetasEmEstoque(db::Query& q, double sequencialProduto);
bool LeituraDasEtiquetas(db::Query& q, double sequencialProduto);
// The refusal of the stock-counting option "Por Etiqueta" ("0") for a product that has or is
// part of a composition; no refusal for the other option.
std::optional<QString> RecusaApuracao(double sequencialProduto, const QString& valor);
// The product's GTIN rows offered for expedition by barcode (internal-use codes left out).
extern const char* const SQL_PADRAO_COD_BAR;

}  // namespace produto::movimentacao
