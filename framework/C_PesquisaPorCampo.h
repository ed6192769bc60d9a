#pragma once
// The search by field and operator that TF_PesquisaGlobal2 and TF_PesquisaGlobal5 share:
// Open wraps the caller's SQL between the marker comments,
//   SELECT * FROM (
//   <the caller's SQL>
//   ) X
//   /* Clausula WHERE */
//   /* Clausula ORDER BY */
// a search puts its WHERE line after the WHERE marker and a title click its ORDER BY line
// after the ORDER BY marker, so each keeps the other's line. The search text is always a
// bound parameter; numbers and dates are searched as texts (dates as dd/mm/yyyy).
#include <QComboBox>
#include <QRadioButton>
#include <QVariant>

#include "C_PesquisaComum.h"

class TF_PesquisaPorCampo : public TF_PesquisaBase, public CamposPesquisa {
public:
    // The predicate of an operator against a value (the value bound, never written).
    static pesquisa::Predicado Predicado(const QString& operador, const QString& valor) {
        return pesquisa::MontaPredicado(operador, valor);
    }

protected:
    TF_PesquisaPorCampo(QWidget* owner, const QString& name, const QString& nomeItemLocalizar,
                        const QStringList& operadores);

    // The body of Open: `ocultos` are fields the grid and the field list leave out, an empty
    // `campoOrdem` adds no ORDER BY line. The search text starts empty (the dialog is shared:
    // the last caller's text filters none of the rows it opens on); the field's, operator's and
    // case's choices stay.
    QVariant AbrePesquisa(const QString& sql, int resultField, int defaultField, int defaultOperator, pgStyle style,
                          const QStringList& ocultos, const QString& campoOrdem);
    // Runs the search: the WHERE line of the chosen field, operator and case.
    void Pesquisa();
};
