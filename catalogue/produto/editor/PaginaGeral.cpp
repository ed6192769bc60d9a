// The product editor's page "Ficha Técnica" › "Geral" (PaginaGeral.h): its frame, its fields made,
// laid out in row order and given their focus order, its look-ups' searches and exits, the
// technical sheet's document, the rules that touch only its controls (the dependent field rules of
// RegrasDependentesProduto.h, the document of ProdutoDocumento.h) and the show's steps of its
// controls.
#include "catalogue/produto/editor/PaginaGeral.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "C_DetailGridBase.h"
#include "C_ModoLeitura.h"
#include "U_ORVEX_Controles.h"
#include "app/Application.h"
#include "catalogue/ficha/ProdutoDocumento.h"
#include "catalogue/produto/editor/LigaCampoPesquisa.h"
#include "catalogue/produto/editor/RegrasCamposProduto.h"
#include "catalogue/produto/editor/RegrasDependentesProduto.h"
#include "catalogue/produto/editor/RegrasMovimentacaoProduto.h"
#include "catalogue/produto/editor/filhas/FichaTecnicaInsumos.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFichaFilhas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"

using namespace produto::montagem;

namespace {

// The quoted aliases name the result columns: quoting keeps their accents and capitals, which an
// unquoted SQL name would not.
const char* const SQL_PESQUISA_INSPECAO =
    R"(select /*PRG# 1737*/ codigo_inspecao "Código", descricao "Descrição" from orvex_pec.inspecao_federal)";
const char* const SQL_PESQUISA_CATEGORIA_SIF = R"(SELECT /*PRG# 1737*/ V.ID_CATEGORIA_SIF "código", V.DESCRICAO "Descrição"
  FROM ORVEX_VEN.V_CATEGORIA_SIF V
 ORDER BY V.ID_CATEGORIA_SIF ASC)";
const char* const SQL_PESQUISA_EMBALAGEM =
    R"(select /*PRG# 1737*/ DESCRICAO "Descrição", ID_EMBALAGEM "Código" from ORVEX_VEN.EMBALAGEM)";
// Only active layouts are offered here. A layout switched off after a product took it no longer
// appears in the list, though the product row still holds its number.
const char* const SQL_PESQUISA_LAYOUT = R"(select /*PRG# 1737*/ id_layout_exp "Código", descricao "Descrição" from orvex_ven.layout_exp
 where ativo = 1)";
// orafce's DECODE needs the search value in the column's type.
const char* const SQL_PESQUISA_GRUPO_RENDIMENTO = R"(select /*PRG# 1737*/ descricao "Descrição", codigo_grupo "Código", decode(ativo,1::numeric,'Sim','Não') "Ativo" from ORVEX_pcp.grupo
 where Descricao like :wordsearch
   and ativo = 1)";
// The material's code is a number of the product row (never typed text).
const char* const SQL_PESQUISA_CAMARA = R"(select /*PRG# 1737*/ distinct c.codigo_camara "Código", c.descricao "Descrição"
  from orvex_mat.camara c, orvex_mat.endereco_almoxarifado a
 where a.id_camara = c.id_camara
   and a.codigo_almoxarifado in (SELECT E.CODIGO_ALMOXARIFADO FROM ORVEX_MAT.ESTOQUE E WHERE E.CODIGO_MATERIAL = %1)
 order by c.codigo_camara)";
// %1 takes the material's code and %2 the cold room's, so the query can only be built once the
// product row has a room. The column returned as "Código" is e.busca, the address's own search
// code, not a key of the table.
const char* const SQL_PESQUISA_ENDERECO = R"(select /*PRG# 1737*/ e.busca "Código", e.descricao "Descrição"
  from orvex_mat.endereco_almoxarifado e, orvex_mat.camara c
 where e.ativo = 1
   and e.codigo_almoxarifado in (SELECT E2.CODIGO_ALMOXARIFADO FROM ORVEX_MAT.ESTOQUE E2 WHERE E2.CODIGO_MATERIAL = %1)
   and e.id_camara = c.id_camara
   and c.codigo_camara = %2)";

// A QVariant can be empty in two ways: invalid, when default constructed, or valid in type but
// null. A search that ends without a choice may give either, so both count as nothing chosen.
bool Nulo(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Fixed notation without decimals, because the text is pasted into SQL as a literal.
// QString::number's default format keeps six significant digits, so 1234567 would become
// 1.23457e+06; here it stays 1234567. A fraction would be rounded away.
QString Numero(double v) { return QString::number(v, 'f', 0); }

// The document's name works as a link: hand cursor and bold underlined while the mouse is over
// it, red while pressed, navy again when released (which opens the document).
class LinkDocumento : public QObject {
public:
    // The label is both the filter's parent and the object it watches, so the filter is deleted
    // with the label and nobody has to keep the pointer returned by new.
    LinkDocumento(QLabel* rotulo, std::function<void()> clique) : QObject(rotulo), clique_(std::move(clique)) {
        rotulo->installEventFilter(this);
    }

protected:
    // The filter only observes: it returns false for every event, so the label still handles each
    // one as usual.
    bool eventFilter(QObject* o, QEvent* e) override {
        // The cast is unchecked. It holds because the constructor installs the filter on a QLabel
        // and nothing else; installing this object on another kind of widget would break it.
        auto* r = static_cast<QLabel*>(o);
        switch (e->type()) {
            case QEvent::Enter:
                r->setCursor(Qt::PointingHandCursor);
                Fonte(r, true);
                break;
            case QEvent::Leave:
                r->unsetCursor();
                Fonte(r, false);
                break;
            case QEvent::MouseButtonPress:
                // Whichever button is pressed turns the name red, while only the left one opens
                // the document on release.
                ui::SetFontColor(r, Qt::red);
                break;
            case QEvent::MouseButtonRelease:
                // The colour goes back before the click runs, since the click may open a dialog
                // and the name would otherwise stay red behind it. It is restored for the other
                // buttons too, which do nothing more.
                ui::SetFontColor(r, ui::colors::Navy);
                if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) app::Guard(clique_);
                break;
            default:
                break;
        }
        return false;
    }

private:
    // Only the bold changes between hovering and leaving; the underline is set both times,
    // matching the look MontaDocumento gives the label at the start. The font is copied, changed
    // and set again because a widget's font can't be edited in place.
    static void Fonte(QLabel* r, bool negrito) {
        QFont f = r->font();
        f.setBold(negrito);
        f.setUnderline(true);
        r->setFont(f);
    }
    std::function<void()> clique_;
};

}  // namespace

namespace produto::paginas {

namespace campos = produto::campos;
namespace dep = produto::dependentes;
namespace mov = produto::movimentacao;

// Builds only the frame: the page controls, their tabs and the upper panel. The fields wait for
// Monta, which needs the lists and the two sibling pages, so no field pointer of this page may be
// used between the two calls.
PaginaGeral::PaginaGeral(filhas::ContextoProduto& contexto, ui::TabSheet* aba) : Aba(aba), contexto_(contexto) {
    // Gives the tab the layout that Aba->layout() fetches just below; without it that call would
    // return null. TabGeral needs the same before its own page control is added.
    Vertical(Aba);
    pgFichaTecnica = new ui::PageControl(Aba, QStringLiteral("pgFichaTecnica"));
    Aba->layout()->addWidget(pgFichaTecnica);
    TabGeral = Pagina(pgFichaTecnica, "TabGeral", "Geral");
    Vertical(TabGeral);
    Panel15 = Painel(TabGeral, "Panel15");
    pgMovimentacao = new ui::PageControl(TabGeral, QStringLiteral("pgMovimentacao"));
    TabGeral->layout()->addWidget(pgMovimentacao);
    tabTaras = Pagina(pgMovimentacao, "tabTaras", "Taras");
    tabEmbalagem = Pagina(pgMovimentacao, "tabEmbalagem", "Peças/Embalagem");
    tabPeso = Pagina(pgMovimentacao, "tabPeso", "Peso");
    tabEtiquetas = Pagina(pgMovimentacao, "tabEtiquetas", "Etiquetas");
    tabEstocagem = Pagina(pgMovimentacao, "tabEstocagem", "Estocagem");
    tabRend = Pagina(pgMovimentacao, "tabRend", "Rendimento");
    TabMovimentacao = Pagina(pgMovimentacao, "TabMovimentacao", "Movimentação");
    // The query's text is fixed once here and the query stays closed. AbrePadroesCodigoBarras
    // later sets its parameter and opens it for the product being edited.
    Q_PadraoCodBar.Name = QStringLiteral("Q_PadraoCodBar");
    Q_PadraoCodBar.SQL.SetText(QString::fromUtf8(mov::SQL_PADRAO_COD_BAR));
}

// Defined in this file because destroying the std::unique_ptr in Documento needs the complete
// TProdutoDocumento, which ProdutoDocumento.h supplies here.
PaginaGeral::~PaginaGeral() = default;

// Expects the sibling pages to have their controls already: ficha lends its language fields and
// takes part in the focus order, and insumos must have its first page and edtFichaTecnica. Each
// section makes its controls, then sets them in rows; the order of the Linha calls is the order on
// screen, independent of the order of creation.
void PaginaGeral::Monta(filhas::PaginaFichaTecnica& ficha, TFichaTecnicaInsumos& insumos, const Listas& listas) {
    db::DataSource* f = &contexto_.FonteProduto();
    const Direito pd = Direito::PesquisaDesenvolvimento;

    // ---- the upper panel: conservation, validity, SIF group and category, the animal's sex (a
    // letter), the movement kind and form, the line type, pre-weighing, the sheet's revision
    // (numbered by the database: shown, never typed).
    QWidget* c = Panel15;
    DBLookupComboBox1 = Combo(c, "DBLookupComboBox1", f, "ID_TIPO_CONSERVACAO", listas.conservacao, "ID_TIPO_CONSERVACAO");
    cxDBSpinEdit1 = new ui::DBSpinEdit(c, QStringLiteral("cxDBSpinEdit1"));
    cxDBSpinEdit1->setRange(0, 99999);
    cxDBSpinEdit1->Bind(f, QStringLiteral("DIAS_VALIDADE"));
    DBLookupComboBoxmoviment = Combo(c, "DBLookupComboBoxmoviment", f, "MOVIMENTACAO_PRODUCAO", listas.movimentacao,
                                     "ID_TIPO_MOVIMENTACAO");
    DBLookupComboBoxtipolinha = Combo(c, "DBLookupComboBoxtipolinha", f, "TIPO_LINHA", listas.tipoLinha, "CODIGO");
    DBEdit25 = Edita(c, "DBEdit25", f, "CODIGO_INSPECAO");
    btnGrupoSIF = BotaoPesquisa(c, "btnGrupoSIF");
    edtCategoriaSIF = Edita(c, "edtCategoriaSIF", f, "ID_CATEGORIA_SIF");
    btnCategoriaSIF = BotaoPesquisa(c, "btnCategoriaSIF");
    edtSexo = Edita(c, "edtSexo", f, "SEXO");
    edtSexo->setMaxLength(1);
    // Each pair is the caption and the code kept in the field: choosing "Agrupar por Lote" stores
    // L. Changing a caption is harmless to stored rows, changing a code is not.
    grbMovimentacaoProduto = Radio(c, "grbMovimentacaoProduto", "Forma Movimentação", f, "FORMA_MOVIMENTACAO",
                                   {{"Com Código de Barras", "C"}, {"Sem Código de Barras", "S"}, {"Agrupar por Lote", "L"}});
    grbMovimentacaoProduto->SetColumns(3);
    DBCheckBox13 = Marca(c, "DBCheckBox13", "Utiliza Pré-Pesagem", f, "UTILIZA_PRE_PESAGEM");
    lblNumeroRevisao = new ui::DBText(c, QStringLiteral("lblNumeroRevisao"));
    lblNumeroRevisao->Bind(f, QStringLiteral("NUMERO_REVISAO"));
    lblNumeroRevisao->setFrameShape(QFrame::StyledPanel);
    Linha(c, "Label20", "Conservação", DBLookupComboBox1, 200);
    Linha(c, "Label21", "Dias Validade", cxDBSpinEdit1, 90);
    LinhaPesquisa(c, "lblGrupoSIF", "Grupo SIF", DBEdit25, btnGrupoSIF, f, "DESCRICAO_CERTIFICADO_INSPECAO");
    LinhaPesquisa(c, "Label22", "Categoria SIF", edtCategoriaSIF, btnCategoriaSIF, f, "DESCRICAO_CATEGORIA_SIF");
    Linha(c, "Label28", "Sexo", edtSexo, 40);
    Linha(c, "Label24", "Movimentação Produção", DBLookupComboBoxmoviment, 160);
    Linha(c, "Label25", "Tipo Linha", DBLookupComboBoxtipolinha, 160);
    // A null caption is passed for controls that carry their own text, such as check boxes and
    // radio groups, so the row shows no second label.
    Linha(c, "Label26", nullptr, grbMovimentacaoProduto);
    Linha(c, "Label27", nullptr, DBCheckBox13);
    Linha(c, "Label29", "Revisão", lblNumeroRevisao, 90);
    contexto_.Guarda(Panel15, pd);

    // ---- "Taras": the packaging's tares, the packaging with its weight and name, the hook's
    // tare and box in a group of their own.
    c = tabTaras;
    DBEdit12 = Edita(c, "DBEdit12", f, "EMBALAGEM_INDIVIDUAL");
    DBEdit13 = Edita(c, "DBEdit13", f, "EMBALAGEM_COLETIVA");
    DBEdit38 = Edita(c, "DBEdit38", f, "TARA_CARRETILHA");
    // The group is made before its fields because it is their parent. It enters the tab's grid
    // further down, between the rows that should stand above and below it.
    QGroupBox* terciaria = Grupo(c, "grpTaraTerciaria", "Tara Terciária");
    dbTaraGancheira = Edita(terciaria, "dbTaraGancheira", f, "TARA_GANCHEIRA");
    dbCkGancheira = Marca(terciaria, "dbCkGancheira", "Gancheira", f, "UTILIZA_GANCHEIRA");
    dbCkGancheira->setToolTip(QStringLiteral("Marcar esse campo caso o produto seja pesado em Gancheira.\n(Caso não "
                                             "informe o peso, irá pegar a parametrização dos parâmetros de produção)"));
    edtTaraVara = Edita(c, "edtTaraVara", f, "TARA_VARA");
    edtBalancim = Edita(c, "edtBalancim", f, "TARA_BALANCIM");
    chkUtilizaRecipienteIndustrial = Marca(c, "chkUtilizaRecipienteIndustrial", "Utiliza Recipiente Industrial", f,
                                           "UTILIZA_RECIPIENTE_INDUSTRIAL");
    chkUtilizaRecipienteIndustrial->setToolTip(QStringLiteral(
        "Após marcar este campo o Sistema habilita para informar o recipiente industrial nas pesagens de produção"));
    DBEdit7 = Edita(c, "DBEdit7", f, "ID_EMBALAGEM");
    b_embalagem = BotaoPesquisa(c, "b_embalagem");
    Linha(c, "Label30", "Embalagem Individual", DBEdit12, 90);
    Linha(c, "Label31", "Embalagem Coletiva", DBEdit13, 90);
    LinhaPesquisa(c, "Label32", "Peso Embalagem", DBEdit7, b_embalagem, f, "DESCRICAO_PESO_EMBALAGEM");
    Linha(c, "Label33", "Tara Carretilha", DBEdit38, 90);
    {
        QGridLayout* g = GradeDe(c);
        // Row numbers start at 0, so rowCount() is the first row after the existing ones. The
        // group spans both the caption and the field column. Moving this block among the Linha
        // calls moves the group on the page.
        g->addWidget(terciaria, g->rowCount(), 0, 1, 2, Qt::AlignLeft);
    }
    Linha(terciaria, "Label34", "Tara Gancheira", dbTaraGancheira, 90);
    Linha(terciaria, "Label35", nullptr, dbCkGancheira);
    Linha(c, "Label36", "Tara Vara", edtTaraVara, 90);
    Linha(c, "Label37", "Tara Balancim", edtBalancim, 90);
    Linha(c, "Label38", nullptr, chkUtilizaRecipienteIndustrial);
    EsticaAbaixo(c);
    contexto_.Guarda(tabTaras, pd);

    // ---- "Peças/Embalagem": the primary packaging, the piece-weight range.
    c = tabEmbalagem;
    cmbTipoEmbalagem = Combo(c, "cmbTipoEmbalagem", f, "ID_TIPO_EMBALAGEM_PRIMARIA", listas.tipoEmbalagem, "ID_TIPO_EMBALAGEM");
    auto* pecas = new QGroupBox(QStringLiteral("Classificação de Peso por Peça"), c);
    pecas->setObjectName(QStringLiteral("GroupBox7"));
    DBEdit15 = Edita(pecas, "DBEdit15", f, "PESO_PECA_MINIMO");
    DBEdit17 = Edita(pecas, "DBEdit17", f, "PESO_PECA_MAXIMO");
    Linha(c, "Label40", "Tipo Embalagem Primária", cmbTipoEmbalagem, 200);
    Linha(pecas, "Label41", "Mínima", DBEdit15, 90);
    Linha(pecas, "Label42", "Máxima", DBEdit17, 90);
    Linha(c, "Label39", nullptr, pecas);
    FimDaPagina(c);
    contexto_.Guarda(tabEmbalagem, pd);

    // ---- "Peso": the standard weight.
    c = tabPeso;
    cbxPesoPadrao = Marca(c, "cbxPesoPadrao", "Permite Peso Padrão", f, "PERMITE_PESO_PADRAO");
    // The order of the options matters, not just their codes: TipoPesoClicado recognises "Peso
    // Variável" by its index, 1. An option put before it would enable the variation limits for the
    // wrong choice.
    cxgTipoPeso = Radio(c, "cxgTipoPeso", "", f, "TIPO_PESO_PADRAO", {{"Peso Automático", "A"}, {"Peso Variável", "V"}});
    dbeVariacaoMin = Edita(c, "dbeVariacaoMin", f, "VARIACAO_PESO_PADRAO_MINIMO");
    dbeVariacaoMax = Edita(c, "dbeVariacaoMax", f, "VARIACAO_PESO_PADRAO_MAXIMO");
    Linha(c, "Label47", nullptr, cbxPesoPadrao);
    Linha(c, "Label48", nullptr, cxgTipoPeso);
    Linha(c, "Label49", "Variação Mínima (Kg)", dbeVariacaoMin, 90);
    Linha(c, "Label72", "Variação Máxima (Kg)", dbeVariacaoMax, 90);
    FimDaPagina(c);
    contexto_.Guarda(tabPeso, pd);

    // ---- "Etiquetas": the labels' language (Ficha's), the five label layouts.
    c = tabEtiquetas;
    // These language controls are members of the ficha page and are only placed here, so their
    // look-up and exit are not wired in this class.
    Linha(c, "Label45", "Idioma", ficha.edtIdioma, 70);
    AoLado(ficha.edtIdioma, ficha.btnIdioma);
    {
        QGridLayout* g = GradeDe(c);
        // rowCount() - 1 is the row the language field has just been given, and column 2 puts the
        // description to its right. This has to happen before another row is added, or the text
        // would land beside that one.
        g->addWidget(ficha.txtIdioma, g->rowCount() - 1, 2);
    }
    // Describes one label layout's pair of controls. It holds the addresses of the page's member
    // pointers, so that the loop can create the controls and store them in the members themselves,
    // not in copies.
    struct Layout {
        ui::DBEdit** edit;
        ui::SpeedButton** botao;
        const char *nomeEdit, *nomeBotao, *campo, *rotulo, *legenda;
    };
    for (const Layout& l : {
             Layout{&EdtID_LAYOUT_ETQ_INTERNA, &BtnLAYOUT_ETQ_INTERNA, "EdtID_LAYOUT_ETQ_INTERNA", "BtnLAYOUT_ETQ_INTERNA",
                    "ID_LAYOUT_ETQ_INTERNA", "lblEdtID_LAYOUT_ETQ_INTERNA", "Layout Etiqueta Interna"},
             Layout{&edtTesteiraPadrao, &btnTesteira, "edtTesteiraPadrao", "btnTesteira", "ID_LAYOUT_TEST_PADRAO",
                    "lbledtTesteiraPadrao", "Layout Testeira Padrão"},
             Layout{&edtTesteiraSecundaria, &btnTesteiraSegundaria, "edtTesteiraSecundaria", "btnTesteiraSegundaria",
                    "ID_LAYOUT_TEST_SECUNDARIO", "lbledtTesteiraSecundaria", "Layout Testeira Secundária"},
             Layout{&edtInternaSecundaria, &btnInternaSecundaria, "edtInternaSecundaria", "btnInternaSecundaria",
                    "ID_LAYOUT_ETQ_INTERNA_SEC", "lbledtInternaSecundaria", "Layout Etiq. Interna Secundária"},
             Layout{&edtEtiquetaPallet, &btnEtiquetaPallet, "edtEtiquetaPallet", "btnEtiquetaPallet", "ID_LAYOUT_ETQ_PALLET",
                    "lbledtEtiquetaPallet", "Layout Etiqueta Pallet"},
         }) {
        *l.edit = Edita(c, l.nomeEdit, f, l.campo);
        *l.botao = BotaoPesquisa(c, l.nomeBotao);
        // The description's field name is looked up from the layout's own column, the same way
        // LigaPesquisas finds the search's data. A layout added to the list above therefore needs
        // an entry that LayoutDoCampo can find.
        LinhaPesquisa(c, l.rotulo, l.legenda, *l.edit, *l.botao, f,
                      produto::campos::LayoutDoCampo(QLatin1String(l.campo)).descricao);
    }
    EsticaAbaixo(c);
    contexto_.Guarda(tabEtiquetas, pd);

    // ---- "Estocagem": the cold room and the address in it, the stock counting, automatic
    // addressing.
    c = tabEstocagem;
    edtCamara = Edita(c, "edtCamara", f, "CODIGO_CAMARA");
    btnCamara = BotaoPesquisa(c, "btnCamara");
    edtEnderecoAlmoxarifado = Edita(c, "edtEnderecoAlmoxarifado", f, "CODIGO_ENDERECO");
    edtEnderecoAlmoxarifado->Case = ui::CharCase::Upper;
    btnEnderecoAlmoxarifado = BotaoPesquisa(c, "btnEnderecoAlmoxarifado");
    // The stored codes are the digits 0 and 1 as text, and ApuracaoClicada hands that text to the
    // rule that may refuse the choice.
    rgApuracaoExpedicao = Radio(c, "rgApuracaoExpedicao", "Apuração do Estoque", f, "APURACAO_QUANTIDADE_EXPEDIDA",
                                {{"Por Etiqueta", "0"}, {"Por Peças da Etiqueta", "1"}});
    chkEnderecar = Marca(c, "chkEnderecar", "Endereçar Automaticamente", f, "ENDERECAR_AUTOMATICAMENTE");
    LinhaPesquisa(c, "Label43", "Câmara", edtCamara, btnCamara, f, "DESCRICAO_CAMARA");
    LinhaPesquisa(c, "lblEnderecoAlmoxarifado", "Endereço", edtEnderecoAlmoxarifado, btnEnderecoAlmoxarifado, f,
                  "DESCRICAO_ENDERECO");
    Linha(c, "Label45", nullptr, rgApuracaoExpedicao);
    Linha(c, "Label46", nullptr, chkEnderecar);
    FimDaPagina(c);
    contexto_.Guarda(tabEstocagem, pd);

    // ---- "Rendimento": the yield group, the composite yield.
    c = tabRend;
    DBEdit37 = Edita(c, "DBEdit37", f, "CODIGO_GRUPO_RENDIMENTO");
    DBEdit37->Case = ui::CharCase::Upper;
    SpeedButton12 = BotaoPesquisa(c, "SpeedButton12");
    dbCkRendComposto = Marca(c, "dbCkRendComposto", "Rendimento Composto", f, "RENDIMENTO_COMPOSTO");
    LinhaPesquisa(c, "lblGrupoRendimento", "Grupo Rendimento", DBEdit37, SpeedButton12, f, "DESCRICAO_GRUPO_RENDIMENTO");
    Linha(c, "Label73", nullptr, dbCkRendComposto);
    FimDaPagina(c);
    contexto_.Guarda(tabRend, pd);

    // ---- "Movimentação": the reception and expedition rules, side by side.
    auto* movimentacao = new QHBoxLayout(TabMovimentacao);
    gbRegrasEntrada = new QGroupBox(QStringLiteral(" Regras de Entrada "), TabMovimentacao);
    gbRegrasEntrada->setObjectName(QStringLiteral("gbRegrasEntrada"));
    auto* entrada = new QVBoxLayout(gbRegrasEntrada);
    // The blank that opens each caption is for display only; the field keeps the two-letter code,
    // so " Balança" stores BA.
    rgFormaRecebimento = Radio(gbRegrasEntrada, "rgFormaRecebimento", "Forma Recebimento", f, "FORMA_RECEBIMENTO",
                               {{" Etiqueta Pallet", "EP"},
                                {" Etiqueta Lote", "EL"},
                                {" Sem Etiqueta", "SE"},
                                {" Etiqueta Individual (Serial)", "EI"},
                                {" Balança", "BA"}});
    cbPaletizacaoObrigatoria =
        Marca(gbRegrasEntrada, "cbPaletizacaoObrigatoria", "Paletização Obrigatória", f, "PALETIZACAO_OBRIGATORIA");
    cbImprimirEtiquetaProduto = Marca(gbRegrasEntrada, "cbImprimirEtiquetaProduto", "Imprimir Etiqueta do Produto", f,
                                      "IMPRIMIR_ETIQUETA_PRODUTO");
    cbCompletarDadosEtqAposRecepcao = Marca(gbRegrasEntrada, "cbCompletarDadosEtqAposRecepcao",
                                            "Completar dados da etiqueta após recepção", f, "UTILIZA_ATUALIZACAO_ETQ_RECP");
    // The list's type is spelled out because the elements are pointers to different classes, from
    // which the compiler could not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{rgFormaRecebimento, cbPaletizacaoObrigatoria,
                                                      cbImprimirEtiquetaProduto, cbCompletarDadosEtqAposRecepcao})
        entrada->addWidget(w);
    entrada->addStretch(1);
    gbRegrasSaida = new QGroupBox(QStringLiteral(" Regras de Saída "), TabMovimentacao);
    gbRegrasSaida->setObjectName(QStringLiteral("gbRegrasSaida"));
    auto* saida = new QVBoxLayout(gbRegrasSaida);
    // The code CB has a second use: LigaRegras compares REGRA_SAIDA with it to decide whether to
    // load the bar code list. The two places have to change together.
    rgFormaExpedicao = Radio(gbRegrasSaida, "rgFormaExpedicao", "Forma Expedição", f, "REGRA_SAIDA",
                             {{" Etiqueta Lote", "EL"},
                              {" Etiqueta Pallet", "EP"},
                              {" Etiqueta Prefixo2", "E2"},
                              {" Código de Barras", "CB"},
                              {" Manual", "MA"},
                              {" Codigo de Barras Individual (Serial)", "CI"},
                              {" Balança", "BA"}});
    // Unlike the page's other combos, this one does not draw on listas: its rows depend on the
    // product and are read when the combo is entered. The last argument names the columns shown,
    // separated by semicolons; the key is one of them.
    comboCodigoBarras = Combo(gbRegrasSaida, "comboCodigoBarras", f, "ID_PRODUTO_EAN", &DS_PadraoCodBar, "ID_PRODUTO_EAN",
                              "DESCRICAO_PADRAO;ID_PRODUTO_EAN;CODIGO_EAN;EMPRESA");
    comboCodigoBarras->setMinimumWidth(220);
    saida->addWidget(rgFormaExpedicao);
    saida->addWidget(comboCodigoBarras);
    saida->addStretch(1);
    movimentacao->addWidget(gbRegrasEntrada);
    movimentacao->addWidget(gbRegrasSaida);
    movimentacao->addStretch(1);

    // The upper panel's first four, then the first fields of the pages below (the tares, the
    // primary packaging, the label language, the label registrations), the SIF group to the sex,
    // the pages' look-ups, the movement form and pre-weighing, then the pages' remaining fields.
    contexto_.OrdemDoFoco(TabGeral,
                {DBLookupComboBox1, cxDBSpinEdit1, DBLookupComboBoxmoviment, DBLookupComboBoxtipolinha, pgMovimentacao,
                 DBEdit12, DBEdit13, DBEdit38, dbTaraGancheira, dbCkGancheira, edtTaraVara, edtBalancim,
                 chkUtilizaRecipienteIndustrial, cmbTipoEmbalagem, ficha.DBEdit4, ficha.cxgRegistroRotulo, ficha.edtIdioma, DBEdit25, edtCategoriaSIF,
                 edtSexo, DBEdit7, EdtID_LAYOUT_ETQ_INTERNA, edtTesteiraPadrao, edtTesteiraSecundaria, edtInternaSecundaria,
                 edtEtiquetaPallet, edtCamara, edtEnderecoAlmoxarifado, DBEdit37, grbMovimentacaoProduto, DBCheckBox13,
                 rgFormaRecebimento, cbPaletizacaoObrigatoria, cbImprimirEtiquetaProduto, cbCompletarDadosEtqAposRecepcao,
                 rgFormaExpedicao, comboCodigoBarras, rgApuracaoExpedicao, chkEnderecar, cbxPesoPadrao, cxgTipoPeso,
                 dbeVariacaoMin, dbeVariacaoMax, DBEdit15, DBEdit17, dbCkRendComposto});
    // Wiring comes last because these three calls dereference the controls made above and attach
    // handlers to them.
    LigaPesquisas();
    LigaRegras();
    MontaDocumento(insumos);
}

// ---------------------------------------------------------------- look-ups

void PaginaGeral::LigaPesquisas() {
    db::DataSource* f = &contexto_.FonteProduto();
    db::Query& p = contexto_.Produto();
    QWidget* janela = contexto_.Janela();
    // Makes an exit handler from a rule and its field: the rule runs on the product row and
    // MostraRecusa deals with what it returns. The rule and the field are copied into the handler,
    // since these parameters are gone by the time it fires, but the query is held by reference and
    // must outlive the controls.
    auto saida = [janela, &p](Recusa (*busca)(db::DataSet&), ui::DBEdit* edit) {
        return [janela, &p, busca, edit](QObject* s) { MostraRecusa(janela, busca(p), edit, s); };
    };
    // The upper panel: SIF group and category.
    LigaCampoPesquisa(f, DBEdit25, btnGrupoSIF, "CODIGO_INSPECAO", PorCampo(SQL_PESQUISA_INSPECAO, ValorPesquisa::Numero),
                      saida(&campos::BuscaInspecao, DBEdit25), false);
    LigaCampoPesquisa(f, edtCategoriaSIF, btnCategoriaSIF, "ID_CATEGORIA_SIF",
                      PorCampo(SQL_PESQUISA_CATEGORIA_SIF, ValorPesquisa::Numero),
                      saida(&campos::BuscaCategoriaSIF, edtCategoriaSIF), false);

    // "Taras": the packaging, with its weight and name.
    LigaCampoPesquisa(f, DBEdit7, b_embalagem, "ID_EMBALAGEM", Simples(SQL_PESQUISA_EMBALAGEM, ValorPesquisa::Numero),
                      saida(&campos::BuscaEmbalagem, DBEdit7));

    // "Etiquetas": the five label layouts.
    for (const auto& [e, b] : std::initializer_list<std::pair<ui::DBEdit*, ui::SpeedButton*>>{
             {EdtID_LAYOUT_ETQ_INTERNA, BtnLAYOUT_ETQ_INTERNA},
             {edtTesteiraPadrao, btnTesteira},
             {edtTesteiraSecundaria, btnTesteiraSegundaria},
             {edtInternaSecundaria, btnInternaSecundaria},
             {edtEtiquetaPallet, btnEtiquetaPallet}}) {
        // The column comes from the edit itself, as bound in Monta, so the loop needs no second
        // list of names to keep in step.
        const QString campo = e->DataField();
        // The exit handler below keeps this as a reference and runs long after the loop has ended,
        // so LayoutDoCampo has to hand out an entry that lasts as long as the page, never a
        // temporary.
        const campos::Layout& layout = campos::LayoutDoCampo(campo);
        const PesquisaCampo ps = PorCampo(SQL_PESQUISA_LAYOUT, ValorPesquisa::Numero);
        OpcoesPesquisa opcoes;
        // The kind of value is copied into the closure, because ps is local to this turn of the
        // loop. The inner f is the field to write and hides the data source of the same name.
        opcoes.escreve = [como = ps.valor](db::Field& f, const QVariant& v) { EscreveEscolha(f, v, como); };
        LigaPesquisa(
            e, b, f, campo,
            [ps] {
                const QVariant v = AbrePesquisa(ps);
                // Both forms of an empty result are reduced to an invalid QVariant, so the code
                // that receives it has one form of "nothing chosen" to test for.
                return Nulo(v) ? QVariant() : v;
            },
            [janela, e = e, &layout, &p](QObject* s) { MostraRecusa(janela, campos::BuscaLayout(p, layout), e, s); },
            std::move(opcoes));
    }

    // "Estocagem": the cold room and the address in it.
    LigaTeclaPesquisa(edtCamara, btnCamara);
    // The room and the address have click handlers of their own because their SQL contains codes
    // from the current product row and must be built at each click. The other look-ups use a fixed
    // text and can be wired once.
    btnCamara->OnClick = [this](QObject*) { CamaraClicada(); };
    edtCamara->OnExit = saida(&campos::BuscaCamara, edtCamara);
    LigaTeclaPesquisa(edtEnderecoAlmoxarifado, btnEnderecoAlmoxarifado);
    btnEnderecoAlmoxarifado->OnClick = [this](QObject*) { EnderecoClicado(); };
    edtEnderecoAlmoxarifado->OnExit = saida(&campos::BuscaEndereco, edtEnderecoAlmoxarifado);

    // "Rendimento": the yield group.
    LigaCampoPesquisa(f, DBEdit37, SpeedButton12, "CODIGO_GRUPO_RENDIMENTO",
                      Simples(SQL_PESQUISA_GRUPO_RENDIMENTO, ValorPesquisa::Texto, true),
                      saida(&campos::BuscaGrupoRendimento, DBEdit37));
}

// Searches the cold rooms of the warehouses that stock the product's material, stores the chosen
// code and then applies the same rule as leaving the field. A product without a default warehouse
// is turned away with a warning before anything is searched.
void PaginaGeral::CamaraClicada() {
    db::Query& p = contexto_.Produto();
    if (p.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).AsString().isEmpty()) {
        app::MessageDlg(QStringLiteral("É necessário informar o Almoxarifado Padrâo!"), app::MsgType::Warning, app::mbOK);
        orvex::Abort();
    }
    if (edtCamara->isEnabled() && ui::CanFocus(edtCamara)) edtCamara->setFocus(Qt::OtherFocusReason);
    // The code is placed in the text as plain digits: for material 1234 the inner select ends in
    // CODIGO_MATERIAL = 1234.
    const QString sql = QString::fromUtf8(SQL_PESQUISA_CAMARA)
                            .arg(Numero(p.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsFloat()));
    const QVariant v = AbrePesquisa(PorCampo(sql, ValorPesquisa::Dialogo, 2, 3));
    // The order of the two tests matters. A search closed without a choice returns first, so the
    // product is not put into editing for nothing; and if the row cannot be edited, the choice is
    // dropped.
    if (Nulo(v) || !contexto_.FonteProduto().Edit()) return;
    p.FieldByName(QStringLiteral("CODIGO_CAMARA")).SetAsFloat(v.toDouble());
    // Writing the field from code does not run the edit's OnExit, so the rule is called here. The
    // button is passed as the sender in place of the control that was left.
    MostraRecusa(contexto_.Janela(), campos::BuscaCamara(p), edtCamara, btnCamara);
}

// Searches the active addresses inside the product's cold room. The room comes first because the
// query filters by its code; without one, the user is told so and led to the room field, and the
// handler simply returns.
void PaginaGeral::EnderecoClicado() {
    db::Query& p = contexto_.Produto();
    if (p.FieldByName(QStringLiteral("CODIGO_CAMARA")).IsNull()) {
        app::MessageDlg(QStringLiteral("Atenção! Informe uma Câmara!"), app::MsgType::Error, app::mbOK);
        if (ui::CanFocus(edtCamara)) FocaControle(edtCamara);
        return;
    }
    if (ui::CanFocus(edtEnderecoAlmoxarifado)) edtEnderecoAlmoxarifado->setFocus(Qt::OtherFocusReason);
    // Both values go in a single arg call, which replaces %1 and %2 in one pass: the material
    // first, then the room. Swapping them would still give valid SQL, but with the wrong rows.
    const QString sql = QString::fromUtf8(SQL_PESQUISA_ENDERECO)
                            .arg(Numero(p.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsFloat()),
                                 Numero(p.FieldByName(QStringLiteral("CODIGO_CAMARA")).AsFloat()));
    const QVariant v = AbrePesquisa(PorCampo(sql, ValorPesquisa::Dialogo, 2, 3));
    if (Nulo(v) || !contexto_.FonteProduto().Edit()) return;
    // The address code is stored just as the search returned it, while the room's code is
    // converted to a number first.
    p.FieldByName(QStringLiteral("CODIGO_ENDERECO")).SetValue(v);
    MostraRecusa(contexto_.Janela(), campos::BuscaEndereco(p), edtEnderecoAlmoxarifado, btnEnderecoAlmoxarifado);
}

// ---------------------------------------------------------------- the rules of the page's controls

void PaginaGeral::LigaRegras() {
    // This box shares its handler with "Rendimento Composto"; the handler tells the two apart by
    // the sender, which is why s is passed on.
    cbCompletarDadosEtqAposRecepcao->OnClick = [this](QObject* s) { RendimentoCompostoClicado(s); };
    // The list is read again each time the combo is entered, so it follows the product and its
    // current exit rule. Under any rule other than CB the query is left as it was.
    comboCodigoBarras->OnEnter = [this](QObject*) {
        if (contexto_.Produto().FieldByName(QStringLiteral("REGRA_SAIDA")).AsString() == u"CB") AbrePadroesCodigoBarras();
    };
    // "Estocagem": stock counting, automatic addressing.
    rgApuracaoExpedicao->OnClick = [this](QObject*) { ApuracaoClicada(); };
    chkEnderecar->OnClick = [this](QObject*) { EnderecarClicado(); };
    // "Peso": the standard weight.
    cbxPesoPadrao->OnClick = [this](QObject*) { PesoPadraoClicado(); };
    cxgTipoPeso->OnClick = [this](QObject*) { TipoPesoClicado(); };
    // "Peças/Embalagem": the piece-weight range.
    DBEdit15->OnExit = [this](QObject*) { PesoPecaSaida(true); };
    DBEdit17->OnExit = [this](QObject*) { PesoPecaSaida(false); };
    // "Taras": the hook tare boxes.
    for (ui::DBCheckBox* c : {dbCkGancheira, DBCheckBox13, chkUtilizaRecipienteIndustrial})
        c->OnClick = [this](QObject*) { GancheiraClicada(); };
    // "Rendimento": the composite yield.
    dbCkRendComposto->OnClick = [this](QObject* s) { RendimentoCompostoClicado(s); };
}

void PaginaGeral::AbrePadroesCodigoBarras() {
    // An open query keeps the rows of its former parameter, so it is closed, given the current
    // product's number and opened again. Without this the combo would still offer the bar codes of
    // the product shown before.
    Q_PadraoCodBar.Close();
    Q_PadraoCodBar.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value =
        contexto_.Produto().FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    Q_PadraoCodBar.Open();
}

// By the time the click arrives the field already holds the new option, which is the value put to
// the rule. Refusing therefore means undoing it, not just preventing it. An empty result from the
// rule means the choice stands.
void PaginaGeral::ApuracaoClicada() {
    db::Query& p = contexto_.Produto();
    db::Field& campo = p.FieldByName(QStringLiteral("APURACAO_QUANTIDADE_EXPEDIDA"));
    const std::optional<QString> recusa =
        mov::RecusaApuracao(p.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat(), campo.AsString());
    if (!recusa) return;
    // The choice is not taken: the option chosen before it (or none) stays.
    campo.SetValue(ApuracaoAntes ? ApuracaoAntes() : QVariant());
    throw orvex::Exception(*recusa);
}

// The box governs the type, and the type governs the limits. Ticked with "Peso Automático", the
// group is enabled and both limits stay off; ticked with "Peso Variável", all three are on;
// unticked, all three are off whatever the type. Only the enabling changes: values already in the
// fields are kept.
void PaginaGeral::PesoPadraoClicado() {
    if (cbxPesoPadrao->isChecked()) {
        cxgTipoPeso->setEnabled(true);
        TipoPesoClicado();
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{cxgTipoPeso, dbeVariacaoMin, dbeVariacaoMax})
            w->setEnabled(false);
    }
}

void PaginaGeral::TipoPesoClicado() {
    // Index 1 is the second option given to the radio group in Monta. Any other index, including
    // that of a group with nothing chosen, disables both limits.
    const bool variavel = cxgTipoPeso->ItemIndex() == 1;
    dbeVariacaoMin->setEnabled(variavel);
    dbeVariacaoMax->setEnabled(variavel);
}

// Opens or closes the room and address fields together with their search buttons. It is not only a
// click handler: ExibeRegras calls it too, so showing a product with the box unticked also goes
// through the clearing at the end.
void PaginaGeral::EnderecarClicado() {
    const bool enderecar = chkEnderecar->isChecked();
    for (ui::DBEdit* e : {edtCamara, edtEnderecoAlmoxarifado}) {
        e->setEnabled(enderecar);
        // The grey background makes the closed fields look like part of the form; the colour has
        // to be set both ways, or a reopened field would stay grey.
        ui::SetColor(e, enderecar ? ui::colors::Window : ui::colors::BtnFace);
    }
    for (ui::SpeedButton* b : {btnCamara, btnEnderecoAlmoxarifado}) b->setEnabled(enderecar);
    // Only unticking clears the addressing. Ticking the box again does not bring back what was
    // cleared; the user has to choose the room and address anew.
    if (!enderecar) dep::LimpaEnderecamento(contexto_.Produto());
}

void PaginaGeral::GancheiraClicada() {
    // The row is updated before the field's state is worked out, because HabilitaTaraGancheira
    // decides from the product row and not from the box. In the reverse order it would judge by
    // the old values.
    dep::AtualizaGancheira(contexto_.Produto(), dbCkGancheira->isChecked());
    HabilitaTaraGancheira();
}

void PaginaGeral::HabilitaTaraGancheira() {
    db::Query& p = contexto_.Produto();
    // With the product's query closed there is no row to decide from, so the field keeps the state
    // it had.
    if (p.Active()) dbTaraGancheira->setEnabled(dep::TaraGancheiraHabilitada(p));
}

void PaginaGeral::RendimentoCompostoClicado(QObject* sender) {
    // Clicks that arrive while the window is not visible are ignored, as are those raised while an
    // earlier check is still running. The second test stops recursion: if the check changes one of
    // these boxes, its OnClick comes back here.
    if (!contexto_.Janela()->isVisible() || alterandoRendimentoComposicao_) return;
    alterandoRendimentoComposicao_ = true;
    // The flag is released on every way out, including an exception from the check. Left set, it
    // would silence both boxes for as long as the page lives.
    orvex::ScopeExit libera([this] { alterandoRendimentoComposicao_ = false; });
    // The last argument tells the check which box started it: true for the label completion box,
    // false for the composite yield.
    dep::ConfereRendimentoComposto(contexto_.Produto(), sender == cbCompletarDadosEtqAposRecepcao);
}

// Runs when either piece-weight limit is left, with minimo saying which. A refused value is
// reported and the focus returns to that same field; this has to come before Abort, which ends the
// handler.
void PaginaGeral::PesoPecaSaida(bool minimo) {
    const std::optional<QString> recusa = dep::RecusaPesoPeca(contexto_.Produto(), minimo);
    if (!recusa) return;
    app::MessageDlg(*recusa, app::MsgType::Information, app::mbOK);
    ui::DBEdit* e = minimo ? DBEdit15 : DBEdit17;
    if (ui::CanFocus(e)) e->setFocus(Qt::OtherFocusReason);
    orvex::Abort();
}

// ---------------------------------------------------------------- document

// The sheet's document belongs to the "Insumos" container: attached and removed (by the buttons,
// their shortcuts or the "Nenhum" label) only under that container's right, and never while the
// editor is read only. Opening a stored document is reading and stays open to everyone.
bool PaginaGeral::PodeAlterarDocumento() const {
    // The cast gives null when the window is of another class. The read-only test is then skipped
    // and the right over Panel16 decides alone.
    const auto* janela = dynamic_cast<const TF_DetailGridBase*>(contexto_.Janela());
    return !(janela && EmModoLeitura(*janela)) && contexto_.Direitos().PodeAlterar(Panel16);
}

void PaginaGeral::MontaDocumento(TFichaTecnicaInsumos& insumos) {
    // The panel is a child of the first "Insumos" page, so it is deleted with that page and not
    // with this one. It is also the control PodeAlterarDocumento asks the rights about, which is
    // why it must sit inside that container.
    Panel16 = new ui::Panel(insumos.Abas().at(0), QStringLiteral("Panel16"));
    auto* doc = new QHBoxLayout(Panel16);
    doc->setContentsMargins(0, 0, 0, 0);
    lblCaminhoDocumento = new QLabel(QStringLiteral("Documento"), Panel16);
    lblCaminhoDocumento->setObjectName(QStringLiteral("lblCaminhoDocumento"));
    btnAdicDocumento = Botao(Panel16, "btnAdicDocumento", "+");
    btnExcDocumento = Botao(Panel16, "btnExcDocumento", "-");
    lblNomeDocumento = new QLabel(QStringLiteral("Nenhum"), Panel16);
    lblNomeDocumento->setObjectName(QStringLiteral("lblNomeDocumento"));
    {
        QFont f = lblNomeDocumento->font();
        f.setUnderline(true);
        lblNomeDocumento->setFont(f);
        ui::SetFontColor(lblNomeDocumento, ui::colors::Navy);
    }
    new LinkDocumento(lblNomeDocumento, [this] {
        // The label's text doubles as state. "Nenhum" means there is no document, so a click would
        // attach one and needs the right to alter; any other name goes straight to opening.
        // Documento is created further down, but it is only used when a click arrives.
        if (lblNomeDocumento->text().trimmed() == u"Nenhum" && !PodeAlterarDocumento()) return;
        Documento->Abre(lblNomeDocumento->text());
    });
    // Index 0 puts the caption ahead of anything already in the row, while the document's name
    // goes to the end.
    doc->insertWidget(0, lblCaminhoDocumento);
    doc->addWidget(lblNomeDocumento);
    for (ui::SpeedButton* b : {btnAdicDocumento, btnExcDocumento}) b->setFixedWidth(24);
    // The right is asked at each click, not once when the button is built, so a change to read
    // only while the editor is open takes effect at once.
    btnAdicDocumento->OnClick = [this](QObject*) {
        if (PodeAlterarDocumento()) Documento->Anexa();
    };
    btnExcDocumento->OnClick = [this](QObject*) {
        if (PodeAlterarDocumento()) Documento->Remove();
    };
    QBoxLayout* topo = nullptr;
    // Looks for the row that holds the sheet's field: the first item of its parent's layout, if
    // that item is itself a box layout. When the parent has no layout, or its first item is a
    // widget or another kind of layout, topo stays null and the panel goes at the end of the page
    // instead.
    if (auto* raiz = insumos.edtFichaTecnica->parentWidget()->layout(); raiz && raiz->count() > 0)
        topo = qobject_cast<QBoxLayout*>(raiz->itemAt(0)->layout());
    if (topo) topo->addWidget(Panel16);
    else insumos.Abas().at(0)->layout()->addWidget(Panel16);
    // The callbacks below keep this pointer, so the "Insumos" container must outlive Documento.
    TFichaTecnicaInsumos* i = &insumos;
    Documento = std::make_unique<TProdutoDocumento>(
        contexto_.Produto(), [i] { return i->edtFichaTecnica->text(); },
        [i] {
            if (ui::CanFocus(i->edtFichaTecnica)) i->edtFichaTecnica->setFocus(Qt::OtherFocusReason);
        });
    // The dialog returns an empty string when the user cancels, and that string is what Documento
    // receives.
    Documento->EscolheArquivo = [this] { return QFileDialog::getOpenFileName(contexto_.Janela()); };
    // Whatever is written here is read back by the link's click, so the text for "no document"
    // must remain exactly "Nenhum".
    Documento->MostraNome = [this](const QString& nome) { lblNomeDocumento->setText(nome); };
}

// ---------------------------------------------------------------- showing

void PaginaGeral::Exibe(bool taras, bool pd, bool contaCorrente) {
    db::Query& p = contexto_.Produto();
    DBLookupComboBox1->SetKeyValue(p.FieldByName(QStringLiteral("ID_TIPO_CONSERVACAO")).Value());
    // The block is skipped in one case only: taras true and pd false, where the controls keep the
    // state they already have. With taras false they are locked whatever pd says; with both true
    // they are opened again.
    if (!taras || pd) {
        for (ui::DBEdit* e : {DBEdit12, DBEdit13, DBEdit7, DBEdit38, dbTaraGancheira}) e->SetReadOnly(!taras);
        dbCkGancheira->SetReadOnly(!taras);
        dbCkGancheira->setEnabled(taras);
        b_embalagem->setEnabled(taras);
    }
    rgApuracaoExpedicao->SetReadOnly(contaCorrente);
    const QString documento = p.FieldByName(QStringLiteral("CAMINHO_DOCUMENTO")).AsString();
    // The stored path may use backslashes, which QFileInfo treats as ordinary characters outside
    // Windows. Turned into slashes first, C:\docs\ficha.pdf shows as ficha.pdf on any platform. A
    // copy is changed because replace works in place; an empty or blank path shows "Nenhum".
    lblNomeDocumento->setText(documento.trimmed().isEmpty()
                                  ? QStringLiteral("Nenhum")
                                  : QFileInfo(QString(documento).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName());
    // Each showing starts on the first tab, whatever tab the previous product was left on.
    for (ui::PageControl* pc : {pgMovimentacao, pgFichaTecnica}) pc->SetActivePageIndex(0);
}

// Replays the handlers that only depend on the row's present values, since loading a product need
// not produce the clicks that would otherwise set these states.
void PaginaGeral::ExibeControles() {
    PesoPadraoClicado();
    HabilitaTaraGancheira();
    lblNomeDocumento->setText(produto::documento::NomeDoDocumento(
        contexto_.Produto().FieldByName(QStringLiteral("CAMINHO_DOCUMENTO")).AsString()));
}

// Kept apart from ExibeControles because it can change the product as well as the screen: with the
// box unticked, the addressing is cleared.
void PaginaGeral::ExibeRegras() { EnderecarClicado(); }

// Changes only the look of the packaging field. Whether it can be typed in is settled separately,
// by the read-only flag set in Exibe.
void PaginaGeral::AparenciaDaCaixa(bool umaUnidade) {
    if (umaUnidade) Aparencia(DBEdit7, ui::colors::Window, Qt::black);
    else ui::SetDimmedLook(DBEdit7);
}

}  // namespace produto::paginas
