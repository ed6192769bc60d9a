#pragma once
// The child lists of the product editor's pages (composition, similar products, languages,
// GTIN, warehouses ...): what they all share. The frame knows the pages through the
// ContextoProduto only, never the editor.
//
// How a page adds its child list (a page object of its own, a PaginaProduto, e.g.
// PaginaComposicao in ProdutosDetalheComposicao.h):
//  0. Give the page a maker in its own unit (std::unique_ptr<PaginaProduto> CriaPagina...(
//     ContextoProduto&): its tabs with NovaAba, then the page over them) and list the maker in
//     PaginaProduto.cpp; the editor makes it in that order and runs its hooks (Exibe,
//     AplicaDireitos, Abre). The editor's header names no page.
//  1. Add the list's table to the product's child tables (catalogue/produto/TabelasFilhas.h)
//     with how the copy of a product takes it: its copy statement, or why it is not copied.
//     Give the table a data class (query, UpdateSQL, DataSource, its SQL and dataset
//     events, e.g. DadosComposicao.h), owned by the page; give the query its SQL with
//     PreparaConsulta and register it with the context's RegistraConsulta, naming its table:
//     the editor's show opens it for the product (Chave::Produto, parameter SEQUENCIAL_PRODUTO)
//     or for its material (Chave::Material, CODIGO_MATERIAL); a query the page opens itself
//     is declared with DeclaraConsulta (with its table), and a read of the page's own show
//     that is no list travels with the editor's reads through RegistraLeitura. New keys:
//     ProximaSequencia in AfterInsert. (produtos_detalhe_tests' paginasFilhas fails for a list
//     left out, or a control left out of every focus order.)
//  2. Build the whole tab in row order: the button panel (PainelBotoes), registered with its
//     right where it is made (the context's Guarda), then the list, described as a
//     ListaFilha and built with MontaLista: the grid and its columns, each button with its
//     Operacao and whether the product is saved first (GravaProduto), the context menu with its
//     shortcuts, the double click. Write the tab's focus order down last (the context's
//     OrdemDoFoco: its controls in the order Tab goes, the grid as one stop), unless a field
//     page's order already takes the list.
//  3. Edit the rows one of three ways: a record window derived from TF_ProdutosDetalheFilha,
//     bound to the data class's data source and opened with NovoRegistro / AlteraRegistro /
//     ExcluiRegistro on the child query (its save is a transaction of its own; make it once
//     with the context's CriaJanela, which frees it with the editor); in the grid
//     (ListaFilha::editavelNaGrade: typing only into a row the add or change button opened,
//     each post or delete written at once with EscreveNaHora / ExcluiNaHora); or direct
//     statements (ExecutaComando, then Reabre).
//
// Rules every list follows: an operation whose button is disabled does nothing (also from its
// menu item or the double click, which click the button); the product row, when in insert or
// edit state, is saved first (the editor's Grava: its own transaction, push included) and put
// back into edit, so that a child row never refers to an unsaved product; a failed product
// save raises and the child operation does not start.
#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "C_DetailGrid2.h"
#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "db/Database.h"
#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/Grid.h"
#include "ui/Menus.h"
#include "ui/Widgets.h"

namespace produto::filhas {

// Whether an operation saves the product first.
enum class GravaProduto {
    Nao,                    // no (deletes, opening a photo)
    Antes,                  // yes, before the operation starts
    AntesSemValidarFilhas,  // yes, with the list's ValidarTabelasFilhasProduto false meanwhile
    NaOperacao,             // the operation calls GravaProdutoPrimeiro itself (after a search)
};

// One button of a list: its component name and hint, the product-save rule, what it does.
struct Operacao {
    const char* botao;
    const char* dica;
    GravaProduto grava;
    std::function<void()> executa;
};

// A context-menu item: it clicks the button of `operacao` (index into ListaFilha::operacoes;
// -1: none); `habilitado` false or `visivel` false as the form has them.
struct ItemMenu {
    const char* nome;
    const char* legenda;
    QKeySequence atalho;
    int operacao = -1;
    bool visivel = true;
    bool habilitado = true;
    bool separador = false;
};

struct Coluna {
    const char* campo;
    const char* legenda;
    int largura = 80;
    bool visivel = true;
    bool somenteLeitura = true;
    const char* formato = "";
};

struct ListaFilha {
    ListaFilha(ui::Panel* painel_, const char* grade_, const char* visao_, db::DataSource* fonte_)
        : painel(painel_), grade(grade_), visao(visao_), fonte(fonte_) {}
    ui::Panel* painel;  // the button panel (a container of the rights table)
    const char* grade;
    const char* visao;
    db::DataSource* fonte;
    std::vector<Coluna> colunas;
    std::vector<Operacao> operacoes;
    const char* menu = nullptr;  // no context menu when null
    std::vector<ItemMenu> itens;
    int duploClique = -1;            // the operation a double click runs (-1: none)
    bool duploCliqueSempre = false;  // also while its button is disabled
    bool editavelNaGrade = false;
    const char* titulo = nullptr;  // a caption above the grid
};

// The controls MontaLista made.
struct ListaMontada {
    std::vector<ui::SpeedButton*> botoes;  // in the order of the operations
    ui::GridView* grade = nullptr;
    ui::GridBase* visao = nullptr;
    ui::PopupMenu* menu = nullptr;
    std::vector<ui::MenuItem*> itens;
};

// Gives a child query its name and SQL (kept when `sql` is null) and makes it write through its
// update statements with cached updates; a null statement is left unset.
void PreparaConsulta(db::Query& q, db::UpdateSQL& u, const char* nome, const char* sql, const char* insere,
                     const char* altera, const char* exclui);

// Builds the list on its page, below its button panel.
ListaMontada MontaLista(ContextoProduto& contexto, QWidget* pagina, const ListaFilha& lista);

// Runs an operation by the rules above (the button's click handler).
void ExecutaOperacao(ContextoProduto& contexto, ui::SpeedButton* botao, const Operacao& op);

// Writes a grid list's pending changes at once, in a transaction of their own; on failure the
// transaction is rolled back and the failure raised (the changes stay in the cache).
void EscreveNaHora(db::Query& consulta);
// The same for the row just posted in a grid: when the write fails the row goes back to
// insert or edit with what was typed (nothing stays in the list as if stored), and the
// failure is raised.
void EscreveDoPost(db::Query& consulta);
// Deletes the current row and writes the deletion at once; `gancho` runs inside the
// transaction. On failure: rollback, the pending deletion cancelled, the failure raised.
void ExcluiNaHora(db::Query& consulta, const std::function<void()>& gancho = {});
// A direct statement on the shared database, committed on its own.
void ExecutaComando(const QString& sql, const db::NamedValues& valores);
// A direct statement on the list's current row (a delete by its key), committed on its own; it
// must reach that one row: a row another session changed or deleted meanwhile fails it, the
// list is read again and the user told (the silent abort follows).
void ExecutaNaLinha(const QString& sql, const db::NamedValues& valores, db::Query& lista);

}  // namespace produto::filhas

// A small record window of a child list: no data of its own, every control bound to the data
// source of the child query's data class, so that it edits the row the page's grid shows.
// A derived window builds its fields in Campos (montagem::Linha) and names its first field;
// its save is the base's (the child row in a transaction of its own, with a hook that does
// nothing).
class TF_ProdutosDetalheFilha : public TF_DetailGrid2 {
public:
    TF_ProdutosDetalheFilha(QWidget* owner, const QString& name, const QString& caption, db::DataSource& fonte);

    db::DataSource& Fonte;
    ui::Panel* Campos;

    void FormShow() override;

protected:
    // The field that gets the focus when the window is shown.
    virtual QWidget* PrimeiroCampo() = 0;
};
