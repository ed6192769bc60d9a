// The matrix-printer component: placement rules, the one-job rule, pages, and the text,
// ESC/P, spooler and PDF outputs.
#include "hostif/JanelaNotaEntrada.h"
#include "rdprint/EscP.h"
#include "rdprint/PageRender.h"
#include "rdprint/TRDprint.h"
#include "tests/ImpressoraDeTeste.h"
#include "tests/PapelLido.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvex;

// Texts as text in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

struct Impressora : ::testing::Test {
    TRDprint rd;
    QStringList erros, mensagens;
    void SetUp() override {
        rd.TamanhoQteLinhas = 10;
        rd.TamanhoQteColunas = 40;
        rd.OnErro = [this](int, const QString& m) { erros << m; };
        rd.OnMensagem = [this](const QString& m) { mensagens << m; };
    }
    void TearDown() override { rd.Abortar(); }
};

QByteArray Le(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(Impressora, PlacementsOutsideTheFormAreRefusedAndReported) {
    rd.Abrir();
    struct Caso { int linha, coluna; bool aceito; };
    // a row below the form's last (10) would be on the next form
    const Caso casos[] = {{1, 1, true}, {10, 40, true}, {0, 5, false}, {-1, 5, false}, {5, 0, false},
                          {1000, 5, false}, {5, 41, false}, {5, 1000, false}, {11, 3, false}, {999, 40, false}};
    for (const auto& c : casos) {
        erros.clear();
        EXPECT_EQ(rd.Imp(c.linha, c.coluna, "x"), c.aceito) << c.linha << "," << c.coluna;
        if (!c.aceito) {
            EXPECT_EQ(erros.value(0), QStringLiteral("Erro #09 - (POSIÇÃO INVÁLIDA) Linha %1, Coluna %2").arg(c.linha).arg(c.coluna));
        }
    }
    EXPECT_EQ(rd.TrabalhoAberto()->Pagina(0).Textos.size(), 2u);
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(Impressora, StylesSetThePitchOfTheirText) {
    rd.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rd.Abrir();
    rd.Imp(1, 1, "a");
    rd.ImpF(2, 1, "b", TEstilo::Expandido);
    rd.ImpF(3, 1, "c", TEstilo::Comp12 | TEstilo::Negrito);
    const TPagina& p = rd.TrabalhoAberto()->Pagina(0);
    EXPECT_EQ(p.TextoEm(1, 1)->Cpp, 20);
    EXPECT_TRUE(p.TextoEm(2, 1)->Expandido());
    EXPECT_EQ(p.TextoEm(2, 1)->Cpp, 20);
    EXPECT_EQ(p.TextoEm(3, 1)->Cpp, 12);
    EXPECT_TRUE(p.TextoEm(3, 1)->Estilos.testFlag(TEstilo::Negrito));
}

TEST_F(Impressora, OneJobAtATime) {
    rd.Abrir();
    rd.Imp(1, 1, "primeiro");
    rd.Abrir();  // goes on with the open job
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro #01 - (ABRIR) Relatório já foi aberto...")});
    rd.Imp(2, 1, "segundo");
    EXPECT_EQ(rd.TrabalhoAberto()->Pagina(0).Textos.size(), 2u);

    TRDprint outra;
    QStringList outrasMensagens, outrosErros;
    outra.OnMensagem = [&](const QString& m) { outrasMensagens << m; };
    outra.OnErro = [&](int, const QString& m) { outrosErros << m; };
    outra.Abrir();
    EXPECT_EQ(outrasMensagens.size(), 1);
    EXPECT_FALSE(outra.Aberto());
    EXPECT_FALSE(outra.Imp(1, 1, "x"));
    EXPECT_EQ(outrosErros.value(0), QStringLiteral("Erro #02 - (IMP) Relatório não foi aberto..."));

    rd.Abortar();  // now the other one can open
    outra.Abrir();
    EXPECT_TRUE(outra.Aberto());
    outra.Abortar();
}

TEST_F(Impressora, FecharKeepsTheJobAndDropsTheFormFeedOfTheLastPage) {
    rd.Abrir();
    rd.Imp(1, 1, "p1");
    rd.NovaPagina();
    rd.Imp(1, 1, "p2");
    rd.NovaPagina();
    rd.Fechar();
    ASSERT_TRUE(rd.UltimoTrabalho());
    EXPECT_FALSE(rd.Aberto());
    EXPECT_EQ(rd.UltimoTrabalho()->QuantidadePaginas(), 2);
    EXPECT_EQ(rd.UltimoTrabalho()->Pagina(1).TextoEm(1, 1)->Texto, "p2");

    rd.Abrir();  // an empty job keeps its one page
    rd.Fechar();
    EXPECT_EQ(rd.UltimoTrabalho()->QuantidadePaginas(), 1);
}

TEST_F(Impressora, AbortarDropsTheJobWithoutPrinting) {
    int impressos = 0;
    rd.OnImpresso = [&](const TTrabalho&) { ++impressos; };
    rd.Abrir();
    rd.Imp(1, 1, "x");
    rd.Abortar();
    EXPECT_FALSE(rd.Aberto());
    EXPECT_FALSE(rd.UltimoTrabalho());
    rd.Fechar();  // nothing open: reported only
    EXPECT_EQ(impressos, 0);
    EXPECT_EQ(erros.value(0), QStringLiteral("Erro #02 - (FECHAR) Relatório não foi aberto..."));
}

// The grid keeps what the printer keeps: a later character over an earlier one, and a
// blank over nothing (the head passes and strikes nothing).
TEST_F(Impressora, TextGridKeepsWhatThePrinterStrikes) {
    rd.Abrir();
    rd.Imp(2, 5, "ABCDEF");
    rd.Imp(2, 7, "xy");
    rd.Imp(4, 1, "3,000");
    rd.Imp(4, 3, "    UNIDAD");  // a field whose blanks stand over the one before
    rd.Imp(4, 17, " 5%");
    rd.Imp(4, 16, "12 ");
    rd.Imp(10, 1, "ultima linha");
    rd.Imp(12, 1, "abaixo do formulario");
    rd.Fechar();
    const QStringList g = GradeDaPagina(*rd.UltimoTrabalho(), 0);
    ASSERT_EQ(g.size(), 10);
    EXPECT_EQ(g[0], "");
    EXPECT_EQ(g[1], "    ABxyEF");
    EXPECT_EQ(g[3], "3,000 UNIDAD   125%");
    EXPECT_EQ(g[9], "ultima linha");
    TTextoOpcoes o;
    o.NumerosLinha = true;
    o.Regua = true;
    const QString t = TextoDoTrabalho(*rd.UltimoTrabalho(), o);
    EXPECT_TRUE(t.contains("   2|    ABxyEF\n"));
    EXPECT_TRUE(t.startsWith("    |         1         2"));
}

// A printer that reaches the end of its line goes on at the start of the next one: a text
// wider than what is left of the line would push every later row of the form down, and a
// long one onto the next form. The component cuts it at the line's end, in the job itself,
// so that the text output, the ESC/P stream (read back by a printer of the tests' own) and
// the pages of the PDF and the preview, drawn from the same job, all print what fits.
TEST_F(Impressora, ATextWiderThanTheLineIsCutAtTheLinesEndInEveryOutput) {
    struct Caso {
        const char* nome;
        TFonteTamanho fonte;
        TEstilos estilos;
        int coluna, cabe;  // where the long text starts, and how many of its characters fit
    };
    const Caso casos[] = {
        {"pica", TFonteTamanho::S10cpp, {}, 31, 10},
        {"condensed, from the first column", TFonteTamanho::S17cpp, {}, 1, 40},
        {"expanded at 20 per inch", TFonteTamanho::S20cpp, TEstilo::Expandido, 21, 10},
        {"12 per inch in a 17 per inch job", TFonteTamanho::S17cpp, TEstilo::Comp12, 11, 21},
        {"at the last column", TFonteTamanho::S12cpp, {}, 40, 1},
    };
    rd.TamanhoQteLinhas = 12;
    rd.TamanhoQteColunas = 40;
    const QString longo = QStringLiteral("Observação ") + QString(4000, QLatin1Char('x'));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        rd.FonteTamanhoPadrao = c.fonte;
        rd.Abrir();
        rd.Imp(1, 1, QStringLiteral("cabeçalho"));
        rd.ImpF(5, c.coluna, longo, c.estilos);
        rd.Imp(6, 1, QStringLiteral("totais"));
        rd.Imp(12, 35, QStringLiteral("fim"));
        rd.Fechar();
        const TTrabalho& job = *rd.UltimoTrabalho();
        EXPECT_EQ(job.Pagina(0).TextoEm(5, c.coluna)->Texto, longo.left(c.cabe));
        EXPECT_EQ(papel::NoPapel(job), QStringList());
        EXPECT_EQ(LinhaDaGrade(job, 0, 6), QStringLiteral("totais"));
        EXPECT_EQ(GradeDaPagina(job, 0).size(), 12);
    }
}

TEST_F(Impressora, EscPStreamPlacesTextsByRowAndColumn) {
    rd.TamanhoQteLinhas = 86;
    rd.TamanhoQteColunas = 160;
    rd.TamanhoQteLPP = TLPP::Oito;
    rd.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rd.Abrir();
    rd.Imp(3, 21, "Ação");
    rd.ImpF(1, 1, "N", TEstilo::Expandido);
    rd.NovaPagina();
    rd.Imp(1, 1, "b");
    rd.Fechar();
    const QByteArray e = TrabalhoEmEscP(*rd.UltimoTrabalho());
    // reset, upper control codes printed, code page 850 as table 1 and table 1 selected, 1/8
    // inch lines, 86-line form
    EXPECT_TRUE(e.startsWith(QByteArray("\x1b@\x1b" "6\x1b(t\x03\x00\x01\x03\x00\x1bt\x01\x1b" "0\x1b" "C\x56", 19)));
    EXPECT_TRUE(e.contains(QByteArray("\x1b" "0", 2)));            // 8 lines per inch
    EXPECT_TRUE(e.contains(QByteArray("\x1b" "C" "\x56", 3)));     // 86 lines
    // row 1 comes first although placed second; then two line feeds to row 3
    const int n = e.indexOf(QByteArray("\x1bW\x01N", 4));
    const int a = e.indexOf(QByteArray("A\x87\xc6o", 4));  // code page 850
    ASSERT_GE(n, 0);
    ASSERT_GE(a, 0);
    EXPECT_LT(n, a);
    EXPECT_EQ(e.mid(n, a - n).count("\r\n"), 2);
    // column 21 at 20 characters per inch: 1 inch = 60/60 inch
    EXPECT_TRUE(e.contains(QByteArray("\x1b$\x3c\x00", 4)));
    EXPECT_EQ(e.count('\f'), 2);
}

// A line break, a form feed, a tab or ESC inside a placed text would move the head off the
// text's row, feed the sheet, jump to a tab stop or start a printer command: each prints as
// one blank, and every other text of the form keeps its sheet, row and column, in the text
// output and in the ESC/P stream.
TEST_F(Impressora, ControlCharactersInATextKeepTheFormInPlace) {
    struct Caso {
        const char* nome;
        QString dentro, impresso;
    };
    const Caso casos[] = {
        {"CR LF twice", QStringLiteral("\r\n\r\n"), QStringLiteral("    ")},
        {"LF", QStringLiteral("\n"), QStringLiteral(" ")},
        {"CR", QStringLiteral("\r"), QStringLiteral(" ")},
        {"form feed", QStringLiteral("\f"), QStringLiteral(" ")},
        {"tab", QStringLiteral("\t"), QStringLiteral(" ")},
        {"vertical tab", QStringLiteral("\v"), QStringLiteral(" ")},
        {"backspace", QStringLiteral("\b"), QStringLiteral(" ")},
        {"ESC @ (printer reset)", QStringLiteral("\x1b@"), QStringLiteral(" @")},
        {"NUL", QString(QChar(0)), QStringLiteral(" ")},
        {"DEL", QStringLiteral("\x7f"), QStringLiteral(" ")},
        {"next line (C1)", QString(QChar(0x85)), QStringLiteral(" ")},
        {"line separator", QString(QChar(0x2028)), QStringLiteral(" ")},
    };
    rd.TamanhoQteLinhas = 12;
    rd.TamanhoQteColunas = 60;
    rd.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        rd.Abrir();
        rd.Imp(2, 1, QStringLiteral("cabeçalho"));
        rd.Imp(5, 11, QStringLiteral("Obs: um") + c.dentro + QStringLiteral("dois"));
        rd.Imp(5, 40, QStringLiteral("ao lado"));
        rd.ImpF(6, 11, c.dentro + QStringLiteral("nome"), TEstilo::Expandido);
        rd.Imp(9, 20, QStringLiteral("totais"));
        rd.NovaPagina();
        rd.Imp(1, 1, QStringLiteral("folha 2"));
        rd.Fechar();
        const TTrabalho& job = *rd.UltimoTrabalho();
        EXPECT_EQ(job.Pagina(0).TextoEm(5, 11)->Texto, QStringLiteral("Obs: um") + c.impresso + QStringLiteral("dois"));
        EXPECT_EQ(job.Pagina(0).TextoEm(6, 11)->Texto, c.impresso + QStringLiteral("nome"));
        const papel::TFolhasDeTexto texto = papel::LeTexto(TextoDoTrabalho(job));
        EXPECT_EQ(papel::ForaDoLugar(job, texto), QStringList());
        ASSERT_EQ(texto.folhas.size(), 2u);
        EXPECT_EQ(texto.folhas[0].value(8), QString(19, QLatin1Char(' ')) + QStringLiteral("totais"));
        EXPECT_EQ(papel::ForaDoLugar(job, papel::LeEscP(TrabalhoEmEscP(job), job)), QStringList());
    }
}

// Code page 850 has the accented letters of Portuguese; what it lacks goes out in a plain
// form it has, never as a printer command, and only what has no plain form as '?'.
TEST_F(Impressora, EscPGivesCharactersOutsideTheCodePageAPlainForm) {
    struct Caso {
        QString texto;
        QByteArray bytes;
    };
    const Caso casos[] = {
        {QStringLiteral("Ação Ü"), QByteArray("A\x87\xc6o \x9a")},  // in the code page
        {QStringLiteral("a — b – c"), QByteArray("a - b - c")},
        {QStringLiteral("“sim” ‘não’ „x‟"), QByteArray("\"sim\" 'n\xc6o' \"x\"")},
        {QStringLiteral("€ 10,00"), QByteArray("EUR 10,00")},
        {QStringLiteral("Œuvre cœur"), QByteArray("OEuvre coeur")},
        {QStringLiteral("fim…"), QByteArray("fim...")},
        {QStringLiteral("Marca™ • −5"), QByteArray("MarcaTM * -5")},
        {QStringLiteral("Łódź Őrs Škoda žal"), QByteArray("L\xa2" "dz Ors Skoda zal")},
        {QStringLiteral("ﬁm"), QByteArray("fim")},
        {QStringLiteral("e\u0301 o\u0328"), QByteArray("\x82 o")},  // composed where the page has it
        {QStringLiteral("a\x1b" "E\r\n\fb"), QByteArray("a E   b")},
        {QStringLiteral("中"), QByteArray("?")},
        {QStringLiteral("😀 \U00020BB7"), QByteArray("? ?")},  // one character, however many code units
        {QStringLiteral("\U0001D400"), QByteArray("A")},            // a compatibility form beyond 16 bits
    };
    for (const Caso& c : casos) EXPECT_EQ(TextoEmCp850(c.texto), c.bytes) << c.texto.toStdString();

    // the stream, to a file and to the queue alike
    rd.Abrir();
    rd.Imp(1, 1, QStringLiteral("Total — € 10,00 “pago”"));
    rd.Fechar();
    EXPECT_TRUE(TrabalhoEmEscP(*rd.UltimoTrabalho()).contains("Total - EUR 10,00 \"pago\""));
}

// What the printer strikes is what the job keeps, the text output shows and the PDF draws: a
// character that code page 850 lacks is placed in its plain form, and the cut at the line's
// end counts what goes to the printer ("…" is three characters on paper, an emoji one), so
// the text after it stays on its row and the row below stays where the form has it.
TEST_F(Impressora, ThePaperTheTextOutputAndTheJobAreOneLine) {
    struct Caso {
        const char* nome;
        QString texto;
        QString papel;  // what the 40 columns of the line hold
    };
    const Caso casos[] = {
        {"four ellipses at the line's end", QString(25, 'x') + QStringLiteral("a…b…c…d…fim"),
         QString(25, 'x') + QStringLiteral("a...b...c...d..")},  // the cut counts what the printer gets
        {"euro, trade mark, per mille", QStringLiteral("€ 10 Marca™ 5‰ Œ ") + QString(40, 'y'),
         QStringLiteral("EUR 10 MarcaTM 5%o OE ") + QString(18, 'y')},
        {"dashes and curly quotes", QStringLiteral("— “Prime” ‘x’ ") + QString(40, 'z'),
         QStringLiteral("- \"Prime\" 'x' ") + QString(26, 'z')},
        {"an ideograph and an emoji take one cell each", QStringLiteral("中 😀 ") + QString(40, 'w'),
         QStringLiteral("? ? ") + QString(36, 'w')},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        rd.Abrir();
        rd.Imp(5, 1, c.texto);
        rd.Imp(6, 1, QStringLiteral("totais"));
        rd.Fechar();
        const TTrabalho& job = *rd.UltimoTrabalho();
        EXPECT_EQ(job.Pagina(0).TextoEm(5, 1)->Texto, c.papel);
        const teste::impressora::TFolhas papel = teste::impressora::Imprime(TrabalhoEmEscP(job), 40, 12);
        EXPECT_EQ(papel.faltas, QStringList());
        ASSERT_EQ(papel.folhas.size(), 1u);
        EXPECT_EQ(papel.folhas[0].value(4), c.papel);
        EXPECT_EQ(papel.folhas[0].value(5), QStringLiteral("totais"));
        const papel::TFolhasDeTexto texto = papel::LeTexto(TextoDoTrabalho(job));
        ASSERT_EQ(texto.folhas.size(), 1u);
        EXPECT_EQ(texto.folhas[0], papel.folhas[0]);
    }
}

// Every job starts with the reset, then the upper control codes as characters and code page
// 850 selected: without ESC 6 a printer whose default is ESC 7 takes "ç" (0x87) as a bell and
// "è" (0x8A) as a line feed, and the rest of the form one row low.
TEST_F(Impressora, EscPStreamStartsWithResetUpperCodesAndCodePage) {
    rd.Abrir();
    rd.Imp(2, 1, QStringLiteral("industrialização è Ç É ü"));
    rd.Imp(3, 1, QStringLiteral("totais"));
    rd.Fechar();
    const QByteArray e = TrabalhoEmEscP(*rd.UltimoTrabalho());
    EXPECT_TRUE(e.startsWith(QByteArray("\x1b@\x1b" "6\x1b(t\x03\x00\x01\x03\x00\x1bt\x01", 15))) << e.left(20).toHex().toStdString();
    const teste::impressora::TFolhas papel = teste::impressora::Imprime(e, 40, 12);
    EXPECT_EQ(papel.faltas, QStringList());
    ASSERT_EQ(papel.folhas.size(), 1u);
    EXPECT_EQ(papel.folhas[0], QStringList({"", QStringLiteral("industrialização è Ç É ü"), "totais"}));
}

// A field at column 130 continues a 129-character text: its absolute position (ESC $, in
// 1/60 inch) is where the printer ends those characters. Condensed pica advances 7/120 inch
// a character (120/7, about 17.14 per inch), not 1/17 inch.
TEST_F(Impressora, EscPPositionsFollowThePrintersPitch) {
    struct Caso { TFonteTamanho fonte; int posicao; };
    const Caso casos[] = {{TFonteTamanho::S10cpp, 774}, {TFonteTamanho::S12cpp, 645}, {TFonteTamanho::S15cpp, 516},
                          {TFonteTamanho::S17cpp, 452}, {TFonteTamanho::S20cpp, 387}};
    for (const Caso& c : casos) {
        rd.TamanhoQteColunas = 136;
        rd.FonteTamanhoPadrao = c.fonte;
        rd.Abrir();
        rd.Imp(1, 1, QString(129, QLatin1Char('-')));
        rd.Imp(1, 130, "X");
        rd.Fechar();
        const QByteArray e = TrabalhoEmEscP(*rd.UltimoTrabalho());
        const QByteArray esperado = QByteArray("\x1b$", 2) + char(c.posicao & 0xFF) + char(c.posicao >> 8);
        EXPECT_TRUE(e.contains(esperado)) << CaracteresPorPolegada(c.fonte) << " cpi: " << c.posicao;
    }
}

TEST_F(Impressora, DestinationsWriteTextEscPAndPdfFiles) {
    QTemporaryDir dir;
    rd.Abrir();
    rd.Imp(1, 3, "Olá");
    rd.Fechar();
    const TTrabalho job = *rd.UltimoTrabalho();

    rd.Destino = TDestino::Texto;
    rd.Arquivo = dir.filePath("pagina.txt");
    rd.Imprime(job);
    EXPECT_EQ(QString::fromUtf8(Le(rd.Arquivo)), QString("  Olá\n") + QString(9, '\n'));

    rd.Destino = TDestino::EscPArquivo;
    rd.Arquivo = dir.filePath("pagina.prn");
    rd.Imprime(job);
    EXPECT_EQ(Le(rd.Arquivo), TrabalhoEmEscP(job));

    rd.Destino = TDestino::Pdf;
    rd.Arquivo = dir.filePath("pagina.pdf");
    rd.Imprime(job);
    EXPECT_TRUE(Le(rd.Arquivo).startsWith("%PDF"));

    rd.Arquivo = dir.filePath("nao/existe/pagina.prn");
    rd.Destino = TDestino::EscPArquivo;
    EXPECT_THROW(rd.Imprime(job), ERDprint);
    rd.Arquivo.clear();
    EXPECT_THROW(rd.Imprime(job), ERDprint);
}

TEST_F(Impressora, QueueGetsTheRawStreamThroughAnArgumentList) {
    QTemporaryDir dir;
    const QString script = dir.filePath("lp");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\ncat > \"$(dirname \"$0\")/dados\"\n"
                "[ \"$4\" = falha ] && { echo 'fila inexistente' >&2; exit 1; }\nexit 0\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    rd.Destino = TDestino::EscPFila;
    rd.ComandoFila = script;
    rd.Fila = "matricial; rm -rf /tmp/x";  // a name, never a shell text
    rd.Abrir();
    rd.Imp(1, 1, "x");
    rd.Fechar();
    EXPECT_EQ(QString::fromUtf8(Le(dir.filePath("args"))), "-o\nraw\n-d\nmatricial; rm -rf /tmp/x\n");
    EXPECT_EQ(Le(dir.filePath("dados")), TrabalhoEmEscP(*rd.UltimoTrabalho()));

    rd.Fila = "falha";
    rd.Abrir();
    rd.Imp(1, 1, "y");
    try {
        rd.Fechar();
        ADD_FAILURE() << "no error";
    } catch (const ERDprint& e) {
        EXPECT_EQ(e.Mensagem(), "A fila de impressão recusou o trabalho: fila inexistente");
    }
    EXPECT_FALSE(rd.Aberto());  // closed all the same
    EXPECT_EQ(rd.UltimoTrabalho()->Pagina(0).TextoEm(1, 1)->Texto, "y");

    // without the print manager the stream goes straight to the port
    rd.UsaGerenciadorImpr = false;
    rd.Porta = dir.filePath("porta");
    rd.Abrir();
    rd.Imp(1, 1, "z");
    rd.Fechar();
    EXPECT_EQ(Le(rd.Porta), TrabalhoEmEscP(*rd.UltimoTrabalho()));
}

TEST_F(Impressora, OutputChosenFromACommandLineText) {
    struct Caso { const char* texto; bool aceito; TDestino destino; const char* arquivo; const char* fila; };
    const Caso casos[] = {
        {"texto", true, TDestino::Texto, "", ""},
        {"texto:-", true, TDestino::Texto, "", ""},
        {"texto:/tmp/a.txt", true, TDestino::Texto, "/tmp/a.txt", ""},
        {"escp:/tmp/a.prn", true, TDestino::EscPArquivo, "/tmp/a.prn", ""},
        {"pdf:/tmp/a.pdf", true, TDestino::Pdf, "/tmp/a.pdf", ""},
        {"fila", true, TDestino::EscPFila, "", ""},
        {"fila:matricial", true, TDestino::EscPFila, "", "matricial"},
        {"memoria", true, TDestino::Memoria, "", ""},
        {"escp", false, TDestino::Memoria, "", ""},
        {"impressora", false, TDestino::Memoria, "", ""},
    };
    for (const auto& c : casos) {
        TRDprint r;
        QString erro;
        EXPECT_EQ(r.DefineSaida(c.texto, &erro), c.aceito) << c.texto;
        EXPECT_EQ(erro.isEmpty(), c.aceito) << c.texto;
        EXPECT_EQ(r.Destino, c.destino) << c.texto;
        EXPECT_EQ(r.Arquivo, c.arquivo) << c.texto;
        EXPECT_EQ(r.Fila, c.fila) << c.texto;
    }
    TRDprint r;
    r.Destino = TDestino::Texto;
    EXPECT_TRUE(r.DefineSaida("preview"));
    EXPECT_TRUE(r.OpcoesPreview.Preview);
    EXPECT_EQ(r.Destino, TDestino::Texto);
}

TEST_F(Impressora, PreviewTakesThePlaceOfPrinting) {
    int previews = 0, impressos = 0;
    rd.OnPreview = [&](TRDprint&, const TTrabalho& t) {
        ++previews;
        EXPECT_TRUE(t.Preview);
    };
    rd.OnImpresso = [&](const TTrabalho&) { ++impressos; };
    rd.OpcoesPreview.Preview = true;
    rd.Abrir();
    rd.Fechar();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(impressos, 0);
    rd.OpcoesPreview.Preview = false;
    rd.Abrir();
    rd.Fechar();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(impressos, 1);
}

TEST_F(Impressora, PageImageHasTheFormSize) {
    rd.TamanhoQteLinhas = 86;
    rd.TamanhoQteColunas = 160;
    rd.TamanhoQteLPP = TLPP::Oito;
    rd.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rd.Abrir();
    rd.Imp(4, 117, "000123");
    rd.Fechar();
    const QSizeF folha = TamanhoDaFolha(*rd.UltimoTrabalho());
    EXPECT_DOUBLE_EQ(folha.width(), 8.5);     // 160 / 20 + margins
    EXPECT_DOUBLE_EQ(folha.height(), 11.25);  // 86 / 8 + margins
    const QImage img = ImagemDaPagina(*rd.UltimoTrabalho(), 0, 100);
    EXPECT_EQ(img.width(), 850);
    // something dark where the number stands: row 4, column 117
    bool tinta = false;
    for (int y = 25 + 37; y < 25 + 50 && !tinta; ++y)
        for (int x = 25 + 580; x < 25 + 610 && !tinta; ++x) tinta = qGray(img.pixel(x, y)) < 128;
    EXPECT_TRUE(tinta);
}

namespace {
// A host window with an invoice record, as the host would write it.
class JanelaDeTeste : public QObject, public TJanelaNotaEntrada {
public:
    QVariantMap campos;
    TEstado estado = TEstado::Consulta;
    QVariant FieldValue(const QString& nome) const override { return campos.value(nome.toLower()); }
    QVariant PropriedadeRural() const override { return {}; }
    TEstado State() const override { return estado; }
    void Edit() override { estado = TEstado::Edicao; }
    void SetFieldValue(const QString& nome, const QVariant& v) override { campos[nome.toLower()] = v; }
    void Post() override { estado = TEstado::Consulta; }
    void CommitUpdates() override {}
    void CancelUpdates() override {}
};
}  // namespace

TEST(JanelaNotaEntradaDoHost, FoundBehindTheOwnerArgument) {
    JanelaDeTeste janela;
    janela.campos["codigo_cliente"] = 4711;
    TJanelaNotaEntrada* j = JanelaNotaEntrada(ArgumentoDono(&janela));
    ASSERT_EQ(j, &janela);
    EXPECT_EQ(j->FieldValue("CODIGO_CLIENTE").toInt(), 4711);
    QObject outro;
    EXPECT_EQ(JanelaNotaEntrada(ArgumentoDono(&outro)), nullptr);
    EXPECT_EQ(JanelaNotaEntrada(nullptr), nullptr);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
