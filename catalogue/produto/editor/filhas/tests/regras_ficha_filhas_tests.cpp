// The technical-sheet list rules without a window: the certificate's 100 % limit in exact
// decimals, the picture kind read from a file's bytes, the name a stored photo is opened under.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "catalogue/produto/editor/filhas/RegrasFichaFilhas.h"

using namespace produto::ficha;

// Exercises four rules as plain function calls: percentages are summed and rounded, image bytes
// are given a kind, and a photo is given a file name and a folder. The slots ending in _data
// supply rows to the slot of the same name, so a new case is usually one more row. The image kind
// is asked for twice, once from the leading bytes in memory and once from a file on disk, and both
// answers must agree. The slots share no state, so their order does not matter.
class RegrasFichaFilhasTest : public QObject {
    Q_OBJECT

private slots:
    // Stored total, the row's share when shown, its share now: refused or not.
    void percentual_data() {
        QTest::addColumn<double>("soma");
        QTest::addColumn<double>("anterior");
        QTest::addColumn<double>("percentual");
        QTest::addColumn<bool>("ultrapassa");
        QTest::newRow("50 + 50") << 50.0 << 0.0 << 50.0 << false;
        QTest::newRow("100 + 0.004 rounds to 100.00") << 100.0 << 0.0 << 0.004 << false;
        QTest::newRow("100 + 0.01") << 100.0 << 0.0 << 0.01 << true;
        // The sum is rounded before it is compared with the limit. 100.005 lies halfway between
        // 100.00 and 100.01 and goes to the even last digit, 100.00, so it passes; 100 + 0.01 is
        // already exact at two places and is refused.
        QTest::newRow("100 + 0.005, half to even: 100.00") << 100.0 << 0.0 << 0.005 << false;
        QTest::newRow("99.99 + 0.015, half to even: 100.00") << 99.99 << 0.0 << 0.015 << false;
        QTest::newRow("100.01 + 0.005, half to even: 100.02") << 100.01 << 0.0 << 0.005 << true;
        QTest::newRow("99.7 + 0.3") << 99.7 << 0.0 << 0.3 << false;
        // The row's old share leaves the total before the new one enters: 100 - 30 + 40 = 110 is
        // refused, while in the next row 100 - 30 + 30 = 100 is accepted.
        QTest::newRow("change 30 to 40 with 100 stored") << 100.0 << 30.0 << 40.0 << true;
        QTest::newRow("change 30 to 30 with 100 stored") << 100.0 << 30.0 << 30.0 << false;
        QTest::newRow("nothing stored") << 0.0 << 0.0 << 100.0 << false;
    }
    void percentual() {
        QFETCH(double, soma);
        QFETCH(double, anterior);
        QFETCH(double, percentual);
        QFETCH(bool, ultrapassa);
        QCOMPARE(PercentualUltrapassa(soma, anterior, percentual), ultrapassa);
    }

    void arredonda_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        // The nearest double to 2.675 is slightly smaller, so rounding the binary value would give
        // 2.67. Expecting 2.68 forces the rule to round the decimal number as written, where the
        // tie goes to the even 8.
        QTest::newRow("2.675 (a double just below)") << 2.675 << "2.68";
        QTest::newRow("2.665 half to even") << 2.665 << "2.66";
        QTest::newRow("100.004") << 100.004 << "100.00";
        QTest::newRow("-0.125") << -0.125 << "-0.12";
    }
    void arredonda() {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(ArredondaDuasCasas(valor), texto);
    }

    // The kind comes from the bytes; the name only speaks for bytes of no known kind.
    void tipoImagem_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("tipo");
        // The length is given because the bytes contain zeros; without it QByteArray would stop at
        // the first one.
        const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        QTest::newRow("PNG") << png << "foto.png" << "PNG";
        QTest::newRow("PNG named .jpg") << png << "foto.jpg" << "PNG";
        QTest::newRow("JPEG named .png") << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) << "foto.png" << "JPEG";
        QTest::newRow("BMP") << QByteArray("BM6\0\0\0", 6) << "foto.png" << "BMP";
        // A name ending in .png does not make up for an incomplete signature: the result is an
        // empty kind.
        QTest::newRow("two PNG bytes only, named .png") << QByteArray("\x89P\0\0\0\0\0\0", 8) << "foto.png" << "";
        QTest::newRow("text named .gif") << QByteArray("GIF89a") << "foto.gif" << "GIF";
        QTest::newRow("GIF named .png") << QByteArray("GIF89a\x01\0", 8) << "foto.png" << "GIF";
        QTest::newRow("TIFF named .png") << QByteArray("II*\0\x08\0\0\0", 8) << "foto.png" << "TIFF";
        QTest::newRow("empty file") << QByteArray() << "foto.png" << "";
    }
    void tipoImagem() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, nome);
        QFETCH(QString, tipo);
        // Eight bytes must be enough to decide, and shorter input, such as the six bytes of the
        // BMP row, must be accepted too.
        QCOMPARE(TipoImagem(bytes.left(8), nome), tipo);
        QTemporaryDir d;
        QFile f(d.filePath(nome));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing writes out what QFile still buffers, before TipoImagemArquivo opens the same
        // path.
        f.close();
        QCOMPARE(TipoImagemArquivo(f.fileName()), tipo);
    }

    void mensagem() {
        QCOMPARE(MensagemImagemNaoPng(QStringLiteral("JPEG")),
                 QString("É possível inserir somente imagens com extensão (.PNG). A imagem selecionada é (.JPEG)."));
        // Without a kind the message names none, rather than "(.)".
        QCOMPARE(MensagemImagemNaoPng(QString()),
                 QString("É possível inserir somente imagens com extensão (.PNG). O arquivo selecionado não é uma "
                         "imagem reconhecida."));
    }

    // Two photos of the same stored name open under different names, in a folder only the
    // owner can read.
    void arquivoTemporario() {
        const QByteArray png("\x89PNG\r\n\x1a\n", 8);
        QCOMPARE(NomeArquivoTemporario(7, png), QString("imagem_7.png"));
        QCOMPARE(NomeArquivoTemporario(8, png), QString("imagem_8.png"));
        // The extension follows the bytes, and two of them are enough here for .jpg.
        QCOMPARE(NomeArquivoTemporario(9, QByteArray("\xFF\xD8", 2)), QString("imagem_9.jpg"));
        const QString pasta = PastaTemporariaImagens();
        QVERIFY(!pasta.isEmpty());
        // A second call must return the same folder, not make a new one.
        QCOMPARE(PastaTemporariaImagens(), pasta);
        const QFile::Permissions p = QFileInfo(pasta).permissions();
        QVERIFY(!(p & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
    }
};

QTEST_MAIN(RegrasFichaFilhasTest)
#include "regras_ficha_filhas_tests.moc"
