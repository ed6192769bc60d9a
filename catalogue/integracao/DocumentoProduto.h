#pragma once
// The product's document in the webhook push, member by member in the document's order: the
// one list of what is pushed of a product.
//
// The push's query reads each member from the product row (ORVEX_VEN.PRODUTO) under its name
// (Webhooks_API_Produtos); the first member, the product code, is also the document's
// id_integracao. The members with a record field are the pushed fields: a change of one of
// them in the product record (Q_Produto) flags the save for the push (the record's before-post,
// produto::AtualizaFlagsEnvio); a change of the code or of anything else pushes nothing.
//
// The pushed fields are rows of the product's column table (catalogue/produto/ColunasProduto.cpp:
// each with its key and its place here), which also puts them in the record's select, insert,
// update and the copy's insert; the members without a field stand below, at their places.
#include <QString>
#include <QStringList>
#include <span>

namespace integracao {

struct MembroDocumento {
    const char* chave = nullptr;   // the member's name in the JSON document
    const char* coluna = nullptr;  // the column of ORVEX_VEN.PRODUTO it is read from; null: `valor`
    const char* valor = nullptr;   // the SQL text of a fixed value (a member without a column)
    const char* campo = nullptr;   // a pushed field: the record's field holding the column; else null
};

// The members that are no pushed field, each at its place in the document (1 first).
struct MembroFixo {
    int lugar;
    MembroDocumento membro;
};
inline constexpr MembroFixo MembrosFixosProduto[] = {
    {1, {.chave = "codigo_produto", .coluna = "codigo_produto"}},
    {3, {.chave = "tipo", .valor = "'P'"}},
};

// Every member, in the document's order (made from the two lists at compile time).
extern const std::span<const MembroDocumento> MembrosProduto;

// The record's fields of the pushed fields, in the document's order.
inline QStringList CamposEnviadosProduto() {
    QStringList campos;
    for (const MembroDocumento& m : MembrosProduto)
        if (m.campo) campos << QString::fromLatin1(m.campo);
    return campos;
}

}  // namespace integracao
