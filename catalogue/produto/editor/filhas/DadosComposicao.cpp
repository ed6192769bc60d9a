// The data classes of the editor's composition and product-link lists: their SQL, update
// statements and dataset events (see DadosComposicao.h).
#include "catalogue/produto/editor/filhas/DadosComposicao.h"

#include "U_ORVEX.h"
#include "U_ORVEX_Controles.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"
#include "catalogue/produto/editor/filhas/RegrasComposicao.h"
#include "core/Exceptions.h"
#include "db/OneRow.h"
#include "ui/Widgets.h"
#include "db/Campo.h"

namespace {

// Both joins are inner joins, so a component whose product or warehouse row does not exist, or
// whose warehouse code is null, does not appear in the list. The product code, description and
// warehouse name are joined for display and are absent from the INSERT and UPDATE below.
const char* const SQL_COMPOSICAO = R"(SELECT /*PRG# 1737*/ C.*,
       P.CODIGO_PRODUTO,
       P.DESCRICAO,
       A.NOME
  FROM ORVEX_VEN.COMPOSICAO C,
       ORVEX_VEN.PRODUTO P,
       ORVEX_MAT.ALMOXARIFADO A
 WHERE C.SEQUENCIAL_PRODUTO       = :SEQUENCIAL_PRODUTO
   AND C.SEQUENCIAL_PRODUTO_FILHO = P.SEQUENCIAL_PRODUTO
   AND C.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO)";

const char* const SQL_COMPOSICAO_INSERE = R"(INSERT /*PRG# 1737*/ INTO ORVEX_VEN.COMPOSICAO
  (SEQUENCIAL_COMPOSICAO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO, CODIGO_ALMOXARIFADO, QUANTIDADE,
   BAIXA_ESTOQUE, BONIFICADO, PERCENTUAL_FINANCEIRO, PERCENTUAL_PESO)
VALUES
  (:SEQUENCIAL_COMPOSICAO, :SEQUENCIAL_PRODUTO, :SEQUENCIAL_PRODUTO_FILHO, :CODIGO_ALMOXARIFADO, :QUANTIDADE,
   :BAIXA_ESTOQUE, :BONIFICADO, :PERCENTUAL_FINANCEIRO, :PERCENTUAL_PESO))";

// SEQUENCIAL_PRODUTO is not in the SET list, so an edit can change the component, warehouse or
// shares but cannot move the row to another product.
const char* const SQL_COMPOSICAO_ALTERA = R"(UPDATE /*PRG# 1737*/ ORVEX_VEN.COMPOSICAO
   SET SEQUENCIAL_PRODUTO_FILHO = :SEQUENCIAL_PRODUTO_FILHO,
       CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO,
       QUANTIDADE = :QUANTIDADE,
       BAIXA_ESTOQUE = :BAIXA_ESTOQUE,
       BONIFICADO = :BONIFICADO,
       PERCENTUAL_FINANCEIRO = :PERCENTUAL_FINANCEIRO,
       PERCENTUAL_PESO = :PERCENTUAL_PESO
 WHERE SEQUENCIAL_COMPOSICAO = :OLD_SEQUENCIAL_COMPOSICAO)";

const char* const SQL_COMPOSICAO_EXCLUI = R"(DELETE /*PRG# 1737*/ FROM ORVEX_VEN.COMPOSICAO
 WHERE SEQUENCIAL_COMPOSICAO = :OLD_SEQUENCIAL_COMPOSICAO)";

// PRODUTO carries the similar product here: the join goes over produto_substituido, while the
// parameter is matched against the owning product. The link is read in one direction only. If A
// lists B, opening B does not show A unless B has a row of its own.
const char* const SQL_GRUPO_PRODUTO = R"(select /*PRG# 1737*/ gp.*,
       pr.codigo_produto,
       pr.descricao descricao_produto
  from orvex_ven.grupo_produto gp,
       orvex_ven.produto pr
 where pr.sequencial_produto = gp.produto_substituido
   and gp.sequencial_produto = :sequencial_produto)";

// The code and description shown in the grid are not stored here. They belong to the product
// table, which is why the row only needs the two product keys.
const char* const SQL_GRUPO_PRODUTO_INSERE = R"(insert /*PRG# 1737*/ into orvex_ven.grupo_produto
  (id_grupo_produto, sequencial_produto, produto_substituido)
values
  (:id_grupo_produto, :sequencial_produto, :produto_substituido))";

const char* const SQL_GRUPO_PRODUTO_EXCLUI = R"(delete /*PRG# 1737*/ from orvex_ven.grupo_produto
 where id_grupo_produto = :old_id_grupo_produto)";

// In spite of the parameter's name, Q_Grupo_ProdutoBeforePost passes the key of the similar
// product, not that of the product being edited.
const char* const SQL_GRUPO_REFRESCA = R"(SELECT /*PRG# 1737*/ codigo_produto, descricao FROM orvex_ven.produto 
 WHERE sequencial_produto = :sequencial_produto )";

const char* const SQL_RASTREABILIDADE = R"(SELECT /*PRG# 1737*/
       p.codigo_produto,
       p.descricao,
       cr.*
  FROM orvex_ven.produto p,
       orvex_ven.composicao_rastreabilidade cr
 WHERE p.sequencial_produto = cr.sequencial_produto_filho
   AND cr.sequencial_produto = :sequencial_produto)";

const char* const SQL_RASTREABILIDADE_INSERE = R"(INSERT /*PRG# 1737*/ INTO orvex_ven.composicao_rastreabilidade
  (id_composicao_rastreabilidade, sequencial_produto, sequencial_produto_filho)
VALUES
  (:id_composicao_rastreabilidade, :sequencial_produto, :sequencial_produto_filho))";

const char* const SQL_RASTREABILIDADE_EXCLUI = R"(DELETE /*PRG# 1737*/ FROM orvex_ven.composicao_rastreabilidade
 WHERE id_composicao_rastreabilidade = :old_id_composicao_rastreabilidade)";

// The aliases matter to whoever reads the fields: produto_filho is the linked product's
// description, and codigo_produto_filho is its code.
const char* const SQL_SIMILAR_PALLET = R"(select /*PRG# 1737*/ * from(
SELECT s.id_produto_similar_pallet,
       s.sequencial_produto,
       s.sequencial_produto_filho,
       p.descricao produto_filho,
       p.codigo_produto codigo_produto_filho
  FROM orvex_ven.produto_similar_pallet s,
       orvex_ven.produto p
 WHERE s.sequencial_produto_filho = p.sequencial_produto
   AND s.sequencial_produto = :sequencial_produto
) x)";

// The key is drawn from the sequence inside the statement, because this list is built without
// insert statement, key or sequence and so has no new row that NovaChave could number.
const char* const SQL_PALLET_INSERE = R"(  INSERT /*PRG# 1737*/ INTO orvex_ven.produto_similar_pallet
     (id_produto_similar_pallet, sequencial_produto, sequencial_produto_filho)
   VALUES
     (nextval('orvex_ven.sq_Produto_similar_pallet'), :sequencial_produto, :sequencial_produto_filho))";

// The parameter has no old_ prefix because ExcluiAtual binds it itself; the statement does not go
// through the query's update statements.
const char* const SQL_PALLET_EXCLUI = R"(  delete from orvex_ven.produto_similar_pallet 
   where id_produto_similar_pallet = :id_produto_similar_pallet )";

using db::F;

// Text made only of blanks counts as empty, but a number 0 does not, since its text is "0". A
// product key of 0 would therefore pass as found in the lookup below.
bool Vazio(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); }

// Shows the message and then leaves by Abort, so callers need no return after it. Abort must not
// return, as [[noreturn]] promises the compiler that control never comes back.
[[noreturn]] void Recusar(const QString& mensagem) {
    app::MessageDlg(mensagem, app::MsgType::Error, app::mbOK);
    orvex::Abort();
}

}  // namespace

namespace produto::filhas {

namespace regras = produto::composicao;

// ---------------------------------------------------------------- composition

DadosComposicao::DadosComposicao(ContextoProduto& contexto)
    : DadosFilha(contexto, {.nome = "Q_Composicao", .sql = SQL_COMPOSICAO, .tabela = "ORVEX_VEN.COMPOSICAO",
                            .copia = Copia::Escrita(),
                            .insere = SQL_COMPOSICAO_INSERE, .altera = SQL_COMPOSICAO_ALTERA,
                            .exclui = SQL_COMPOSICAO_EXCLUI, .chave = "SEQUENCIAL_COMPOSICAO",
                            .sequencia = "ORVEX_VEN.SQ_COMPOSICAO"}) {
    // The handlers capture this, so they are bound to this very object and it has to outlive any
    // use of the query. Q_ComposicaoAfterDelete is not among them: the page's delete calls it
    // directly.
    Q_Composicao.AfterInsert = [this](db::DataSet& ds) { Q_ComposicaoAfterInsert(ds); };
    Q_Composicao.AfterOpen = [this](db::DataSet& ds) { Q_ComposicaoAfterOpen(ds); };
    Q_Composicao.BeforePost = [this](db::DataSet& ds) { Q_ComposicaoBeforePost(ds); };
    Q_Composicao.AfterPost = [this](db::DataSet& ds) { Q_ComposicaoAfterPost(ds); };
}

void DadosComposicao::Q_ComposicaoAfterInsert(db::DataSet& ds) {
    NovaChave(ds);
    F(ds, "SEQUENCIAL_PRODUTO").SetValue(SequencialProduto());
    // The INSERT names these columns, so a field left null would be sent as null and a default of
    // the column would not apply. PERCENTUAL_FINANCEIRO and the quantity are not preset here.
    for (const char* c : {"BAIXA_ESTOQUE", "BONIFICADO", "PERCENTUAL_PESO"}) F(ds, c).SetValue(0);
}

// The formats change only what is shown. A stored quantity with three decimals keeps them,
// although the grid displays two.
void DadosComposicao::Q_ComposicaoAfterOpen(db::DataSet& ds) {
    F(ds, "QUANTIDADE").DisplayFormat = QStringLiteral("##,###,##0.00");
    for (const char* c : {"PERCENTUAL_FINANCEIRO", "PERCENTUAL_PESO"}) F(ds, c).DisplayFormat = QStringLiteral("##0.00");
}

// The checks stop at the first refusal, so the user sees one message per attempt. Each refusal
// ends in Abort, which leaves before the row is posted.
void DadosComposicao::Q_ComposicaoBeforePost(db::DataSet& ds) {
    db::Database& banco = Contexto.Banco();
    QString m = regras::RecusaAlmoxarifado(banco, ds);
    if (!m.isEmpty()) {
        app::MessageDlg(m, app::MsgType::Error, app::mbOK);
        // The edit is a QPointer, so it is null once the record window has destroyed it. The focus
        // moves only when its window is visible and it can take focus; without a window, as in a
        // test, the post is still refused but no focus is touched.
        QWidget* e = CampoAlmoxarifado;
        if (e && e->window()->isVisible() && ui::CanFocus(e)) FocaControle(e);
        orvex::Abort();
    }
    // The component is checked only when the weight shares were accepted; m then holds the one
    // message to show, or stays empty when both pass.
    m = regras::RecusaSomaPesos(banco, ds);
    if (m.isEmpty()) m = regras::RecusaComponente(banco, ds);
    if (!m.isEmpty()) Recusar(m);
    // The mark comes from the product row held by the context rather than from a new read of the
    // database, so a change made there by Q_ComposicaoAfterDelete already counts.
    if (regras::FaltaPercentualPeso(ds, Contexto.Produto().FieldByName(QStringLiteral("ROMANEIO_COMPOSICAO")).AsInteger() != 0)) {
        app::MessageBox(QStringLiteral("ATENÇÃO: É Necessário informar o Percentual de Peso para a Composição"),
                        QStringLiteral(".:: Advertência ::."), app::MB_ICONWARNING);
        orvex::Abort();
    }
}

void DadosComposicao::Q_ComposicaoAfterPost(db::DataSet&) {
    // An empty std::function throws when called, so the callback is tested first; it is optional.
    if (AposGravar) AposGravar();
}

// Has to run after the row has left the dataset: while the deleted row was still counted, IsEmpty
// would be false and the mark would stay.
void DadosComposicao::Q_ComposicaoAfterDelete(db::DataSet& ds) {
    if (!ds.IsEmpty()) return;
    // A product whose composition is empty is no longer shipped by its composition.
    db::Query& p = Contexto.Produto();
    // Leaving early when the mark is already 0 keeps the product row from being put into edit for
    // nothing.
    if (p.FieldByName(QStringLiteral("ROMANEIO_COMPOSICAO")).AsInteger() == 0) return;
    // Edit is called only from Browse, so a product row already being inserted or edited keeps its
    // state and typed values. The new mark is set but not posted here.
    if (p.State() == db::DataSetState::Browse) p.Edit();
    p.FieldByName(QStringLiteral("ROMANEIO_COMPOSICAO")).SetValue(0);
}

// ---------------------------------------------------------------- similar products

DadosGrupoProduto::DadosGrupoProduto(ContextoProduto& contexto)
    : DadosFilha(contexto, {.nome = "Q_Grupo_Produto", .sql = SQL_GRUPO_PRODUTO, .tabela = "ORVEX_VEN.GRUPO_PRODUTO",
                            .copia = Copia::Escrita(),
                            .insere = SQL_GRUPO_PRODUTO_INSERE, .exclui = SQL_GRUPO_PRODUTO_EXCLUI,
                            .chave = "ID_GRUPO_PRODUTO", .sequencia = "orvex_ven.sq_grupo_produto"}) {
    Q_Grupo_Produto.AfterInsert = [this](db::DataSet& ds) { Q_Grupo_ProdutoAfterInsert(ds); };
    Q_Grupo_Produto.BeforePost = [this](db::DataSet& ds) { Q_Grupo_ProdutoBeforePost(ds); };
    Q_Grupo_Produto.AfterPost = [this](db::DataSet& ds) { Q_Grupo_ProdutoAfterPost(ds); };
}

void DadosGrupoProduto::Q_Grupo_ProdutoAfterInsert(db::DataSet& ds) {
    NovaChave(ds);
    F(ds, "SEQUENCIAL_PRODUTO").SetValue(SequencialProduto());
}

// The order of the steps matters: first the row is known to name a product, then a typed code is
// turned into a key, and only then can that key be compared with the product's own and used to
// read the code and description.
void DadosGrupoProduto::Q_Grupo_ProdutoBeforePost(db::DataSet& ds) {
    db::Field& substituido = F(ds, "PRODUTO_SUBSTITUIDO");
    db::Field& codigo = F(ds, "CODIGO_PRODUTO");
    db::Field& descricao = F(ds, "DESCRICAO_PRODUTO");
    // Code and key must both be missing for the silent exit. A row filled by the search button has
    // a key and an empty code and goes on.
    if (substituido.IsNull() && Vazio(codigo.Value())) orvex::Abort();
    // The list has no statement that changes a stored row: its product stays as stored.
    if (ds.State() == db::DataSetState::Edit && codigo.AsString().trimmed() != codigo.OldValue().toString().trimmed())
        Recusar(
            QStringLiteral("Não é possível trocar o produto de um similar já gravado. Exclua o registro e inclua o "
                           "novo produto."));
    // A code typed into a new row names the similar product (the search button clears it).
    if (!Vazio(codigo.Value()) && (Vazio(descricao.Value()) || ds.State() == db::DataSetState::Insert)) {
        // The code is trimmed, so blanks around it do not spoil the search. In a new row a typed
        // code wins over any key already present, because the key found here replaces it.
        const QVariant seq = BuscaCampo(QStringLiteral("ORVEX_VEN.PRODUTO"), QStringLiteral("SEQUENCIAL_PRODUTO"),
                                        QStringLiteral("CODIGO_PRODUTO"), QString(), codigo.AsString().trimmed());
        if (Vazio(seq)) Recusar(QStringLiteral("Produto não encontrado!"));
        substituido.SetValue(seq.toDouble());
    }
    const double produto = SequencialProduto();
    // From here on the key is set, whether it came from the search button or from the typed code,
    // so one comparison covers both ways.
    if (substituido.AsFloat() == produto) Recusar(QStringLiteral("O produto não pode ser similar a ele mesmo!"));
    // Fills the display fields from the product table, so a row chosen by key gets its code and a
    // typed code gets its description. When no row is found, both fields stay as they are.
    if (const auto r = db::ReadZeroOrOneRow(Contexto.Banco(), QString::fromUtf8(SQL_GRUPO_REFRESCA),
                                            {{QStringLiteral("sequencial_produto"), substituido.AsFloat()}})) {
        codigo.SetValue(r->Value(QStringLiteral("CODIGO_PRODUTO")));
        descricao.SetValue(r->Value(QStringLiteral("DESCRICAO")));
    }
    if (regras::TemComposicao(Contexto.Banco(), produto))
        Recusar(
            QStringLiteral("Atneção! Ja existe composição cadastrada para este produto, não é possivel cadastrar "
                           "produtos similares."));
}

void DadosGrupoProduto::Q_Grupo_ProdutoAfterPost(db::DataSet&) {
    // The write comes first: if it throws, AposGravar does not run and the page is not told of a
    // row that was not stored.
    EscreveDoPost(Q_Grupo_Produto);
    if (AposGravar) AposGravar();
}

// ---------------------------------------------------------------- traceability composition

DadosRastreabilidade::DadosRastreabilidade(ContextoProduto& contexto)
    : DadosFilha(contexto, {.nome = "Q_ComposicaoRastreabilidade", .sql = SQL_RASTREABILIDADE,
                            .tabela = "ORVEX_VEN.COMPOSICAO_RASTREABILIDADE",
                            .copia = Copia::Escrita(), .insere = SQL_RASTREABILIDADE_INSERE,
                            .exclui = SQL_RASTREABILIDADE_EXCLUI, .chave = "ID_COMPOSICAO_RASTREABILIDADE",
                            .sequencia = "ORVEX_VEN.SQ_COMPOSICAO_RASTREABILIDADE"}) {
    Q_ComposicaoRastreabilidade.AfterInsert = [this](db::DataSet& ds) { Q_ComposicaoRastreabilidadeAfterInsert(ds); };
}

// The linked product is not set here; SEQUENCIAL_PRODUTO_FILHO has to be filled before the row is
// written.
void DadosRastreabilidade::Q_ComposicaoRastreabilidadeAfterInsert(db::DataSet& ds) {
    NovaChave(ds);
    F(ds, "SEQUENCIAL_PRODUTO").SetValue(SequencialProduto());
}

// ---------------------------------------------------------------- similar pallets

DadosSimilarPallet::DadosSimilarPallet(ContextoProduto& contexto)
    : DadosFilha(contexto, {.nome = "Q_Similar_Pallet", .sql = SQL_SIMILAR_PALLET,
                            .tabela = "ORVEX_VEN.PRODUTO_SIMILAR_PALLET",
                            .copia = Copia::Escrita()}) {}

// The parameter filho is the linked product's key, not its code. The statement bypasses the query,
// so the list must be reopened to show the new row; if the statement throws, the list stays as it
// was.
void DadosSimilarPallet::Insere(double filho) {
    ExecutaComando(QString::fromUtf8(SQL_PALLET_INSERE), {{QStringLiteral("sequencial_produto"), SequencialProduto()},
                                                         {QStringLiteral("sequencial_produto_filho"), filho}});
    Contexto.Reabre(Q_Similar_Pallet);
}

// The key is read from the row the cursor stands on, so the caller must have placed the cursor on
// the row to delete. Reopening then drops that row from the list.
void DadosSimilarPallet::ExcluiAtual() {
    ExecutaNaLinha(QString::fromUtf8(SQL_PALLET_EXCLUI),
                   {{QStringLiteral("id_produto_similar_pallet"), F(Q_Similar_Pallet, "ID_PRODUTO_SIMILAR_PALLET").AsFloat()}},
                   Q_Similar_Pallet);
    Contexto.Reabre(Q_Similar_Pallet);
}

}  // namespace produto::filhas
