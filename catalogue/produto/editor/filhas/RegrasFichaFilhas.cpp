/*
 * Checks percentages in exact decimals and checks pictures before they are stored or opened. The
 * percentage functions turn each double into a scaled integer, do their sums there and round once
 * at the end, so binary fractions can't tip a total over the limit. The picture functions go by
 * the leading bytes first and by the file name only when those are unknown; reading a file for
 * storing adds a full decode. Names for temporary files are built from the same byte test.
 */
#include "catalogue/produto/editor/filhas/RegrasFichaFilhas.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QTemporaryDir>
#include <memory>

namespace produto::ficha {

namespace {

// A decimal number as an integer count of 10^-12.
using Inteiro = __int128;
// Further decimal digits are cut, not rounded.
constexpr int CASAS = 12;

// An exponent of 0 gives 1, which Decimal needs when a fraction fills all twelve places.
Inteiro Potencia10(int n) {
    Inteiro p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The value's shortest decimal text (what was typed or stored), read exactly.
Inteiro Decimal(double v) {
    // The 'f' format writes no exponent, so the loop has only a sign, digits and a point to
    // handle.
    const QString t = QString::number(v, 'f', QLocale::FloatingPointShortest);
    bool negativo = false;
    Inteiro inteiro = 0, fracao = 0;
    int casas = 0;
    bool naFracao = false;
    for (QChar c : t) {
        if (c == u'-') negativo = true;
        else if (c == u'.') naFracao = true;
        else if (c.isDigit()) {
            if (!naFracao) inteiro = inteiro * 10 + c.digitValue();
            else if (casas < CASAS) {
                fracao = fracao * 10 + c.digitValue();
                ++casas;
            }
        }
    }
    // The fraction is scaled up by the places it lacks: 33.335 has three digits, so it becomes 33
    // * 10^12 + 335 * 10^9.
    const Inteiro r = inteiro * Potencia10(CASAS) + fracao * Potencia10(CASAS - casas);
    return negativo ? -r : r;
}

// Rounds to two places (a count of hundredths), halves to the even neighbour.
Inteiro Centesimos(Inteiro v) {
    // One hundredth is 10^10 units. The sign is taken off first so that negative values round as
    // their positive twins do. 33.335 gives q = 3333 and exactly half a step left; 3333 is odd, so
    // it goes up to 3334. 33.345 gives 3334, already even, and stays.
    const Inteiro passo = Potencia10(CASAS - 2);
    const bool negativo = v < 0;
    if (negativo) v = -v;
    Inteiro q = v / passo;
    const Inteiro r = v % passo;
    if (r * 2 > passo || (r * 2 == passo && q % 2 != 0)) ++q;
    return negativo ? -q : q;
}

}  // namespace

bool PercentualUltrapassa(double soma, double anterior, double percentual) {
    // The limit is 100.00 as hundredths. With a sum of 90, a former share of 20 and a new one of
    // 30.005, the total 100.005 rounds to 10000 and passes; 30.006 gives 10001 and exceeds.
    return Centesimos(Decimal(soma) - Decimal(anterior) + Decimal(percentual)) > 100 * 100;
}

QString ArredondaDuasCasas(double valor) {
    Inteiro c = Centesimos(Decimal(valor));
    // The sign is written apart, since the whole part of -0.50 is 0 and would lose it. The
    // remainder is padded to two digits: 505 becomes "5.05".
    const bool negativo = c < 0;
    if (negativo) c = -c;
    const qint64 inteiro = qint64(c / 100), resto = qint64(c % 100);
    return (negativo ? QStringLiteral("-") : QString()) + QString::number(inteiro) + QLatin1Char('.') +
           QStringLiteral("%1").arg(resto, 2, 10, QLatin1Char('0'));
}

QString TipoImagem(const QByteArray& inicio, const QString& nomeArquivo) {
    if (inicio.isEmpty()) return {};
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    if (inicio.startsWith(png)) return QStringLiteral("PNG");
    if (inicio.startsWith("\xFF\xD8")) return QStringLiteral("JPEG");
    if (inicio.startsWith("BM")) return QStringLiteral("BMP");
    if (inicio.startsWith("GIF87a") || inicio.startsWith("GIF89a")) return QStringLiteral("GIF");
    // The lengths are given because these signatures contain a zero byte, which would otherwise
    // end the literal early.
    if (inicio.startsWith(QByteArray("II*\0", 4)) || inicio.startsWith(QByteArray("MM\0*", 4)))
        return QStringLiteral("TIFF");
    // A name that claims a PNG which the bytes do not bear out names no kind.
    const QString extensao = QFileInfo(nomeArquivo).suffix().toUpper();
    return extensao == u"PNG" ? QString() : extensao;
}

QString TipoImagemArquivo(const QString& caminho) {
    QFile f(caminho);
    // A file that can't be opened is judged by its extension alone, so "PNG" from here does not
    // prove that the file is readable.
    if (!f.open(QIODevice::ReadOnly)) return QFileInfo(caminho).suffix().toUpper();
    return TipoImagem(f.read(8), caminho);
}

QString MensagemImagemNaoPng(const QString& tipo) {
    const QString inicio = QStringLiteral("É possível inserir somente imagens com extensão (.PNG). ");
    // No kind to name: an empty file, or bytes of no known picture.
    if (tipo.isEmpty()) return inicio + QStringLiteral("O arquivo selecionado não é uma imagem reconhecida.");
    return inicio + QStringLiteral("A imagem selecionada é (.") + tipo + QStringLiteral(").");
}

bool PngLegivel(const QByteArray& bytes) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    QImageReader leitor(&b, "png");
    leitor.setAutoTransform(false);
    // Decodes the whole picture, not just its header, so damage further into the data can show.
    return !leitor.read().isNull();
}

QString MensagemImagemIlegivel() {
    return QStringLiteral("A imagem selecionada está incompleta ou danificada e não pode ser inserida. Por favor verifique.");
}

// The signature is tested before the costlier decode. `bytes` may still hold the file's content
// after a refusal, so the caller must go by the returned text.
std::optional<QString> LeImagemPng(const QString& caminho, QByteArray& bytes) {
    bytes.clear();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível ler a imagem \"%1\". Por favor verifique.").arg(QFileInfo(caminho).fileName());
    bytes = f.readAll();
    const QString tipo = TipoImagem(bytes.left(8), caminho);
    if (tipo != u"PNG") return MensagemImagemNaoPng(tipo);
    if (!PngLegivel(bytes)) return MensagemImagemIlegivel();
    return std::nullopt;
}

QString NomeArquivoTemporario(qint64 idImagem, const QByteArray& bytes) {
    // No name is passed, so the extension fallback yields nothing; GIF, TIFF and unknown bytes end
    // up as "dat".
    const QString tipo = TipoImagem(bytes.left(8), QString());
    QString extensao = QStringLiteral("dat");
    if (tipo == u"PNG") extensao = QStringLiteral("png");
    else if (tipo == u"JPEG") extensao = QStringLiteral("jpg");
    else if (tipo == u"BMP") extensao = QStringLiteral("bmp");
    return QStringLiteral("imagem_%1.%2").arg(idImagem).arg(extensao);
}

QString PastaTemporariaImagens() {
    // QTemporaryDir makes a new folder of a random name, readable only by its owner.
    static std::unique_ptr<QTemporaryDir> pasta;
    // A usable folder is kept for later calls; after a failed creation the next call tries again.
    if (!pasta || !pasta->isValid()) pasta = std::make_unique<QTemporaryDir>();
    return pasta->isValid() ? pasta->path() : QString();
}

}  // namespace produto::ficha
