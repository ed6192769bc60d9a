/*
 * Fills, checks and completes one item row of a technical sheet, working directly on the dataset's
 * current row. NovoItem writes the starting values, ValidaItem only reads and returns the first
 * rule broken, and DerivaItem writes the dependent fields and can still refuse the colour. An
 * empty optional means the item is accepted. Rules that depend on stored data each run a short
 * query through Consulta; the others are decided from the row alone.
 */
#include "catalogue/ficha/FichaTecnicaRegras.h"

#include "U_ORVEX.h"
#include "db/Query.h"
#include "db/Campo.h"

namespace {

// An item's refusal: its message (an error) and the edit that gets the focus.
Recusa RecusaItem(const QString& mensagem, const QString& controle) {
    return {mensagem, app::MsgType::Error, controle};
}

// The nvl covers a sheet with no items: it gives 1, while a sheet whose highest sequence is 7
// gives 8.
const char* const kSqlSequencia = R"SQL(SELECT nvl(MAX(sequencia), 0) + 1 proxima   
  FROM orvex_pcp.ficha_tecnica_item 
 WHERE id_ficha_tecnica = :id_ficha_tecnica )SQL";

// The type is part of the condition, so a sheet that exists but is not a component gives no row,
// just like an unknown id.
const char* const kSqlComponente = R"SQL(select /*PRG#7207*/ codigo_unidade_medida from orvex_pcp.ficha_tecnica 
 where id_ficha_tecnica = :id_ficha_tecnica 
   and tipo             = 'C' )SQL";

// A count returns one row even when nothing matches, so TOTAL can be read without testing for an
// empty result.
const char* const kSqlConversao = R"SQL(select /*PRG#7207*/ count(1) total from orvex_pcp.ficha_tecnica_unidade 
 where id_ficha_tecnica      = :id_ficha_tecnica 
   and codigo_unidade_medida = :codigo_unidade_medida )SQL";

// The search through the component structure is done by the database function; only its answer
// comes back.
const char* const kSqlCiclo = R"SQL(select /*PRG#7207*/ pkg_ficha_tecnica.componente_fecha_ciclo(:id_ficha_tecnica, :id_componente) ciclo)SQL";

const char* const kSqlCor = R"SQL(select /*PRG#7207*/ 1 from orvex_pcp.ficha_tecnica_cor F
 where F.id_ficha_tecnica = :id_ficha_tecnica 
   and F.id_cor           = :id_cor )SQL";

QString S(const db::DataSet& d, const char* campo) { return d.FieldByName(QString::fromLatin1(campo)).AsString(); }
using db::F;

// Returns the query already open on its result, and the caller owns it. The values are bound as
// parameters, and each name must occur in the SQL text.
std::unique_ptr<db::Query> Consulta(const char* sql, const std::vector<std::pair<QString, QVariant>>& params) {
    auto q = std::make_unique<db::Query>();
    q->SQL.Assign(QString::fromUtf8(sql).split(QLatin1Char('\n')));
    for (const auto& [nome, valor] : params) q->ParamByName(nome).Value = valor;
    q->Open();
    return q;
}

// Both consumptions must be above zero (an empty one counts as not).
std::optional<Recusa> Consumos(const db::DataSet& item) {
    // The planned consumption is tested first, so when both are wrong the user sees that message
    // alone. The zeros NovoItem puts in fail here, which makes the user enter both values for a
    // component or material.
    if (F(item, "QUANTIDADE").IsNull() || F(item, "QUANTIDADE").AsFloat() <= 0)
        return RecusaItem(QStringLiteral("É necessário que o consumo previsto seja maior que zero!"),
                          QStringLiteral("DBEdit5"));
    if (F(item, "CONSUMO_REAL").IsNull() || F(item, "CONSUMO_REAL").AsFloat() <= 0)
        return RecusaItem(QStringLiteral("É necessário que o consumo Real seja maior que zero!"),
                          QStringLiteral("DBEdit6"));
    return std::nullopt;
}

}  // namespace

namespace ficha {

// Expects the row to be newly inserted and writable. SEQUENCIA is filled for the starting type
// "M"; if the user changes the type, DerivaItem clears it again.
void NovoItem(db::DataSet& item, double idFichaTecnica, double idPai, const QVariant& fator,
              const QVariant& unidadeFicha) {
    F(item, "ID_FICHA_TECNICA_ITEM").SetValue(ProximaSequencia(QStringLiteral("orvex_pcp.sq_ficha_tecnica_item")));
    F(item, "ID_FICHA_TECNICA").SetValue(idFichaTecnica);
    F(item, "TIPO").SetValue(QStringLiteral("M"));
    F(item, "QUANTIDADE").SetValue(0);
    F(item, "CONSUMO_REAL").SetValue(0);
    F(item, "TIPO_CONSUMO_REAL").SetValue(QStringLiteral("F"));
    F(item, "TIPO_CONSUMO_PREVISTO").SetValue(QStringLiteral("F"));
    F(item, "FATOR").SetValue(fator);
    F(item, "DESC_UNIDADE_MEDIDA_FICHA_TEC").SetValue(unidadeFicha);
    F(item, "ESPECIE").SetValue(QStringLiteral("E"));
    F(item, "FORMA_CONSUMO").SetValue(QStringLiteral("R"));
    F(item, "ALTERACAO_PRODUCAO").SetValue(0);
    F(item, "GERA_ITEM_SUB_OP").SetValue(0);
    F(item, "TIPO_EMBALAGEM").SetValue(QStringLiteral("P"));
    // With idPai 0 the parent is left unset rather than stored as 0, which would point to an item.
    if (idPai != 0) F(item, "ID_FICHA_TECNICA_ITEM_PAI").SetValue(idPai);
    auto q = Consulta(kSqlSequencia, {{QStringLiteral("id_ficha_tecnica"), idFichaTecnica}});
    F(item, "SEQUENCIA").SetValue(q->FieldByName(QStringLiteral("PROXIMA")).AsFloat());
}

// The type decides which rules apply, and the first failure ends the check. For a component, the
// tests on the row itself come before the ones that query the database.
std::optional<Recusa> ValidaItem(const db::DataSet& item) {
    const QString tipo = S(item, "TIPO");
    if (tipo == QLatin1String("C")) {
        const QVariant componente = F(item, "ID_FICHA_TECNICA_COMPONENTE").Value();
        const QVariant ficha = F(item, "ID_FICHA_TECNICA").Value();
        // An empty component passes this test and is refused by the lookup below, since a
        // comparison with null matches no row.
        if (!F(item, "ID_FICHA_TECNICA_COMPONENTE").IsNull() &&
            F(item, "ID_FICHA_TECNICA_COMPONENTE").AsFloat() == F(item, "ID_FICHA_TECNICA").AsFloat())
            return RecusaItem(QStringLiteral("Componente inválido! O componente não poder ser igual à Ficha Técnica !"),
                              QString());
        if (auto r = Consumos(item)) return r;
        // This query stays open because its unit is compared further down.
        auto q = Consulta(kSqlComponente, {{QStringLiteral("id_ficha_tecnica"), componente}});
        if (q->IsEmpty()) return RecusaItem(QStringLiteral("Componente inválido !"), QStringLiteral("DBEdit1"));
        // Catches indirect loops that the equality test above cannot see. If sheet 10 receives
        // component 20, and 20 already uses 10 by way of 30, the item is refused.
        auto ciclo = Consulta(kSqlCiclo, {{QStringLiteral("id_ficha_tecnica"), ficha},
                                          {QStringLiteral("id_componente"), componente}});
        if (ciclo->FieldByName(QStringLiteral("CICLO")).AsBoolean())
            return RecusaItem(QStringLiteral("Componente inválido! A ficha técnica deste componente já usa esta "
                                             "ficha técnica (diretamente ou por meio de outros componentes)."),
                              QStringLiteral("DBEdit1"));
        const QString unidade = S(item, "CODIGO_UNIDADE_MEDIDA");
        // The component's own unit needs no conversion and skips the query. For a component kept
        // in "PC", an item in "PC" passes at once, while one in "KG" passes only if the component
        // has a row for "KG" in ficha_tecnica_unidade.
        if (unidade != q->FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).AsString()) {
            auto conv = Consulta(kSqlConversao, {{QStringLiteral("id_ficha_tecnica"), componente},
                                                 {QStringLiteral("codigo_unidade_medida"), unidade}});
            if (conv->FieldByName(QStringLiteral("TOTAL")).AsInteger() == 0)
                return RecusaItem(QStringLiteral("Unidade medida inválida para este componente !"),
                                  QStringLiteral("DBEdit2"));
        }
        return std::nullopt;
    }
    if (tipo == QLatin1String("M")) {
        if (F(item, "CODIGO_MATERIAL").IsNull())
            return RecusaItem(QStringLiteral("É necessário informar o material!"), QStringLiteral("DBEdit1"));
        if (S(item, "CODIGO_UNIDADE_MEDIDA").isEmpty())
            return RecusaItem(QStringLiteral("É necessário informar a unidade de medida!"), QStringLiteral("DBEdit2"));
        return Consumos(item);
    }
    // Groups, and any other type, have no required fields here and need no consumption.
    return std::nullopt;
}

// Changes the row as it goes: when the colour is refused, the sequence and descriptions set before
// it stay changed. Only "M" items keep a SEQUENCIA.
std::optional<Recusa> DerivaItem(db::DataSet& item) {
    const QString tipo = S(item, "TIPO");
    if (tipo == QLatin1String("C")) {
        F(item, "SEQUENCIA").Clear();
        F(item, "DESCRICAO_ITEM").SetValue(F(item, "DESCRICAO_FICHA_COMPONENTE").Value());
        F(item, "DESCRICAO_TIPO").SetValue(QStringLiteral("Componente"));
    } else if (tipo == QLatin1String("M")) {
        F(item, "DESCRICAO_ITEM").SetValue(F(item, "DESCRICAO_MATERIAL").Value());
        F(item, "DESCRICAO_TIPO").SetValue(QStringLiteral("Matéria-Prima"));
    } else {
        F(item, "SEQUENCIA").Clear();
        F(item, "DESCRICAO_ITEM").SetValue(F(item, "DESCRICAO").Value());
        F(item, "DESCRICAO_TIPO").SetValue(QStringLiteral("Grupo"));
    }
    // An item without a colour is accepted with no query; a given colour must be registered for
    // this same sheet.
    if (!F(item, "ID_COR").IsNull()) {
        auto q = Consulta(kSqlCor, {{QStringLiteral("id_ficha_tecnica"), F(item, "ID_FICHA_TECNICA").Value()},
                                    {QStringLiteral("id_cor"), F(item, "ID_COR").Value()}});
        if (q->IsEmpty()) return RecusaItem(QStringLiteral("Cor inválida para esta ficha técnica !"), QString());
    }
    // This form of consumption forces the flag to 0, whatever the row held before.
    if (S(item, "FORMA_CONSUMO") == QLatin1String("P")) F(item, "GERA_ITEM_SUB_OP").SetValue(0);
    // In the form the item query gives it ("2.5 PC"), so that a node keeps its text at the next rebuild.
    const QString porFator = QStringLiteral("%1 %2").arg(
        F(item, "FATOR").IsNull() ? QString() : QString::number(F(item, "FATOR").AsFloat(), 'g', 15),
        S(item, "DESC_UNIDADE_MEDIDA_FICHA_TEC"));
    // With FATOR 12 and unit "PC", type "F" gives "12 PC". A planned type other than "F" or "U"
    // leaves the text as it was.
    const QString previsto = S(item, "TIPO_CONSUMO_PREVISTO");
    if (previsto == QLatin1String("F")) F(item, "DESC_CONSUMO_PREVISTO").SetValue(porFator);
    else if (previsto == QLatin1String("U")) F(item, "DESC_CONSUMO_PREVISTO").SetValue(QStringLiteral("1 KG"));
    // The letters do not mean the same as above: "U" gives "1 PC" here but "1 KG" for the planned
    // consumption, and here any other type also writes a text, "1 KG".
    const QString real = S(item, "TIPO_CONSUMO_REAL");
    if (real == QLatin1String("F")) F(item, "DESC_CONSUMO_REAL").SetValue(porFator);
    else if (real == QLatin1String("U")) F(item, "DESC_CONSUMO_REAL").SetValue(QStringLiteral("1 PC"));
    else F(item, "DESC_CONSUMO_REAL").SetValue(QStringLiteral("1 KG"));
    // Only species "E" keeps the packaging type chosen by the user; the others go back to the
    // value NovoItem starts with.
    if (S(item, "ESPECIE") != QLatin1String("E")) F(item, "TIPO_EMBALAGEM").SetValue(QStringLiteral("P"));
    return std::nullopt;
}

}  // namespace ficha
