/*
 * Holds the database lookups and input rules for a product's child records: warehouses and their
 * addresses, unit conversions, supplier codes, descriptions by language and barcodes. Typed
 * numbers first pass through one converter that makes anything unreadable null, so bad text ends
 * as "not found" or a refusal instead of a failed statement. Descriptions make a round trip: they
 * are read together with their raw stored form, edited, and written back with that raw form as a
 * condition. In languages flagged as unicode the texts are stored as hex and converted on each
 * way.
 */
#include "catalogue/produto/editor/filhas/RegrasFilhasProduto.h"

#include <cmath>

#include "U_ORVEX.h"
#include "db/OneRow.h"

namespace {

// A warehouse of a company the user has no permission for gives no row, just like one that doesn't
// exist.
const char* const SQL_ALMOXARIFADO = R"(select Nome "Nome", codigo_almoxarifado "Código"  from orvex_mat.v_almoxarifado  
 WHERE orvex.permissao_empresa(codigo_empresa) = 1 
   and codigo_almoxarifado   = :codigo )";

// An address with no status counts as active through nvl(ativo,1).
const char* const SQL_ENDERECO = R"(select Descricao "Descrição", id_endereco_almoxarifado "Código", nvl(ativo,1)Status from orvex_mat.endereco_almoxarifado
 where descricao = :enderecamento
   and codigo_almoxarifado   = :codigo )";

// The warehouse code is bound by the caller's number check, never by typed text.
const char* const SQL_PESQUISA_ENDERECO =
    R"(select Descricao "Descrição" from orvex_mat.endereco_almoxarifado where codigo_almoxarifado =%1  and ativo = 1 )";

// The unit being edited is left out, so it doesn't clash with its own default flag.
const char* const SQL_UNIDADE_PADRAO = R"(SELECT *  FROM ORVEX_MAT.Conversao_Unidade 
 WHERE (codigo_material = :material
   AND  unidade_medida_conversao <> :unidade 
   AND  unidade_default = 1))";

// The last condition leaves out the record being checked, so saving it unchanged is not a repeat.
const char* const SQL_FORNECEDOR_REPETIDO = R"( select 1   
   from orvex_mat.material_fornecedor 
  where codigo_material = :codigo_material 
    and codigo_fornecedor = :codigo_fornecedor 
    and codigo_material_fornecedor = :codigo_material_fornecedor 
    and sequencial_material_fornecedor <> :sequencial_material_fornecedor)";

const char* const SQL_IDIOMA_UNICODE = R"(SELECT UNICODE 
  FROM ORVEX_PCP.IDIOMA 
 WHERE ID_IDIOMA = :ID_IDIOMA)";

// The language is joined in so that its unicode flag arrives in the same row as the texts it
// governs.
const char* const SQL_LE_TEXTOS = R"(SELECT P.DESCRICAO , P.DESCRICAO_MINISTERIO,I.UNICODE
  FROM ORVEX_VEN.PRODUTO_PCP P
     , ORVEX_PCP.IDIOMA I
 WHERE I.ID_IDIOMA          = P.ID_IDIOMA 
   AND P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND P.ID_PRODUTO_PCP     = :ID_PRODUTO_PCP
   AND P.ID_IDIOMA          = :ID_IDIOMA)";

// Must end in its WHERE clause, because GravaTextos appends further AND conditions to it.
const char* const SQL_GRAVA_TEXTOS = R"(UPDATE ORVEX_VEN.PRODUTO_PCP 
   SET DESCRICAO = :DESCRICAO,DESCRICAO_MINISTERIO = :DESCRICAO_MINISTERIO
 WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND ID_PRODUTO_PCP     = :ID_PRODUTO_PCP
   AND ID_IDIOMA = :ID_IDIOMA)";

bool Vazio(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); }

// A number typed as text reads as null when it is not a number (the statement would fail).
QVariant Numero(const QVariant& v) {
    // A decimal comma is accepted: "12,5" becomes 12.5. Thousands separators are not: "1.234,5"
    // turns into "1.234.5", which is no number and gives null.
    if (Vazio(v)) return {};
    bool ok = false;
    const double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? QVariant(d) : QVariant();
}

// EXISTS reduces any number of matches to one row or none. The closing parenthesis follows the
// statement directly, so `sql` must not end in a line comment.
bool TemLinha(db::Database& banco, const char* sql, const db::NamedValues& valores) {
    return db::ReadZeroOrOneRow(banco, QStringLiteral("SELECT 1 WHERE EXISTS (") + QString::fromUtf8(sql) + u')', valores)
        .has_value();
}

}  // namespace

namespace produto::filhas::regras {

// A code that is no number is refused without asking the server.
bool AlmoxarifadoPermitido(db::Database& banco, const QVariant& almoxarifado) {
    const QVariant codigo = Numero(almoxarifado);
    if (!codigo.isValid()) return false;
    return TemLinha(banco, SQL_ALMOXARIFADO, {{QStringLiteral("codigo"), codigo}});
}

// A result with `achado` false covers blank text, an unusable warehouse code and no match; an
// inactive address is found but has `ativo` false, so the caller can tell the cases apart.
// Blankness is tested on trimmed text, but the search uses the description as given.
Endereco BuscaEndereco(db::Database& banco, const QString& descricao, const QVariant& almoxarifado) {
    Endereco e;
    const QVariant codigo = Numero(almoxarifado);
    if (descricao.trimmed().isEmpty() || !codigo.isValid()) return e;
    // The same description twice in one warehouse: the first row decides.
    const auto r = db::ReadZeroOrOneRow(
        banco, QStringLiteral("SELECT * FROM (") + QString::fromUtf8(SQL_ENDERECO) + QStringLiteral(") X LIMIT 1"),
        {{QStringLiteral("enderecamento"), descricao}, {QStringLiteral("codigo"), codigo}});
    if (!r) return e;
    e.achado = true;
    e.id = r->Value(QStringLiteral("Código"));
    e.ativo = r->Value(QStringLiteral("STATUS")).toDouble() != 0;
    return e;
}

QString MensagemEnderecoInativo(const QString& descricao) {
    return QStringLiteral("ATENÇÃO: Endereçamento ") + descricao +
           QStringLiteral(", não está ativo no Sistema. Por favor verifique!");
}

// Only a whole number goes into the SQL text: 12 gives "=12", while 12.5 gives an empty string,
// which the caller must take as no search. The 1e15 bound keeps the double exact and within
// qint64, and infinity fails it; NaN already fails the whole-number test.
QString SqlPesquisaEndereco(const QVariant& almoxarifado) {
    const QVariant codigo = Numero(almoxarifado);
    if (!codigo.isValid()) return {};
    const double d = codigo.toDouble();
    if (d != std::floor(d) || std::fabs(d) > 1e15) return {};
    return QString::fromUtf8(SQL_PESQUISA_ENDERECO).arg(QString::number(qint64(d)));
}

QString RecusaFator(const QVariant& fator) {
    const QVariant f = Numero(fator);
    // Written as a negated "greater than" so that NaN is refused along with zero and negatives. A
    // factor such as "0,5" passes.
    if (!f.isValid() || !(f.toDouble() > 0)) return QStringLiteral("Atenção! O Fator de Conversão tem que ser maior que zero");
    return {};
}

bool OutraUnidadePadrao(db::Database& banco, const QVariant& material, const QString& unidade) {
    // A material that is not a number is bound as null, equals no row and so gives false.
    return TemLinha(banco, SQL_UNIDADE_PADRAO, {{QStringLiteral("material"), Numero(material)}, {QStringLiteral("unidade"), unidade}});
}

bool CodigoFornecedorRepetido(db::Database& banco, const QVariant& material, const QVariant& fornecedor,
                              const QString& codigo, const QVariant& sequencial) {
    return TemLinha(banco, SQL_FORNECEDOR_REPETIDO,
                    {{QStringLiteral("codigo_material"), Numero(material)},
                     {QStringLiteral("codigo_fornecedor"), Numero(fornecedor)},
                     {QStringLiteral("codigo_material_fornecedor"), codigo},
                     {QStringLiteral("sequencial_material_fornecedor"), Numero(sequencial)}});
}

// An unknown language, or a code that is no number, counts as not unicode.
bool IdiomaUnicode(db::Database& banco, const QVariant& idioma) {
    const QVariant codigo = Numero(idioma);
    if (!codigo.isValid()) return false;
    const auto r = db::ReadZeroOrOneRow(banco, QString::fromUtf8(SQL_IDIOMA_UNICODE), {{QStringLiteral("ID_IDIOMA"), codigo}});
    return r && r->At(0).toDouble() == 1;
}

// `lidos` stays false when the id or language is no number or the row is not there; GravaTextos
// looks at it to choose how to write.
TextosDescricao LeTextos(db::Database& banco, const QVariant& sequencial, const QVariant& id, const QVariant& idioma) {
    TextosDescricao t;
    if (!Numero(id).isValid() || !Numero(idioma).isValid()) return t;
    const auto r = db::ReadZeroOrOneRow(banco, QString::fromUtf8(SQL_LE_TEXTOS),
                                        {{QStringLiteral("SEQUENCIAL_PRODUTO"), Numero(sequencial)},
                                         {QStringLiteral("ID_PRODUTO_PCP"), Numero(id)},
                                         {QStringLiteral("ID_IDIOMA"), Numero(idioma)}});
    if (!r) return t;
    t.lidos = true;
    // The raw values are kept before any decoding, since the later write compares them with what
    // the columns hold.
    t.descricaoGravada = r->Exact(QStringLiteral("DESCRICAO"));
    t.ministerioGravado = r->Exact(QStringLiteral("DESCRICAO_MINISTERIO"));
    const bool unicode = r->Value(QStringLiteral("UNICODE")).toDouble() == 1;
    t.descricao = r->Value(QStringLiteral("DESCRICAO")).toString();
    t.ministerio = r->Value(QStringLiteral("DESCRICAO_MINISTERIO")).toString();
    // The conversion follows the flag in the row just read. The hex digits are plain Latin-1
    // characters, so narrowing them to bytes loses nothing.
    if (unicode) {
        t.descricao = HexParaString(t.descricao.toLatin1());
        t.ministerio = HexParaString(t.ministerio.toLatin1());
    }
    return t;
}

// Writes both texts in one of two ways: by key alone when there is no earlier read, or only if the
// row still holds what was read. `unicode` must agree with the language's flag, or LeTextos will
// later decode the texts the wrong way.
void GravaTextos(db::Database& banco, const QVariant& sequencial, const QVariant& id, const QVariant& idioma,
                 bool unicode, const TextosDescricao& textos, const TextosDescricao* lidos) {
    // The reverse of the decoding in LeTextos.
    auto valor = [unicode](const QString& s) -> QVariant {
        return unicode ? QVariant(QString::fromLatin1(StringParaHex(s))) : QVariant(s);
    };
    db::NamedValues valores{{QStringLiteral("DESCRICAO"), valor(textos.descricao)},
                            {QStringLiteral("DESCRICAO_MINISTERIO"), valor(textos.ministerio)},
                            {QStringLiteral("SEQUENCIAL_PRODUTO"), Numero(sequencial)},
                            {QStringLiteral("ID_PRODUTO_PCP"), Numero(id)},
                            {QStringLiteral("ID_IDIOMA"), Numero(idioma)}};
    // Without values from a successful read there is nothing to compare, so the row is overwritten
    // whatever it holds.
    if (!lidos || !lidos->lidos) {
        banco.ExecSQL(QString::fromUtf8(SQL_GRAVA_TEXTOS), valores);
        return;
    }
    // Compared as the server gave them (an empty text stays empty), with the columns' type.
    auto exato = [](const db::ServerValue& v) -> QVariant {
        // Null stays null here, and IS NOT DISTINCT FROM then matches a null column, which a plain
        // equals sign would not.
        return v.null ? QVariant() : QVariant(QString::fromUtf8(v.text));
    };
    // An empty text that isn't null is compared through a literal '' in the statement instead of
    // its parameter, keeping it apart from null.
    const bool vazioDescricao = !lidos->descricaoGravada.null && lidos->descricaoGravada.text.isEmpty();
    const bool vazioMinisterio = !lidos->ministerioGravado.null && lidos->ministerioGravado.text.isEmpty();
    valores.push_back({QStringLiteral("LIDO_DESCRICAO"), exato(lidos->descricaoGravada)});
    valores.push_back({QStringLiteral("LIDO_MINISTERIO"), exato(lidos->ministerioGravado)});
    // If "Azul" was read and another session has since stored "Verde", the condition matches no
    // row and the newer text is not overwritten.
    db::WriteRows(banco,
                  QString::fromUtf8(SQL_GRAVA_TEXTOS) +
                      QStringLiteral("\n   AND DESCRICAO IS NOT DISTINCT FROM ") +
                      (vazioDescricao ? QStringLiteral("''") : QStringLiteral(":LIDO_DESCRICAO")) +
                      QStringLiteral("\n   AND DESCRICAO_MINISTERIO IS NOT DISTINCT FROM ") +
                      (vazioMinisterio ? QStringLiteral("''") : QStringLiteral(":LIDO_MINISTERIO")),
                  valores);
}

// Besides digits it lets through backspace (8), Enter (13) and Escape (27), so it also suits
// single keystrokes. An empty text passes; RecusaGtin has tested the length before it calls this.
bool somenteNumeros(const QString& texto) {
    for (QChar c : texto) {
        if (c >= u'0' && c <= u'9') continue;
        if (c == QChar(8) || c == QChar(13) || c == QChar(27)) continue;
        return false;
    }
    return true;
}

// A standard not in the table, such as "UI", has no rule and is accepted. Outer spaces don't count
// towards the length. Length is tested before content: for "13", a code of 12 digits gets the
// length message, and 13 characters with a letter among them get the digits message.
QString RecusaGtin(const QString& padrao, const QString& codigo) {
    static const struct {
        const char* padrao;
        int tamanho;
        const char* nome;
    } regras[] = {{"8", 8, "GTIN-08"}, {"12", 12, "GTIN-12"}, {"13", 13, "GTIN-13"}, {"14", 14, "GTIN-14"}};
    const QString c = codigo.trimmed();
    for (const auto& r : regras) {
        if (padrao != QLatin1String(r.padrao)) continue;
        if (c.size() != r.tamanho)
            return QStringLiteral("É necessario que o código de Barras tenha %1 caracteres para o padrão %2!")
                .arg(r.tamanho)
                .arg(QLatin1String(r.nome));
        if (!somenteNumeros(c))
            return QStringLiteral("Para padrão %1 é permitido somente números!").arg(QLatin1String(r.nome));
        return {};
    }
    return {};
}

// Filters one keystroke as it is typed. "UI" takes any character; every other standard takes
// digits and backspace.
bool TeclaGtinAceita(const QString& padrao, QChar tecla) {
    if (padrao == u"UI") return true;
    return tecla == QChar(8) || (tecla >= u'0' && tecla <= u'9');
}

}  // namespace produto::filhas::regras
