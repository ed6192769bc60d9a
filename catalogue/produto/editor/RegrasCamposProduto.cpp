// The look-up fields and the main barcode of the product record (see the header).
#include "catalogue/produto/editor/RegrasCamposProduto.h"

#include <cmath>
#include <stdexcept>

#include "U_ORVEX.h"
#include "db/Campo.h"

namespace {

// ativo is selected, not filtered on, so BuscaGrupo can still show the name of an inactive group
// and warn about it.
const char* const SQL_GRUPO = R"(select /*PRG# 1733*/ nome, ativo from orvex_mat.grupo g  
 where codigo_familia = :familia 
   and codigo_grupo   = :grupo )";

const char* const SQL_EMBALAGEM = R"(SELECT /*PRG# 1737*/ TO_CHAR(EMBALAGEM.PESO, '0.000')||' ('||EMBALAGEM.DESCRICAO||')'
  FROM ORVEX_VEN.EMBALAGEM
 WHERE ID_EMBALAGEM = :ID_EMBALAGEM)";

// Bound as text by PreparaClassificacaoFiscal. A null code matches no row, because an SQL
// comparison with null is not true.
const char* const SQL_CLASSIFICACAO_FISCAL = R"(SELECT /*PRG# 1737*/ UPPER(SUBSTR(DESCRICAO,1,255)) DESCRICAO,
       ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, CODIGO_TIPO_TRIBUTACAO
  FROM ORVEX_FIS.CLASSIFICACAO_FISCAL
 WHERE CODIGO_CLASSIFICACAO = :CODIGO_CLASSIFICACAO)";

// A chamber counts only if one of its addresses lies in a warehouse where the material has an
// ESTOQUE row. The join yields a row per matching address, and LIMIT 1 keeps one, enough for a
// description that is the same in all of them.
const char* const SQL_CAMARA = R"(SELECT /*PRG# 1737*/ C.DESCRICAO
  FROM ORVEX_MAT.CAMARA C, ORVEX_MAT.ENDERECO_ALMOXARIFADO E
 WHERE C.CODIGO_CAMARA = :CODIGO_CAMARA
   AND E.ID_CAMARA = C.ID_CAMARA
   AND E.CODIGO_ALMOXARIFADO IN (SELECT ES.CODIGO_ALMOXARIFADO FROM ORVEX_MAT.ESTOQUE ES WHERE ES.CODIGO_MATERIAL = :CODIGO_MATERIAL)
 LIMIT 1)";

// The typed code is matched against BUSCA. The row must also be active, belong to the given
// chamber and lie in a warehouse that has an ESTOQUE row for the material, so an empty result can
// mean that any one of these failed.
const char* const SQL_ENDERECO = R"( SELECT e.descricao, e.id_endereco_almoxarifado 
   FROM orvex_mat.endereco_almoxarifado e, 
        orvex_mat.camara c 
  WHERE e.BUSCA               = :CODIGO_ENDERECO 
    AND e.codigo_almoxarifado in  (  SELECT ES.CODIGO_ALMOXARIFADO FROM ORVEX_MAT.ESTOQUE ES WHERE ES.CODIGO_MATERIAL =  :CODIGO_MATERIAL) 
    AND e.id_camara           = c.id_camara 
    AND e.ativo               = 1 
    AND c.codigo_camara       = :codigo_camara )";

// Oracle's outer joins (+) written as LEFT JOINs.
const char* const SQL_FAMILIA = R"(SELECT F.* 
      ,L.CODIGO_LINHA 
      ,G.CODIGO_GRUPO_ICMS 
      ,T.CODIGO_TIPO_EFD 
  FROM ORVEX_MAT.FAMILIA       F 
  LEFT JOIN ORVEX_VEN.LINHA         L ON L.SEQUENCIAL_LINHA = F.SEQUENCIAL_LINHA 
  LEFT JOIN ORVEX_VEN.GRUPO_ICMS    G ON G.SEQUENCIAL_GRUPO_ICMS = F.SEQUENCIAL_GRUPO_ICMS 
  LEFT JOIN ORVEX_FIS.TIPO_ITEM_EFD T ON T.ID_TIPO_ITEM_EFD = F.ID_TIPO_ITEM_EFD 
 WHERE F.CODIGO_FAMILIA = :CODIGO_FAMILIA)";

// Both ends of the range are inclusive: a range of 1000 to 1999 covers products 1000 and 1999.
const char* const SQL_CONTRATO_EAN = R"(SELECT /*PRG# 1737*/ * FROM ORVEX_MAT.EAN_HOMOLOGADO EH
 WHERE EH.FAIXA_PRODUTO_INICIAL <= :CODIGO_PRODUTO
   AND EH.FAIXA_PRODUTO_FINAL   >= :CODIGO_PRODUTO)";

// The check digit comes from a database function, so this code holds no digit arithmetic of its
// own.
const char* const SQL_DIGITO = R"( SELECT /*PRG# 1737*/ ORVEX.GERA_DIGITO_BARCODE(:P_TIPO, :P_BARCODE) DIGITO FROM DUAL)";

using db::F;

// Insert counts as editing too. Poe and PoeTexto both start with this test, which lets the
// look-ups run on a record that is merely being shown without altering it.
bool Editando(const db::DataSet& p) {
    return p.State() == db::DataSetState::Edit || p.State() == db::DataSetState::Insert;
}

// Text made of spaces is blank, but a zero is not; callers for which code 0 means "none" test
// AsFloat() as well.
bool Vazio(const db::Field& f) { return f.IsNull() || f.AsString().trimmed().isEmpty(); }

// Writes a value only when it changes (and only on a row being edited).
void Poe(db::DataSet& p, const char* campo, const QVariant& v) {
    // Outside editing the call returns silently, so a caller can't tell from it whether anything
    // was written.
    if (!Editando(p)) return;
    db::Field& f = F(p, campo);
    // An empty string is stored as null, so passing {} or "" clears the field. A numeric 0 is a
    // real value and gets written.
    const bool nulo = !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    if (nulo) {
        if (!f.IsNull()) f.Clear();
        return;
    }
    // The text comparison catches equal values held in different types, such as an int 5 against a
    // double 5, which would otherwise count as a change.
    if (!f.IsNull() && (f.Value() == v || f.Value().toString() == v.toString())) return;
    f.SetValue(v);
}

// A value of BuscaCampos's row (text) written in the field's own type.
void PoeTexto(db::DataSet& p, const char* campo, const QString& texto) {
    // Same rules as Poe, but the comparison and the write go through the field's text form,
    // leaving the conversion to the field: "12" can fill a numeric key.
    if (!Editando(p)) return;
    db::Field& f = F(p, campo);
    if (texto.isEmpty()) {
        if (!f.IsNull()) f.Clear();
        return;
    }
    if (!f.IsNull() && f.AsString() == texto) return;
    f.SetAsString(texto);
}

// Fixed notation with no decimals, since the result is pasted into an SQL condition. The default
// format keeps six significant digits and would turn 1234567 into 1.23457e+06.
QString Numero(double v) { return QString::number(v, 'f', 0); }

// A look-up of a description and a key by the code: both cleared when the code names nothing.
bool DescricaoEChave(db::DataSet& p, const char* tabela, const char* colunas, const char* chave, const char* codigo,
                     const char* descricao, const char* id) {
    // Results are read by position, so colunas must name the description first and the key second.
    // The code field itself is left as typed, even when nothing is found. The return value tells
    // whether a row was found, whatever the record's state, so the caller decides if a miss
    // deserves a message.
    const auto r = BuscaCampos(QString::fromLatin1(tabela), QString::fromLatin1(colunas), QString::fromLatin1(chave),
                               {}, F(p, codigo).Value());
    PoeTexto(p, descricao, r ? (*r)[0].Value.toString() : QString());
    PoeTexto(p, id, r ? (*r)[1].Value.toString() : QString());
    return bool(r);
}

// The message is decoded as UTF-8 because it carries accents; foco is a plain control name. aborta
// is passed before foco here but comes last in the Recusa, so keep the two orders apart when
// adding a call.
Recusa Recusado(const char* mensagem, app::MsgType tipo, bool aborta, const char* foco = "") {
    return {QString::fromUtf8(mensagem), tipo, QString::fromLatin1(foco), aborta};
}

}  // namespace

namespace produto::campos {

// Zero depends on the type: a numeric 0 is absent, while the text "0" is present. Types outside
// the listed ones are judged by their text, where both "" and "0" mean absent.
bool Presente(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    switch (v.typeId()) {
        case QMetaType::QString: return !v.toString().isEmpty();
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: return v.toDouble() != 0;
        default: return !v.toString().isEmpty() && v.toString() != u"0";
    }
}

// ---------------------------------------------------------------- "Informações Básicas"

Recusa BuscaIdentificacao(db::DataSet& p) {
    // An unknown code gives a null description, which clears the field without any message.
    Poe(p, "DESCRICAO_IDENTIFICACAO",
        BuscaCampo(QStringLiteral("Orvex_Mat.Identificacao"), QStringLiteral("descricao"),
                   QStringLiteral("codigo_identificacao"), {}, F(p, "CODIGO_IDENTIFICACAO").Value()));
    return {};
}

Recusa BuscaMarca(db::DataSet& p) {
    Poe(p, "DESCRICAO_MARCA", BuscaCampo(QStringLiteral("ORVEX_MAT.MARCA"), QStringLiteral("DESCRICAO"),
                                         QStringLiteral("CODIGO_MARCA"), {}, F(p, "CODIGO_MARCA").Value()));
    // Copied from the field just written, so this must follow the look-up; placed before it, MARCA
    // would receive the previous brand's description.
    Poe(p, "MARCA", F(p, "DESCRICAO_MARCA").Value());
    return {};
}

Recusa BuscaLinha(db::DataSet& p) {
    // A blank code is a valid choice: it clears the description and key and skips the look-up, so
    // no refusal is raised.
    if (Vazio(F(p, "CODIGO_LINHA"))) {
        Poe(p, "DESCRICAO_LINHA", {});
        Poe(p, "SEQUENCIAL_LINHA", {});
        return {};
    }
    // On a miss the helper has already cleared description and key; the typed code stays in the
    // record while the refusal asks the caller to abort.
    if (!DescricaoEChave(p, "ORVEX_VEN.Linha", "Descricao, sequencial_linha", "Codigo_Linha", "CODIGO_LINHA",
                         "DESCRICAO_LINHA", "SEQUENCIAL_LINHA"))
        return Recusado("Linha não localizada!", app::MsgType::Information, true);
    return {};
}

Recusa BuscaUnidadeVenda(db::DataSet& p) {
    // The unit is looked up by its own code and written back over itself. A known unit remains,
    // while an unknown one comes back null and clears the field, which is the whole validation.
    Poe(p, "CODIGO_UNIDADE_MEDIDA",
        BuscaCampo(QStringLiteral("ORVEX_MAT.Unidade_Medida"), QStringLiteral("Codigo_Unidade_Medida"),
                   QStringLiteral("Codigo_Unidade_Medida"), {}, F(p, "CODIGO_UNIDADE_MEDIDA").Value()));
    return {};
}

bool OfereceIgualarUnidades(const db::DataSet& p) {
    // Applies to new records alone, and compares the two units as text. An empty unit against a
    // filled one also counts as different.
    return p.State() == db::DataSetState::Insert &&
           p.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).AsString() !=
               p.FieldByName(QStringLiteral("CODIGO_UNIDADE_PESO")).AsString();
}

Recusa BuscaUnidadePeso(db::DataSet& p) {
    // Validated the same way as the sales unit: an unknown code clears itself.
    Poe(p, "CODIGO_UNIDADE_PESO",
        BuscaCampo(QStringLiteral("ORVEX_MAT.Unidade_Medida"), QStringLiteral("Codigo_Unidade_Medida"),
                   QStringLiteral("Codigo_Unidade_Medida"), {}, F(p, "CODIGO_UNIDADE_PESO").Value()));
    return {};
}

Recusa BuscaAlmoxarifado(db::DataSet& p, double empresa) {
    db::Field& codigo = F(p, "CODIGO_ALMOXARIFADO");
    // Blank and 0 both mean that no warehouse was given; nothing is looked up or written.
    if (Vazio(codigo) || codigo.AsFloat() == 0) return {};
    // The company restricts the search, so a warehouse code that exists under another company is
    // refused like an unknown one.
    const QVariant nome = BuscaCampo(QStringLiteral("Orvex_Mat.v_Almoxarifado"), QStringLiteral("nome"),
                                     QStringLiteral("codigo_almoxarifado"),
                                     QStringLiteral("CODIGO_EMPRESA=") + Numero(empresa), codigo.Value());
    if (nome.isNull()) {
        // The code is cleared together with its description, so a refused warehouse can't stay in
        // the record.
        Poe(p, "CODIGO_ALMOXARIFADO", {});
        Poe(p, "DESCRICAO_ALMOXARIFADO", {});
        return Recusado("Almoxarifado não cadastrado ou inativo no Sistema!", app::MsgType::Information, true);
    }
    Poe(p, "DESCRICAO_ALMOXARIFADO", nome);
    return {};
}

Recusa BuscaGrupoSeparacao(db::DataSet& p) {
    db::Field& codigo = F(p, "ID_GRUPO_PICKING");
    // As with the warehouse, blank or 0 ends here with no write and no message.
    if (Vazio(codigo) || codigo.AsFloat() == 0) return {};
    const QVariant d = BuscaCampo(QStringLiteral("Orvex_ven.GRUPO_PICKING"), QStringLiteral("descricao"),
                                  QStringLiteral("ID_GRUPO_PICKING"), {}, codigo.Value());
    if (d.isNull()) {
        // Both code and description go, so the record keeps no picking group that the table does
        // not have.
        Poe(p, "ID_GRUPO_PICKING", {});
        Poe(p, "DESCRICAO_GRUPO_PICKING", {});
        return Recusado("Grupo de Separação não cadastrado no sistema!", app::MsgType::Information, true);
    }
    Poe(p, "DESCRICAO_GRUPO_PICKING", d);
    return {};
}

Recusa BuscaGrupo(db::DataSet& p) {
    // A group is identified by family and group code together, so without a family there is
    // nothing to search and the name is cleared.
    if (Vazio(F(p, "CODIGO_FAMILIA"))) {
        Poe(p, "GRUPO", {});
        return {};
    }
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_GRUPO));
    q.ParamByName(QStringLiteral("familia")).SetAsFloat(F(p, "CODIGO_FAMILIA").AsFloat());
    q.ParamByName(QStringLiteral("grupo")).SetAsFloat(F(p, "CODIGO_GRUPO").AsFloat());
    q.Open();
    const bool achado = !q.IsEmpty();
    Poe(p, "GRUPO", achado ? q.FieldByName(QStringLiteral("nome")).Value() : QVariant());
    const bool ativo = achado && q.FieldByName(QStringLiteral("ativo")).AsFloat() != 0;
    // A missing group and an inactive one share this message, but the inactive one has had its
    // name written above. Group 0 raises nothing. The refusal does not abort, so the code is kept.
    if (!ativo && F(p, "CODIGO_GRUPO").AsFloat() != 0)
        return Recusado("ATENÇÃO: O grupo informado não está ativo !", app::MsgType::Error, false);
    return {};
}

// ---------------------------------------------------------------- "Ficha Técnica"

Recusa BuscaInspecao(db::DataSet& p) {
    // The found/not found result is dropped: an unknown code clears description and key without
    // telling the user.
    DescricaoEChave(p, "orvex_pec.inspecao_federal", "Descricao, id_inspecao_federal", "codigo_inspecao",
                    "CODIGO_INSPECAO", "DESCRICAO_CERTIFICADO_INSPECAO", "ID_INSPECAO_FEDERAL");
    return {};
}

Recusa BuscaCategoriaSIF(db::DataSet& p) {
    if (Vazio(F(p, "ID_CATEGORIA_SIF"))) {
        Poe(p, "DESCRICAO_CATEGORIA_SIF", {});
        return {};
    }
    const QVariant d = BuscaCampo(QStringLiteral("ORVEX_VEN.V_CATEGORIA_SIF"), QStringLiteral("DESCRICAO"),
                                  QStringLiteral("ID_CATEGORIA_SIF"), {}, F(p, "ID_CATEGORIA_SIF").Value());
    // Written before the test, so a miss clears the old description and the warning that follows
    // does not abort; the typed id stays.
    Poe(p, "DESCRICAO_CATEGORIA_SIF", d);
    if (d.isNull())
        return Recusado("Atenção! Categoria SIF não localizada. Por favor verifique.", app::MsgType::Error, false);
    return {};
}

Recusa BuscaEmbalagem(db::DataSet& p) {
    // Stays invalid when there is no packaging id or no matching row, and Poe then clears the
    // description.
    QVariant d;
    if (!F(p, "ID_EMBALAGEM").IsNull()) {
        db::Query q;
        q.SQL.SetText(QString::fromUtf8(SQL_EMBALAGEM));
        q.ParamByName(QStringLiteral("ID_EMBALAGEM")).Value = F(p, "ID_EMBALAGEM").Value();
        q.Open();
        if (!q.IsEmpty()) d = q.FieldAt(0).Value();
    }
    Poe(p, "DESCRICAO_PESO_EMBALAGEM", d);
    return {};
}

// Each entry holds the id field, the description field it fills and the message for a miss. One
// table lets BuscaLayout serve every label field, so a new layout field needs an entry here rather
// than another function.
const std::vector<Layout>& Layouts() {
    static const std::vector<Layout> l = {
        {"ID_LAYOUT_ETQ_INTERNA", "DESCRICAO_LAYOUT_ETQ_INTERNA", "Layout de Etiqueta Interna não encontrado no Sistema!"},
        {"ID_LAYOUT_TEST_PADRAO", "DESCRICAO_TESTEIRA_PADRAO", "Layout de Etiqueta não encontrado no Sistema!"},
        {"ID_LAYOUT_TEST_SECUNDARIO", "DESCRICAO_TESTEIRA_SECUND", "Layout de Etiqueta não encontrado no Sistema!"},
        {"ID_LAYOUT_ETQ_INTERNA_SEC", "DESCRICAO_TESTEIRA_INTERNA", "Layout de Etiqueta não encontrado no Sistema!"},
        {"ID_LAYOUT_ETQ_PALLET", "DESCRICAO_TESTEIRA_PALLET", "Layout de Etiqueta não encontrado no Sistema!"},
    };
    return l;
}

// Case does not matter in the field name. The reference points into the static table, so it stays
// valid after the call. A name outside the table is a programming error and throws instead of
// returning a default.
const Layout& LayoutDoCampo(const QString& campo) {
    for (const Layout& l : Layouts())
        if (campo.compare(QLatin1String(l.campo), Qt::CaseInsensitive) == 0) return l;
    throw std::invalid_argument("layout field");
}

Recusa BuscaLayout(db::DataSet& p, const Layout& layout) {
    db::Field& codigo = F(p, layout.campo);
    if (codigo.AsFloat() == 0) {
        Poe(p, layout.descricao, {});
        return {};
    }
    // The ATIVO condition makes an inactive layout come back as null, so it is refused with the
    // same message as one that does not exist.
    const QVariant d = BuscaCampo(QStringLiteral("ORVEX_VEN.LAYOUT_EXP"), QStringLiteral("DESCRICAO"),
                                  QStringLiteral("ID_LAYOUT_EXP"), QStringLiteral("ATIVO = 1"), codigo.Value());
    if (d.isNull()) return Recusado(layout.mensagem, app::MsgType::Warning, true);
    Poe(p, layout.descricao, d);
    return {};
}

Recusa BuscaGrupoRendimento(db::DataSet& p) {
    if (Vazio(F(p, "CODIGO_GRUPO_RENDIMENTO"))) {
        Poe(p, "ID_GRUPO", {});
        Poe(p, "DESCRICAO_GRUPO_RENDIMENTO", {});
        return {};
    }
    // The values are read by position below: [0] is ATIVO, [1] the id and [2] the description.
    // Changing the column list means changing those indexes.
    const auto r = BuscaCampos(QStringLiteral("ORVEX_PCP.GRUPO"), QStringLiteral("ATIVO, ID_GRUPO, Descricao"),
                               QStringLiteral("CODIGO_GRUPO"), {}, F(p, "CODIGO_GRUPO_RENDIMENTO").AsString());
    // The test for no row must come first, since it guards the access to the first column. An
    // inactive group is handled like a missing one, and all three fields are cleared.
    if (!r || (*r)[0].Value.toString() != u"1") {
        Poe(p, "ID_GRUPO", {});
        Poe(p, "DESCRICAO_GRUPO_RENDIMENTO", {});
        Poe(p, "CODIGO_GRUPO_RENDIMENTO", {});
        return Recusado("Atenção! Família Rendimento Inativa no sistema!", app::MsgType::Warning, true);
    }
    PoeTexto(p, "ID_GRUPO", (*r)[1].Value.toString());
    PoeTexto(p, "DESCRICAO_GRUPO_RENDIMENTO", (*r)[2].Value.toString());
    return {};
}

Recusa BuscaCamara(db::DataSet& p) {
    if (F(p, "CODIGO_CAMARA").IsNull()) {
        Poe(p, "CODIGO_CAMARA", {});
        Poe(p, "DESCRICAO_CAMARA", {});
        return {};
    }
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_CAMARA));
    q.ParamByName(QStringLiteral("CODIGO_CAMARA")).SetAsFloat(F(p, "CODIGO_CAMARA").AsFloat());
    // The material decides which warehouses are searched, so a material without ESTOQUE rows finds
    // no chamber at all.
    q.ParamByName(QStringLiteral("CODIGO_MATERIAL")).SetAsFloat(F(p, "CODIGO_MATERIAL").AsFloat());
    q.Open();
    if (q.IsEmpty()) {
        // Clearing the code matters to BuscaEndereco, which reads a null CODIGO_CAMARA as "chamber
        // not given".
        Poe(p, "CODIGO_CAMARA", {});
        Poe(p, "DESCRICAO_CAMARA", {});
        return Recusado("Câmara não localizada para o almoxarifado padrão!", app::MsgType::Warning, true);
    }
    Poe(p, "DESCRICAO_CAMARA", q.FieldAt(0).Value());
    return {};
}

Recusa BuscaEndereco(db::DataSet& p) {
    if (F(p, "CODIGO_ENDERECO").IsNull()) {
        Poe(p, "DESCRICAO_ENDERECO", {});
        return {};
    }
    // The address query filters by chamber, so a missing one is reported on its own, with the
    // focus sent to the chamber's control, before any query runs.
    if (F(p, "CODIGO_CAMARA").IsNull())
        return Recusado("Atenção! É necessário informar a Câmara!", app::MsgType::Error, false, "edtCamara");
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_ENDERECO));
    q.ParamByName(QStringLiteral("CODIGO_ENDERECO")).Value = F(p, "CODIGO_ENDERECO").AsString();
    q.ParamByName(QStringLiteral("CODIGO_MATERIAL")).SetAsFloat(F(p, "CODIGO_MATERIAL").AsFloat());
    q.ParamByName(QStringLiteral("codigo_camara")).SetAsFloat(F(p, "CODIGO_CAMARA").AsFloat());
    q.Open();
    if (q.IsEmpty()) {
        // Key, description and typed code are cleared together, so the record can't keep the key
        // of a previous address under a code that was refused.
        Poe(p, "ID_ENDERECO_ALMOXARIFADO", {});
        Poe(p, "DESCRICAO_ENDERECO", {});
        Poe(p, "CODIGO_ENDERECO", {});
        return Recusado(
            "Endereço não cadastrado no Sistema ou não pertence ao Almoxarifado cadastrado no Material, ou "
            "não está ativo! Verifique!",
            app::MsgType::Error, false, "edtEnderecoAlmoxarifado");
    }
    Poe(p, "DESCRICAO_ENDERECO", q.FieldByName(QStringLiteral("descricao")).Value());
    Poe(p, "ID_ENDERECO_ALMOXARIFADO", q.FieldByName(QStringLiteral("id_endereco_almoxarifado")).Value());
    return {};
}

// ---------------------------------------------------------------- "Fiscal"

void PreparaClassificacaoFiscal(const db::DataSet& p, db::Query& q) {
    // Only prepares: the query is closed, given its text and its parameter, and left for the
    // caller to open. This lets the reading be done apart from AplicaClassificacaoFiscal, which
    // writes the result.
    q.Close();
    q.SQL.SetText(QString::fromUtf8(SQL_CLASSIFICACAO_FISCAL));
    const db::Field& codigo = F(p, "CODIGO_CLASSIFICACAO_FISCAL");
    q.ParamByName(QStringLiteral("CODIGO_CLASSIFICACAO")).Value = codigo.IsNull() ? QVariant() : codigo.AsString();
}

// Tells whether q already holds the reading for the code now in the record. It compares the bound
// parameter with the current code, so q must have been set up by PreparaClassificacaoFiscal, and a
// code changed since then gives false.
bool LeituraDaClassificacao(const db::DataSet& p, db::Query& q) {
    if (!q.Active()) return false;
    const db::Field& codigo = F(p, "CODIGO_CLASSIFICACAO_FISCAL");
    // Must be built exactly as PreparaClassificacaoFiscal binds it, as text or as an invalid value
    // for null; a different type or form could make equal codes look different.
    const QVariant v = codigo.IsNull() ? QVariant() : QVariant(codigo.AsString());
    return q.ParamByName(QStringLiteral("CODIGO_CLASSIFICACAO")).Value == v;
}

// The whole path in one call: prepare, open, apply. The result is that of
// AplicaClassificacaoFiscal.
bool BuscaClassificacaoFiscal(db::DataSet& p) {
    db::Query q;
    PreparaClassificacaoFiscal(p, q);
    q.Open();
    return AplicaClassificacaoFiscal(p, q);
}

// Expects q to be open already. With no row the description, key and NCM are all cleared. Returns
// true when the row found has taxation type 1; otherwise the IPI option is switched off, because
// it is kept only under that type.
bool AplicaClassificacaoFiscal(db::DataSet& p, db::Query& q) {
    const bool achado = !q.IsEmpty();
    Poe(p, "DESCRICAO_CLASSIFICACAO", achado ? q.FieldByName(QStringLiteral("DESCRICAO")).Value() : QVariant());
    Poe(p, "ID_CLASSIFICACAO_FISCAL", achado ? q.FieldByName(QStringLiteral("ID_CLASSIFICACAO_FISCAL")).Value() : QVariant());
    Poe(p, "CODIGO_NCM", achado ? q.FieldByName(QStringLiteral("CODIGO_NCM")).Value() : QVariant());
    const bool certificado = achado && q.FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).AsFloat() == 1;
    // An option that is empty is off already: showing a product changes nothing then.
    if (!certificado && F(p, "DESTACA_IPI_BASE_CALCULO_ICMS").AsFloat() != 0) Poe(p, "DESTACA_IPI_BASE_CALCULO_ICMS", 0);
    return certificado;
}

Recusa BuscaGrupoICMS(db::DataSet& p) {
    // An unknown ICMS group clears its description and key in silence; the typed code remains.
    DescricaoEChave(p, "ORVEX_VEN.GRUPO_ICMS", "Descricao, SEQUENCIAL_GRUPO_ICMS", "CODIGO_GRUPO_ICMS", "CODIGO_GRUPO_ICMS",
                    "DESCRICAO_GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS");
    return {};
}

Recusa BuscaTipoEFD(db::DataSet& p) {
    DescricaoEChave(p, "ORVEX_FIS.TIPO_ITEM_EFD", "DESCRICAO, ID_TIPO_ITEM_EFD", "CODIGO_TIPO_EFD", "CODIGO_TIPO_EFD",
                    "DESC_TIPO_EFD", "ID_TIPO_ITEM_EFD");
    return {};
}

Recusa BuscaGenero(db::DataSet& p) {
    // The table's column is CODIGO while the record's field is CODIGO_GENERO, so the two names
    // differ here on purpose of the look-up and must not be swapped.
    DescricaoEChave(p, "ORVEX_FIS.GENERO_ITEM", "DESCRICAO, ID_GENERO_ITEM", "CODIGO", "CODIGO_GENERO", "DESC_GENERO",
                    "ID_GENERO_ITEM");
    return {};
}

Recusa BuscaClassificacaoItem(db::DataSet& p) {
    // Reads CODIGO_CLASSIFICACAO, a different field from the CODIGO_CLASSIFICACAO_FISCAL used by
    // the fiscal classification above.
    DescricaoEChave(p, "ORVEX_FIS.CLASSIFICACAO_ITEM_NFE", "DESCRICAO, ID_CLASSIFICACAO_ITEM_NFE", "CODIGO",
                    "CODIGO_CLASSIFICACAO", "DESC_CLASSIFICACAO", "ID_CLASSIFICACAO_ITEM_NFE");
    return {};
}

// ---------------------------------------------------------------- family

std::unique_ptr<db::Query> LeFamilia(double codigoFamilia) {
    auto q = std::make_unique<db::Query>();
    q->SQL.SetText(QString::fromUtf8(SQL_FAMILIA));
    q->ParamByName(QStringLiteral("CODIGO_FAMILIA")).SetAsFloat(codigoFamilia);
    q->Open();
    if (q->IsEmpty()) return nullptr;
    return q;
}

// The EFD type, ICMS group and line codes are not taken from FAMILIA itself but from the tables
// joined in SQL_FAMILIA, so those joins and this list have to change together.
const std::vector<PadraoFamilia>& PadroesFamilia() {
    static const std::vector<PadraoFamilia> p = {
        {"codigo_unidade_medida", "CODIGO_UNIDADE_MEDIDA"}, {"codigo_almoxarifado", "CODIGO_ALMOXARIFADO"},
        {"codigo_identificacao", "CODIGO_IDENTIFICACAO"},   {"codigo_marca", "CODIGO_MARCA"},
        {"CODIGO_TIPO_EFD", "CODIGO_TIPO_EFD"},             {"CODIGO_GRUPO_ICMS", "CODIGO_GRUPO_ICMS"},
        {"CODIGO_LINHA", "CODIGO_LINHA"},                   {"ESPECIE_VOLUME", "ESPECIE_VOLUME"},
    };
    return p;
}

// ---------------------------------------------------------------- barcode

QString CorpoCodigoBarras(const QString& contrato, double codigoProduto) {
    // Gives exactly three digits after the contract: 7 is padded to 007 and 12345 is cut to 345.
    // With contract 789123456, product 12345 yields 789123456345. Products 345 and 12345 share the
    // same ending, so only the contract tells them apart.
    const QString codigo = QString::number(std::llround(codigoProduto)).rightJustified(3, QLatin1Char('0'));
    return contrato + codigo.right(3);
}

// Runs a query on each call. tipo and corpo go unchanged to the database function, and its answer
// is returned as text, ready to be appended to the body.
QString retornaDigitoBarcode(int tipo, const QString& corpo) {
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_DIGITO));
    q.ParamByName(QStringLiteral("P_TIPO")).Value = tipo;
    q.ParamByName(QStringLiteral("P_BARCODE")).Value = corpo;
    q.Open();
    return q.FieldByName(QStringLiteral("DIGITO")).AsString();
}

Barra GeraCodigoBarras(db::DataSet& p) {
    // Any setting other than 1 turns generation off, including one that is not a number, which
    // converts to 0.
    if (ValorConfiguracao(QStringLiteral("VALIDAR_EAN_PRODUTO")).toDouble() != 1) return Barra::Nada;
    // An existing barcode is kept on a stored product, but on a new record it is generated again
    // even if the field is already filled.
    if (!F(p, "CODIGO_BARRA").AsString().isEmpty() && p.State() != db::DataSetState::Insert) return Barra::Nada;
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_CONTRATO_EAN));
    q.ParamByName(QStringLiteral("CODIGO_PRODUTO")).SetAsFloat(F(p, "CODIGO_PRODUTO").AsFloat());
    q.Open();
    // No contract range covers the product code, so the caller gets its own result for this and
    // the barcode is left untouched.
    if (q.IsEmpty()) return Barra::SemContrato;
    const QString corpo =
        CorpoCodigoBarras(q.FieldByName(QStringLiteral("CONTRATO")).AsString(), F(p, "CODIGO_PRODUTO").AsFloat());
    const QString digito = retornaDigitoBarcode(13, corpo);
    // Body first, then digit: the digit was computed over exactly this body, so neither can be
    // altered afterwards without invalidating the code.
    if (Editando(p)) F(p, "CODIGO_BARRA").SetValue(corpo + digito);
    return Barra::Gerado;
}

}  // namespace produto::campos
