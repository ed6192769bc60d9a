// The value formats of the printed forms.
#include "core/Exceptions.h"
#include "printing/LayoutNotaEntrada.h"

#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace orvex::nota;

TEST(FormatosNota, Valores) {
    struct Caso { double v; QString valor, valor10, quantidade, aliquota; };
    const Caso casos[] = {
        {0, "0,00", "      0,00", "000", "0,0"},
        {7, "7,00", "      7,00", "007", "7,0"},
        {42, "42,00", "     42,00", "042", "42,0"},
        {235.5, "235,50", "    235,50", "235,5", "235,5"},
        {0.333, "0,33", "      0,33", "000,333", "0,3"},
        {1200, "1.200,00", "  1.200,00", "1200", "1200,0"},
        {12.25, "12,25", "     12,25", "012,25", "12,3"},
        {1234567.891, "1.234.567,89", "1.234.567,89", "1234567,891", "1234567,9"},
        {73313.33, "73.313,33", " 73.313,33", "73313,33", "73313,3"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Valor(c.v), c.valor) << c.v;
        EXPECT_EQ(Valor10(c.v), c.valor10) << c.v;
        EXPECT_EQ(Quantidade(c.v), c.quantidade) << c.v;
        EXPECT_EQ(Aliquota(c.v), c.aliquota) << c.v;
    }
}

TEST(FormatosNota, MascaraCgc) {
    struct Caso { QString valor, esperado; };
    const Caso casos[] = {
        {"", "..-"},
        {"12345678909", "123.456.789-09"},
        {"07654321000155", "07.654.321/0001-55"},
        {"123456789012", "12.345.678/9012-"},   // 12 digits: CNPJ groups, last piece short
        {"1234567890123", "12.345.678/9012-3"},
        {"12345", "123.45.-"},
        {"22.333.444/0001-10", "22.333.444/0001-10"},  // masked by its digits
        {"123.456.789-09", "123.456.789-09"},
    };
    for (const auto& c : casos) EXPECT_EQ(MascaraCgc(c.valor), c.esperado) << c.valor.toStdString();
}

TEST(FormatosNota, Fatias) {
    EXPECT_EQ(Fatias("abcdefg", 3, 3), (QStringList{"abc", "def", "g"}));
    EXPECT_EQ(Fatias("ab", 3, 3), (QStringList{"ab", "", ""}));
    EXPECT_EQ(Fatias(QString(250, 'x'), 80, 3).join("").size(), 240);
}

TEST(FormatosNota, StatementsKeepTheirMarkers) {
    const QString norvale = TextoCabecalhoCliente("/*PRG#7921*/", true);
    EXPECT_TRUE(norvale.startsWith("SELECT /*PRG#7921*/ NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA,\n"));
    EXPECT_TRUE(norvale.contains("\n  FROM ORVEX_MAT.NOTA_ENTRADA\n"));
    EXPECT_TRUE(norvale.contains("\n WHERE EMPRESA.CODIGO_EMPRESA = NOTA_ENTRADA.CODIGO_EMPRESA\n"));
    EXPECT_TRUE(norvale.contains("\n   AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"));
    EXPECT_TRUE(TextoCabecalhoCliente("/*PRG#7783*/").contains("\n FROM ORVEX_MAT.NOTA_ENTRADA\n"));
    EXPECT_TRUE(TextoItens("/*PRG#7921*/").startsWith("SELECT /*PRG#7921*/ I.QUANTIDADE_UND,\n"));
    EXPECT_TRUE(TextoTitulosPagar("/*PRG#7921*/").startsWith("SELECT /*PRG#7921*/ TITULO_PAGAR.NUMERO_TITULO,\n"));
    EXPECT_TRUE(TextoTitulosPagar().startsWith("SELECT TITULO_PAGAR.NUMERO_TITULO,\n"));
    EXPECT_TRUE(TextoMarcaImpressa("/*PRG#7921*/").startsWith(" SELECT /*PRG#7921*/ * FROM ORVEX_MAT.MARCA_NOTA_IMPRESSA("));
    EXPECT_EQ(TextoEmpresaDaNota(), " SELECT codigo_empresa\n   FROM orvex_mat.nota_entrada\n  WHERE sequencial_nota_entrada = :nota_entrada");
}

TEST(FormatosNota, SupplierHeaderAndProductItemStatements) {
    const QString fornecedor = TextoCabecalhoFornecedor("/*PRG#7873*/");
    EXPECT_TRUE(fornecedor.startsWith("SELECT /*PRG#7873*/ NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA,\n"));
    EXPECT_FALSE(fornecedor.contains("HORA_ENTRADA"));
    EXPECT_TRUE(fornecedor.contains("\n      ORVEX_MAT.FORNECEDOR F\n"));
    EXPECT_TRUE(fornecedor.contains("\n  AND NOTA_ENTRADA.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR\n  AND F.ID_ENTIDADE = E.ID_ENTIDADE\n"));
    EXPECT_FALSE(fornecedor.contains("CLIENTE"));
    EXPECT_TRUE(TextoCabecalhoFornecedor({}).startsWith("SELECT NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA,\n"));
    EXPECT_TRUE(TextoCabecalhoCliente("/*PRG#7783*/").contains("HORA_ENTRADA"));

    const QString todos = TextoItensPorProduto("/*PRG #7653*/");
    EXPECT_TRUE(todos.startsWith("SELECT /*PRG #7653*/ I.QUANTIDADE_UND,\n"));
    EXPECT_FALSE(todos.contains("TIPO_MATERIAL"));
    const QString mercadorias = TextoItensPorProduto("/*PRG #8153*/", TAreaItens::Mercadorias);
    EXPECT_TRUE(mercadorias.contains("\n       M.TIPO_MATERIAL,\n       DECODE(I.DETALHES,NULL,M.NOME,I.DETALHES) DESCRICAO,\n"));
    EXPECT_TRUE(mercadorias.contains("\n   AND M.TIPO_MATERIAL               IN ('P','M') \n ORDER BY M.NOME\n"));
    const QString servicos = TextoItensPorProduto("/*PRG #8153*/", TAreaItens::Servicos);
    EXPECT_TRUE(servicos.contains("\n       M.NOME DESCRICAO,\n"));
    EXPECT_TRUE(servicos.contains("\n   AND M.TIPO_MATERIAL               = 'S' \n"));
}

TEST(TextoImpressora, AlinhaDireitaSimplesTrimsNothingAndLinesOfAText) {
    EXPECT_EQ(orvex::AlinhaDireitaSimples("12", 5), "   12");
    EXPECT_EQ(orvex::AlinhaDireitaSimples(" 12", 5), "   12");  // its own blank counts
    EXPECT_EQ(orvex::AlinhaDireitaSimples("123456", 5), "123456");
    EXPECT_EQ(orvex::TiraBrancosEControles(QString("\t  fim \r\n")), "fim");
    EXPECT_EQ(orvex::LinhasDoTexto("a\r\n\r\nc"), (QStringList{"a", "", "c"}));
    EXPECT_EQ(orvex::LinhasDoTexto("a\nb\rc\n"), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(orvex::LinhasDoTexto("").isEmpty());
}

// A form that lacks a statement is told by its name and what it lacks, before anything is read
// (no session, no printer needed); the form that has them all goes on to the printer.
TEST(FormatosNota, AFormWithoutItsStatementsIsNamed) {
    struct Caso { const char* nome; bool cabecalho, itens, marca; bool titulos; const char* erro; };
    const Caso casos[] = {
        {"Vigesimo", false, true, true, false, "O layout de nota de entrada \"Vigesimo\" está sem sqlCabecalho."},
        {"Vigesimo", true, false, false, false, "O layout de nota de entrada \"Vigesimo\" está sem sqlItens, sqlMarca."},
        {"Vigesimo", true, true, true, true, "O layout de nota de entrada \"Vigesimo\" está sem sqlTitulos."},
        {"", true, true, true, false, "O layout de nota de entrada \"\" está sem nome."},
        {"Vigesimo", true, true, true, false, "Nenhuma impressora foi informada para a impressão da nota."},
    };
    for (const Caso& c : casos) {
        TLayoutPagina l;
        l.nome = c.nome;
        if (c.cabecalho) l.sqlCabecalho = QStringLiteral("SELECT 1");
        if (c.itens) l.sqlItens = QStringLiteral("SELECT 1");
        if (c.marca) l.sqlMarca = QStringLiteral("SELECT 1");
        if (c.titulos) l.titulos = [](orvex::TRDprint&, db::Query&, int) {};
        try {
            ImprimePagina(l, nullptr, nullptr, 1);
            ADD_FAILURE() << c.erro;
        } catch (const orvex::Exception& e) {
            EXPECT_EQ(e.Message().toStdString(), c.erro);
        }
    }
}
