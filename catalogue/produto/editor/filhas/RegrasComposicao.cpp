/*
 * Decides whether a composition row may be posted and whether composition data may be changed, by
 * putting small queries to the database and turning the answer into a refusal text or a bool. The
 * `Recusa` functions read the row's fields, run one query each and return an empty string when the
 * row passes. The share check locks the product row before it sums, so it belongs inside the
 * transaction that saves the row. The component check also writes to the row: it stores the key of
 * the product found, once the product is accepted. The remaining functions only answer questions
 * about a product.
 */
#include "catalogue/produto/editor/filhas/RegrasComposicao.h"

#include <QLocale>

#include "core/Exceptions.h"
#include "db/OneRow.h"
#include "db/Query.h"

namespace {

// Two sources joined by UNION: the warehouse set on the product's material, and warehouses with a
// stock row for that material. Both halves filter on the same product and warehouse, so a default
// warehouse that also has stock comes out once. A product whose material matches nothing yields no
// row, which the caller reads as a refusal.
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

// The test runs in one direction: it looks for a row of the component that names the composed
// product. With 10 composed of 20, a row (20, 10) forbids it, while a row (10, 20) does not.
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

// DISTINCT keeps the inner select at one row however many shipped items match, as a scalar
// subquery must. NVL turns no match into 0, so the statement returns a row in either case.
const char* const SQL_PEDIDO_EXPEDIDO = R"( SELECT /*PRG# 1737*/ 
    NVL((SELECT DISTINCT 1 
           FROM orvex_ven.item_pedido i, orvex_ven.pedido p 
          WHERE i.sequencial_pedido = p.sequencial_pedido and i.expedido = 1 
            AND i.sequencial_produto = :sequencial_produto 
            and p.codigo_empresa = :codigo_empresa ),0) PRODUTO_EXPEDIDO 
   FROM DUAL )";

// Shared by the composition and similar-product questions. Both statements must name their
// parameter sequencial_produto, and only the presence of a row counts, not its columns.
bool TemLinhas(db::Database& banco, const char* sql, double sequencialProduto) {
    db::Query q(&banco);
    q.SQL.SetText(QString::fromUtf8(sql));
    q.ParamByName(QStringLiteral("sequencial_produto")).Value = sequencialProduto;
    q.Open();
    return !q.IsEmpty();
}

// A decimal as its shortest text, so that 40.004 reaches the server as 40.004.
QString Decimal(const db::Field& f) {
    // A null share counts as 0, as the nvl in the sum does for the stored rows.
    if (f.IsNull()) return QStringLiteral("0");
    return QString::number(f.AsFloat(), 'g', QLocale::FloatingPointShortest);
}

// Blank text counts as empty too, not only a null or invalid value.
bool Vazio(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace

namespace produto::composicao {

// The permitted-warehouse query is wrapped in SELECT 1 with LIMIT 1, so the zero-or-one-row read
// can't meet a second row. No row means refusal.
QString RecusaAlmoxarifado(db::Database& banco, db::DataSet& c) {
    const auto r = db::ReadZeroOrOneRow(
        banco, QStringLiteral("SELECT 1 FROM (") + QString::fromUtf8(SQL_ALMOXARIFADO_PERMITIDO) + QStringLiteral("\n) x LIMIT 1"),
        {{QStringLiteral("sequencial_produto"), c.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value()},
         {QStringLiteral("codigo_almoxarifado"), c.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).Value()}});
    if (r) return {};
    return QStringLiteral("ATENÇÃO: Almoxarifado inexistente ou não permitido ! É necessário informar o Almoxarifado "
                          "Padrão ou algum pertencente aos Depósitos!");
}

// The select is run for its row lock alone and its result is dropped. A key that names no product
// locks nothing.
void TravaProduto(db::Database& banco, const QVariant& sequencialProduto) {
    banco.ExecSQL(QStringLiteral("SELECT 1 FROM orvex_ven.produto WHERE sequencial_produto = :sequencial_produto "
                                 "FOR NO KEY UPDATE"),
                  {{QStringLiteral("sequencial_produto"), sequencialProduto}});
}

// The lock must come before the sum. Read first, two sessions could each miss the other's share
// and together pass 100. The sum has no GROUP BY, so it gives exactly one row even when the
// product has no other shares, and COALESCE makes that empty sum 0. With 60 stored elsewhere, a
// share of 40.004 totals 100.004, rounds to 100.00 and passes; 40.006 rounds to 100.01 and is
// refused.
QString RecusaSomaPesos(db::Database& banco, db::DataSet& c) {
    TravaProduto(banco, c.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value());
    const db::RowValues r = db::ReadOneRow(
        banco, QString::fromUtf8(SQL_SOMA_PESOS),
        {{QStringLiteral("percentual_peso"), Decimal(c.FieldByName(QStringLiteral("PERCENTUAL_PESO")))},
         {QStringLiteral("sequencial_produto"), c.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value()},
         {QStringLiteral("codigo_almoxarifado"), c.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).Value()},
         {QStringLiteral("sequencial_composicao"), c.FieldByName(QStringLiteral("SEQUENCIAL_COMPOSICAO")).Value()}});
    if (!r.Value(QStringLiteral("EXCEDE")).toBool()) return {};
    return QStringLiteral("A soma dos Percentuais para este produto e almoxarifado ") +
           c.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).AsString() + QStringLiteral(" não pode ultrapassar 100%!");
}

// Equal keys answer at once, without a query; the similar-product table is asked only for two
// different products.
bool ProdutoProibido(db::Database& banco, double produto, double filho) {
    if (produto == filho) return true;
    return db::ReadZeroOrOneRow(banco, QString::fromUtf8(SQL_PRODUTO_PROIBIDO),
                                {{QStringLiteral("filho"), filho}, {QStringLiteral("produto"), produto}})
        .has_value();
}

// Has two ways to fail: an unknown code throws, while a forbidden component returns a text, so
// callers must handle both. The child key is written only after both tests, so a refused row keeps
// the one it had.
QString RecusaComponente(db::Database& banco, db::DataSet& c) {
    db::Query q(&banco);
    q.SQL.SetText(QString::fromUtf8(SQL_COMPONENTE));
    q.ParamByName(QStringLiteral("codigo_produto_filho")).SetAsString(c.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString());
    q.Open();
    if (q.IsEmpty()) throw orvex::Exception(QStringLiteral("Produto não encontrado!"));
    const double filho = q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    if (ProdutoProibido(banco, c.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat(), filho))
        return QStringLiteral("O produto não pode fazer parte da sua própria composição!");
    // The component is the product the code names.
    db::Field& f = c.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO_FILHO"));
    // Assigned only when it differs, so a row that already points to this product is left alone.
    if (f.AsFloat() != filho) f.SetValue(filho);
    return {};
}

// An untouched row is let through even if its stored share is 0. A change is a new row, a switch
// between null and a value, or a different number. From 25 to 0 counts, and so does null to 0,
// although both would read as the number 0; 0 left at 0 does not.
bool FaltaPercentualPeso(db::DataSet& c, bool romaneioComposicao) {
    const db::Field& f = c.FieldByName(QStringLiteral("PERCENTUAL_PESO"));
    const bool novo = c.State() == db::DataSetState::Insert;
    const QVariant antigo = f.OldValue();
    const bool mudou = novo || Vazio(antigo) != f.IsNull() || antigo.toDouble() != f.AsFloat();
    return mudou && f.AsFloat() == 0 && !romaneioComposicao;
}

bool TemComposicao(db::Database& banco, double sequencialProduto) {
    return TemLinhas(banco, SQL_TEM_COMPOSICAO, sequencialProduto);
}

bool TemSimilares(db::Database& banco, double sequencialProduto) { return TemLinhas(banco, SQL_TEM_GRUPO, sequencialProduto); }

// These two set only the SQL text; the caller still binds sequencial_produto and opens the query.
// They share their statements with TemComposicao and TemSimilares, so both routes give the same
// answer.
void PreparaTemComposicao(db::Query& q) { q.SQL.SetText(QString::fromUtf8(SQL_TEM_COMPOSICAO)); }
void PreparaTemSimilares(db::Query& q) { q.SQL.SetText(QString::fromUtf8(SQL_TEM_GRUPO)); }

bool existePedidoExpedido(db::Database& banco, double sequencialProduto, double codigoEmpresa) {
    db::Query q(&banco);
    q.SQL.SetText(QString::fromUtf8(SQL_PEDIDO_EXPEDIDO));
    q.ParamByName(QStringLiteral("sequencial_produto")).Value = sequencialProduto;
    q.ParamByName(QStringLiteral("codigo_empresa")).Value = codigoEmpresa;
    q.Open();
    // Read without an empty check, because the statement yields a row even when nothing was
    // shipped.
    return q.FieldByName(QStringLiteral("PRODUTO_EXPEDIDO")).AsFloat() != 0;
}

QString MensagemPedidoExpedido(const QString& codigoProduto) {
    return QStringLiteral("Atenção! A Composição não pode ser excluída!\nExistem Pedidos Expedidos com o Produto ") +
           codigoProduto + QStringLiteral(".");
}

}  // namespace produto::composicao
