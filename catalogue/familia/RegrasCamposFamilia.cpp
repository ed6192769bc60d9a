// The look-up fields of the family editor: their searches, look-ups and table (see
// RegrasCamposFamilia.h).
#include "catalogue/familia/RegrasCamposFamilia.h"

#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/familia/FamiliaDados.h"
#include "db/Campo.h"

namespace {

// Searches of the look-up fields.
const QString kPesquisaIdentificacao =
    QStringLiteral(R"(select descricao "Descrição", codigo_identificacao "Código" from orvex_mat.identificacao)");
// Reads the same view that BuscaAlmoxarifado checks, so a code picked here is looked up in the
// same set of rows.
const QString kPesquisaAlmoxarifado =
    QStringLiteral(R"(select Nome "Nome", codigo_almoxarifado "Código" from orvex_mat.v_almoxarifado)");
// Appended to the search above, so the leading space is needed to keep WHERE apart from the view's
// name.
const QString kPesquisaAlmoxarifadoPalavra = QStringLiteral(" WHERE Nome like :wordsearch  ");
const QString kPesquisaUnidadeMedida =
    QStringLiteral(R"(select descricao "Descrição", codigo_unidade_medida "Código" from orvex_mat.unidade_medida)");
const QString kPesquisaMarca =
    QStringLiteral(R"(select descricao "Descrição", codigo_marca "Código" from orvex_mat.marca)");
const QString kPesquisaTipoEFD = QStringLiteral(R"(SELECT T.DESCRICAO "Descrição", T.CODIGO_TIPO_EFD "Código"
  FROM ORVEX_FIS.TIPO_ITEM_EFD T
 ORDER BY T.DESCRICAO)");
// Gives the line's code, not its key. BuscaLinha turns the code into the SEQUENCIAL_LINHA that the
// family stores.
const QString kPesquisaLinha =
    QStringLiteral(R"(select descricao "Descrição", Codigo_Linha "Código" from ORVEX_VEN.Linha)");
const QString kPesquisaGrupoICMS = QStringLiteral(R"(SELECT G.DESCRICAO "Descrição", G.CODIGO_GRUPO_ICMS "Código"
  FROM ORVEX_VEN.GRUPO_ICMS G
 ORDER BY G.DESCRICAO)");
const QString kPesquisaEspecieVolume = QStringLiteral(R"(SELECT E.DESCRICAO "Descrição", E.ESPECIE_VOLUME "Código"
  FROM ORVEX_VEN.ESPECIE_VOLUME E
 ORDER BY E.DESCRICAO)");

// The stored key of a line code.
const QString kSequencialLinha = QStringLiteral(R"(SELECT LINHA.SEQUENCIAL_LINHA
FROM ORVEX_VEN.LINHA
WHERE CODIGO_LINHA = :CODIGO_LINHA)");

using db::F;

// A refused code: its message, the exit cancelled (the focus stays in the edit).
Recusa Recusado(const QString& mensagem) { return {mensagem, app::MsgType::Information, QString(), true}; }

// A code whose table gives the key the family stores and a description (its column
// DESCRICAO): an empty code clears only the description; an unknown one clears both and is
// refused.
struct CodigoComChave {
    // The names are read as Latin-1 and must stay plain ASCII, while mensagem is read as UTF-8 and
    // may carry accents.
    const char* tabela;
    const char* codigo;     // the code column, in the table and in the row
    const char* chave;      // the key column, in the table and in the row
    const char* descricao;  // the row's description field
    const char* mensagem;
};

// Shared by the EFD type and the ICMS group. The user edits a code, but the family stores a key,
// so leaving the field must bring the key and the description into line with the code. A known
// code sets both and returns an empty Recusa, which lets the exit go on.
Recusa BuscaComChave(db::DataSet& ds, const CodigoComChave& c) {
    if (familia::Vazio(ds, QLatin1String(c.codigo))) {
        F(ds, c.descricao).Clear();
        return {};
    }
    // The order of the requested columns matters: the key is item 0 and DESCRICAO item 1 of the
    // result read below.
    const auto achado = BuscaCampos(QLatin1String(c.tabela), QLatin1String(c.chave) + QStringLiteral(", DESCRICAO"),
                                    QLatin1String(c.codigo), {}, F(ds, c.codigo).Value());
    if (!achado) {
        // The key goes too, otherwise the row would still store the one from the previous code.
        // The refused code itself stays in the row for the user to correct.
        F(ds, c.chave).Clear();
        F(ds, c.descricao).Clear();
        return Recusado(QString::fromUtf8(c.mensagem));
    }
    F(ds, c.chave).SetAsString((*achado)[0].AsString());
    F(ds, c.descricao).SetAsString((*achado)[1].AsString());
    return {};
}

// Sets the description to whatever the look-up returns and refuses nothing. The family stores this
// code itself, so there is no key to resolve.
Recusa BuscaIdentificacao(db::DataSet& ds) {
    F(ds, "DESCRICAO_IDENTIFICACAO")
        .SetValue(BuscaCampo(QStringLiteral("Orvex_Mat.Identificacao"), QStringLiteral("descricao"),
                             QStringLiteral("codigo_identificacao"), {}, F(ds, "CODIGO_IDENTIFICACAO").Value()));
    return {};
}

Recusa BuscaAlmoxarifado(db::DataSet& ds) {
    db::Field& codigo = F(ds, "CODIGO_ALMOXARIFADO");
    // Null and empty text are tested before the numeric conversion. A code of 0 is treated like no
    // code: the function returns without a query and without touching the row.
    if (codigo.IsNull() || codigo.AsString().isEmpty() || codigo.AsFloat() == 0) return {};
    const QVariant nome = BuscaCampo(QStringLiteral("Orvex_Mat.v_Almoxarifado"), QStringLiteral("nome"),
                                     QStringLiteral("codigo_almoxarifado"), {}, codigo.Value());
    // Unlike BuscaComChave, a refusal here clears the code as well. The code is the very column
    // the family stores, so leaving it would leave an unknown warehouse in the row.
    if (!nome.isValid() || nome.isNull()) {
        F(ds, "NOME_ALMOXARIFADO").Clear();
        codigo.Clear();
        return Recusado(QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema!"));
    }
    F(ds, "NOME_ALMOXARIFADO").SetValue(nome);
    return {};
}

// Works as BuscaIdentificacao does, except that the code is passed as text.
Recusa BuscaUnidadeMedida(db::DataSet& ds) {
    F(ds, "DESCRICAO_UNIDADE_MEDIDA")
        .SetValue(BuscaCampo(QStringLiteral("Orvex_Mat.Unidade_Medida"), QStringLiteral("descricao"),
                             QStringLiteral("codigo_unidade_medida"), {}, F(ds, "CODIGO_UNIDADE_MEDIDA").AsString()));
    return {};
}

// Like the identification, the brand is stored by its code, so only the description is refreshed
// and no code is refused.
Recusa BuscaMarca(db::DataSet& ds) {
    F(ds, "DESCRICAO_MARCA")
        .SetValue(BuscaCampo(QStringLiteral("Orvex_Mat.Marca"), QStringLiteral("descricao"),
                             QStringLiteral("codigo_marca"), {}, F(ds, "CODIGO_MARCA").Value()));
    return {};
}

// The struct is filled by position: table, code, key, description field, message. Swapping the
// code and the key would still compile but search by the wrong column.
Recusa BuscaTipoEFD(db::DataSet& ds) {
    return BuscaComChave(ds, {"ORVEX_FIS.TIPO_ITEM_EFD", "CODIGO_TIPO_EFD", "ID_TIPO_ITEM_EFD", "DESCRICAO_TIPO_ITEM_EFD",
                              "Tipo EFD não localizado!"});
}

// Does in two queries what BuscaComChave does in one: the first brings the description, the second
// the key. Whether the line exists is decided by the second.
Recusa BuscaLinha(db::DataSet& ds) {
    db::Field& codigo = F(ds, "CODIGO_LINHA");
    if (familia::Vazio(ds, QStringLiteral("CODIGO_LINHA"))) {
        // Turns an empty text into a null, so a line left blank is held in one form only.
        codigo.Clear();
        F(ds, "DESCRICAO_LINHA").Clear();
        return {};
    }
    // Set before the line is known to exist, which is why the refusal below clears it again.
    F(ds, "DESCRICAO_LINHA")
        .SetValue(BuscaCampo(QStringLiteral("ORVEX_VEN.Linha"), QStringLiteral("Descricao"),
                             QStringLiteral("Codigo_Linha"), {}, codigo.Value()));
    db::Query q;
    q.SQL.SetText(kSequencialLinha);
    q.ParamByName(QStringLiteral("CODIGO_LINHA")).Value = codigo.Value();
    q.Open();
    // An unknown line is refused: a family that names no line stores none.
    if (q.IsEmpty()) {
        // Key and description are cleared together, so an unknown code cannot leave the previous
        // line's key behind to be saved.
        F(ds, "SEQUENCIAL_LINHA").Clear();
        F(ds, "DESCRICAO_LINHA").Clear();
        return Recusado(QStringLiteral("Linha não localizada!"));
    }
    // The query selects a single column, so field 0 is SEQUENCIAL_LINHA, taken from the row the
    // query stands on after opening.
    F(ds, "SEQUENCIAL_LINHA").SetValue(q.FieldAt(0).Value());
    return {};
}

// Follows BuscaComChave: a known code stores SEQUENCIAL_GRUPO_ICMS, an unknown one clears it and
// keeps the focus in the edit.
Recusa BuscaGrupoICMS(db::DataSet& ds) {
    return BuscaComChave(ds, {"ORVEX_VEN.GRUPO_ICMS", "CODIGO_GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS", "DESCRICAO_GRUPO_ICMS",
                              "Grupo ICMS não localizado!"});
}

// These small functions give the table below one function pointer per search, so the search is
// built when it is asked for.
PesquisaCampo PesquisaIdentificacao() { return Simples(kPesquisaIdentificacao); }
PesquisaCampo PesquisaAlmoxarifado() {
    // The joined text ends in "v_almoxarifado WHERE Nome like :wordsearch", so this search has a
    // parameter to be filled before it runs, which the other searches here do not.
    return Simples(kPesquisaAlmoxarifado + kPesquisaAlmoxarifadoPalavra, ValorPesquisa::Dialogo, true);
}
PesquisaCampo PesquisaUnidadeMedida() { return Simples(kPesquisaUnidadeMedida); }
PesquisaCampo PesquisaMarca() { return Simples(kPesquisaMarca); }
PesquisaCampo PesquisaTipoEFD() { return Simples(kPesquisaTipoEFD); }
PesquisaCampo PesquisaLinha() { return Simples(kPesquisaLinha); }
PesquisaCampo PesquisaGrupoICMS() { return Simples(kPesquisaGrupoICMS); }
PesquisaCampo PesquisaEspecieVolume() { return Simples(kPesquisaEspecieVolume); }

using familia::BuscaFamilia;
using familia::GrupoBusca;

// Each search in column 2 (the warehouse's with the search text). The volume kind has its
// search and no look-up of its own: leaving it runs the line's.
const BuscaFamilia kBuscas[] = {
    {"CODIGO_IDENTIFICACAO", "DBEdit4", "b_identificacao", "Label4", "Identificação", GrupoBusca::DadosBasicos, 80,
     false, nullptr, "DBText4", "DESCRICAO_IDENTIFICACAO", nullptr, PesquisaIdentificacao, BuscaIdentificacao},
    {"CODIGO_ALMOXARIFADO", "DBEdit5", "b_almoxarifado", "Label5", "Almoxarifado", GrupoBusca::DadosBasicos, 80, false,
     nullptr, "DBText5", "NOME_ALMOXARIFADO", nullptr, PesquisaAlmoxarifado, BuscaAlmoxarifado},
    {"CODIGO_UNIDADE_MEDIDA", "DBEdit6", "b_unidade", "Label6", "Unidade Medida", GrupoBusca::DadosBasicos, 80, true,
     nullptr, "DBText6", "DESCRICAO_UNIDADE_MEDIDA", nullptr, PesquisaUnidadeMedida, BuscaUnidadeMedida},
    {"CODIGO_MARCA", "DBEdit1", "b_marca", "Label7", "Marca", GrupoBusca::DadosBasicos, 80, false, nullptr, "DBText1",
     "DESCRICAO_MARCA", nullptr, PesquisaMarca, BuscaMarca},
    {"CODIGO_TIPO_EFD", "edtTipoEFD", "btnTipoEFD", "lblTipoEFD", "Tipo EFD", GrupoBusca::DadosBasicos, 80, false,
     nullptr, "DBTextTipoEFD", "DESCRICAO_TIPO_ITEM_EFD", "ID_TIPO_ITEM_EFD", PesquisaTipoEFD, BuscaTipoEFD},
    {"CODIGO_LINHA", "edtLinha", "b_Linha", "lblLinha", "Linha", GrupoBusca::DadosProduto, 80, false,
     "Pesquisa Linha", "DBTextLinha", "DESCRICAO_LINHA", "SEQUENCIAL_LINHA", PesquisaLinha, BuscaLinha},
    {"CODIGO_GRUPO_ICMS", "edtGrupoICMS", "btnGrupoICMS", "lblGrupoICMS", "Grupo ICMS", GrupoBusca::DadosProduto, 80,
     false, nullptr, "DBTextGrupoICMS", "DESCRICAO_GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS", PesquisaGrupoICMS,
     BuscaGrupoICMS},
    {"ESPECIE_VOLUME", "edtEspecieVolume", "btnEspecieVolume", "lblEspecieVolume", "Espécie Volume",
     GrupoBusca::DadosProduto, 140, true, nullptr, nullptr, nullptr, nullptr, PesquisaEspecieVolume, nullptr,
     "CODIGO_LINHA"},
};

}  // namespace

namespace familia {

// The span looks straight into the static table, so it and the pointers taken from it stay valid
// while the program runs. The entries are read-only.
std::span<const BuscaFamilia> BuscasFamilia() { return kBuscas; }

// Matches the edited field whatever its case: "codigo_linha" finds the line's entry. The stored
// key's name, SEQUENCIAL_LINHA, matches none and gives nullptr, so callers must test the result
// before using it.
const BuscaFamilia* BuscaFamiliaDe(const QString& campo) {
    for (const BuscaFamilia& b : kBuscas)
        if (campo.compare(QLatin1String(b.campo), Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

}  // namespace familia
