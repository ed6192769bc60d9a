#pragma once
// The rules of the product's child rows that the data classes and record windows of the
// editor's material and language pages run: stock records (warehouse permission, addressing),
// unit conversions (factor, one default unit), supplier codes (one code per supplier and
// material), descriptions per language (the Unicode texts as hexadecimal UTF-16) and GTIN codes
// (length and digits by standard). Each is a function over the database or over values, so that
// it can be checked without a window; the dataset event or the window's handler calls it and
// shows the refusal.
#include <QString>
#include <QVariant>

#include "db/DataSet.h"
#include "db/Database.h"

namespace produto::filhas::regras {

// ---- stock records

// Whether the warehouse exists, is in use and belongs to a company the login may work in.
bool AlmoxarifadoPermitido(db::Database& banco, const QVariant& almoxarifado);

// An addressing looked up by its description inside one warehouse.
struct Endereco {
    bool achado = false;
    bool ativo = false;
    QVariant id;
};
Endereco BuscaEndereco(db::Database& banco, const QString& descricao, const QVariant& almoxarifado);
QString MensagemEnderecoInativo(const QString& descricao);

// The SQL of the addressing search over the active addresses of one warehouse, or empty when
// the row has no warehouse yet (the code must be a whole number: it is written into the text).
QString SqlPesquisaEndereco(const QVariant& almoxarifado);

// ---- unit conversions

// The refusal of a conversion factor (null or not greater than zero), or empty.
QString RecusaFator(const QVariant& fator);
// Whether another unit of the material is already the default one.
bool OutraUnidadePadrao(db::Database& banco, const QVariant& material, const QString& unidade);

// ---- supplier codes

// Whether the supplier already holds the material under this code in another row.
bool CodigoFornecedorRepetido(db::Database& banco, const QVariant& material, const QVariant& fornecedor,
                              const QString& codigo, const QVariant& sequencial);

// ---- descriptions per language

// The language's Unicode flag; a code that names no language reads as false.
bool IdiomaUnicode(db::Database& banco, const QVariant& idioma);

struct TextosDescricao {
    QString descricao, ministerio;
    // As stored when read (the server's text of the two columns): the write changes them only
    // while they still hold this. `lidos` is false for a row not stored when it was read.
    bool lidos = false;
    db::ServerValue descricaoGravada, ministerioGravado;
};
// The stored texts of a description row, decoded for a Unicode language; empty when the row
// is not stored yet.
TextosDescricao LeTextos(db::Database& banco, const QVariant& sequencial, const QVariant& id, const QVariant& idioma);
// Writes the texts of a stored row, as hexadecimal UTF-16 for a Unicode language (joins the
// caller's transaction). With `lidos` (what LeTextos read when the window opened the row) the
// texts are written only while the row still holds them: a text another session saved
// meanwhile fails the write as a concurrent change (db::WriteRows), and nothing is written.
void GravaTextos(db::Database& banco, const QVariant& sequencial, const QVariant& id, const QVariant& idioma,
                 bool unicode, const TextosDescricao& textos, const TextosDescricao* lidos = nullptr);

// ---- GTIN codes

// True when every character is a decimal digit (backspace, carriage return and escape pass too).
bool somenteNumeros(const QString& texto);
// The refusal of a code for its standard ("8", "12", "13", "14"; anything else has no rule):
// the length of the code without surrounding blanks first, then the digits. Empty: accepted.
QString RecusaGtin(const QString& padrao, const QString& codigo);
// Whether a key typed into the code is kept: backspace and digits always, anything under "UI".
bool TeclaGtinAceita(const QString& padrao, QChar tecla);

}  // namespace produto::filhas::regras
