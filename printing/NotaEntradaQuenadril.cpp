#include "printing/NotaEntradaQuenadril.h"

#include "core/Exceptions.h"
#include "core/StringList.h"
#include "db/Query.h"
#include "hostif/JanelaNotaEntrada.h"
#include "printing/LayoutNotaEntrada.h"
#include "printing/NotaEntradaPaginas.h"
#include "printing/NumeracaoNotaEntrada.h"

namespace orvex {

using namespace nota;

namespace {

// The header: the client of the window's record, and the invoice's carrier or, for an
// invoice without one, the carrier of the window's record.
QString TextoCabecalhoQuenadril() {
    return QStringLiteral(R"(SELECT NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA,
       NOTA_ENTRADA.NOTA_ENTRADA,
       NOTA_ENTRADA.CODIGO_FORNECEDOR,
       NOTA_ENTRADA.CODIGO_EMPRESA,
       NOTA_ENTRADA.ESPECIE,
       NOTA_ENTRADA.SERIE,
       NOTA_ENTRADA.DATA_ENTRADA,
       NOTA_ENTRADA.DATA_EMISSAO,
       NOTA_ENTRADA.TOTAL_PRODUTOS,
       NOTA_ENTRADA.VALOR_TOTAL,
       NOTA_ENTRADA.OBSERVACOES observacoes_corpo,
       NOTA_ENTRADA.DESCONTOS DESCONTO,
       NOTA_ENTRADA.FRETE,
       NOTA_ENTRADA.DESPESAS_ACESSORIAS,
       NOTA_ENTRADA.USO_INTERNO,
       DECODE(TRANSPORTADORA.RAZAO_SOCIAL,NULL,'O Mesmo', TRANSPORTADORA.RAZAO_SOCIAL) RAZAO_SOCIAL_TRANSPORTADORA,
       TRANSPORTADORA.UF UF_TRANSPORTADORA,
       TRANSPORTADORA.CGC CGC_TRANSPORTADORA,
       CONCAT(TRANSPORTADORA.ENDERECO, ' ', TRANSPORTADORA.NUMERO) ENDERECO_TRANSPORTADORA,
       TRANSPORTADORA.BAIRRO BAIRRO_TRANSPORTADORA,
       TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA,
       TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP, 
       (select sum(quantidade_und) from orvex_mat.item_entrada where sequencial_nota_entrada = nota_entrada.sequencial_nota_entrada ) QUANTIDADE_VOLUMES,
       NOTA_ENTRADA.ESPECIE_VOLUMES,
       NOTA_ENTRADA.SITUACAO,
       '2' TIPO_FRETE,
       NOTA_ENTRADA.SEQUENCIAL_LANCAMENTO,
       NOTA_ENTRADA.PESO_BRUTO,
       NOTA_ENTRADA.PESO_LIQUIDO,
       CLIENTE.CODIGO_CLIENTE,
       CLIENTE.RAZAO_SOCIAL  RAZAO_SOCIAL_CLIENTE,
       CLIENTE.NOME_FANTAZIA,
       CONCAT(CLIENTE.ENDERECO, ' ', CLIENTE.NUMERO) ENDERECO_CLIENTE, 
       CLIENTE.BAIRRO BAIRRO_CLIENTE, 
       DECODE(CLIENTE.UF,'EX','',CLIENTE.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE, 
       CLIENTE.CIDADE CIDADE_CLIENTE, 
       DECODE(CLIENTE.UF,'EX','',CLIENTE.CEP) CEP_CLIENTE, 
       DECODE(CLIENTE.UF,'EX','',CLIENTE.UF) UF_CLIENTE, 
       CLIENTE.CGC    CGC_CLIENTE,
       CLIENTE.FONE FONE_CLIENTE,
       CLIENTE.FAX FAX_CLIENTE,
       CLIENTE.TIPO_PESSOA,
       NOTA_ENTRADA.OBSERVACOES OBSERVACAO_NOTA,
       ORVEX_MAT.F_NATUREZA_OPERACAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO,
       NATUREZA_OPERACAO.NOME DESCRICAO_NATUREZA_OPERACAO,
       ORVEX_MAT.F_ALIQUOTA_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) ALIQUOTA_ICMS,
       ORVEX_MAT.F_BASE_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) BASE_ICMS,
       ORVEX_MAT.F_VALOR_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) IMPOSTO_ICMS,
       ORVEX_MAT.F_VALOR_IPI(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_TOTAL_IPI
  FROM ORVEX_MAT.NOTA_ENTRADA
       LEFT JOIN ORVEX_MAT.NATUREZA_OPERACAO ON NATUREZA_OPERACAO.CODIGO_NATUREZA_OPERACAO = ORVEX_MAT.NATUREZA_DEVOLUCAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA),
       ORVEX_FIN.CLIENTE,
       ORVEX_VEN.TRANSPORTADORA
 WHERE CLIENTE.CODIGO_CLIENTE =  :CODIGO_CLIENTE
   AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada 
   AND ( (NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA = TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA) OR 
         ( (NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA IS NULL) and (TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA = :TRANSPORTADORA) ) 
       ) 
)");
}

// The fills of a page that continues on the next one.
const TTextoFixo kPreenchimentos[] = {
    {42, 8, "******"}, {42, 24, "******"}, {42, 50, "******"}, {42, 70, "******"}, {42, 82, "******"},
    {44, 8, "******"}, {44, 24, "******"}, {44, 50, "******"}, {44, 70, "******"}, {44, 82, "******"},
    {47, 4, "****************"}, {47, 58, "***"}, {47, 60, "********"}, {47, 75, "***"},
    {49, 4, "****************"}, {49, 48, "****************"}, {49, 71, "***"}, {49, 75, "*********"},
    {51, 10, "***"}, {51, 20, "*****"}, {51, 72, "*******"}, {51, 85, "*******"},
};

// Items per page: 14 on a page, 13 on a page that begins with the carry-in line.
constexpr int kItensPorPagina = 14;

// The pages the items need: 14 on the first, 13 on each further one (at least one page).
int PaginasDosItens(int itens) {
    constexpr int seguintes = kItensPorPagina - 1;
    if (itens <= kItensPorPagina) return 1;
    return 1 + (itens - kItensPorPagina + seguintes - 1) / seguintes;
}

void Cabecalho(TRDprint& rd, const db::Query& cab) {
    rd.Imp(2, 75, QStringLiteral("XX"));
    rd.Imp(7, 1, Txt(cab, "descricao_natureza_operacao").left(25));
    rd.Imp(7, 33, Txt(cab, "codigo_natureza_operacao"));
    rd.Imp(10, 2, Txt(cab, "razao_social_cliente"));
    rd.Imp(10, 63, Txt(cab, "cgc_cliente"));
    rd.Imp(10, 86, Txt(cab, "data_emissao"));
    rd.Imp(12, 2, Txt(cab, "endereco_cliente"));
    rd.Imp(12, 48, Txt(cab, "bairro_cliente"));
    rd.Imp(12, 73, Txt(cab, "cep_cliente"));
    rd.Imp(12, 86, Txt(cab, "data_entrada").left(10));
    rd.Imp(14, 2, Txt(cab, "cidade_cliente"));
    rd.Imp(14, 45, Txt(cab, "fone_cliente"));
    rd.Imp(14, 59, Txt(cab, "uf_cliente"));
    rd.Imp(14, 63, Txt(cab, "inscricao_estadual_cliente"));
}

void Item(TRDprint& rd, const db::Query& itens, int linha) {
    rd.Imp(linha, 1, AlinhaDireita(Txt(itens, "codigo_material"), 5));
    rd.Imp(linha, 7, Txt(itens, "nome").left(35));
    rd.Imp(linha, 48, Txt(itens, "codigo_situacao_tributaria"));
    rd.Imp(linha, 52, Txt(itens, "unidade_entrada"));
    rd.Imp(linha, 55, AlinhaDireita(Quantidade(Num(itens, "quantidade_und")), 6));
    rd.Imp(linha, 65, Mascara(",##0.0000", Num(itens, "valor_unitario"), 10));
    rd.Imp(linha, 79, Mascara(",##0.00", Num(itens, "valor_total"), 11));
    rd.Imp(linha, 91, Percentual(itens, "aliquota_icms", "#0%", 6));
}

void UltimaPagina(TRDprint& rd, const db::Query& cab, int paginas) {
    StringList observacoes;
    observacoes.SetText(Txt(cab, "observacoes_corpo"));
    for (int k = 0; k < observacoes.Count(); ++k) rd.Imp(27 + paginas + k, 20, observacoes[k]);
    const QString zero = QStringLiteral("0,00");
    rd.Imp(42, 8, Mascara("###,###,##0.00", Num(cab, "base_icms"), 12));
    rd.Imp(42, 24, Mascara("###,###,##0.00", Num(cab, "imposto_icms"), 11));
    rd.Imp(42, 50, zero);
    rd.Imp(42, 70, zero);
    rd.Imp(42, 80, Mascara("###,###,##0.00", Num(cab, "total_produtos"), 16));
    rd.Imp(44, 8, Mascara("###,###,##0.00", Num(cab, "frete"), 12));
    rd.Imp(44, 24, zero);
    rd.Imp(44, 50, zero);
    rd.Imp(44, 70, zero);
    rd.Imp(44, 80, Mascara("###,###,##0.00", Num(cab, "valor_total"), 16));
    rd.Imp(47, 4, Txt(cab, "razao_social_transportadora"));
    rd.Imp(47, 58, Txt(cab, "tipo_frete"));
    rd.Imp(47, 75, Txt(cab, "cgc_transportadora"));
    rd.Imp(49, 4, Txt(cab, "endereco_transportadora"));
    rd.Imp(49, 48, Txt(cab, "cidade_transportadora"));
    rd.Imp(49, 71, Txt(cab, "uf_transportadora"));
    rd.Imp(49, 75, Txt(cab, "inscricao_estadual_transp"));
    rd.Imp(51, 10, Txt(cab, "quantidade_volumes"));
    rd.Imp(51, 20, Txt(cab, "especie_volumes"));
    rd.Imp(51, 72, Mascara("#,##0.000", Num(cab, "Peso_Bruto"), 11));
    rd.Imp(51, 85, Mascara("#,##0.000", Num(cab, "Peso_Liquido"), 11));
}

void Nota(TRDprint& rd, const db::Query& cab) {
    db::Query itens;
    itens.SQL.SetText(TextoItensEstado(QString(), false));
    itens.ParamByName(QStringLiteral("sequencial_nota_entrada")).SetAsFloat(Num(cab, "sequencial_nota_entrada"));
    itens.ParamByName(QStringLiteral("UF")).SetAsString(Txt(cab, "uf_cliente"));
    itens.Open();
    const int quantidade = itens.RecordCount();
    const int paginas = PaginasDosItens(quantidade);

    Cabecalho(rd, cab);
    itens.First();
    int linha = 21, naPagina = 0, impressos = 0, transporteImpresso = 0;
    bool aTransportar = false;
    double total = 0;
    for (; !itens.Eof(); itens.Next()) {
        ++linha;
        if (aTransportar && total != 0) {
            rd.Imp(linha, 1, LinhaDeTransporte(total));
            transporteImpresso = 1;
            aTransportar = false;
            ++linha;
        }
        ++naPagina;
        ++impressos;
        Item(rd, itens, linha);
        total += Num(itens, "valor_total");
        // A page ends after its 14 lines (13 after a carry-in line) when more items follow.
        if (naPagina >= kItensPorPagina - transporteImpresso && impressos < quantidade) {
            aTransportar = true;
            ++linha;
            rd.Imp(linha, 28, LinhaATransportar(total));
            ImprimeFixos(rd, kPreenchimentos);
            rd.NovaPagina();
            Cabecalho(rd, cab);
            linha = 22;
            naPagina = 0;
        }
    }
    UltimaPagina(rd, cab, paginas);
}

}  // namespace

void ImprimeNotaEntradaQuenadril(QObject* owner, TRDprint* impressora, double sequencial) {
    TRDprint& rd = Impressora(impressora);
    TJanelaNotaEntrada& janela = JanelaDoDono(owner);

    db::Query cab;
    cab.SQL.SetText(TextoCabecalhoQuenadril());
    cab.ParamByName(QStringLiteral("sequencial_nota_entrada")).SetAsFloat(sequencial);
    cab.ParamByName(QStringLiteral("CODIGO_CLIENTE"))
        .SetAsFloat(janela.FieldValue(QStringLiteral("codigo_cliente")).toDouble());
    cab.ParamByName(QStringLiteral("TRANSPORTADORA"))
        .SetAsFloat(janela.FieldValue(QStringLiteral("sequencial_transportadora")).toDouble());
    cab.Open();
    cab.First();

    rd.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    rd.TamanhoQteLPP = TLPP::Seis;
    rd.TamanhoQteLinhas = 66;
    rd.TamanhoQteColunas = 166;
    rd.UsaGerenciadorImpr = true;
    rd.Abrir();
    ComTrabalhoAberto(rd, [&] {
        // Asked at every print; a cancel ends the print before the invoice is numbered.
        if (!rd.Setup()) Abort();
        while (!cab.Eof()) {
            NumeraNotaEntrada(cab, janela, TNumeracao{});
            Nota(rd, cab);
            cab.Next();
            if (!cab.Eof()) rd.NovaPagina();
        }
        cab.Close();
        rd.Fechar();
    });
}

}  // namespace orvex
