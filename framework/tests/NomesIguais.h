#pragma once
// Comparing lists of names (tables, controls, columns, pages) so that a failure says which:
// COMPARA_NOMES(obtidos, esperados) fails with the names missing from `obtidos`, the names it has
// beyond `esperados`, and, when the lists differ only in order, the first place they part.
// Either side may be a QStringList or a container of QString, std::string or const char*.
#include <QString>
#include <QStringList>
#include <QTest>
#include <string>

namespace orvex::teste {

inline QString NomeDaLista(const QString& s) { return s; }
inline QString NomeDaLista(const std::string& s) { return QString::fromStdString(s); }
inline QString NomeDaLista(const char* s) { return QString::fromUtf8(s); }

template <class Lista>
QStringList ListaDeNomes(const Lista& lista) {
    QStringList nomes;
    for (const auto& n : lista) nomes << NomeDaLista(n);
    return nomes;
}

// Empty when the lists are equal; else what differs, one line each.
inline QString DiferencaDeNomes(const QStringList& obtidos, const QStringList& esperados) {
    if (obtidos == esperados) return {};
    QStringList faltam = esperados, sobram;
    for (const QString& n : obtidos)
        if (!faltam.removeOne(n)) sobram << n;
    QStringList linhas;
    if (!faltam.isEmpty()) linhas << QStringLiteral("missing (%1): %2").arg(faltam.size()).arg(faltam.join(QStringLiteral(", ")));
    if (!sobram.isEmpty()) linhas << QStringLiteral("extra (%1): %2").arg(sobram.size()).arg(sobram.join(QStringLiteral(", ")));
    if (obtidos.isEmpty() || esperados.isEmpty()) return linhas.join(QLatin1Char('\n'));
    qsizetype i = 0;
    while (i < obtidos.size() && i < esperados.size() && obtidos[i] == esperados[i]) ++i;
    linhas << QStringLiteral("first difference at position %1: %2 where %3 was expected")
                  .arg(i)
                  .arg(i < obtidos.size() ? QLatin1Char('"') + obtidos[i] + QLatin1Char('"') : QStringLiteral("the end"),
                       i < esperados.size() ? QLatin1Char('"') + esperados[i] + QLatin1Char('"') : QStringLiteral("the end"));
    return linhas.join(QLatin1Char('\n'));
}

}  // namespace orvex::teste

#define COMPARA_NOMES(obtidos, esperados)                                                                        \
    do {                                                                                                         \
        const QString diferenca_ = orvex::teste::DiferencaDeNomes(orvex::teste::ListaDeNomes(obtidos),           \
                                                                  orvex::teste::ListaDeNomes(esperados));        \
        QVERIFY2(diferenca_.isEmpty(), qPrintable(QStringLiteral(#obtidos " against " #esperados ":\n") + diferenca_)); \
    } while (false)
