// The share of products a search value matches, read from a column's statistics: the server's
// LIKE as the list's three pattern forms use it, and the common values and the histogram weighed
// as the server weighs them.
#include <QTest>

#include "catalogue/produto/AmostraPesquisa.h"

// casaLike runs once for each row that casaLike_data adds, while parcela is a single run that
// keeps changing one sample. Parcela is given plain lambdas as its test of a value, so its
// weighing is checked without depending on CasaLike.
class AmostraPesquisaTest : public QObject {
    Q_OBJECT
private slots:
    // The values streamed into a row follow the order and types of the addColumn calls, and QFETCH
    // finds them by those names. In the C++ literals "\\%" is the two characters \%, the escaped
    // form.
    void casaLike_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<bool>("casa");
        QTest::newRow("contendo") << QString::fromUtf8("PRODUTO GERADO 9999") << QString::fromUtf8("%GERADO 9%") << true;
        QTest::newRow("contendo, ausente") << QString::fromUtf8("PRODUTO GERADO 9999") << QString::fromUtf8("%GERADO 8%") << false;
        QTest::newRow("iniciado") << QString::fromUtf8("PRODUTO GERADO 12") << QString::fromUtf8("PROD%") << true;
        QTest::newRow("iniciado no meio não casa") << QString::fromUtf8("PRODUTO GERADO 12") << QString::fromUtf8("GERADO%") << false;
        QTest::newRow("finalizado") << QString::fromUtf8("7891234567895") << QString::fromUtf8("%567895") << true;
        QTest::newRow("finalizado antes do fim não casa") << QString::fromUtf8("7891234567895") << QString::fromUtf8("%56789") << false;
        QTest::newRow("o padrão inteiro") << QString::fromUtf8("ABC") << QString::fromUtf8("ABC") << true;
        QTest::newRow("maiúsculas e minúsculas diferem") << QString::fromUtf8("Lingui") << QString::fromUtf8("%LINGUI%") << false;
        QTest::newRow("_ é um caractere") << QString::fromUtf8("A1C") << QString::fromUtf8("A_C") << true;
        QTest::newRow("_ não é nenhum") << QString::fromUtf8("AC") << QString::fromUtf8("A_C") << false;
        QTest::newRow("% casa com nada") << QString::fromUtf8("") << QString::fromUtf8("%") << true;
        QTest::newRow("vazio não casa com _") << QString::fromUtf8("") << QString::fromUtf8("_") << false;
        // The first X is at index 1. The second % must pass over the X at 2 (followed by B) and
        // the X at 4 (followed by X) to reach the X at 5, which has C after it.
        QTest::newRow("volta ao último %") << QString::fromUtf8("AXXBXXC") << QString::fromUtf8("%X%XC") << true;
        QTest::newRow("repetição enganosa") << QString::fromUtf8("AAB") << QString::fromUtf8("%AB") << true;
        QTest::newRow("\\% é o próprio %") << QString::fromUtf8("10% OFF") << QString::fromUtf8("%0\\% O%") << true;
        QTest::newRow("\\% não é curinga") << QString::fromUtf8("10 OFF") << QString::fromUtf8("%0\\%%") << false;
        QTest::newRow("\\_ é o próprio _") << QString::fromUtf8("A_B") << QString::fromUtf8("A\\_B") << true;
        QTest::newRow("\\_ não é curinga") << QString::fromUtf8("AXB") << QString::fromUtf8("A\\_B") << false;
        QTest::newRow("acentos") << QString::fromUtf8("CARNE SUÍNA") << QString::fromUtf8("%SUÍ%") << true;
    }
    void casaLike() {
        QFETCH(QString, texto);
        QFETCH(QString, padrao);
        QFETCH(bool, casa);
        QCOMPARE(produto::CasaLike(texto, padrao), casa);
    }

    // The steps share one sample, so each relies on the fields the steps before it left set.
    void parcela() {
        produto::Amostra a;
        auto igual = [](const char* x) { return [x](const QString& v) { return v == QLatin1String(x); }; };
        QCOMPARE(produto::Parcela(a, igual("A")), -1.0);  // no sample: nothing told
        // Common values alone.
        a.comuns = {{QStringLiteral("ORVEX"), 0.9}, {QStringLiteral("ANA"), 0.1}};
        QCOMPARE(produto::Parcela(a, igual("ORVEX")), 0.9);
        // A sample with common values but no histogram is still a sample: a value outside the list
        // gives 0, not the -1 of no statistics.
        QCOMPARE(produto::Parcela(a, igual("JOSE")), 0.0);
        // The rest (1 - nulls - common) in the share of the histogram's bounds accepted.
        a.nulos = 0.2;
        a.comuns = {{QStringLiteral("X"), 0.4}};
        a.histograma = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1"), QStringLiteral("B2")};
        const auto comecaComA = [](const QString& v) { return v.startsWith(u'A'); };
        // The predicate refuses the common value X, so only the rest counts: 1 - 0.2 - 0.4 = 0.4,
        // of which A1 and A2 are two bounds in four, giving 0.2.
        QVERIFY(qFuzzyCompare(produto::Parcela(a, comecaComA), 0.4 * 2 / 4));
        // Accepting everything gives 0.4 + 0.4 = 0.8, since nulls match no condition.
        QVERIFY(qFuzzyCompare(produto::Parcela(a, [](const QString&) { return true; }), 0.8));
        // A histogram alone (no common value).
        a.comuns.clear();
        a.nulos = 0;
        // With no nulls and no common values the rest is 1, and two bounds in four give 0.5.
        QVERIFY(qFuzzyCompare(produto::Parcela(a, comecaComA), 0.5));
    }
};

QTEST_MAIN(AmostraPesquisaTest)
#include "amostra_pesquisa_tests.moc"
