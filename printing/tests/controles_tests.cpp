// Line breaks, form feeds, tabs and ESC in an invoice's free texts (its observations, the
// species of its volumes), and texts as long as the database holds them, over every layout:
// what reaches the paper, in the text output and in the ESC/P stream, keeps every field of
// the pre-printed form on its sheet, row and column.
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
    double NotaComTextos(const std::string& observacoes, const std::string& especie, int empresa = 81) {
        const double seq = NovaNota({.empresa = empresa, .itens = 2, .cliente = "4711", .fornecedor = "4711"});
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
    struct Caso {
        const char* nome;
        std::string observacoes, especie;
        QString linha41;  // what the Belvina form shows of the observations on row 41
    };
    const Caso casos[] = {
        {"two CR LF pairs", "Recebido com ressalvas.\r\n\r\nDescarga na doca 2.", "Caixas\r\n",
         QStringLiteral("Recebido com ressalvas.    Descarga na doca 2.")},
        {"form feed, tab, ESC, vertical tab, CR", "Descarga na doca 2.\fConferir\tlacres\x1b@ e temperatura.\vFim.\rX",
         "Cai\txas", QStringLiteral("Descarga na doca 2. Conferir lacres @ e temperatura. Fim. X")},
    };
    for (const Caso& c : casos)
        for (const TExportacao& e : kExportacoes) {
            SCOPED_TRACE(std::string(c.nome) + ", " + e.nome);
            const double seq = NotaComTextos(c.observacoes, c.especie);
            TJanelaTeste janela(seq);
            Imprime(e.exporta, janela, seq);
            const TTrabalho& job = Trabalho();
            const papel::TFolhasDeTexto texto = papel::LeTexto(TextoDoTrabalho(job));
            EXPECT_EQ(papel::ForaDoLugar(job, texto), QStringList());
            EXPECT_EQ(papel::ForaDoLugar(job, papel::LeEscP(TrabalhoEmEscP(job), job)), QStringList());
            int controles = 0;  // in the texts as placed
            for (const TPagina& p : job.Paginas)
                for (const TTextoColocado& t : p.Textos)
                    for (QChar ch : t.Texto) controles += EhControle(ch.unicode());
            EXPECT_EQ(controles, 0);

            if (e.exporta == ex_imprime_nota_entrada_belvina) {
                // the observations as stored from row 41; below them the totals on rows 45 and
                // 47 and the carrier on 50, not lower, nor on another sheet
                EXPECT_EQ(NoPapel(texto, job, 41, 7).trimmed(), c.linha41);
                for (const auto& [linha, coluna] : {std::pair{45, 26}, {47, 148}, {50, 9}}) {
                    const TTextoColocado* t = job.Pagina(0).TextoEm(linha, coluna);
                    ASSERT_TRUE(t) << linha;
                    EXPECT_EQ(NoPapel(texto, job, linha, coluna), t->Texto) << linha;
                }
            }
            if (e.exporta == ex_imprime_nota_entrada_ambrenta) {
                // one sheet, the totals on its row 56
                EXPECT_EQ(texto.folhas.size(), 1u);
                ASSERT_TRUE(job.Pagina(0).TextoEm(56, 145));
                EXPECT_EQ(NoPapel(texto, job, 56, 145), job.Pagina(0).TextoEm(56, 145)->Texto);
            }
        }
}

// An observation of a line's length or of the 4,000 characters the invoice holds, and an item
// described by its 200 characters: the printer of the tests reads the ESC/P stream on the
// form's line, where a text that passed the line's end would go on below and push the totals
// down or onto the next form. Every field stands on its row, no two fields strike each other,
// and the form keeps its sheets.
TEST_F(ControlesNosTextos, LongTextsKeepEveryFieldOnItsRowOnPaper) {
    DefineSequencia(81, "500");
    rd_.OnPreview = [](TRDprint&, const TTrabalho&) {};
    std::string descricao;
    for (int i = 0; descricao.size() < 200; ++i) descricao += "Corte " + std::to_string(i) + " ";
    descricao.resize(200);
    std::string linha;
    for (int i = 0; linha.size() < 175; ++i) linha += "Obs" + std::to_string(i) + " ";
    linha.resize(175);
    struct Caso {
        const char* nome;
        std::string observacoes;
    };
    const Caso casos[] = {{"a line long", linha}, {"4000 characters", std::string(3990, 'o') + " fim."}};
    struct Forma {
        std::string nome;
        Exporta exporta;
        int empresa;
    };
    std::vector<Forma> formas;
    for (const TExportacao& e : kExportacoes) formas.push_back({e.nome, e.exporta, 81});
    formas.push_back({"Solvanto (company 3 through Dunelbra)", ex_imprime_nota_entrada_dunelbra, 3});
    db().connection().exec("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'Solvanto Alimentos')"
                           " ON CONFLICT DO NOTHING");
    for (const Caso& c : casos)
        for (const Forma& e : formas) {
            SCOPED_TRACE(std::string(c.nome) + ", " + e.nome);
            const double seq = NotaComTextos(c.observacoes, std::string(30, 'C'), e.empresa);
            db().connection().exec("UPDATE orvex_mat.item_entrada SET detalhes = $1 WHERE sequencial_nota_entrada = $2",
                                   {descricao, Seq(seq)});
            TJanelaTeste janela(seq);
            const auto antes = rd_.UltimoTrabalho();
            try {
                Imprime(e.exporta, janela, seq);
            } catch (const EAbort&) {
                // handed to the sister layout, which printed it
            }
            ASSERT_NE(rd_.UltimoTrabalho(), antes);
            const TTrabalho& job = Trabalho();
            EXPECT_EQ(papel::NoPapel(job), QStringList());
            for (const TPagina& p : job.Paginas)
                for (const TTextoColocado& t : p.Textos) EXPECT_LE(t.Linha, job.Linhas) << t.Texto.toStdString();
        }
}

}  // namespace
