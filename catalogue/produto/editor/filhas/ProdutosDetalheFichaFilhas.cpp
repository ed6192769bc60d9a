// The product editor's lists of certificate composition ("Fiscal" › "Certificado e Guia de
// Trânsito"), nutrition table, label registrations ("Ficha Técnica" › "Geral" › "Registro
// Rótulo"), microbiological standard and quality characteristics, and the three photo lists;
// the label language ("Etiquetas") and the multiple-label option ("Expedição").
//
// Certificate and nutrition rows are edited in record windows made once for the editor; a
// label registration in a window made for each operation, after which the product's
// technical-sheet revision is renewed. Patterns and photos are typed in their grids, in the
// row that the add or change button opened, and each post or delete is written at once. The nutrition table and the patterns can be copied from
// another product by one statement committed on its own.
//
// A photo is stored as the bytes of the chosen file, which must hold a PNG (read from its
// bytes, never from its name). A stored photo is opened from a folder private to this process,
// under a name made from its row id, so that photos of the same file name never replace each
// other.
#include <QAbstractItemView>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPersistentModelIndex>

#include "C_Print_Form5.h"
#include "C_PesquisaGlobal2.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "catalogue/produto/editor/filhas/RegrasFichaFilhas.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheComposicaoCertificado.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheTabelaNutricional.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalhe_Rotulo.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"

namespace {

// ---- certificate composition

const char* const SQL_COMPOSICAO_CERTIFICADO = R"(SELECT /*PRG# 1737*/ * FROM(
SELECT id_composicao_certificado, sequencial_produto, descricao, quantidade, percentual
  FROM orvex_ven.composicao_certificado
 WHERE sequencial_produto = :sequencial_produto
) cc)";
const char* const SQL_COMPOSICAO_CERTIFICADO_INSERE = R"(INSERT /*PRG# 1737*/ INTO orvex_ven.composicao_certificado
  (id_composicao_certificado, sequencial_produto, descricao, quantidade, percentual)
VALUES
  (:id_composicao_certificado, :sequencial_produto, :descricao, :quantidade, :percentual))";
const char* const SQL_COMPOSICAO_CERTIFICADO_ALTERA = R"(UPDATE /*PRG# 1737*/ orvex_ven.composicao_certificado
   SET descricao = :descricao,
       quantidade = :quantidade,
       percentual = :percentual
 WHERE id_composicao_certificado = :OLD_id_composicao_certificado)";
const char* const SQL_COMPOSICAO_CERTIFICADO_EXCLUI = R"(DELETE /*PRG# 1737*/ FROM orvex_ven.composicao_certificado
 WHERE id_composicao_certificado = :OLD_id_composicao_certificado)";
const char* const SQL_SOMA_CERTIFICADO = R"( select /*PRG# 1737*/ sum(percentual) percentual from orvex_ven.composicao_certificado 
 where sequencial_produto = :sequencial_produto )";

// ---- nutrition table

const char* const SQL_TABELA_NUTRICIONAL = R"(SELECT /*PRG# 1737*/ id_tabela_nutricional, sequencial_produto, codigo,
       descricao, quantidade, percentual_diario
  FROM orvex_ven.tabela_nutricional
 WHERE sequencial_produto = :sequencial_produto
 ORDER BY codigo, id_tabela_nutricional)";
const char* const SQL_TABELA_NUTRICIONAL_INSERE = R"(INSERT /*PRG# 1737*/ INTO orvex_ven.tabela_nutricional
  (id_tabela_nutricional, sequencial_produto, codigo, descricao, quantidade, percentual_diario)
VALUES
  (:id_tabela_nutricional, :sequencial_produto, :codigo, :descricao, :quantidade, :percentual_diario))";
const char* const SQL_TABELA_NUTRICIONAL_ALTERA = R"(UPDATE /*PRG# 1737*/ orvex_ven.tabela_nutricional
   SET id_tabela_nutricional = :id_tabela_nutricional,
       sequencial_produto = :sequencial_produto,
       codigo = :codigo,
       descricao = :descricao,
       quantidade = :quantidade,
       percentual_diario = :percentual_diario
 WHERE id_tabela_nutricional = :OLD_id_tabela_nutricional)";
const char* const SQL_TABELA_NUTRICIONAL_EXCLUI = R"(DELETE /*PRG# 1737*/ FROM orvex_ven.tabela_nutricional
 WHERE id_tabela_nutricional = :OLD_id_tabela_nutricional)";
const char* const SQL_PROXIMO_CODIGO_NUTRICIONAL = R"(  SELECT /*PRG# 1737*/ nvl(max(codigo),0) + 1 codigo 
    FROM orvex_ven.tabela_nutricional 
   WHERE sequencial_produto = :sequencial_produto )";
const char* const SQL_PRODUTOS_OUTROS =
    R"(SELECT /*PRG# 1737*/ p.codigo_produto "Código", p.descricao "Descrição", p.sequencial_produto "Sequencial"   FROM orvex_ven.produto p  WHERE p.sequencial_produto <> {SEQUENCIAL_PRODUTO})";
const char* const SQL_COPIA_NUTRICIONAL = R"(
  insert /*PRG# 1737*/ into orvex_ven.tabela_nutricional(id_tabela_nutricional, sequencial_produto, 
                                           codigo, descricao, 
                                           quantidade, percentual_diario) 
                                    select nextval('orvex_ven.sq_tabela_nutricional'), :sequencial_produto, 
                                           codigo, descricao, 
                                           quantidade, percentual_diario 
                                      from orvex_ven.tabela_nutricional 
                                     where sequencial_produto = :sequencial_produto_origem 
)";

// ---- label registrations and label language

const char* const SQL_REGISTRO_ROTULO = R"(SELECT P.*, 
       E.RAZAO_SOCIAL
FROM ORVEX_VEN.PRODUTO_REGISTRO_ROTULO P,
     ORVEX_FIS.EMPRESA E
WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA
  AND P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
ORDER BY P.CODIGO_EMPRESA)";
const char* const SQL_REGISTRO_ROTULO_INSERE = R"(INSERT INTO ORVEX_VEN.PRODUTO_REGISTRO_ROTULO
  (ID_REGISTRO_ROTULO, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, REGISTRO_ROTULO)
VALUES
  (:ID_REGISTRO_ROTULO, :SEQUENCIAL_PRODUTO, :CODIGO_EMPRESA, :REGISTRO_ROTULO))";
const char* const SQL_REGISTRO_ROTULO_ALTERA = R"(UPDATE ORVEX_VEN.PRODUTO_REGISTRO_ROTULO
   SET CODIGO_EMPRESA = :CODIGO_EMPRESA,
       REGISTRO_ROTULO = :REGISTRO_ROTULO
 WHERE ID_REGISTRO_ROTULO = :OLD_ID_REGISTRO_ROTULO)";
const char* const SQL_REGISTRO_ROTULO_EXCLUI = R"(DELETE FROM ORVEX_VEN.PRODUTO_REGISTRO_ROTULO
 WHERE ID_REGISTRO_ROTULO = :OLD_ID_REGISTRO_ROTULO)";
const char* const SQL_IDIOMAS =
    R"( SELECT I.ID_IDIOMA "Código" ,         I.DESCRICAO "Descrição"    FROM ORVEX_PCP.IDIOMA I       )";

// ---- quality patterns

const char* const SQL_PADRAO_PRODUTO = R"(SELECT PP.*
  FROM ORVEX_PCP.PADRAO_PRODUTO PP
 WHERE PP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND PP.TIPO_PADRAO = :TIPO_PADRAO
 ORDER BY PP.ID_PADRAO_PRODUTO)";
const char* const SQL_PADRAO_PRODUTO_INSERE = R"(INSERT INTO ORVEX_PCP.PADRAO_PRODUTO
  (ID_PADRAO_PRODUTO, SEQUENCIAL_PRODUTO, TIPO_PADRAO, DESCRICAO, REFERENCIA)
VALUES
  (:ID_PADRAO_PRODUTO, :SEQUENCIAL_PRODUTO, :TIPO_PADRAO, :DESCRICAO, :REFERENCIA))";
const char* const SQL_PADRAO_PRODUTO_ALTERA = R"(UPDATE ORVEX_PCP.PADRAO_PRODUTO
   SET ID_PADRAO_PRODUTO = :ID_PADRAO_PRODUTO,
       SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO,
       TIPO_PADRAO = :TIPO_PADRAO,
       DESCRICAO = :DESCRICAO,
       REFERENCIA = :REFERENCIA
 WHERE ID_PADRAO_PRODUTO = :OLD_ID_PADRAO_PRODUTO)";
const char* const SQL_PADRAO_PRODUTO_EXCLUI = R"(DELETE FROM ORVEX_PCP.PADRAO_PRODUTO
 WHERE ID_PADRAO_PRODUTO = :OLD_ID_PADRAO_PRODUTO)";
const char* const SQL_PRODUTOS_COM_PADRAO =
    R"(SELECT P.CODIGO_PRODUTO "Código", P.DESCRICAO "Descrição", P.SEQUENCIAL_PRODUTO "Sequencial"   FROM ORVEX_VEN.PRODUTO P  WHERE P.SEQUENCIAL_PRODUTO <> {SEQUENCIAL_PRODUTO}   AND EXISTS (SELECT 1                  FROM ORVEX_PCP.PADRAO_PRODUTO PP                 WHERE PP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO                   AND PP.TIPO_PADRAO  = 'M'))";
const char* const SQL_NOME_PRODUTO =
    R"(SELECT CODIGO_PRODUTO || ' - ' || DESCRICAO FROM ORVEX_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :1)";
const char* const SQL_COPIA_PADRAO = R"(
  INSERT INTO ORVEX_PCP.PADRAO_PRODUTO 
    (ID_PADRAO_PRODUTO 
    ,SEQUENCIAL_PRODUTO 
    ,TIPO_PADRAO 
    ,DESCRICAO 
    ,REFERENCIA) 
    SELECT nextval('ORVEX_PCP.SQ_PADRAO_PRODUTO') 
          ,:SEQUENCIAL_PRODUTO 
          ,PP.TIPO_PADRAO 
          ,PP.DESCRICAO 
          ,PP.REFERENCIA 
      FROM ORVEX_PCP.PADRAO_PRODUTO PP 
     WHERE PP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO_ORIGEM 
       AND PP.TIPO_PADRAO = :TIPO_PADRAO 
)";

// ---- photos

const char* const SQL_IMAGEM = R"(SELECT IFT.ID_IMAGENS_FICHA_TECNICA
      ,IFT.SEQUENCIAL_PRODUTO
      ,IFT.TIPO_IMAGEM
      ,IFT.DESCRICAO
      ,IFT.NOME_ARQUIVO
  FROM ORVEX_PCP.IMAGENS_FICHA_TECNICA IFT
 WHERE IFT.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND IFT.TIPO_IMAGEM = :TIPO_IMAGEM
 ORDER BY IFT.ID_IMAGENS_FICHA_TECNICA)";
const char* const SQL_IMAGEM_INSERE = R"(INSERT INTO ORVEX_PCP.IMAGENS_FICHA_TECNICA
  (ID_IMAGENS_FICHA_TECNICA, SEQUENCIAL_PRODUTO, TIPO_IMAGEM, DESCRICAO, NOME_ARQUIVO)
VALUES
  (:ID_IMAGENS_FICHA_TECNICA, :SEQUENCIAL_PRODUTO, :TIPO_IMAGEM, :DESCRICAO, :NOME_ARQUIVO))";
const char* const SQL_IMAGEM_ALTERA = R"(UPDATE ORVEX_PCP.IMAGENS_FICHA_TECNICA
   SET ID_IMAGENS_FICHA_TECNICA = :ID_IMAGENS_FICHA_TECNICA,
       SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO,
       TIPO_IMAGEM = :TIPO_IMAGEM,
       DESCRICAO = :DESCRICAO,
       NOME_ARQUIVO = :NOME_ARQUIVO
 WHERE ID_IMAGENS_FICHA_TECNICA = :OLD_ID_IMAGENS_FICHA_TECNICA)";
const char* const SQL_IMAGEM_EXCLUI = R"(DELETE FROM ORVEX_PCP.IMAGENS_FICHA_TECNICA
 WHERE ID_IMAGENS_FICHA_TECNICA = :OLD_ID_IMAGENS_FICHA_TECNICA)";
const char* const SQL_IMAGEM_ARQUIVO = R"( UPDATE ORVEX_PCP.IMAGENS_FICHA_TECNICA 
    SET ARQUIVO = :ARQUIVO 
  WHERE ID_IMAGENS_FICHA_TECNICA = :ID_IMAGENS_FICHA_TECNICA )";
const char* const SQL_IMAGEM_LE =
    R"(SELECT NOME_ARQUIVO, ARQUIVO FROM ORVEX_PCP.IMAGENS_FICHA_TECNICA WHERE ID_IMAGENS_FICHA_TECNICA = :ID_IMAGENS_FICHA_TECNICA)";

// Remembers the grid's current cell when a mouse button goes down, so that the click that
// follows can tell a click on the current cell from one that selects another.
class CelulaAntesDoClique : public QObject {
public:
    explicit CelulaAntesDoClique(QAbstractItemView* v) : QObject(v), v_(v) { v->viewport()->installEventFilter(this); }
    bool JaEraAtual() const { return antes_.isValid() && antes_ == QPersistentModelIndex(v_->currentIndex()); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) antes_ = v_->currentIndex();
        return false;
    }

private:
    QAbstractItemView* v_;
    QPersistentModelIndex antes_;
};

bool EmEdicao(const db::DataSet& q) {
    return q.State() == db::DataSetState::Insert || q.State() == db::DataSetState::Edit;
}

// Puts a control first on its page (the fields above the list).
void MoveParaOTopo(QWidget* pagina, QWidget* w) {
    auto* v = qobject_cast<QBoxLayout*>(pagina->layout());
    if (!v) return;
    v->removeWidget(w);
    v->insertWidget(0, w);
}

QString Sql(const char* texto, double produto) {
    return QString::fromUtf8(texto).replace(QStringLiteral("{SEQUENCIAL_PRODUTO}"), QString::number(qint64(produto)));
}

// A chosen product of the shared search (its key), or null when cancelled.
QVariant PesquisaProduto(const QString& sql) { return F_PesquisaGlobal2->Open(sql, 3, 2, 1, pgWordSearch); }

const QString& MensagemExclusao() {
    static const QString m = QStringLiteral("Deseja excluir registro?");
    return m;
}

}  // namespace

using namespace produto::filhas;
using namespace produto::montagem;

std::function<QString(QWidget*, const QString&)>& TF_ProdutosDetalhe::EscolheArquivoImagem() {
    static std::function<QString(QWidget*, const QString&)> escolhe;
    return escolhe;
}

// ---------------------------------------------------------------- building the pages

void TF_ProdutosDetalhe::MontaFichaFilhas() {
    // ---- certificate composition
    PreparaConsulta(Q_Composicao_Certificado, Upd_Composicao_Certificado, "Q_Composicao_Certificado", SQL_COMPOSICAO_CERTIFICADO,
            SQL_COMPOSICAO_CERTIFICADO_INSERE, SQL_COMPOSICAO_CERTIFICADO_ALTERA, SQL_COMPOSICAO_CERTIFICADO_EXCLUI);
    Q_Composicao_Certificado.AfterOpen = [this](db::DataSet& ds) { Q_Composicao_CertificadoAfterOpen(ds); };
    Q_Composicao_Certificado.AfterInsert = [this](db::DataSet& ds) { Q_Composicao_CertificadoAfterInsert(ds); };
    Q_Composicao_Certificado.BeforePost = [this](db::DataSet& ds) { Q_Composicao_CertificadoBeforePost(ds); };
    Contexto.RegistraConsulta(Q_Composicao_Certificado, Chave::Produto);
    {
        ListaFilha d{pnlBotaoCertificadoGuiaTransito, "cxGridCertificado", "cxGridCertificadoDBTableView1",
                     &DS_Composicao_Certificado};
        d.colunas = {{"DESCRICAO", "Descrição", 320}, {"QUANTIDADE", "Quantidade", 120}, {"PERCENTUAL", "Percentual", 90}};
        d.operacoes = {{"btnAddCertificado", "", GravaProduto::Antes, [this] { btnAddCertificadoClick(); }},
                       {"btnAlteraCertificado", "", GravaProduto::Antes, [this] { btnAlteraCertificadoClick(); }},
                       {"btnExcluiCertificado", "", GravaProduto::Antes, [this] { btnExcluiCertificadoClick(); }}};
        d.menu = "PopupMenu7";
        d.itens = {{"Adiciona1", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
                   {"Modifica1", "Modifica", QKeySequence(Qt::Key_Return), 1},
                   {"Exclui1", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), 2}};
        lstCertificado = MontaLista(Contexto, tabCertificado, d);
        MoveParaOTopo(tabCertificado, Panel4);
        // The product's own certificate description, above its composition (the panel shows
        // only for a fiscal classification with certificate).
        mmoDescricaoCertificado = new ui::DBMemo(Panel4, QStringLiteral("mmoDescricaoCertificado"));
        mmoDescricaoCertificado->Bind(&Lista.DSQ_Produto, QStringLiteral("DESCRICAO_CERTIFICADO"));
        mmoDescricaoCertificado->setFixedHeight(60);
        Linha(Panel4, "Label81", "Descrição Certificado", mmoDescricaoCertificado, 600);
        cxGridCertificado = lstCertificado.grade;
        btnAddCertificado = lstCertificado.botoes[0];
        btnAlteraCertificado = lstCertificado.botoes[1];
        btnExcluiCertificado = lstCertificado.botoes[2];
        F_ProdutosDetalheComposicaoCertificado =
            Contexto.CriaJanela<TF_ProdutosDetalheComposicaoCertificado>(nullptr, DS_Composicao_Certificado);
    }

    // ---- nutrition table
    PreparaConsulta(Q_Tabela_Nutricional, Upd_Tabela_Nutricional, "Q_Tabela_Nutricional", SQL_TABELA_NUTRICIONAL,
            SQL_TABELA_NUTRICIONAL_INSERE, SQL_TABELA_NUTRICIONAL_ALTERA, SQL_TABELA_NUTRICIONAL_EXCLUI);
    Q_Tabela_Nutricional.AfterInsert = [this](db::DataSet& ds) { Q_Tabela_NutricionalAfterInsert(ds); };
    Contexto.RegistraConsulta(Q_Tabela_Nutricional, Chave::Produto);
    {
        ListaFilha d{pnlBotaoTabelaNutricional, "cxGridTabelaNutricional", "cxGridDBTableViewTabelaNutricional",
                     &DS_Tabela_Nutricional};
        d.colunas = {{"CODIGO", "Código", 60},
                     {"DESCRICAO", "Descrição", 300},
                     {"QUANTIDADE", "Quantidade", 110},
                     {"PERCENTUAL_DIARIO", "Percentual Diário ", 120}};
        d.operacoes = {{"b_adiciona_tabela", "", GravaProduto::Antes, [this] { b_adiciona_tabela_Click(); }},
                       {"b_Modifica_tabela", "", GravaProduto::Antes, [this] { b_Modifica_tabela_Click(); }},
                       {"b_Exclui_tabela", "", GravaProduto::Antes, [this] { b_Exclui_tabela_Click(); }},
                       {"b_copiar", "Copiar Tabela", GravaProduto::NaOperacao, [this] { b_copiar_Click(); }}};
        d.menu = "PopupMenu8";
        d.itens = {{"Adiciona1", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
                   {"Modifica1", "Modifica", QKeySequence(Qt::Key_Return), 1},
                   {"Excluir1", "Excluir", QKeySequence(Qt::CTRL | Qt::Key_Delete), 2},
                   {"N1", "", QKeySequence(), -1, true, true, true},
                   {"Copiar1", "Copiar", QKeySequence(Qt::CTRL | Qt::Key_C), 3}};
        d.duploClique = 1;
        lstTabelaNutricional = MontaLista(Contexto, TabSheet19, d);
        cxGridTabelaNutricional = lstTabelaNutricional.grade;
        cxGridDBTableViewTabelaNutricional = lstTabelaNutricional.visao;
        b_adiciona_tabela = lstTabelaNutricional.botoes[0];
        b_Modifica_tabela = lstTabelaNutricional.botoes[1];
        b_Exclui_tabela = lstTabelaNutricional.botoes[2];
        b_copiar = lstTabelaNutricional.botoes[3];
        // The product's ingredients, beside its nutrition lines.
        auto* ingredientes = Grupo(TabSheet19, "GroupBoxIngredientes", "Ingredientes");
        mmoIngredientes = new ui::DBMemo(ingredientes, QStringLiteral("mmoIngredientes"));
        mmoIngredientes->Bind(&Lista.DSQ_Produto, QStringLiteral("INGREDIENTES"));
        mmoIngredientes->setFixedHeight(70);
        ingredientes->layout()->addWidget(mmoIngredientes);
        F_ProdutosDetalheTabelaNutricional =
            Contexto.CriaJanela<TF_ProdutosDetalheTabelaNutricional>(nullptr, DS_Tabela_Nutricional);
    }

    // ---- label registrations (the query's parameter is set before it opens)
    PreparaConsulta(Q_RegistroRotulo, Upd_RegistroRotulo, "Q_RegistroRotulo", SQL_REGISTRO_ROTULO, SQL_REGISTRO_ROTULO_INSERE,
            SQL_REGISTRO_ROTULO_ALTERA, SQL_REGISTRO_ROTULO_EXCLUI);
    Q_RegistroRotulo.BeforeOpen = [this](db::DataSet& ds) { Q_RegistroRotuloBeforeOpen(ds); };
    Q_RegistroRotulo.AfterInsert = [this](db::DataSet& ds) { Q_RegistroRotuloAfterInsert(ds); };
    Contexto.RegistraConsulta(Q_RegistroRotulo, Chave::Produto);
    {
        ListaFilha d{Panel19, "cxgRegistroRotulo", "cxgRegistroRotuloDBTableView1", &DS_RegistroRotulo};
        d.colunas = {{"CODIGO_EMPRESA", "Empresa", 70}, {"RAZAO_SOCIAL", "Razão Social", 280},
                     {"REGISTRO_ROTULO", "Registro Rótulo", 200}};
        d.operacoes = {
            {"pbtNovoRotulo", "Cadastrar Novo Registro Rótulo", GravaProduto::Nao, [this] { pbtNovoRotuloClick(); }},
            {"sbtnAlteraRotulo", "Alterar Registro Rótulo", GravaProduto::Nao, [this] { sbtnAlteraRotuloClick(); }},
            {"sbtnExcluiRotulo", "Excluir Registro Rótulo", GravaProduto::Nao, [this] { sbtnExcluiRotuloClick(); }}};
        d.duploClique = 1;
        d.duploCliqueSempre = true;
        lstRegistroRotulo = MontaLista(Contexto, tbsRotulo, d);
        MoveParaOTopo(tbsRotulo, Panel1);
        cxgRegistroRotulo = lstRegistroRotulo.grade;
        pbtNovoRotulo = lstRegistroRotulo.botoes[0];
        sbtnAlteraRotulo = lstRegistroRotulo.botoes[1];
        sbtnExcluiRotulo = lstRegistroRotulo.botoes[2];
    }

    // ---- label language ("Etiquetas") and multiple labels ("Expedição")
    {
        db::DataSource* fonte = &Lista.DSQ_Produto;
        // Laid out on their pages by DispoeAbas.
        edtIdioma = Edita(tabEtiquetas, "edtIdioma", fonte, "ID_IDIOMA_ETIQUETA");
        btnIdioma = new ui::SpeedButton(tabEtiquetas, QStringLiteral("btnIdioma"), QStringLiteral("..."));
        btnIdioma->setFixedWidth(24);
        txtIdioma = new ui::DBText(tabEtiquetas, QStringLiteral("txtIdioma"));
        txtIdioma->Bind(fonte, QStringLiteral("DESCRICAO_IDIOMA"));
        txtIdioma->setMinimumWidth(200);
        LigaBusca(
            edtIdioma, btnIdioma, fonte, QStringLiteral("ID_IDIOMA_ETIQUETA"),
            [] { return F_PesquisaGlobal2->Open(QString::fromUtf8(SQL_IDIOMAS), 1, 2, 1, pgWordSearch); },
            [this](QObject* s) { edtIdiomaExit(s); });

        chkMultiplasEtiquetas = Marca(tabExpedicao, "chkMultiplasEtiquetas", "Utiliza Leitura de Múltiplas Etiquetas",
                                      fonte, "MULTIPLAS_ETQ_EXPEDICAO");
        chkMultiplasEtiquetasImrprime = Marca(tabExpedicao, "chkMultiplasEtiquetasImrprime",
                                              "Imprimir uma Etiqueta para cada Peça Expedida", fonte,
                                              "MULTIPLAS_ETQ_EXPEDICAO_IMP");
        chkMultiplasEtiquetas->OnClick = [this](QObject*) { chkMultiplasEtiquetasClick(); };
    }

    // ---- quality patterns (opened when their page is chosen)
    PreparaConsulta(Q_PadraoProduto, Upd_PadraoProduto, "Q_PadraoProduto", SQL_PADRAO_PRODUTO, SQL_PADRAO_PRODUTO_INSERE,
            SQL_PADRAO_PRODUTO_ALTERA, SQL_PADRAO_PRODUTO_EXCLUI);
    Q_PadraoProduto.AfterInsert = [this](db::DataSet& ds) { Q_PadraoProdutoAfterInsert(ds); };
    Q_PadraoProduto.AfterPost = [this](db::DataSet& ds) { Q_PadraoProdutoAfterPost(ds); };
    auto padrao = [this](ui::Panel* painel, QWidget* pagina, const char* grade, const char* visao, const char* add,
                         const char* altera, const char* exclui, const char* copia, const char* dicaCopia) {
        ListaFilha d{painel, grade, visao, &DS_PadraoProduto};
        d.colunas = {{"DESCRICAO", "Descrição", 320, true, false}, {"REFERENCIA", "Referência", 260, true, false}};
        d.operacoes = {{add, "", GravaProduto::Antes, [this] { btnAddMicrobiologicoClick(); }},
                       {altera, "", GravaProduto::Antes, [this] { btnAlteraMicrobiologicoClick(); }},
                       {exclui, "", GravaProduto::Antes, [this] { btnExcluiMicrobiologicoClick(); }},
                       {copia, dicaCopia, GravaProduto::NaOperacao, [this] { btnCopiaMicrobiologicoClick(); }}};
        d.menu = "PopupMenu10";
        d.itens = {{"Adiciona1", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
                   {"Modifica1", "Modifica", QKeySequence(Qt::Key_Return), 1},
                   {"Exclui1", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), 2},
                   {"Copiar1", "Copiar", QKeySequence(Qt::CTRL | Qt::Key_C), 3}};
        d.editavelNaGrade = true;
        return MontaLista(Contexto, pagina, d);
    };
    lstPadraoMicrobiologico = padrao(pnlBotaoMicrobiologio, tabPadraoMicrobiologico, "grdPadraoMicrobiologico",
                                     "grdPadraoMicrobiologicoDBTableView1", "btnAddMicrobiologico", "btnAlteraMicrobiologico",
                                     "btnExcluiMicrobiologico", "btnCopiaMicrobiologico",
                                     "Copiar Tabela Padrão Microbiológico");
    lstCaracteristicasQualidade =
        padrao(pnlBotaoQualidade, tabCaracteristicasQualidade, "grdCaracteristicasQualidade",
               "grdCaracteristicasQualidadeDBTableView1", "btnAddCaracteristicasQualidade",
               "btnAlteraCaracteristicasQualidade", "btnExcluiCaracteristicasQualidade",
               "btnCopiaCaracteristicasQualidade", "Copiar Tabela");
    grdPadraoMicrobiologico = lstPadraoMicrobiologico.grade;
    grdCaracteristicasQualidade = lstCaracteristicasQualidade.grade;
    btnAddMicrobiologico = lstPadraoMicrobiologico.botoes[0];
    btnCopiaMicrobiologico = lstPadraoMicrobiologico.botoes[3];
    btnCopiaCaracteristicasQualidade = lstCaracteristicasQualidade.botoes[3];
    // The microbiological copy button decides for both pages.
    for (ui::SpeedButton* b : {btnCopiaMicrobiologico, btnCopiaCaracteristicasQualidade})
        b->OnClick = [this, b](QObject*) {
            if (b->isEnabled() && btnCopiaMicrobiologico->isEnabled()) btnCopiaMicrobiologicoClick();
        };

    // ---- photos (opened when their page is chosen)
    PreparaConsulta(Q_ImagemFichaTecnica, Upd_ImagemFichaTecnica, "Q_ImagemFichaTecnica", SQL_IMAGEM, SQL_IMAGEM_INSERE,
            SQL_IMAGEM_ALTERA, SQL_IMAGEM_EXCLUI);
    Q_ImagemFichaTecnica.AfterInsert = [this](db::DataSet& ds) { Q_ImagemFichaTecnicaAfterInsert(ds); };
    Q_ImagemFichaTecnica.BeforePost = [this](db::DataSet& ds) { Q_ImagemFichaTecnicaBeforePost(ds); };
    Q_ImagemFichaTecnica.AfterPost = [this](db::DataSet& ds) { Q_ImagemFichaTecnicaAfterPost(ds); };
    struct PaginaFoto {
        QWidget* pagina;
        ui::Panel* painel;
        QGroupBox* descritivo;
        const char* campoDescritivo;
        QGroupBox* adicional;
        const char* campoAdicional;
        ui::SpeedButton* abrir;
        ui::GridView*& grade;
        ui::GridBase*& visao;
        const char* nomeGrade;
        const char* nomeVisao;
        const char *add, *altera, *exclui;
        produto::filhas::ListaMontada& lista;
    };
    for (PaginaFoto p : {PaginaFoto{tabCaracteristicasProduto, pnlBotaoProduto, GroupBox1, "CARACTERISTICA_PRODUTO",
                                    nullptr, nullptr, btnAbrirFotoProduto, cxGridFotos, cxGridDBTableViewFotos,
                                    "grdFotos", "grdFotosDBTableView1", "btnAdicionarFotoProduto",
                                    "btnAlterarFotoProduto", "btnExcluirFotoProduto", lstFotos},
                         PaginaFoto{tabFichaEmbalagemPrimaria, pnlBotaoEmbalagemPrimaria, GroupBox5,
                                    "DESCRITIVO_EMBALAGEM_PRIMARIA", GroupBox6, "OBS_ADIC_EMBALAGEM_PRIMARIA",
                                    btnAbrirFotoEmbalagemPrimaria, cxGridEmbalagensFoto, cxGridDBTableViewEmbalagensFoto,
                                    "grdEmbalensFoto", "grdEmbalensFotoDBTableView1", "btnAddEmbalagensFoto",
                                    "btnAlteraEmbalagensFoto", "btnExcluiEmbalagensFoto", lstEmbalagensFoto},
                         PaginaFoto{tabFichaEmbalagemSecundaria, pnlBotaoEmbalagemSecundaria, GroupBox12,
                                    "DESCRITIVO_EMB_SECUNDARIA", GroupBox13, "OBS_ADIC_EMB_SECUNDARIA",
                                    btnAbrirFotoEmbalagemSecundaria, cxGridEmbalagemSecundaria,
                                    cxGridEmbalagemSecundariaDBTV, "cxGridEmbalagemSecundaria",
                                    "cxGridEmbalagemSecundariaDBTV", "SpeedButton6", "SpeedButton7", "SpeedButton9",
                                    lstEmbalagemSecundaria}}) {
        // The product row's texts of the page, saved with the product.
        for (auto [grupo, campo] : {std::pair{p.descritivo, p.campoDescritivo}, std::pair{p.adicional, p.campoAdicional}}) {
            if (!grupo) continue;
            auto* memo = new ui::DBMemo(grupo, QStringLiteral("mem") + QLatin1String(campo));
            memo->Bind(&Lista.DSQ_Produto, QLatin1String(campo));
            memo->setMaximumHeight(80);
            qobject_cast<QGridLayout*>(grupo->layout())->addWidget(memo, 0, 0);
        }
        delete p.grade;
        ListaFilha d{p.painel, p.nomeGrade, p.nomeVisao, &DS_ImagemFichaTecnica};
        d.colunas = {{"DESCRICAO", "Descrição", 320, true, false}, {"NOME_ARQUIVO", "Nome Arquivo", 260, true, true}};
        // The product-photo buttons decide for all three pages.
        d.operacoes = {{p.add, "Inserir Imagem", GravaProduto::Nao, [this] { btnAdicionarFotoProdutoClick(); }},
                       {p.altera, "Alterar Imagem", GravaProduto::Nao, [this] { btnAlterarFotoProdutoClick(); }},
                       {p.exclui, "Excluir Imagem", GravaProduto::Nao, [this] { btnExcluirFotoProdutoClick(); }}};
        d.menu = "PopupMenu6";
        d.itens = {{"Adiciona1", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
                   {"Modifica1", "Modifica", QKeySequence(Qt::Key_Return), 1},
                   {"Exclui1", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_D), 2}};
        d.editavelNaGrade = true;
        p.lista = MontaLista(Contexto, p.pagina, d);
        p.grade = p.lista.grade;
        p.visao = p.lista.visao;
        // The page's open button stands beside the list's buttons; its menu item clicks it.
        ui::SpeedButton* abrir = p.abrir;
        // A picture button like the list's own.
        abrir->SetCaption(QString());
        abrir->SetHint(QStringLiteral("Abrir Imagem"));
        abrir->setToolButtonStyle(Qt::ToolButtonIconOnly);
        abrir->setIcon(abrir->style()->standardIcon(QStyle::SP_DialogOpenButton));
        abrir->setFixedSize(28, 26);
        if (auto* h = qobject_cast<QHBoxLayout*>(p.painel->layout())) {
            if (auto* v = qobject_cast<QBoxLayout*>(p.pagina->layout())) v->removeWidget(abrir);
            abrir->setParent(p.painel);
            h->insertWidget(int(p.lista.botoes.size()), abrir);
            abrir->show();
        }
        abrir->OnClick = [this, abrir](QObject*) {
            if (abrir->isEnabled() && btnAbrirFotoProduto->isEnabled()) btnAbrirFotoProdutoClick();
        };
        p.lista.menu->Add(QStringLiteral("AbrirImagem1"), QStringLiteral("Abrir Imagem"), QKeySequence(Qt::CTRL | Qt::Key_A),
                          [abrir](QObject*) { abrir->Click(); });
        // Leaving the grid posts a pending photo row. The file cell's button picks the file: a
        // click on the file cell that is already the current one, or F2 in it; a click that
        // only selects the cell does not.
        ui::GridBase* visao = p.visao;
        visao->OnExit = [this](QObject*) {
            if (EmEdicao(Q_ImagemFichaTecnica)) Q_ImagemFichaTecnica.Post();
        };
        auto* celula = new CelulaAntesDoClique(visao);
        visao->OnCellClick = [this, visao, celula](QObject*) {
            const ui::GridColumn* c = visao->SelectedColumn();
            if (c && c->FieldName == u"NOME_ARQUIVO" && celula->JaEraAtual()) cxGridDBColumn23PropertiesButtonClick();
        };
        visao->OnKeyDown = [this, visao](QObject*, int& key, Qt::KeyboardModifiers) {
            const ui::GridColumn* c = visao->SelectedColumn();
            if (key == Qt::Key_F2 && c && c->FieldName == u"NOME_ARQUIVO") {
                key = 0;
                cxGridDBColumn23PropertiesButtonClick();
            }
        };
    }
    btnAdicionarFotoProduto = lstFotos.botoes[0];
    btnAlterarFotoProduto = lstFotos.botoes[1];
    btnExcluirFotoProduto = lstFotos.botoes[2];
    // The other pages' buttons follow the product-photo ones.
    for (const produto::filhas::ListaMontada* l : {&lstEmbalagensFoto, &lstEmbalagemSecundaria})
        for (size_t i = 0; i < 3; ++i) {
            ui::SpeedButton* b = l->botoes[i];
            ui::SpeedButton* dono = lstFotos.botoes[i];
            auto acao = i == 0 ? &TF_ProdutosDetalhe::btnAdicionarFotoProdutoClick
                               : i == 1 ? &TF_ProdutosDetalhe::btnAlterarFotoProdutoClick
                                        : &TF_ProdutosDetalhe::btnExcluirFotoProdutoClick;
            b->OnClick = [this, b, dono, acao](QObject*) {
                if (b->isEnabled() && dono->isEnabled()) (this->*acao)();
            };
        }
    for (ui::SpeedButton* b : lstFotos.botoes) {
        auto acao = b == lstFotos.botoes[0] ? &TF_ProdutosDetalhe::btnAdicionarFotoProdutoClick
                    : b == lstFotos.botoes[1] ? &TF_ProdutosDetalhe::btnAlterarFotoProdutoClick
                                              : &TF_ProdutosDetalhe::btnExcluirFotoProdutoClick;
        b->OnClick = [this, b, acao](QObject*) {
            if (b->isEnabled()) (this->*acao)();
        };
    }

    // Choosing a pattern or photo page opens its list.
    const ui::NotifyEvent antes = pgFichaTecnica->OnChange;
    pgFichaTecnica->OnChange = [this, antes](QObject* s) {
        if (antes) antes(s);
        AbreListaDaPagina();
    };
}

void TF_ProdutosDetalhe::AbreListaDaPagina() {
    QWidget* pagina = pgFichaTecnica->ActivePage();
    const double seq = MainTable ? MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat() : 0;
    auto abre = [seq](db::Query& q, const char* parametro, const char* tipo) {
        q.Close();
        q.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = seq;
        q.ParamByName(QLatin1String(parametro)).Value = QLatin1String(tipo);
        q.Open();
    };
    if (!MainTable) return;
    if (pagina == tabPadraoMicrobiologico) abre(Q_PadraoProduto, "TIPO_PADRAO", "M");
    else if (pagina == tabCaracteristicasQualidade) abre(Q_PadraoProduto, "TIPO_PADRAO", "Q");
    else if (pagina == tabCaracteristicasProduto) abre(Q_ImagemFichaTecnica, "TIPO_IMAGEM", "PR");
    else if (pagina == tabFichaEmbalagemPrimaria) abre(Q_ImagemFichaTecnica, "TIPO_IMAGEM", "EP");
    else if (pagina == tabFichaEmbalagemSecundaria) abre(Q_ImagemFichaTecnica, "TIPO_IMAGEM", "ES");
}

// ---------------------------------------------------------------- certificate composition

void TF_ProdutosDetalhe::btnAddCertificadoClick() {
    F_ProdutosDetalheComposicaoCertificado->NovoRegistro(Q_Composicao_Certificado);
}
void TF_ProdutosDetalhe::btnAlteraCertificadoClick() {
    F_ProdutosDetalheComposicaoCertificado->AlteraRegistro(Q_Composicao_Certificado);
}
void TF_ProdutosDetalhe::btnExcluiCertificadoClick() {
    F_ProdutosDetalheComposicaoCertificado->ExcluiRegistro(Q_Composicao_Certificado);
}

void TF_ProdutosDetalhe::Q_Composicao_CertificadoAfterOpen(db::DataSet& ds) {
    ds.FieldByName(QStringLiteral("QUANTIDADE")).DisplayFormat = QStringLiteral("##,###,##0.00");
    ds.FieldByName(QStringLiteral("PERCENTUAL")).DisplayFormat = QStringLiteral("##0.00");
}

void TF_ProdutosDetalhe::Q_Composicao_CertificadoAfterInsert(db::DataSet& ds) {
    ds.FieldByName(QStringLiteral("ID_COMPOSICAO_CERTIFICADO"))
        .SetValue(ProximaSequencia(QStringLiteral("ORVEX_VEN.SQ_COMPOSICAO_CERTIFICADO")));
    ds.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))
        .SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat());
}

void TF_ProdutosDetalhe::Q_Composicao_CertificadoBeforePost(db::DataSet& ds) {
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_SOMA_CERTIFICADO));
    q.ParamByName(QStringLiteral("sequencial_produto")).Value =
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    q.Open();
    const double soma = q.FieldByName(QStringLiteral("PERCENTUAL")).AsFloat();
    const double anterior = ds.State() == db::DataSetState::Insert || !F_ProdutosDetalheComposicaoCertificado
                                ? 0
                                : F_ProdutosDetalheComposicaoCertificado->porcentagem_anterior;
    if (produto::ficha::PercentualUltrapassa(soma, anterior, ds.FieldByName(QStringLiteral("PERCENTUAL")).AsFloat())) {
        app::MessageDlg(QStringLiteral("Porcentagem não deve ultrapassar a 100% !"), app::MsgType::Information, app::mbOK);
        orvex::Abort();
    }
}

// ---------------------------------------------------------------- nutrition table

void TF_ProdutosDetalhe::b_adiciona_tabela_Click() {
    F_ProdutosDetalheTabelaNutricional->NovoRegistro(Q_Tabela_Nutricional);
}
void TF_ProdutosDetalhe::b_Modifica_tabela_Click() {
    F_ProdutosDetalheTabelaNutricional->AlteraRegistro(Q_Tabela_Nutricional);
}
void TF_ProdutosDetalhe::b_Exclui_tabela_Click() {
    F_ProdutosDetalheTabelaNutricional->ExcluiRegistro(Q_Tabela_Nutricional);
}

void TF_ProdutosDetalhe::b_copiar_Click() {
    const double seq = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    const QVariant origem = PesquisaProduto(Sql(SQL_PRODUTOS_OUTROS, seq));
    Contexto.GravaProdutoPrimeiro();
    if (!origem.isValid() || origem.isNull()) return;
    ExecutaComando(QString::fromUtf8(SQL_COPIA_NUTRICIONAL),
                   {{QStringLiteral("sequencial_produto"), MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat()},
                    {QStringLiteral("sequencial_produto_origem"), origem.toDouble()}});
    Contexto.Reabre(Q_Tabela_Nutricional);
}

void TF_ProdutosDetalhe::Q_Tabela_NutricionalAfterInsert(db::DataSet& ds) {
    const double seq = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    ds.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetValue(seq);
    ds.FieldByName(QStringLiteral("ID_TABELA_NUTRICIONAL"))
        .SetValue(ProximaSequencia(QStringLiteral("ORVEX_VEN.SQ_TABELA_NUTRICIONAL")));
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_PROXIMO_CODIGO_NUTRICIONAL));
    q.ParamByName(QStringLiteral("sequencial_produto")).Value = seq;
    q.Open();
    ds.FieldByName(QStringLiteral("CODIGO")).SetValue(q.FieldByName(QStringLiteral("CODIGO")).AsFloat());
}

// ---------------------------------------------------------------- label registrations

namespace {

// Runs one operation on a label-registration window made for it and freed when it ends; the
// technical-sheet revision is renewed after it, whatever the user did in the window, unless
// the operation failed.
void OperacaoRotulo(TF_ProdutosDetalhe& editor, const std::function<void(TF_ProdutosDetalhe_Rotulo&)>& operacao) {
    auto* janela = ui::Form::Create<TF_ProdutosDetalhe_Rotulo>(editor, editor.DS_RegistroRotulo);
    orvex::ScopeExit libera([janela] { janela->Free(); });
    operacao(*janela);
    editor.Lista.atualizaNumeroRevisaoFichaTecnica(
        editor.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat());
}

}  // namespace

void TF_ProdutosDetalhe::pbtNovoRotuloClick() {
    OperacaoRotulo(*this, [this](TF_ProdutosDetalhe_Rotulo& j) { j.NovoRegistro(Q_RegistroRotulo); });
}
void TF_ProdutosDetalhe::sbtnAlteraRotuloClick() {
    OperacaoRotulo(*this, [this](TF_ProdutosDetalhe_Rotulo& j) { j.AlteraRegistro(Q_RegistroRotulo); });
}
void TF_ProdutosDetalhe::sbtnExcluiRotuloClick() {
    OperacaoRotulo(*this, [this](TF_ProdutosDetalhe_Rotulo& j) { j.ExcluiRegistro(Q_RegistroRotulo); });
}

void TF_ProdutosDetalhe::Q_RegistroRotuloBeforeOpen(db::DataSet&) {
    Q_RegistroRotulo.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value =
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
}

void TF_ProdutosDetalhe::Q_RegistroRotuloAfterInsert(db::DataSet& ds) {
    ds.FieldByName(QStringLiteral("ID_REGISTRO_ROTULO")).SetValue(ProximaSequencia(QStringLiteral("ORVEX_VEN.SQ_REGISTRO_ROTULO")));
    ds.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))
        .SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat());
}

void TF_ProdutosDetalhe::btnIdiomaClick() { btnIdioma->Click(); }

void TF_ProdutosDetalhe::edtIdiomaExit(QObject*) {
    db::Query& p = *MainTable;
    if (!EmEdicao(p)) return;
    const QString codigo = edtIdioma->text().trimmed();
    if (codigo.isEmpty() || codigo.toDouble() == 0) {
        p.FieldByName(QStringLiteral("DESCRICAO_IDIOMA")).Clear();
        return;
    }
    const QVariant descricao =
        BuscaCampo(QStringLiteral("ORVEX_PCP.IDIOMA"), QStringLiteral("DESCRICAO"), QStringLiteral("ID_IDIOMA"), QString(), codigo);
    if (!descricao.isValid() || descricao.isNull()) {
        app::MessageDlg(QStringLiteral("Idioma não cadastrado no Sistema!"), app::MsgType::Warning, app::mbOK);
        if (ui::CanFocus(edtIdioma)) edtIdioma->setFocus(Qt::OtherFocusReason);
        orvex::Abort();
    }
    p.FieldByName(QStringLiteral("DESCRICAO_IDIOMA")).SetValue(descricao);
}

void TF_ProdutosDetalhe::chkMultiplasEtiquetasClick() { controlaMultiplasEtiquetas(); }

void TF_ProdutosDetalhe::controlaMultiplasEtiquetas() {
    chkMultiplasEtiquetasImrprime->setVisible(chkMultiplasEtiquetas->isChecked());
}

// ---------------------------------------------------------------- quality patterns

namespace {
QString TipoPadrao(const TF_ProdutosDetalhe& e) {
    return e.pgFichaTecnica->ActivePage() == e.tabCaracteristicasQualidade ? QStringLiteral("Q") : QStringLiteral("M");
}
}  // namespace

void TF_ProdutosDetalhe::btnAddMicrobiologicoClick() {
    Q_PadraoProduto.Append();
    ui::GridView* g = TipoPadrao(*this) == u"Q" ? grdCaracteristicasQualidade : grdPadraoMicrobiologico;
    if (ui::CanFocus(g->View())) g->View()->setFocus(Qt::OtherFocusReason);
}

void TF_ProdutosDetalhe::btnAlteraMicrobiologicoClick() {
    if (!Q_PadraoProduto.IsEmpty()) Q_PadraoProduto.Edit();
}

void TF_ProdutosDetalhe::btnExcluiMicrobiologicoClick() {
    if (Q_PadraoProduto.IsEmpty()) return;
    if (app::MessageDlg(MensagemExclusao(), app::MsgType::Confirmation, app::mbYesNo) != app::mrYes) return;
    ExcluiNaHora(Q_PadraoProduto);
}

void TF_ProdutosDetalhe::btnCopiaMicrobiologicoClick() {
    const QString tipo = TipoPadrao(*this);
    const double seq = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    QString sql = Sql(SQL_PRODUTOS_COM_PADRAO, seq);
    if (tipo == u"Q") sql.replace(QStringLiteral("PP.TIPO_PADRAO  = 'M'"), QStringLiteral("PP.TIPO_PADRAO  = 'Q'"));
    const QVariant origem = PesquisaProduto(sql);
    Contexto.GravaProdutoPrimeiro();
    if (!origem.isValid() || origem.isNull()) return;
    orvex::ScopeExit reabre([this, tipo] {
        Q_PadraoProduto.Close();
        Q_PadraoProduto.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value =
            MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
        Q_PadraoProduto.ParamByName(QStringLiteral("TIPO_PADRAO")).Value = tipo;
        Q_PadraoProduto.Open();
    });
    db::Query nome;
    nome.SQL.SetText(QString::fromUtf8(SQL_NOME_PRODUTO));
    nome.ParamByName(QStringLiteral("1")).Value = origem.toDouble();
    nome.Open();
    const QString produto = nome.IsEmpty() ? QString() : nome.FieldAt(0).AsString();
    const QString pergunta = QStringLiteral("Confirma a cópia ") +
                             (tipo == u"Q" ? QStringLiteral("das Características de Qualidade do ")
                                           : QStringLiteral("do Padrão Microbiológico do ")) +
                             produto + QStringLiteral(" ?");
    if (app::MessageDlg(pergunta, app::MsgType::Warning, app::mbYesNo) != app::mrYes) return;
    ExecutaComando(QString::fromUtf8(SQL_COPIA_PADRAO),
                   {{QStringLiteral("SEQUENCIAL_PRODUTO"), MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat()},
                    {QStringLiteral("SEQUENCIAL_PRODUTO_ORIGEM"), origem.toDouble()},
                    {QStringLiteral("TIPO_PADRAO"), tipo}});
}

void TF_ProdutosDetalhe::Q_PadraoProdutoAfterInsert(db::DataSet& ds) {
    ds.FieldByName(QStringLiteral("ID_PADRAO_PRODUTO")).SetValue(ProximaSequencia(QStringLiteral("ORVEX_PCP.SQ_PADRAO_PRODUTO")));
    ds.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))
        .SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat());
    ds.FieldByName(QStringLiteral("TIPO_PADRAO")).SetValue(TipoPadrao(*this));
}

void TF_ProdutosDetalhe::Q_PadraoProdutoAfterPost(db::DataSet&) { EscreveDoPost(Q_PadraoProduto); }

// ---------------------------------------------------------------- photos

namespace {
QString TipoImagemDaPagina(const TF_ProdutosDetalhe& e) {
    QWidget* p = e.pgFichaTecnica->ActivePage();
    if (p == e.tabCaracteristicasProduto) return QStringLiteral("PR");
    if (p == e.tabFichaEmbalagemPrimaria) return QStringLiteral("EP");
    return QStringLiteral("ES");
}
}  // namespace

void TF_ProdutosDetalhe::focaGradeFotos() {
    QWidget* p = pgFichaTecnica->ActivePage();
    ui::GridView* g = p == tabCaracteristicasProduto   ? cxGridFotos
                      : p == tabFichaEmbalagemPrimaria ? cxGridEmbalagensFoto
                                                       : cxGridEmbalagemSecundaria;
    if (!g) return;
    if (ui::CanFocus(g->View())) g->View()->setFocus(Qt::OtherFocusReason);
    g->View()->SetSelectedIndex(0);
}

QString TF_ProdutosDetalhe::identificaTipoImagem(const QString& caminho) {
    return produto::ficha::TipoImagemArquivo(caminho);
}

void TF_ProdutosDetalhe::btnAdicionarFotoProdutoClick() {
    Contexto.GravaProdutoPrimeiro();
    if (EmEdicao(Q_ImagemFichaTecnica)) Q_ImagemFichaTecnica.Post();
    alterouImagem = false;
    caminhoFisicoImagem.clear();
    focaGradeFotos();
    Q_ImagemFichaTecnica.Append();
}

void TF_ProdutosDetalhe::btnAlterarFotoProdutoClick() {
    Contexto.GravaProdutoPrimeiro();
    if (EmEdicao(Q_ImagemFichaTecnica)) Q_ImagemFichaTecnica.Post();
    alterouImagem = false;
    caminhoFisicoImagem.clear();
    if (!Q_ImagemFichaTecnica.IsEmpty()) Q_ImagemFichaTecnica.Edit();
}

void TF_ProdutosDetalhe::btnExcluirFotoProdutoClick() {
    Contexto.GravaProdutoPrimeiro();
    if (Q_ImagemFichaTecnica.IsEmpty()) return;
    if (app::MessageDlg(MensagemExclusao(), app::MsgType::Confirmation, app::mbYesNo) != app::mrYes) return;
    if (Q_ImagemFichaTecnica.State() == db::DataSetState::Insert) {
        Q_ImagemFichaTecnica.Cancel();
        return;
    }
    if (EmEdicao(Q_ImagemFichaTecnica)) Q_ImagemFichaTecnica.Cancel();
    ExcluiNaHora(Q_ImagemFichaTecnica);
}

void TF_ProdutosDetalhe::cxGridDBColumn23PropertiesButtonClick() {
    // Only for a photo row that the add or change button opened, while the grid is editable.
    if (!EmEdicao(Q_ImagemFichaTecnica) || !Direitos.PodeAlterar(pnlBotaoProduto)) return;
    const QString filtro = QStringLiteral("All (*.png);;Portable Network Graphics (*.png)");
    const QString caminho = EscolheArquivoImagem()
                                ? EscolheArquivoImagem()(this, filtro)
                                : QFileDialog::getOpenFileName(this, QString(), QString(), filtro);
    if (caminho.isEmpty() || !QFileInfo::exists(caminho)) return;
    caminhoFisicoImagem = caminho;
    alterouImagem = true;
    const QString tipo = identificaTipoImagem(caminho);
    QByteArray bytes;
    const std::optional<QString> recusa = tipo != u"PNG" ? produto::ficha::MensagemImagemNaoPng(tipo)
                                                          : produto::ficha::LeImagemPng(caminho, bytes);
    if (recusa) {
        app::MessageDlg(*recusa, app::MsgType::Confirmation, app::mbOK);
        alterouImagem = false;
        return;
    }
    if (!DS_ImagemFichaTecnica.Edit()) return;
    Q_ImagemFichaTecnica.FieldByName(QStringLiteral("NOME_ARQUIVO")).SetValue(QFileInfo(caminho).fileName());
}

void TF_ProdutosDetalhe::Q_ImagemFichaTecnicaAfterInsert(db::DataSet& ds) {
    ds.FieldByName(QStringLiteral("TIPO_IMAGEM")).SetValue(TipoImagemDaPagina(*this));
    ds.FieldByName(QStringLiteral("ID_IMAGENS_FICHA_TECNICA"))
        .SetValue(ProximaSequencia(QStringLiteral("ORVEX_PCP.SQ_IMAGENS_FICHA_TECNICA")));
    ds.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))
        .SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat());
}

void TF_ProdutosDetalhe::Q_ImagemFichaTecnicaBeforePost(db::DataSet& ds) {
    auto recusa = [](const char* texto) {
        app::MessageDlg(QString::fromUtf8(texto), app::MsgType::Warning, app::mbOK);
        orvex::Abort();
    };
    if (ds.FieldByName(QStringLiteral("DESCRICAO")).AsString().trimmed().isEmpty())
        recusa("Atenção! É Obrigatório Informar a Descrição da Foto. Por favro verifique.");
    if (ds.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString().trimmed().isEmpty())
        recusa("Atenção! É Obrigatório Informar a Foto do Produto. Por favro verifique.");
    // The picture is read and checked now, before anything is written: a file deleted or
    // replaced since it was chosen keeps the row from being posted, and the row waits, as
    // typed, for another file.
    imagemLida.clear();
    if (!alterouImagem) return;
    if (const std::optional<QString> erro = produto::ficha::LeImagemPng(caminhoFisicoImagem, imagemLida)) {
        imagemLida.clear();
        app::MessageDlg(*erro, app::MsgType::Warning, app::mbOK);
        orvex::Abort();
    }
}

void TF_ProdutosDetalhe::Q_ImagemFichaTecnicaAfterPost(db::DataSet& ds) {
    if (!alterouImagem) return EscreveDoPost(Q_ImagemFichaTecnica);
    // The row and its picture are written together, or neither; a row whose write failed goes
    // back to edit with what was typed.
    try {
        db::TransactionGuard t(*Q_ImagemFichaTecnica.GetDatabase());
        Q_ImagemFichaTecnica.ApplyUpdates();
        Q_ImagemFichaTecnica.GetDatabase()->ExecSQL(
            QString::fromUtf8(SQL_IMAGEM_ARQUIVO),
            {{QStringLiteral("ARQUIVO"), imagemLida},
             {QStringLiteral("ID_IMAGENS_FICHA_TECNICA"), ds.FieldByName(QStringLiteral("ID_IMAGENS_FICHA_TECNICA")).AsFloat()}});
        t.Commit();
    } catch (...) {
        try {
            Q_ImagemFichaTecnica.ResumeEdit();
        } catch (...) {
        }
        throw;
    }
    Q_ImagemFichaTecnica.CommitUpdates();
    alterouImagem = false;
    imagemLida.clear();
}

void TF_ProdutosDetalhe::btnAbrirFotoProdutoClick() {
    if (EmEdicao(Q_ImagemFichaTecnica)) Q_ImagemFichaTecnica.Post();
    auto naoLocalizada = [] {
        app::MessageDlg(
            QStringLiteral("Atenção! Não foi possivem abrir a imagem ou imagem não localizada. Por favro verifique."),
            app::MsgType::Warning, app::mbOK);
    };
    const qint64 id = Q_ImagemFichaTecnica.Active() && !Q_ImagemFichaTecnica.IsEmpty()
                          ? Q_ImagemFichaTecnica.FieldByName(QStringLiteral("ID_IMAGENS_FICHA_TECNICA")).AsLargeInt()
                          : 0;
    if (id <= 0) return naoLocalizada();
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_IMAGEM_LE));
    q.ParamByName(QStringLiteral("ID_IMAGENS_FICHA_TECNICA")).Value = double(id);
    q.Open();
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("ARQUIVO")).IsNull()) return naoLocalizada();
    const QByteArray bytes = q.FieldByName(QStringLiteral("ARQUIVO")).AsBytes();
    const QString pasta = produto::ficha::PastaTemporariaImagens();
    if (pasta.isEmpty()) return naoLocalizada();
    const QString caminho = pasta + QLatin1Char('/') + produto::ficha::NomeArquivoTemporario(id, bytes);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) return naoLocalizada();
    f.close();
    QString erro;
    if (!TF_Print_Form5::AbreArquivo(caminho, erro)) naoLocalizada();
}
