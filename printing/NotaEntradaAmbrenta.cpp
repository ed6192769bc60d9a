#include "printing/NotaEntradaAmbrenta.h"

#include "core/Exceptions.h"
#include "db/Query.h"
#include "printing/LayoutNotaEntrada.h"

namespace orvex {

using namespace nota;

namespace {

QString Campo(db::Query& q, const char* nome) { return q.FieldByName(QLatin1String(nome)).AsString(); }
double Numero(db::Query& q, const char* nome) { return q.FieldByName(QLatin1String(nome)).AsFloat(); }

// One title: number, due date and value at a row, from the given columns.
void Titulo(TRDprint& rd, db::Query& t, int linha, int colNumero, int colVencimento, int colValor) {
    rd.Imp(linha, colNumero, Campo(t, "NUMERO_TITULO"));
    rd.Imp(linha, colVencimento, Campo(t, "DATA_VENCIMENTO"));
    rd.Imp(linha, colValor, Valor10(Numero(t, "VALOR")));
}

// The branch forms: titles two to a row, from row 17; `maximo` titles at most, the fifth
// alone in the right-hand columns of row 19.
void TitulosDoisPorLinha(TRDprint& rd, db::Query& t, int maximo) {
    struct Lugar { int linha, numero, vencimento, valor; };
    static const Lugar lugares[] = {
        {17, 12, 38, 57}, {17, 79, 104, 123}, {18, 12, 38, 57}, {18, 79, 104, 123}, {19, 79, 104, 123},
    };
    for (int n = 0; !t.Eof(); t.Next(), ++n)
        if (n < maximo) Titulo(rd, t, lugares[n].linha, lugares[n].numero, lugares[n].vencimento, lugares[n].valor);
}

const TLayoutPagina& LayoutMatriz() {
    static const TLayoutPagina l = [] {
        TLayoutPagina l;
        l.linhas = 86;
        l.colunas = 160;
        l.sqlCabecalho = TextoCabecalhoCliente(QStringLiteral("/*PRG#7783*/"));
        l.sqlTitulos = TextoTitulosPagar();
        l.sqlItens = TextoItens(QStringLiteral("/*PRG#7783*/"));
        l.sqlMarca = TextoMarcaImpressa(QStringLiteral("/*PRG#7783*/"));
        l.xx = {6, 116};
        l.numero = {4, 117, TEstilo::Expandido};
        l.naturezaDescricao = {12, 1};
        l.naturezaCodigo = {12, 51};
        l.razaoSocial = {16, 1};
        l.cgc = {16, 96};
        l.dataEmissao = {16, 140};
        l.endereco = {19, 1};
        l.cep = {19, 112};
        l.dataEntrada = {19, 140};
        l.cidade = {21, 1};
        l.fone = {21, 61};
        l.uf = {21, 89};
        l.ie = {21, 96};
        l.hora = {21, 140};
        l.extenso = {27, 14};
        // The first three titles, one per row from the row of the last word slice.
        l.titulos = [](TRDprint& rd, db::Query& t, int linha) {
            for (int n = 0; !t.Eof(); t.Next(), ++n)
                if (n < 3) Titulo(rd, t, linha + n, 101, 123, 145);
        };
        l.linhaItens = 32;
        l.colCodigo = 1, l.colDescricao = 11, l.colUnidade = 84, l.colQuantidade = 97, l.colUnitario = 113;
        l.colTotal = 135, l.colAliquota = 149;
        l.colObservacoes = 11, l.larguraObservacoes = 80, l.fatiasObservacoes = 3;
        l.limiteLinhas = 20;
        l.baseIcms = {56, 19}, l.valorIcms = {56, 50}, l.zero1 = {56, 85}, l.zero2 = {56, 115};
        l.totalProdutos = {56, 145};
        l.frete = {59, 19}, l.zero3 = {59, 50}, l.zero4 = {59, 85}, l.valorIpi = {59, 115}, l.valorTotal = {59, 145};
        l.transportadora = {63, 2}, l.tipoFrete = {63, 95}, l.placa = {63, 100}, l.cgcTransportadora = {63, 126};
        l.enderecoTransportadora = {65, 2}, l.cidadeTransportadora = {65, 90}, l.ufTransportadora = {65, 120};
        l.ieTransportadora = {65, 126};
        l.volumes = {68, 11}, l.especieVolumes = {68, 20}, l.pesoBruto = {68, 120}, l.pesoLiquido = {68, 146};
        return l;
    }();
    return l;
}

// What the two branch forms share: the taller form, the positions of the rows they have in
// common and the observations of 122 characters at column 16.
TLayoutPagina LayoutFilial() {
    TLayoutPagina l;
    l.linhas = 96;
    l.colunas = 150;
    l.dataEmissao = {11, 123};
    l.cep = {13, 104};
    l.dataEntrada = {13, 123};
    l.fone = {15, 61};
    l.ie = {15, 92};
    l.hora = {15, 123};
    l.colDescricao = 16;
    l.colObservacoes = 16, l.larguraObservacoes = 122, l.fatiasObservacoes = 3;
    l.limiteLinhas = 20;
    return l;
}

const TLayoutPagina& LayoutSertano() {
    static const TLayoutPagina l = [] {
        TLayoutPagina l = LayoutFilial();
        l.sqlCabecalho = TextoCabecalhoCliente(QStringLiteral("/*PRG#7783*/"), true);
        l.sqlTitulos = TextoTitulosPagar();
        l.sqlItens = TextoItens(QStringLiteral("/*PRG#7783*/"));
        l.sqlMarca = TextoMarcaImpressa(QStringLiteral("/*PRG#7783*/"));
        l.xx = {3, 100};
        l.numero = {3, 120, TEstilo::Expandido};
        l.naturezaDescricao = {8, 5};
        l.naturezaCodigo = {8, 48};
        l.razaoSocial = {11, 5};
        l.cgc = {11, 92};
        l.endereco = {13, 5};
        l.cidade = {15, 5};
        l.uf = {15, 83};
        l.titulos = [](TRDprint& rd, db::Query& t, int) { TitulosDoisPorLinha(rd, t, 5); };
        l.linhaItens = 21;
        l.colCodigo = 9, l.colUnidade = 82, l.colQuantidade = 91, l.colUnitario = 104, l.colTotal = 122;
        l.colAliquota = 134;
        l.baseIcms = {43, 21}, l.valorIcms = {43, 46}, l.zero1 = {43, 75}, l.zero2 = {43, 101};
        l.totalProdutos = {43, 126};
        l.frete = {45, 21}, l.zero3 = {45, 46}, l.zero4 = {45, 75}, l.valorIpi = {45, 101}, l.valorTotal = {45, 126};
        l.transportadora = {48, 5}, l.tipoFrete = {48, 89}, l.placa = {48, 92}, l.cgcTransportadora = {48, 120};
        l.enderecoTransportadora = {50, 5}, l.cidadeTransportadora = {50, 74}, l.ufTransportadora = {50, 102};
        l.ieTransportadora = {50, 120};
        l.volumes = {52, 11}, l.especieVolumes = {52, 32}, l.pesoBruto = {52, 100}, l.pesoLiquido = {52, 120};
        // The lower area: the number again, and every item again from row 72 without unit
        // and ICMS rate.
        l.extras = [](TRDprint& rd, db::Query& cab, db::Query& itens) {
            rd.ImpF(66, 118, NumeroNota(cab.FieldByName(QStringLiteral("NOTA_ENTRADA"))), TEstilo::Expandido);
            int linha = 72;
            for (itens.First(); !itens.Eof(); itens.Next(), ++linha) {
                rd.Imp(linha, 9, Campo(itens, "CODIGO_MATERIAL"));
                rd.Imp(linha, 17, Campo(itens, "DESCRICAO").left(40));
                if (const double v = Numero(itens, "QUANTIDADE_UND"); v > 0) rd.Imp(linha, 101, Quantidade(v));
                if (const double v = Numero(itens, "VALOR_UNITARIO"); v > 0) rd.Imp(linha, 108, Valor10(v));
                if (const double v = Numero(itens, "VALOR_TOTAL"); v > 0) rd.Imp(linha, 122, Valor10(v));
            }
        };
        return l;
    }();
    return l;
}

const TLayoutPagina& LayoutNorvale() {
    static const TLayoutPagina l = [] {
        TLayoutPagina l = LayoutFilial();
        l.sqlCabecalho = TextoCabecalhoCliente(QStringLiteral("/*PRG#7921*/"), true);
        l.sqlTitulos = TextoTitulosPagar(QStringLiteral("/*PRG#7921*/"));
        l.sqlItens = TextoItens(QStringLiteral("/*PRG#7921*/"));
        l.sqlMarca = TextoMarcaImpressa(QStringLiteral("/*PRG#7921*/"));
        l.xx = {2, 85};
        l.numero = {2, 120, TEstilo::Expandido};
        l.naturezaDescricao = {7, 5};
        l.naturezaCodigo = {7, 47};
        l.razaoSocial = {10, 5};
        l.cgc = {11, 88};
        l.endereco = {12, 5};
        l.bairro = {13, 81};
        l.cidade = {14, 5};
        l.uf = {15, 81};
        l.titulos = [](TRDprint& rd, db::Query& t, int) { TitulosDoisPorLinha(rd, t, 4); };
        l.linhaItens = 20;
        l.colCodigo = 6, l.colUnidade = 87, l.colQuantidade = 72, l.colUnitario = 100, l.colTotal = 118;
        l.colAliquota = 133;
        l.baseIcms = {39, 21}, l.valorIcms = {39, 46}, l.zero1 = {39, 75}, l.zero2 = {39, 101};
        l.totalProdutos = {39, 126};
        l.frete = {41, 21}, l.zero3 = {41, 46}, l.zero4 = {41, 75}, l.valorIpi = {41, 101}, l.valorTotal = {41, 126};
        l.transportadora = {44, 5}, l.tipoFrete = {45, 89}, l.placa = {45, 92}, l.cgcTransportadora = {45, 118};
        l.enderecoTransportadora = {46, 5}, l.cidadeTransportadora = {47, 74}, l.ufTransportadora = {47, 102};
        l.ieTransportadora = {47, 120};
        l.volumes = {48, 11}, l.especieVolumes = {48, 32}, l.pesoBruto = {49, 100}, l.pesoLiquido = {49, 120};
        l.extras = [](TRDprint& rd, db::Query& cab, db::Query&) {
            rd.ImpF(64, 118, NumeroNota(cab.FieldByName(QStringLiteral("NOTA_ENTRADA"))), TEstilo::Expandido);
        };
        return l;
    }();
    return l;
}

}  // namespace

void DespachaFilialAmbrenta(QObject* owner, TRDprint* impressora, double sequencial, const QString& sqlEmpresa) {
    DespachaFilialAmbrenta(owner, impressora, sequencial, EmpresaDaNota(sequencial, sqlEmpresa));
}

void DespachaFilialAmbrenta(QObject* owner, TRDprint* impressora, double sequencial, int empresa) {
    switch (empresa) {
    case 4:
        ImprimeNotaEntradaAmbrentaSertano(owner, impressora, sequencial);
        Abort();
    case 5:
        ImprimeNotaEntradaAmbrentaNorvale(owner, impressora, sequencial);
        Abort();
    default:
        break;
    }
}

void ImprimeNotaEntradaAmbrenta(QObject* owner, TRDprint* impressora, double sequencial) {
    DespachaFilialAmbrenta(owner, impressora, sequencial, TextoEmpresaDaNota());
    ImprimePagina(LayoutMatriz(), owner, impressora, sequencial);
}

void ImprimeNotaEntradaAmbrentaSertano(QObject* owner, TRDprint* impressora, double sequencial) {
    ImprimePagina(LayoutSertano(), owner, impressora, sequencial);
}

void ImprimeNotaEntradaAmbrentaNorvale(QObject* owner, TRDprint* impressora, double sequencial) {
    ImprimePagina(LayoutNorvale(), owner, impressora, sequencial);
}

}  // namespace orvex
