#include "catalogue/produto/editor/filhas/ProdutosDetalheComposicao.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

#include "C_PesquisaGlobal.h"
#include "C_PesquisaGlobal2.h"
#include "U_ORVEX.h"
#include "U_ORVEX_Controles.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "core/Exceptions.h"
#include "db/OneRow.h"

namespace {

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

// The product search of the composition window: the product itself and a product that has it
// as a similar product are not offered.
const char* const SQL_PESQUISA_PRODUTO = R"(SELECT /*PRG# 1836*/ descricao "Descrição", Codigo_produto "Código" 
FROM ORVEX_ven.produto 
WHERE descricao like :wordsearch 
  AND sequencial_produto <> :sequencial_produto
  AND NOT EXISTS (SELECT 1 FROM orvex_ven.grupo_produto g
                   WHERE g.sequencial_produto = produto.sequencial_produto
                     AND g.produto_substituido = :sequencial_produto))";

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

const char* const SQL_ALMOXARIFADO_PERMITIDO = R"(--almoxarifado padrão 
SELECT /*PRG# 1836*/ a.Nome "Descrição", a.Codigo_Almoxarifado "Código" 
  FROM ORVEX_Mat.v_Almoxarifado a,  
       orvex_mat.material m,      
       orvex_ven.produto p        
 WHERE m.codigo_almoxarifado = a.codigo_almoxarifado   
   AND m.codigo_material = p.codigo_material           
   AND p.sequencial_produto = :sequencial_produto      
   AND a.codigo_almoxarifado = :codigo_almoxarifado
UNION                                                  
--Depósitos                                             
SELECT a.Nome "Descrição", a.Codigo_Almoxarifado "Código"   
  FROM ORVEX_MAT.ESTOQUE E,                                 
       orvex_mat.v_almoxarifado a,                            
       orvex_ven.produto p                                  
 WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO        
   AND e.codigo_material = p.codigo_material                
   AND p.sequencial_produto = :sequencial_produto           
   AND a.codigo_almoxarifado = :codigo_almoxarifado)";

// The sum of the other rows' shares in the warehouse; the row's own share is added to it, and
// both sides rounded, in exact decimals.
const char* const SQL_SOMA_PESOS = R"(SELECT orvex.arredonda_valor(COALESCE(s.percentual, 0) + CAST(:percentual_peso AS numeric), 2)
       > orvex.arredonda_valor(100, 2) EXCEDE
  FROM (
SELECT /*PRG# 1737*/ SUM(nvl(c.percentual_peso,0)) percentual
  FROM orvex_ven.composicao c,
       orvex_mat.almoxarifado a
 WHERE c.sequencial_produto = :sequencial_produto
   AND c.codigo_almoxarifado = a.codigo_almoxarifado
   AND a.codigo_almoxarifado = :codigo_almoxarifado
   AND c.sequencial_composicao <> :sequencial_composicao
       ) s)";

const char* const SQL_COMPONENTE = R"(SELECT /*PRG# 1737*/ Codigo_Produto, Descricao, apuracao_quantidade_expedida, sequencial_produto
  FROM orvex_ven.produto p
 WHERE p.codigo_produto = :codigo_produto_filho)";

const char* const SQL_PRODUTO_PROIBIDO = R"(SELECT 1
  FROM orvex_ven.grupo_produto g
 WHERE g.sequencial_produto = :filho
   AND g.produto_substituido = :produto)";

const char* const SQL_TEM_GRUPO = R"(SELECT * 
  FROM orvex_ven.grupo_produto c 
 WHERE c.sequencial_produto = :sequencial_produto )";

const char* const SQL_TEM_COMPOSICAO = R"(SELECT * 
  FROM orvex_ven.composicao c 
 WHERE c.sequencial_produto = :sequencial_produto )";

const char* const SQL_GRUPO_PRODUTO = R"(select /*PRG# 1737*/ gp.*,
       pr.codigo_produto,
       pr.descricao descricao_produto
  from orvex_ven.grupo_produto gp,
       orvex_ven.produto pr
 where pr.sequencial_produto = gp.produto_substituido
   and gp.sequencial_produto = :sequencial_produto)";

const char* const SQL_GRUPO_PRODUTO_INSERE = R"(insert /*PRG# 1737*/ into orvex_ven.grupo_produto
  (id_grupo_produto, sequencial_produto, produto_substituido)
values
  (:id_grupo_produto, :sequencial_produto, :produto_substituido))";

const char* const SQL_GRUPO_PRODUTO_EXCLUI = R"(delete /*PRG# 1737*/ from orvex_ven.grupo_produto
 where id_grupo_produto = :old_id_grupo_produto)";

const char* const SQL_GRUPO_REFRESCA = R"(SELECT /*PRG# 1737*/ codigo_produto, descricao FROM orvex_ven.produto 
 WHERE sequencial_produto = :sequencial_produto )";

// {SEQUENCIAL_PRODUTO}: the product's key written as a number.
const char* const SQL_PESQUISA_SIMILAR =
    R"(SELECT /*PRG# 1737*/ p.codigo_produto "Código", p.descricao "Descrição", p.sequencial_produto "Sequencial" FROM orvex_ven.produto p WHERE not exists (select 1 from orvex_ven.grupo_produto g  where g.produto_substituido = p.sequencial_produto     and g.sequencial_produto  = {SEQUENCIAL_PRODUTO}) AND p.sequencial_produto <> {SEQUENCIAL_PRODUTO})";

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

// The product itself is not offered.
const char* const SQL_PESQUISA_RASTREABILIDADE =
    R"( SELECT /*PRG #7877 */ p.codigo_produto "Código"                                        ,p.descricao "Descrição"                        FROM orvex_ven.produto p                                       WHERE sequencial_produto not in (SELECT sequencial_produto_filho                      FROM orvex_ven.composicao_rastreabilidade cr                     WHERE cr.sequencial_produto = {SEQUENCIAL_PRODUTO}) AND p.sequencial_produto <> {SEQUENCIAL_PRODUTO} ORDER BY p.descricao)";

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

const char* const SQL_PESQUISA_PALLET =
    R"(SELECT /*PRG# 1737*/ p.descricao "Produto", p.codigo_produto "Código" FROM ORVEX_ven.produto p  where not exists (select 1 from orvex_ven.produto_similar_pallet s                     where s.sequencial_produto_filho = p.sequencial_produto                       AND s.sequencial_produto = {SEQUENCIAL_PRODUTO})   and p.sequencial_produto <> {SEQUENCIAL_PRODUTO})";

const char* const SQL_PALLET_INSERE = R"(  INSERT /*PRG# 1737*/ INTO orvex_ven.produto_similar_pallet
     (id_produto_similar_pallet, sequencial_produto, sequencial_produto_filho)
   VALUES
     (nextval('orvex_ven.sq_Produto_similar_pallet'), :sequencial_produto, :sequencial_produto_filho))";

const char* const SQL_PALLET_EXCLUI = R"(  delete from orvex_ven.produto_similar_pallet 
   where id_produto_similar_pallet = :id_produto_similar_pallet )";

db::Database& Banco() {
    db::Query q;
    return *q.GetDatabase();
}

bool TemLinhas(const char* sql, double sequencialProduto) {
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(sql));
    q.ParamByName(QStringLiteral("sequencial_produto")).Value = sequencialProduto;
    q.Open();
    return !q.IsEmpty();
}

// A number written into SQL text (a key the program read, never a typed value).
QString Numero(double v) { return QString::number(v, 'f', 0); }

QString ComChave(const char* sql, double sequencialProduto) {
    return QString::fromUtf8(sql).replace(QStringLiteral("{SEQUENCIAL_PRODUTO}"), Numero(sequencialProduto));
}

// A decimal as its shortest text, so that 40.004 reaches the server as 40.004.
QString Decimal(const db::Field& f) {
    if (f.IsNull()) return QStringLiteral("0");
    return QString::number(f.AsFloat(), 'g', QLocale::FloatingPointShortest);
}

// The row of the fields' grid in which a control stands (its label's row).
int LinhaDe(QWidget* controle) {
    auto* g = qobject_cast<QGridLayout*>(controle->parentWidget()->layout());
    for (int i = 0; i < g->count(); ++i) {
        QLayoutItem* it = g->itemAt(i);
        const bool aqui = it->widget() == controle || (it->layout() && it->layout()->indexOf(controle) >= 0);
        if (!aqui) continue;
        int linha = 0, coluna = 0, ls = 0, cs = 0;
        g->getItemPosition(i, &linha, &coluna, &ls, &cs);
        return linha;
    }
    return 0;
}

bool Vazio(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace

// ---------------------------------------------------------------- rules

namespace produto::composicao {

QString RecusaAlmoxarifado(db::DataSet& c) {
    const auto r = db::ReadZeroOrOneRow(
        Banco(), QStringLiteral("SELECT 1 FROM (") + QString::fromUtf8(SQL_ALMOXARIFADO_PERMITIDO) + QStringLiteral("\n) x LIMIT 1"),
        {{QStringLiteral("sequencial_produto"), c.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value()},
         {QStringLiteral("codigo_almoxarifado"), c.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).Value()}});
    if (r) return {};
    return QStringLiteral("ATENÇÃO: Almoxarifado inexistente ou não permitido ! É necessário informar o Almoxarifado "
                          "Padrão ou algum pertencente aos Depósitos!");
}

QString RecusaSomaPesos(db::DataSet& c) {
    const db::RowValues r = db::ReadOneRow(
        Banco(), QString::fromUtf8(SQL_SOMA_PESOS),
        {{QStringLiteral("percentual_peso"), Decimal(c.FieldByName(QStringLiteral("PERCENTUAL_PESO")))},
         {QStringLiteral("sequencial_produto"), c.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value()},
         {QStringLiteral("codigo_almoxarifado"), c.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).Value()},
         {QStringLiteral("sequencial_composicao"), c.FieldByName(QStringLiteral("SEQUENCIAL_COMPOSICAO")).Value()}});
    if (!r.Value(QStringLiteral("EXCEDE")).toBool()) return {};
    return QStringLiteral("A soma dos Percentuais para este produto e almoxarifado ") +
           c.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).AsString() + QStringLiteral(" não pode ultrapassar 100%!");
}

bool ProdutoProibido(double produto, double filho) {
    if (produto == filho) return true;
    return db::ReadZeroOrOneRow(Banco(), QString::fromUtf8(SQL_PRODUTO_PROIBIDO),
                                {{QStringLiteral("filho"), filho}, {QStringLiteral("produto"), produto}})
        .has_value();
}

QString RecusaComponente(db::DataSet& c) {
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_COMPONENTE));
    q.ParamByName(QStringLiteral("codigo_produto_filho")).SetAsString(c.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString());
    q.Open();
    if (q.IsEmpty()) throw orvex::Exception(QStringLiteral("Produto não encontrado!"));
    const double filho = q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    if (ProdutoProibido(c.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat(), filho))
        return QStringLiteral("O produto não pode fazer parte da sua própria composição!");
    // The component is the product the code names.
    db::Field& f = c.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO_FILHO"));
    if (f.AsFloat() != filho) f.SetValue(filho);
    return {};
}

bool FaltaPercentualPeso(db::DataSet& c, bool romaneioComposicao) {
    const db::Field& f = c.FieldByName(QStringLiteral("PERCENTUAL_PESO"));
    const bool novo = c.State() == db::DataSetState::Insert;
    const QVariant antigo = f.OldValue();
    const bool mudou = novo || Vazio(antigo) != f.IsNull() || antigo.toDouble() != f.AsFloat();
    return mudou && f.AsFloat() == 0 && !romaneioComposicao;
}

}  // namespace produto::composicao

// ---------------------------------------------------------------- the record window

using namespace produto::montagem;

TF_ProdutosDetalheComposicaoProduto::TF_ProdutosDetalheComposicaoProduto(TF_ProdutosDetalhe& editor, QWidget* owner)
    : TF_ProdutosDetalheFilha(owner, QStringLiteral("F_ProdutosDetalheComposicaoProduto"),
                              QStringLiteral("Detalhes Composição Produto"), editor.DS_Composicao),
      Editor(editor) {
    SetClientSize(560, 300);
    db::DataSource* f = &Fonte;
    DBEdit2 = Linha(Campos, "Label1", "Produto", Edita(Campos, "DBEdit2", f, "CODIGO_PRODUTO"), 90);
    b_material = new ui::SpeedButton(Campos, QStringLiteral("b_material"), QStringLiteral("..."));
    b_material->setFixedWidth(24);
    AoLado(DBEdit2, b_material);
    DBText1 = new ui::DBText(Campos, QStringLiteral("DBText1"));
    DBText1->Bind(f, QStringLiteral("DESCRICAO"));
    qobject_cast<QGridLayout*>(Campos->layout())->addWidget(DBText1, LinhaDe(DBEdit2), 2);
    DBEdit3 = Linha(Campos, "Label2", "Quantidade", Edita(Campos, "DBEdit3", f, "QUANTIDADE"), 110);
    DBCheckBox1 = Linha(Campos, "Label3", nullptr, Marca(Campos, "DBCheckBox1", "Bonificado", f, "BONIFICADO"));
    DBEdit4 = Linha(Campos, "Label4", "Participação Financeira", Edita(Campos, "DBEdit4", f, "PERCENTUAL_FINANCEIRO"), 80);
    DBEdit5 = Linha(Campos, "Label5", "Percentual Peso", Edita(Campos, "DBEdit5", f, "PERCENTUAL_PESO"), 80);
    {
        auto* g = qobject_cast<QGridLayout*>(Campos->layout());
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

    using produto::filhas::LigaBusca;
    LigaBusca(
        DBEdit2, b_material, f, QStringLiteral("CODIGO_PRODUTO"),
        [this] {
            F_PesquisaGlobal->Query->Close();
            F_PesquisaGlobal->Query->SQL.Clear();
            F_PesquisaGlobal->Query->SQL.SetText(QString::fromUtf8(SQL_PESQUISA_PRODUTO));
            F_PesquisaGlobal->Query->ParamByName(QStringLiteral("sequencial_produto")).Value =
                Editor.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
            F_PesquisaGlobal->ResultField = 2;
            F_PesquisaGlobal->WordSearch = true;
            return F_PesquisaGlobal->Open();
        },
        [this](QObject* s) { DBEdit2Exit(s); });
    LigaBusca(
        DBEdit1, b_almoxarifado, f, QStringLiteral("CODIGO_ALMOXARIFADO"),
        [this] {
            F_PesquisaGlobal->Query->Close();
            F_PesquisaGlobal->Query->SQL.Clear();
            F_PesquisaGlobal->Query->SQL.SetText(QString::fromUtf8(SQL_PESQUISA_ALMOXARIFADO));
            F_PesquisaGlobal->Query->ParamByName(QStringLiteral("sequencial_produto")).Value =
                Editor.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
            F_PesquisaGlobal->ResultField = 2;
            F_PesquisaGlobal->WordSearch = true;
            return F_PesquisaGlobal->Open();
        },
        [this](QObject* s) { DBEdit1Exit(s); });
    SetActiveControl(DBEdit2);
}

void TF_ProdutosDetalheComposicaoProduto::b_materialClick() { b_material->Click(); }
void TF_ProdutosDetalheComposicaoProduto::b_almoxarifadoClick() { b_almoxarifado->Click(); }

void TF_ProdutosDetalheComposicaoProduto::DBEdit2Exit(QObject*) {
    db::Query& c = Editor.Q_Composicao;
    if (c.State() != db::DataSetState::Insert && c.State() != db::DataSetState::Edit) return;
    const QString codigo = c.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString().trimmed();
    const QVariant descricao = BuscaCampo(QStringLiteral("ORVEX_ven.Produto"), QStringLiteral("Descricao"),
                                          QStringLiteral("Codigo_Produto"), QString(), codigo);
    c.FieldByName(QStringLiteral("DESCRICAO")).SetValue(descricao);
    if (Vazio(descricao)) return;
    const QVariant seq = BuscaCampo(QStringLiteral("ORVEX_VEN.PRODUTO"), QStringLiteral("SEQUENCIAL_PRODUTO"),
                                    QStringLiteral("CODIGO_PRODUTO"), QString(), codigo);
    if (Vazio(seq)) {
        app::MessageDlg(QStringLiteral("Produto não encontrado! "), app::MsgType::Error, app::mbOK);
        orvex::Abort();
    }
    if (produto::composicao::ProdutoProibido(Editor.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat(),
                                             seq.toDouble())) {
        app::MessageDlg(QStringLiteral("O produto não pode fazer parte da sua própria composição!"), app::MsgType::Error,
                        app::mbOK);
        if (ui::CanFocus(DBEdit2)) FocaControle(DBEdit2);
        orvex::Abort();
    }
    c.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO_FILHO")).SetValue(seq.toDouble());
}

void TF_ProdutosDetalheComposicaoProduto::DBEdit1Exit(QObject*) {
    db::Query& c = Editor.Q_Composicao;
    if (c.State() != db::DataSetState::Insert && c.State() != db::DataSetState::Edit) return;
    c.FieldByName(QStringLiteral("NOME")).SetValue(BuscaCampo(QStringLiteral("ORVEX_MAT.v_almoxarifado"),
                                                              QStringLiteral("Nome"), QStringLiteral("Codigo_Almoxarifado"),
                                                              QString(), c.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).Value()));
}

// ---------------------------------------------------------------- the editor's lists

using namespace produto::filhas;

void TF_ProdutosDetalhe::MontaComposicao() {
    auto prepara = [](db::Query& q, const char* nome, const char* sql) {
        q.Name = QLatin1String(nome);
        q.SQL.SetText(QString::fromUtf8(sql));
    };
    PreparaConsulta(Q_Composicao, Upd_Composicao, "Q_Composicao", SQL_COMPOSICAO, SQL_COMPOSICAO_INSERE,
                    SQL_COMPOSICAO_ALTERA, SQL_COMPOSICAO_EXCLUI);
    Q_Composicao.AfterInsert = [this](db::DataSet& ds) { Q_ComposicaoAfterInsert(ds); };
    Q_Composicao.AfterOpen = [this](db::DataSet& ds) { Q_ComposicaoAfterOpen(ds); };
    Q_Composicao.BeforePost = [this](db::DataSet& ds) { Q_ComposicaoBeforePost(ds); };
    Q_Composicao.AfterPost = [this](db::DataSet& ds) { Q_ComposicaoAfterPost(ds); };

    PreparaConsulta(Q_Grupo_Produto, Upd_Grupo_Produto, "Q_Grupo_Produto", SQL_GRUPO_PRODUTO, SQL_GRUPO_PRODUTO_INSERE,
                    nullptr, SQL_GRUPO_PRODUTO_EXCLUI);
    Q_Grupo_Produto.AfterInsert = [this](db::DataSet& ds) { Q_Grupo_ProdutoAfterInsert(ds); };
    Q_Grupo_Produto.BeforePost = [this](db::DataSet& ds) { Q_Grupo_ProdutoBeforePost(ds); };
    Q_Grupo_Produto.AfterPost = [this](db::DataSet& ds) { Q_Grupo_ProdutoAfterPost(ds); };

    PreparaConsulta(Q_ComposicaoRastreabilidade, Upd_ComposicaoRastreabilidade, "Q_ComposicaoRastreabilidade",
                    SQL_RASTREABILIDADE, SQL_RASTREABILIDADE_INSERE, nullptr, SQL_RASTREABILIDADE_EXCLUI);
    Q_ComposicaoRastreabilidade.AfterInsert = [this](db::DataSet& ds) { Q_ComposicaoRastreabilidadeAfterInsert(ds); };

    prepara(Q_Similar_Pallet, "Q_Similar_Pallet", SQL_SIMILAR_PALLET);
    Q_Similar_Pallet.ReadOnly = true;

    F_ProdutosDetalheComposicaoProduto = Contexto.CriaJanela<TF_ProdutosDetalheComposicaoProduto>(*this);

    // The show opens them in this order.
    Contexto.RegistraConsulta(Q_Composicao, Chave::Produto);
    Contexto.RegistraConsulta(Q_Grupo_Produto, Chave::Produto);
    Contexto.RegistraConsulta(Q_Similar_Pallet, Chave::Produto);
    Contexto.RegistraConsulta(Q_ComposicaoRastreabilidade, Chave::Produto);

    // "Comercial" › "Composição": the composition, then the traceability composition.
    {
        ListaFilha d{F_Produto_Detalhe_Cortes, "grdComposicao", "grdComposicaoDBTableView1", &DS_Composicao};
        d.colunas = {{"CODIGO_ALMOXARIFADO", "Almoxarifado", 90},
                     {"CODIGO_PRODUTO", "Produto", 80},
                     {"DESCRICAO", "Descrição", 260},
                     {"QUANTIDADE", "Quantidade", 100, true, true, "##,###,##0.00"},
                     {"PERCENTUAL_FINANCEIRO", "%Financeiro", 90, true, true, "##0.00"},
                     {"PERCENTUAL_PESO", "% Peso", 80, true, true, "##0.00"}};
        d.operacoes = {{"b_add_composicao", "Adiciona", GravaProduto::Antes, [this] { b_add_composicao_Click(); }},
                       {"b_modifica_composicao", "Modifica", GravaProduto::Antes, [this] { b_modifica_composicao_Click(); }},
                       {"b_exclui_composicao", "Exclui", GravaProduto::Nao, [this] { b_exclui_composicao_Click(); }}};
        d.menu = "PopupMenu4";
        d.itens = {{"Adiciona4", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
                   {"Modifica4", "Modifica", QKeySequence(Qt::Key_Return), 1},
                   {"Exclui4", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), 2}};
        d.duploClique = 1;
        const ListaMontada m = MontaLista(Contexto, tabComposicao, d);
        b_add_composicao = m.botoes[0];
        b_modifica_composicao = m.botoes[1];
        b_exclui_composicao = m.botoes[2];
        grdComposicao = m.grade;
        PopupMenu4 = m.menu;
    }
    {
        ListaFilha d{Panel7, "grdComposicaoRastreabilidade", "grdComposicaoRastreabilidadeDBTableView1",
                     &DS_ComposicaoRastreabilidade};
        d.titulo = "Composição Rastreabilidade";
        d.colunas = {{"CODIGO_PRODUTO", "Produto", 80}, {"DESCRICAO", "Descrição", 300}};
        d.operacoes = {{"btnAddComposicaoRast", "Adiciona", GravaProduto::NaOperacao, [this] { btnAddComposicaoRastClick(); }},
                       {"btnExcluiComposicaoRast", "Exclui", GravaProduto::Nao, [this] { btnExcluiComposicaoRastClick(); }}};
        const ListaMontada m = MontaLista(Contexto, tabComposicao, d);
        btnAddComposicaoRast = m.botoes[0];
        btnExcluiComposicaoRast = m.botoes[1];
        grdComposicaoRastreabilidade = m.grade;
        // The base's PopupMenu2 serves this grid: add, a hidden change, delete.
        Adiciona1->OnClick = [this](QObject*) { btnAddComposicaoRast->Click(); };
        Modifica1->SetVisible(false);
        Exclui1->OnClick = [this](QObject*) { btnExcluiComposicaoRast->Click(); };
        ui::PopupMenu::Attach(m.visao, PopupMenu2);
    }
    // "Comercial" › "Similares": the similar products (typed in the row the add button opens),
    // the similar pallets.
    {
        ListaFilha d{pnlBotaoSimilares, "grdSimilares", "grdSimilaresDBTableView1", &DS_Grupo_Produto};
        d.colunas = {{"CODIGO_PRODUTO", "Produto", 90, true, false}, {"DESCRICAO_PRODUTO", "Descrição", 320}};
        d.operacoes = {{"b_add_grupo", "Adiciona", GravaProduto::Antes, [this] { b_add_grupo_Click(); }},
                       {"b_exclui_grupo", "Exclui", GravaProduto::Nao, [this] { b_exclui_grupo_Click(); }}};
        d.menu = "PopupMenu3";
        d.itens = {{"Adiciona3", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
                   {"Exclui3", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), 1}};
        d.editavelNaGrade = true;
        const ListaMontada m = MontaLista(Contexto, tabSimilares, d);
        b_add_grupo = m.botoes[0];
        b_exclui_grupo = m.botoes[1];
        grdSimilares = m.grade;
        PopupMenu3 = m.menu;
        // The product column's search: F3 in the cell.
        m.visao->OnKeyDown = [this, v = m.visao](QObject*, int& key, Qt::KeyboardModifiers) {
            const ui::GridColumn* c = v->SelectedColumn();
            if (key != Qt::Key_F3 || !c || c->FieldName != QLatin1String("CODIGO_PRODUTO") || v->ReadOnly()) return;
            key = 0;
            app::Guard([this] { cxGridDBColumn5PropertiesButtonClick(); });
        };
    }
    {
        ListaFilha d{pnlBotaoSimilaresPallet, "grdSimilaresPallet", "grdSimilaresPalletDBTableView1", &DS_Similar_Pallet};
        d.titulo = "Similares Pallet";
        d.colunas = {{"CODIGO_PRODUTO_FILHO", "Produto", 90}, {"PRODUTO_FILHO", "Descrição", 320}};
        d.operacoes = {
            {"btnAddSimilaresPallet", "Adiciona", GravaProduto::NaOperacao, [this] { btnAddSimilaresPalletClick(); }},
            {"btnExcluiSimilaresPallet", "Exclui", GravaProduto::Nao, [this] { btnExcluiSimilaresPalletClick(); }}};
        d.menu = "PopupMenu11";
        d.itens = {{"Adiciona11", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
                   {"Modifica11", "Modifica", QKeySequence(Qt::Key_Return), -1, true, false},
                   {"Exclui11", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_D), 1}};
        const ListaMontada m = MontaLista(Contexto, tabSimilares, d);
        btnAddSimilaresPallet = m.botoes[0];
        btnExcluiSimilaresPallet = m.botoes[1];
        grdSimilaresPallet = m.grade;
        PopupMenu11 = m.menu;
    }
}

double TF_ProdutosDetalhe::SequencialProduto() const {
    return MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
}

void TF_ProdutosDetalhe::controlaComposicaoSimilares() {
    if (!Dados.vPermissaoProdutoPD) return;
    const double seq = SequencialProduto();
    const bool temGrupo = TemLinhas(SQL_TEM_GRUPO, seq);
    for (ui::SpeedButton* b : {b_add_composicao, b_modifica_composicao, b_exclui_composicao}) b->setEnabled(!temGrupo);
    const bool temComposicao = TemLinhas(SQL_TEM_COMPOSICAO, seq);
    for (ui::SpeedButton* b : {b_add_grupo, b_exclui_grupo}) b->setEnabled(!temComposicao);
}

// ---- composition

void TF_ProdutosDetalhe::b_add_composicao_Click() { F_ProdutosDetalheComposicaoProduto->NovoRegistro(Q_Composicao); }

void TF_ProdutosDetalhe::b_modifica_composicao_Click() {
    if (Q_Composicao.IsEmpty()) return;
    F_ProdutosDetalheComposicaoProduto->AlteraRegistro(Q_Composicao);
}

void TF_ProdutosDetalhe::b_exclui_composicao_Click() {
    if (Q_Composicao.IsEmpty()) return;
    const QVariant empresa = BuscaCampo(QStringLiteral("ORVEX_MAT.almoxarifado"), QStringLiteral("codigo_empresa"),
                                        QStringLiteral("Codigo_Almoxarifado"), QString(),
                                        Q_Composicao.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).Value());
    if (existePedidoExpedido(SequencialProduto(), empresa.toDouble())) orvex::Abort();
    F_ProdutosDetalheComposicaoProduto->ExcluiRegistro(Q_Composicao);
    Q_ComposicaoAfterDelete(Q_Composicao);
}

void TF_ProdutosDetalhe::Q_ComposicaoAfterInsert(db::DataSet& ds) {
    ds.FieldByName(QStringLiteral("SEQUENCIAL_COMPOSICAO")).SetValue(ProximaSequencia(QStringLiteral("ORVEX_VEN.SQ_COMPOSICAO")));
    ds.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetValue(SequencialProduto());
    for (const char* c : {"BAIXA_ESTOQUE", "BONIFICADO", "PERCENTUAL_PESO"}) ds.FieldByName(QLatin1String(c)).SetValue(0);
}

void TF_ProdutosDetalhe::Q_ComposicaoAfterOpen(db::DataSet& ds) {
    ds.FieldByName(QStringLiteral("QUANTIDADE")).DisplayFormat = QStringLiteral("##,###,##0.00");
    for (const char* c : {"PERCENTUAL_FINANCEIRO", "PERCENTUAL_PESO"})
        ds.FieldByName(QLatin1String(c)).DisplayFormat = QStringLiteral("##0.00");
}

void TF_ProdutosDetalhe::Q_ComposicaoBeforePost(db::DataSet& ds) {
    using namespace produto::composicao;
    QString m = RecusaAlmoxarifado(ds);
    if (!m.isEmpty()) {
        app::MessageDlg(m, app::MsgType::Error, app::mbOK);
        ui::DBEdit* e = F_ProdutosDetalheComposicaoProduto->DBEdit1;
        if (F_ProdutosDetalheComposicaoProduto->isVisible() && ui::CanFocus(e)) FocaControle(e);
        orvex::Abort();
    }
    m = RecusaSomaPesos(ds);
    if (m.isEmpty()) m = RecusaComponente(ds);
    if (!m.isEmpty()) {
        app::MessageDlg(m, app::MsgType::Error, app::mbOK);
        orvex::Abort();
    }
    if (FaltaPercentualPeso(ds, MainTable->FieldByName(QStringLiteral("ROMANEIO_COMPOSICAO")).AsInteger() != 0)) {
        app::MessageBox(QStringLiteral("ATENÇÃO: É Necessário informar o Percentual de Peso para a Composição"),
                        QStringLiteral(".:: Advertência ::."), app::MB_ICONWARNING);
        orvex::Abort();
    }
}

void TF_ProdutosDetalhe::Q_ComposicaoAfterPost(db::DataSet&) { controlaComposicaoSimilares(); }

void TF_ProdutosDetalhe::Q_ComposicaoAfterDelete(db::DataSet& ds) {
    if (!ds.IsEmpty()) return;
    // A product whose composition is empty is no longer shipped by its composition.
    db::Query& p = *MainTable;
    if (p.FieldByName(QStringLiteral("ROMANEIO_COMPOSICAO")).AsInteger() == 0) return;
    if (p.State() == db::DataSetState::Browse) p.Edit();
    p.FieldByName(QStringLiteral("ROMANEIO_COMPOSICAO")).SetValue(0);
}

// ---- similar products

void TF_ProdutosDetalhe::b_add_grupo_Click() {
    ui::GridBase* v = grdSimilares->View();
    if (TemLinhas(SQL_TEM_COMPOSICAO, SequencialProduto())) {
        app::MessageDlg(QStringLiteral("Atenção! Não é possivel cadastrar Produtos Similares para este produto pois o "
                                       "mesmo é um produto composto."),
                        app::MsgType::Error, app::mbOK);
        v->SetReadOnly(true);
        return;
    }
    Q_Grupo_Produto.Append();
    v->SetReadOnly(false);
    v->setFocus(Qt::OtherFocusReason);
}

void TF_ProdutosDetalhe::cxGridDBColumn5PropertiesButtonClick() {
    // The picker belongs to the add button: only on the row it opened.
    if (!b_add_grupo->isEnabled() || grdSimilares->View()->ReadOnly()) return;
    Contexto.GravaProdutoPrimeiro();
    if (!F_PesquisaGlobal2) return;
    const QVariant escolhido =
        F_PesquisaGlobal2->Open(ComChave(SQL_PESQUISA_SIMILAR, SequencialProduto()), 3, 2, 1, pgWordSearch);
    if (Vazio(escolhido)) return;
    db::Query& g = Q_Grupo_Produto;
    if (g.State() == db::DataSetState::Browse) {
        if (g.IsEmpty()) g.Append();
        else return;  // a stored row keeps its product
    }
    g.FieldByName(QStringLiteral("PRODUTO_SUBSTITUIDO")).SetValue(escolhido.toDouble());
    g.FieldByName(QStringLiteral("DESCRICAO_PRODUTO"))
        .SetValue(BuscaCampo(QStringLiteral("ORVEX_VEN.PRODUTO"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("SEQUENCIAL_PRODUTO"), QString(), escolhido));
    g.FieldByName(QStringLiteral("CODIGO_PRODUTO")).Clear();
    g.Post();
}

void TF_ProdutosDetalhe::Q_Grupo_ProdutoAfterInsert(db::DataSet& ds) {
    ds.FieldByName(QStringLiteral("ID_GRUPO_PRODUTO")).SetValue(ProximaSequencia(QStringLiteral("orvex_ven.sq_grupo_produto")));
    ds.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetValue(SequencialProduto());
}

void TF_ProdutosDetalhe::Q_Grupo_ProdutoBeforePost(db::DataSet& ds) {
    db::Field& substituido = ds.FieldByName(QStringLiteral("PRODUTO_SUBSTITUIDO"));
    db::Field& codigo = ds.FieldByName(QStringLiteral("CODIGO_PRODUTO"));
    db::Field& descricao = ds.FieldByName(QStringLiteral("DESCRICAO_PRODUTO"));
    if (substituido.IsNull() && Vazio(codigo.Value())) orvex::Abort();
    // The list has no statement that changes a stored row: its product stays as stored.
    if (ds.State() == db::DataSetState::Edit &&
        codigo.AsString().trimmed() != codigo.OldValue().toString().trimmed()) {
        app::MessageDlg(QStringLiteral("Não é possível trocar o produto de um similar já gravado. Exclua o registro e "
                                       "inclua o novo produto."),
                        app::MsgType::Error, app::mbOK);
        orvex::Abort();
    }
    // A code typed into a new row names the similar product (the search button clears it).
    if (!Vazio(codigo.Value()) && (Vazio(descricao.Value()) || ds.State() == db::DataSetState::Insert)) {
        const QVariant seq = BuscaCampo(QStringLiteral("ORVEX_VEN.PRODUTO"), QStringLiteral("SEQUENCIAL_PRODUTO"),
                                        QStringLiteral("CODIGO_PRODUTO"), QString(), codigo.AsString().trimmed());
        if (Vazio(seq)) {
            app::MessageDlg(QStringLiteral("Produto não encontrado!"), app::MsgType::Error, app::mbOK);
            orvex::Abort();
        }
        substituido.SetValue(seq.toDouble());
    }
    if (substituido.AsFloat() == SequencialProduto()) {
        app::MessageDlg(QStringLiteral("O produto não pode ser similar a ele mesmo!"), app::MsgType::Error, app::mbOK);
        orvex::Abort();
    }
    if (const auto r = db::ReadZeroOrOneRow(Banco(), QString::fromUtf8(SQL_GRUPO_REFRESCA),
                                            {{QStringLiteral("sequencial_produto"), substituido.AsFloat()}})) {
        codigo.SetValue(r->Value(QStringLiteral("CODIGO_PRODUTO")));
        descricao.SetValue(r->Value(QStringLiteral("DESCRICAO")));
    }
    if (TemLinhas(SQL_TEM_COMPOSICAO, SequencialProduto())) {
        app::MessageDlg(QStringLiteral("Atneção! Ja existe composição cadastrada para este produto, não é possivel "
                                       "cadastrar produtos similares."),
                        app::MsgType::Error, app::mbOK);
        orvex::Abort();
    }
}

void TF_ProdutosDetalhe::Q_Grupo_ProdutoAfterPost(db::DataSet&) {
    EscreveDoPost(Q_Grupo_Produto);
    controlaComposicaoSimilares();
}

void TF_ProdutosDetalhe::b_exclui_grupo_Click() {
    if (Q_Grupo_Produto.IsEmpty() || TemLinhas(SQL_TEM_COMPOSICAO, SequencialProduto())) return;
    if (app::MessageDlg(QStringLiteral("Deseja excluir registro?"), app::MsgType::Confirmation, app::mbYesNo) != app::mrYes)
        return;
    if (Q_Grupo_Produto.State() == db::DataSetState::Insert) {
        Q_Grupo_Produto.Cancel();
        return;
    }
    ExcluiNaHora(Q_Grupo_Produto);
}

// ---- traceability composition

void TF_ProdutosDetalhe::btnAddComposicaoRastClick() {
    if (!F_PesquisaGlobal2) return;
    const QVariant codigo =
        F_PesquisaGlobal2->Open(ComChave(SQL_PESQUISA_RASTREABILIDADE, SequencialProduto()), 1, 2, 2, pgWordSearch);
    if (Vazio(codigo)) return;
    Contexto.GravaProdutoPrimeiro();
    const QVariant filho = BuscaCampo(QStringLiteral("orvex_ven.produto"), QStringLiteral("sequencial_produto"),
                                      QStringLiteral("codigo_produto"), QString(), codigo);
    if (Vazio(filho) || filho.toDouble() == SequencialProduto()) return;
    db::Query& r = Q_ComposicaoRastreabilidade;
    r.Insert();
    r.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO_FILHO")).SetValue(filho.toDouble());
    r.Post();
    try {
        EscreveNaHora(r);
    } catch (...) {
        try {
            r.CancelUpdates();
        } catch (...) {
        }
        throw;
    }
    Contexto.Reabre(r);
}

void TF_ProdutosDetalhe::Q_ComposicaoRastreabilidadeAfterInsert(db::DataSet& ds) {
    ds.FieldByName(QStringLiteral("ID_COMPOSICAO_RASTREABILIDADE"))
        .SetValue(ProximaSequencia(QStringLiteral("ORVEX_VEN.SQ_COMPOSICAO_RASTREABILIDADE")));
    ds.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetValue(SequencialProduto());
}

void TF_ProdutosDetalhe::btnExcluiComposicaoRastClick() {
    if (Q_ComposicaoRastreabilidade.IsEmpty()) return;
    if (app::MessageDlg(QStringLiteral("Deseja excluir registro?"), app::MsgType::Confirmation, app::mbYesNo) != app::mrYes)
        return;
    ExcluiNaHora(Q_ComposicaoRastreabilidade, [this] { OnCommitProdutosDetalhe(true); });
}

// ---- similar pallets

void TF_ProdutosDetalhe::btnAddSimilaresPalletClick() {
    if (!F_PesquisaGlobal2) return;
    const QVariant codigo = F_PesquisaGlobal2->Open(ComChave(SQL_PESQUISA_PALLET, SequencialProduto()), 2, 1, 1, pgWordSearch);
    if (Vazio(codigo)) return;
    Contexto.GravaProdutoPrimeiro();
    const QVariant filho = BuscaCampo(QStringLiteral("ORVEX_VEN.PRODUTO"), QStringLiteral("SEQUENCIAL_PRODUTO"),
                                      QStringLiteral("CODIGO_PRODUTO"), QString(), codigo);
    if (Vazio(filho)) return;
    ExecutaComando(QString::fromUtf8(SQL_PALLET_INSERE), {{QStringLiteral("sequencial_produto"), SequencialProduto()},
                                                         {QStringLiteral("sequencial_produto_filho"), filho.toDouble()}});
    Contexto.Reabre(Q_Similar_Pallet);
}

void TF_ProdutosDetalhe::btnExcluiSimilaresPalletClick() {
    if (Q_Similar_Pallet.IsEmpty()) return;
    if (app::MessageDlg(QStringLiteral("Deseja excluir o Registro? "), app::MsgType::Confirmation, app::mbYesNo) != app::mrYes)
        return;
    ExecutaComando(QString::fromUtf8(SQL_PALLET_EXCLUI),
                   {{QStringLiteral("id_produto_similar_pallet"),
                     Q_Similar_Pallet.FieldByName(QStringLiteral("ID_PRODUTO_SIMILAR_PALLET")).AsFloat()}});
    Contexto.Reabre(Q_Similar_Pallet);
}
