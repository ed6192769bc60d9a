/*
 * Supplies the parts that invoice forms are put together from: SQL texts with optional pieces, the
 * two carry-over lines, and helpers that format a field and print it at a position. The query
 * builders only return text, so the caller opens the query and binds the parameters named in it.
 * The print helpers read the row on which the query stands and never move it, and ImprimeValor is
 * built on the smaller formatting helpers. Nothing is kept between calls.
 */
#include "printing/NotaEntradaPaginas.h"

#include "core/FormatFloat.h"
#include "db/Query.h"
#include "printing/LayoutNotaEntrada.h"
#include "rdprint/TRDprint.h"

namespace orvex::nota {

// The client is picked by :CODIGO_CLIENTE alone and is not joined to the invoice, so the caller
// decides whose data appears. c.enderecoCliente goes in as it is, between two selected columns, so
// it must be empty or made of complete columns each ending in a comma, as EnderecoDoCliente
// returns them.
QString TextoCabecalhoRegistroCliente(const TCabecalhoRegistroCliente& c) {
    QString texto = QStringLiteral("SELECT ") + (c.prg.isEmpty() ? QString() : c.prg + QStringLiteral(" \n")) +
                    QStringLiteral(R"(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA,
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
)");
    // The field exists in the result only with this flag, so a form that prints it has to set it.
    if (c.ieTransportadora)
        texto += QStringLiteral("       TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP, \n");
    // The number of volumes is the sum of the item quantities and is null for an invoice without
    // items. The freight type is the constant '2' for each invoice.
    texto += QStringLiteral(R"(       (select sum(quantidade_und) from orvex_mat.item_entrada where sequencial_nota_entrada = nota_entrada.sequencial_nota_entrada ) QUANTIDADE_VOLUMES,
       NOTA_ENTRADA.ESPECIE_VOLUMES,
       NOTA_ENTRADA.SITUACAO,
       '2' TIPO_FRETE,
       NOTA_ENTRADA.SEQUENCIAL_LANCAMENTO,
       NOTA_ENTRADA.PESO_BRUTO,
       NOTA_ENTRADA.PESO_LIQUIDO,
       CLIENTE.CODIGO_CLIENTE,
       CLIENTE.RAZAO_SOCIAL  RAZAO_SOCIAL_CLIENTE,
       CLIENTE.NOME_FANTAZIA,
)") + c.enderecoCliente + QStringLiteral(R"(       CLIENTE.CGC CGC_CLIENTE,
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
       LEFT JOIN ORVEX_MAT.NATUREZA_OPERACAO ON NATUREZA_OPERACAO.CODIGO_NATUREZA_OPERACAO = ORVEX_MAT.NATUREZA_DEVOLUCAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA))");
    // Here a carrier row is required: the invoice's own or, when it has none, the one bound to
    // :TRANSPORTADORA. An invoice without a carrier and with a null parameter therefore returns no
    // row. The leading comma carries on the FROM list, which ends above without a line break.
    if (c.transportadoraDaJanela)
        return texto + QStringLiteral(R"(,
       ORVEX_FIN.CLIENTE,
       ORVEX_VEN.TRANSPORTADORA
 WHERE CLIENTE.CODIGO_CLIENTE =  :CODIGO_CLIENTE
   AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA 
   AND ( (NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA = TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA) OR 
         ( (NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA IS NULL) and (TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA = :TRANSPORTADORA) ) 
       ) 
)");
    // The outer join keeps an invoice without a carrier; its carrier name is then null and the
    // DECODE above prints 'O Mesmo'. This text has no :TRANSPORTADORA to bind.
    return texto + QStringLiteral(R"(
       LEFT JOIN ORVEX_VEN.TRANSPORTADORA ON NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA = TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA,
       ORVEX_FIN.CLIENTE
 WHERE CLIENTE.CODIGO_CLIENTE                        = :CODIGO_CLIENTE
   AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA          = :SEQUENCIAL_NOTA_ENTRADA 
)");
}

// The flag only changes a blank inside CONCAT, so both texts give the same result. For clients
// whose state is 'EX' the state registration, postcode and state come back empty.
QString EnderecoDoCliente(bool comBranco) {
    return (comBranco ? QStringLiteral("       CONCAT(CLIENTE.ENDERECO, ' ', CLIENTE.NUMERO) ENDERECO_CLIENTE, \n")
                   : QStringLiteral("       CONCAT(CLIENTE.ENDERECO, ' ',CLIENTE.NUMERO) ENDERECO_CLIENTE, \n")) +
           QStringLiteral(R"(       CLIENTE.BAIRRO BAIRRO_CLIENTE, 
       DECODE(CLIENTE.UF,'EX','',CLIENTE.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE, 
       CLIENTE.CIDADE CIDADE_CLIENTE, 
       DECODE(CLIENTE.UF,'EX','',CLIENTE.CEP) CEP_CLIENTE, 
       DECODE(CLIENTE.UF,'EX','',CLIENTE.UF) UF_CLIENTE, 
)");
}

// Each branch of comIpi ends the column list, so its last column has no comma. :UF has to be bound
// although no column of ES is selected. The order by name fixes the order in which items run over
// the pages.
QString TextoItensEstado(const QString& prg, bool comIpi) {
    return QStringLiteral("SELECT ") + (prg.isEmpty() ? QString() : prg + QLatin1Char(' ')) +
           QStringLiteral("I.QUANTIDADE_UND,\n"
                          "       I.UNIDADE_ENTRADA,\n"
                          "       I.VALOR_UNITARIO_ITEM VALOR_UNITARIO,\n"
                          "       I.VALOR_TOTAL,\n"
                          "       M.CODIGO_MATERIAL,\n"
                          "       M.NOME,\n"
                          "       C.CODIGO_NCM,\n"
                          "       I.CODIGO_SITUACAO_TRIBUTARIA,\n"
                          "       0 DESCONTO,\n") +
           (comIpi ? QStringLiteral("       I.ICMS ALIQUOTA_ICMS,\n"
                                    "       I.IPI ALIQUOTA_IPI,\n"
                                    "       I.VALOR_IPI \n")
                   : QStringLiteral("       I.ICMS ALIQUOTA_ICMS \n")) +
           QStringLiteral("  FROM ORVEX_MAT.ITEM_ENTRADA I,\n"
                          "       ORVEX_MAT.MATERIAL M\n"
                          "       LEFT JOIN ORVEX_MAT.ESTADO ES ON ES.UF = :UF \n"
                          "       LEFT JOIN ORVEX_FIS.CLASSIFICACAO_FISCAL C ON C.ID_CLASSIFICACAO_FISCAL = "
                          "M.ID_CLASSIFICACAO_FISCAL \n"
                          " WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL \n"
                          "   AND I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada \n"
                          " ORDER BY M.NOME \n");
}

// Both labels are 21 characters long, so this amount and the one in LinhaDeTransporte start at the
// same column. The two lines agree only if the caller passes the same total to both.
QString LinhaATransportar(double total) {
    return QStringLiteral("A TRANSPORTAR....    ") + FormatFloat(QStringLiteral("##,###,##0.00"), total);
}

QString LinhaDeTransporte(double total) { return QStringLiteral("DE TRANSPORTE .....  ") + Valor(total); }

QString Txt(const db::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsString(); }
double Num(const db::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsFloat(); }

// Pads on the left so that amounts line up at their last digit: a text of 5 characters in a width
// of 10 gets 5 blanks before it.
QString Mascara(const char* mascara, double v, int largura) {
    return AlinhaDireita(FormatFloat(QLatin1String(mascara), v), largura);
}

// Keeps a missing rate apart from a rate of zero: null prints zero through mascaraVazia, so the
// form decides how it looks, while a stored zero goes through the 0% mask. That mask has no
// decimal places, so fractions are rounded away.
QString Percentual(const db::Query& q, const char* campo, const char* mascaraVazia, int largura) {
    const db::Field& f = q.FieldByName(QLatin1String(campo));
    return AlinhaDireita(f.IsNull() ? FormatFloat(QLatin1String(mascaraVazia), 0)
                                    : FormatFloat(QStringLiteral("0%"), f.AsFloat()),
                         largura);
}

// Which pointers are set chooses the case. Without campo, formato is itself the text to print;
// without formato, the field is printed as text; with both, formato is a number mask. largura
// counts only in the last case, so the other two start at v.coluna without padding.
void ImprimeValor(TRDprint& rd, const db::Query& q, const TValorNaPagina& v) {
    if (!v.campo)
        rd.Imp(v.linha, v.coluna, QLatin1String(v.formato));
    else if (!v.formato)
        rd.Imp(v.linha, v.coluna, Txt(q, v.campo));
    else
        rd.Imp(v.linha, v.coluna, Mascara(v.formato, Num(q, v.campo), v.largura));
}

// QLatin1String takes each byte as one character, so an accented letter stored as UTF-8 in texto
// would print as two.
void ImprimeFixo(TRDprint& rd, const TTextoFixo& t) { rd.Imp(t.linha, t.coluna, QLatin1String(t.texto)); }

}  // namespace orvex::nota
