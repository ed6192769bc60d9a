/*
 * Checks a filter expression against closed lists of functions, types, operators and syntax: it
 * throws at the first thing not listed and returns silently otherwise. Verifica runs the stages in
 * order: size and characters, then libpg_query's tokens, then its parse tree, whose WHERE part
 * Verificador walks. The walker resolves column names against a stack of table levels that grows
 * while a subquery is checked, and asks a Localiza callback which columns a table offers.
 * RelacoesDoBanco builds such a callback over the database catalogue. Parser results are C memory,
 * so what is needed is copied out before they are freed.
 */
#include "CriterioPermitido.h"

#include <libpq-fe.h>
#include <pg_query.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <map>
#include <vector>

#include "core/Exceptions.h"
#include "db/Database.h"

namespace criterio {

namespace {

// Being noreturn, it lets a check end in a refusal without a return after it. The text is shown to
// the user, so callers pass whole Portuguese sentences.
[[noreturn]] void Recusa(const QString& motivo) { throw orvex::Exception(motivo); }

// ---------------------------------------------------------------- what a criterion may hold

const QSet<QString> kFuncoes = {
    // text
    QStringLiteral("upper"), QStringLiteral("lower"), QStringLiteral("initcap"), QStringLiteral("btrim"),
    QStringLiteral("ltrim"), QStringLiteral("rtrim"), QStringLiteral("substr"), QStringLiteral("substring"),
    QStringLiteral("length"), QStringLiteral("char_length"), QStringLiteral("character_length"),
    QStringLiteral("strpos"), QStringLiteral("position"), QStringLiteral("instr"), QStringLiteral("replace"),
    QStringLiteral("translate"), QStringLiteral("concat"), QStringLiteral("concat_ws"), QStringLiteral("left"),
    QStringLiteral("right"), QStringLiteral("lpad"), QStringLiteral("rpad"), QStringLiteral("reverse"),
    QStringLiteral("like_escape"),
    // conversions
    QStringLiteral("to_char"), QStringLiteral("to_number"), QStringLiteral("to_date"), QStringLiteral("to_timestamp"),
    // number
    QStringLiteral("abs"), QStringLiteral("round"), QStringLiteral("trunc"), QStringLiteral("ceil"),
    QStringLiteral("ceiling"), QStringLiteral("floor"), QStringLiteral("mod"), QStringLiteral("sign"),
    QStringLiteral("trim_scale"),
    // date
    QStringLiteral("date_trunc"), QStringLiteral("date_part"), QStringLiteral("extract"), QStringLiteral("add_months"),
    QStringLiteral("last_day"), QStringLiteral("months_between"), QStringLiteral("next_day"), QStringLiteral("sysdate"),
    QStringLiteral("now"), QStringLiteral("age"), QStringLiteral("make_date"),
    // empty values
    QStringLiteral("nvl"), QStringLiteral("nvl2"), QStringLiteral("decode"),
};
// Where those functions live (PostgreSQL's own, orafce's).
const QSet<QString> kEsquemasDeFuncoes = {QStringLiteral("pg_catalog"), QStringLiteral("oracle"), QStringLiteral("public")};

// Plain types, as the parser names them (the SQL spellings become these in pg_catalog).
const QSet<QString> kTipos = {
    QStringLiteral("text"),   QStringLiteral("varchar"), QStringLiteral("bpchar"),      QStringLiteral("numeric"),
    QStringLiteral("int2"),   QStringLiteral("int4"),    QStringLiteral("int8"),        QStringLiteral("float4"),
    QStringLiteral("float8"), QStringLiteral("bool"),    QStringLiteral("date"),        QStringLiteral("time"),
    QStringLiteral("timestamp"), QStringLiteral("timestamptz"), QStringLiteral("interval"),
    // the SQL names a user may also write unqualified
    QStringLiteral("integer"), QStringLiteral("smallint"), QStringLiteral("bigint"), QStringLiteral("real"),
    QStringLiteral("boolean"),
};

// Compared with the operator of an AEXPR_OP node. The parser turns != into <>, so that spelling
// needs no entry. LIKE, IN and BETWEEN arrive as node kinds of their own and are checked by name
// in Operacao, not here.
const QSet<QString> kOperadores = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral("<="),
                                   QStringLiteral(">"),  QStringLiteral(">="), QStringLiteral("+"), QStringLiteral("-"),
                                   QStringLiteral("*"),  QStringLiteral("/"),  QStringLiteral("%"), QStringLiteral("||")};

// The parser's names for keywords such as CURRENT_DATE that are written without parentheses and so
// never reach kFuncoes. One not listed, such as CURRENT_CATALOG, is refused in Confere.
const QSet<QString> kValoresDoServidor = {
    QStringLiteral("SVFOP_CURRENT_DATE"),      QStringLiteral("SVFOP_CURRENT_TIME"),
    QStringLiteral("SVFOP_CURRENT_TIME_N"),    QStringLiteral("SVFOP_CURRENT_TIMESTAMP"),
    QStringLiteral("SVFOP_CURRENT_TIMESTAMP_N"), QStringLiteral("SVFOP_LOCALTIME"),
    QStringLiteral("SVFOP_LOCALTIME_N"),       QStringLiteral("SVFOP_LOCALTIMESTAMP"),
    QStringLiteral("SVFOP_LOCALTIMESTAMP_N"),  QStringLiteral("SVFOP_USER"),
    QStringLiteral("SVFOP_CURRENT_USER"),      QStringLiteral("SVFOP_SESSION_USER"),
};

// ---------------------------------------------------------------- what a refusal says

// Only for the wording of a refusal: what is refused is whatever kFuncoes does not hold.
QString TipoDeFuncao(const QString& nome) {
    // These sets choose a sentence and nothing else. Adding a name here neither allows nor forbids
    // it; Funcao asks kFuncoes before it calls this.
    static const QSet<QString> agregacoes = {
        "count", "sum", "avg", "min", "max", "string_agg", "array_agg", "json_agg", "jsonb_agg", "json_object_agg",
        "jsonb_object_agg", "xmlagg", "bool_and", "bool_or", "every", "bit_and", "bit_or", "stddev", "variance",
        "percentile_cont", "percentile_disc", "mode", "listagg", "median", "wm_concat", "range_agg"};
    static const QSet<QString> conjuntos = {
        "generate_series", "generate_subscripts", "unnest", "regexp_matches", "regexp_split_to_table",
        "string_to_table", "json_each", "jsonb_each", "json_each_text", "jsonb_each_text", "json_array_elements",
        "jsonb_array_elements", "json_object_keys", "jsonb_object_keys", "json_populate_recordset",
        "jsonb_populate_recordset", "json_to_recordset", "jsonb_to_recordset", "ts_stat", "ts_parse", "ts_token_type",
        "pg_ls_dir", "pg_options_to_table", "dblink", "dblink_get_result"};
    static const QSet<QString> sessao = {"set_config", "current_setting", "pg_reload_conf", "set_nls_sort"};
    static const QSet<QString> xmlJson = {
        "query_to_xml", "query_to_xmlschema", "query_to_xml_and_xmlschema", "table_to_xml", "cursor_to_xml",
        "schema_to_xml", "database_to_xml", "row_to_json", "to_json", "to_jsonb", "json_build_object",
        "jsonb_build_object", "json_build_array", "jsonb_build_array", "json_object", "jsonb_object", "array_to_json",
        "xmlconcat", "xmlforest", "xmlelement", "xpath", "xpath_exists", "jsonb_set", "jsonb_insert"};
    static const QSet<QString> efeitos = {
        "nextval", "setval", "pg_sleep", "pg_sleep_for", "pg_sleep_until", "lo_import", "lo_export", "lo_create",
        "pg_read_file", "pg_read_binary_file", "pg_stat_file", "pg_logical_emit_message", "setseed", "pg_cancel_backend",
        "pg_terminate_backend", "txid_current", "pg_current_xact_id", "pg_notify", "random", "send_message"};
    // The order decides the wording for names that fit several groups: json_agg is reported as an
    // aggregate and json_each as returning several rows, although both also contain "json" and
    // would match the later test.
    if (agregacoes.contains(nome)) return QStringLiteral("é uma função de agregação");
    if (conjuntos.contains(nome)) return QStringLiteral("é uma função que devolve várias linhas");
    if (sessao.contains(nome)) return QStringLiteral("lê ou muda os parâmetros da sessão");
    if (xmlJson.contains(nome) || nome.startsWith(QLatin1String("xml")) || nome.contains(QLatin1String("json")))
        return QStringLiteral("monta XML ou JSON");
    // The prefixes catch relatives that are not listed: dblink_exec gets this sentence, while
    // dblink itself was already answered by the several-rows set above.
    if (efeitos.contains(nome) || nome.startsWith(QLatin1String("dblink")) || nome.startsWith(QLatin1String("pg_advisory")) ||
        nome.startsWith(QLatin1String("lo_")))
        return QStringLiteral("é uma função com efeitos fora do critério");
    // The sentence for a name that fits no group, such as a user's own function or a misspelt one.
    return QStringLiteral("não está entre as funções de texto, número e data que um critério usa");
}

// The constructions of the grammar a criterion may not hold, by the parser's node kind.
QString Construcao(const QString& tipo) {
    static const QHash<QString, QString> nomes = {
        {QStringLiteral("ParamRef"), QStringLiteral("um parâmetro ($n)")},
        {QStringLiteral("A_ArrayExpr"), QStringLiteral("um vetor (ARRAY[...])")},
        {QStringLiteral("A_Indirection"), QStringLiteral("um índice ou um campo de um valor ([...] ou (...).campo)")},
        {QStringLiteral("A_Star"), QStringLiteral("todos os campos (*)")},
        {QStringLiteral("RowExpr"), QStringLiteral("uma linha (ROW(...) ou (a, b))")},
        {QStringLiteral("CollateClause"), QStringLiteral("COLLATE")},
        {QStringLiteral("XmlExpr"), QStringLiteral("uma expressão XML")},
        {QStringLiteral("XmlSerialize"), QStringLiteral("uma expressão XML")},
        {QStringLiteral("NamedArgExpr"), QStringLiteral("um argumento com nome (=>)")},
        {QStringLiteral("GroupingFunc"), QStringLiteral("GROUPING")},
        {QStringLiteral("SetToDefault"), QStringLiteral("DEFAULT")},
        {QStringLiteral("MultiAssignRef"), QStringLiteral("uma atribuição")},
        {QStringLiteral("RangeSubselect"), QStringLiteral("uma subconsulta no FROM")},
        {QStringLiteral("RangeFunction"), QStringLiteral("uma função no FROM")},
        {QStringLiteral("RangeTableSample"), QStringLiteral("TABLESAMPLE")},
        {QStringLiteral("JoinExpr"), QStringLiteral("JOIN (liste as tabelas com vírgulas e ligue-as no WHERE)")},
        {QStringLiteral("SelectStmt"), QStringLiteral("uma subconsulta fora de IN (SELECT ...) e EXISTS (SELECT ...)")},
    };
    // A kind without an entry is shown by its parser name. VARIADIC in a call, for example, is
    // refused by Chaves as "a construção FuncCall com func_variadic".
    const auto i = nomes.constFind(tipo);
    return i != nomes.constEnd() ? i.value() : QStringLiteral("a construção %1").arg(tipo);
}

// The clauses of a SELECT besides its columns, FROM and WHERE.
QString Clausula(const QString& chave) {
    // Keyed by the parser's field names for a SelectStmt. The several keys a set operation leaves
    // behind share one wording, so the message is the same whichever of them is met first.
    static const QHash<QString, QString> nomes = {
        {QStringLiteral("distinctClause"), QStringLiteral("DISTINCT")}, {QStringLiteral("intoClause"), QStringLiteral("INTO")},
        {QStringLiteral("groupClause"), QStringLiteral("GROUP BY")},   {QStringLiteral("groupDistinct"), QStringLiteral("GROUP BY")},
        {QStringLiteral("havingClause"), QStringLiteral("HAVING")},     {QStringLiteral("windowClause"), QStringLiteral("WINDOW")},
        {QStringLiteral("valuesLists"), QStringLiteral("VALUES")},      {QStringLiteral("sortClause"), QStringLiteral("ORDER BY")},
        {QStringLiteral("limitOffset"), QStringLiteral("OFFSET")},      {QStringLiteral("limitCount"), QStringLiteral("LIMIT")},
        {QStringLiteral("lockingClause"), QStringLiteral("FOR UPDATE")}, {QStringLiteral("withClause"), QStringLiteral("WITH")},
        {QStringLiteral("larg"), QStringLiteral("UNION, INTERSECT ou EXCEPT")},
        {QStringLiteral("rarg"), QStringLiteral("UNION, INTERSECT ou EXCEPT")},
        {QStringLiteral("all"), QStringLiteral("UNION, INTERSECT ou EXCEPT")},
    };
    // An unknown clause is still refused by the caller; it is merely named by its raw key.
    const auto i = nomes.constFind(chave);
    return i != nomes.constEnd() ? i.value() : chave;
}

// ---------------------------------------------------------------- the lexer's tokens

// A token of pg_query_scan: byte offsets in the text and its kind (libpg_query's Token numbers).
struct Token {
    // The zeros matter: protocol buffers leave a zero field out, so a token at the very start of
    // the text comes without a start and must read as 0.
    int inicio = 0, fim = 0, tipo = 0;
};
// A single-character token carries its character code, which is why the semicolon is 59. The other
// numbers belong to the linked libpg_query's token list and must be compared with it when that
// library is upgraded, or the checks in VerificaLexico would silently stop matching.
constexpr int kPontoEVirgula = 59, kTexto = 261, kComentarioDeLinha = 275, kComentarioDeBloco = 276;

// Reads pg_query_scan's answer, in protocol-buffer form: ScanResult { int32 version = 1;
// repeated ScanToken tokens = 2; } and ScanToken { int32 start = 1; int32 end = 2; Token token
// = 4; KeywordKind keyword_kind = 5; }. False for bytes that do not read so.
class Leitor {
public:
    // Holds two pointers into the caller's buffer and copies nothing, so the buffer must outlive
    // the reader and each sub-reader taken from it. A null pointer with length 0 is a reader
    // already at its end.
    Leitor(const uint8_t* p, size_t n) : p_(p), fim_(p + n) {}
    bool Fim() const { return p_ >= fim_; }
    // Seven bits per byte, lowest group first, with the high bit meaning that more follows. The
    // bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300. It gives up after ten bytes or when the
    // buffer ends midway.
    bool Varint(uint64_t& v) {
        v = 0;
        for (int desloc = 0; desloc < 64; desloc += 7) {
            if (p_ >= fim_) return false;
            const uint8_t b = *p_++;
            v |= uint64_t(b & 0x7f) << desloc;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    // One field: its number, its wire type, and its value (varint) or bytes (length-delimited).
    bool Campo(int& numero, int& tipo, uint64_t& valor, Leitor& bytes) {
        // The key packs both numbers: 0x12 is 18, so 18 >> 3 gives field 2 and 18 & 7 gives wire
        // type 2, the length-delimited form in which each token comes.
        uint64_t chave;
        if (!Varint(chave)) return false;
        numero = int(chave >> 3);
        tipo = int(chave & 7);
        switch (tipo) {
            case 0:
                return Varint(valor);
            case 1:
                // Fixed-width fields are stepped over without setting valor; the caller recognises
                // them by the wire type.
                return Pula(8);
            case 5:
                return Pula(4);
            case 2: {
                uint64_t n;
                // The length is compared with the bytes left before it is narrowed or added to the
                // pointer, so a length running past the end fails instead of moving p_ beyond
                // fim_.
                if (!Varint(n) || n > uint64_t(fim_ - p_)) return false;
                bytes = Leitor(p_, size_t(n));
                p_ += n;
                return true;
            }
            default:
                // The remaining wire types have no length that could be skipped here, so reading
                // stops with a failure.
                return false;
        }
    }

private:
    bool Pula(size_t n) {
        // Compares before moving, which keeps p_ at or before fim_; Campo's subtraction relies on
        // that.
        if (size_t(fim_ - p_) < n) return false;
        p_ += n;
        return true;
    }
    const uint8_t* p_;
    const uint8_t* fim_;
};

// Walks the outer message and, for each token field, a second reader over that field's bytes. On
// false the vector may hold the tokens read so far, so the caller must not use it.
bool LeTokens(const PgQueryProtobuf& pb, std::vector<Token>& tokens) {
    Leitor r(reinterpret_cast<const uint8_t*>(pb.data), pb.len);
    while (!r.Fim()) {
        int numero, tipo;
        uint64_t valor = 0;
        Leitor corpo(nullptr, 0);
        if (!r.Campo(numero, tipo, valor, corpo)) return false;
        // The version and any field added later are passed over; Campo has already moved beyond
        // them.
        if (numero != 2 || tipo != 2) continue;
        Token t;
        while (!corpo.Fim()) {
            int n, w;
            uint64_t v = 0;
            Leitor nada(nullptr, 0);
            if (!corpo.Campo(n, w, v, nada)) return false;
            // Same tolerance inside a token: a field that is not a varint is ignored, and so is a
            // varint numbered other than 1, 2 or 4.
            if (w != 0) continue;
            if (n == 1) t.inicio = int(v);
            if (n == 2) t.fim = int(v);
            if (n == 4) t.tipo = int(v);
        }
        tokens.push_back(t);
    }
    return true;
}

// The parser counts from 1 over prefix and criterion together. With the 35 characters of kPrefixo,
// cursor 38 becomes character 3 of what the user typed. A result of 0 or less, as when the parser
// gives no position, adds nothing to the message.
QString PosicaoDoErro(const PgQueryError& e, int prefixo) {
    const int pos = e.cursorpos - prefixo;
    return pos > 0 ? QStringLiteral(" (caractere %1)").arg(pos) : QString();
}

// Comments, dollar-quoted texts and statement separators, as the server's lexer reads the text.
void VerificaLexico(const QByteArray& texto) {
    // Works on tokens because a ";" or "--" inside a quoted text is part of that text's token and
    // must pass, which a plain search of the string could not tell.
    PgQueryScanResult r = pg_query_scan(texto.constData());
    std::vector<Token> tokens;
    const bool lido = !r.error && LeTokens(r.pbuf, tokens);
    const QString erro = r.error ? QString::fromUtf8(r.error->message) + PosicaoDoErro(*r.error, 0) : QString();
    // Tokens and message were copied above; r.error and r.pbuf must not be read after this call.
    // Recusa is called only afterwards because its exception would skip the release.
    pg_query_free_scan_result(r);
    if (!erro.isEmpty()) Recusa(QStringLiteral("O critério não é uma expressão válida: %1.").arg(erro));
    if (!lido) Recusa(QStringLiteral("O critério não pôde ser lido."));
    for (const Token& t : tokens) {
        if (t.tipo == kComentarioDeLinha || t.tipo == kComentarioDeBloco)
            Recusa(QStringLiteral("O critério não pode ter comentários (-- ou /* */): um comentário esconde parte do texto."));
        if (t.tipo == kPontoEVirgula)
            Recusa(QStringLiteral("O critério deve ser uma só expressão: um segundo comando (;) não é permitido."));
        // Ordinary and dollar-quoted texts share one token kind, so the first byte tells them
        // apart. The offsets count bytes, which is why the UTF-8 array is indexed and not the
        // QString.
        if (t.tipo == kTexto && t.inicio >= 0 && t.inicio < texto.size() && texto[t.inicio] == '$')
            Recusa(QStringLiteral("O critério não pode ter textos entre cifrões ($$): escreva os textos entre apóstrofos."));
    }
}

// ---------------------------------------------------------------- the tree

const QString kLocation = QStringLiteral("location");

// The kind of a node ({"Kind": {...}}) and its body.
bool No(const QJsonValue& v, QString& tipo, QJsonObject& corpo) {
    // The parser's JSON wraps each node in an object with a single key, its kind. Anything else
    // gives false and leaves tipo and corpo as they were, so callers that name the kind in a
    // refusal may pass an empty one.
    if (!v.isObject()) return false;
    const QJsonObject o = v.toObject();
    if (o.size() != 1 || !o.begin().value().isObject()) return false;
    tipo = o.begin().key();
    corpo = o.begin().value().toObject();
    return true;
}

// The text of a {"String": {"sval": ...}} node; empty when it is none.
QString Nome(const QJsonValue& v) {
    QString tipo;
    QJsonObject corpo;
    if (!No(v, tipo, corpo) || tipo != QLatin1String("String")) return {};
    return corpo.value(QStringLiteral("sval")).toString();
}

// An element that is not a String node becomes an empty entry instead of being dropped. The count
// of parts therefore stays true, and callers use that count to tell qualified names from plain
// ones.
QStringList Nomes(const QJsonValue& lista) {
    QStringList r;
    for (const QJsonValue& v : lista.toArray()) r << Nome(v);
    return r;
}

// One instance checks one expression. A refusal leaves by exception with niveis_ possibly still
// holding inner levels, so an instance that has thrown must not be used again.
class Verificador {
public:
    // The outermost level has one table named x with the list's fields, so both "campo" and
    // "x.campo" resolve to it. The callback is kept by reference and must outlive the instance.
    Verificador(const QStringList& campos, const Localiza& localiza) : localiza_(localiza) {
        niveis_.push_back({Tabela{QStringLiteral("x"), campos}});
    }

    // Dispatches on the node kind and recurses into each operand, so a nested expression meets the
    // same rules as the whole. Each branch must first pass its keys to Chaves and then check every
    // child that can hold an expression; a child left out would go through unseen.
    void Confere(const QJsonValue& v) {
        QString tipo;
        QJsonObject c;
        if (!No(v, tipo, c)) Recusa(QStringLiteral("O critério não pôde ser lido."));
        if (tipo == QLatin1String("A_Const")) return Constante(c);
        if (tipo == QLatin1String("ColumnRef")) return Coluna(c);
        if (tipo == QLatin1String("A_Expr")) return Operacao(c);
        if (tipo == QLatin1String("BoolExpr")) {
            Chaves(tipo, c, {"boolop", "args"});
            const QString op = c.value(QStringLiteral("boolop")).toString();
            // The kind is compared as well as the keys, so a boolean operator added by a newer
            // parser would be refused until it is listed.
            if (op != QLatin1String("AND_EXPR") && op != QLatin1String("OR_EXPR") && op != QLatin1String("NOT_EXPR"))
                Recusa(QStringLiteral("O critério não pode usar %1.").arg(Construcao(tipo)));
            return ConfereCada(c.value(QStringLiteral("args")));
        }
        if (tipo == QLatin1String("NullTest")) {
            Chaves(tipo, c, {"arg", "nulltesttype", "argisrow"});
            return Confere(c.value(QStringLiteral("arg")));
        }
        if (tipo == QLatin1String("BooleanTest")) {
            Chaves(tipo, c, {"arg", "booltesttype"});
            return Confere(c.value(QStringLiteral("arg")));
        }
        // Covers both forms: CASE x WHEN 1 THEN ... has an arg, CASE WHEN x = 1 THEN ... has none.
        // ELSE is optional too, hence the contains tests; calling Confere on a missing value would
        // refuse the expression.
        if (tipo == QLatin1String("CaseExpr")) {
            Chaves(tipo, c, {"arg", "args", "defresult"});
            if (c.contains(QStringLiteral("arg"))) Confere(c.value(QStringLiteral("arg")));
            for (const QJsonValue& w : c.value(QStringLiteral("args")).toArray()) {
                QString t;
                QJsonObject q;
                if (!No(w, t, q) || t != QLatin1String("CaseWhen")) Recusa(QStringLiteral("O critério não pode usar %1.").arg(Construcao(t)));
                Chaves(t, q, {"expr", "result"});
                Confere(q.value(QStringLiteral("expr")));
                Confere(q.value(QStringLiteral("result")));
            }
            if (c.contains(QStringLiteral("defresult"))) Confere(c.value(QStringLiteral("defresult")));
            return;
        }
        if (tipo == QLatin1String("CoalesceExpr")) {
            Chaves(tipo, c, {"args"});
            return ConfereCada(c.value(QStringLiteral("args")));
        }
        // GREATEST and LEAST, which the grammar does not build as function calls, so kFuncoes does
        // not list them.
        if (tipo == QLatin1String("MinMaxExpr")) {
            Chaves(tipo, c, {"op", "args"});
            return ConfereCada(c.value(QStringLiteral("args")));
        }
        // Both spellings, CAST(x AS t) and x::t, arrive as this node. The target type is checked
        // apart from the value because it is not an expression node.
        if (tipo == QLatin1String("TypeCast")) {
            Chaves(tipo, c, {"arg", "typeName"});
            Tipo(c.value(QStringLiteral("typeName")).toObject());
            return Confere(c.value(QStringLiteral("arg")));
        }
        if (tipo == QLatin1String("FuncCall")) return Funcao(c);
        if (tipo == QLatin1String("SQLValueFunction")) {
            Chaves(tipo, c, {"op", "typmod"});
            // The message drops the six characters of "SVFOP_", so SVFOP_CURRENT_CATALOG is shown
            // as CURRENT_CATALOG.
            if (!kValoresDoServidor.contains(c.value(QStringLiteral("op")).toString()))
                Recusa(QStringLiteral("O critério não pode usar %1.").arg(c.value(QStringLiteral("op")).toString().mid(6)));
            return;
        }
        if (tipo == QLatin1String("SubLink")) return Subconsulta(c);
        // Whatever else the grammar builds is refused: the list is closed.
        Recusa(QStringLiteral("O critério não pode usar %1.").arg(Construcao(tipo)));
    }

private:
    struct Tabela {
        QString nome;  // the name its columns are qualified with: the alias, else the relation's name
        QStringList colunas;
    };
    using Nivel = std::vector<Tabela>;

    // A node may hold only the keys its kind allows (and where it stands in the text).
    static void Chaves(const QString& tipo, const QJsonObject& c, std::initializer_list<const char*> permitidas) {
        // Checking the keys, and not just the values that are read, means that a modifier the code
        // does not know causes a refusal instead of being ignored. location is exempt because it
        // records a position and has no effect on meaning.
        for (auto i = c.begin(); i != c.end(); ++i) {
            if (i.key() == kLocation) continue;
            bool ok = false;
            for (const char* p : permitidas) ok = ok || i.key() == QLatin1String(p);
            if (!ok) Recusa(QStringLiteral("O critério não pode usar %1 com %2.").arg(Construcao(tipo), i.key()));
        }
    }

    // A missing list is refused here. A caller for which no elements is normal has to pass an
    // empty array, as Funcao does.
    void ConfereCada(const QJsonValue& v) {
        if (!v.isArray()) Recusa(QStringLiteral("O critério não pôde ser lido."));
        for (const QJsonValue& e : v.toArray()) Confere(e);
    }

    static void Constante(const QJsonObject& c) {
        // A literal has no children, so its keys are all there is to check. A bit string such as
        // B'101' carries bsval, which is not listed, and is refused.
        Chaves(QStringLiteral("A_Const"), c, {"ival", "fval", "sval", "boolval", "isnull"});
    }

    // Accepts campo or tabela.campo. Comparison is case-sensitive, and the parser has already
    // folded unquoted names to lower case, so the field lists must hold names as the database
    // stores them.
    void Coluna(const QJsonObject& c) {
        Chaves(QStringLiteral("ColumnRef"), c, {"fields"});
        const QJsonArray partes = c.value(QStringLiteral("fields")).toArray();
        QStringList nomes;
        for (const QJsonValue& p : partes) {
            QString tipo;
            QJsonObject corpo;
            // The other part the grammar can put here is the star, so x.* and a bare * are refused
            // with the wording for A_Star.
            if (!No(p, tipo, corpo) || tipo != QLatin1String("String"))
                Recusa(QStringLiteral("O critério não pode usar %1.").arg(Construcao(tipo)));
            nomes << corpo.value(QStringLiteral("sval")).toString();
        }
        if (nomes.size() == 1) {
            // As the server resolves a name: a column of the innermost level that has one.
            for (auto n = niveis_.rbegin(); n != niveis_.rend(); ++n)
                for (const Tabela& t : *n)
                    if (t.colunas.contains(nomes[0])) return;
            Recusa(niveis_.size() == 1
                       ? QStringLiteral("O campo %1 não é um campo da lista.").arg(nomes[0])
                       : QStringLiteral("O campo %1 não é um campo da lista nem das tabelas da subconsulta.").arg(nomes[0]));
        }
        if (nomes.size() == 2) {
            // The innermost relation of that name, which must have the column: the server would
            // otherwise read tabela.nome as a call of the function nome.
            for (auto n = niveis_.rbegin(); n != niveis_.rend(); ++n)
                for (const Tabela& t : *n)
                    if (t.nome == nomes[0]) {
                        // The nearest table of that name settles the matter. If it lacks the
                        // column the search does not go on to an outer table of the same name,
                        // since the server would not do so either.
                        if (t.colunas.contains(nomes[1])) return;
                        Recusa(QStringLiteral("O campo %1 não é um campo de %2.").arg(nomes[1], nomes[0]));
                    }
            Recusa(QStringLiteral("A tabela %1 não está no critério.").arg(nomes[0]));
        }
        // Three parts or more, such as esquema.tabela.campo, end here; a table of another schema
        // has to be reached through its name or alias.
        Recusa(QStringLiteral("O critério deve escrever um campo como campo ou tabela.campo: %1 não.").arg(nomes.join(QLatin1Char('.'))));
    }

    // The node kind says which syntax was used and the name says which operator it stands for.
    // Both are compared, because each kind allows its own few names.
    void Operacao(const QJsonObject& c) {
        Chaves(QStringLiteral("A_Expr"), c, {"kind", "name", "lexpr", "rexpr"});
        const QString tipo = c.value(QStringLiteral("kind")).toString();
        const QStringList nome = Nomes(c.value(QStringLiteral("name")));
        // OPERATOR(pg_catalog.+) arrives with two name parts. They are joined for the message,
        // while the size tests refuse the qualified form even when the operator itself is listed.
        const QString op = nome.size() == 1 ? nome[0] : nome.join(QLatin1Char('.'));
        auto operadorEntre = [&](std::initializer_list<const char*> ops) {
            bool ok = nome.size() == 1;
            bool algum = false;
            for (const char* o : ops) algum = algum || op == QLatin1String(o);
            if (!ok || !algum) Recusa(QStringLiteral("O critério não pode usar o operador %1.").arg(op));
        };
        const QJsonValue esq = c.value(QStringLiteral("lexpr")), dir = c.value(QStringLiteral("rexpr"));
        // Used where the right side is a list node and not an expression. quantos is the exact
        // number of items wanted, and 0 accepts any number: IN passes 0 and BETWEEN passes 2 for
        // its bounds.
        auto listaDe = [&](const QJsonValue& v, int quantos) {
            QString t;
            QJsonObject l;
            if (!No(v, t, l) || t != QLatin1String("List")) Recusa(QStringLiteral("O critério não pôde ser lido."));
            Chaves(t, l, {"items"});
            const QJsonArray itens = l.value(QStringLiteral("items")).toArray();
            if (quantos > 0 && itens.size() != quantos) Recusa(QStringLiteral("O critério não pôde ser lido."));
            ConfereCada(itens);
        };
        if (tipo == QLatin1String("AEXPR_OP")) {
            if (nome.size() != 1 || !kOperadores.contains(op))
                Recusa(QStringLiteral("O critério não pode usar o operador %1.").arg(op));
            // A sign alone (-x, +x) has no left side.
            if (esq.isUndefined() && op != QLatin1String("-") && op != QLatin1String("+"))
                Recusa(QStringLiteral("O critério não pode usar o operador %1.").arg(op));
            // For -x the left side is absent and just the right is checked. A missing right side
            // needs no test of its own, as Confere refuses an undefined value.
            if (!esq.isUndefined()) Confere(esq);
            return Confere(dir);
        }
        // The kinds below are all binary, unlike the sign handled above, so both sides must be
        // present before either is checked.
        if (esq.isUndefined() || dir.isUndefined()) Recusa(QStringLiteral("O critério não pôde ser lido."));
        // The parser writes LIKE as ~~ and NOT LIKE as !~~, with a star added for ILIKE. Branches
        // that do not return here go on to the shared check of both sides at the end.
        if (tipo == QLatin1String("AEXPR_LIKE")) operadorEntre({"~~", "!~~"});
        else if (tipo == QLatin1String("AEXPR_ILIKE")) operadorEntre({"~~*", "!~~*"});
        else if (tipo == QLatin1String("AEXPR_NULLIF") || tipo == QLatin1String("AEXPR_DISTINCT") ||
                 tipo == QLatin1String("AEXPR_NOT_DISTINCT")) operadorEntre({"="});
        else if (tipo == QLatin1String("AEXPR_IN")) {
            // Handles lists of values: a NOT IN (1, 2) has the name <> and two items. IN with a
            // SELECT is a SubLink node and goes to Subconsulta instead.
            operadorEntre({"=", "<>"});
            Confere(esq);
            return listaDe(dir, 0);
        } else if (tipo == QLatin1String("AEXPR_BETWEEN") || tipo == QLatin1String("AEXPR_NOT_BETWEEN")) {
            operadorEntre({"BETWEEN", "NOT BETWEEN"});
            Confere(esq);
            return listaDe(dir, 2);
        } else {
            // Known kinds get their SQL spelling; another one, such as the kind for BETWEEN
            // SYMMETRIC, is shown by its parser name.
            const QString texto = tipo == QLatin1String("AEXPR_SIMILAR")                              ? QStringLiteral("SIMILAR TO")
                                  : tipo == QLatin1String("AEXPR_OP_ANY") || tipo == QLatin1String("AEXPR_OP_ALL") ? QStringLiteral("ANY/ALL de um vetor")
                                                                                                     : tipo;
            Recusa(QStringLiteral("O critério não pode usar %1.").arg(texto));
        }
        // Reached by LIKE, ILIKE, NULLIF and the two DISTINCT FROM kinds, whose operands are both
        // plain expressions.
        Confere(esq);
        Confere(dir);
    }

    // The grammar turns integer into the two names pg_catalog and int4, while text stays a single
    // name, hence the two accepted shapes. Arrays and SETOF add keys that are not listed and are
    // refused by Chaves.
    static void Tipo(const QJsonObject& t) {
        Chaves(QStringLiteral("TypeName"), t, {"names", "typmods", "typemod"});
        const QStringList nomes = Nomes(t.value(QStringLiteral("names")));
        const bool ok = (nomes.size() == 1 && kTipos.contains(nomes[0])) ||
                        (nomes.size() == 2 && nomes[0] == QLatin1String("pg_catalog") && kTipos.contains(nomes[1]));
        if (!ok) Recusa(QStringLiteral("O critério não pode converter para o tipo %1.").arg(nomes.join(QLatin1Char('.'))));
        // numeric(10,2) has two entries here, 10 and 2, and both must be whole-number literals. A
        // type without a size has no typmods, and the loop does not run.
        for (const QJsonValue& m : t.value(QStringLiteral("typmods")).toArray()) {
            QString k;
            QJsonObject c;
            if (!No(m, k, c) || k != QLatin1String("A_Const") || !c.contains(QStringLiteral("ival")))
                Recusa(QStringLiteral("O critério deve dar o tamanho de um tipo com números."));
        }
    }

    // A constant argument: its text (for a text) or its digits (for a whole number).
    static std::optional<QString> Texto(const QJsonValue& v) {
        // The empty optional means "not a text literal" and must be kept apart from a literal with
        // no characters. The value sits two levels down because the constant wraps a string node.
        QString k;
        QJsonObject c;
        if (!No(v, k, c) || k != QLatin1String("A_Const") || !c.contains(QStringLiteral("sval"))) return std::nullopt;
        return c.value(QStringLiteral("sval")).toObject().value(QStringLiteral("sval")).toString();
    }
    // A missing inner number reads as 0, which is how the parser's JSON shows a zero. A number too
    // large for 32 bits is delivered as fval, so it yields no value here and callers treat it as
    // not constant.
    static std::optional<qint64> Inteiro(const QJsonValue& v) {
        QString k;
        QJsonObject c;
        if (!No(v, k, c) || k != QLatin1String("A_Const") || !c.contains(QStringLiteral("ival"))) return std::nullopt;
        return qint64(c.value(QStringLiteral("ival")).toObject().value(QStringLiteral("ival")).toDouble());
    }

    // The tests for windows and aggregates come before the name lookup so that the user gets the
    // specific reason. The name alone would not be enough in any case: a permitted name written
    // with OVER or DISTINCT must be refused too.
    void Funcao(const QJsonObject& c) {
        const QStringList nome = Nomes(c.value(QStringLiteral("funcname")));
        const QString escrito = nome.join(QLatin1Char('.'));
        const QString base = nome.isEmpty() ? QString() : nome.last();
        if (c.contains(QStringLiteral("over")))
            Recusa(QStringLiteral("O critério não pode chamar %1: uma função de janela (OVER) não cabe num critério.").arg(escrito));
        for (const char* k : {"agg_star", "agg_order", "agg_filter", "agg_within_group", "agg_distinct"})
            if (c.contains(QLatin1String(k)))
                Recusa(QStringLiteral("O critério não pode chamar %1: é uma função de agregação.").arg(escrito));
        // upper and pg_catalog.upper pass; meu.upper does not, since a function in another schema
        // could do something different under a known name. Syntax such as EXTRACT(... FROM ...)
        // also arrives with pg_catalog in front.
        const bool permitida = (nome.size() == 1 || (nome.size() == 2 && kEsquemasDeFuncoes.contains(nome[0]))) &&
                               kFuncoes.contains(base);
        if (!permitida) Recusa(QStringLiteral("O critério não pode chamar %1: %2.").arg(escrito, TipoDeFuncao(base)));
        // What remains is a plain call. VARIADIC adds a key of its own and is refused here.
        Chaves(QStringLiteral("FuncCall"), c, {"funcname", "args", "funcformat"});
        // A call without arguments, such as now(), has no args key; toArray turns that into an
        // empty array, which ConfereCada accepts at the end.
        const QJsonArray args = c.value(QStringLiteral("args")).toArray();
        // Where a value could grow with each nesting, a constant.
        auto recusa = [&](const QString& regra) { Recusa(QStringLiteral("Em %1, %2.").arg(escrito, regra)); };
        // The length of the result follows the format, so a computed format could make it as long
        // as another expression's result. The form with one argument has no format and passes.
        if (base == QLatin1String("to_char") && args.size() >= 2 && !Texto(args[1]))
            recusa(QStringLiteral("o formato deve ser um texto entre apóstrofos"));
        // The separator is repeated between the values, so a computed one would multiply its
        // length by their number.
        if (base == QLatin1String("concat_ws") && (args.isEmpty() || !Texto(args[0])))
            recusa(QStringLiteral("o separador deve ser um texto entre apóstrofos"));
        if (base == QLatin1String("lpad") || base == QLatin1String("rpad")) {
            // lpad(nome, 10, '0') gives n = 10 and passes; 1001, a field name or a missing length
            // is refused. The literal caps the result's length however deeply the calls are
            // nested.
            const std::optional<qint64> n = args.size() >= 2 ? Inteiro(args[1]) : std::nullopt;
            if (!n || *n > 1000) recusa(QStringLiteral("o comprimento deve ser um número de 0 a 1000"));
        }
        // Since the new text is no longer than the old one, the result cannot outgrow its input:
        // 'ab' to 'x' passes, 'a' to 'bb' is refused. Doubling at each step would make one
        // character 1024 after ten nested calls.
        if (base == QLatin1String("replace")) {
            const std::optional<QString> de = args.size() == 3 ? Texto(args[1]) : std::nullopt;
            const std::optional<QString> para = args.size() == 3 ? Texto(args[2]) : std::nullopt;
            if (!de || !para || para->size() > de->size())
                recusa(QStringLiteral("os textos devem estar entre apóstrofos, e o novo não pode ser mais longo que o "
                                      "que ele substitui"));
        }
        ConfereCada(args);
    }

    // Handles IN (SELECT ...), = ANY (SELECT ...) and EXISTS (SELECT ...). NOT IN and NOT EXISTS
    // need nothing here, because the grammar wraps this node in a NOT that Confere has already
    // opened.
    void Subconsulta(const QJsonObject& c) {
        Chaves(QStringLiteral("SubLink"), c, {"subLinkType", "testexpr", "operName", "subselect"});
        const QString tipo = c.value(QStringLiteral("subLinkType")).toString();
        if (tipo == QLatin1String("ANY_SUBLINK")) {
            // IN leaves the operator out and = ANY names it, so an empty list and "=" mean the
            // same; > ANY is refused.
            const QStringList op = Nomes(c.value(QStringLiteral("operName")));
            if (!op.isEmpty() && op != QStringList{QStringLiteral("=")})
                Recusa(QStringLiteral("O critério não pode usar o operador %1 com uma subconsulta.").arg(op.join(QLatin1Char('.'))));
            // Checked before Select adds its level, because the value left of IN belongs to the
            // outer query and must not resolve to a column of the subquery's tables.
            Confere(c.value(QStringLiteral("testexpr")));
        } else if (tipo != QLatin1String("EXISTS_SUBLINK")) {
            const QString texto = tipo == QLatin1String("ARRAY_SUBLINK") ? QStringLiteral("ARRAY(SELECT ...)")
                                  : tipo == QLatin1String("ALL_SUBLINK") ? QStringLiteral("ALL (SELECT ...)")
                                                                         : QStringLiteral("uma subconsulta como valor");
            Recusa(QStringLiteral("O critério não pode usar %1: uma subconsulta só cabe em IN (SELECT ...) ou EXISTS (SELECT ...).")
                       .arg(texto));
        }
        QString k;
        QJsonObject s;
        if (!No(c.value(QStringLiteral("subselect")), k, s) || k != QLatin1String("SelectStmt"))
            Recusa(QStringLiteral("O critério não pode usar %1.").arg(Construcao(k)));
        // IN compares with a single value and needs one column; for EXISTS the number of columns
        // does not matter.
        Select(s, tipo == QLatin1String("ANY_SUBLINK"));
    }

    // Tables first, then the level, then columns and condition: the expressions can be resolved
    // only once the subquery's tables are on the stack. Outer levels stay beneath, so a subquery
    // may refer to fields of the list.
    void Select(const QJsonObject& s, bool umaColuna) {
        for (auto i = s.begin(); i != s.end(); ++i) {
            const QString k = i.key();
            if (k == QLatin1String("targetList") || k == QLatin1String("fromClause") || k == QLatin1String("whereClause"))
                continue;
            // The parser writes these two enumerations even for a plain SELECT, so they are
            // accepted when they hold their neutral value.
            if ((k == QLatin1String("limitOption") && i.value().toString() == QLatin1String("LIMIT_OPTION_DEFAULT")) ||
                (k == QLatin1String("op") && i.value().toString() == QLatin1String("SETOP_NONE")))
                continue;
            // op is looked up as larg because Clausula has its UNION wording under that key.
            Recusa(QStringLiteral("A subconsulta do critério não pode usar %1.").arg(Clausula(k == QLatin1String("op") ? QStringLiteral("larg") : k)));
        }
        const QJsonArray de = s.value(QStringLiteral("fromClause")).toArray();
        if (de.isEmpty()) Recusa(QStringLiteral("A subconsulta do critério deve ler uma tabela (FROM)."));
        Nivel nivel;
        for (const QJsonValue& r : de) nivel.push_back(Relacao(r));
        // Added after the loop is done, so that the whole FROM list forms one level.
        niveis_.push_back(std::move(nivel));
        const QJsonArray colunas = s.value(QStringLiteral("targetList")).toArray();
        if (umaColuna && colunas.size() != 1) Recusa(QStringLiteral("A subconsulta de IN deve devolver uma só coluna."));
        // Each column must be an expression Confere accepts: EXISTS (SELECT 1 FROM t) passes,
        // while SELECT * is refused as a star.
        for (const QJsonValue& alvo : colunas) {
            QString k;
            QJsonObject t;
            if (!No(alvo, k, t) || k != QLatin1String("ResTarget")) Recusa(QStringLiteral("O critério não pôde ser lido."));
            Chaves(k, t, {"val", "name"});
            Confere(t.value(QStringLiteral("val")));
        }
        if (s.contains(QStringLiteral("whereClause"))) Confere(s.value(QStringLiteral("whereClause")));
        // Without this, an expression after the subquery could resolve names to tables that are no
        // longer in reach.
        niveis_.pop_back();
    }

    // Turns one FROM entry into a name and its readable columns. JOINs, subqueries and functions
    // in FROM are other node kinds and are refused at once; a database name in front adds an
    // unlisted key and is refused as well.
    Tabela Relacao(const QJsonValue& v) {
        QString k;
        QJsonObject r;
        if (!No(v, k, r) || k != QLatin1String("RangeVar")) Recusa(QStringLiteral("O critério não pode usar %1.").arg(Construcao(k)));
        Chaves(k, r, {"schemaname", "relname", "inh", "relpersistence", "alias"});
        const QString esquema = r.value(QStringLiteral("schemaname")).toString();
        const QString nome = r.value(QStringLiteral("relname")).toString();
        const QString escrito = esquema.isEmpty() ? nome : esquema + QLatin1Char('.') + nome;
        // An alias replaces the table's name completely, as in SQL: after FROM clientes c, c.nome
        // resolves and clientes.nome does not.
        QString apelido = nome;
        if (r.contains(QStringLiteral("alias"))) {
            // A name alone: an alias that renames the columns would hide which column is which.
            const QJsonObject alias = r.value(QStringLiteral("alias")).toObject();
            if (alias.contains(QStringLiteral("colnames")))
                Recusa(QStringLiteral("O critério não pode renomear as colunas de %1.").arg(escrito));
            Chaves(QStringLiteral("Alias"), alias, {"aliasname"});
            apelido = alias.value(QStringLiteral("aliasname")).toString();
        }
        const QString chave = esquema + QLatin1Char('.') + nome;
        auto achada = relacoes_.find(chave);
        // The answer is remembered even when it is "not found", so a table named several times
        // costs one lookup. Without a callback no table is known, and each subquery is therefore
        // refused.
        if (achada == relacoes_.end()) achada = relacoes_.emplace(chave, localiza_ ? localiza_(esquema, nome) : std::nullopt).first;
        // An unknown table and one without readable columns get the same message, which does not
        // reveal whether the table exists.
        if (!achada->second || achada->second->colunas.isEmpty())
            Recusa(QStringLiteral("O critério não pode ler %1: uma subconsulta lê só tabelas e visões que o usuário pode ler.").arg(escrito));
        return Tabela{apelido, achada->second->colunas};
    }

    // A reference, not a copy: the caller's function must live as long as this object.
    const Localiza& localiza_;
    // Outermost first, innermost last. The constructor's level is never removed, so a size of 1
    // means that no subquery is open.
    std::vector<Nivel> niveis_;
    // Keyed by "esquema.nome", with nothing before the dot for an unqualified name. Lasts for one
    // check, so a change of rights is seen by the next one.
    std::map<QString, std::optional<criterio::Relacao>> relacoes_;
};

// The criterion as the WHERE of a statement of the parser's, which must come back as that
// statement alone: one SELECT whose text after WHERE is one expression.
const QByteArray kPrefixo = QByteArrayLiteral("SELECT 1 FROM orvex_criterio WHERE ");

// Returns the body of the SELECT; callers go on with its whereClause. "valor > 10" is parsed as
// SELECT 1 FROM orvex_criterio WHERE valor > 10. The statement is only parsed, never run, so the
// table in the prefix need not exist.
QJsonObject ArvoreDoCriterio(const QByteArray& texto) {
    PgQueryParseResult r = pg_query_parse((kPrefixo + texto).constData());
    QString erro;
    QByteArray json;
    if (r.error)
        erro = QString::fromUtf8(r.error->message) + PosicaoDoErro(*r.error, int(QString::fromUtf8(kPrefixo).size()));
    else
        json = QByteArray(r.parse_tree);
    // Message and tree are copies by now. As in VerificaLexico, the release comes before the first
    // Recusa, which would otherwise skip it.
    pg_query_free_parse_result(r);
    if (!erro.isEmpty()) Recusa(QStringLiteral("O critério não é uma expressão válida: %1.").arg(erro));
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &e);
    // Qt's JSON reader stops at a fixed nesting depth, so a failure here is reported as an
    // expression nested too deeply. The same limit bounds how far Confere can recurse over the
    // document.
    if (e.error != QJsonParseError::NoError)
        Recusa(QStringLiteral("O critério tem parênteses ou funções demais, um dentro do outro."));
    const QJsonArray comandos = doc.object().value(QStringLiteral("stmts")).toArray();
    if (comandos.size() > 1) Recusa(QStringLiteral("O critério deve ser uma só expressão: um segundo comando não é permitido."));
    QString tipo;
    QJsonObject s;
    if (comandos.size() != 1 || !No(comandos[0].toObject().value(QStringLiteral("stmt")), tipo, s) ||
        tipo != QLatin1String("SelectStmt"))
        Recusa(QStringLiteral("O critério não pôde ser lido."));
    // Text typed after the condition can still belong to the same statement: "a = 1 ORDER BY 1"
    // parses well but leaves a sortClause, and "a = 1 UNION SELECT 2" changes op. Each key outside
    // the wrapper's own is therefore refused.
    for (auto i = s.begin(); i != s.end(); ++i) {
        const QString k = i.key();
        if (k == QLatin1String("targetList") || k == QLatin1String("fromClause") || k == QLatin1String("whereClause")) continue;
        if ((k == QLatin1String("limitOption") && i.value().toString() == QLatin1String("LIMIT_OPTION_DEFAULT")) ||
            (k == QLatin1String("op") && i.value().toString() == QLatin1String("SETOP_NONE")))
            continue;
        Recusa(QStringLiteral("O critério deve ser uma só expressão: %1 não cabe num critério.")
                   .arg(Clausula(k == QLatin1String("op") ? QStringLiteral("larg") : k)));
    }
    if (!s.contains(QStringLiteral("whereClause"))) Recusa(QStringLiteral("O critério não pôde ser lido."));
    return s;
}

}  // namespace

// For a tree that has already been parsed; the limits on size, characters and tokens in Verifica
// are not applied here. The temporary checker ends with the statement, so its reference to
// localiza stays valid.
void VerificaExpressao(const QJsonValue& expressao, const QStringList& campos, const Localiza& localiza) {
    Verificador(campos, localiza).Confere(expressao);
}

void Verifica(const QString& criterio, const QStringList& campos, const Localiza& localiza) {
    // Comes first so that the later stages work on a bounded text. The length counts QString
    // units, not UTF-8 bytes.
    if (criterio.size() > TamanhoMaximoCriterio)
        Recusa(QStringLiteral("O critério tem mais de %1 caracteres.").arg(TamanhoMaximoCriterio));
    // The parser takes a C string and would stop at a zero character, so whatever followed it
    // would go unchecked.
    if (criterio.contains(QChar(0))) Recusa(QStringLiteral("O critério tem um caractere inválido."));
    const QByteArray texto = criterio.toUtf8();
    // Must look at the text itself: comments and the style of quoting leave no trace in the parse
    // tree, so the next step could not find them.
    VerificaLexico(texto);
    VerificaExpressao(ArvoreDoCriterio(texto).value(QStringLiteral("whereClause")), campos, localiza);
}

// The returned function holds the database by reference and runs a query at each call, so the
// connection must outlive it and be usable while a check runs.
Localiza RelacoesDoBanco(db::Database& banco) {
    return [&banco](const QString& esquema, const QString& nome) -> std::optional<Relacao> {
        // The relation the server would read for that name (unqualified: the first schema of the
        // session's path that has it, pg_catalog first), when it is a table or view outside the
        // server's own schemas, and its columns the login may read.
        static const QString sql = QStringLiteral(
            "SELECT a.attname FROM (SELECT c.oid, n.nspname FROM pg_catalog.pg_class c "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "WHERE c.relname = :NOME AND CASE WHEN coalesce(:ESQUEMA, '') = '' THEN n.nspname = ANY (pg_catalog.current_schemas(true)) "
            "ELSE n.nspname = :ESQUEMA END "
            "ORDER BY pg_catalog.array_position(pg_catalog.current_schemas(true), n.nspname) LIMIT 1) r "
            "JOIN pg_catalog.pg_class c ON c.oid = r.oid "
            "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f') AND r.nspname <> 'information_schema' "
            "AND pg_catalog.left(r.nspname::text, 3) <> 'pg_' "
            "AND pg_catalog.has_schema_privilege(r.nspname, 'USAGE') "
            "AND pg_catalog.has_column_privilege(c.oid, a.attnum, 'SELECT') ORDER BY a.attnum");
        // The inner SELECT picks one relation before the outer conditions apply. A name found
        // first in pg_catalog is thus refused and does not fall through to a table of the same
        // name in a later schema. Names go as parameters, never as part of the SQL text.
        const db::ResultPtr r = banco.ExecSQL(sql, {{QStringLiteral("NOME"), nome}, {QStringLiteral("ESQUEMA"), esquema}});
        Relacao rel;
        for (int i = 0; i < PQntuples(r.get()); ++i) rel.colunas << QString::fromUtf8(PQgetvalue(r.get(), i, 0));
        // No rows covers several cases alike: no such relation, a server schema, a kind that is
        // not a table or view, or no right to read any column.
        if (rel.colunas.isEmpty()) return std::nullopt;
        return rel;
    };
}

// Sorted because a QSet has no fixed order. The list is built at the first call and kept, so the
// reference stays valid; a first call before kFuncoes is initialised would keep an incomplete
// list.
const QStringList& FuncoesDoCriterio() {
    static const QStringList lista = [] {
        QStringList l(kFuncoes.begin(), kFuncoes.end());
        l.sort();
        return l;
    }();
    return lista;
}

}  // namespace criterio
