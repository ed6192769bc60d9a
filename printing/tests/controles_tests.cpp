// Line breaks, form feeds, tabs and ESC in an invoice's free texts (its observations, the
// species of its volumes), over every layout: what reaches the paper, in the text output and
// in the ESC/P stream, keeps every field of the pre-printed form on its sheet, row and column.
#include "Exportacoes.h"
#include "rdprint/EscP.h"
#include "rdprint/TextGrid.h"
#include "tests/PapelLido.h"

using namespace orvex;
using namespace orvex::teste;

namespace {

class ControlesNosTextos : public NotasNumeradas {
protected:
    // A new invoice of client and supplier 4711, whose free texts are these.
    double NotaComTextos(const std::string& observacoes, const std::string& especie) {
        const double seq = NovaNota({.itens = 2, .cliente = "4711", .fornecedor = "4711"});
        db().connection().exec(
            "UPDATE orvex_mat.nota_entrada SET observacoes = $1, especie_volumes = $2 WHERE sequencial_nota_entrada = $3",
            {observacoes, especie, Seq(seq)});
        return seq;
    }
    // The text the job placed at a row and column of its first page, as the text output's
    // sheet shows it there ("" when the job placed nothing there).
    static QString NoPapel(const papel::TFolhasDeTexto& papel, const TTrabalho& job, int linha, int coluna) {
        const TTextoColocado* t = job.Pagina(0).TextoEm(linha, coluna);
        if (!t || papel.folhas.empty()) return {};
        const qsizetype n = t->Texto.size();
        return papel.folhas[0].value(linha - 1).leftJustified(coluna - 1 + n).mid(coluna - 1, n);
    }
};

TEST_F(ControlesNosTextos, EveryLayoutKeepsTheFormInPlaceInTheTextAndEscPOutputs) {
    DefineSequencia(81, "500");
    rd_.OnPreview = [](TRDprint&, const TTrabalho&) {};
    const std::string observacoes =
        "Recebido com ressalvas.\r\n\r\nDescarga na doca 2.\fConferir\tlacres\x1b@ e temperatura.\vFim.\rX";
    const std::string especie = "Caixas\r\n";
    for (const TExportacao& e : kExportacoes) {
        SCOPED_TRACE(e.nome);
        const double seq = NotaComTextos(observacoes, especie);
        TJanelaTeste janela(seq);
        Imprime(e.exporta, janela, seq);
        const TTrabalho& job = Trabalho();
        const papel::TFolhasDeTexto texto = papel::LeTexto(TextoDoTrabalho(job));
        EXPECT_EQ(papel::ForaDoLugar(job, texto), QStringList());
        EXPECT_EQ(papel::ForaDoLugar(job, papel::LeEscP(TrabalhoEmEscP(job), job)), QStringList());
        for (const TPagina& p : job.Paginas)
            for (const TTextoColocado& t : p.Textos)
                for (QChar c : t.Texto) ASSERT_FALSE(EhControle(c.unicode())) << t.Linha << "," << t.Coluna;

        if (e.exporta == ex_imprime_nota_entrada_belvina) {
            // the observations as stored on rows 41 to 43; below them the totals on rows 45
            // and 47 and the carrier on 50, not two rows lower
            EXPECT_EQ(NoPapel(texto, job, 41, 7), QStringLiteral("Recebido com ressalvas.    Descarga na doca 2. Conferir "
                                                                 "lacres @ e temperatura. "));
            ASSERT_TRUE(job.Pagina(0).TextoEm(45, 26));
            EXPECT_EQ(NoPapel(texto, job, 45, 26), job.Pagina(0).TextoEm(45, 26)->Texto);
            ASSERT_TRUE(job.Pagina(0).TextoEm(50, 9));
            EXPECT_EQ(NoPapel(texto, job, 50, 9), job.Pagina(0).TextoEm(50, 9)->Texto);
        }
        if (e.exporta == ex_imprime_nota_entrada_ambrenta) {
            // the form feed in the observations ejects no sheet: the totals stand on row 56 of
            // the one sheet
            EXPECT_EQ(texto.folhas.size(), 1u);
            ASSERT_TRUE(job.Pagina(0).TextoEm(56, 145));
            EXPECT_EQ(NoPapel(texto, job, 56, 145), job.Pagina(0).TextoEm(56, 145)->Texto);
        }
    }
}

}  // namespace
