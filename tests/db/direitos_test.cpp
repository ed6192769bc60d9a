// The application role's rights hold to what the module sends, both ways (its writes are granted
// from the write rights, orvex.direito_escrita, so this holds that table to the statements too): every statement the
// module sent while the suites ran (platform/db notes each distinct text in the folder
// ORVEX_REGISTRO_SQL), and every statement written in the module's sources (the texts of their
// string literals, so that a write no suite reaches still counts), finds its rights granted to
// orvex_user, and every right orvex_user holds on the module's tables and sequences is needed by
// one of them. The needs of a statement are read
// from its text: the relations it names (SELECT), the columns of its INSERT and of its UPDATE's
// SET list, its DELETE, the tables it locks (FOR UPDATE / FOR SHARE: some UPDATE right), the
// sequences it names (USAGE), and the same of the bodies of the module's routines it calls and
// of the triggers of the tables it writes, when they run as the caller. SELECT is given by table,
// INSERT and UPDATE by column, USAGE alone on sequences.
//
// The suites run first (CMake orders this test after every other one and empties the folder when
// ctest starts); run alone, with nothing noted, the test is skipped.
#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "orvex_testdb/gtest.h"
#include "orvex_testdb/paths.h"

using orvex::testdb::Connection;

namespace {

// What the host sends on the login's session besides the module (the hand-over rows and the
// company), and the statements of routines that build their table names at run time.
const char* const DEMAIS_COMANDOS[] = {
    "INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES ($1, $2, $3)",
    "select name, c_value from orvex.orvex_session order by n_value",
    "CALL pkg_orvex.set_empresa($1)",
    // pkg_ficha_tecnica.copiar: the sheet's own rows, for each of its tables.
    "INSERT INTO orvex_pcp.ficha_tecnica_unidade SELECT nextval('orvex_pcp.sq_ficha_tecnica_unidade') "
    "FROM orvex_pcp.ficha_tecnica_unidade",
    "INSERT INTO orvex_pcp.ficha_tecnica_processo SELECT nextval('orvex_pcp.sq_ficha_tecnica_processo') "
    "FROM orvex_pcp.ficha_tecnica_processo",
    "INSERT INTO orvex_pcp.ficha_tecnica_cor SELECT nextval('orvex_pcp.sq_ficha_tecnica_cor') FROM orvex_pcp.ficha_tecnica_cor",
};

// The host's companies are no table the module writes: the writes to them noted are the suites'
// own set-up or the framework's demonstration window on them (U_DemoEmpresa), which only the
// tests open (its suite grants them itself).
bool DaJanelaDeDemonstracao(const std::string& sql) {
    std::string minusculo = sql;
    for (char& c : minusculo) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* p : {"insert into orvex_fis.empresa", "update orvex_fis.empresa", "delete from orvex_fis.empresa"})
        if (minusculo.find(p) != std::string::npos) return true;
    return false;
}

struct Token {
    enum Tipo { Nome, Texto, Sinal } tipo;
    std::string v;
};

// Words, quoted names, texts and signs of an SQL text, comments left out, in small letters;
// "a.b" is one word.
std::vector<Token> Tokens(const std::string& s) {
    std::vector<Token> t;
    const auto palavra = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            i = s.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            i = s.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (c == '\'') {
            std::string v;
            for (++i; i < s.size(); ++i) {
                if (s[i] == '\'') {
                    if (i + 1 < s.size() && s[i + 1] == '\'') {
                        v += '\'';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    v += s[i];
                }
            }
            t.push_back({Token::Texto, v});
        } else if (c == '$' && i + 1 < s.size() && (s[i + 1] == '$' || std::isalpha(static_cast<unsigned char>(s[i + 1])))) {
            // a dollar-quoted body: its text is read as SQL too
            const std::size_t fimMarca = s.find('$', i + 1);
            const std::string marca = s.substr(i, fimMarca - i + 1);
            const std::size_t fim = s.find(marca, fimMarca + 1);
            t.push_back({Token::Texto, s.substr(fimMarca + 1, fim == std::string::npos ? std::string::npos : fim - fimMarca - 1)});
            i = fim == std::string::npos ? s.size() : fim + marca.size();
        } else if (palavra(c) || c == '"') {
            std::string v;
            while (i < s.size()) {
                if (s[i] == '"') {
                    const std::size_t f = s.find('"', i + 1);
                    v += s.substr(i + 1, f - i - 1);
                    i = f == std::string::npos ? s.size() : f + 1;
                } else if (palavra(s[i])) {
                    v += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i++])));
                } else if (s[i] == '.' && i + 1 < s.size() && (palavra(s[i + 1]) || s[i + 1] == '"')) {
                    v += s[i++];
                } else {
                    break;
                }
            }
            t.push_back({Token::Nome, v});
        } else {
            t.push_back({Token::Sinal, std::string(1, c)});
            ++i;
        }
    }
    return t;
}

struct Relacao {
    char tipo;  // r table, v view, S sequence
    std::vector<std::string> colunas;
};

struct Necessidades {
    std::set<std::string> leitura, exclusao, trava, uso;
    std::set<std::string> travaTabela;  // LOCK TABLE: the table's UPDATE right itself
    std::map<std::string, std::set<std::string>> insercao, alteracao;
    std::set<std::string> rotinas;  // routines the statements call (parsed in their turn)
    std::map<std::string, std::string> origem;  // a need -> a statement that has it
};

class Direitos : public orvex::testdb::DatabaseTest {
protected:
    std::map<std::string, Relacao> relacoes;
    std::map<std::string, std::vector<std::string>> corpos;     // invoker routine -> bodies
    std::map<std::string, std::vector<std::string>> gatilhos;   // table -> its triggers' invoker functions

    // The module's schemas (the session-private base tables' orvex_sessao is no one's to reach).
    static constexpr const char* esquemas =
        "n.nspname IN ('orvex','orvex_mat','orvex_ven','orvex_fis','orvex_pcp','orvex_fin','orvex_pec','orvex_rh',"
        "'orvex_coop','orvex_ger','pkg_orvex','pkg_erro','pkg_inconsistencia_contabil','pkg_produto',"
        "'pkg_wf_historico_bloq_produto','pkg_ficha_tecnica')";

    void LeCatalogo() {
        Connection& s = db().superuser();
        auto r = s.exec("SELECT n.nspname || '.' || c.relname, c.relkind::text, "
                        "  COALESCE((SELECT pg_catalog.string_agg(a.attname, ' ' ORDER BY a.attnum) FROM pg_catalog.pg_attribute a "
                        "   WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped AND a.attgenerated = ''), '') "
                        "  FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                         " WHERE c.relkind IN ('r', 'v', 'S') AND " + std::string(esquemas));
        for (int i = 0; i < r.rows(); ++i) {
            Relacao rel{(*r.value(i, 1))[0], {}};
            std::istringstream cols(*r.value(i, 2));
            for (std::string c; cols >> c;) rel.colunas.push_back(c);
            relacoes[*r.value(i, 0)] = rel;
        }
        r = s.exec("SELECT n.nspname || '.' || p.proname, p.prosrc FROM pg_catalog.pg_proc p "
                   "  JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace WHERE NOT p.prosecdef AND " + std::string(esquemas));
        for (int i = 0; i < r.rows(); ++i) corpos[*r.value(i, 0)].push_back(*r.value(i, 1));
        r = s.exec("SELECT n.nspname || '.' || c.relname, pn.nspname || '.' || p.proname "
                   "  FROM pg_catalog.pg_trigger t JOIN pg_catalog.pg_class c ON c.oid = t.tgrelid "
                   "  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace JOIN pg_catalog.pg_proc p ON p.oid = t.tgfoid "
                   "  JOIN pg_catalog.pg_namespace pn ON pn.oid = p.pronamespace "
                    " WHERE NOT t.tgisinternal AND NOT p.prosecdef AND " + std::string(esquemas));
        for (int i = 0; i < r.rows(); ++i) gatilhos[*r.value(i, 0)].push_back(*r.value(i, 1));
    }

    bool Coluna(const std::string& rel, const std::string& c) const {
        const auto& cs = relacoes.at(rel).colunas;
        return std::find(cs.begin(), cs.end(), c) != cs.end();
    }
    bool EhRelacao(const std::vector<Token>& t, std::size_t i) const {
        return i < t.size() && t[i].tipo == Token::Nome && relacoes.count(t[i].v);
    }

    void Nota(Necessidades& n, const std::string& chave, const std::string& sql) {
        if (!n.origem.count(chave)) n.origem[chave] = sql.substr(0, 300);
    }

    // The needs of one text (a statement, or a routine's body with its dynamic statements).
    // (A source file's literals are one text: whether a statement of it locks is left to the
    // statements noted, travas false.)
    void Analisa(const std::string& sql, Necessidades& n, const std::string& origem, bool travas = true) {
        const std::vector<Token> t = Tokens(sql);
        const auto nome = [&](std::size_t i) { return i < t.size() && t[i].tipo == Token::Nome ? t[i].v : std::string(); };
        const auto sinal = [&](std::size_t i, char c) { return i < t.size() && t[i].tipo == Token::Sinal && t[i].v[0] == c; };
        bool retorna = false, conflito = false, trava = false;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const Token& k = t[i];
            // "RETURNING 1" (a write counted on the server) returns no column: it needs no SELECT.
            const bool soConstante = i + 1 < t.size() && t[i + 1].tipo == Token::Nome && t[i + 1].v == "1" &&
                                     (i + 2 == t.size() || (t[i + 2].tipo == Token::Sinal && (t[i + 2].v[0] == ')' || t[i + 2].v[0] == ';')));
            if (k.tipo == Token::Nome && k.v == "returning" && !soConstante) retorna = true;
            if (k.tipo == Token::Nome && k.v == "conflict") conflito = true;
        }
        std::set<std::string> alvosInsercao, citadas;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i].tipo == Token::Texto) {
                Analisa(t[i].v, n, origem, travas);  // dynamic SQL, nextval('...'), 'schema.table'::regclass
                continue;
            }
            const std::string w = nome(i);
            if (travas && w == "for" && (nome(i + 1) == "update" || nome(i + 1) == "share" ||
                               (nome(i + 1) == "no" && nome(i + 3) == "update") || (nome(i + 1) == "key" && nome(i + 2) == "share")))
                trava = true;
            if (EhRelacao(t, i)) {
                const Relacao& rel = relacoes.at(w);
                if (rel.tipo == 'S') {
                    n.uso.insert(w);
                    Nota(n, "USAGE " + w, origem);
                } else if (!(nome(i - 1) == "into" && nome(i - 2) == "insert")) {
                    citadas.insert(w);
                }
            }
            if (!w.empty() && corpos.count(w) && sinal(i + 1, '(')) n.rotinas.insert(w);
            if (w == "insert" && nome(i + 1) == "into" && EhRelacao(t, i + 2)) {
                const std::string rel = t[i + 2].v;
                alvosInsercao.insert(rel);
                std::size_t j = i + 3;
                if (nome(j) == "as") j += 2;
                else if (!nome(j).empty() && nome(j) != "values" && nome(j) != "select" && nome(j) != "default" &&
                         nome(j) != "with" && nome(j) != "overriding")
                    ++j;
                std::set<std::string> cols;
                bool todas = !sinal(j, '(') || nome(j + 1) == "select" || nome(j + 1) == "with";
                if (!todas) {
                    for (++j; j < t.size() && !sinal(j, ')'); ++j) {
                        if (t[j].tipo == Token::Nome && Coluna(rel, t[j].v)) cols.insert(t[j].v);
                        else if (sinal(j, '%')) todas = true;  // a column list built at run time
                    }
                }
                if (todas) cols.insert(relacoes.at(rel).colunas.begin(), relacoes.at(rel).colunas.end());
                for (const std::string& c : cols) {
                    n.insercao[rel].insert(c);
                    Nota(n, "INSERT " + rel + "." + c, origem);
                }
                if (conflito) citadas.insert(rel);
                for (const std::string& g : gatilhos[rel]) n.rotinas.insert(g);
            }
            if (w == "update" && EhRelacao(t, i + 1) && nome(i - 1) != "for" && nome(i - 1) != "key") {
                const std::string rel = t[i + 1].v;
                std::size_t j = i + 2;
                if (nome(j) == "as") j += 2;
                else if (nome(j) != "set") ++j;
                if (nome(j) == "set") {
                    int prof = 0;
                    bool esperaColuna = true;
                    for (++j; j < t.size(); ++j) {
                        if (sinal(j, '(')) {
                            if (esperaColuna && prof == 0) {  // (a, b) = (...)
                                for (++j; j < t.size() && !sinal(j, ')'); ++j)
                                    if (t[j].tipo == Token::Nome && Coluna(rel, t[j].v)) n.alteracao[rel].insert(t[j].v);
                                esperaColuna = false;
                                continue;
                            }
                            ++prof;
                        } else if (sinal(j, ')')) {
                            if (--prof < 0) break;
                        } else if (prof == 0 && sinal(j, ',')) {
                            esperaColuna = true;
                        } else if (prof == 0 && sinal(j, ';')) {
                            break;
                        } else if (prof == 0 && (nome(j) == "where" || nome(j) == "from" || nome(j) == "returning")) {
                            break;
                        } else if (esperaColuna && t[j].tipo == Token::Nome) {
                            const std::string c = t[j].v.substr(0, t[j].v.find('.'));
                            if (!Coluna(rel, c)) break;  // not an assignment: the text goes on with something else
                            n.alteracao[rel].insert(c);
                            Nota(n, "UPDATE " + rel + "." + c, origem);
                            esperaColuna = false;
                        }
                    }
                }
                for (const std::string& g : gatilhos[rel]) n.rotinas.insert(g);
            }
            if (w == "lock" && (nome(i + 1) == "table" ? EhRelacao(t, i + 2) : EhRelacao(t, i + 1))) {
                const std::string rel = nome(i + 1) == "table" ? t[i + 2].v : t[i + 1].v;
                n.travaTabela.insert(rel);
                Nota(n, "LOCK TABLE " + rel, origem);
            }
            if (w == "delete" && nome(i + 1) == "from" && EhRelacao(t, i + 2)) {
                n.exclusao.insert(t[i + 2].v);
                Nota(n, "DELETE " + t[i + 2].v, origem);
                for (const std::string& g : gatilhos[t[i + 2].v]) n.rotinas.insert(g);
            }
        }
        if (retorna) citadas.insert(alvosInsercao.begin(), alvosInsercao.end());
        for (const std::string& r : citadas) {
            n.leitura.insert(r);
            Nota(n, "SELECT " + r, origem);
            if (trava && relacoes.at(r).tipo == 'r') {
                n.trava.insert(r);
                Nota(n, "LOCK " + r, origem);
            }
        }
    }

    // The string literals of a source file, in order, joined by blanks: the statements written
    // in it, whatever the pieces they are assembled from.
    static std::string Literais(const std::string& arquivo) {
        std::ifstream in(arquivo, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string f = ss.str();
        std::string out;
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (f[i] == '/' && i + 1 < f.size() && f[i + 1] == '/') {
                i = f.find('\n', i);
                if (i == std::string::npos) break;
            } else if (f[i] == '/' && i + 1 < f.size() && f[i + 1] == '*') {
                i = f.find("*/", i);
                if (i == std::string::npos) break;
                ++i;
            } else if (f[i] == '\'') {
                const std::size_t fim = f.find('\'', i + (f[i + 1] == '\\' ? 3 : 2));
                if (fim == std::string::npos) break;
                i = fim;
            } else if (f[i] == 'R' && i + 2 < f.size() && f[i + 1] == '"') {
                const std::size_t abre = f.find('(', i);
                const std::string fecho = ")" + f.substr(i + 2, abre - i - 2) + "\"";
                const std::size_t fim = f.find(fecho, abre);
                if (fim == std::string::npos) break;
                out += ' ' + f.substr(abre + 1, fim - abre - 1);
                i = fim + fecho.size() - 1;
            } else if (f[i] == '"') {
                std::string v;
                for (++i; i < f.size() && f[i] != '"'; ++i) {
                    if (f[i] == '\\' && i + 1 < f.size()) {
                        ++i;
                        v += f[i] == 'n' ? '\n' : f[i];
                    } else {
                        v += f[i];
                    }
                }
                out += ' ' + v;
            }
        }
        return out;
    }

    // The module's source files (C++), tests left out.
    static void Fontes(const std::string& pasta, std::vector<std::string>& arquivos) {
        DIR* d = opendir(pasta.c_str());
        if (!d) return;
        while (dirent* e = readdir(d)) {
            const std::string f = e->d_name;
            if (f == "." || f == ".." || f == "tests") continue;
            const std::string caminho = pasta + "/" + f;
            if (e->d_type == DT_DIR) Fontes(caminho, arquivos);
            else if (f.size() > 4 && (f.substr(f.size() - 4) == ".cpp" || f.substr(f.size() - 2) == ".h"))
                arquivos.push_back(caminho);
        }
        closedir(d);
    }

    // The texts noted in the folder.
    static std::vector<std::string> Registrados(const std::string& pasta) {
        std::vector<std::string> textos;
        DIR* d = opendir(pasta.c_str());
        if (!d) return textos;
        std::set<std::string> vistos;
        while (dirent* e = readdir(d)) {
            const std::string f = e->d_name;
            if (f.size() < 5 || f.substr(f.size() - 4) != ".sql") continue;
            std::ifstream in(pasta + "/" + f, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            const std::string tudo = ss.str();
            for (std::size_t i = 0; i < tudo.size();) {
                std::size_t fim = tudo.find("\n\x1e\n", i);
                if (fim == std::string::npos) fim = tudo.size();
                const std::string sql = tudo.substr(i, fim - i);
                if (!sql.empty() && vistos.insert(sql).second) textos.push_back(sql);
                i = fim + 3;
            }
        }
        closedir(d);
        return textos;
    }
};

TEST_F(Direitos, TheApplicationRoleHoldsWhatTheModuleSendsAndNothingMore) {
    const char* pasta = std::getenv("ORVEX_REGISTRO_SQL");
    if (!pasta || !*pasta) GTEST_SKIP() << "ORVEX_REGISTRO_SQL is not set: no statements were noted";
    const std::vector<std::string> textos = Registrados(pasta);
    if (textos.size() < 50) GTEST_SKIP() << "only " << textos.size() << " statements noted in " << pasta
                                          << ": the test runs after the suites (ctest runs them all first)";
    LeCatalogo();
    Necessidades n;
    for (const std::string& sql : textos)
        if (!DaJanelaDeDemonstracao(sql)) Analisa(sql, n, sql);
    for (const char* sql : DEMAIS_COMANDOS) Analisa(sql, n, sql);
    std::vector<std::string> arquivos;
    for (const char* pasta : {"/catalogue", "/framework", "/printing", "/shell"})
        Fontes(orvex::testdb::SourcePath(pasta), arquivos);
    ASSERT_FALSE(arquivos.empty()) << orvex::testdb::SourceDir();
    for (const std::string& a : arquivos)
        if (a.find("U_DemoEmpresa") == std::string::npos) Analisa(Literais(a), n, a, false);
    std::set<std::string> lidas;
    while (true) {
        std::vector<std::string> novas;
        for (const std::string& r : n.rotinas)
            if (!lidas.count(r)) novas.push_back(r);
        if (novas.empty()) break;
        for (const std::string& r : novas) {
            lidas.insert(r);
            for (const std::string& corpo : corpos[r]) Analisa(corpo, n, "routine " + r);
        }
    }

    // ORVEX_DIREITOS_GERA names a file: the reads the statements need are written there, in the
    // form of db/90_direitos.sql (the administrative tables left out: orvex.tabela_administrativa
    // grants them where each is made), and the writes as the rows of orvex.direito_escrita they
    // need (db/44_direito_escrita.sql, which makes their grants: a write's right is chosen there).
    if (const char* gera = std::getenv("ORVEX_DIREITOS_GERA"); gera && *gera) {
        std::set<std::string> administrativas;
        const auto adm = db().superuser().exec(
            "SELECT n.nspname || '.' || c.relname FROM pg_catalog.pg_class c "
            "  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace, pg_catalog.aclexplode(c.relacl) a "
            " WHERE a.grantee = 'orvex_admin'::regrole");
        for (int i = 0; i < adm.rows(); ++i) administrativas.insert(*adm.value(i, 0));
        std::set<std::string> todas(n.leitura.begin(), n.leitura.end());
        for (const auto& [rel, c] : n.insercao) todas.insert(rel);
        for (const auto& [rel, c] : n.alteracao) todas.insert(rel);
        todas.insert(n.exclusao.begin(), n.exclusao.end());
        todas.insert(n.trava.begin(), n.trava.end());
        todas.insert(n.uso.begin(), n.uso.end());
        todas.insert(n.travaTabela.begin(), n.travaTabela.end());
        std::ofstream out(gera);
        const auto lista = [&](const std::string& rel, const std::set<std::string>& cols) {
            std::string l;
            for (const std::string& c : relacoes[rel].colunas)  // in the table's order
                if (cols.count(c)) l += (l.empty() ? "" : ", ") + c;
            return l;
        };
        for (const std::string& rel : todas) {
            if (administrativas.count(rel)) continue;
            if (relacoes[rel].tipo == 'S') {
                out << "GRANT USAGE ON SEQUENCE " << rel << " TO orvex_user;\n";
                continue;
            }
            if (n.leitura.count(rel)) out << "GRANT SELECT ON " << rel << " TO orvex_user;\n";
            if (n.exclusao.count(rel)) out << "-- orvex.direito_escrita: " << rel << " (its row) excluir\n";
            if (n.insercao.count(rel)) out << "-- orvex.direito_escrita: " << rel << " incluir: " << lista(rel, n.insercao[rel]) << "\n";
            if (n.travaTabela.count(rel)) out << "-- LOCK TABLE " << rel << ": the table's UPDATE, which no rule grants\n";
            else if (n.alteracao.count(rel)) out << "-- orvex.direito_escrita: " << rel << " alterar: " << lista(rel, n.alteracao[rel]) << "\n";
            else if (n.trava.count(rel)) out << "-- orvex.direito_escrita: " << rel << " alterar (NINGUEM, a lock): " << relacoes[rel].colunas.front() << "\n";
        }
    }

    // What orvex_user holds: by table and by column.
    std::map<std::string, std::set<std::string>> tabela;                          // relation -> privileges
    std::map<std::string, std::map<std::string, std::set<std::string>>> coluna;  // relation -> privilege -> columns
    auto r = db().superuser().exec(
        "SELECT n.nspname || '.' || c.relname, a.privilege_type, NULL "
        "  FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace, "
        "       pg_catalog.aclexplode(c.relacl) a "
        " WHERE a.grantee IN ('orvex_user'::regrole, 0) AND " + std::string(esquemas) +
        " UNION ALL "
        "SELECT n.nspname || '.' || c.relname, a.privilege_type, t.attname "
        "  FROM pg_catalog.pg_attribute t JOIN pg_catalog.pg_class c ON c.oid = t.attrelid "
        "  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace, pg_catalog.aclexplode(t.attacl) a "
        " WHERE a.grantee IN ('orvex_user'::regrole, 0) AND " + std::string(esquemas));
    for (int i = 0; i < r.rows(); ++i) {
        if (r.value(i, 2)) coluna[*r.value(i, 0)][*r.value(i, 1)].insert(*r.value(i, 2));
        else tabela[*r.value(i, 0)].insert(*r.value(i, 1));
    }
    const auto tem = [&](const std::string& rel, const std::string& priv, const std::string& col) {
        if (tabela[rel].count(priv)) return true;
        auto& cs = coluna[rel][priv];
        return col.empty() ? !cs.empty() : cs.count(col) > 0;
    };

    // Every need is granted.
    std::vector<std::string> faltam;
    for (const std::string& rel : n.leitura)
        if (!tem(rel, "SELECT", "")) faltam.push_back("GRANT SELECT ON " + rel + "  -- " + n.origem["SELECT " + rel]);
    for (const auto& [rel, cols] : n.insercao)
        for (const std::string& c : cols)
            if (!tem(rel, "INSERT", c)) faltam.push_back("GRANT INSERT (" + c + ") ON " + rel + "  -- " + n.origem["INSERT " + rel + "." + c]);
    for (const auto& [rel, cols] : n.alteracao)
        for (const std::string& c : cols)
            if (!tem(rel, "UPDATE", c)) faltam.push_back("GRANT UPDATE (" + c + ") ON " + rel + "  -- " + n.origem["UPDATE " + rel + "." + c]);
    for (const std::string& rel : n.exclusao)
        if (!tem(rel, "DELETE", "")) faltam.push_back("GRANT DELETE ON " + rel + "  -- " + n.origem["DELETE " + rel]);
    for (const std::string& rel : n.trava)
        if (!tem(rel, "UPDATE", "")) faltam.push_back("GRANT UPDATE (<a column>) ON " + rel + "  -- lock: " + n.origem["LOCK " + rel]);
    for (const std::string& rel : n.travaTabela)
        if (!tabela[rel].count("UPDATE")) faltam.push_back("GRANT UPDATE ON " + rel + "  -- " + n.origem["LOCK TABLE " + rel]);
    for (const std::string& rel : n.uso)
        if (!tem(rel, "USAGE", "")) faltam.push_back("GRANT USAGE ON SEQUENCE " + rel + "  -- " + n.origem["USAGE " + rel]);
    for (const std::string& f : faltam) ADD_FAILURE() << "a statement lacks its right: " << f;

    // Every grant is needed.
    const auto todas = [&](const std::string& rel, const std::map<std::string, std::set<std::string>>& m) {
        auto it = m.find(rel);
        if (it == m.end()) return false;
        for (const std::string& c : relacoes[rel].colunas)
            if (!it->second.count(c)) return false;
        return true;
    };
    for (const auto& [rel, privs] : tabela) {
        for (const std::string& p : privs) {
            const bool precisa = (p == "SELECT" && n.leitura.count(rel)) || (p == "DELETE" && n.exclusao.count(rel)) ||
                                 (p == "USAGE" && n.uso.count(rel)) || (p == "INSERT" && todas(rel, n.insercao)) ||
                                 (p == "UPDATE" && (todas(rel, n.alteracao) || n.travaTabela.count(rel)));
            if (!precisa) ADD_FAILURE() << "a right no statement needs: " << p << " ON " << rel;
        }
    }
    for (const auto& [rel, porPriv] : coluna) {
        for (const auto& [p, cols] : porPriv) {
            for (const std::string& c : cols) {
                bool precisa = false;
                if (p == "SELECT") precisa = n.leitura.count(rel) > 0;
                if (p == "INSERT") precisa = n.insercao.count(rel) && n.insercao.at(rel).count(c);
                if (p == "UPDATE")
                    precisa = (n.alteracao.count(rel) && n.alteracao.at(rel).count(c)) ||
                              (n.trava.count(rel) && !n.alteracao.count(rel) && cols.size() == 1);
                if (!precisa) ADD_FAILURE() << "a right no statement needs: " << p << " (" << c << ") ON " << rel;
            }
        }
    }
}

}  // namespace
