/*
 * Keeps dependent fields of a product row consistent by reading and writing that row directly,
 * with no state kept between calls. Two of the writing functions leave a row in browse state
 * alone, while the composite-yield check puts it into edit itself. The two database checks each
 * run a local query with a bound key; the yield count feeds the composite-yield check, which
 * reports by exception instead of a return value.
 */
#include "catalogue/produto/editor/RegrasDependentesProduto.h"

#include "core/Exceptions.h"

#include "db/Query.h"

namespace produto::dependentes {

namespace {

const char* const SQL_COMPOSICAO = R"(Select 1 
  from orvex_ven.composicao c, 
       orvex_ven.produto p 
 where c.sequencial_produto = p.sequencial_produto 
   and p.codigo_material = :codigo_material )";

const char* const SQL_RENDIMENTO_COMPOSTO = R"( select /*PRG# 1737*/ count(1) qtd_composicao   from orvex_pcp.familia_composicao_produto C  where C.sequencial_produto = :sequencial_produto)";

bool Editando(const db::DataSet& ds) {
    return ds.State() == db::DataSetState::Edit || ds.State() == db::DataSetState::Insert;
}

// A missing column and a null weight both read as 0, so RecusaPesoPeca has to look at the maximum
// field again to tell an untyped maximum from a typed 0.
double Peso(const db::DataSet& ds, const char* campo) {
    const db::Field* f = ds.FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

}  // namespace

void LimpaEnderecamento(db::DataSet& ds) {
    if (!Editando(ds)) return;
    // Columns the dataset lacks are skipped, and a field that is already null is not cleared
    // again.
    for (const char* campo : {"CODIGO_CAMARA", "DESCRICAO_CAMARA", "ID_ENDERECO_ALMOXARIFADO", "DESCRICAO_ENDERECO",
                              "CODIGO_ENDERECO", "ID_CAMARA"})
        if (db::Field* f = ds.FindField(QLatin1String(campo)); f && !f->IsNull()) f->Clear();
}

void AtualizaGancheira(db::DataSet& ds, bool marcado) {
    if (!Editando(ds)) return;
    ds.FieldByName(QStringLiteral("UTILIZA_GANCHEIRA")).SetValue(marcado ? 1 : 0);
}

bool TaraGancheiraHabilitada(const db::DataSet& ds) {
    const db::Field* f = ds.FindField(QStringLiteral("UTILIZA_GANCHEIRA"));
    return ds.Active() && f && !f->IsNull() && f->AsFloat() == 1;
}

std::optional<QString> RecusaPesoPeca(const db::DataSet& ds, bool saindoDoMinimo) {
    const double minimo = Peso(ds, "PESO_PECA_MINIMO"), maximo = Peso(ds, "PESO_PECA_MAXIMO");
    if (maximo >= minimo) return std::nullopt;
    if (saindoDoMinimo) {
        // With a minimum of 5 and a null maximum, leaving the minimum passes here; leaving the
        // maximum in the same state is refused below.
        const db::Field* f = ds.FindField(QStringLiteral("PESO_PECA_MAXIMO"));
        if (!f || f->IsNull()) return std::nullopt;
        return QStringLiteral("O Peso mínimo deverá ser menor que o Peso máximo!");
    }
    return QStringLiteral("O Peso máximo deverá ser maior que o Peso mínino!");
}

bool PossuiComposicao(double codigoMaterial) {
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_COMPOSICAO));
    q.ParamByName(QStringLiteral("codigo_material")).Value = codigoMaterial;
    q.Open();
    return !q.IsEmpty();
}

int ComposicoesRendimento(const QString& sequencialProduto) {
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_RENDIMENTO_COMPOSTO));
    q.ParamByName(QStringLiteral("sequencial_produto")).Value = sequencialProduto;
    q.Open();
    return q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("QTD_COMPOSICAO")).AsInteger();
}

void ConfereRendimentoComposto(db::DataSet& p, bool completar) {
    auto marcado = [&p](const char* campo) {
        const db::Field* f = p.FindField(QLatin1String(campo));
        return f && !f->IsNull() && f->AsFloat() == 1;
    };
    const int linhas = ComposicoesRendimento(p.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsString());
    if (linhas <= 0 || marcado("RENDIMENTO_COMPOSTO")) return;
    // The row is corrected before the throw, so a caller that catches the exception finds the box
    // marked again.
    if (p.State() != db::DataSetState::Edit && p.State() != db::DataSetState::Insert) p.Edit();
    p.FieldByName(QStringLiteral("RENDIMENTO_COMPOSTO")).SetValue(1);
    if (completar) {
        // The click is not taken: the box keeps the value it had.
        db::Field& f = p.FieldByName(QStringLiteral("UTILIZA_ATUALIZACAO_ETQ_RECP"));
        // The click has already inverted the stored value, so inverting it once more restores it:
        // 1 becomes 0, and 0 or null becomes 1.
        f.SetValue(marcado("UTILIZA_ATUALIZACAO_ETQ_RECP") ? 0 : 1);
    }
    throw orvex::Exception(QStringLiteral("Este Produto possui \"Rendimento Composto\" cadastrado nos parâmetros de "
                                          "Rendimentos.\rExclua a composição de rendimento para poder desmarcá-lo!"));
}

}  // namespace produto::dependentes
