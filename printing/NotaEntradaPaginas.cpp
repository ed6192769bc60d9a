#include "printing/NotaEntradaPaginas.h"

#include "core/FormatFloat.h"
#include "db/Query.h"
#include "printing/LayoutNotaEntrada.h"

namespace orvex::nota {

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

QString LinhaATransportar(double total) {
    return QStringLiteral("A TRANSPORTAR....    ") + FormatFloat(QStringLiteral("##,###,##0.00"), total);
}

QString LinhaDeTransporte(double total) { return QStringLiteral("DE TRANSPORTE .....  ") + Valor(total); }

QString Txt(const db::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsString(); }
double Num(const db::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsFloat(); }

QString Mascara(const char* mascara, double v, int largura) {
    return AlinhaDireita(FormatFloat(QLatin1String(mascara), v), largura);
}

QString Percentual(const db::Query& q, const char* campo, const char* mascaraVazia, int largura) {
    const db::Field& f = q.FieldByName(QLatin1String(campo));
    return AlinhaDireita(f.IsNull() ? FormatFloat(QLatin1String(mascaraVazia), 0)
                                    : FormatFloat(QStringLiteral("0%"), f.AsFloat()),
                         largura);
}

void ImprimeFixo(TRDprint& rd, const TTextoFixo& t) { rd.Imp(t.linha, t.coluna, QLatin1String(t.texto)); }

}  // namespace orvex::nota
