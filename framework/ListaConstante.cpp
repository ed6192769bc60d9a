/*
 * Serves rows held in memory as a dataset by packing them into a libpq result, which the base
 * class then receives like a server's answer. The constructor checks that each row is as wide as
 * the column list, and DoOpen relies on that when it indexes the cells and builds a new result on
 * each opening.
 */
#include "ListaConstante.h"

#include <libpq-fe.h>

#include "core/Exceptions.h"
#include "db/Query.h"

namespace {
// The types the server gives a text literal and a whole-number literal.
constexpr unsigned kOidTexto = 25;
constexpr unsigned kOidInteiro = 23;
}  // namespace

ListaConstante::ListaConstante(QString nome, std::vector<Coluna> colunas, std::vector<Linha> linhas)
    : colunas_(std::move(colunas)), linhas_(std::move(linhas)) {
    Name = std::move(nome);
    ReadOnly = true;
    // The members are compared, not the parameters, which have already been moved from.
    for (const Linha& l : linhas_)
        if (l.size() != colunas_.size())
            throw orvex::Exception(QStringLiteral("Lista %1: linha com %2 valores para %3 colunas.")
                                       .arg(Name)
                                       .arg(l.size())
                                       .arg(colunas_.size()));
}

void ListaConstante::DoOpen(std::vector<Column>& columns) {
    // The rows go in as a result built here, as the server would have sent them.
    db::ResultPtr res(PQmakeEmptyPGresult(nullptr, PGRES_TUPLES_OK), PQclear);
    if (!res) throw std::bad_alloc();
    std::vector<QByteArray> nomes;
    // These arrays own the bytes the descriptors' name pointers refer to, so they must live until
    // PQsetResultAttrs has copied them.
    for (const Coluna& c : colunas_) nomes.push_back(c.nome.toLower().toUtf8());
    std::vector<PGresAttDesc> atributos(colunas_.size());
    columns.clear();
    for (size_t i = 0; i < colunas_.size(); ++i) {
        const unsigned oid = colunas_[i].tipo == Tipo::Inteiro ? kOidInteiro : kOidTexto;
        atributos[i] = PGresAttDesc{};
        atributos[i].name = nomes[i].data();
        atributos[i].typid = oid;
        atributos[i].typlen = -1;
        atributos[i].atttypmod = -1;
        columns.push_back(Column{colunas_[i].nome.toUpper(), db::FieldTypeOfOid(oid), colunas_[i].nome.toUpper(), -1});
    }
    if (!PQsetResultAttrs(res.get(), int(atributos.size()), atributos.data())) throw std::bad_alloc();
    for (size_t r = 0; r < linhas_.size(); ++r)
        for (size_t c = 0; c < colunas_.size(); ++c) {
            const std::optional<QString>& v = linhas_[r][c];
            QByteArray b = v ? v->toUtf8() : QByteArray();
            // libpq appends a row when the index equals the current row count, so rows must be
            // filled in ascending order. Length -1 makes a null cell, while an empty text has
            // length 0 and stays distinct from null.
            if (!PQsetvalue(res.get(), int(r), int(c), v ? b.data() : nullptr, v ? int(b.size()) : -1))
                throw std::bad_alloc();
        }
    AddResult(std::move(res));
    SetAllFetched(true);
}
