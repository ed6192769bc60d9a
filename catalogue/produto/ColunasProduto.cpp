// The product record's columns and the statements' column lists made from them.
#include "catalogue/produto/ColunasProduto.h"

#include <QStringList>
#include <algorithm>
#include <array>

#include "catalogue/integracao/DocumentoProduto.h"

namespace produto::colunas {

namespace {

// The flags are bits, and the lists below take a column when c.em shares a bit with their
// statement. PRECO_VENDA, with Leitura | Copia, is read and copied while the insert and the update
// leave it alone; CODIGO_MATERIAL lacks only Alteracao, so the update doesn't touch it.
constexpr unsigned Gravada = Leitura | Insercao | Alteracao;  // read, inserted and updated
constexpr unsigned Copiada = Gravada | Copia;                  // and carried over by the copy

// A missing ICMS rate or validity is stored as 0. The parameters that DECODE compares are cast:
// orafce's DECODE needs a known type.
constexpr const char* kZeroAliquota = "DECODE(CAST(:ALIQUOTA_ICMS AS NUMERIC), NULL, 0, CAST(:ALIQUOTA_ICMS AS NUMERIC))";
// DECODE counts two nulls as equal, so a null parameter does match the NULL branch: null gives 0,
// 30 gives 30. The insert and the update share the expression and so store the same default.
constexpr const char* kZeroValidade = "DECODE(CAST(:DIAS_VALIDADE AS NUMERIC), NULL, 0, CAST(:DIAS_VALIDADE AS NUMERIC))";
constexpr const char* kZeroIncubacao =
    "DECODE(CAST(:DIAS_INCUBACAO AS NUMERIC), NULL, 0, CAST(:DIAS_INCUBACAO AS NUMERIC))";

// In the view's order. A new product is always of type 'P' and never approved by the record
// (SITUACAO, USUARIO_APROVACAO); the update keeps the stored type while the record holds none (a
// product saved as new and saved again before the list is read again has no type in its row
// yet). The copy takes the new product's keys, code and bar code from its parameters.
//
// A new column of the record: {"NAME", Gravada}, or Copiada when the copy carries it over; a
// pushed field also takes its place in the push's document (.envio, after the last) and its key.
// clang-format off
constexpr Coluna kColunas[] = {
    {.campo = "SEQUENCIAL_PRODUTO", .em = Copiada, .copia = ":SEQUENCIAL_PRODUTO_NOVO"},
    {.campo = "CODIGO_PRODUTO", .em = Copiada, .leitura = "TO_NUMBER(V.CODIGO_PRODUTO)",
     .copia = ":CODIGO_PRODUTO_NOVO"},
    {"SEQUENCIAL_LINHA", Copiada},
    {"CLASSIFICACAO_FISCAL", Copiada},
    {.campo = "CODIGO_UNIDADE_MEDIDA", .em = Copiada, .envio = 4, .chave = "codigo_unidade_medida"},
    {.campo = "ALIQUOTA_ICMS", .em = Copiada, .insercao = kZeroAliquota, .alteracao = kZeroAliquota},
    {"ALIQUOTA_IPI", Leitura | Copia},
    {"PESO_BRUTO", Copiada},
    {"PESO_LIQUIDO", Copiada},
    {"ESPECIE_VOLUME", Copiada},
    {"DATA_CRIACAO", Leitura},
    {"USUARIO_CRIACAO", Leitura},
    {"DATA_ALTERACAO", Leitura},
    {"USUARIO_ALTERACAO", Leitura},
    {"MARCA", Copiada},
    {"DESCRICAO", Leitura},
    {.campo = "DESCRICAO_PRODUTO", .em = Copiada, .coluna = "DESCRICAO", .envio = 2, .chave = "nome"},
    {"SEQUENCIAL_GRUPO_ICMS", Copiada},
    {"TRIBUTA_IPI", Leitura | Copia},
    {"DESCRICAO_FATURAMENTO", Copiada},
    {"CODIGO_SITUACAO_TRIBUTARIA", Copiada},
    {.campo = "TIPO", .em = Copiada, .insercao = "'P'", .alteracao = "NVL(:TIPO, TIPO)"},
    {"DESCRICAO_EXPORTACAO", Copiada},
    {"SIF", Copiada},
    {"QUANTIDADE_CAIXA", Copiada},
    {.campo = "SITUACAO", .em = Copiada, .insercao = "0", .alteracao = "0"},
    {.campo = "USUARIO_APROVACAO", .em = Copiada, .insercao = "0", .alteracao = "0"},
    {.campo = "DIAS_VALIDADE", .em = Copiada, .insercao = kZeroValidade, .alteracao = kZeroValidade},
    {.campo = "DIAS_INCUBACAO", .em = Copiada, .insercao = kZeroIncubacao, .alteracao = kZeroIncubacao},
    {.campo = "CODIGO_ALMOXARIFADO", .em = Copiada, .envio = 5, .chave = "codigo_almoxarifado"},
    {.campo = "CODIGO_MATERIAL", .em = Leitura | Insercao | Copia, .copia = ":CODIGO_MATERIAL_NOVO"},
    {"PRECO_VENDA", Leitura | Copia},
    {.campo = "CODIGO_BARRA", .em = Copiada, .copia = ":CODIGO_BARRA_NOVO"},
    {"PADRAO_CODIGO_BARRA", Gravada},
    {"ALTERADO", Leitura | Copia},
    {"CODIGO_UNIDADE_PESO", Copiada},
    {"FORMA_EXPEDICAO", Leitura | Copia},
    {"CUSTO_PRECO_VENDA", Leitura | Copia},
    {"ID_TAMANHO", Copiada},
    {"EMBALAGEM", Copiada},
    {"VOLUME", Copiada},
    {"ROMANEIO_COMPOSICAO", Copiada},
    {"SUBSTITUICAO_PIS_COFINS", Copiada},
    {"METODO_CONVERSAO_UNIDADE", Copiada},
    {"ID_EMBALAGEM", Copiada},
    {"ID_CLASSIFICACAO_FISCAL", Copiada},
    {"SUBSTITUICAO_RETENCAO", Copiada},
    {"VALOR_UNITARIO_RETENCAO", Copiada},
    {"ALIQUOTA_RETENCAO", Copiada},
    {"DESCONTA_DIFERENCA_ICMS", Copiada},
    {"EMBALAGEM_INDIVIDUAL", Copiada},
    {"EMBALAGEM_COLETIVA", Copiada},
    {"REGISTRO_ROTULO", Copiada},
    {"DESCRICAO_MINISTERIO", Copiada},
    {"ALTERADO2", Leitura | Copia},
    {"QUANTIDADE_EMBALAGEM", Copiada},
    {"CONVERTE_CAIXA", Copiada},
    {"DESCRICAO_CERTIFICADO", Copiada},
    {"NBM", Copiada},
    {"TIPO_FRETE", Copiada},
    {"CREDITO_PRESUMIDO", Copiada},
    {"COMESTIVEL", Copiada},
    {"OBSERVACAO", Copiada},
    {"TIPO_CLASSIFICACAO", Copiada},
    {"QUANTIDADE_CAIXA_PALLET", Copiada},
    {"DESCRICAO_ETIQUETA", Copiada},
    {"SEXO", Copiada},
    {"UTILIZA_PAGAMENTO_ICMS", Copiada},
    {"ID_TIPO_CONSERVACAO", Copiada},
    {"PERMITE_CARREGAR_PRODUCAO_DIA", Copiada},
    {"REGISTRO_MINISTERIO", Copiada},
    {"ID_TIPO_EMBALAGEM_PRIMARIA", Copiada},
    {"CODIGO_TIPO_EMBALAGEM", Copiada},
    {"RENDIMENTO_PADRAO", Copiada},
    {"RENDIMENTO_REPROCESSO", Leitura},
    {"ID_GRUPO", Copiada},
    {"TARA_PRODUCAO", Copiada},
    {"PRINCIPAL", Copiada},
    {"QUANTIDADE_MINIMA_PECAS", Copiada},
    {"QUANTIDADE_MAXIMA_PECAS", Copiada},
    {"NATUREZA", Copiada},
    {"DESTACA_IPI_BASE_CALCULO_ICMS", Copiada},
    {"CODIGO_INAC", Copiada},
    {"TEMPO_INCUBACAO", Copiada},
    {"PERMITE_PESO_PADRAO", Copiada},
    {"HAM", Copiada},
    {"EMITIR_ETIQUETA", Copiada},
    {"UNIDADE_MEDIDA_INDEA", Copiada},
    {"CODIGO_EMBALAGEM_INDEA", Copiada},
    {"ID_FICHA_TECNICA", Copiada},
    {"ID_INSPECAO_FEDERAL", Copiada},
    {"PERMITE_PEDIDO_SEM_LEITOR", Copiada},
    {"TIPO_UNIDADE_EXPEDICAO", Copiada},
    {"TARA_CARRETILHA", Copiada},
    {"TARA_GANCHEIRA", Copiada},
    {"RENDIMENTO_COMPOSTO", Copiada},
    {"FATOR_RASTREABILIDADE_DESOSSA", Copiada},
    {"MOVIMENTACAO_PRODUCAO", Copiada},
    {"APURACAO_QUANTIDADE_EXPEDIDA", Copiada},
    {"UTILIZA_GANCHEIRA", Copiada},
    {"VALIDA_PRODUCAO_PESO_PADRAO", Copiada},
    {"VARIACAO_PESO_PADRAO_MINIMO", Copiada},
    {"VARIACAO_PESO_PADRAO_MAXIMO", Copiada},
    {"DESCRICAO_ALMOXARIFADO", Leitura},
    {"DESCRICAO_MATERIAL", Leitura},
    {"CODIGO_LINHA", Leitura},
    {"DESCRICAO_LINHA", Leitura},
    {"CODIGO_GRUPO_ICMS", Leitura},
    {"DESCRICAO_GRUPO_ICMS", Leitura},
    {"DESCRICAO_SITUACAO_TRIBUTARIA", Leitura},
    {"DESCRICAO_TAMANHO", Leitura},
    {"CODIGO_TAMANHO", Leitura},
    {"SIGLA_TAMANHO", Leitura},
    {"DESCRICAO_EMBALAGEM", Leitura},
    {"PESO_EMBALAGEM", Leitura},
    {"DESCRICAO_PESO_EMBALAGEM", Leitura},
    {"DESCRICAO_CLASSIFICACAO", Leitura},
    {"CODIGO_CLASSIFICACAO_FISCAL", Leitura},
    {"CODIGO_NCM", Leitura},
    {"DESCRICAO_TIPO_EMBALAGEM", Leitura},
    {"CODIGO_GRUPO_RENDIMENTO", Leitura},
    {"DESCRICAO_GRUPO_RENDIMENTO", Leitura},
    {"CODIGO_FAMILIA_RENDIMENTO", Leitura},
    {"DESCRICAO_FAMILIA_RENDIMENTO", Leitura},
    {"DESCRICAO_INDEA", Leitura},
    {"DESCRICAO_FICHA_TECNICA", Leitura},
    {"CODIGO_FICHA_TECNICA", Leitura},
    {"CAMINHO_DOCUMENTO", Leitura},
    {"PERCENTUAL_LIMITE_PESO", Copiada},
    {"TIPO_PESO_PADRAO", Copiada},
    {"CPE", Copiada},
    {"LIMITE_PESO_MINIMO", Copiada},
    {"LIMITE_PESO_MAXIMO", Copiada},
    {"PERTENCE_VARIAS_FAMILIAS", Gravada},
    {"FORMA_EXPEDICAO_PADRAO", Copiada},
    {"EXIGE_EXPEDIR_TODAS_ETIQUETAS", Gravada},
    {"MULTIPLAS_ETQ_EXPEDICAO", Gravada},
    {"MULTIPLAS_ETQ_EXPEDICAO_IMP", Gravada},
    {"IMPRIMIR_ETIQUETA_PRODUCAO", Gravada},
    {"EPDV_QUANTIDADE_SECUNDARIA", Gravada},
    {"ID_LAYOUT_ETQ_INTERNA", Copiada},
    {"FORMA_MOVIMENTACAO", Gravada},
    {"TIPO_PECA", Gravada},
    {"DESCRICAO_TIPO_PECA", Leitura},
    {"INF_PESO_BRUTO_FECHA_ROMANEIO", Gravada},
    {"ENDERECAR_AUTOMATICAMENTE", Copiada},
    {"ID_CAMARA", Copiada},
    {"ID_ENDERECO_ALMOXARIFADO", Copiada},
    {"TARA_VARA", Gravada},
    {"VALIDAR_LIMITE_PESO", Gravada},
    {"TIPO_LIMITE_PESO", Gravada},
    {"PESO_EXPED_MINIMO", Gravada},
    {"PESO_EXPED_MAXIMO", Gravada},
    {"UTILIZA_RECIPIENTE_INDUSTRIAL", Gravada},
    {"INGREDIENTES", Copiada},
    {"EXIGE_ETIQUETA_INTERNA", Copiada},
    {.campo = "CODIGO_FAMILIA", .em = Copiada, .envio = 6, .chave = "codigo_familia"},
    {"CODIGO_IDENTIFICACAO", Copiada},
    {"CODIGO_MARCA", Copiada},
    {"CODIGO_PRODUTO_ANP", Copiada},
    {"DESCRICAO_PRODUTO_ANP", Copiada},
    {"ANP_PERCENTUAL_MIXGN", Copiada},
    {"ID_TIPO_ITEM_EFD", Copiada},
    {"ID_GENERO_ITEM", Copiada},
    {"ID_CLASSIFICACAO_ITEM_NFE", Copiada},
    {"TIPO_EMBALAGEM_PRIMARIA", Copiada},
    {"TEMPERATURA_CONSERVACAO", Copiada},
    {"FORMATO_PADRAO_DATA", Copiada},
    {"INF_ADICIONAIS_FICHA", Copiada},
    {"CARACTERISTICA_PRODUTO", Copiada},
    {"DESCRITIVO_EMBALAGEM_PRIMARIA", Copiada},
    {"OBS_ADIC_EMBALAGEM_PRIMARIA", Copiada},
    {"DESCRITIVO_EMB_SECUNDARIA", Copiada},
    {"OBS_ADIC_EMB_SECUNDARIA", Copiada},
    {.campo = "CODIGO_GRUPO", .em = Copiada, .envio = 7, .chave = "codigo_grupo"},
    {"NUMERO_RECOPI", Copiada},
    {"PAPEL_IMUNE", Copiada},
    {"CODIGO_TIPO_EFD", Leitura},
    {"CODIGO_GENERO", Leitura},
    {"CODIGO_CLASSIFICACAO", Leitura},
    {"CODIGO_EX_IPI", Copiada},
    {"CODIGO_LST", Copiada},
    {"ALIQUOTA_ICMS_INTERNO", Copiada},
    {"DESCRICAO_IDENTIFICACAO", Leitura},
    {"FAMILIA", Leitura},
    {"GRUPO", Leitura},
    {"DESCRICAO_MARCA", Leitura},
    {"ATIVO", Leitura},
    {"DESC_TIPO_EFD", Leitura},
    {"DESC_GENERO", Leitura},
    {"DESC_CLASSIFICACAO", Leitura},
    {"NUMERO_REVISAO", Leitura},
    {"DATA_REVISAO", Leitura},
    {"ID_IDIOMA_ETIQUETA", Copiada},
    {"ID_LAYOUT_TEST_PADRAO", Copiada},
    {"ID_LAYOUT_TEST_SECUNDARIO", Copiada},
    {"ID_LAYOUT_ETQ_INTERNA_SEC", Copiada},
    {"ID_LAYOUT_ETQ_PALLET", Copiada},
    {"TIPO_LINHA", Gravada},
    {"ID_HISTORICO_BLOQUEIO_MATERIAL", Leitura},
    {"ID_CATEGORIA_SIF", Copiada},
    {"PESO_PECA_MINIMO", Copiada},
    {"PESO_PECA_MAXIMO", Copiada},
    {"FORMA_COMPRA", Copiada},
    {"UTILIZA_ATUALIZACAO_ETQ_RECP", Copiada},
    {"SITUACAO_APROVACAO_HISTORICO", Leitura},
    {"USUARIO_APROVACAO_HISTORICO", Leitura},
    {"DATA_APROVACAO_HISTORICO", Leitura},
    {"POSSUI_SOLICITACAO_WORKFLOW", Leitura},
    {"TARA_BALANCIM", Copiada},
    {"UTILIZA_PRE_PESAGEM", Copiada},
    {"ID_GRUPO_PICKING", Gravada},
    {"CALCULA_VALIDADE_SOBRE", Copiada},
    {"UTILIZA_ETQ_PESO_PREFIXO2", Gravada},
    {"FORMA_RECEBIMENTO", Gravada},
    {"REGRA_SAIDA", Gravada},
    {"IMPRIMIR_ETIQUETA_PRODUTO", Gravada},
    {"PALETIZACAO_OBRIGATORIA", Gravada},
    {"ID_PRODUTO_EAN", Gravada},
    {"CODIGO_ANVISA", Gravada},
    // Carried over by the copy alone: no field of the record.
    {"PERMITE_QUARTEIO", Copia},
    {"PERMITE_CORTE_MENOR", Copia},
    {"PERMITE_TENDAL", Copia},
    {"QUARTO_TRASEIRO", Copia},
};
// clang-format on

// The pushed fields' columns in small letters, as the push's query names them.
constexpr std::size_t kEnviados =
    std::count_if(std::begin(kColunas), std::end(kColunas), [](const Coluna& c) { return c.envio > 0; });

// A fixed buffer, since the names are built at compile time and kMembros refers to them
// afterwards. It starts as zeros, so a name shorter than the array is already terminated.
struct Minusculas {
    char texto[32] = {};
};

// Entry i is the i-th column of kColunas with envio above 0, not the one at place i: entry 0 comes
// from CODIGO_UNIDADE_MEDIDA, whose place is 4, and entry 1 from DESCRICAO_PRODUTO, whose place is
// 2. kMembros counts through the entries in this same order, so both loops must choose columns by
// the same test.
constexpr auto kColunasEnviadas = [] {
    std::array<Minusculas, kEnviados> nomes{};
    std::size_t i = 0;
    for (const Coluna& c : kColunas) {
        if (c.envio <= 0) continue;
        const char* s = ColunaGravada(c);
        for (std::size_t k = 0; s[k]; ++k) {
            // One byte is kept for the terminating zero: a name of 31 characters fits, one of 32
            // stops here. A throw reached while a constant is evaluated is a compile error, so
            // this can't happen at run time.
            if (k + 1 >= sizeof nomes[i].texto) throw "a pushed column's name is too long";
            nomes[i].texto[k] = (s[k] >= 'A' && s[k] <= 'Z') ? char(s[k] - 'A' + 'a') : s[k];
        }
        ++i;
    }
    return nomes;
}();

// The push's document: its fixed members and the pushed fields, each at its place; a place
// outside 1..n or taken twice does not compile.
constexpr auto kMembros = [] {
    // The pushed fields hold places 2, 4, 5, 6 and 7, so the fixed members have to fill 1, 3 and
    // whatever follows 7. A new pushed field raises n by one, which opens the place after the
    // last.
    constexpr std::size_t n = kEnviados + std::size(integracao::MembrosFixosProduto);
    std::array<integracao::MembroDocumento, n> membros{};
    std::array<bool, n> ocupado{};
    auto poe = [&](int lugar, const integracao::MembroDocumento& m) {
        // Exactly n members go in, so if none is out of range or shares a place, no gap can be
        // left. The test for lugar < 1 has to come before the index, as a 0 would reach
        // ocupado[-1].
        if (lugar < 1 || std::size_t(lugar) > n || ocupado[lugar - 1]) throw "two members at one place, or a gap";
        ocupado[lugar - 1] = true;
        membros[lugar - 1] = m;
    };
    for (const integracao::MembroFixo& f : integracao::MembrosFixosProduto) poe(f.lugar, f.membro);
    std::size_t i = 0;
    for (const Coluna& c : kColunas)
        if (c.envio > 0) {
            // Each flag is tested alone, because c.em & Gravada would be true with just one of its
            // bits set. A pushed column marked Gravada, without Copia, fails the build here.
            if (!c.chave || !(c.em & Leitura) || !(c.em & Insercao) || !(c.em & Alteracao) || !(c.em & Copia))
                throw "a pushed field is read, inserted, updated and copied, and has its key";
            // The texts handed over last as long as the program: chave and campo are string
            // literals, and coluna lies in kColunasEnviadas, a constant at namespace scope. Names
            // built in a local of this lambda would be gone when it returns.
            poe(c.envio, {.chave = c.chave, .coluna = kColunasEnviadas[i++].texto, .campo = c.campo});
        }
    return membros;
}();

// The items joined by ", ", a line broken before an item that would pass the width.
QString Quebra(const QStringList& itens, int recuo) {
    // The width counts the indent, the line and the comma after it: with recuo 7, 88 characters
    // make 7 + 88 + 1 = 96 and stay, while 89 break. A longer item gets a line of its own, uncut.
    constexpr int largura = 96;
    QString texto, linha;
    for (const QString& item : itens) {
        const QString proximo = linha.isEmpty() ? item : linha + QStringLiteral(", ") + item;
        if (!linha.isEmpty() && recuo + proximo.size() + 1 > largura) {
            texto += linha + QStringLiteral(",\n") + QString(recuo, u' ');
            linha = item;
        } else {
            linha = proximo;
        }
    }
    // The last line is still in linha when the loop ends, and an empty list gives an empty text.
    // The first line carries no indent, so the caller has to place the text at column recuo
    // itself.
    return texto + linha;
}

// Named after the field even where the column differs: DESCRICAO is written from
// :DESCRICAO_PRODUTO. Values are therefore bound under campo.
QString Parametro(const Coluna& c) { return u':' + QLatin1String(c.campo); }

}  // namespace

std::span<const Coluna> Todas() { return kColunas; }

// Builds the select list, with each item returned under its field's name; the statement has to
// give its source the alias V. CODIGO_PRODUTO becomes TO_NUMBER(V.CODIGO_PRODUTO) CODIGO_PRODUTO,
// while MARCA, with no leitura, becomes plain V.MARCA.
QString ListaLeitura(int recuo) {
    QStringList itens;
    for (const Coluna& c : kColunas)
        if (c.em & Leitura)
            itens << (c.leitura ? QLatin1String(c.leitura) + u' ' + QLatin1String(c.campo)
                                : QStringLiteral("V.") + QLatin1String(c.campo));
    return Quebra(itens, recuo);
}

// Goes together with ValoresDe for the same instrucao: both walk kColunas in order with the same
// test, so the n-th column here meets the n-th value there. A change of filter or order in one
// alone would put values in the wrong columns.
QString ColunasDe(Em instrucao, int recuo) {
    QStringList itens;
    for (const Coluna& c : kColunas)
        if (c.em & instrucao) itens << QLatin1String(ColunaGravada(c));
    return Quebra(itens, recuo);
}

// Expects one flag, not a combination: the filter accepts a column with any of the bits, but the
// copy's values are chosen only when instrucao equals Copia. Any other flag gets the insert's
// values, Alteracao included, so the update takes its values from Atribuicoes.
QString ValoresDe(Em instrucao, int recuo) {
    QStringList itens;
    for (const Coluna& c : kColunas) {
        if (!(c.em & instrucao)) continue;
        // In the copy a column without an expression stands for itself, so the list suits a SELECT
        // over the product being copied: MARCA gives MARCA, CODIGO_BARRA gives :CODIGO_BARRA_NOVO.
        // In the insert MARCA gives :MARCA and TIPO gives 'P'.
        if (instrucao == Copia) itens << QLatin1String(c.copia ? c.copia : ColunaGravada(c));
        else itens << (c.insercao ? QString::fromLatin1(c.insercao) : Parametro(c));
    }
    return Quebra(itens, recuo);
}

// Gives the update's assignments without SET or WHERE, which the caller adds. A column name on the
// right is the value already stored: in TIPO = NVL(:TIPO, TIPO) a null parameter leaves the type
// as it was. SITUACAO and USUARIO_APROVACAO go back to 0 with each update.
QString Atribuicoes(int recuo) {
    QStringList linhas;
    for (const Coluna& c : kColunas)
        if (c.em & Alteracao)
            linhas << QLatin1String(ColunaGravada(c)) + QStringLiteral(" = ") +
                          (c.alteracao ? QString::fromLatin1(c.alteracao) : Parametro(c));
    // Each assignment has a line to itself, so Quebra and its width play no part here.
    return linhas.join(QStringLiteral(",\n") + QString(recuo, u' '));
}

}  // namespace produto::colunas

namespace integracao {
// kMembros is private to this file, so other code reaches the document's members through this
// span, in the order of their places. It is initialised from a constant, before any start-up code
// runs, so static objects elsewhere can already use it.
const std::span<const MembroDocumento> MembrosProduto{produto::colunas::kMembros};
}  // namespace integracao
