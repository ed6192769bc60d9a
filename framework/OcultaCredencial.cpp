#include "OcultaCredencial.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace {

const QString Mascara = QStringLiteral("****");

// The JSON string body of a text (without its quotes), as a compact serialiser writes it.
QString JsonEscapado(const QString& s) {
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(2, a.size() - 4));  // ["..."]
}

// The same with every character outside ASCII as backslash, u and four hex digits (small or capital letters) and
// the slash as "\/", as other serialisers write it.
QStringList JsonAscii(const QString& s) {
    QString min, mai;
    for (QChar c : JsonEscapado(s)) {
        if (c.unicode() < 128) {
            min += c;
            mai += c;
            continue;
        }
        const QString hex = QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        min += QStringLiteral("\\u") + hex;
        mai += QStringLiteral("\\u") + hex.toUpper();
    }
    return {min, mai, QString(min).replace(QLatin1Char('/'), QStringLiteral("\\/")),
            QString(mai).replace(QLatin1Char('/'), QStringLiteral("\\/"))};
}

bool Palavra(const QString& t, qsizetype i) { return i >= 0 && i < t.size() && t[i].isLetterOrNumber(); }

// Every occurrence of `forma` that no letter or digit continues replaced by the mask.
QString Substitui(QString texto, const QString& forma) {
    qsizetype de = 0;
    while ((de = texto.indexOf(forma, de)) >= 0) {
        const qsizetype fim = de + forma.size();
        if (Palavra(texto, de - 1) || Palavra(texto, fim)) {
            de += 1;
            continue;
        }
        texto.replace(de, forma.size(), Mascara);
        de += Mascara.size();
    }
    return texto;
}

}  // namespace

QString OcultaSenhaDeEnderecos(const QString& texto) {
    QString t = texto;
    qsizetype de = 0;
    while ((de = t.indexOf(QLatin1String("://"), de)) >= 0) {
        const qsizetype inicio = de + 3;
        // The authority ends where the path, query or fragment begins, or the text around the
        // address goes on.
        qsizetype fim = inicio;
        while (fim < t.size() && !QStringLiteral("/?#\"'<> \t\r\n").contains(t[fim])) ++fim;
        const qsizetype arroba = t.lastIndexOf(QLatin1Char('@'), fim - 1);
        const qsizetype doisPontos = arroba >= inicio ? t.indexOf(QLatin1Char(':'), inicio) : -1;
        if (arroba >= inicio && doisPontos >= 0 && doisPontos < arroba && t.mid(doisPontos + 1, arroba - doisPontos - 1) != Mascara) {
            t.replace(doisPontos + 1, arroba - doisPontos - 1, Mascara);
            fim = doisPontos + 1 + Mascara.size() + 1;
        }
        de = std::max(fim, inicio);
    }
    return t;
}

QString OcultaCredencial(const QString& texto, const QString& usuario, const QString& senha) {
    QString t = OcultaSenhaDeEnderecos(texto);
    if (senha.isEmpty()) return t;
    QStringList formas{senha, QString::fromLatin1(QUrl::toPercentEncoding(senha)), JsonEscapado(senha)};
    formas << JsonAscii(senha);
    const QByteArray basico = (usuario + QLatin1Char(':') + senha).toUtf8().toBase64();
    formas << QString::fromLatin1(basico) << QString::fromLatin1(basico).remove(QLatin1Char('='));
    formas.removeDuplicates();
    // The longest first: a form that holds another is masked whole.
    std::sort(formas.begin(), formas.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& f : formas)
        if (!f.isEmpty()) t = Substitui(t, f);
    return t;
}
