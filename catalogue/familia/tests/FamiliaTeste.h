#pragma once
// What the family suites read of the family's statements as they are sent:
// - Escritas: the columns an insert or an update writes, each with the value it writes (the
//   insert's column list paired with its VALUES, the update's SET list);
// - FaltasDaGravacao: each column the family's insert or update writes that orvex_mat.familia
//   lacks (its DDL, db/43) or that the suite's login may not write (its row of
//   orvex.direito_escrita, db/44, from which db/90 grants it), named with the statement. The
//   suites check it in initTestCase: a save refused by the server would otherwise stop a suite
//   in the record base's error window.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <utility>

#include "CatalogoTeste.h"
#include "catalogue/familia/FamiliaDados.h"

namespace familia_teste {

// The (column, value) pairs an INSERT ... (columns) VALUES (values) or an UPDATE ... SET ...
// WHERE writes, the names in capitals; empty for any other text.
inline QList<std::pair<QString, QString>> Escritas(const QString& sql) {
    QList<std::pair<QString, QString>> r;
    auto itens = [](const QString& lista) {
        QStringList l = lista.split(u',');
        for (QString& s : l) s = s.simplified().toUpper();
        return l;
    };
    static const QRegularExpression insercao(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+\\S+\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\((.*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression alteracao(
        QStringLiteral("^\\s*UPDATE\\s+\\S+\\s+SET\\s+(.*?)\\s+WHERE\\s"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = insercao.match(sql); m.hasMatch()) {
        const QStringList colunas = itens(m.captured(1)), valores = itens(m.captured(2));
        for (qsizetype i = 0; i < colunas.size(); ++i)
            r.append({colunas[i], i < valores.size() ? valores[i] : QStringLiteral("<no value>")});
    } else if (const auto a = alteracao.match(sql); a.hasMatch()) {
        for (const QString& s : itens(a.captured(1))) r.append({s.section(u'=', 0, 0).trimmed(), s.section(u'=', 1).trimmed()});
    }
    return r;
}

inline QStringList FaltasDaGravacao(const CatalogoTeste& t) {
    FamiliaDados dados;
    QStringList faltas;
    for (const auto& [nome, sql] : {std::pair{QStringLiteral("insert"), dados.Upd_Familia.InsertSQL.Text()},
                                    std::pair{QStringLiteral("update"), dados.Upd_Familia.ModifySQL.Text()}}) {
        const auto escritas = Escritas(sql);
        if (escritas.isEmpty()) faltas << QStringLiteral("the family's ") + nome + QStringLiteral(" writes no column: ") + sql;
        const QString privilegio = nome == u"insert" ? QStringLiteral("INSERT") : QStringLiteral("UPDATE");
        for (const auto& [coluna, valor] : escritas) {
            const QString estado = t.Committed(
                QStringLiteral("SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM information_schema.columns "
                               "WHERE table_schema = 'orvex_mat' AND table_name = 'familia' AND column_name = lower('%1')) "
                               "THEN 'no column' WHEN has_column_privilege('orvex_mat.familia', lower('%1'), '%2') "
                               "THEN 'ok' ELSE 'no right' END")
                    .arg(coluna, privilegio));
            if (estado == u"no column")
                faltas << coluna + QStringLiteral(": written by the family's ") + nome +
                              QStringLiteral(", no column of orvex_mat.familia (its ALTER TABLE, db/43)");
            else if (estado != u"ok")
                faltas << coluna + QStringLiteral(": written by the family's ") + nome + QStringLiteral(", the login may not ") +
                              privilegio + QStringLiteral(" it (its row of orvex.direito_escrita, db/44)");
        }
    }
    return faltas;
}

}  // namespace familia_teste
