#pragma once
#include <functional>
#include <optional>
#include <utility>
#include <vector>
// The product record: what the product list owns and the product editor binds to.
//
// Q_Produto lists the products (ORVEX_VEN.V_PRODUTO with the descriptions of its label layouts,
// SIF group and category, cold room, address, language, picking group and GTIN standard) in code
// order and is, at its current row, the product record. It uses cached updates; Upd_Produto
// stores a row in ORVEX_VEN.PRODUTO (insert, update by the old sequence, delete).
//
// Parameters, bound by the list before every open:
//   ATIVO                         text: 'T' every product, 'B' the blocked ones, 'D' the unblocked
//   UTILIZA_WORKFLOW              number: 0 without the approval workflow (every approval state),
//                                 1 with it (only the state below)
//   SITUACAO_APROVACAO_HISTORICO  text: 'A', 'P' or 'R'
// A search appends " AND <column> <predicate>" after the last line of the WHERE clause, before
// the line " ORDER BY TO_NUMBER(V.CODIGO_PRODUTO)", and binds VALOR_PESQUISA. The search columns
// (codigo_produto, descricao_produto, codigo_familia, familia, codigo_grupo, grupo, codigo_ncm,
// codigo_barra_produto, classificacao_fiscal_produto, data_criacao_produto,
// usuario_criacao_produto, data_alteracao_produto, usuario_alteracao_produto) are text columns
// of the view, written unqualified; the dates as dd/mm/yyyy.
//
// No dataset events are installed here: the list window installs its rules (after insert,
// before post, after open, after scroll) and its after-open calls AplicaFormatosProduto.
//
// Besides the row, the record keeps what the list, the editor and the block operation share
// about it: the user's rights and the company's workflow flag (CarregaPermissoes), whether the
// save checks the product's language and GTIN rows, and the record operations that act on the
// current row (code check, child-table check, stock labels, approval state, sheet revision). An
// operation that shows a refusal takes the window to show it over as an argument; none reads a
// window's controls.
#include <QString>
#include <QStringList>

#include "catalogue/produto/RegrasProduto.h"
#include "db/Query.h"

class QWidget;
namespace ui {
class TabSheet;
}

namespace produto {

// The product's language and GTIN lists as the editor shows them: each query (opened again for
// the product by the check) with the page it sits on. A list is required only while its page is
// shown; a refusal focuses the page.
struct TabelasFilhasProduto {
    db::Query* idiomas = nullptr;
    ui::TabSheet* abaIdiomas = nullptr;  // none while the page is not made: the list is required
    db::Query* gtin = nullptr;
    ui::TabSheet* abaGtin = nullptr;
    // The tab of a list (0 languages, 1 GTIN) made now, to be focused after a refusal.
    std::function<ui::TabSheet*(int)> faz;
};

// The edit in progress, as the record keeps it (TProdutoDados::Edicao) for its before-post: the
// product editor registers itself when it is made (the window the refusals are shown over, its
// rights' and lists' answers) and keeps its state and push flags here; without an editor the
// before-post focuses nothing and checks neither.
struct EdicaoProduto {
    QWidget* janela = nullptr;      // none: no editor, the messages focus nothing
    bool alterandoEstoque = false;  // a stock page is saving: the field checks are skipped
    double codigoAnterior = 0;      // the code the editor remembers; put back when a code is refused
    // The push letters: the operation ("I" new, "U" change, "N" none) and whether a pushed field
    // changed ("S").
    QString tipoOperacao = QStringLiteral("N");
    QString enviaWebHooks = QStringLiteral("N");
    // The columns the user wrote through a control the user may not change.
    std::function<QStringList()> camposSemDireito;
    // The lists the save requires (none: not checked).
    std::function<TabelasFilhasProduto()> filhas;
};

}  // namespace produto

class TProdutoDados {
public:
    TProdutoDados();
    db::Query Q_Produto;            // the list and product record: cached updates, UpdateObj = &Upd_Produto
    db::UpdateSQL Upd_Produto;      // the three statements on ORVEX_VEN.PRODUTO
    db::DataSource DSQ_Produto{&Q_Produto};

    // The user's rights on products (ORVEX_VEN.PERMISSAO_PRODUTO of the database user) and
    // whether the current company uses the approval workflow (ORVEX_MAT.PARAMETRO_MATERIAIS).
    bool vPermissaoProdutoPD = false;
    bool vPermissaoProdutoFISCAL = false;
    bool vUtilizaAprovacaoWorkflow = false;
    // Reads both in one round trip; `depois` goes in it too, after them, and its outcomes stay
    // kept for the caller's next statements of the same texts and values (the list's screen
    // definition and rights): the caller forgets what it does not take (Database::ForgetAhead).
    void CarregaPermissoes(const std::vector<db::Database::Statement>& depois = {});
    // The statements CarregaPermissoes(depois) sends, bound with the login and the company as
    // guessed before the session's first answers tell them (UsuarioProvavel, EmpresaProvavel): to
    // go ahead with an earlier round trip, their answers kept; empty when there is no guess.
    std::vector<db::Database::Statement> ComandosPermissoesAdiante(const std::vector<db::Database::Statement>& depois);

    // Whether the save checks the language and GTIN rows. A new product refused for them turns
    // it off; the list's show and the editor's save button turn it on again.
    bool ValidarTabelasFilhasProduto = true;
    // The edit in progress (the editor's state and push flags), read by the list's before-post.
    produto::EdicaoProduto Edicao;
    // The product whose language and GTIN lists passed the check, and in which user action.
    std::optional<std::pair<double, unsigned long>> filhasConferidas_;
    // The before-post look-ups of the last post that passed them (for another post of the row in
    // the same user action: see produto::LeiturasConferidas).
    produto::LeiturasConferidas leiturasConferidas_;
    // The warehouse of the product's active stock labels, as the last check found it.
    double cod_almoxarifado = 0;

    // The code check of the row in edit: a code that another product or a material without this
    // product holds is refused (message over `janela`, silent abort) and the row gets
    // `codigoAnterior` back.
    bool validaCodigoProduto(double codigo, double sequencial, double codigoAnterior, QWidget* janela);
    // The child-table check (while ValidarTabelasFilhasProduto is on and the lists are given):
    // opens both lists for the product again; a list whose page is shown and that has no row is
    // refused (warning box, its page focused when `janela` is visible, silent abort).
    void validaTabelasFilhasProduto(const produto::TabelasFilhasProduto& filhas, QWidget* janela);
    // The reads that check would send for the current row now (none when it would read nothing),
    // for the before-post to send them with its own look-ups; the lists are left as they are.
    std::vector<db::Database::Statement> leiturasTabelasFilhas(const produto::TabelasFilhasProduto& filhas) const;
    // Whether the child-table check would read nothing now (off, no lists, or passed in this action).
    bool filhasJaConferidas(const produto::TabelasFilhasProduto& filhas) const;
    // Whether the product has active stock labels (their warehouse in cod_almoxarifado).
    bool validarEstoqueProduto();
    // The approval state of the material ("A" without the workflow or without history).
    QString retornaSituacaoAprovacao(qint64 codigoMaterial) const;
    // Raises the product's technical-sheet revision (committed on the session) and, when the
    // row is not being edited, shows the new number and date in it.
    void atualizaNumeroRevisaoFichaTecnica(double sequencial);
    // Whether the list reloads itself right after a raise of the revision (the editor closing
    // after its save): its reload then goes with the raise, in its round trip.
    std::function<bool()> RecargaAposRevisao;
};

// The display formats of the product record's numeric fields (run on every open of Q_Produto).
void AplicaFormatosProduto(db::DataSet& ds);

// The length of each text column of the product record's view, by column name in capitals
// (a QVariantHash of int): a session constant (the schema's), which the editor caps its edits by.
struct ConstanteSessao;
ConstanteSessao TamanhoColunasProduto();
// How many products the catalogue holds, as the server's statistics estimate it (a double):
// a session constant, read with the list's first constants, which decides how the list's
// searches are planned (TF_Produtos::carregaProdutos).
ConstanteSessao QuantidadeProdutos();
