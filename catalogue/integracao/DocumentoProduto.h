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
// A pushed field's column must be in the record's select (as its field), in the record's insert
// and update (from the field's parameter) and in the copy's insert (carried over from the
// origin): the product record's tests hold those statements to this list.
#include <QString>
#include <QStringList>

namespace integracao {

struct MembroDocumento {
    const char* chave = nullptr;   // the member's name in the JSON document
    const char* coluna = nullptr;  // the column of ORVEX_VEN.PRODUTO it is read from; null: `valor`
    const char* valor = nullptr;   // the SQL text of a fixed value (a member without a column)
    const char* campo = nullptr;   // a pushed field: the record's field holding the column; else null
};

inline constexpr MembroDocumento MembrosProduto[] = {
    {.chave = "codigo_produto", .coluna = "codigo_produto"},
    {.chave = "nome", .coluna = "descricao", .campo = "DESCRICAO_PRODUTO"},
    {.chave = "tipo", .valor = "'P'"},
    {.chave = "codigo_unidade_medida", .coluna = "codigo_unidade_medida", .campo = "CODIGO_UNIDADE_MEDIDA"},
    {.chave = "codigo_almoxarifado", .coluna = "codigo_almoxarifado", .campo = "CODIGO_ALMOXARIFADO"},
    {.chave = "codigo_familia", .coluna = "codigo_familia", .campo = "CODIGO_FAMILIA"},
    {.chave = "codigo_grupo", .coluna = "codigo_grupo", .campo = "CODIGO_GRUPO"},
};

// The record's fields of the pushed fields, in the document's order.
inline QStringList CamposEnviadosProduto() {
    QStringList campos;
    for (const MembroDocumento& m : MembrosProduto)
        if (m.campo) campos << QString::fromLatin1(m.campo);
    return campos;
}

}  // namespace integracao
