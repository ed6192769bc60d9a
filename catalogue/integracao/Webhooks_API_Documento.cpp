/*
 * Writes the JSON of the push by hand, so that members keep the order in which they were added.
 * TJsonObjeto turns each value into JSON bytes when it is added, and ToJson only joins them.
 * LinhasParaJson makes one such object per row, and MontaDocumento places the resulting array in
 * the outer object through AddJson.
 */
#include "catalogue/integracao/Webhooks_API_Documento.h"

#include <QRegularExpression>

#include "core/FormatSettings.h"

QByteArray TJsonObjeto::Texto(const QString& valor) {
    QByteArray s;
    const QByteArray u = valor.toUtf8();
    s.reserve(u.size() + 2);
    s += '"';
    for (char ch : u) {
        // Without the unsigned cast, bytes of accented letters could be negative, pass the c <
        // 0x20 test and be escaped wrongly. Going byte by byte is sound because no byte of a
        // multi-byte UTF-8 character equals a quote, a backslash or a control character.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': s += "\\\""; break;
            case '\\': s += "\\\\"; break;
            case '\b': s += "\\b"; break;
            case '\f': s += "\\f"; break;
            case '\n': s += "\\n"; break;
            case '\r': s += "\\r"; break;
            case '\t': s += "\\t"; break;
            default:
                if (c < 0x20) s += QByteArray("\\u00") + QByteArray::number(c, 16).rightJustified(2, '0');
                else s += ch;
        }
    }
    s += '"';
    return s;
}

bool TJsonObjeto::EhNumero(const QString& texto) {
    // "-3.5" and "1e5" match; "007", ".5", "1." and "+5" do not.
    static const QRegularExpression numero(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    return numero.match(texto).hasMatch();
}

TJsonObjeto& TJsonObjeto::AddTexto(const QString& nome, const QString& valor) {
    // Names are not compared: adding the same one twice writes it twice.
    membros_.emplace_back(nome, Texto(valor));
    return *this;
}

TJsonObjeto& TJsonObjeto::AddNumero(const QString& nome, const QString& numero) {
    membros_.emplace_back(nome, EhNumero(numero) ? numero.toLatin1() : QByteArray("0"));
    return *this;
}

TJsonObjeto& TJsonObjeto::AddJson(const QString& nome, const QByteArray& json) {
    // Inserted unchecked, so the caller must pass one complete JSON value or the whole document
    // becomes unreadable.
    membros_.emplace_back(nome, json);
    return *this;
}

QByteArray TJsonObjeto::ToJson() const {
    QByteArray s("{");
    for (size_t i = 0; i < membros_.size(); ++i) {
        if (i) s += ',';
        s += Texto(membros_[i].first);
        s += ':';
        s += membros_[i].second;
    }
    s += '}';
    return s;
}

QByteArray LinhasParaJson(db::DataSet& dados) {
    QByteArray s("[");
    bool primeira = true;
    for (dados.First(); !dados.Eof(); dados.Next()) {
        if (!primeira) s += ',';
        primeira = false;
        TJsonObjeto o;
        for (int i = 0; i < dados.FieldCount(); ++i) {
            const db::Field& f = dados.FieldAt(i);
            const QString nome = f.FieldName().toLower();
            switch (f.DataType()) {
                case db::FieldType::Float:
                    // The text needs a decimal point: "3,5" would fail EhNumero and be sent as 0.
                    o.AddNumero(nome, orvex::FloatToInvariant(f.AsFloat()));
                    break;
                case db::FieldType::Integer:
                case db::FieldType::LargeInt:
                    o.AddNumero(nome, QString::number(f.AsLargeInt()));
                    break;
                default:
                    // Every remaining column type, dates included, goes out as a string.
                    o.AddTexto(nome, f.AsString());
                    break;
            }
        }
        s += o.ToJson();
    }
    s += ']';
    return s;
}

QByteArray MontaDocumento(const QString& ANomeRecurso, const QString& AOperacao, const QString& AChave,
                          db::DataSet& ADados) {
    // A key " 12 " is written as 12 without quotes; a key that is not a number, such as "A12", is
    // written as 0.
    TJsonObjeto o;
    o.AddTexto(QStringLiteral("documento"), ANomeRecurso)
        .AddTexto(QStringLiteral("operacao"), AOperacao)
        .AddNumero(QStringLiteral("id_integracao"), AChave.trimmed())
        .AddJson(QStringLiteral("dados"), LinhasParaJson(ADados));
    return o.ToJson();
}

QString DocumentoDeErro(const QString& AMensagem) {
    TJsonObjeto o;
    o.AddTexto(QStringLiteral("errorCode"), QStringLiteral("404"))
        .AddTexto(QStringLiteral("status"), QStringLiteral("Erro"))
        .AddTexto(QStringLiteral("message"), AMensagem);
    return QString::fromUtf8(o.ToJson());
}
