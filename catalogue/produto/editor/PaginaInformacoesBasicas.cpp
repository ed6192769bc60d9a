// The product editor's page "Informações Básicas" (PaginaInformacoesBasicas.h): its fields made,
// laid out in row order and given their focus order, the look-ups' searches and exits (the rules
// of catalogue/produto/editor/RegrasCamposProduto.h on the product row), the show's steps of its
// controls.
#include "catalogue/produto/editor/PaginaInformacoesBasicas.h"

#include <map>

#include "U_ORVEX.h"
#include "U_ORVEX_Controles.h"
#include "app/Application.h"
#include "catalogue/familia/U_Familia.h"
#include "catalogue/produto/ProdutoDados.h"
#include "catalogue/produto/editor/LigaCampoPesquisa.h"
#include "catalogue/produto/editor/RegrasCamposProduto.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "core/ScopeExit.h"

using namespace produto::montagem;

namespace {

// Each search selects the text the user reads first and the code second, with the aliases as
// column headings. Statements with :wordsearch are the ones LigaPesquisas registers with
// ValorPesquisa::Dialogo and true; the others have no such parameter. Keep the two sides in step:
// a statement that gains or loses :wordsearch needs its registration changed too.
const char* const SQL_PESQUISA_FAMILIA = R"(select /*PRG# 1733*/ nome "Nome", codigo_familia "Código" from orvex_mat.familia)";
// Lists just the active groups of one family. The filter LigaPesquisas registers for this search
// fills :familia from the product row, so the list follows the family entered there.
const char* const SQL_PESQUISA_GRUPO = R"(select /*PRG# 1733*/ nome "Nome", codigo_grupo "Código" from orvex_mat.grupo
 where codigo_familia = :familia
   and ativo = 1)";
const char* const SQL_PESQUISA_IDENTIFICACAO =
    R"(select /*PRG# 1733*/ descricao "Descrição", codigo_identificacao "Código" from orvex_mat.identificacao)";
const char* const SQL_PESQUISA_MARCA = R"(select /*PRG# 1733*/ descricao "Nome", codigo_marca "Código" from orvex_mat.marca
 where Descricao like :wordsearch)";
const char* const SQL_PESQUISA_LINHA = R"(select /*PRG# 1737*/ descricao "Descrição", Codigo_Linha "Código" from ORVEX_VEN.Linha)";
// One statement serves two look-ups, the sales unit and the invoice-print unit; a condition added
// here narrows both.
const char* const SQL_PESQUISA_UNIDADE =
    R"(select /*PRG# 1737*/ Descricao "Descrição", Codigo_Unidade_Medida "Código" from ORVEX_Mat.Unidade_Medida)";
// Needs two values: :wordsearch, and :empresa, which the filter in LigaPesquisas sets to the
// current company.
const char* const SQL_PESQUISA_ALMOXARIFADO = R"(select /*PRG# 1733*/ Nome "Nome", codigo_almoxarifado "Código" from orvex_mat.v_almoxarifado
 where Nome like :wordsearch
   and CODIGO_EMPRESA = :empresa)";
const char* const SQL_PESQUISA_GRUPO_SEPARACAO = R"(select /*PRG# 1737*/ Descricao "Descrição", ID_GRUPO_PICKING "Código" from orvex_ven.GRUPO_PICKING
 where Descricao like :wordsearch)";

}  // namespace

namespace produto::paginas {

namespace campos = produto::campos;

// Makes just the containers, so that the child page can put its pages into pgEstoque before Monta
// runs. Until Monta the field pointers of the page are null, and nothing may use them.
PaginaInformacoesBasicas::PaginaInformacoesBasicas(filhas::ContextoProduto& contexto, TProdutoDados& dados,
                                                   ui::TabSheet* aba)
    : Aba(aba), contexto_(contexto), dados_(dados) {
    // Has to come first: the code below calls addWidget through Aba->layout(), and Qt returns null
    // there for a widget that has no layout yet.
    Vertical(Aba);
    Panel3 = Painel(Aba, "Panel3");
    pgEstoque = new ui::PageControl(Aba, QStringLiteral("pgEstoque"));
    Aba->layout()->addWidget(pgEstoque);
}

// Works in a fixed order: controls made and bound to the product's data source, then their rows,
// the right, the focus order and last the searches. The later steps take the control pointers by
// value, so a control made after them would reach them as null. The grids of `estoque` are read
// for the focus order, so its lists must be built before this call.
void PaginaInformacoesBasicas::Monta(filhas::PaginaEstoque& estoque) {
    db::DataSource* f = &contexto_.FonteProduto();
    QWidget* c = Panel3;
    edtEmbalagem = Edita(c, "edtEmbalagem", f, "EMBALAGEM");
    edtEmbalagem->setMaxLength(60);
    edtNatureza = Edita(c, "edtNatureza", f, "NATUREZA");
    edtNatureza->setMaxLength(1);
    edtObservacao = Edita(c, "edtObservacao", f, "OBSERVACAO");
    edtObservacao->setMaxLength(4000);
    dbPesoBrt = Edita(c, "dbPesoBrt", f, "PESO_BRUTO");
    dbPesoLiq = Edita(c, "dbPesoLiq", f, "PESO_LIQUIDO");
    dbEspecie = Edita(c, "dbEspecie", f, "ESPECIE_VOLUME");
    DBEdit6 = Edita(c, "DBEdit6", f, "VOLUME");
    DBRGTipoClassificacao = new ui::DBRadioGroup(c, QStringLiteral("DBRGTipoClassificacao"), QStringLiteral("Tipo Classificação"));
    // Captions and values pair by position: choosing the third, "Miúdos", gives TIPO_CLASSIFICACAO
    // the value MIU. Insert or move an item in both lists alike, or existing products show the
    // wrong type.
    DBRGTipoClassificacao->SetItems({QStringLiteral("Tendal       "), QStringLiteral("Desossa      "),
                                     QStringLiteral("Miúdos       "), QStringLiteral("Sub - Produto")},
                                    {QStringLiteral("CCO"), QStringLiteral("CSO"), QStringLiteral("MIU"), QStringLiteral("SUB")});
    DBRGTipoClassificacao->Bind(f, QStringLiteral("TIPO_CLASSIFICACAO"));
    // The look-ups: family to invoice-print unit, the default warehouse, the separation group
    // (their searches and exits: LigaPesquisas).
    edtFamilia = Edita(c, "edtFamilia", f, "CODIGO_FAMILIA");
    b_familia = BotaoPesquisa(c, "b_familia");
    edtGrupoProduto = Edita(c, "edtGrupoProduto", f, "CODIGO_GRUPO");
    b_grupo = BotaoPesquisa(c, "b_grupo");
    edtIdentificacao = Edita(c, "edtIdentificacao", f, "CODIGO_IDENTIFICACAO");
    b_identificacao = BotaoPesquisa(c, "b_identificacao");
    edtMarca = Edita(c, "edtMarca", f, "CODIGO_MARCA");
    b_marca = BotaoPesquisa(c, "b_marca");
    edtLinha = Edita(c, "edtLinha", f, "CODIGO_LINHA");
    b_linha = BotaoPesquisa(c, "b_linha");
    edtUnidadeVenda = Edita(c, "edtUnidadeVenda", f, "CODIGO_UNIDADE_MEDIDA");
    // The unit code is text, typed in upper case; the invoice-print unit below gets the same
    // treatment, so the two codes can be compared and copied as they stand.
    edtUnidadeVenda->Case = ui::CharCase::Upper;
    b_und = BotaoPesquisa(c, "b_und");
    DBEdit3 = Edita(c, "DBEdit3", f, "CODIGO_UNIDADE_PESO");
    DBEdit3->Case = ui::CharCase::Upper;
    b_unid_peso = BotaoPesquisa(c, "b_unid_peso");
    edtAlmoxarifado = Edita(c, "edtAlmoxarifado", f, "CODIGO_ALMOXARIFADO");
    b_almoxarifado = BotaoPesquisa(c, "b_almoxarifado");
    edtGrupoSeparacao = Edita(c, "edtGrupoSeparacao", f, "ID_GRUPO_PICKING");
    b_GrupoSeparacao = BotaoPesquisa(c, "b_GrupoSeparacao");

    // The rows stand in the order of these calls, not in the order the controls were made: the
    // family comes on top although the packaging edit was created first.
    LinhaPesquisa(c, "lblFamilia", "Família", edtFamilia, b_familia, f, "FAMILIA");
    LinhaPesquisa(c, "lblGrupo", "Grupo", edtGrupoProduto, b_grupo, f, "GRUPO");
    LinhaPesquisa(c, "lblIdentificacao", "Identificação", edtIdentificacao, b_identificacao, f, "DESCRICAO_IDENTIFICACAO");
    LinhaPesquisa(c, "lblMarca", "Marca", edtMarca, b_marca, f, "DESCRICAO_MARCA");
    LinhaPesquisa(c, "lblLinha", "Linha", edtLinha, b_linha, f, "DESCRICAO_LINHA");
    // The two unit rows pass no description column, so they show just the code and its button.
    LinhaPesquisa(c, "lblUnidadeVenda", "Unidade Venda", edtUnidadeVenda, b_und, f, nullptr);
    LinhaPesquisa(c, "Label9", "Unidade Impressão Nota", DBEdit3, b_unid_peso, f, nullptr);
    Linha(c, "Label3", "Embalagem", edtEmbalagem, 260);
    Linha(c, "Label4", "Natureza", edtNatureza, 40);
    Linha(c, "Label11", "Observação", edtObservacao, 400);
    Linha(c, "Label5", "Peso Bruto", dbPesoBrt, 90);
    Linha(c, "Label6", "Peso Líquido", dbPesoLiq, 90);
    Linha(c, "Label7", "Espécie Volume", dbEspecie, 160);
    Linha(c, "Label8", "Volume", DBEdit6, 90);
    // No caption for the row, because the radio group already carries the title "Tipo
    // Classificação".
    Linha(c, "Label10", nullptr, DBRGTipoClassificacao);
    LinhaPesquisa(c, "lblAlmoxarifado", "Almoxarifado Padrão", edtAlmoxarifado, b_almoxarifado, f, "DESCRICAO_ALMOXARIFADO");
    LinhaPesquisa(c, "lblGrupoSeparacao", "Grupo de Separação", edtGrupoSeparacao, b_GrupoSeparacao, f,
                  "DESCRICAO_GRUPO_PICKING");

    contexto_.Guarda(Aba, Direito::PesquisaDesenvolvimento);
    // Down from the packaging to the classification type, the stock lists, then up to the family.
    contexto_.OrdemDoFoco(Aba,
                {edtEmbalagem, edtNatureza, edtObservacao, dbPesoBrt, dbPesoLiq, dbEspecie, DBEdit6, DBRGTipoClassificacao,
                 pgEstoque, estoque.ListaEnderecamento.grade,
                 estoque.ListaConversao.grade, estoque.ListaFornecimento.grade, edtFamilia, edtGrupoProduto, edtIdentificacao, edtMarca, edtLinha,
                 edtUnidadeVenda, DBEdit3, edtAlmoxarifado, edtGrupoSeparacao});
    // Runs last because it hands on the edits and buttons made above.
    LigaPesquisas();
}

// Family to invoice-print unit, the default warehouse and the separation group.
void PaginaInformacoesBasicas::LigaPesquisas() {
    db::DataSource* f = &contexto_.FonteProduto();
    // The group's filter captures this by reference. As p is itself a reference, the lambda refers
    // to the context's query and not to a local that ends with this method, so it still works when
    // the search runs later.
    db::Query& p = contexto_.Produto();
    // The family's exit takes no sender: FamiliaSaida passes edtFamilia itself to the exits of the
    // defaults it writes.
    LigaCampoPesquisa(f, edtFamilia, b_familia, "CODIGO_FAMILIA", Simples(SQL_PESQUISA_FAMILIA),
                      [this](QObject*) { FamiliaSaida(); });
    LigaCampoPesquisa(f, edtGrupoProduto, b_grupo, "CODIGO_GRUPO", Simples(SQL_PESQUISA_GRUPO),
                      [this](QObject* s) { GrupoSaida(s); }, true, [&p](db::Query& q) {
                          // Read when the filter is called, not when it is wired, so a family
                          // changed in the meantime is the one the groups are searched for.
                          q.ParamByName(QStringLiteral("familia")).SetAsFloat(p.FieldByName(QStringLiteral("CODIGO_FAMILIA")).AsFloat());
                      });
    LigaCampoPesquisa(f, edtIdentificacao, b_identificacao, "CODIGO_IDENTIFICACAO", Simples(SQL_PESQUISA_IDENTIFICACAO),
                      [this](QObject* s) { IdentificacaoSaida(s); });
    LigaCampoPesquisa(f, edtMarca, b_marca, "CODIGO_MARCA", Simples(SQL_PESQUISA_MARCA, ValorPesquisa::Dialogo, true),
                      [this](QObject* s) { MarcaSaida(s); });
    // The line's code goes into the edit; its exit runs when the edit is left.
    LigaCampoPesquisa(f, edtLinha, b_linha, "CODIGO_LINHA", Simples(SQL_PESQUISA_LINHA), nullptr);
    edtLinha->OnExit = [this](QObject* s) { LinhaSaida(s); };
    // After a sales unit chosen by the search, the invoice-print unit; a cancelled search leaves
    // the focus where it was.
    LigaCampoPesquisa(f, edtUnidadeVenda, b_und, "CODIGO_UNIDADE_MEDIDA", Simples(SQL_PESQUISA_UNIDADE),
                      [this](QObject* s) {
                          // The exit comes before the focus change because it may ask whether to
                          // make the two units equal; the focus moves once that question is
                          // answered.
                          UnidadeVendaSaida(s);
                          // The button as sender tells a search from an ordinary exit of the edit,
                          // where the user has already chosen the next control. Exibe disables
                          // DBEdit3 for an existing product, hence the CanFocus test.
                          if (s == b_und && ui::CanFocus(DBEdit3)) FocaControle(DBEdit3);
                      }, false);
    LigaCampoPesquisa(f, DBEdit3, b_unid_peso, "CODIGO_UNIDADE_PESO", Simples(SQL_PESQUISA_UNIDADE),
                      [this](QObject* s) { UnidadePesoSaida(s); });
    // The filter takes the company from EmpresaAtual at search time, the same source
    // AlmoxarifadoSaida uses, so the list and the check of the code refer to the same company.
    LigaCampoPesquisa(f, edtAlmoxarifado, b_almoxarifado, "CODIGO_ALMOXARIFADO",
                      Simples(SQL_PESQUISA_ALMOXARIFADO, ValorPesquisa::Dialogo, true),
                      [this](QObject* s) { AlmoxarifadoSaida(s); }, true,
                      [](db::Query& q) { q.ParamByName(QStringLiteral("empresa")).SetAsFloat(EmpresaAtual().toDouble()); });
    LigaCampoPesquisa(f, edtGrupoSeparacao, b_GrupoSeparacao, "ID_GRUPO_PICKING",
                      Simples(SQL_PESQUISA_GRUPO_SEPARACAO, ValorPesquisa::Dialogo, true),
                      [this](QObject* s) { GrupoSeparacaoSaida(s); });
}

// Completes the product row from the family code just entered. An existing product gets just the
// family's name; a product being inserted also gets the family's defaults. For a family with brand
// 12 and no line, CODIGO_MARCA becomes 12 and MarcaSaida runs, while CODIGO_LINHA stays as it was.
void PaginaInformacoesBasicas::FamiliaSaida() {
    db::Query& p = contexto_.Produto();
    const double codigo = p.FieldByName(QStringLiteral("CODIGO_FAMILIA")).AsFloat();
    // A family that lacks one of its defaults is offered for completion first.
    if (dados_.vPermissaoProdutoPD) {
        TF_Familia* familia = ui::Form::Create<TF_Familia>(contexto_.Janela());
        // Frees the form when the block ends, also when ValidarAbrirModoEdicao leaves by an
        // exception.
        orvex::ScopeExit libera([familia] { familia->Free(); });
        familia->ValidarAbrirModoEdicao(codigo);
    }
    // Read after the family form has closed, so that defaults completed there are among the values
    // copied below. Reading it earlier would copy the incomplete family.
    const auto f = campos::LeFamilia(codigo);
    if (!f) return;
    // The row must accept changes before any field is set; if Edit refuses, neither the name nor a
    // default is written. The state test below comes after this call and relies on a row being
    // inserted staying in the Insert state.
    if (!contexto_.FonteProduto().Edit()) return;
    p.FieldByName(QStringLiteral("FAMILIA")).SetValue(f->FieldByName(QStringLiteral("nome")).Value());
    // Keeps the units, warehouse, brand and line of an existing product when its family changes.
    if (p.State() != db::DataSetState::Insert) return;
    // A new product takes the family's defaults, each with its own exit; a refusal stops here.
    using Saida = void (PaginaInformacoesBasicas::*)(QObject*);
    // Maps a product column to the exit that belongs to it. The entries are member pointers bound
    // to no page, so one static table serves all instances and each call supplies its own `this`.
    // A new default that needs a check of its own on this page needs an entry here; without one
    // its value is written and no exit runs.
    static const std::map<QString, Saida> saidas = {
        {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), &PaginaInformacoesBasicas::UnidadeVendaSaida},
        {QStringLiteral("CODIGO_ALMOXARIFADO"), &PaginaInformacoesBasicas::AlmoxarifadoSaida},
        {QStringLiteral("CODIGO_IDENTIFICACAO"), &PaginaInformacoesBasicas::IdentificacaoSaida},
        {QStringLiteral("CODIGO_MARCA"), &PaginaInformacoesBasicas::MarcaSaida},
        {QStringLiteral("CODIGO_LINHA"), &PaginaInformacoesBasicas::LinhaSaida},
    };
    // The defaults whose exits are another page's (the fiscal page's EFD type and ICMS group).
    static const QStringList deOutraPagina{QStringLiteral("CODIGO_TIPO_EFD"), QStringLiteral("CODIGO_GRUPO_ICMS")};
    // Each entry pairs a family column with the product column it fills. The defaults are handled
    // one at a time, value and exit together, so an exit sees the defaults before it in the list
    // but not those after it.
    for (const campos::PadraoFamilia& d : campos::PadroesFamilia()) {
        const QVariant v = f->FieldByName(QLatin1String(d.familia)).Value();
        // A default the family lacks is skipped, so it does not blank what the new product already
        // holds.
        if (!campos::Presente(v)) continue;
        const QString coluna = QLatin1String(d.produto);
        p.FieldByName(coluna).SetValue(v);
        // The value is set before this call because the exits look up the code held in the product
        // row. The sender is the family's edit, not the column's own. Columns of another page go
        // through PadraoDeOutraPagina; with no handler set, their value is written but no exit
        // runs.
        if (const auto s = saidas.find(coluna); s != saidas.end()) (this->*(s->second))(edtFamilia);
        else if (deOutraPagina.contains(coluna) && PadraoDeOutraPagina) PadraoDeOutraPagina(coluna, edtFamilia);
    }
}

// The pattern of the exits below: a Busca function works on the product row, not on the text of
// the edit, and MostraRecusa receives its result with the edit concerned and the sender. The code
// must therefore be in the row before an exit is called, as FamiliaSaida ensures for the defaults.
void PaginaInformacoesBasicas::GrupoSaida(QObject* s) {
    MostraRecusa(contexto_.Janela(), campos::BuscaGrupo(contexto_.Produto()), edtGrupoProduto, s);
}
void PaginaInformacoesBasicas::IdentificacaoSaida(QObject* s) {
    MostraRecusa(contexto_.Janela(), campos::BuscaIdentificacao(contexto_.Produto()), edtIdentificacao, s);
}
void PaginaInformacoesBasicas::MarcaSaida(QObject* s) {
    MostraRecusa(contexto_.Janela(), campos::BuscaMarca(contexto_.Produto()), edtMarca, s);
}
void PaginaInformacoesBasicas::LinhaSaida(QObject* s) {
    MostraRecusa(contexto_.Janela(), campos::BuscaLinha(contexto_.Produto()), edtLinha, s);
}

// Also runs for a new product's family default, so the question about equal units can appear while
// FamiliaSaida is still copying defaults. The focus change after a search is not here but in the
// lambda of LigaPesquisas, so that path does not move the focus.
void PaginaInformacoesBasicas::UnidadeVendaSaida(QObject* s) {
    db::Query& p = contexto_.Produto();
    MostraRecusa(contexto_.Janela(), campos::BuscaUnidadeVenda(p), edtUnidadeVenda, s);
    // The dialog opens only if OfereceIgualarUnidades agrees, as && stops at a false left side. OK
    // copies the sales unit's code into the invoice-print unit; any other answer leaves that unit
    // unchanged. UnidadePesoSaida is not called for the copied code.
    if (campos::OfereceIgualarUnidades(p) &&
        app::MessageDlg(QStringLiteral("Igualar \"Unidade Venda\" e \"Unidade Impressão Nota\" ?"),
                        app::MsgType::Confirmation, app::mbOKCancel) == app::mrOk)
        p.FieldByName(QStringLiteral("CODIGO_UNIDADE_PESO")).SetValue(p.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).Value());
}

void PaginaInformacoesBasicas::UnidadePesoSaida(QObject* s) {
    MostraRecusa(contexto_.Janela(), campos::BuscaUnidadePeso(contexto_.Produto()), DBEdit3, s);
}
// The company goes along with the row because the warehouse code is looked up for the current
// company, as in the search.
void PaginaInformacoesBasicas::AlmoxarifadoSaida(QObject* s) {
    MostraRecusa(contexto_.Janela(), campos::BuscaAlmoxarifado(contexto_.Produto(), EmpresaAtual().toDouble()),
                 edtAlmoxarifado, s);
}
void PaginaInformacoesBasicas::GrupoSeparacaoSaida(QObject* s) {
    MostraRecusa(contexto_.Janela(), campos::BuscaGrupoSeparacao(contexto_.Produto()), edtGrupoSeparacao, s);
}

// Inserting with the right opens the classification type and the invoice-print unit; showing an
// existing product locks them, whatever the right. Inserting without the right enters neither
// branch, and the controls keep the state they had.
void PaginaInformacoesBasicas::Exibe(bool inserindo, bool pd) {
    if (inserindo && pd) {
        DBRGTipoClassificacao->SetReadOnly(false);
        DBRGTipoClassificacao->setEnabled(true);
        DBEdit3->setEnabled(true);
        // The colour is set by hand along with the enabled state; change both together in either
        // branch, or the edit looks open while it is locked.
        ui::SetColor(DBEdit3, ui::colors::Window);
        b_unid_peso->setEnabled(true);
    } else if (!inserindo) {
        DBRGTipoClassificacao->setEnabled(false);
        DBRGTipoClassificacao->SetReadOnly(true);
        DBEdit3->setEnabled(false);
        ui::SetColor(DBEdit3, ui::colors::Menu);
        b_unid_peso->setEnabled(false);
    }
    // Brings the first stock page to the front at each show. Page 0 is the child page's, so it
    // must have been added by then.
    pgEstoque->SetActivePage(pgEstoque->Pages(0));
}

// Changes just the look: whether the four fields accept input is not decided here. With one unit
// they get the normal window colours, otherwise the dimmed look.
void PaginaInformacoesBasicas::AparenciaDaCaixa(bool umaUnidade) {
    for (QWidget* e : std::initializer_list<QWidget*>{DBEdit6, dbPesoBrt, dbPesoLiq, dbEspecie}) {
        if (umaUnidade) Aparencia(e, ui::colors::Window, Qt::black);
        else ui::SetDimmedLook(e);
    }
}

}  // namespace produto::paginas
