#include "OcultaCredencial.h"

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString Mascara = QStringLiteral("****");

// A text as read after undoing escapes: each character with the span [first, second) of the
// original text it was written as.
struct Vista {
    QString texto;
    std::vector<std::pair<qsizetype, qsizetype>> origem;
};

int Hex(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// The value of n hexadecimal digits at i, or -1.
int Hexas(const QString& t, qsizetype i, int n) {
    if (i + n > t.size()) return -1;
    int v = 0;
    for (int k = 0; k < n; ++k) {
        const int h = Hex(t[i + k]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

// A JSON escape at i: its characters and its length (0: none).
qsizetype EscapeJson(const QString& t, qsizetype i, QString& saida) {
    if (t[i] != QLatin1Char('\\') || i + 1 >= t.size()) return 0;
    const char16_t c = t[i + 1].unicode();
    switch (c) {
        case '"': case '\\': case '/': case '\'': saida = QChar(c); return 2;
        case 'b': saida = QChar(0x08); return 2;
        case 'f': saida = QChar(0x0c); return 2;
        case 'n': saida = QChar(0x0a); return 2;
        case 'r': saida = QChar(0x0d); return 2;
        case 't': saida = QChar(0x09); return 2;
        case 'u': {
            const int v = Hexas(t, i + 2, 4);
            if (v < 0) return 0;
            saida = QChar(char16_t(v));
            return 6;
        }
        default: return 0;
    }
}

// A run of percent escapes at i that makes one character (UTF-8: one to four bytes).
qsizetype EscapePercentual(const QString& t, qsizetype i, QString& saida) {
    if (t[i] != QLatin1Char('%')) return 0;
    const int primeiro = Hexas(t, i + 1, 2);
    if (primeiro < 0) return 0;
    const int bytes = primeiro < 0x80 ? 1 : (primeiro & 0xe0) == 0xc0 ? 2 : (primeiro & 0xf0) == 0xe0 ? 3
                                          : (primeiro & 0xf8) == 0xf0 ? 4 : 0;
    if (bytes == 0) return 0;
    QByteArray b(1, char(primeiro));
    for (int k = 1; k < bytes; ++k) {
        const qsizetype j = i + 3 * k;
        if (j >= t.size() || t[j] != QLatin1Char('%')) return 0;
        const int v = Hexas(t, j + 1, 2);
        if (v < 0 || (v & 0xc0) != 0x80) return 0;
        b += char(v);
    }
    saida = QString::fromUtf8(b);
    return 3 * bytes;
}

// An HTML character reference at i: named (the ones escapers write) or numeric.
qsizetype EscapeHtml(const QString& t, qsizetype i, QString& saida) {
    if (t[i] != QLatin1Char('&')) return 0;
    const qsizetype fim = t.indexOf(QLatin1Char(';'), i + 1);
    if (fim < 0 || fim - i > 12) return 0;
    const QString nome = t.mid(i + 1, fim - i - 1);
    static const std::pair<const char*, char16_t> nomeados[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"sol", '/'},
        {"equals", '='}, {"plus", '+'}, {"colon", ':'}, {"percnt", '%'}, {"bsol", '\\'}, {"nbsp", 0xa0}};
    for (const auto& [n, c] : nomeados)
        if (nome == QLatin1String(n)) {
            saida = QChar(c);
            return fim - i + 1;
        }
    if (nome.size() < 2 || nome[0] != QLatin1Char('#')) return 0;
    bool ok = false;
    const uint v = nome[1] == QLatin1Char('x') || nome[1] == QLatin1Char('X') ? nome.mid(2).toUInt(&ok, 16)
                                                                              : nome.mid(1).toUInt(&ok, 10);
    if (!ok || v == 0 || v > 0x10ffff) return 0;
    const char32_t u = v;
    saida = QString::fromUcs4(&u, 1);
    return fim - i + 1;
}

// One layer of escapes undone (JSON, percent and HTML, wherever each stands).
Vista Desfaz(const Vista& v) {
    Vista r;
    const QString& t = v.texto;
    r.texto.reserve(t.size());
    r.origem.reserve(size_t(t.size()));
    for (qsizetype i = 0; i < t.size();) {
        QString saida;
        qsizetype n = EscapeJson(t, i, saida);
        if (n == 0) n = EscapePercentual(t, i, saida);
        if (n == 0) n = EscapeHtml(t, i, saida);
        if (n == 0) {
            saida = t[i];
            n = 1;
        }
        const std::pair<qsizetype, qsizetype> de{v.origem[size_t(i)].first, v.origem[size_t(i + n - 1)].second};
        for (QChar c : saida) {
            r.texto += c;
            r.origem.push_back(de);
        }
        i += n;
    }
    return r;
}

// A form the secret may travel in, and whether its letters may come in either case (hexadecimal).
struct Forma {
    QString texto;
    Qt::CaseSensitivity caixa = Qt::CaseSensitive;
};

// The spans of the original where a form stands, wherever it stands: inside a word too (a
// password that a letter follows is still the password).
void Procura(const Vista& v, const Forma& forma, std::vector<std::pair<qsizetype, qsizetype>>& trechos) {
    if (forma.texto.isEmpty()) return;
    for (qsizetype de = 0; (de = v.texto.indexOf(forma.texto, de, forma.caixa)) >= 0; ++de) {
        const qsizetype fim = de + forma.texto.size();
        trechos.emplace_back(v.origem[size_t(de)].first, v.origem[size_t(fim - 1)].second);
    }
}

// Base64 of the bytes in both alphabets (standard and URL-safe), with its padding and without.
void FormasBase64(const QByteArray& bytes, std::vector<Forma>& formas) {
    for (const auto opcao : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding}) {
        const QString b = QString::fromLatin1(bytes.toBase64(opcao));
        formas.push_back({b});
        formas.push_back({QString(b).remove(QLatin1Char('='))});
    }
}

// The forms of the secret: as it is; its UTF-8 bytes in hexadecimal; base64 of it and of
// "usuario:senha" (the Basic Authorization value); and, so that base64 of any longer text that
// holds the password shows none of it, base64 of its whole groups of three bytes at each of the
// three places the password may start a group (the characters that depend on the password's
// bytes alone; the one or two bytes it shares a group with at each end stay unknown). The
// escapes of the text (JSON, percent, HTML) are undone around these, layer after layer.
std::vector<Forma> Formas(const QString& usuario, const QString& senha) {
    std::vector<Forma> formas{{senha}};
    const QByteArray bytes = senha.toUtf8();
    formas.push_back({QString::fromLatin1(bytes.toHex()), Qt::CaseInsensitive});
    FormasBase64(bytes, formas);
    FormasBase64((usuario + QLatin1Char(':') + senha).toUtf8(), formas);
    for (qsizetype desde = 0; desde < 3; ++desde) {
        const qsizetype grupos = (bytes.size() - desde) / 3;
        if (grupos > 0) FormasBase64(bytes.mid(desde, grupos * 3), formas);
    }
    std::sort(formas.begin(), formas.end(), [](const Forma& a, const Forma& b) { return a.texto < b.texto; });
    formas.erase(std::unique(formas.begin(), formas.end(), [](const Forma& a, const Forma& b) { return a.texto == b.texto; }),
                 formas.end());
    return formas;
}

// Layers of escapes undone at most: an answer's JSON text that carries an address's
// percent-encoded query, itself written as HTML, is three.
constexpr int MaxCamadas = 4;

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
    const QString t = OcultaSenhaDeEnderecos(texto);
    if (senha.isEmpty()) return t;
    const std::vector<Forma> formas = Formas(usuario, senha);

    // The text as written, then with one layer of escapes undone after another, each form
    // looked for in each reading.
    Vista v{t, {}};
    v.origem.reserve(size_t(t.size()));
    for (qsizetype i = 0; i < t.size(); ++i) v.origem.emplace_back(i, i + 1);
    std::vector<std::pair<qsizetype, qsizetype>> trechos;
    for (int camada = 0;; ++camada) {
        for (const Forma& f : formas) Procura(v, f, trechos);
        if (camada == MaxCamadas) break;
        Vista seguinte = Desfaz(v);
        if (seguinte.texto == v.texto) break;
        v = std::move(seguinte);
    }
    if (trechos.empty()) return t;

    // Overlapping spans masked as one.
    std::sort(trechos.begin(), trechos.end());
    QString r;
    r.reserve(t.size());
    qsizetype ate = 0;
    for (size_t i = 0; i < trechos.size();) {
        qsizetype de = trechos[i].first, fim = trechos[i].second;
        for (++i; i < trechos.size() && trechos[i].first < fim; ++i) fim = std::max(fim, trechos[i].second);
        r += QStringView(t).mid(ate, de - ate);
        r += Mascara;
        ate = fim;
    }
    r += QStringView(t).mid(ate);
    return r;
}
