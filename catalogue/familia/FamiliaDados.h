#pragma once
// The product families (ORVEX_MAT.FAMILIA): the data the family list and the family editor
// share, and the rules of a family row.
//
// A family carries the defaults that products of the family take: identification, brand,
// unit of measure, warehouse, EFD item type, product line, ICMS group and volume kind.
//
// FamiliaDados: the family query Q_Familia (cached updates; each default with the name of
// what it points to; the line, ICMS group and EFD type also by their codes, which the editor
// edits while the family stores their keys), its update statements and its data source. The
// statements are made from the family's column table (ColunasFamilia.h, with the recipe for a
// new column).
//
// Rules over a family row, none of which needs a window:
// - ValoresIniciais: a new family takes its code from orvex_mat.sq_familia and its defaults;
// - DadosBasicos / PrimeiroDadoBasicoVazio / DadosBasicosCompletos: the eight defaults, in the
//   order they are checked, with the message and the editor's control of each;
// - ExigeDadosBasicos: the configuration ATIVA_CAD_PRODUTO_SUPRIMENTO = 1 makes the eight
//   defaults required when a family is saved;
// - NomeAlterado: the family's name differs from the one read (a new family counts).
#include <QString>
#include <vector>

#include "db/Query.h"

class FamiliaDados {
public:
    FamiliaDados();
    db::Query Q_Familia;
    db::UpdateSQL Upd_Familia;
    db::DataSource DS_Familia{&Q_Familia};
};

namespace familia {

// One of the eight defaults: its field, the message that asks for it, the editor's edit.
struct DadoBasico {
    QString campo;
    QString mensagem;
    QString controle;
};
const std::vector<DadoBasico>& DadosBasicos();

// Whether a field of the row is empty (null or an empty text; blanks count as filled).
bool Vazio(const db::DataSet& ds, const QString& campo);
// The first of the eight defaults that is empty, in their order; nullptr when none.
const DadoBasico* PrimeiroDadoBasicoVazio(const db::DataSet& ds);
inline bool DadosBasicosCompletos(const db::DataSet& ds) { return !PrimeiroDadoBasicoVazio(ds); }

// Whether the configuration makes the eight defaults required.
bool ExigeDadosBasicos();

// The values of a new family (the row is in insert state); the code from the sequence.
void ValoresIniciais(db::DataSet& ds);

// Whether NOME differs from the value read (always for a new row with a name).
bool NomeAlterado(const db::DataSet& ds);

}  // namespace familia
