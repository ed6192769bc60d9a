// The product editor's look-up fields and the product code's barcode: the controls on their
// pages, the searches their buttons (and F3) open, and the exit handlers that run the rules
// of catalogue/produto/editor/RegrasCamposProduto.h on the product row.
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <map>

#include "C_PesquisaGlobal.h"
#include "C_PesquisaGlobal2.h"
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
const char* const SQL_PESQUISA_GRUPO = R"(select /*PRG# 1733*/ nome "Nome", codigo_grupo "Código" from orvex_mat.grupo
 where codigo_familia = :familia
   and ativo = 1)";
const char* const SQL_PESQUISA_IDENTIFICACAO =
    R"(select /*PRG# 1733*/ descricao "Descrição", codigo_identificacao "Código" from orvex_mat.identificacao)";
const char* const SQL_PESQUISA_MARCA = R"(select /*PRG# 1733*/ descricao "Nome", codigo_marca "Código" from orvex_mat.marca
 where Descricao like :wordsearch)";
const char* const SQL_PESQUISA_LINHA = R"(select /*PRG# 1737*/ descricao "Descrição", Codigo_Linha "Código" from ORVEX_VEN.Linha)";
const char* const SQL_PESQUISA_UNIDADE =
    R"(select /*PRG# 1737*/ Descricao "Descrição", Codigo_Unidade_Medida "Código" from ORVEX_Mat.Unidade_Medida)";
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
const char* const SQL_PESQUISA_LAYOUT = R"(select /*PRG# 1737*/ id_layout_exp "Código", descricao "Descrição" from orvex_ven.layout_exp
 where ativo = 1)";
// orafce's DECODE needs the search value in the column's type.
const char* const SQL_PESQUISA_GRUPO_RENDIMENTO = R"(select /*PRG# 1737*/ descricao "Descrição", codigo_grupo "Código", decode(ativo,1::numeric,'Sim','Não') "Ativo" from ORVEX_pcp.grupo
 where Descricao like :wordsearch
   and ativo = 1)";
const char* const SQL_PESQUISA_CLASSIFICACAO = R"(select /*PRG# 1737*/ codigo_classificacao "Código", codigo_ncm "Código NCM", UPPER(substr(descricao,1,255)) "Descrição" from ORVEX_FIS.Classificacao_Fiscal)";
const char* const SQL_PESQUISA_GRUPO_ICMS =
    R"(select /*PRG# 1737*/ descricao "Descrição", Codigo_Grupo_Icms "Código" from ORVEX_VEN.Grupo_Icms)";
const char* const SQL_PESQUISA_TIPO_EFD =
    R"(SELECT /*PRG# 1737*/ CODIGO_TIPO_EFD "Código", DESCRICAO "Descrição" FROM ORVEX_FIS.TIPO_ITEM_EFD)";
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
const char* const SQL_PESQUISA_ENDERECO = R"(select /*PRG# 1737*/ e.busca "Código", e.descricao "Descrição"
  from orvex_mat.endereco_almoxarifado e, orvex_mat.camara c
 where e.ativo = 1
   and e.codigo_almoxarifado in (SELECT E2.CODIGO_ALMOXARIFADO FROM ORVEX_MAT.ESTOQUE E2 WHERE E2.CODIGO_MATERIAL = %1)
   and e.id_camara = c.id_camara
   and c.codigo_camara = %2)";

// How the chosen value is written into the code column.
enum class Valor { Dialogo, Numero, Texto };

// A field's search: the single-pick dialog (result column 2) or the search by field and
// operator (result 1, default column 2, operator 1 unless said).
struct Pesquisa {
    QString sql;
    bool porCampo = false;
    bool palavra = false;  // F_PesquisaGlobal's search text (:wordsearch)
    int resultado = 2;
    int coluna = 2;
    int operador = 1;
    Valor valor = Valor::Dialogo;
};

Pesquisa Simples(const char* sql, Valor v = Valor::Dialogo, bool palavra = false) {
    return {QString::fromUtf8(sql), false, palavra, 2, 2, 1, v};
}
Pesquisa PorCampo(const char* sql, Valor v = Valor::Dialogo, int coluna = 2, int operador = 1) {
    return {QString::fromUtf8(sql), true, false, 1, coluna, operador, v};
}

// Opens the search; the chosen value, or null when it was cancelled. `parametros` binds
// the parameters of a single-pick search.
QVariant AbrePesquisa(const Pesquisa& p, const std::function<void(db::Query&)>& parametros = {}) {
    if (p.porCampo) return F_PesquisaGlobal2->Open(p.sql, p.resultado, p.coluna, p.operador, pgWordSearch);
    db::Query& q = *F_PesquisaGlobal->Query;
    q.Close();
    q.SQL.Clear();
    q.SQL.SetText(p.sql);
    if (parametros) parametros(q);
    F_PesquisaGlobal->ResultField = p.resultado;
    F_PesquisaGlobal->WordSearch = p.palavra;
    return F_PesquisaGlobal->Open();
}

bool Nulo(const QVariant& v) { return !v.isValid() || v.isNull(); }

void Escreve(db::Field& f, const QVariant& v, Valor como) {
    const bool numerico = f.DataType() == db::FieldType::Float || f.DataType() == db::FieldType::Integer ||
                          f.DataType() == db::FieldType::LargeInt;
    // A code column of text keeps the code as text ("01" stays "01").
    if (como == Valor::Numero && numerico) f.SetAsFloat(v.toDouble());
    else if (como == Valor::Dialogo) f.SetValue(v);
    else f.SetAsString(v.toString());
}

QString Numero(double v) { return QString::number(v, 'f', 0); }

// ---------------------------------------------------------------- layout

QGridLayout* Grade(QWidget* c) {
    auto* g = qobject_cast<QGridLayout*>(c->layout());
    if (!g) {
        g = new QGridLayout(c);
        g->setContentsMargins(6, 6, 6, 6);
        g->setColumnStretch(2, 1);
    }
    return g;
}

// Moves the rows from `linha` on down by `n`, to make room for new rows there.
void AbreLinhas(QWidget* c, int linha, int n) {
    QGridLayout* g = Grade(c);
    struct Item {
        QLayoutItem* item;
        int r, col, rs, cs;
    };
    std::vector<Item> movidos;
    for (int i = g->count() - 1; i >= 0; --i) {
        int r = 0, col = 0, rs = 0, cs = 0;
        g->getItemPosition(i, &r, &col, &rs, &cs);
        if (r >= linha) movidos.push_back({g->takeAt(i), r, col, rs, cs});
    }
    for (const Item& m : movidos) g->addItem(m.item, m.r + n, m.col, m.rs, m.cs, m.item->alignment());
}

// The row after the one that holds a control.
int Apos(QWidget* c, QWidget* controle) {
    QGridLayout* g = Grade(c);
    int r = 0, col = 0, rs = 0, cs = 0;
    g->getItemPosition(g->indexOf(controle), &r, &col, &rs, &cs);
    return r + 1;
}

ui::SpeedButton* BotaoPesquisa(QWidget* pai, const char* nome) {
    auto* b = new ui::SpeedButton(pai, QLatin1String(nome), QString(), QStringLiteral("Pesquisa"));
    b->setIcon(b->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b->setFixedSize(24, 22);
    return b;
}

// A look-up row at `linha` (or after the last row when -1): the label, the code edit, its
// button and the description of the code.
void LinhaPesquisa(QWidget* c, int linha, const char* rotulo, const char* legenda, QWidget* edit, QWidget* botao,
                   db::DataSource* fonte, const char* descricao, int largura = 90) {
    QGridLayout* g = Grade(c);
    if (linha < 0) linha = g->rowCount();
    g->addWidget(ui::MakeLabel(c, QLatin1String(rotulo), QString::fromUtf8(legenda), edit), linha, 0);
    auto* h = new QHBoxLayout;
    h->setSpacing(2);
    edit->setFixedWidth(largura);
    h->addWidget(edit);
    if (botao) h->addWidget(botao);
    if (descricao) {
        auto* t = new ui::DBText(c, QStringLiteral("lbl") + QLatin1String(descricao));
        t->Bind(fonte, QLatin1String(descricao));
        t->setMinimumWidth(260);
        t->setFrameShape(QFrame::StyledPanel);
        h->addWidget(t);
    }
    h->addStretch(1);
    g->addLayout(h, linha, 1, 1, 2);
}

}  // namespace

using namespace produto::montagem;

namespace {

// Shows a look-up's verdict: the message, then the focus where it belongs and, for a
// refusal that cancels the exit, the silent abort (the focus stays in the edit).
void Aplica(TF_ProdutosDetalhe& e, const campos::Verdito& v, QWidget* edit, QObject* sender) {
    if (v.Aceito()) return;
    app::MessageDlg(v.mensagem, v.tipo, app::mbOK);
    QWidget* foco = v.foco.isEmpty() ? edit : e.findChild<QWidget*>(v.foco);
    if (v.aborta) {
        if (sender != edit && foco && ui::CanFocus(foco)) FocaControle(foco);
        orvex::Abort();
    }
    // The exit goes on; the focus moves once the move under way is over.
    if (foco && (sender != edit || !v.foco.isEmpty()))
        QTimer::singleShot(0, foco, [foco] {
            if (ui::CanFocus(foco)) FocaControle(foco);
        });
}

// Binds an edit to its button and its exit: F3 clicks the button while it is enabled.
void LigaTecla(ui::DBEdit* edit, ui::SpeedButton* botao) {
    edit->OnKeyDown = [botao](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_F3) return;
        key = 0;
        if (botao->isEnabled()) botao->Click();
    };
}

}  // namespace

void TF_ProdutosDetalhe::MontaCamposPesquisa() {
    db::DataSource* fonte = &Contexto.FonteProduto();
    db::Query& p = Contexto.Produto();
    auto edita = [&](QWidget* pai, const char* nome, const char* campo) { return Edita(pai, nome, fonte, campo); };

    // The common click: the focus into the edit (unless said), the search, the chosen value
    // into the code column, the exit handler with the button as sender.
    using Saida = void (TF_ProdutosDetalhe::*)(QObject*);
    auto liga = [this, fonte, &p](ui::DBEdit* edit, ui::SpeedButton* botao, const char* campo,
                                   std::function<Pesquisa()> pesquisa, Saida saida, bool focaAntes = true,
                                   std::function<void(db::Query&)> parametros = {}) {
        LigaTecla(edit, botao);
        const QString coluna = QLatin1String(campo);
        botao->OnClick = [this, edit, botao, coluna, pesquisa, saida, focaAntes, parametros, fonte, &p](QObject*) {
            if (focaAntes && ui::CanFocus(edit)) edit->setFocus(Qt::OtherFocusReason);
            const Pesquisa ps = pesquisa();
            const QVariant v = AbrePesquisa(ps, parametros);
            if (Nulo(v) || !fonte->Edit()) return;
            Escreve(p.FieldByName(coluna), v, ps.valor);
            if (saida) (this->*saida)(botao);
        };
        if (saida) edit->OnExit = [this, saida](QObject* s) { (this->*saida)(s); };
    };
    auto fixa = [](const char* sql, Valor v = Valor::Dialogo, bool palavra = false) {
        return [sql, v, palavra] { return Simples(sql, v, palavra); };
    };
    auto porCampo = [](const char* sql, Valor v = Valor::Dialogo, int coluna = 2) {
        return [sql, v, coluna] { return PorCampo(sql, v, coluna); };
    };

    // ---- "Informações Básicas": family to invoice-print unit above the weights, the
    // default warehouse and the separation group below the classification type.
    edtFamilia = edita(Panel3, "edtFamilia", "CODIGO_FAMILIA");
    b_familia = BotaoPesquisa(Panel3, "b_familia");
    edtGrupoProduto = edita(Panel3, "edtGrupoProduto", "CODIGO_GRUPO");
    b_grupo = BotaoPesquisa(Panel3, "b_grupo");
    edtIdentificacao = edita(Panel3, "edtIdentificacao", "CODIGO_IDENTIFICACAO");
    b_identificacao = BotaoPesquisa(Panel3, "b_identificacao");
    edtMarca = edita(Panel3, "edtMarca", "CODIGO_MARCA");
    b_marca = BotaoPesquisa(Panel3, "b_marca");
    edtLinha = edita(Panel3, "edtLinha", "CODIGO_LINHA");
    b_linha = BotaoPesquisa(Panel3, "b_linha");
    edtUnidadeVenda = edita(Panel3, "edtUnidadeVenda", "CODIGO_UNIDADE_MEDIDA");
    edtUnidadeVenda->Case = ui::CharCase::Upper;
    b_und = BotaoPesquisa(Panel3, "b_und");
    DBEdit3 = edita(Panel3, "DBEdit3", "CODIGO_UNIDADE_PESO");
    DBEdit3->Case = ui::CharCase::Upper;
    b_unid_peso = BotaoPesquisa(Panel3, "b_unid_peso");
    AbreLinhas(Panel3, 0, 7);
    LinhaPesquisa(Panel3, 0, "lblFamilia", "Família", edtFamilia, b_familia, fonte, "FAMILIA");
    LinhaPesquisa(Panel3, 1, "lblGrupo", "Grupo", edtGrupoProduto, b_grupo, fonte, "GRUPO");
    LinhaPesquisa(Panel3, 2, "lblIdentificacao", "Identificação", edtIdentificacao, b_identificacao, fonte,
                  "DESCRICAO_IDENTIFICACAO");
    LinhaPesquisa(Panel3, 3, "lblMarca", "Marca", edtMarca, b_marca, fonte, "DESCRICAO_MARCA");
    LinhaPesquisa(Panel3, 4, "lblLinha", "Linha", edtLinha, b_linha, fonte, "DESCRICAO_LINHA");
    LinhaPesquisa(Panel3, 5, "lblUnidadeVenda", "Unidade Venda", edtUnidadeVenda, b_und, fonte, nullptr);
    LinhaPesquisa(Panel3, 6, "Label9", "Unidade Impressão Nota", DBEdit3, b_unid_peso, fonte, nullptr);
    edtAlmoxarifado = edita(Panel3, "edtAlmoxarifado", "CODIGO_ALMOXARIFADO");
    b_almoxarifado = BotaoPesquisa(Panel3, "b_almoxarifado");
    LinhaPesquisa(Panel3, -1, "lblAlmoxarifado", "Almoxarifado Padrão", edtAlmoxarifado, b_almoxarifado, fonte,
                  "DESCRICAO_ALMOXARIFADO");
    edtGrupoSeparacao = edita(Panel3, "edtGrupoSeparacao", "ID_GRUPO_PICKING");
    b_GrupoSeparacao = BotaoPesquisa(Panel3, "b_GrupoSeparacao");
    LinhaPesquisa(Panel3, -1, "lblGrupoSeparacao", "Grupo de Separação", edtGrupoSeparacao, b_GrupoSeparacao, fonte,
                  "DESCRICAO_GRUPO_PICKING");

    liga(edtFamilia, b_familia, "CODIGO_FAMILIA", fixa(SQL_PESQUISA_FAMILIA), &TF_ProdutosDetalhe::edtFamiliaExit);
    liga(edtGrupoProduto, b_grupo, "CODIGO_GRUPO", fixa(SQL_PESQUISA_GRUPO), &TF_ProdutosDetalhe::edtGrupoProdutoExit,
         true, [&p](db::Query& q) {
             q.ParamByName(QStringLiteral("familia")).SetAsFloat(p.FieldByName(QStringLiteral("CODIGO_FAMILIA")).AsFloat());
         });
    liga(edtIdentificacao, b_identificacao, "CODIGO_IDENTIFICACAO", fixa(SQL_PESQUISA_IDENTIFICACAO),
         &TF_ProdutosDetalhe::edtIdentificacaoExit);
    liga(edtMarca, b_marca, "CODIGO_MARCA", fixa(SQL_PESQUISA_MARCA, Valor::Dialogo, true),
         &TF_ProdutosDetalhe::edtMarcaExit);
    // The line's code goes into the edit; its exit runs when the edit is left.
    liga(edtLinha, b_linha, "CODIGO_LINHA", fixa(SQL_PESQUISA_LINHA), nullptr);
    edtLinha->OnExit = [this](QObject* s) { edtLinhaExit(s); };
    // After a sales unit chosen by the search, the invoice-print unit; a cancelled search
    // leaves the focus where it was.
    liga(edtUnidadeVenda, b_und, "CODIGO_UNIDADE_MEDIDA", fixa(SQL_PESQUISA_UNIDADE),
         &TF_ProdutosDetalhe::edtUnidadeVendaEscolhida, false);
    liga(DBEdit3, b_unid_peso, "CODIGO_UNIDADE_PESO", fixa(SQL_PESQUISA_UNIDADE), &TF_ProdutosDetalhe::DBEdit3Exit);
    liga(edtAlmoxarifado, b_almoxarifado, "CODIGO_ALMOXARIFADO", fixa(SQL_PESQUISA_ALMOXARIFADO, Valor::Dialogo, true),
         &TF_ProdutosDetalhe::edtAlmoxarifadoExit, true,
         [](db::Query& q) { q.ParamByName(QStringLiteral("empresa")).SetAsFloat(EmpresaAtual().toDouble()); });
    liga(edtGrupoSeparacao, b_GrupoSeparacao, "ID_GRUPO_PICKING", fixa(SQL_PESQUISA_GRUPO_SEPARACAO, Valor::Dialogo, true),
         &TF_ProdutosDetalhe::edtGrupoSeparacaoExit);

    // ---- "Ficha Técnica" › "Geral": SIF group and category in the upper panel, after the
    // validity.
    DBEdit25 = edita(Panel15, "DBEdit25", "CODIGO_INSPECAO");
    btnGrupoSIF = BotaoPesquisa(Panel15, "btnGrupoSIF");
    edtCategoriaSIF = edita(Panel15, "edtCategoriaSIF", "ID_CATEGORIA_SIF");
    btnCategoriaSIF = BotaoPesquisa(Panel15, "btnCategoriaSIF");
    const int sif = Apos(Panel15, cxDBSpinEdit1);
    AbreLinhas(Panel15, sif, 2);
    LinhaPesquisa(Panel15, sif, "lblGrupoSIF", "Grupo SIF", DBEdit25, btnGrupoSIF, fonte, "DESCRICAO_CERTIFICADO_INSPECAO");
    LinhaPesquisa(Panel15, sif + 1, "Label22", "Categoria SIF", edtCategoriaSIF, btnCategoriaSIF, fonte,
                  "DESCRICAO_CATEGORIA_SIF");
    // Below the SIF, the animal's sex (a letter).
    AbreLinhas(Panel15, sif + 2, 1);
    edtSexo = edita(Panel15, "edtSexo", "SEXO");
    edtSexo->setMaxLength(1);
    edtSexo->setFixedWidth(40);
    {
        auto* g = qobject_cast<QGridLayout*>(Panel15->layout());
        g->addWidget(ui::MakeLabel(Panel15, QStringLiteral("Label28"), QStringLiteral("Sexo"), edtSexo), sif + 2, 0);
        g->addWidget(edtSexo, sif + 2, 1, Qt::AlignLeft);
    }
    liga(DBEdit25, btnGrupoSIF, "CODIGO_INSPECAO", porCampo(SQL_PESQUISA_INSPECAO, Valor::Numero),
         &TF_ProdutosDetalhe::DBEdit25Exit, false);
    liga(edtCategoriaSIF, btnCategoriaSIF, "ID_CATEGORIA_SIF", porCampo(SQL_PESQUISA_CATEGORIA_SIF, Valor::Numero),
         &TF_ProdutosDetalhe::edtCategoriaSIFExit, false);

    // "Taras": the packaging, with its weight and name.
    DBEdit7 = edita(tabTaras, "DBEdit7", "ID_EMBALAGEM");
    b_embalagem = BotaoPesquisa(tabTaras, "b_embalagem");
    const int embalagem = Apos(tabTaras, DBEdit13);
    AbreLinhas(tabTaras, embalagem, 1);
    LinhaPesquisa(tabTaras, embalagem, "Label32", "Peso Embalagem", DBEdit7, b_embalagem, fonte, "DESCRICAO_PESO_EMBALAGEM");
    liga(DBEdit7, b_embalagem, "ID_EMBALAGEM", fixa(SQL_PESQUISA_EMBALAGEM, Valor::Numero), &TF_ProdutosDetalhe::DBEdit7Exit);

    // "Etiquetas": the five label layouts.
    struct LayoutCampo {
        ui::DBEdit** edit;
        ui::SpeedButton** botao;
        const char *nomeEdit, *nomeBotao, *legenda, *campo;
    };
    for (const LayoutCampo& l : {
             LayoutCampo{&EdtID_LAYOUT_ETQ_INTERNA, &BtnLAYOUT_ETQ_INTERNA, "EdtID_LAYOUT_ETQ_INTERNA",
                         "BtnLAYOUT_ETQ_INTERNA", "Layout Etiqueta Interna", "ID_LAYOUT_ETQ_INTERNA"},
             LayoutCampo{&edtTesteiraPadrao, &btnTesteira, "edtTesteiraPadrao", "btnTesteira", "Layout Testeira Padrão",
                         "ID_LAYOUT_TEST_PADRAO"},
             LayoutCampo{&edtTesteiraSecundaria, &btnTesteiraSegundaria, "edtTesteiraSecundaria", "btnTesteiraSegundaria",
                         "Layout Testeira Secundária", "ID_LAYOUT_TEST_SECUNDARIO"},
             LayoutCampo{&edtInternaSecundaria, &btnInternaSecundaria, "edtInternaSecundaria", "btnInternaSecundaria",
                         "Layout Etiq. Interna Secundária", "ID_LAYOUT_ETQ_INTERNA_SEC"},
             LayoutCampo{&edtEtiquetaPallet, &btnEtiquetaPallet, "edtEtiquetaPallet", "btnEtiquetaPallet",
                         "Layout Etiqueta Pallet", "ID_LAYOUT_ETQ_PALLET"},
         }) {
        ui::DBEdit* e = edita(tabEtiquetas, l.nomeEdit, l.campo);
        ui::SpeedButton* b = BotaoPesquisa(tabEtiquetas, l.nomeBotao);
        *l.edit = e;
        *l.botao = b;
        const campos::Layout& layout = campos::LayoutDoCampo(QLatin1String(l.campo));
        LinhaPesquisa(tabEtiquetas, -1, (QByteArray("lbl") + l.nomeEdit).constData(), l.legenda, e, b, fonte,
                      layout.descricao);
        auto saida = [this, e, &layout, &p](QObject* s) { Aplica(*this, campos::BuscaLayout(p, layout), e, s); };
        LigaTecla(e, b);
        b->OnClick = [this, e, b, saida, fonte, &p, campo = QString::fromLatin1(l.campo)](QObject*) {
            if (ui::CanFocus(e)) e->setFocus(Qt::OtherFocusReason);
            const Pesquisa ps = PorCampo(SQL_PESQUISA_LAYOUT, Valor::Numero);
            const QVariant v = AbrePesquisa(ps);
            if (Nulo(v) || !fonte->Edit()) return;
            Escreve(p.FieldByName(campo), v, ps.valor);
            saida(b);
        };
        e->OnExit = saida;
    }
    Grade(tabEtiquetas)->setRowStretch(99, 1);

    // "Estocagem": the cold room and the address in it.
    edtCamara = edita(tabEstocagem, "edtCamara", "CODIGO_CAMARA");
    btnCamara = BotaoPesquisa(tabEstocagem, "btnCamara");
    edtEnderecoAlmoxarifado = edita(tabEstocagem, "edtEnderecoAlmoxarifado", "CODIGO_ENDERECO");
    edtEnderecoAlmoxarifado->Case = ui::CharCase::Upper;
    btnEnderecoAlmoxarifado = BotaoPesquisa(tabEstocagem, "btnEnderecoAlmoxarifado");
    AbreLinhas(tabEstocagem, 0, 2);
    LinhaPesquisa(tabEstocagem, 0, "Label43", "Câmara", edtCamara, btnCamara, fonte, "DESCRICAO_CAMARA");
    LinhaPesquisa(tabEstocagem, 1, "lblEnderecoAlmoxarifado", "Endereço", edtEnderecoAlmoxarifado,
                  btnEnderecoAlmoxarifado, fonte, "DESCRICAO_ENDERECO");
    Grade(tabEstocagem)->setRowStretch(99, 1);
    LigaTecla(edtCamara, btnCamara);
    btnCamara->OnClick = [this](QObject*) { btnCamaraClick(); };
    edtCamara->OnExit = [this](QObject* s) { edtCamaraExit(s); };
    LigaTecla(edtEnderecoAlmoxarifado, btnEnderecoAlmoxarifado);
    btnEnderecoAlmoxarifado->OnClick = [this](QObject*) { btnEnderecoAlmoxarifadoClick(); };
    edtEnderecoAlmoxarifado->OnExit = [this](QObject* s) { edtEnderecoAlmoxarifadoExit(s); };

    // "Rendimento": the yield group.
    DBEdit37 = edita(tabRend, "DBEdit37", "CODIGO_GRUPO_RENDIMENTO");
    DBEdit37->Case = ui::CharCase::Upper;
    SpeedButton12 = BotaoPesquisa(tabRend, "SpeedButton12");
    AbreLinhas(tabRend, 0, 1);
    LinhaPesquisa(tabRend, 0, "lblGrupoRendimento", "Grupo Rendimento", DBEdit37, SpeedButton12, fonte,
                  "DESCRICAO_GRUPO_RENDIMENTO");
    Grade(tabRend)->setRowStretch(99, 1);
    liga(DBEdit37, SpeedButton12, "CODIGO_GRUPO_RENDIMENTO", fixa(SQL_PESQUISA_GRUPO_RENDIMENTO, Valor::Texto, true),
         &TF_ProdutosDetalhe::DBEdit37Exit);

    // ---- "Fiscal": classification and ICMS group first in the upper panel; the EFD page.
    DBEdit16 = edita(Panel14, "DBEdit16", "CODIGO_CLASSIFICACAO_FISCAL");
    B_Classificacao = BotaoPesquisa(Panel14, "B_Classificacao");
    dbGrpICMS = edita(Panel14, "dbGrpICMS", "CODIGO_GRUPO_ICMS");
    B_ICMS = BotaoPesquisa(Panel14, "B_ICMS");
    AbreLinhas(Panel14, 0, 2);
    LinhaPesquisa(Panel14, 0, "Label60", "Classificação Fiscal", DBEdit16, B_Classificacao, fonte,
                  "DESCRICAO_CLASSIFICACAO", 100);
    {
        // The NCM code beside the classification's description.
        auto* ncm = new ui::DBText(Panel14, QStringLiteral("lblCODIGO_NCM"));
        ncm->Bind(fonte, QStringLiteral("CODIGO_NCM"));
        ncm->setMinimumWidth(90);
        ncm->setFrameShape(QFrame::StyledPanel);
        auto* h = qobject_cast<QHBoxLayout*>(Grade(Panel14)->itemAtPosition(0, 1)->layout());
        h->insertWidget(h->count() - 1, ncm);
    }
    LinhaPesquisa(Panel14, 1, "Label61", "Grupo ICMS", dbGrpICMS, B_ICMS, fonte, nullptr);
    DBText9 = new ui::DBText(Panel14, QStringLiteral("DBText9"));
    DBText9->Bind(fonte, QStringLiteral("DESCRICAO_GRUPO_ICMS"));
    DBText9->setMinimumWidth(260);
    DBText9->setFrameShape(QFrame::StyledPanel);
    {
        auto* h = qobject_cast<QHBoxLayout*>(Grade(Panel14)->itemAtPosition(1, 1)->layout());
        h->insertWidget(h->count() - 1, DBText9);
    }
    liga(DBEdit16, B_Classificacao, "CODIGO_CLASSIFICACAO_FISCAL", porCampo(SQL_PESQUISA_CLASSIFICACAO, Valor::Numero, 3),
         &TF_ProdutosDetalhe::DBEdit16Exit);
    liga(dbGrpICMS, B_ICMS, "CODIGO_GRUPO_ICMS", fixa(SQL_PESQUISA_GRUPO_ICMS, Valor::Numero),
         &TF_ProdutosDetalhe::dbGrpICMSExit);

    edtEFDTipo = edita(tabEFD, "edtEFDTipo", "CODIGO_TIPO_EFD");
    btnEFDTipo = BotaoPesquisa(tabEFD, "btnEFDTipo");
    edtEFDGenero = edita(tabEFD, "edtEFDGenero", "CODIGO_GENERO");
    btnEFDGenero = BotaoPesquisa(tabEFD, "btnEFDGenero");
    edtEFDClassificacao = edita(tabEFD, "edtEFDClassificacao", "CODIGO_CLASSIFICACAO");
    btnEFDClassificacao = BotaoPesquisa(tabEFD, "btnEFDClassificacao");
    AbreLinhas(tabEFD, 0, 3);
    LinhaPesquisa(tabEFD, 0, "lblEFDTipo", "Tipo", edtEFDTipo, btnEFDTipo, fonte, "DESC_TIPO_EFD");
    LinhaPesquisa(tabEFD, 1, "lblEFDGenero", "Gênero", edtEFDGenero, btnEFDGenero, fonte, "DESC_GENERO");
    LinhaPesquisa(tabEFD, 2, "lblEFDClassificacao", "Classificação", edtEFDClassificacao, btnEFDClassificacao, fonte,
                  "DESC_CLASSIFICACAO");
    Grade(tabEFD)->setRowStretch(99, 1);
    liga(edtEFDTipo, btnEFDTipo, "CODIGO_TIPO_EFD", porCampo(SQL_PESQUISA_TIPO_EFD), &TF_ProdutosDetalhe::edtEFDTipoExit);
    liga(edtEFDGenero, btnEFDGenero, "CODIGO_GENERO", porCampo(SQL_PESQUISA_GENERO), &TF_ProdutosDetalhe::edtEFDGeneroExit);
    liga(edtEFDClassificacao, btnEFDClassificacao, "CODIGO_CLASSIFICACAO", porCampo(SQL_PESQUISA_CLASSIFICACAO_ITEM),
         &TF_ProdutosDetalhe::edtEFDClassificacaoExit);

    // ---- the product code
    DBEdit1->OnEnter = [this](QObject* s) { DBEdit1Enter(s); };
    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };

    MontaCamposFiscais();
}

void TF_ProdutosDetalhe::MontaCamposFiscais() {
    db::DataSource* fonte = &Contexto.FonteProduto();
    // A row right after the control `apos` (the pages end with a stretch row).
    auto depois = [](QWidget* c, QWidget* apos, const char* rotulo, const char* legenda, QWidget* controle, int largura) {
        const int linha = Apos(c, apos);
        AbreLinhas(c, linha, 1);
        QGridLayout* g = Grade(c);
        if (legenda) g->addWidget(ui::MakeLabel(c, QLatin1String(rotulo), QString::fromUtf8(legenda), controle), linha, 0);
        g->addWidget(controle, linha, 1, Qt::AlignLeft);
        if (largura > 0) controle->setFixedWidth(largura);
        return linha;
    };
    // "Faturamento": after the billing description.
    QWidget* faturamento = tabFaturamento->findChild<ui::DBEdit*>(QStringLiteral("DBEdit9"));
    edtNBM = Edita(tabFaturamento, "edtNBM", fonte, "NBM");
    edtNBM->setMaxLength(10);
    depois(tabFaturamento, faturamento, "Label77", "NBM", edtNBM, 120);
    edtCreditoPresumido = Edita(tabFaturamento, "edtCreditoPresumido", fonte, "CREDITO_PRESUMIDO");
    depois(tabFaturamento, edtNBM, "Label78", "Crédito Presumido", edtCreditoPresumido, 120);
    chkPagamentoIcms = Marca(tabFaturamento, "chkPagamentoIcms", "Utiliza Pagamento de Imposto à Vista", fonte,
                             "UTILIZA_PAGAMENTO_ICMS");
    depois(tabFaturamento, edtCreditoPresumido, "Label79", nullptr, chkPagamentoIcms, 0);
    // "EFD": after the classification.
    edtCodigoEx = Edita(tabEFD, "edtCodigoEx", fonte, "CODIGO_EX_IPI");
    edtCodigoEx->setMaxLength(3);
    const int ex = Apos(tabEFD, tabEFD->findChild<QLabel*>(QStringLiteral("lblEFDClassificacao")));
    AbreLinhas(tabEFD, ex, 3);
    QGridLayout* efd = Grade(tabEFD);
    efd->addWidget(ui::MakeLabel(tabEFD, QStringLiteral("Label80"), QStringLiteral("Código EX"), edtCodigoEx), ex, 0);
    efd->addWidget(edtCodigoEx, ex, 1, Qt::AlignLeft);
    edtCodigoEx->setFixedWidth(60);
    edtCodigoServico = Edita(tabEFD, "edtCodigoServico", fonte, "CODIGO_LST");
    edtCodigoServico->setMaxLength(5);
    edtCodigoServico->setFixedWidth(80);
    efd->addWidget(ui::MakeLabel(tabEFD, QStringLiteral("Label81"), QStringLiteral("Código do Serviço"), edtCodigoServico), ex + 1, 0);
    efd->addWidget(edtCodigoServico, ex + 1, 1, Qt::AlignLeft);
    edtAliquotaIcms = Edita(tabEFD, "edtAliquotaIcms", fonte, "ALIQUOTA_ICMS_INTERNO");
    edtAliquotaIcms->setFixedWidth(80);
    efd->addWidget(ui::MakeLabel(tabEFD, QStringLiteral("Label82"), QStringLiteral("Alíquota ICMS"), edtAliquotaIcms), ex + 2, 0);
    efd->addWidget(edtAliquotaIcms, ex + 2, 1, Qt::AlignLeft);
    // "Combustível": after the ANP code.
    QWidget* anp = tabCombustivel->findChild<ui::DBEdit*>(QStringLiteral("DBEdit14"));
    edtDescricaoAnp = Edita(tabCombustivel, "edtDescricaoAnp", fonte, "DESCRICAO_PRODUTO_ANP");
    edtDescricaoAnp->setMaxLength(100);
    depois(tabCombustivel, anp, "Label83", "Descrição ANP", edtDescricaoAnp, 400);
    edtPercentualGas = Edita(tabCombustivel, "edtPercentualGas", fonte, "ANP_PERCENTUAL_MIXGN");
    depois(tabCombustivel, edtDescricaoAnp, "Label84", "Percentual de Gás Natural p/ GLP", edtPercentualGas, 90);
}

// ---------------------------------------------------------------- exit handlers

void TF_ProdutosDetalhe::edtFamiliaExit(QObject*) {
    db::Query& p = *MainTable;
    const double codigo = p.FieldByName(QStringLiteral("CODIGO_FAMILIA")).AsFloat();
    // A family that lacks one of its defaults is offered for completion first.
    if (Dados.vPermissaoProdutoPD) {
        TF_Familia* familia = ui::Form::Create<TF_Familia>(this);
        orvex::ScopeExit libera([familia] { familia->Free(); });
        familia->ValidarAbrirModoEdicao(codigo);
    }
    const auto f = campos::LeFamilia(codigo);
    if (!f) return;
    if (!Contexto.FonteProduto().Edit()) return;
    p.FieldByName(QStringLiteral("FAMILIA")).SetValue(f->FieldByName(QStringLiteral("nome")).Value());
    if (p.State() != db::DataSetState::Insert) return;
    // A new product takes the family's defaults, each with its own exit; a refusal stops here.
    using Saida = void (TF_ProdutosDetalhe::*)(QObject*);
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
        if (!campos::Presente(v)) continue;
        const QString coluna = QLatin1String(d.produto);
        p.FieldByName(coluna).SetValue(v);
        const auto s = saidas.find(coluna);
        if (s != saidas.end()) (this->*(s->second))(edtFamilia);
    }
}

void TF_ProdutosDetalhe::edtGrupoProdutoExit(QObject* s) {
    Aplica(*this, campos::BuscaGrupo(*MainTable), edtGrupoProduto, s);
}
void TF_ProdutosDetalhe::edtIdentificacaoExit(QObject* s) {
    Aplica(*this, campos::BuscaIdentificacao(*MainTable), edtIdentificacao, s);
}
void TF_ProdutosDetalhe::edtMarcaExit(QObject* s) { Aplica(*this, campos::BuscaMarca(*MainTable), edtMarca, s); }
void TF_ProdutosDetalhe::edtLinhaExit(QObject* s) { Aplica(*this, campos::BuscaLinha(*MainTable), edtLinha, s); }

void TF_ProdutosDetalhe::edtUnidadeVendaExit(QObject* s) {
    db::Query& p = *MainTable;
    Aplica(*this, campos::BuscaUnidadeVenda(p), edtUnidadeVenda, s);
    if (campos::OfereceIgualarUnidades(p) &&
        app::MessageDlg(QStringLiteral("Igualar \"Unidade Venda\" e \"Unidade Impressão Nota\" ?"),
                        app::MsgType::Confirmation, app::mbOKCancel) == app::mrOk)
        p.FieldByName(QStringLiteral("CODIGO_UNIDADE_PESO")).SetValue(p.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).Value());
}

void TF_ProdutosDetalhe::edtUnidadeVendaEscolhida(QObject* s) {
    edtUnidadeVendaExit(s);
    if (s == b_und && ui::CanFocus(DBEdit3)) FocaControle(DBEdit3);
}

void TF_ProdutosDetalhe::DBEdit3Exit(QObject* s) { Aplica(*this, campos::BuscaUnidadePeso(*MainTable), DBEdit3, s); }
void TF_ProdutosDetalhe::edtAlmoxarifadoExit(QObject* s) {
    Aplica(*this, campos::BuscaAlmoxarifado(*MainTable, EmpresaAtual().toDouble()), edtAlmoxarifado, s);
}
void TF_ProdutosDetalhe::edtGrupoSeparacaoExit(QObject* s) {
    Aplica(*this, campos::BuscaGrupoSeparacao(*MainTable), edtGrupoSeparacao, s);
}
void TF_ProdutosDetalhe::DBEdit25Exit(QObject* s) { Aplica(*this, campos::BuscaInspecao(*MainTable), DBEdit25, s); }
void TF_ProdutosDetalhe::edtCategoriaSIFExit(QObject* s) {
    Aplica(*this, campos::BuscaCategoriaSIF(*MainTable), edtCategoriaSIF, s);
}
void TF_ProdutosDetalhe::DBEdit7Exit(QObject* s) { Aplica(*this, campos::BuscaEmbalagem(*MainTable), DBEdit7, s); }
void TF_ProdutosDetalhe::edtCamaraExit(QObject* s) { Aplica(*this, campos::BuscaCamara(*MainTable), edtCamara, s); }
void TF_ProdutosDetalhe::edtEnderecoAlmoxarifadoExit(QObject* s) {
    Aplica(*this, campos::BuscaEndereco(*MainTable), edtEnderecoAlmoxarifado, s);
}
void TF_ProdutosDetalhe::DBEdit37Exit(QObject* s) {
    Aplica(*this, campos::BuscaGrupoRendimento(*MainTable), DBEdit37, s);
}

void TF_ProdutosDetalhe::DBEdit16Exit(QObject*) {
    const bool certificado = campos::BuscaClassificacaoFiscal(*MainTable);
    Ficha->Panel4->setVisible(certificado);
}

void TF_ProdutosDetalhe::dbGrpICMSExit(QObject* s) { Aplica(*this, campos::BuscaGrupoICMS(*MainTable), dbGrpICMS, s); }
void TF_ProdutosDetalhe::edtEFDTipoExit(QObject* s) { Aplica(*this, campos::BuscaTipoEFD(*MainTable), edtEFDTipo, s); }
void TF_ProdutosDetalhe::edtEFDGeneroExit(QObject* s) { Aplica(*this, campos::BuscaGenero(*MainTable), edtEFDGenero, s); }
void TF_ProdutosDetalhe::edtEFDClassificacaoExit(QObject* s) {
    Aplica(*this, campos::BuscaClassificacaoItem(*MainTable), edtEFDClassificacao, s);
}

// ---------------------------------------------------------------- cold room and address

void TF_ProdutosDetalhe::btnCamaraClick() {
    db::Query& p = *MainTable;
    if (p.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).AsString().isEmpty()) {
        app::MessageDlg(QStringLiteral("É necessário informar o Almoxarifado Padrâo!"), app::MsgType::Warning, app::mbOK);
        orvex::Abort();
    }
    if (edtCamara->isEnabled() && ui::CanFocus(edtCamara)) edtCamara->setFocus(Qt::OtherFocusReason);
    const QString sql = QString::fromUtf8(SQL_PESQUISA_CAMARA)
                            .arg(Numero(p.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsFloat()));
    const QVariant v = F_PesquisaGlobal2->Open(sql, 1, 2, 3, pgWordSearch);
    if (Nulo(v) || !Contexto.FonteProduto().Edit()) return;
    p.FieldByName(QStringLiteral("CODIGO_CAMARA")).SetAsFloat(v.toDouble());
    edtCamaraExit(btnCamara);
}

void TF_ProdutosDetalhe::btnEnderecoAlmoxarifadoClick() {
    db::Query& p = *MainTable;
    if (p.FieldByName(QStringLiteral("CODIGO_CAMARA")).IsNull()) {
        app::MessageDlg(QStringLiteral("Atenção! Informe uma Câmara!"), app::MsgType::Error, app::mbOK);
        if (ui::CanFocus(edtCamara)) FocaControle(edtCamara);
        return;
    }
    if (ui::CanFocus(edtEnderecoAlmoxarifado)) edtEnderecoAlmoxarifado->setFocus(Qt::OtherFocusReason);
    const QString sql = QString::fromUtf8(SQL_PESQUISA_ENDERECO)
                            .arg(Numero(p.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsFloat()),
                                 Numero(p.FieldByName(QStringLiteral("CODIGO_CAMARA")).AsFloat()));
    const QVariant v = F_PesquisaGlobal2->Open(sql, 1, 2, 3, pgWordSearch);
    if (Nulo(v) || !Contexto.FonteProduto().Edit()) return;
    p.FieldByName(QStringLiteral("CODIGO_ENDERECO")).SetValue(v);
    edtEnderecoAlmoxarifadoExit(btnEnderecoAlmoxarifado);
}

// ---------------------------------------------------------------- product code and barcode

void TF_ProdutosDetalhe::DBEdit1Enter(QObject*) {
    v_codigo_produto_old = MainTable->FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsFloat();
}

void TF_ProdutosDetalhe::DBEdit1Exit(QObject*) {
    db::Query& p = *MainTable;
    const bool editando = p.State() == db::DataSetState::Edit || p.State() == db::DataSetState::Insert;
    if (ui::CanFocus(DBEdit1) && editando)
        Dados.validaCodigoProduto(p.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsFloat(),
                                  p.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat(), v_codigo_produto_old, this);
    GeraCodigoBarras();
}

QString TF_ProdutosDetalhe::retornaDigitoBarcode(int tipo, const QString& corpo) {
    return campos::retornaDigitoBarcode(tipo, corpo);
}

void TF_ProdutosDetalhe::GeraCodigoBarras() {
    if (campos::GeraCodigoBarras(*MainTable) != campos::Barra::SemContrato) return;
    app::MessageDlg(QStringLiteral("Contrato EAN não encontrado para o código do produto!"), app::MsgType::Information,
                    app::mbOK);
    QWidget* foco = DBEdit1->isEnabled() ? static_cast<QWidget*>(DBEdit1) : DBEdit8;
    if (QApplication::focusWidget() != foco && ui::CanFocus(foco)) FocaControle(foco);
    orvex::Abort();
}
