#include "printing/NotaEntradaCastrivoCP.h"

#include "db/Query.h"
#include "printing/LayoutNotaEntrada.h"
#include "U_ORVEX.h"

namespace orvex {

using namespace nota;

namespace {

const QString kPrg = QStringLiteral("/*PRG #7591*/");

// The number the company's next invoice would get: the highest number among its invoices of
// species NF, or, when the company numbers its invoices, among those of the species and series
// of its parameters; returns (origin D) left out. No row without a parameters row.
const QString kNumeroPrevisto = QStringLiteral(R"( SELECT /*PRG #7591*/ DECODE(p.controla_numeracao_nota, 1::NUMERIC, b_nota_entrada, a_nota_entrada ) nota_entrada, 
        DECODE(p.controla_numeracao_nota, 1::NUMERIC, b_data_emissao, a_data_emissao) ultima_data_faturamento 
   FROM ( SELECT (nvl(MAX(b.nota_entrada),0) + 1 ) b_nota_entrada, 
                 (nvl(MAX(a.nota_entrada),0) + 1 ) a_nota_entrada, 
                 (NVL(MAX(b.data_emissao),TRUNC(SYSDATE()))) b_data_emissao, 
                 (NVL(MAX(a.data_emissao),TRUNC(SYSDATE()))) a_data_emissao 
            FROM ( 
                  SELECT MAX(ns.nota_entrada) nota_entrada, 
                         MAX(data_emissao) data_emissao 
                    FROM orvex_mat.nota_entrada ns 
                   WHERE ns.codigo_empresa = :empresa 
 			  AND ns.especie        = 'NF' 
                     AND ns.origem         <> 'D' 
                 ) a, 
                 ( 
                  SELECT MAX(nota_entrada) nota_entrada, 
                         MAX(data_emissao) data_emissao 
                    FROM orvex_mat.nota_entrada ns1, 
                         orvex_ven.parametros r 
                   WHERE r.codigo_empresa   = ns1.codigo_empresa 
                     AND ns1.codigo_empresa = :empresa 
                     AND ns1.especie        = r.especie 
                     AND ns1.serie          = r.serie 
                     AND ns1.origem         <> 'D' 
                 ) b 
        ) candidatos, 
        orvex_ven.parametros p 
  WHERE p.codigo_empresa = :empresa 
)");

const TLayoutPagina& Layout() {
    static const TLayoutPagina l = [] {
        TLayoutPagina l;
        l.nome = "CastrivoCP";
        l.linhas = 66;
        l.colunas = 160;  // placements reach column 157
        l.lpp = TLPP::Seis;
        l.fonte = TFonteTamanho::S20cpp;
        l.gerenciador = false;
        l.sqlCabecalho = TextoCabecalhoFornecedor(kPrg, true);
        l.sqlItens = TextoItens(kPrg);
        l.sqlMarca = TextoMarcaImpressa(kPrg);
        // "XX" and the number to print are placed apart, before the rest of the header.
        l.naturezaDescricao = {9, 2}, l.naturezaCodigo = {9, 49};
        l.razaoSocial = {12, 2}, l.cgc = {12, 104}, l.dataEmissao = {12, 148};
        l.endereco = {14, 4}, l.cep = {14, 124}, l.dataEntrada = {14, 148};
        l.cidade = {16, 4}, l.fone = {16, 66}, l.uf = {16, 95}, l.ie = {16, 106};
        l.linhaItens = 19;
        l.colCodigo = 2, l.colDescricao = 12, l.colUnidade = 81, l.colQuantidade = 87, l.colUnitario = 100;
        l.colTotal = 120, l.colAliquota = 136;
        l.colObservacoes = 7;
        l.limiteLinhas = 13;
        l.baseIcms = {39, 12}, l.valorIcms = {39, 44}, l.zero1 = {39, 80}, l.zero2 = {39, 110}, l.totalProdutos = {39, 138};
        l.frete = {41, 12}, l.zero3 = {41, 44}, l.zero4 = {41, 80}, l.valorIpi = {41, 110}, l.valorTotal = {41, 138};
        l.transportadora = {44, 2}, l.tipoFrete = {44, 99}, l.placa = {44, 102}, l.cgcTransportadora = {44, 128};
        l.transportadoraSemAcentos = true;
        l.enderecoTransportadora = {46, 2}, l.cidadeTransportadora = {46, 82}, l.ufTransportadora = {46, 120};
        l.ieTransportadora = {46, 128};
        l.volumes = {48, 12}, l.especieVolumes = {48, 20}, l.pesoBruto = {48, 116}, l.pesoLiquido = {48, 142};
        return l;
    }();
    return l;
}

// The stored number of a printed invoice, the predicted one of an invoice not printed yet.
QString NumeroAImprimir(db::Query& cab) {
    if (cab.FieldByName(QStringLiteral("USO_INTERNO")).AsString() == QLatin1String("I"))
        return NumeroNota(cab.FieldByName(QStringLiteral("NOTA_ENTRADA")));
    auto previsto = AbreConsulta(kNumeroPrevisto, cab.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(),
                                 QStringLiteral("empresa"));
    // Without the company's parameters row there is no prediction: the number reads as 0.
    return previsto->Eof() ? QStringLiteral("000000") : NumeroNota(previsto->FieldByName(QStringLiteral("nota_entrada")));
}

}  // namespace

void ImprimeNotaEntradaCastrivoCP(QObject* /*owner*/, TRDprint* impressora, double sequencial) {
    TRDprint& rd = Impressora(impressora);
    const TLayoutPagina& l = Layout();
    ConfereLayout(l);
    auto cab = AbreConsulta(l.sqlCabecalho, sequencial);
    ConfiguraPagina(l, rd);
    ImprimeSeHouverNota(rd, *cab, [&] {
        while (!cab->Eof()) {
            const QString numero = NumeroAImprimir(*cab);
            rd.Imp(4, 124, QStringLiteral("XX"));
            rd.ImpF(4, 144, numero, TEstilo::Comp12);
            ColocaCabecalho(l, rd, *cab);

            auto itens = AbreConsulta(l.sqlItens, sequencial);
            int linha = l.linhaItens, quantos = 0;
            for (; !itens->Eof(); itens->Next(), ++linha, ++quantos) ColocaItem(l, rd, linha, *itens);
            // The products-total field (row 39, column 138) shows the products total of the
            // totals block: the products less discounts and accessory expenses would stand in
            // the same cells, and two texts there print over each other.
            if (quantos > l.limiteLinhas) LimiteDeItensExcedido();

            const QStringList fatias = Fatias(JuntaLinhas(cab->FieldByName(QStringLiteral("OBSERVACOES")).AsString()), 80, 3);
            rd.Imp(33, l.colObservacoes, fatias[0]);
            rd.Imp(34, l.colObservacoes, fatias[1]);
            rd.Imp(35, l.colObservacoes, TiraBrancosEControles(fatias[2]));

            ColocaTotais(l, rd, *cab);
            rd.ImpF(62, 144, numero, TEstilo::Comp12);
            cab->Next();
            rd.NovaPagina();
            SetupUmaVezPorTag(rd);
            rd.Fechar();
            MarcaImpressa(sequencial, l.sqlMarca);
        }
    });
}

}  // namespace orvex
