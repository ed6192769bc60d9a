/*
 * Prints an incoming invoice on the Felmora form or its new variant, over as many pages as the
 * items need. TFelmora::Imprime first looks up the rural property of the window, since the header
 * text depends on finding it, then opens the header, numbers each invoice and hands it to Pagina.
 * Pagina prints the items with carry lines at the breaks and finishes with the totals. The number
 * has to be set before a page is printed, because header and foot both show it.
 */
#include "printing/NotaEntradaFelmora.h"

#include "core/FormatFloat.h"
#include "db/Query.h"
#include "hostif/JanelaNotaEntrada.h"
#include "printing/LayoutNotaEntrada.h"
#include "printing/NotaEntradaPaginas.h"
#include "printing/NumeracaoNotaEntrada.h"

#include <QRegularExpression>
#include <algorithm>

namespace orvex {

using namespace nota;

namespace {

// TextoPropriedadeRural has this tag written out in its text, so a change here has to be made
// there too.
const QString kPrg = QStringLiteral("/*PRG# 1688*/");

// District, city and state come back as the word 'null' when empty, which ImpInformado later
// leaves unprinted. DECODE treats two nulls as equal, so the producer's registration is taken only
// when INSCRICAO_ESTADUAL is null.
QString TextoPropriedadeRural() {
    return QStringLiteral(
        "select /*PRG# 1688*/ endereco, \n"
        " nvl(bairro,'null') bairro, \n"
        " DECODE(INSCRICAO_ESTADUAL, NULL, INSCRICAO_PRODUTOR, INSCRICAO_ESTADUAL) INSCRICAO_PRODUTOR, \n"
        " CNPJ, \n"
        " nvl(cidade, 'null') cidade, \n"
        " cep, \n"
        " nvl(uf, 'null') uf, \n"
        " id_propriedade_rural \n"
        " from orvex_coop.propriedade_rural\n"
        " where id_propriedade_rural  = :propriedade\n");
}

// The header: the client of the window's record, with the rural property's address bound as
// parameters when the property was found, else the client's own address.
QString TextoCabecalhoFelmora(bool novo, bool comPropriedade) {
    TCabecalhoRegistroCliente c;
    c.prg = kPrg;
    c.enderecoCliente = comPropriedade ? QStringLiteral(R"(       CAST(:ENDERECO_CLIENTE AS VARCHAR) ENDERECO_CLIENTE,
       CAST(:BAIRRO_CLIENTE AS VARCHAR) BAIRRO_CLIENTE,
       CAST(:INSCRICAO_ESTADUAL_CLIENTE AS VARCHAR) INSCRICAO_ESTADUAL_CLIENTE,
       CAST(:CNPJ_PROPRIEDADE AS VARCHAR) CNPJ_PROPRIEDADE,
       CAST(:CIDADE_CLIENTE AS VARCHAR) CIDADE_CLIENTE,
       CAST(:CEP_CLIENTE AS VARCHAR) CEP_CLIENTE,
       CAST(:UF_CLIENTE AS VARCHAR) UF_CLIENTE,
)")
                                       : EnderecoDoCliente(novo);
    return TextoCabecalhoRegistroCliente(c);
}

// 'null' marks a district, city or state that the rural property does not have.
void ImpInformado(TRDprint& rd, int linha, int coluna, const QString& valor) {
    if (valor != QLatin1String("null")) rd.Imp(linha, coluna, valor);
}
// The postal code in the 5-3 groups of the continuation pages, from its digits (a code
// stored as "74000-000" keeps a single hyphen).
QString CepEmGrupos(QString cep) {
    // Stripping comes first because the cut is by position: "74000-000" would otherwise give
    // "74000--00". An empty code prints as a lone hyphen.
    cep.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return cep.mid(0, 5) + QLatin1Char('-') + cep.mid(5, 3);
}

// The two forms, one column each of the item columns.
enum TForma { Felmora, FelmoraNovo, Formas };
struct TColunasItem {
    TColunasItem(int cst, int unidade, int quantidade, int unitario, int total, int icms, int larguraIcms)
        : cst(cst), unidade(unidade), quantidade(quantidade), unitario(unitario), total(total), icms(icms),
          larguraIcms(larguraIcms) {}
    // Start columns, except larguraIcms, the width of the ICMS rate. On the first form the rate
    // takes columns 133 to 137; on the new one it takes 123 to 125, which leaves the IPI rate and
    // amount room from column 127.
    int cst, unidade, quantidade, unitario, total, icms, larguraIcms;
};
//                                                   Felmora                          Felmora new form
const TPorForma<TColunasItem, Formas> kColunasItem = {{{89, 93, 95, 107, 122, 133, 5}, {80, 88, 89, 96, 111, 123, 3}}};

const QString kPostoFiscal = QStringLiteral("CODIGO DO POSTO FISCAL: 521-6");

// The fills of a page that continues on the next one.
const TTextoFixo kPreenchimentos[] = {
    {41, 24, "******"}, {41, 52, "******"}, {41, 72, "******"}, {41, 94, "******"}, {41, 114, "******"},
    {43, 24, "******"}, {43, 52, "******"}, {43, 94, "******"}, {43, 114, "******"},
    {46, 24, "****************"}, {46, 109, "***"}, {46, 114, "********"},
    {48, 24, "****************"}, {48, 81, "*******"}, {48, 114, "*********"},
    {50, 30, "***"}, {50, 46, "*****"}, {50, 64, "DIVERSAS"}, {50, 102, "*******"}, {50, 119, "*******"},
};

// The totals and the carrier, on the last page.
const TValorNaPagina kTotaisETransportadora[] = {
    {41, 24, "base_icms", "###,###,##0.00", 15},
    {41, 41, "imposto_icms", "###,###,##0.00", 15},
    {41, 72, nullptr, "0,00"},
    {41, 94, nullptr, "0,00"},
    {41, 105, "total_produtos", "###,###,##0.00", 21},
    {43, 24, "frete", "###,###,##0.00", 15},
    {43, 52, nullptr, "0,00"},
    {43, 94, nullptr, "0,00"},
    {43, 105, "valor_total", "###,###,##0.00", 21},
    {46, 24, "razao_social_transportadora"},
    {46, 91, "tipo_frete"},
    {46, 109, "uf_transportadora"},
    {46, 114, "cgc_transportadora"},
    {48, 24, "endereco_transportadora"},
    {48, 81, "cidade_transportadora"},
    {50, 30, "quantidade_volumes"},
    {50, 46, "especie_volumes"},
    {50, 102, "Peso_Bruto", "#,##0.000", 9},
    {50, 119, "Peso_Liquido", "#,##0.000", 9},
};

class TFelmora {
public:
    TFelmora(bool novo, TRDprint& rd) : novo_(novo), rd_(rd) {}

    void Imprime(QObject* owner, double sequencial) {
        TJanelaNotaEntrada& janela = JanelaDoDono(owner);

        db::Query propriedade;
        propriedade.SQL.SetText(TextoPropriedadeRural());
        propriedade.ParamByName(QStringLiteral("propriedade")).SetAsFloat(janela.PropriedadeRural().toDouble());
        propriedade.Open();
        comPropriedade_ = !propriedade.Eof();

        db::Query cab;
        cab.SQL.SetText(TextoCabecalhoFelmora(novo_, comPropriedade_));
        cab.ParamByName(QStringLiteral("CODIGO_CLIENTE"))
            .SetAsFloat(janela.FieldValue(QStringLiteral("codigo_cliente")).toDouble());
        cab.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(sequencial);
        if (comPropriedade_) {
            // Parameter of the header text, then column of the property. These are the seven
            // parameters of the CAST lines in TextoCabecalhoFelmora, which the text has only with
            // a property.
            const std::pair<const char*, const char*> endereco[] = {
                {"ENDERECO_CLIENTE", "endereco"}, {"BAIRRO_CLIENTE", "bairro"},
                {"INSCRICAO_ESTADUAL_CLIENTE", "inscricao_produtor"}, {"CIDADE_CLIENTE", "cidade"},
                {"CEP_CLIENTE", "cep"}, {"UF_CLIENTE", "uf"}, {"CNPJ_PROPRIEDADE", "CNPJ"}};
            for (const auto& [parametro, coluna] : endereco)
                cab.ParamByName(QLatin1String(parametro)).SetAsString(Txt(propriedade, coluna));
        }
        // The numbering's first look-up goes with the header.
        TNumeracao variante{kPrg, QVariant()};
        // The rural property is still null in variante at this point; it is filled in for each
        // invoice inside the loop.
        AbreCabecalho(cab, janela, variante);
        cab.First();
        if (cab.Eof()) NotaNaoEncontrada();  // no such invoice, or its client does not join

        rd_.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
        rd_.TamanhoQteLPP = TLPP::Oito;
        rd_.TamanhoQteLinhas = 68;
        // The widest fixed-width values (the ICMS rate, the IPI amount) end at column 137, the
        // emission date and time at column 126 at 144.
        rd_.TamanhoQteColunas = 144;
        AbreTrabalho(rd_);
        ComTrabalhoAberto(rd_, [&] {
            while (!cab.Eof()) {
                variante.propriedadeRural =
                    comPropriedade_ ? propriedade.FieldByName(QStringLiteral("id_propriedade_rural")).Value() : QVariant();
                // The items are read with the numbering's lock when it takes one.
                db::Query itens;
                itens.SQL.SetText(TextoItensEstado(kPrg, novo_));
                itens.ParamByName(QStringLiteral("sequencial_nota_entrada"))
                    .SetAsFloat(Num(cab, "sequencial_nota_entrada"));
                // With a rural property this is the property's state, because the header then
                // returns the value bound to UF_CLIENTE.
                itens.ParamByName(QStringLiteral("UF")).SetAsString(Txt(cab, "uf_cliente"));
                variante.leituras = {&itens};
                numero_ = NumeroSeisDigitos(NumeraNotaEntrada(cab, janela, variante));
                // itens lives only for this pass of the loop, so the list must not keep its
                // address.
                variante.leituras.clear();
                Pagina(cab, itens);
                cab.Next();
                if (!cab.Eof()) rd_.NovaPagina();
            }
            cab.Close();
            rd_.Fechar();
        });
    }

private:
    void Pagina(const db::Query& cab, db::Query& itens) {
        // The numbering may have opened the items already; RecordCount below needs them open
        // either way.
        if (!itens.Active()) itens.Open();
        const int quantidade = itens.RecordCount();
        const int paginas = quantidade / 20 + (quantidade % 20 ? 1 : 0);
        // A page break comes after 19 items and then after every 18: as many new pages as
        // breaks, so that the last items never run into the totals of the last page.
        const int quebras = quantidade < 19 ? 0 : (quantidade - 19) / 18 + 1;
        // Page breaks still allowed. With 40 items both values are 2, and the breaks after items
        // 19 and 37 leave three items for the last page. With 21 items they are 2 and 1, and the
        // single break after item 19 leaves one unused.
        int restantes = std::max(paginas, quebras);

        Cabecalho(cab, false);
        itens.First();
        // linha is raised before printing, so the first item lands on row 19. transporteImpresso
        // becomes 1 with the first brought-forward line and stays so, which lowers the limit from
        // 19 items to 18 on later pages.
        int linha = 18, naPagina = 0, transporteImpresso = 0;
        bool aTransportar = false;
        double total = 0;
        for (; !itens.Eof(); itens.Next()) {
            ++linha;
            // The brought-forward line waits for the next item: on a new page it takes row 19 and
            // the item goes below it on row 20.
            if (aTransportar && total != 0) {
                rd_.Imp(linha, 32, LinhaDeTransporte(total));
                transporteImpresso = 1;
                aTransportar = false;
                ++linha;
            }
            ++naPagina;
            Item(itens, linha);
            total += Num(itens, "valor_total");
            // The test on paginas keeps invoices of up to 20 items free of carry lines and breaks.
            if (naPagina >= 19 - transporteImpresso && paginas > 1) {
                aTransportar = true;
                ++linha;
                // total already includes the item just printed, so the amount covers the items
                // above this line and those of earlier pages.
                rd_.Imp(linha, 32, LinhaATransportar(total));
                if (restantes != 0) {
                    ImprimeFixos(rd_, kPreenchimentos);
                    rd_.Imp(53, 78, kPostoFiscal);
                    rd_.Imp(64, 124, numero_);
                    rd_.NovaPagina();
                    // The flag changes only the postal code, which continuation pages show in 5-3
                    // groups.
                    Cabecalho(cab, true);
                    linha = 18;
                    --restantes;
                    naPagina = 0;
                }
            }
        }
        UltimaPagina(cab);
    }

    void Cabecalho(const db::Query& cab, bool continuacao) {
        rd_.Imp(3, 130, numero_);
        rd_.Imp(3, 112, QStringLiteral("X"));
        rd_.Imp(8, 24, Txt(cab, "descricao_natureza_operacao").left(25));
        rd_.Imp(8, 50, Txt(cab, "codigo_natureza_operacao"));
        rd_.Imp(11, 24, Txt(cab, "codigo_cliente") + QStringLiteral("- ") + Txt(cab, "razao_social_cliente"));
        // The header query has CNPJ_PROPRIEDADE only with a property, hence the test before
        // reading it. When it is empty the client's own number is printed.
        const QString cnpj = comPropriedade_ ? Txt(cab, "CNPJ_PROPRIEDADE") : QString();
        rd_.Imp(11, 101, cnpj.isEmpty() ? Txt(cab, "cgc_cliente") : cnpj);
        rd_.Imp(11, 126, Txt(cab, "data_emissao"));
        rd_.Imp(13, 24, Txt(cab, "endereco_cliente"));
        ImpInformado(rd_, 13, 81, Txt(cab, "bairro_cliente"));
        rd_.Imp(13, 109, continuacao ? CepEmGrupos(Txt(cab, "cep_cliente")) : Txt(cab, "cep_cliente"));
        const QString entrada = Txt(cab, "data_entrada");
        // The first ten characters go here and the rest, from the eleventh on, to row 15 in the
        // same column.
        rd_.Imp(13, 126, entrada.mid(0, 10));
        ImpInformado(rd_, 15, 24, Txt(cab, "cidade_cliente"));
        rd_.Imp(15, 75, Txt(cab, "fone_cliente"));
        ImpInformado(rd_, 15, 92, Txt(cab, "uf_cliente"));
        rd_.Imp(15, 102, Txt(cab, "inscricao_estadual_cliente"));
        rd_.Imp(15, 126, entrada.mid(10, 20));
    }

    void Item(const db::Query& itens, int linha) {
        rd_.Imp(linha, 24, Mascara("######", Num(itens, "codigo_material"), 7));
        rd_.Imp(linha, 33, Txt(itens, "nome").left(34));
        const TColunasItem& c = kColunasItem[novo_ ? FelmoraNovo : Felmora];
        rd_.Imp(linha, c.cst, Txt(itens, "codigo_situacao_tributaria"));
        rd_.Imp(linha, c.unidade, Txt(itens, "unidade_entrada"));
        rd_.Imp(linha, c.quantidade, Mascara("##0.000#", Num(itens, "quantidade_und"), 10));
        rd_.Imp(linha, c.unitario, Mascara("###,###,##0.00", Num(itens, "valor_unitario"), 10));
        rd_.Imp(linha, c.total, Mascara("###,###,##0.00", Num(itens, "valor_total"), 11));
        rd_.Imp(linha, c.icms, Percentual(itens, "aliquota_icms", "###%", c.larguraIcms));
        // Only the new form has the IPI. The amount is 9 wide from column 129, so it ends at
        // column 137, within the 144 set up in Imprime.
        if (novo_) {
            rd_.Imp(linha, 127, Percentual(itens, "aliquota_ipi", "###%", 3));
            rd_.Imp(linha, 129, Mascara("###,##0.00", Num(itens, "valor_ipi"), 9));
        }
    }

    void UltimaPagina(const db::Query& cab) {
        const QString obs = Txt(cab, "observacoes_corpo");
        // Cut by position into rows of 80, without regard to words: characters 1 to 80, 81 to 160
        // and 161 to 240.
        rd_.Imp(36, 33, obs.mid(0, 80));
        rd_.Imp(37, 33, obs.mid(80, 80));
        rd_.Imp(38, 33, TiraBrancos(obs.mid(160, 80)));
        ImprimeValores(rd_, cab, kTotaisETransportadora);
        rd_.Imp(53, 78, kPostoFiscal);
        rd_.Imp(64, 124, numero_);
    }

    const bool novo_;
    TRDprint& rd_;
    // Set by Imprime before the header text is built; Cabecalho reads it later to know whether the
    // property's field is there.
    bool comPropriedade_ = false;
    // Renewed for each invoice before Pagina runs.
    QString numero_;
};

}  // namespace

// The item line of this form ends with the ICMS rate.
void ImprimeNotaEntradaFelmora(QObject* owner, TRDprint* impressora, double sequencial) {
    TFelmora(false, Impressora(impressora)).Imprime(owner, sequencial);
}

// Adds the IPI rate and amount to the item line and passes true to the shared address and item
// texts.
void ImprimeNotaEntradaFelmoraNovo(QObject* owner, TRDprint* impressora, double sequencial) {
    TFelmora(true, Impressora(impressora)).Imprime(owner, sequencial);
}

}  // namespace orvex
