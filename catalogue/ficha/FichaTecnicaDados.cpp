/*
 * Sets up the technical-sheet query with its cached-update statements and event handlers, over
 * three objects that are either created here or handed in. Both constructors bind the public
 * references first and then run Prepara, so the setup is the same for either source. AbreFicha can
 * then narrow the prepared text to one sheet.
 */
#include "catalogue/ficha/FichaTecnicaDados.h"

#include "U_ORVEX.h"

namespace {

// The joined select is wrapped as v so that a WHERE line can be added at the very end, after the
// two marker comments, and name a column such as ID_FICHA_TECNICA without a table prefix.
const char* const kSqlFicha = R"SQL(select /*PRG#7206*/
       v.*,
       0 imprimir
  from (select F.*,
               decode(F.tipo, 'P', 'Produto Acabado', 'C', 'Componente') descricao_tipo,
               C.descricao descricao_cor
          from orvex_pcp.ficha_tecnica F
          left join orvex_pcp.cor C on C.id_cor = F.id_cor) v
/* Clausula WHERE */
/* Clausula ORDER BY */)SQL";

}  // namespace

// proprios_ is declared before the references in the class, so it is built first and they can bind
// to its members.
TFichaTecnicaDados::TFichaTecnicaDados()
    : proprios_(std::make_unique<Proprios>()),
      MainTable(proprios_->q),
      UPD_MainTable(proprios_->upd),
      DS_MainTable(proprios_->ds) {
    Prepara();
}

// proprios_ stays null here: the caller keeps ownership, and its three objects must outlive this
// one.
TFichaTecnicaDados::TFichaTecnicaDados(db::Query& mainTable, db::UpdateSQL& upd, db::DataSource& ds)
    : MainTable(mainTable), UPD_MainTable(upd), DS_MainTable(ds) {
    Prepara();
}

void TFichaTecnicaDados::Prepara() {
    MainTable.Name = QStringLiteral("MainTable");
    MainTable.SQL.Assign(QString::fromUtf8(kSqlFicha).split(QLatin1Char('\n')));
    MainTable.CachedUpdates = true;
    MainTable.UpdateObj = &UPD_MainTable;
    MainTable.AddField(QStringLiteral("FATOR")).DisplayFormat = QStringLiteral(",0.0000");
    UPD_MainTable.InsertSQL.Assign(
        {QStringLiteral("insert into orvex_pcp.ficha_tecnica"),
         QStringLiteral("  (ID_FICHA_TECNICA, TIPO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, FATOR, CODIGO_FICHA_TECNICA, CAMINHO_DOCUMENTO)"),
         QStringLiteral("values"),
         QStringLiteral("  (:ID_FICHA_TECNICA, :TIPO, :DESCRICAO, :CODIGO_UNIDADE_MEDIDA, :FATOR, :CODIGO_FICHA_TECNICA, "
                        ":CAMINHO_DOCUMENTO)")});
    // The key appears twice: the set clause writes the current value, while the where clause looks
    // for the one held before the edit.
    UPD_MainTable.ModifySQL.Assign(
        {QStringLiteral("update orvex_pcp.ficha_tecnica"),
         QStringLiteral("set ID_FICHA_TECNICA = :ID_FICHA_TECNICA, TIPO = :TIPO, DESCRICAO = :DESCRICAO, "
                        "CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA, FATOR = :FATOR, "
                        "CODIGO_FICHA_TECNICA = :CODIGO_FICHA_TECNICA, CAMINHO_DOCUMENTO = :CAMINHO_DOCUMENTO"),
         QStringLiteral("where ID_FICHA_TECNICA = :OLD_ID_FICHA_TECNICA")});
    UPD_MainTable.DeleteSQL.Assign({QStringLiteral("delete from orvex_pcp.ficha_tecnica"),
                                    QStringLiteral("where ID_FICHA_TECNICA = :OLD_ID_FICHA_TECNICA")});
    // One number is drawn and used twice, so key and code start equal. The handlers capture
    // nothing, so a borrowed query holds no pointer to this object through them.
    MainTable.OnNewRecord = [](db::DataSet& ds) {
        const double id = ProximaSequencia(QStringLiteral("orvex_pcp.sq_ficha_tecnica"));
        ds.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).SetValue(id);
        ds.FieldByName(QStringLiteral("TIPO")).SetValue(QStringLiteral("P"));
        ds.FieldByName(QStringLiteral("FATOR")).SetValue(1);
        ds.FieldByName(QStringLiteral("CODIGO_FICHA_TECNICA")).SetValue(id);
    };
    // The select decodes the type only when reading, so the text is set again here for a changed
    // TIPO. Anything but "C" becomes "Produto Acabado".
    MainTable.BeforePost = [](db::DataSet& ds) {
        ds.FieldByName(QStringLiteral("DESCRICAO_TIPO"))
            .SetValue(ds.FieldByName(QStringLiteral("TIPO")).AsString() == QLatin1String("C") ? QStringLiteral("Componente")
                                                                                             : QStringLiteral("Produto Acabado"));
    };
}

TFichaTecnicaDados::~TFichaTecnicaDados() = default;

void TFichaTecnicaDados::AbreFicha(const QVariant& idFichaTecnica) {
    MainTable.Close();
    const QString filtro = QStringLiteral("WHERE ID_FICHA_TECNICA = :ID_FICHA_TECNICA");
    // A second call finds the line already there and changes only the parameter; adding it again
    // would put two WHERE clauses in the statement.
    if (MainTable.SQL.IndexOf(filtro) < 0) MainTable.SQL.Add(filtro);
    MainTable.ParamByName(QStringLiteral("ID_FICHA_TECNICA")).Value = idFichaTecnica;
    MainTable.Open();
}
