/*
 * Prepares the family query with its update statements and holds the rules of a family row. The
 * constructor takes the select, insert, update and delete from one column table, so a change of
 * column there reaches them together. The rules are free functions over a dataset: one fills a new
 * row, others look for a missing default or a changed name, and one reads the configuration that
 * makes the defaults required. They return their answer and show no message, which leaves the
 * refusal to the caller.
 */
#include "catalogue/familia/FamiliaDados.h"

#include "U_ORVEX.h"
#include "catalogue/familia/ColunasFamilia.h"
#include "core/Exceptions.h"

FamiliaDados::FamiliaDados() {
    Q_Familia.Name = QStringLiteral("Q_Familia");
    // The statements are made from the family's column table.
    Q_Familia.SQL.SetText(familia::colunas::SqlSelecao());
    // Changes are held in the dataset as cached updates and written through Upd_Familia, whose
    // three statements are set below.
    Q_Familia.CachedUpdates = true;
    Q_Familia.UpdateObj = &Upd_Familia;
    Upd_Familia.InsertSQL.SetText(familia::colunas::SqlInsercao());
    Upd_Familia.ModifySQL.SetText(familia::colunas::SqlAlteracao());
    Upd_Familia.DeleteSQL.SetText(familia::colunas::SqlExclusao());
}

// ---------------------------------------------------------------- rules

namespace familia {

// The order of the entries decides which message comes first. EFD type, line and ICMS group are
// checked by the code the user edits, not by the key the family stores.
const std::vector<DadoBasico>& DadosBasicos() {
    static const std::vector<DadoBasico> dados = {
        {QStringLiteral("CODIGO_IDENTIFICACAO"),
         QStringLiteral("Atenção! É Obrigatório informar a Identificação. Por favor verifique!"), QStringLiteral("DBEdit4")},
        {QStringLiteral("CODIGO_MARCA"), QStringLiteral("Atenção! É Obrigatório informar a Marca. Por favor verifique!"),
         QStringLiteral("DBEdit1")},
        {QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
         QStringLiteral("Atenção! É Obrigatório informar a Unidade Medida. Por favor verifique!"), QStringLiteral("DBEdit6")},
        {QStringLiteral("CODIGO_ALMOXARIFADO"),
         QStringLiteral("Atenção! É Obrigatório informar o Almoxarifado. Por favor verifique!"), QStringLiteral("DBEdit5")},
        {QStringLiteral("CODIGO_TIPO_EFD"), QStringLiteral("Atenção! É Obrigatório informar o Tipo EFD. Por favor verifique!"),
         QStringLiteral("edtTipoEFD")},
        {QStringLiteral("CODIGO_LINHA"), QStringLiteral("Atenção! É Obrigatório informar a Linha Por favor verifique!"),
         QStringLiteral("edtLinha")},
        {QStringLiteral("CODIGO_GRUPO_ICMS"),
         QStringLiteral("Atenção! É Obrigatório informar o Grupo ICMS. Por favor verifique!"), QStringLiteral("edtGrupoICMS")},
        {QStringLiteral("ESPECIE_VOLUME"),
         QStringLiteral("Atenção! É Obrigatório informar a Espécie Volume. Por favor verifique!"),
         QStringLiteral("edtEspecieVolume")},
    };
    return dados;
}

bool Vazio(const db::DataSet& ds, const QString& campo) {
    const db::Field& f = ds.FieldByName(campo);
    return f.IsNull() || f.AsString().isEmpty();
}

// The pointer refers to an entry of the static list, so it stays valid and must not be deleted.
// With both brand and unit of measure empty, the brand is returned, since it stands earlier in the
// list.
const DadoBasico* PrimeiroDadoBasicoVazio(const db::DataSet& ds) {
    for (const DadoBasico& d : DadosBasicos())
        if (Vazio(ds, d.campo)) return &d;
    return nullptr;
}

// Compared as a number, so a numeric 1 and the text "1" both turn the rule on. A missing, null or
// non-numeric value leaves it off.
bool ExigeDadosBasicos() {
    const QVariant v = ValorConfiguracao(QStringLiteral("ATIVA_CAD_PRODUTO_SUPRIMENTO"));
    return v.isValid() && !v.isNull() && v.toDouble() == 1;
}

void ValoresIniciais(db::DataSet& ds) {
    ds.FieldByName(QStringLiteral("CODIGO_FAMILIA")).SetValue(ProximaSequencia(QStringLiteral("orvex_mat.sq_familia")));
    ds.FieldByName(QStringLiteral("CLASSIFICACAO_XYZ")).SetValue(QStringLiteral("X"));
    ds.FieldByName(QStringLiteral("APLICACAO_DIRETA")).SetValue(0);
    ds.FieldByName(QStringLiteral("FORMA_COMPRA")).SetValue(QStringLiteral("PC"));
    // Held in the row only: the column table marks this field with no statement, so the insert
    // does not send it.
    ds.FieldByName(QStringLiteral("MINIMO_PARTICIPANTES")).SetValue(1);
    ds.FieldByName(QStringLiteral("LEAD_TIME")).SetValue(0);
    ds.FieldByName(QStringLiteral("METODO_CONVERSAO_UNIDADE")).SetValue(QStringLiteral("E"));
    ds.FieldByName(QStringLiteral("UTILIZA_PRODUTO")).SetValue(0);
    ds.FieldByName(QStringLiteral("OBRIGATORIO_CONTROLE_COTA")).SetValue(0);
    ds.FieldByName(QStringLiteral("IMPRIME_INVENTARIO")).SetValue(1);
    ds.FieldByName(QStringLiteral("LOTE_VALIDADE_COMPRA")).SetValue(0);
}

bool NomeAlterado(const db::DataSet& ds) {
    const db::Field& nome = ds.FieldByName(QStringLiteral("NOME"));
    // A row in insert state has no earlier name, so OldValue is not consulted and the old name
    // counts as null.
    const QVariant antigo = ds.State() == db::DataSetState::Insert ? QVariant() : nome.OldValue();
    const bool antigoNulo = !antigo.isValid() || antigo.isNull();
    // With a null on either side, the name changed only if exactly one is null: null to "A" is a
    // change, null to null is not. Otherwise the texts are compared exactly, so "Aço" to "AÇO"
    // counts as a change.
    if (nome.IsNull() || antigoNulo) return nome.IsNull() != antigoNulo;
    return nome.AsString() != antigo.toString();
}

}  // namespace familia

