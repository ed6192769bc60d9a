// The product editor's look-up fields and the product code's barcode: the searches their buttons
// (and F3) open (the controls are made on their pages), and the exit handlers that run the rules
// of catalogue/produto/editor/RegrasCamposProduto.h on the product row.
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <map>

#include "CampoPesquisa.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "U_ORVEX_Controles.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "catalogue/produto/editor/RegrasCamposProduto.h"
#include "catalogue/familia/U_Familia.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFichaFilhas.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"

namespace campos = produto::campos;

namespace {

// ---------------------------------------------------------------- searches

const char* const SQL_PESQUISA_FAMILIA = R"(select /*PRG# 1733*/ nome "Nome", codigo_familia "Código" from orvex_mat.familia)";
// Offers only active groups of one family. The :familia parameter is filled from the product row
// each time the search opens, so the family has to be on the row before a group can be found.
const char* const SQL_PESQUISA_GRUPO = R"(select /*PRG# 1733*/ nome "Nome", codigo_grupo "Código" from orvex_mat.grupo
 where codigo_familia = :familia
   and ativo = 1)";
// Searches opened through Simples list the description first and the code second, while those
// opened through PorCampo list the code first. Keep that column order when changing a query, or
// change the builder with it.
const char* const SQL_PESQUISA_IDENTIFICACAO =
    R"(select /*PRG# 1733*/ descricao "Descrição", codigo_identificacao "Código" from orvex_mat.identificacao)";
// A query containing :wordsearch goes with the third argument `true` of Simples in
// LigaCamposPesquisa; the queries without that parameter leave the argument out.
const char* const SQL_PESQUISA_MARCA = R"(select /*PRG# 1733*/ descricao "Nome", codigo_marca "Código" from orvex_mat.marca
 where Descricao like :wordsearch)";
const char* const SQL_PESQUISA_LINHA = R"(select /*PRG# 1737*/ descricao "Descrição", Codigo_Linha "Código" from ORVEX_VEN.Linha)";
// Shared by the sales unit and the invoice-print unit, so a filter added here narrows both
// searches.
const char* const SQL_PESQUISA_UNIDADE =
    R"(select /*PRG# 1737*/ Descricao "Descrição", Codigo_Unidade_Medida "Código" from ORVEX_Mat.Unidade_Medida)";
// Limited to the warehouses of the current company. The exit handler passes the same company to
// BuscaAlmoxarifado, so a typed code is looked up with it too.
const char* const SQL_PESQUISA_ALMOXARIFADO = R"(select /*PRG# 1733*/ Nome "Nome", codigo_almoxarifado "Código" from orvex_mat.v_almoxarifado
 where Nome like :wordsearch
   and CODIGO_EMPRESA = :empresa)";
const char* const SQL_PESQUISA_GRUPO_SEPARACAO = R"(select /*PRG# 1737*/ Descricao "Descrição", ID_GRUPO_PICKING "Código" from orvex_ven.GRUPO_PICKING
 where Descricao like :wordsearch)";
const char* const SQL_PESQUISA_INSPECAO =
    R"(select /*PRG# 1737*/ codigo_inspecao "Código", descricao "Descrição" from orvex_pec.inspecao_federal)";
const char* const SQL_PESQUISA_CATEGORIA_SIF = R"(SELECT /*PRG# 1737*/ V.ID_CATEGORIA_SIF "código", V.DESCRICAO "Descrição"
  FROM ORVEX_VEN.V_CATEGORIA_SIF V
 ORDER BY V.ID_CATEGORIA_SIF ASC)";
const char* const SQL_PESQUISA_EMBALAGEM =
    R"(select /*PRG# 1737*/ DESCRICAO "Descrição", ID_EMBALAGEM "Código" from ORVEX_VEN.EMBALAGEM)";
// Serves all five label layout fields and offers active layouts only.
const char* const SQL_PESQUISA_LAYOUT = R"(select /*PRG# 1737*/ id_layout_exp "Código", descricao "Descrição" from orvex_ven.layout_exp
 where ativo = 1)";
// orafce's DECODE needs the search value in the column's type.
const char* const SQL_PESQUISA_GRUPO_RENDIMENTO = R"(select /*PRG# 1737*/ descricao "Descrição", codigo_grupo "Código", decode(ativo,1::numeric,'Sim','Não') "Ativo" from ORVEX_pcp.grupo
 where Descricao like :wordsearch
   and ativo = 1)";
// The description is shortened and put in upper case for the list only; what goes into the product
// row is the classification code.
const char* const SQL_PESQUISA_CLASSIFICACAO = R"(select /*PRG# 1737*/ codigo_classificacao "Código", codigo_ncm "Código NCM", UPPER(substr(descricao,1,255)) "Descrição" from ORVEX_FIS.Classificacao_Fiscal)";
const char* const SQL_PESQUISA_GRUPO_ICMS =
    R"(select /*PRG# 1737*/ descricao "Descrição", Codigo_Grupo_Icms "Código" from ORVEX_VEN.Grupo_Icms)";
const char* const SQL_PESQUISA_TIPO_EFD =
    R"(SELECT /*PRG# 1737*/ CODIGO_TIPO_EFD "Código", DESCRICAO "Descrição" FROM ORVEX_FIS.TIPO_ITEM_EFD)";
// The text is cut to 150 characters just for the list, as in the item classification search below;
// the row receives the code.
const char* const SQL_PESQUISA_GENERO =
    R"(SELECT /*PRG# 1737*/ CODIGO "Código", SUBSTR(DESCRICAO,1,150) "Descrição" FROM ORVEX_FIS.GENERO_ITEM)";
const char* const SQL_PESQUISA_CLASSIFICACAO_ITEM =
    R"(SELECT /*PRG# 1737*/ CODIGO "Código", SUBSTR(DESCRICAO,1,150) "Descrição" FROM ORVEX_FIS.CLASSIFICACAO_ITEM_NFe)";
// The material's code is a number of the product row (never typed text).
const char* const SQL_PESQUISA_CAMARA = R"(select /*PRG# 1737*/ distinct c.codigo_camara "Código", c.descricao "Descrição"
  from orvex_mat.camara c, orvex_mat.endereco_almoxarifado a
 where a.id_camara = c.id_camara
   and a.codigo_almoxarifado in (SELECT E.CODIGO_ALMOXARIFADO FROM ORVEX_MAT.ESTOQUE E WHERE E.CODIGO_MATERIAL = %1)
 order by c.codigo_camara)";
// %1 is the material and %2 the cold room, both filled in by btnEnderecoAlmoxarifadoClick. The
// warehouses are all those with a stock record for the material, not just the default one on the
// product row.
const char* const SQL_PESQUISA_ENDERECO = R"(select /*PRG# 1737*/ e.busca "Código", e.descricao "Descrição"
  from orvex_mat.endereco_almoxarifado e, orvex_mat.camara c
 where e.ativo = 1
   and e.codigo_almoxarifado in (SELECT E2.CODIGO_ALMOXARIFADO FROM ORVEX_MAT.ESTOQUE E2 WHERE E2.CODIGO_MATERIAL = %1)
   and e.id_camara = c.id_camara
   and c.codigo_camara = %2)";

// The searches, their buttons, how a chosen value is written and how a refusal is shown are
// the look-up kit's (CampoPesquisa.h).
bool Nulo(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Fixed notation without decimals, for numbers placed into SQL text. 1234567 gives "1234567",
// where the default format of QString::number would give "1.23457e+06"; no locale separators are
// added.
QString Numero(double v) { return QString::number(v, 'f', 0); }

}  // namespace

using namespace produto::montagem;

// The look-up fields are made on their pages (MontaInformacoesBasicas, MontaGeral, MontaFiscal);
// here each gets its search and exit: those of "Informações Básicas" and the product code when
// the editor is made (`basicas`), the others when their pages are.
void TF_ProdutosDetalhe::LigaCamposPesquisa(bool basicas) {
    db::DataSource* fonte = &Contexto.FonteProduto();
    // Lambdas below capture p by reference and run long after this method has returned. That holds
    // because p is itself a reference: they reach the query in Contexto, not a local variable, and
    // so depend on that query staying alive.
    db::Query& p = Contexto.Produto();

    // The common wiring (LigaPesquisa): F3, the click (the focus into the edit unless said,
    // the search, the chosen value into the code column, the exit handler with the button as
    // sender) and the exit.
    using Saida = void (TF_ProdutosDetalhe::*)(QObject*);
    // Everything the handlers need later, such as the search, its parameters and the exit, is
    // captured by copy, since the locals are gone by the time a button is clicked. `parametros`
    // may be left empty for a query without parameters of its own.
    auto liga = [this, fonte](ui::DBEdit* edit, ui::SpeedButton* botao, const char* campo, PesquisaCampo pesquisa,
                              Saida saida, bool focaAntes = true, std::function<void(db::Query&)> parametros = {}) {
        OpcoesPesquisa opcoes;
        opcoes.focaAntes = focaAntes;
        opcoes.escreve = [como = pesquisa.valor](db::Field& f, const QVariant& v) { EscreveEscolha(f, v, como); };
        ui::NotifyEvent exit;
        // With a null `saida` the event stays empty. Wrapping the null member pointer would
        // produce a handler that looks set and fails when called.
        if (saida) exit = [this, saida](QObject* s) { (this->*saida)(s); };
        LigaPesquisa(
            edit, botao, fonte, QLatin1String(campo),
            [pesquisa, parametros] {
                // A cancelled search and a chosen null both become an invalid QVariant, so
                // LigaPesquisa has a single form of "nothing chosen" to deal with.
                const QVariant v = AbrePesquisa(pesquisa, parametros);
                return Nulo(v) ? QVariant() : v;
            },
            std::move(exit), std::move(opcoes));
    };

    // The method runs in two stages because it dereferences the controls. The first call may touch
    // only the basic fields and the product code; the second needs the remaining pages to be made
    // already.
    if (basicas) {
        // ---- "Informações Básicas": family to invoice-print unit, the default warehouse and the
        // separation group.
        liga(edtFamilia, b_familia, "CODIGO_FAMILIA", Simples(SQL_PESQUISA_FAMILIA), &TF_ProdutosDetalhe::edtFamiliaExit);
        // The group search depends on another field, so it passes a function that fills the family
        // when the search opens. Reading the family here instead would freeze the value it had
        // when the editor was made.
        liga(edtGrupoProduto, b_grupo, "CODIGO_GRUPO", Simples(SQL_PESQUISA_GRUPO), &TF_ProdutosDetalhe::edtGrupoProdutoExit,
             true, [&p](db::Query& q) {
                 q.ParamByName(QStringLiteral("familia")).SetAsFloat(p.FieldByName(QStringLiteral("CODIGO_FAMILIA")).AsFloat());
             });
        liga(edtIdentificacao, b_identificacao, "CODIGO_IDENTIFICACAO", Simples(SQL_PESQUISA_IDENTIFICACAO),
             &TF_ProdutosDetalhe::edtIdentificacaoExit);
        liga(edtMarca, b_marca, "CODIGO_MARCA", Simples(SQL_PESQUISA_MARCA, ValorPesquisa::Dialogo, true),
             &TF_ProdutosDetalhe::edtMarcaExit);
        // The line's code goes into the edit; its exit runs when the edit is left.
        liga(edtLinha, b_linha, "CODIGO_LINHA", Simples(SQL_PESQUISA_LINHA), nullptr);
        // Set directly on the edit, because an exit handed to liga would also run right after a
        // choice, with the button as sender.
        edtLinha->OnExit = [this](QObject* s) { edtLinhaExit(s); };
        // After a sales unit chosen by the search, the invoice-print unit; a cancelled search
        // leaves the focus where it was.
        liga(edtUnidadeVenda, b_und, "CODIGO_UNIDADE_MEDIDA", Simples(SQL_PESQUISA_UNIDADE),
             &TF_ProdutosDetalhe::edtUnidadeVendaEscolhida, false);
        liga(DBEdit3, b_unid_peso, "CODIGO_UNIDADE_PESO", Simples(SQL_PESQUISA_UNIDADE), &TF_ProdutosDetalhe::DBEdit3Exit);
        // The company is read when the search opens, not when the field is wired.
        liga(edtAlmoxarifado, b_almoxarifado, "CODIGO_ALMOXARIFADO", Simples(SQL_PESQUISA_ALMOXARIFADO, ValorPesquisa::Dialogo, true),
             &TF_ProdutosDetalhe::edtAlmoxarifadoExit, true,
             [](db::Query& q) { q.ParamByName(QStringLiteral("empresa")).SetAsFloat(EmpresaAtual().toDouble()); });
        liga(edtGrupoSeparacao, b_GrupoSeparacao, "ID_GRUPO_PICKING", Simples(SQL_PESQUISA_GRUPO_SEPARACAO, ValorPesquisa::Dialogo, true),
             &TF_ProdutosDetalhe::edtGrupoSeparacaoExit);

        // ---- the product code
        DBEdit1->OnEnter = [this](QObject* s) { DBEdit1Enter(s); };
        DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
        // Controls of the other pages may not exist yet during the first call, so nothing below
        // may run in it.
        return;
    }

    // ---- "Ficha Técnica" › "Geral", upper panel: SIF group and category.
    liga(DBEdit25, btnGrupoSIF, "CODIGO_INSPECAO", PorCampo(SQL_PESQUISA_INSPECAO, ValorPesquisa::Numero),
         &TF_ProdutosDetalhe::DBEdit25Exit, false);
    // `focaAntes` is false, as for the SIF group, so the search opens without first moving the
    // focus into the edit.
    liga(edtCategoriaSIF, btnCategoriaSIF, "ID_CATEGORIA_SIF", PorCampo(SQL_PESQUISA_CATEGORIA_SIF, ValorPesquisa::Numero),
         &TF_ProdutosDetalhe::edtCategoriaSIFExit, false);

    // "Taras": the packaging, with its weight and name.
    liga(DBEdit7, b_embalagem, "ID_EMBALAGEM", Simples(SQL_PESQUISA_EMBALAGEM, ValorPesquisa::Numero),
         &TF_ProdutosDetalhe::DBEdit7Exit);

    // "Etiquetas": the five label layouts.
    for (const auto& [e, b] : std::initializer_list<std::pair<ui::DBEdit*, ui::SpeedButton*>>{
             {EdtID_LAYOUT_ETQ_INTERNA, BtnLAYOUT_ETQ_INTERNA},
             {edtTesteiraPadrao, btnTesteira},
             {edtTesteiraSecundaria, btnTesteiraSegundaria},
             {edtInternaSecundaria, btnInternaSecundaria},
             {edtEtiquetaPallet, btnEtiquetaPallet}}) {
        // The column comes from the edit's own binding, so a further label layout needs its pair
        // in the list above and an entry that LayoutDoCampo can find for that column.
        const QString campo = e->DataField();
        // The exit lambda keeps this reference, so LayoutDoCampo has to return an object that
        // outlives the wiring, never a temporary.
        const campos::Layout& layout = campos::LayoutDoCampo(campo);
        const PesquisaCampo ps = PorCampo(SQL_PESQUISA_LAYOUT, ValorPesquisa::Numero);
        // These fields bypass liga because their exit needs the layout and the edit as well as the
        // sender, and a member function pointer taking only the sender cannot carry them.
        OpcoesPesquisa opcoes;
        opcoes.escreve = [como = ps.valor](db::Field& f, const QVariant& v) { EscreveEscolha(f, v, como); };
        // The exit copies the edit with `e = e`, since a structured binding cannot be captured by
        // its plain name before C++20.
        LigaPesquisa(
            e, b, fonte, campo,
            [ps] {
                const QVariant v = AbrePesquisa(ps);
                return Nulo(v) ? QVariant() : v;
            },
            [this, e = e, &layout, &p](QObject* s) { MostraRecusa(this, campos::BuscaLayout(p, layout), e, s); },
            std::move(opcoes));
    }

    // "Estocagem": the cold room and the address in it.
    LigaTeclaPesquisa(edtCamara, btnCamara);
    // Cold room and address are wired by hand: their clicks first check another field of the
    // product row and then build the SQL from its codes, which liga has no place for.
    btnCamara->OnClick = [this](QObject*) { btnCamaraClick(); };
    edtCamara->OnExit = [this](QObject* s) { edtCamaraExit(s); };
    LigaTeclaPesquisa(edtEnderecoAlmoxarifado, btnEnderecoAlmoxarifado);
    btnEnderecoAlmoxarifado->OnClick = [this](QObject*) { btnEnderecoAlmoxarifadoClick(); };
    edtEnderecoAlmoxarifado->OnExit = [this](QObject* s) { edtEnderecoAlmoxarifadoExit(s); };

    // "Rendimento": the yield group.
    liga(DBEdit37, SpeedButton12, "CODIGO_GRUPO_RENDIMENTO", Simples(SQL_PESQUISA_GRUPO_RENDIMENTO, ValorPesquisa::Texto, true),
         &TF_ProdutosDetalhe::DBEdit37Exit);

    // ---- "Fiscal": classification and ICMS group in the upper panel; the EFD page.
    liga(DBEdit16, B_Classificacao, "CODIGO_CLASSIFICACAO_FISCAL", PorCampo(SQL_PESQUISA_CLASSIFICACAO, ValorPesquisa::Numero, 3),
         &TF_ProdutosDetalhe::DBEdit16Exit);
    // dbGrpICMSExit is also reached from edtFamiliaExit, so it must work without this wiring
    // having taken place.
    liga(dbGrpICMS, B_ICMS, "CODIGO_GRUPO_ICMS", Simples(SQL_PESQUISA_GRUPO_ICMS, ValorPesquisa::Numero),
         &TF_ProdutosDetalhe::dbGrpICMSExit);

    liga(edtEFDTipo, btnEFDTipo, "CODIGO_TIPO_EFD", PorCampo(SQL_PESQUISA_TIPO_EFD), &TF_ProdutosDetalhe::edtEFDTipoExit);
    liga(edtEFDGenero, btnEFDGenero, "CODIGO_GENERO", PorCampo(SQL_PESQUISA_GENERO), &TF_ProdutosDetalhe::edtEFDGeneroExit);
    liga(edtEFDClassificacao, btnEFDClassificacao, "CODIGO_CLASSIFICACAO", PorCampo(SQL_PESQUISA_CLASSIFICACAO_ITEM),
         &TF_ProdutosDetalhe::edtEFDClassificacaoExit);

}

// ---------------------------------------------------------------- exit handlers

void TF_ProdutosDetalhe::edtFamiliaExit(QObject*) {
    // Completes the product row after the family code changes: the family's name for any product,
    // and the family's defaults only for a new one.
    db::Query& p = *MainTable;
    // Read once, before the family form opens, so the form and the lookup below work on the same
    // family.
    const double codigo = p.FieldByName(QStringLiteral("CODIGO_FAMILIA")).AsFloat();
    // A family that lacks one of its defaults is offered for completion first.
    if (Dados.vPermissaoProdutoPD) {
        // The form is released by the scope guard, also when ValidarAbrirModoEdicao ends with an
        // exception.
        TF_Familia* familia = ui::Form::Create<TF_Familia>(this);
        orvex::ScopeExit libera([familia] { familia->Free(); });
        familia->ValidarAbrirModoEdicao(codigo);
    }
    // Loaded after the completion step, so that defaults just entered in the family form are
    // already seen here.
    const auto f = campos::LeFamilia(codigo);
    // With no such family the row keeps its name and its other values.
    if (!f) return;
    // The row must be in edit or insert state before a field is written; if that is refused,
    // nothing is changed.
    if (!Contexto.FonteProduto().Edit()) return;
    p.FieldByName(QStringLiteral("FAMILIA")).SetValue(f->FieldByName(QStringLiteral("nome")).Value());
    // An existing product gets the new family name only. Going on would overwrite the unit,
    // warehouse or brand already chosen for it.
    if (p.State() != db::DataSetState::Insert) return;
    // A new product takes the family's defaults, each with its own exit; a refusal stops here.
    using Saida = void (TF_ProdutosDetalhe::*)(QObject*);
    // Keyed by the product's column, not the family's. A default whose column has no entry is
    // still copied, but no lookup or check follows it. Any exit added here may run before the
    // later pages are made, so it must not rely on their controls.
    static const std::map<QString, Saida> saidas = {
        {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), &TF_ProdutosDetalhe::edtUnidadeVendaExit},
        {QStringLiteral("CODIGO_ALMOXARIFADO"), &TF_ProdutosDetalhe::edtAlmoxarifadoExit},
        {QStringLiteral("CODIGO_IDENTIFICACAO"), &TF_ProdutosDetalhe::edtIdentificacaoExit},
        {QStringLiteral("CODIGO_MARCA"), &TF_ProdutosDetalhe::edtMarcaExit},
        {QStringLiteral("CODIGO_TIPO_EFD"), &TF_ProdutosDetalhe::edtEFDTipoExit},
        {QStringLiteral("CODIGO_GRUPO_ICMS"), &TF_ProdutosDetalhe::dbGrpICMSExit},
        {QStringLiteral("CODIGO_LINHA"), &TF_ProdutosDetalhe::edtLinhaExit},
    };
    for (const campos::PadraoFamilia& d : campos::PadroesFamilia()) {
        const QVariant v = f->FieldByName(QLatin1String(d.familia)).Value();
        // A default the family does not have leaves the product's column as it is, instead of
        // clearing it.
        if (!campos::Presente(v)) continue;
        const QString coluna = QLatin1String(d.produto);
        // The value goes in before the exit runs, because the exits read the code from the row. If
        // the brand default is 12, CODIGO_MARCA becomes 12 and edtMarcaExit then looks up brand
        // 12.
        p.FieldByName(coluna).SetValue(v);
        const auto s = saidas.find(coluna);
        // The sender is the family edit, so no handler mistakes this for a choice made with its
        // own button.
        if (s != saidas.end()) (this->*(s->second))(edtFamilia);
    }
}

// Pattern of the exits below: a rule from `campos` works on the product row, not on the edit's
// text, and returns a Recusa; MostraRecusa then presents it at the given edit, with the sender
// telling whether the edit was left or a search button used.
void TF_ProdutosDetalhe::edtGrupoProdutoExit(QObject* s) {
    MostraRecusa(this, campos::BuscaGrupo(*MainTable), edtGrupoProduto, s);
}
void TF_ProdutosDetalhe::edtIdentificacaoExit(QObject* s) {
    MostraRecusa(this, campos::BuscaIdentificacao(*MainTable), edtIdentificacao, s);
}
void TF_ProdutosDetalhe::edtMarcaExit(QObject* s) { MostraRecusa(this, campos::BuscaMarca(*MainTable), edtMarca, s); }
void TF_ProdutosDetalhe::edtLinhaExit(QObject* s) { MostraRecusa(this, campos::BuscaLinha(*MainTable), edtLinha, s); }

// Runs on leaving the edit, after a search and for a family default, so the question about equal
// units can come up in each of these cases.
void TF_ProdutosDetalhe::edtUnidadeVendaExit(QObject* s) {
    db::Query& p = *MainTable;
    MostraRecusa(this, campos::BuscaUnidadeVenda(p), edtUnidadeVenda, s);
    // The rule is asked first, and the dialog appears only if it agrees. OK copies the sales unit
    // over the print unit; Cancel leaves the print unit alone.
    if (campos::OfereceIgualarUnidades(p) &&
        app::MessageDlg(QStringLiteral("Igualar \"Unidade Venda\" e \"Unidade Impressão Nota\" ?"),
                        app::MsgType::Confirmation, app::mbOKCancel) == app::mrOk)
        p.FieldByName(QStringLiteral("CODIGO_UNIDADE_PESO")).SetValue(p.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).Value());
}

// This is the handler wired to the edit and its button; edtUnidadeVendaExit holds the part the
// family's exit needs, without the focus move.
void TF_ProdutosDetalhe::edtUnidadeVendaEscolhida(QObject* s) {
    edtUnidadeVendaExit(s);
    // Only a choice made with the button moves on to the print unit. When the edit is left by
    // keyboard or mouse the focus is already on its way elsewhere and must not be redirected.
    if (s == b_und && ui::CanFocus(DBEdit3)) FocaControle(DBEdit3);
}

void TF_ProdutosDetalhe::DBEdit3Exit(QObject* s) { MostraRecusa(this, campos::BuscaUnidadePeso(*MainTable), DBEdit3, s); }
// Takes the company as well as the row, unlike the neighbouring rules.
void TF_ProdutosDetalhe::edtAlmoxarifadoExit(QObject* s) {
    MostraRecusa(this, campos::BuscaAlmoxarifado(*MainTable, EmpresaAtual().toDouble()), edtAlmoxarifado, s);
}
void TF_ProdutosDetalhe::edtGrupoSeparacaoExit(QObject* s) {
    MostraRecusa(this, campos::BuscaGrupoSeparacao(*MainTable), edtGrupoSeparacao, s);
}
void TF_ProdutosDetalhe::DBEdit25Exit(QObject* s) { MostraRecusa(this, campos::BuscaInspecao(*MainTable), DBEdit25, s); }
void TF_ProdutosDetalhe::edtCategoriaSIFExit(QObject* s) {
    MostraRecusa(this, campos::BuscaCategoriaSIF(*MainTable), edtCategoriaSIF, s);
}
void TF_ProdutosDetalhe::DBEdit7Exit(QObject* s) { MostraRecusa(this, campos::BuscaEmbalagem(*MainTable), DBEdit7, s); }
// Called both when the edit is left and by btnCamaraClick after a choice, with the button as
// sender.
void TF_ProdutosDetalhe::edtCamaraExit(QObject* s) { MostraRecusa(this, campos::BuscaCamara(*MainTable), edtCamara, s); }
void TF_ProdutosDetalhe::edtEnderecoAlmoxarifadoExit(QObject* s) {
    MostraRecusa(this, campos::BuscaEndereco(*MainTable), edtEnderecoAlmoxarifado, s);
}
void TF_ProdutosDetalhe::DBEdit37Exit(QObject* s) {
    MostraRecusa(this, campos::BuscaGrupoRendimento(*MainTable), DBEdit37, s);
}

void TF_ProdutosDetalhe::DBEdit16Exit(QObject*) {
    // This rule returns a flag rather than a refusal. It decides whether Panel4, which sits on the
    // technical sheet page and not on the fiscal one, is visible, so leaving the classification
    // can change another page.
    const bool certificado = campos::BuscaClassificacaoFiscal(*MainTable);
    PaginaFilha<produto::filhas::PaginaFichaTecnica>().Panel4->setVisible(certificado);
}

// Also run by the family's exit before the fiscal page is made: a refusal makes it, to focus its edit.
void TF_ProdutosDetalhe::dbGrpICMSExit(QObject* s) {
    // The lookup needs only the product row. The order matters: dbGrpICMS may not be set until
    // MontaRestante has run, so the pointer is read after it, in the call to MostraRecusa.
    const Recusa r = campos::BuscaGrupoICMS(*MainTable);
    if (!r.Aceita()) MontaRestante();
    MostraRecusa(this, r, dbGrpICMS, s);
}
void TF_ProdutosDetalhe::edtEFDTipoExit(QObject* s) {
    // Same order as for the ICMS group, because the EFD type is also among the columns whose exits
    // the family runs.
    const Recusa r = campos::BuscaTipoEFD(*MainTable);
    if (!r.Aceita()) MontaRestante();
    MostraRecusa(this, r, edtEFDTipo, s);
}
// The genre and the item classification below are not in the family's list of exits; they run only
// from their own page, so their edits exist by then.
void TF_ProdutosDetalhe::edtEFDGeneroExit(QObject* s) { MostraRecusa(this, campos::BuscaGenero(*MainTable), edtEFDGenero, s); }
void TF_ProdutosDetalhe::edtEFDClassificacaoExit(QObject* s) {
    MostraRecusa(this, campos::BuscaClassificacaoItem(*MainTable), edtEFDClassificacao, s);
}

// ---------------------------------------------------------------- cold room and address

void TF_ProdutosDetalhe::btnCamaraClick() {
    db::Query& p = *MainTable;
    // Without a default warehouse on the row the search is not opened at all; the message is
    // followed by Abort, which ends the click.
    if (p.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).AsString().isEmpty()) {
        app::MessageDlg(QStringLiteral("É necessário informar o Almoxarifado Padrâo!"), app::MsgType::Warning, app::mbOK);
        orvex::Abort();
    }
    // The focus goes to the edit before the dialog opens, so it is there when the user comes back.
    if (edtCamara->isEnabled() && ui::CanFocus(edtCamara)) edtCamara->setFocus(Qt::OtherFocusReason);
    // The material code is put into the SQL text instead of being bound, so it passes through
    // Numero, which yields a plain whole number.
    const QString sql = QString::fromUtf8(SQL_PESQUISA_CAMARA)
                            .arg(Numero(p.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsFloat()));
    const QVariant v = AbrePesquisa(PorCampo(sql, ValorPesquisa::Dialogo, 2, 3));
    // The null test comes first: cancelling the search returns before Edit is called and does not
    // put the product row into edit state.
    if (Nulo(v) || !Contexto.FonteProduto().Edit()) return;
    p.FieldByName(QStringLiteral("CODIGO_CAMARA")).SetAsFloat(v.toDouble());
    // Writing the field from code is not leaving the edit, so the exit is called here to look up
    // the chosen room.
    edtCamaraExit(btnCamara);
}

void TF_ProdutosDetalhe::btnEnderecoAlmoxarifadoClick() {
    db::Query& p = *MainTable;
    // The address search is restricted to one cold room, so the room has to be on the row first.
    // Here the user is led to the room's edit and the method simply returns.
    if (p.FieldByName(QStringLiteral("CODIGO_CAMARA")).IsNull()) {
        app::MessageDlg(QStringLiteral("Atenção! Informe uma Câmara!"), app::MsgType::Error, app::mbOK);
        if (ui::CanFocus(edtCamara)) FocaControle(edtCamara);
        return;
    }
    if (ui::CanFocus(edtEnderecoAlmoxarifado)) edtEnderecoAlmoxarifado->setFocus(Qt::OtherFocusReason);
    // Both numbers are passed in one arg call and replace their markers together. Material 1520
    // and room 3 give "E2.CODIGO_MATERIAL = 1520" and "c.codigo_camara = 3".
    const QString sql = QString::fromUtf8(SQL_PESQUISA_ENDERECO)
                            .arg(Numero(p.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsFloat()),
                                 Numero(p.FieldByName(QStringLiteral("CODIGO_CAMARA")).AsFloat()));
    const QVariant v = AbrePesquisa(PorCampo(sql, ValorPesquisa::Dialogo, 2, 3));
    // As with the cold room, a cancelled search leaves the row's state untouched.
    if (Nulo(v) || !Contexto.FonteProduto().Edit()) return;
    // The value is stored as the dialog returned it, without the conversion to a number used for
    // the cold room; it comes from the address's `busca` column.
    p.FieldByName(QStringLiteral("CODIGO_ENDERECO")).SetValue(v);
    edtEnderecoAlmoxarifadoExit(btnEnderecoAlmoxarifado);
}

// ---------------------------------------------------------------- product code and barcode

void TF_ProdutosDetalhe::DBEdit1Enter(QObject*) {
    // Remembers the code as it was on entering the edit. DBEdit1Exit passes it to
    // validaCodigoProduto beside the new one, so both handlers must stay wired together.
    v_codigo_produto_old = MainTable->FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsFloat();
}

void TF_ProdutosDetalhe::DBEdit1Exit(QObject*) {
    db::Query& p = *MainTable;
    // The code is validated only while the row is being edited or inserted and the edit can take
    // the focus; merely passing through a product on display does not trigger it.
    const bool editando = p.State() == db::DataSetState::Edit || p.State() == db::DataSetState::Insert;
    if (ui::CanFocus(DBEdit1) && editando)
        Dados.validaCodigoProduto(p.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsFloat(),
                                  p.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat(), v_codigo_produto_old, this);
    // Comes after the validation, so a code that makes it throw never reaches the barcode. It does
    // not depend on the condition above and runs for a row on display too.
    GeraCodigoBarras();
}

// Passes straight on to the rule of the same name; the `campos::` prefix is required, as the bare
// name would call this method again without end.
QString TF_ProdutosDetalhe::retornaDigitoBarcode(int tipo, const QString& corpo) {
    return campos::retornaDigitoBarcode(tipo, corpo);
}

void TF_ProdutosDetalhe::GeraCodigoBarras() {
    // Only the missing contract is reported to the user; every other result of the rule ends here
    // silently.
    if (campos::GeraCodigoBarras(*MainTable) != campos::Barra::SemContrato) return;
    app::MessageDlg(QStringLiteral("Contrato EAN não encontrado para o código do produto!"), app::MsgType::Information,
                    app::mbOK);
    // The message is followed by a return to the product code, or to DBEdit8 when the code's edit
    // is disabled and could not take the focus.
    QWidget* foco = DBEdit1->isEnabled() ? static_cast<QWidget*>(DBEdit1) : DBEdit8;
    // Does nothing if the focus is already there, which avoids running the enter and exit handlers
    // once more.
    if (QApplication::focusWidget() != foco && ui::CanFocus(foco)) FocaControle(foco);
    // Ends the caller's work as well: whatever follows a call of this method is skipped when the
    // contract is missing.
    orvex::Abort();
}
