#pragma once
// The webhook push's JSON document: a writer of JSON objects in the order their members are
// added (compact, UTF-8), the rows of the document query as an array, the pushed document and
// the error document of a failure without an answer. Nothing here reads or writes the database
// or the network: the document is made from a dataset already open.
//
// The pushed document: documento (the resource), operacao, id_integracao (a number written as
// the key's text), dados (the document query's rows). Rows: members in column order, named by
// the columns in small letters; texts as strings (null: ""), numbers in plain decimal notation
// (null: 0).
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "db/Query.h"

// A JSON object written in the order its members are added, compact, UTF-8; numbers are
// given as their text (plain decimal notation, never locale-dependent).
class TJsonObjeto {
public:
    TJsonObjeto& AddTexto(const QString& nome, const QString& valor);
    // `numero` must be a JSON number ("12", "-3.5"); anything else is written as 0.
    TJsonObjeto& AddNumero(const QString& nome, const QString& numero);
    // A value already written as JSON (an array, an object).
    TJsonObjeto& AddJson(const QString& nome, const QByteArray& json);
    QByteArray ToJson() const;

    // A text as a JSON string, quotes included.
    static QByteArray Texto(const QString& valor);
    // Whether the text is a JSON number.
    static bool EhNumero(const QString& texto);

private:
    std::vector<std::pair<QString, QByteArray>> membros_;
};

// The rows of a dataset as a JSON array of objects.
QByteArray LinhasParaJson(db::DataSet& dados);

// The pushed document.
QByteArray MontaDocumento(const QString& ANomeRecurso, const QString& AOperacao, const QString& AChave,
                          db::DataSet& ADados);

// {"errorCode":"404","status":"Erro","message":AMensagem}
QString DocumentoDeErro(const QString& AMensagem);
