// pkg_erro.mensagem_erro: raw error texts, as the server and the module produce them, to user messages.
#include "orvex_testdb/gtest.h"

using orvex::testdb::Connection;

namespace {

// Provokes real errors on a test database, captures their text with error_of and compares the
// mapping function's answer, word for word, with the sentence a user should see. Every check goes
// through one helper that binds the raw text as a parameter. The server-error test builds a
// scratch table that a second session can also see and adds a row to the list of constraint
// messages, so it has to remove both at its end. The other test needs no tables and passes literal
// texts.
class PkgErro : public orvex::testdb::DatabaseTest {
protected:
    // An absent raw text is bound as SQL NULL and a NULL answer comes back as nullopt, so callers
    // can check for no message too. Binding lets quotes and line breaks through without escaping.
    static std::optional<std::string> mensagem(const Connection& c, const std::optional<std::string>& raw) {
        return c.scalar("select pkg_erro.mensagem_erro($1) mensagem from dual", {raw});
    }
};

TEST_F(PkgErro, ServerErrorsBecomePortugueseMessages) {
    Connection c = db().connect();
    // The constraints carry names because the messages quote them or look them up. The limits are
    // easy to break: 'abcdef' has six characters for varchar(5), and 1000 is above the 999 that
    // numeric(3,0) holds. The self-reference yields both foreign-key errors from one table.
    db().superuser().exec("create table public.erro_teste ("
           " id numeric constraint erro_teste_pk primary key,"
           " nome varchar(5) not null,"
           " valor numeric(3,0) constraint erro_teste_valor_ck check (valor > 0),"
           " ref numeric constraint erro_teste_ref_fk references public.erro_teste (id));"
           " grant select, insert, update, delete on public.erro_teste to orvex_user");
    // Row 2 refers to row 1, which is what makes deleting row 1 fail.
    c.exec("insert into public.erro_teste values (1, 'um', 1, null), (2, 'dois', 2, 1)");

    // Each statement is expected to fail, so the table keeps its two rows and id 3 can be reused
    // from case to case.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"insert into public.erro_teste values (1, 'x', 1, null)", "Registro já cadastrado (id = 1)."},
        {"delete from public.erro_teste where id = 1",
         "O registro não pode ser excluído nem alterado: existem registros ligados a ele (erro_teste)."},
        {"insert into public.erro_teste values (3, 'x', 1, 99)",
         "Registro relacionado não encontrado (ref = 99 não existe em erro_teste)."},
        {"insert into public.erro_teste values (3, null, 1, null)", "O campo NOME deve ser preenchido."},
        {"insert into public.erro_teste values (3, 'x', -1, null)",
         "Valor inválido: a regra erro_teste_valor_ck não foi atendida."},
        // Too long for its column: the column named, the server's text kept after the message.
        {"insert into public.erro_teste values (3, 'abcdef', 1, null)",
         "O campo NOME aceita no máximo 5 caracteres.\nvalue too long for type character varying(5)"},
        {"update public.erro_teste set nome = 'abcdef' where id = 1",
         "O campo NOME aceita no máximo 5 caracteres.\nvalue too long for type character varying(5)"},
        {"insert into public.erro_teste values (3, 'x', 1000, null)",
         "Número maior que o permitido para o campo VALOR.\nnumeric field overflow\nA field with precision 3, scale 0 "
         "must round to an absolute value less than 10^3."},
        {"select 'ab' like 'a\\'", "O texto de pesquisa não pode terminar com a barra invertida (\\).\n"
                                   "LIKE pattern must not end with escape character"},
        // Any other message of the server's own: a Portuguese line, then the server's text.
        {"select funcao_que_nao_existe(1)",
         "O banco de dados recusou a operação.\nfunction funcao_que_nao_existe(integer) does not exist"},
        {"select 'abc'::numeric", "Número inválido: \"abc\"."},
        {"select '31/02/2026'::timestamp", "Data inválida: \"31/02/2026\"."},
        {"select 'ontem'::date", "Data inválida: \"ontem\"."},
        {"select 1/0", "Divisão por zero."},
        {"select * from nao_existe", "Tabela ou visão não encontrada no banco de dados: nao_existe."},
        // A routine's own message comes through without the call's context lines.
        {"CALL pkg_ficha_tecnica.copiar(-1, 'x')", "Ficha técnica de origem não encontrada (id -1)."},
    };
    for (const auto& [sql, expected] : cases) {
        // As the module passes it: the statement that failed on a last line.
        const std::string raw = c.error_of(sql) + "\nSTATEMENT:  " + sql;
        EXPECT_EQ(mensagem(c, raw), expected) << raw;
    }

    // The rights check runs as orvex_user until RESET ROLE; the mapping call below runs as the
    // login again.
    c.exec("SET ROLE orvex_user");
    const std::string denied = c.error_of("select * from orvex_sessao.orvex_session");
    c.exec("RESET ROLE");
    EXPECT_EQ(mensagem(c, denied), "Usuário sem permissão para esta operação.");

    // A row another session holds.
    Connection other = db().connect();
    other.exec("BEGIN");
    other.exec("update public.erro_teste set nome = 'x' where id = 2");
    // One thread drives both sessions, so without a timeout this update would wait forever for a
    // ROLLBACK that is issued only later.
    c.exec("SET lock_timeout = '50ms'");
    EXPECT_EQ(mensagem(c, c.error_of("update public.erro_teste set nome = 'y' where id = 2")),
              "Registro em uso por outro usuário. Tente novamente.");
    c.exec("RESET lock_timeout");
    // Ends the row lock; the DROP TABLE below needs the table free of other sessions' locks.
    other.exec("ROLLBACK");

    // A listed constraint shows its own message.
    db().superuser().exec("insert into orvex.mensagem_restricao values ('ERRO_TESTE_PK', 'Código já usado por outro registro.')");
    // The list holds the name in capitals while the constraint is lower case, so the match ignores
    // case. The listed text replaces the general "Registro já cadastrado" sentence.
    EXPECT_EQ(mensagem(c, c.error_of("insert into public.erro_teste values (2, 'x', 1, null)")),
              "Código já usado por outro registro.");
    db().superuser().exec("drop table public.erro_teste");
    db().superuser().exec("delete from orvex.mensagem_restricao");
}

TEST_F(PkgErro, OtherTextsAreKeptWhole) {
    Connection& c = db().connection();
    // Only the outer blanks and line ends go; the carriage return inside the text stays.
    EXPECT_EQ(mensagem(c, "  Erro ao comunicar com o WebHooks \r{\"status\":\"Erro\"}\n"),
              "Erro ao comunicar com o WebHooks \r{\"status\":\"Erro\"}");
    EXPECT_EQ(mensagem(c, "Produto não foi encontrado, Verifique."), "Produto não foi encontrado, Verifique.");
    // The code prefix and the trailing ORA-06512 line are both dropped.
    EXPECT_EQ(mensagem(c, "ORA-20001: Produto bloqueado para movimentação.\nORA-06512: at line 3"),
              "Produto bloqueado para movimentação.");
    EXPECT_EQ(mensagem(c, "server closed the connection unexpectedly\n\tThis probably means the server "
                          "terminated abnormally"),
              "Conexão com o banco de dados perdida. Feche a janela e conecte novamente.");
    // A text of nothing but white space counts as no message.
    EXPECT_EQ(mensagem(c, " \r\n "), std::nullopt);
    EXPECT_EQ(mensagem(c, std::nullopt), std::nullopt);
}

}  // namespace
