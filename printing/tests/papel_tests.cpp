// Every layout's page on paper, in the text output and in the PDF, for invoices whose free texts
// hold what code page 850 has not ("…", "€", "™", dashes, curly quotes, an ideograph, an emoji),
// 60 observation lines and an observation of 4,000 characters: the ESC/P stream read by a printer
// of the tests' own (tests/ImpressoraDeTeste.h) gives the rows and cells of the text output, no
// line passes the form's width, nothing lands on the next form, and the PDF (pdftotext -layout)
// has the rows of the paper.
#include "Exportacoes.h"
#include "rdprint/EscP.h"
#include "rdprint/PageRender.h"
#include "rdprint/TextGrid.h"
#include "tests/ImpressoraDeTeste.h"
#include "tests/PapelLido.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace orvex;
using namespace orvex::teste;

namespace {

// The rows of a PDF's pages as pdftotext -layout gives them, each without its blanks (what
// stands side by side, in order); rows without text left out.
std::vector<QStringList> LinhasDoPdf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    p.waitForFinished(60000);
    std::vector<QStringList> r;
    for (const QString& pagina : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'))) {
        QStringList linhas;
        for (QString l : pagina.split(QLatin1Char('\n'))) {
            l.remove(QRegularExpression(QStringLiteral("\\s")));
            if (!l.isEmpty()) linhas << l;
        }
        if (!linhas.isEmpty()) r.push_back(linhas);
    }
    return r;
}

// The characters of a text in one order (what a page holds, whatever the order it is read in).
QString Ordenada(QString s) {
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    std::sort(s.begin(), s.end());
    return s;
}

// The rows of the paper that hold text, each as it stands side by side on paper, without
// blanks; rows where two texts strike each other are left out (a reader of the PDF gives
// their characters in an order of its own, on rows of its own).
std::vector<QStringList> LinhasDoPapel(const impressora::TFolhas& papel) {
    std::vector<QStringList> r;
    for (std::size_t f = 0; f < papel.folhas.size(); ++f) {
        QStringList linhas;
        for (int l = 1; l <= papel.linhasDoFormulario; ++l) {
            QString lado = papel.Lado(int(f) + 1, l);
            lado.remove(QRegularExpression(QStringLiteral("\\s")));
            if (!lado.isEmpty() && !papel.Sobreposta(int(f) + 1, l)) linhas << lado;
        }
        r.push_back(linhas);
    }
    return r;
}

class PapelDasNotas : public NotasNumeradas {
protected:
    // The paper of the job (its ESC/P stream read by the printer of the tests), its text output
    // and its PDF, each against the others.
    void ConfereAsSaidas(const TTrabalho& job, const QString& pdf) {
        const int celula = AvancoEm120Avos(job.CppPadrao());

        const impressora::TFolhas papel = impressora::Imprime(TrabalhoEmEscP(job), job.Colunas, celula);
        EXPECT_EQ(papel.faltas, QStringList());
        EXPECT_EQ(papel.formFeeds, job.QuantidadePaginas());
        EXPECT_EQ(papel.linhasDoFormulario, job.Linhas);
        const papel::TFolhasDeTexto texto = papel::LeTexto(TextoDoTrabalho(job));
        EXPECT_EQ(texto.faltas, QStringList());
        ASSERT_EQ(papel.folhas.size(), texto.folhas.size());
        for (std::size_t f = 0; f < texto.folhas.size(); ++f) {
            EXPECT_LE(texto.folhas[f].size(), job.Linhas) << "sheet " << f + 1;
            for (qsizetype l = 0; l < std::max(papel.folhas[f].size(), texto.folhas[f].size()); ++l) {
                const int folha = int(f) + 1, linha = int(l) + 1;
                if (!papel.Sobreposta(folha, linha)) {
                    EXPECT_EQ(papel.folhas[f].value(l), texto.folhas[f].value(l)) << "sheet " << folha << ", row " << linha;
                    continue;
                }
                // Where two texts strike the same cells (observation lines run down into the
                // carrier's rows) the paper holds both characters, and the text output shows one.
                const QString t = texto.folhas[f].value(l);
                const int celulas = int(std::max(t.size(), papel.folhas[f].value(l).size()));
                for (int c = 1; c <= celulas; ++c) {
                    const QString golpes = papel.NaCelula(folha, linha, c);
                    const QChar ch = c <= t.size() ? t.at(c - 1) : QLatin1Char(' ');
                    EXPECT_TRUE(ch == QLatin1Char(' ') ? golpes.isEmpty() : golpes.contains(ch))
                        << "sheet " << folha << ", row " << linha << ", cell " << c << ": \"" << QString(ch).toStdString()
                        << "\" against \"" << golpes.toStdString() << '"';
                }
            }
        }
        for (const impressora::TGolpe& g : papel.golpes) {
            ASSERT_LE(g.x + g.largura, job.Colunas * celula + 1) << "sheet " << g.folha << ", row " << g.linha;
            ASSERT_LE(g.folha, job.QuantidadePaginas());
        }

        // Observation lines below the form's last row are not printed, and the user is told
        // once how many (the layouts that print them line by line).
        int inteiras = 0;
        for (const TPagina& p : job.Paginas)
            for (const TTextoColocado& t : p.Textos)
                inteiras += QRegularExpression(QStringLiteral("^Linha de observação \\d+$")).match(t.Texto).hasMatch();
        QStringList avisos;
        for (const auto& d : dialogos_.shown)
            if (d.text.contains(QStringLiteral("observações"))) avisos << d.text;
        if (inteiras > 0 && inteiras < 60)
            EXPECT_EQ(avisos, QStringList(QStringLiteral("%1 linhas das observações não couberam no formulário e não "
                                                         "foram impressas.").arg(60 - inteiras)));
        else
            EXPECT_EQ(avisos, QStringList());

        GravaPdf(job, pdf);
        const std::vector<QStringList> noPdf = LinhasDoPdf(pdf);
        const std::vector<QStringList> noPapel = LinhasDoPapel(papel);
        ASSERT_EQ(noPdf.size(), papel.folhas.size());
        for (std::size_t f = 0; f < noPdf.size(); ++f) {
            // every row of the paper, in order, a row of the PDF
            qsizetype k = 0;
            for (const QString& linha : noPapel[f]) {
                while (k < noPdf[f].size() && noPdf[f][k] != linha) ++k;
                EXPECT_LT(k, noPdf[f].size()) << "sheet " << f + 1 << ": \"" << linha.toStdString() << "\" not in the PDF";
                if (k < noPdf[f].size()) ++k;
            }
            // and the page holds the characters of the paper, not one more or less
            QString golpes;
            for (const impressora::TGolpe& g : papel.golpes)
                if (g.folha == int(f) + 1) golpes += g.c;
            EXPECT_EQ(Ordenada(noPdf[f].join(QString())), Ordenada(golpes)) << "sheet " << f + 1;
        }
    }

    double NotaComObservacoes(const std::string& observacoes, int empresa = 81) {
        const double seq = NovaNota({.empresa = empresa, .itens = 3, .cliente = "4711", .fornecedor = "4711"});
        db().connection().exec("UPDATE orvex_mat.nota_entrada SET observacoes = $1 WHERE sequencial_nota_entrada = $2",
                               {observacoes, Seq(seq)});
        return seq;
    }
};

TEST_F(PapelDasNotas, PaperTextAndPdfAreOnePageInEveryLayout) {
    DefineSequencia(81, "500");
    rd_.OnPreview = [](TRDprint&, const TTrabalho&) {};
    // 133 characters with four "…" on one line; marks that code page 850 lacks; an ideograph and
    // an emoji of two code units; a letter with its combining mark.
    std::string marcas = "Entrega… conferida… lacres… ok… ";
    while (marcas.size() < 133 + 4 * 2) marcas += "x";  // each "…" is three bytes of UTF-8
    const std::string simbolos = "Preço € 10,00 — Marca™ “Prime” ‘corte’ 中 😀 fim e\u0301 ‰ Œ";
    std::string sessenta;
    for (int i = 1; i <= 60; ++i) sessenta += "Linha de observação " + std::to_string(i) + (i < 60 ? "\n" : "");
    struct Caso {
        const char* nome;
        std::string observacoes;
    };
    const Caso casos[] = {
        {"marks outside the code page", marcas + "\n" + simbolos},
        {"60 observation lines", sessenta},
        {"an observation of 4,000 characters", std::string(3990, 'o') + " fim…"},
    };
    QTemporaryDir dir;
    for (const Caso& c : casos)
        for (const TExportacao& e : kExportacoes) {
            SCOPED_TRACE(std::string(c.nome) + ", " + e.nome);
            const double seq = NotaComObservacoes(c.observacoes);
            TJanelaTeste janela(seq);
            dialogos_.Clear();
            Imprime(e.exporta, janela, seq);
            ConfereAsSaidas(Trabalho(), dir.filePath(QStringLiteral("%1.pdf").arg(QString::fromLatin1(e.nome))));
        }
}

}  // namespace
