/*
 * Edits one component of a product's composition, turning the typed product and warehouse codes
 * into descriptions and, for the product, into the key stored in the row. Both searches run
 * against the product open in the context, and a chosen code passes through the same exit handler
 * as a typed one. The exit handlers write to the shared composition query while it is being
 * inserted or edited. A product that is refused raises a message and aborts before its key reaches
 * the row.
 */
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheComposicaoProduto.h"

#include <QGridLayout>
#include <QLabel>

#include "CampoPesquisa.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "U_ORVEX_Controles.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "catalogue/produto/editor/filhas/RegrasComposicao.h"
#include "core/Exceptions.h"

namespace {

// The product search of the composition window: the product itself and a product that has it
// as a similar product are not offered.
const char* const SQL_PESQUISA_PRODUTO = R"(SELECT /*PRG# 1836*/ descricao "Descrição", Codigo_produto "Código" 
FROM ORVEX_ven.produto 
WHERE descricao like :wordsearch 
  AND sequencial_produto <> :sequencial_produto
  AND NOT EXISTS (SELECT 1 FROM orvex_ven.grupo_produto g
                   WHERE g.sequencial_produto = produto.sequencial_produto
                     AND g.produto_substituido = :sequencial_produto))";

// UNION, unlike UNION ALL, drops equal rows, so a default warehouse that also has stock rows of
// the material is listed once. Both halves reach the material through the product's key and filter
// on the same word, so the search needs no parameter for the material.
const char* const SQL_PESQUISA_ALMOXARIFADO = R"(--almoxarifado padrão 
SELECT /*PRG# 1836*/ a.Nome "Descrição", a.Codigo_Almoxarifado "Código" 
  FROM ORVEX_Mat.v_Almoxarifado a,  
       orvex_mat.material m,      
       orvex_ven.produto p        
 WHERE m.codigo_almoxarifado = a.codigo_almoxarifado   
   AND m.codigo_material = p.codigo_material           
   AND p.sequencial_produto = :sequencial_produto      
   and a.nome like :wordsearch                         
UNION                                                  
--Depósitos                                             
SELECT a.Nome "Descrição", a.Codigo_Almoxarifado "Código"   
  FROM ORVEX_MAT.ESTOQUE E,                                 
       orvex_mat.v_almoxarifado a,                            
       orvex_ven.produto p                                  
 WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO        
   AND e.codigo_material = p.codigo_material                
   AND p.sequencial_produto = :sequencial_produto           
   and a.nome like :wordsearch                              )";

// The row of the fields' grid in which a control stands (its label's row).
int LinhaDe(QWidget* controle) {
    // The control's parent must be laid out by a QGridLayout. The control may be a grid item
    // itself or stand in a layout nested in a cell, so both are tested; indexOf looks one level
    // down, not deeper.
    auto* g = qobject_cast<QGridLayout*>(controle->parentWidget()->layout());
    for (int i = 0; i < g->count(); ++i) {
        QLayoutItem* it = g->itemAt(i);
        const bool aqui = it->widget() == controle || (it->layout() && it->layout()->indexOf(controle) >= 0);
        if (!aqui) continue;
        int linha = 0, coluna = 0, ls = 0, cs = 0;
        g->getItemPosition(i, &linha, &coluna, &ls, &cs);
        return linha;
    }
    // A control that is not found gives row 0, which a caller cannot tell from a control really
    // standing in the first row. It therefore has to be placed in the grid before its row is asked
    // for.
    return 0;
}

// Text made of blanks counts as empty, but a numeric 0 does not, since it reads as "0".
bool Vazio(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); }

// The search dialog over `sql` for the product's key, result column 2, word search on.
QVariant Pesquisa(const char* sql, double sequencialProduto) {
    // The key is captured by value, so the binding does not depend on the caller's variables when
    // the dialog runs it.
    return AbrePesquisa(Simples(sql, ValorPesquisa::Dialogo, true), [sequencialProduto](db::Query& q) {
        q.ParamByName(QStringLiteral("sequencial_produto")).Value = sequencialProduto;
    });
}

}  // namespace

using namespace produto::montagem;

TF_ProdutosDetalheComposicaoProduto::TF_ProdutosDetalheComposicaoProduto(produto::filhas::ContextoProduto& contexto,
                                                                         produto::filhas::DadosComposicao& dados,
                                                                         QWidget* owner)
    : TF_ProdutosDetalheFilha(owner, QStringLiteral("F_ProdutosDetalheComposicaoProduto"),
                              QStringLiteral("Detalhes Composição Produto"), dados.DS_Composicao),
      Contexto(contexto),
      Dados(dados) {
    SetClientSize(560, 300);
    db::DataSource* f = &Fonte;
    DBEdit2 = Linha(Campos, "Label1", "Produto", Edita(Campos, "DBEdit2", f, "CODIGO_PRODUTO"), 90);
    b_material = new ui::SpeedButton(Campos, QStringLiteral("b_material"), QStringLiteral("..."));
    b_material->setFixedWidth(24);
    AoLado(DBEdit2, b_material);
    DBText1 = new ui::DBText(Campos, QStringLiteral("DBText1"));
    DBText1->Bind(f, QStringLiteral("DESCRICAO"));
    // The description goes to column 2 of the code's own row. The row is looked up rather than
    // counted, so adding fields above does not shift it; DBEdit2 must already be in the grid.
    qobject_cast<QGridLayout*>(Campos->layout())->addWidget(DBText1, LinhaDe(DBEdit2), 2);
    DBEdit3 = Linha(Campos, "Label2", "Quantidade", Edita(Campos, "DBEdit3", f, "QUANTIDADE"), 110);
    DBCheckBox1 = Linha(Campos, "Label3", nullptr, Marca(Campos, "DBCheckBox1", "Bonificado", f, "BONIFICADO"));
    DBEdit4 = Linha(Campos, "Label4", "Participação Financeira", Edita(Campos, "DBEdit4", f, "PERCENTUAL_FINANCEIRO"), 80);
    DBEdit5 = Linha(Campos, "Label5", "Percentual Peso", Edita(Campos, "DBEdit5", f, "PERCENTUAL_PESO"), 80);
    {
        auto* g = qobject_cast<QGridLayout*>(Campos->layout());
        // Each percent sign finds its row through its edit, because two rows were added before
        // this loop and the last grid row would fit just one of them.
        for (QWidget* e : {static_cast<QWidget*>(DBEdit4), static_cast<QWidget*>(DBEdit5)})
            g->addWidget(new QLabel(QStringLiteral("%"), Campos), LinhaDe(e), 2);
    }
    DBCheckBox2 = Linha(Campos, "Label6", nullptr, Marca(Campos, "DBCheckBox2", "Baixa Estoque", f, "BAIXA_ESTOQUE"));
    DBEdit1 = Linha(Campos, "Label7", "Almoxarifado", Edita(Campos, "DBEdit1", f, "CODIGO_ALMOXARIFADO"), 90);
    b_almoxarifado = new ui::SpeedButton(Campos, QStringLiteral("b_almoxarifado"), QStringLiteral("..."));
    b_almoxarifado->setFixedWidth(24);
    AoLado(DBEdit1, b_almoxarifado);
    DBText2 = new ui::DBText(Campos, QStringLiteral("DBText2"));
    DBText2->Bind(f, QStringLiteral("NOME"));
    qobject_cast<QGridLayout*>(Campos->layout())->addWidget(DBText2, LinhaDe(DBEdit1), 2);

    // F3 and the buttons search the products and the warehouses; a chosen code runs its exit.
    auto produto = [this] { return Contexto.Produto().FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat(); };
    // The lambda reads the product's key when a search starts, not when the window is built, so
    // the search follows the product that is current at that moment.
    LigaPesquisa(
        DBEdit2, b_material, f, QStringLiteral("CODIGO_PRODUTO"),
        [produto] { return Pesquisa(SQL_PESQUISA_PRODUTO, produto()); }, [this](QObject* s) { DBEdit2Exit(s); });
    LigaPesquisa(
        DBEdit1, b_almoxarifado, f, QStringLiteral("CODIGO_ALMOXARIFADO"),
        [produto] { return Pesquisa(SQL_PESQUISA_ALMOXARIFADO, produto()); }, [this](QObject* s) { DBEdit1Exit(s); });
    Dados.CampoAlmoxarifado = DBEdit1;
    SetActiveControl(DBEdit2);
}

void TF_ProdutosDetalheComposicaoProduto::b_materialClick() { b_material->Click(); }
void TF_ProdutosDetalheComposicaoProduto::b_almoxarifadoClick() { b_almoxarifado->Click(); }

// Works in two lookups by code: the description first, then the key. The key is written last,
// after the product has passed the check, so a refusal leaves the component key as it was.
void TF_ProdutosDetalheComposicaoProduto::DBEdit2Exit(QObject*) {
    db::Query& c = Dados.Q_Composicao;
    // Outside insertion and editing, leaving the field must not write to the row, so merely moving
    // through a browsed record changes nothing.
    if (c.State() != db::DataSetState::Insert && c.State() != db::DataSetState::Edit) return;
    const QString codigo = c.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString().trimmed();
    const QVariant descricao = BuscaCampo(QStringLiteral("ORVEX_ven.Produto"), QStringLiteral("Descricao"),
                                          QStringLiteral("Codigo_Produto"), QString(), codigo);
    // Written before the result is tested, so an empty answer also replaces the description left
    // by the previous code.
    c.FieldByName(QStringLiteral("DESCRICAO")).SetValue(descricao);
    // An empty description ends the handler without a message, and no component key is set.
    if (Vazio(descricao)) return;
    const QVariant seq = BuscaCampo(QStringLiteral("ORVEX_VEN.PRODUTO"), QStringLiteral("SEQUENCIAL_PRODUTO"),
                                    QStringLiteral("CODIGO_PRODUTO"), QString(), codigo);
    if (Vazio(seq)) {
        app::MessageDlg(QStringLiteral("Produto não encontrado! "), app::MsgType::Error, app::mbOK);
        orvex::Abort();
    }
    // A code typed by hand has not gone through the search and its exclusions, so they are applied
    // again here. The comparison uses keys, not codes: with product 10 open, a code that leads to
    // key 10 is refused.
    if (produto::composicao::ProdutoProibido(Contexto.Banco(),
                                             Contexto.Produto().FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat(),
                                             seq.toDouble())) {
        app::MessageDlg(QStringLiteral("O produto não pode fazer parte da sua própria composição!"), app::MsgType::Error,
                        app::mbOK);
        // The focus moves before Abort, because nothing after Abort runs. CanFocus is asked first,
        // as the edit may be unable to take the focus at that moment.
        if (ui::CanFocus(DBEdit2)) FocaControle(DBEdit2);
        orvex::Abort();
    }
    c.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO_FILHO")).SetValue(seq.toDouble());
}

// Copies the warehouse's name into the row for display. Nothing is refused here, whatever the
// lookup returns; the warehouse itself is judged by the data class before the row is posted.
void TF_ProdutosDetalheComposicaoProduto::DBEdit1Exit(QObject*) {
    db::Query& c = Dados.Q_Composicao;
    if (c.State() != db::DataSetState::Insert && c.State() != db::DataSetState::Edit) return;
    c.FieldByName(QStringLiteral("NOME")).SetValue(BuscaCampo(QStringLiteral("ORVEX_MAT.v_almoxarifado"),
                                                              QStringLiteral("Nome"), QStringLiteral("Codigo_Almoxarifado"),
                                                              QString(), c.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).Value()));
}
