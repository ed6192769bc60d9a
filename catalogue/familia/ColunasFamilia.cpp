// The family row's columns and the statements made from them (see ColunasFamilia.h).
#include "catalogue/familia/ColunasFamilia.h"

#include <QStringList>
#include <algorithm>
#include <string_view>

namespace familia::colunas {

namespace {

constexpr const char* kTabela = "ORVEX_MAT.FAMILIA";
constexpr const char* kApelido = "F";

// The tables the family's defaults point to.
constexpr Juncao kAlmoxarifado{"ORVEX_MAT.ALMOXARIFADO", "A", "CODIGO_ALMOXARIFADO", "CODIGO_ALMOXARIFADO"};
constexpr Juncao kIdentificacao{"ORVEX_MAT.IDENTIFICACAO", "I", "CODIGO_IDENTIFICACAO", "CODIGO_IDENTIFICACAO"};
constexpr Juncao kUnidade{"ORVEX_MAT.UNIDADE_MEDIDA", "U", "CODIGO_UNIDADE_MEDIDA", "CODIGO_UNIDADE_MEDIDA"};
constexpr Juncao kMarca{"ORVEX_MAT.MARCA", "M", "CODIGO_MARCA", "CODIGO_MARCA"};
constexpr Juncao kLinha{"ORVEX_VEN.LINHA", "L", "SEQUENCIAL_LINHA", "SEQUENCIAL_LINHA"};
constexpr Juncao kGrupoICMS{"ORVEX_VEN.GRUPO_ICMS", "G", "SEQUENCIAL_GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS"};
constexpr Juncao kTipoEFD{"ORVEX_FIS.TIPO_ITEM_EFD", "T", "ID_TIPO_ITEM_EFD", "ID_TIPO_ITEM_EFD"};

// The stored columns in the order the statements write them; beside each default the names
// (and the codes the editor edits for the line, ICMS group and EFD type) read through its join.
// The select's joins stand in the order of their first field. MINIMO_PARTICIPANTES is read
// (F.*) and given to a new family, but stored by the database's default only.
//
// A new column: {"NAME", Gravada}; a field read beside it: {.campo = "DESCRICAO_X", .em =
// Leitura, .de = &kX, .leitura = "DESCRICAO"} after a Juncao kX for its table.
// clang-format off
constexpr Coluna kColunas[] = {
    {"CODIGO_FAMILIA", Insercao | Chave},
    {"NOME", Gravada},
    {"CODIGO_ALMOXARIFADO", Gravada},
    {.campo = "NOME_ALMOXARIFADO", .em = Leitura, .de = &kAlmoxarifado, .leitura = "NOME"},
    {"CLASSIFICACAO_XYZ", Gravada},
    {"CODIGO_IDENTIFICACAO", Gravada},
    {.campo = "DESCRICAO_IDENTIFICACAO", .em = Leitura, .de = &kIdentificacao, .leitura = "DESCRICAO"},
    {"APLICACAO_DIRETA", Gravada},
    {"LEAD_TIME", Gravada},
    {"CODIGO_UNIDADE_MEDIDA", Gravada},
    {.campo = "DESCRICAO_UNIDADE_MEDIDA", .em = Leitura, .de = &kUnidade, .leitura = "DESCRICAO"},
    {"FORMA_COMPRA", Gravada},
    {"CODIGO_MARCA", Gravada},
    {.campo = "DESCRICAO_MARCA", .em = Leitura, .de = &kMarca, .leitura = "DESCRICAO"},
    {"TIPO_PRODUTO", Gravada},
    {"UTILIZA_PRODUTO", Gravada},
    {"SEQUENCIAL_LINHA", Gravada},
    {.campo = "CODIGO_LINHA", .em = Leitura, .de = &kLinha},
    {.campo = "DESCRICAO_LINHA", .em = Leitura, .de = &kLinha, .leitura = "DESCRICAO"},
    {"MARGEM_VENDA", Gravada},
    {"METODO_CONVERSAO_UNIDADE", Gravada},
    {"OBRIGATORIO_CONTROLE_COTA", Gravada},
    {"IMPRIME_INVENTARIO", Gravada},
    {"LOTE_VALIDADE_COMPRA", Gravada},
    {"SEQUENCIAL_GRUPO_ICMS", Gravada},
    {.campo = "CODIGO_GRUPO_ICMS", .em = Leitura, .de = &kGrupoICMS},
    {.campo = "DESCRICAO_GRUPO_ICMS", .em = Leitura, .de = &kGrupoICMS, .leitura = "DESCRICAO"},
    {"ESPECIE_VOLUME", Gravada},
    {"ID_TIPO_ITEM_EFD", Gravada},
    {.campo = "CODIGO_TIPO_EFD", .em = Leitura, .de = &kTipoEFD},
    {.campo = "DESCRICAO_TIPO_ITEM_EFD", .em = Leitura, .de = &kTipoEFD, .leitura = "DESCRICAO"},
    {"MINIMO_PARTICIPANTES", 0},
};
// clang-format on

constexpr bool Iguais(const char* a, const char* b) { return std::string_view(a) == std::string_view(b); }

// What the statements rely on, held when the table is compiled: one key; a read field with its
// join and no statement but the select; each join from a column the family stores.
constexpr bool TabelaValida() {
    int chaves = 0;
    for (const Coluna& c : kColunas) {
        if (c.em & Chave) ++chaves;
        if ((c.em & Leitura) && (!c.de || (c.em & ~unsigned(Leitura))))
            throw "a field read beside F.* names its join and belongs to the select only";
        if (!(c.em & Leitura) && (c.de || c.leitura)) throw "a stored column is read by F.*, through no join";
        if (c.de) {
            bool apontada = false;
            for (const Coluna& g : kColunas)
                apontada |= (g.em & Gravada) && Iguais(g.campo, c.de->coluna);
            if (!apontada) throw "a join from a column the family does not store";
        }
    }
    if (chaves != 1) throw "one key column";
    return true;
}
static_assert(TabelaValida());

QString L(const char* s) { return QString::fromLatin1(s); }

const Coluna& ColunaChave() {
    for (const Coluna& c : kColunas)
        if (c.em & Chave) return c;
    return kColunas[0];
}

QString OndeChave() {
    const QString chave = L(ColunaChave().campo);
    return QStringLiteral(" WHERE ") + chave + QStringLiteral(" = :OLD_") + chave;
}

}  // namespace

std::span<const Coluna> Todas() { return kColunas; }

QString SqlSelecao() {
    // Each read field with its alias aligned ("A.NOME      AS NOME_ALMOXARIFADO"); a field
    // named as in its table without one.
    QStringList expressoes, apelidos;
    int largura = 0;
    for (const Coluna& c : kColunas) {
        if (!(c.em & Leitura)) continue;
        const QString e = L(c.de->apelido) + u'.' + L(c.leitura ? c.leitura : c.campo);
        const bool renomeada = c.leitura && !Iguais(c.leitura, c.campo);
        expressoes << e;
        apelidos << (renomeada ? L(c.campo) : QString());
        if (renomeada) largura = std::max(largura, int(e.size()));
    }
    QStringList linhas{QStringLiteral("SELECT ") + L(kApelido) + QStringLiteral(".*")};
    for (qsizetype i = 0; i < expressoes.size(); ++i)
        linhas << QStringLiteral("       ") +
                      (apelidos[i].isEmpty() ? expressoes[i]
                                             : expressoes[i].leftJustified(largura) + QStringLiteral(" AS ") + apelidos[i]);
    QString texto = linhas.join(QStringLiteral(",\n"));
    texto += QStringLiteral("\n  FROM ") + L(kTabela) + u' ' + L(kApelido);
    QList<const Juncao*> juncoes;
    for (const Coluna& c : kColunas)
        if (c.de && !juncoes.contains(c.de)) juncoes << c.de;
    for (const Juncao* j : juncoes)
        texto += QStringLiteral("\n  LEFT JOIN ") + L(j->tabela) + u' ' + L(j->apelido) + QStringLiteral(" ON ") +
                 L(j->apelido) + u'.' + L(j->chave) + QStringLiteral(" = ") + L(kApelido) + u'.' + L(j->coluna);
    // The filter dialogs cut the text at the markers.
    return texto + QStringLiteral("\n/* Clausula WHERE */\n/* Clausula ORDER BY */\n ORDER BY ") + L(kLinha.apelido) +
           QStringLiteral(".CODIGO_LINHA");
}

QString SqlInsercao() {
    // The columns and their values broken at the same items, a line not past 108 characters.
    constexpr int largura = 108;
    QStringList colunas, valores;
    QString linhaColunas, linhaValores;
    for (const Coluna& c : kColunas) {
        if (!(c.em & Insercao)) continue;
        const QString coluna = L(c.campo), valor = u':' + coluna;
        if (!linhaColunas.isEmpty() && 3 + linhaColunas.size() + 2 + coluna.size() + 1 > largura) {
            colunas << linhaColunas;
            valores << linhaValores;
            linhaColunas.clear();
            linhaValores.clear();
        }
        linhaColunas += (linhaColunas.isEmpty() ? QString() : QStringLiteral(", ")) + coluna;
        linhaValores += (linhaValores.isEmpty() ? QString() : QStringLiteral(", ")) + valor;
    }
    colunas << linhaColunas;
    valores << linhaValores;
    const QString quebra = QStringLiteral(",\n   ");
    return QStringLiteral("INSERT INTO ") + L(kTabela) + QStringLiteral("\n  (") + colunas.join(quebra) +
           QStringLiteral(")\nVALUES\n  (") + valores.join(quebra) + u')';
}

QString SqlAlteracao() {
    QStringList atribuicoes;
    for (const Coluna& c : kColunas)
        if (c.em & Alteracao) atribuicoes << L(c.campo) + QStringLiteral(" = :") + L(c.campo);
    return QStringLiteral("UPDATE ") + L(kTabela) + QStringLiteral("\n   SET ") +
           atribuicoes.join(QStringLiteral(",\n       ")) + u'\n' + OndeChave();
}

QString SqlExclusao() { return QStringLiteral("DELETE FROM ") + L(kTabela) + u'\n' + OndeChave(); }

}  // namespace familia::colunas
