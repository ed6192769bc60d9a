#pragma once
// Ordering a query by a grid column: the SQL text gets an ORDER BY line after the marker
// "/* Clausula ORDER BY */" (a WHERE marker first when the text has none) and is opened again.
#include <QString>

namespace db {
class Query;
}

// A column name as an SQL identifier in double quotes (inner quotes doubled). A name without
// small letters, as the datasets report every name, is written in small letters: that is how
// the database keeps unquoted names.
QString CampoEntreAspas(const QString& campo);

struct OpcoesOrdenacao {
    // Append "/* Clausula WHERE */" when the text holds that marker nowhere (otherwise:
    // whenever no ORDER BY marker was found).
    bool whereSoQuandoAusente = false;
    // " ASC" / " DESC" after the field; empty: none.
    QString direcao;
};

// Finds the last line with the ORDER BY marker and drops it with every line after it (else
// appends the WHERE marker), appends the marker and "ORDER BY <campo>", and reopens the
// query, with the hourglass cursor meanwhile.
void OrdenaConsultaPorCampo(db::Query& consulta, const QString& campo, const OpcoesOrdenacao& opcoes = {});
