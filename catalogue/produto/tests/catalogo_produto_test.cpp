// The product record on the database: orvex_ven.v_produto's columns held to the record's column
// table (ColunasProduto.cpp), the product list's query with its parameters and search columns,
// the record's update statements with cached updates, the labels view, the technical-sheet
// revision, the approval state of the latest block-history row, and the plan of the list's first
// page.
#include <QStringList>

#include <map>
#include <set>

#include "catalogue/produto/ColunasProduto.h"
#include "catalogue/produto/ProdutoDados.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "orvex_testdb/gtest.h"

using orvex::testdb::Connection;

namespace {

// The record's columns, in the order the record reads them (the column table's select).
QStringList ColunasProduto() {
    // em is a set of flags, so a column may serve several uses; those with the Leitura bit are
    // taken, in table order. The view test compares them by position, so the order matters as much
    // as the names.
    QStringList colunas;
    for (const produto::colunas::Coluna& c : produto::colunas::Todas())
        if (c.em & produto::colunas::Leitura) colunas << QString::fromLatin1(c.campo);
    return colunas;
}

// The search columns of the product list, written unqualified into its query.
const char* const kColunasPesquisa[] = {
    "codigo_produto", "descricao_produto", "codigo_familia", "familia", "codigo_grupo", "grupo", "codigo_ncm",
    "codigo_barra_produto", "Classificacao_Fiscal_Produto", "data_criacao_produto", "usuario_criacao_produto",
    "data_alteracao_produto", "usuario_alteracao_produto",
};

// This must equal the text in the list's query character for character: ComPesquisa removes it by
// plain replacement, and the view test requires the query's last line to end with it.
const QString kOrdem = QStringLiteral("ORDER BY TO_NUMBER(V.CODIGO_PRODUTO)");

// Tests write rows through the suite's connection and read them through the data module's queries.
// Each test takes its own range of codes (1001 to 1005, 2001 and 2002, 3001 and so on), so keys do
// not collide and a check can ignore rows outside its range.
class CatalogoProduto : public orvex::testdb::DatabaseTest {
protected:
    // Adds the parent rows that the tests' products point to. The base class sets up first, and
    // without a database the function returns before db() is used for any write.
    static void SetUpTestSuite() {
        DatabaseTest::SetUpTestSuite();
        if (!orvex::testdb::TestDatabase::available()) return;
        Connection& c = db().connection();
        // The product's writes take a product right on the server too.
        db().superuser().exec("insert into orvex_ven.permissao_produto (usuario, pesquisa_desenvolvimento, fiscal) "
                              "values ('" + db().login() + "', 1, 1)");
        c.exec("insert into orvex_fis.empresa (codigo_empresa, razao_social) values (1, 'EMPRESA')");
        // the products' keys the suite gives are ones the sequence has given
        db().superuser().exec("SELECT pg_catalog.setval('orvex_ven.sq_produto', 100000)");
        c.exec("insert into orvex_mat.familia (codigo_familia, nome) values (77, 'BOVINOS RESFRIADOS')");
        // Produto writes family 77, group 5 and classification 1 into each product, so these keys
        // and the helper's insert must change together.
        c.exec("insert into orvex_mat.grupo (codigo_familia, codigo_grupo, nome) values (77, 5, 'CORTES NOBRES')");
        c.exec("insert into orvex_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_classificacao, codigo_ncm, "
               "descricao) values (1, '0201.30', '02013000', 'carnes desossadas de bovino, frescas ou refrigeradas')");
        c.exec("insert into orvex_ven.embalagem (id_embalagem, descricao, peso) values (1, 'BANDEJA', 0.025)");
        c.exec("insert into orvex_ven.layout_exp (id_layout_exp, descricao) values (1, 'ETIQUETA INTERNA 10X10'), "
               "(2, 'TESTEIRA PADRÃO')");
        c.exec("insert into orvex_pcp.idioma (id_idioma, descricao) values (1, 'PORTUGUÊS')");
        c.exec("insert into orvex_ven.categoria_sif (id_categoria_sif, descricao) values (1, 'CARNE BOVINA')");
        // The yield family is reached through the group: a product with id_grupo 1 leads to
        // id_familia 1, whose code 3 and description give the "3 - DESOSSA" expected further down.
        c.exec("insert into orvex_pcp.familia (id_familia, codigo_familia, descricao) values (1, 3, 'DESOSSA')");
        c.exec("insert into orvex_pcp.grupo (id_grupo, codigo_grupo, descricao, id_familia) values (1, 'G1', 'TRASEIRO', 1)");
    }

    // A skip or a fatal failure in the base SetUp ends only that function, so it has to be tested
    // here before conn() is used. The database receives its connection before the data module is
    // created.
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFailure()) return;
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->SetHandle(conn());
        dados = std::make_unique<TProdutoDados>();
    }
    // This runs even when SetUp stopped early, hence the check for a null database. The data
    // module goes before the database it reads from, and a transaction left open by an exception
    // in the test is rolled back before the next test.
    void TearDown() override {
        dados.reset();
        if (database && database->InTransaction()) database->Rollback();
        database.reset();
    }

    // A product with its material; the code is also the sequence.
    static void Produto(int codigo, const std::string& descricao, int material = 0) {
        // $1 fills both the sequence and the code. A material of 0 means the same number as the
        // code, and the bar code is "789" plus the code: 3001 gets 7893001.
        db().connection().exec(
            "insert into orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, "
            "codigo_familia, codigo_grupo, id_classificacao_fiscal, codigo_barra) values ($1, $1, $2, $3, 77, 5, 1, $4)",
            {std::to_string(codigo), std::to_string(material ? material : codigo), descricao,
             "789" + std::to_string(codigo)});
    }
    // A block-history row, inserted as the block operation does: without a column list.
    static void Historico(int material, const char* tipo, const char* situacao) {
        // The values go by position, so they must follow the table's column order. Each call takes
        // the next sequence number as its id, so the order of calls is the order of the history. A
        // null situacao is stored as SQL NULL.
        db().connection().exec(
            "INSERT INTO ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL (SELECT nextval('orvex_mat.sq_historico_bloqueio_material'), "
            "$1::numeric, sysdate(), 'motivo', $2, session_user, 1, $3, NULL, NULL, 'A', 1)",
            {std::to_string(material), tipo, situacao ? std::optional<std::string>(situacao) : std::nullopt});
    }

    // ativo is T for all, B for blocked or D for unblocked, and situacao filters only when
    // workflow is 1. Closing first makes Open run the query again with the new values. Any other
    // parameter, such as a search value, must be set by the caller beforehand.
    void AbreLista(const QString& ativo, int workflow, const QString& situacao) {
        dados->Q_Produto.Close();
        dados->Q_Produto.ParamByName(QStringLiteral("ATIVO")).SetAsString(ativo);
        dados->Q_Produto.ParamByName(QStringLiteral("UTILIZA_WORKFLOW")).SetAsInteger(workflow);
        dados->Q_Produto.ParamByName(QStringLiteral("SITUACAO_APROVACAO_HISTORICO")).SetAsString(situacao);
        dados->Q_Produto.Open();
    }
    // The listed codes between two bounds, in the list's order.
    QStringList Codigos(int de, int ate) {
        // Reads the list to its end and keeps the codes in the order met, so comparing the joined
        // result checks the sorting as well as the filter.
        QStringList out;
        db::Query& q = dados->Q_Produto;
        for (q.First(); !q.Eof(); q.Next()) {
            const int c = q.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsInteger();
            if (c >= de && c <= ate) out << QString::number(c);
        }
        return out;
    }
    // The list's text with a search condition, as the list window builds it.
    static QString ComPesquisa(const QString& sql, const QString& condicao) {
        // A condition added after ORDER BY would be a syntax error, so the order clause is taken
        // out, the condition appended, and the clause put back last. The condition starts with
        // AND, so the remaining text must end inside a WHERE clause.
        QStringList linhas = sql.split(QLatin1Char('\n'));
        for (QString& l : linhas) l.replace(kOrdem, QString());
        linhas << QStringLiteral(" AND ") + condicao << QStringLiteral(" ") + kOrdem + QStringLiteral(" ");
        return linhas.join(QLatin1Char('\n'));
    }
    // What a second connection, which sees only committed rows, reads.
    static std::optional<std::string> Gravado(const std::string& sql) {
        // A new connection is opened for each call, so a value found here proves that the write
        // was committed. Results are text: a count of none is "0" and a true boolean is "t".
        Connection outra = db().connect();
        return outra.scalar(sql);
    }

    // The data module is declared after the database, so it is also destroyed first if TearDown
    // has not already released it.
    std::unique_ptr<db::Database> database;
    std::unique_ptr<TProdutoDados> dados;
};

// Checks the same column order twice, in the view as the server reports it and in the fields of
// the opened list. A column added to the view for the record has to be placed in the column table
// at the same position.
TEST_F(CatalogoProduto, ViewGivesTheRecordColumnsInOrderThenTheSearchColumns) {
    const orvex::testdb::Result r = db().connection().exec(
        "select column_name from information_schema.columns where table_schema = 'orvex_ven' "
        "and table_name = 'v_produto' order by ordinal_position");
    const QStringList registro = ColunasProduto();
    const int n = int(registro.size());
    // Fatal on purpose: the loop below reads the first n rows and would run past the result if the
    // view had fewer columns.
    ASSERT_GE(r.rows(), n);
    // PostgreSQL folds unquoted names to lower case, so the table's names are lowered before they
    // are compared.
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(*r.value(i, 0), registro[i].toLower().toStdString())
            << "v_produto's column " << i + 1 << " is not the column table's " << registro[i].toStdString();
    // The search columns may stand anywhere in the view, so they are looked up in a set. They too
    // are lowered, since one of them is written in mixed case.
    std::set<std::string> colunas;
    for (int i = 0; i < r.rows(); ++i) colunas.insert(*r.value(i, 0));
    for (const char* c : kColunasPesquisa)
        EXPECT_TRUE(colunas.count(QString::fromLatin1(c).toLower().toStdString())) << c;

    // The list's record: the same columns first, the derived ones after them.
    AbreLista(QStringLiteral("T"), 0, QStringLiteral("A"));
    // These must be in the order the list's query selects them. The field count is compared
    // exactly, so a column added to the query needs an entry here.
    const QStringList derivadas = {
        "DESCRICAO_SITUACAO", "CODIGO_INSPECAO", "DESCRICAO_CERTIFICADO_INSPECAO", "DESCRICAO_LAYOUT_ETQ_INTERNA",
        "CODIGO_CAMARA", "DESCRICAO_CAMARA", "DESCRICAO_ENDERECO", "CODIGO_ENDERECO", "DESC_FAMILIA_RENDIMENTO",
        "DESCRICAO_TESTEIRA_PADRAO", "DESCRICAO_TESTEIRA_SECUND", "DESCRICAO_TESTEIRA_INTERNA",
        "DESCRICAO_TESTEIRA_PALLET", "DESCRICAO_IDIOMA", "DESCRICAO_SOLICITACAO_WORKFLOW",
        "DESCRICAO_SITUACAO_APROVACAO", "DESCRICAO_CATEGORIA_SIF", "DESCRICAO_CODIGO_MATERIAL",
        "DESCRICAO_GRUPO_PICKING", "DESCRICAO_PADRAO"};
    ASSERT_EQ(dados->Q_Produto.FieldCount(), n + derivadas.size());
    for (int i = 0; i < n; ++i) EXPECT_EQ(dados->Q_Produto.FieldAt(i).FieldName(), registro[i]) << i + 1;
    for (int i = 0; i < derivadas.size(); ++i)
        EXPECT_EQ(dados->Q_Produto.FieldAt(n + i).FieldName(), derivadas[i]) << n + 1 + i;
    EXPECT_EQ(dados->Q_Produto.FieldByName(QStringLiteral("CODIGO_PRODUTO")).DataType(), db::FieldType::Float);
    // ComPesquisa depends on this: the order clause closes the query, so a condition can be put
    // just before it.
    EXPECT_TRUE(dados->Q_Produto.SQL.Lines().endsWith(QStringLiteral(" ") + kOrdem));
}

// The history of each product is built so that the block state and the approval state differ. An
// unblock that is waiting (1003) or refused (1004) leaves the product blocked; only an approved
// one (1005) frees it.
TEST_F(CatalogoProduto, ListFiltersByBlockStateAndApprovalState) {
    // 1001 never blocked; 1002 blocked; 1003 unblock waiting; 1004 unblock refused; 1005 unblocked
    // after approval.
    for (int c = 1001; c <= 1005; ++c) Produto(c, "PRODUTO " + std::to_string(c));
    Historico(1002, "B", "A");
    Historico(1003, "B", "A");
    Historico(1003, "D", "P");
    Historico(1004, "B", "A");
    Historico(1004, "D", "R");
    Historico(1005, "B", "A");
    Historico(1005, "D", "A");
    struct Caso {
        const char* ativo;
        int workflow;
        const char* situacao;
        const char* codigos;
    };
    // With the workflow on, the approval state narrows the list further. 1001 has no history and
    // counts as approved, so it appears under T and A. D with R is empty because a refused unblock
    // leaves its product blocked.
    const Caso casos[] = {
        {"T", 0, "A", "1001 1002 1003 1004 1005"},  // without the workflow every approval state
        {"T", 0, "P", "1001 1002 1003 1004 1005"},
        {"B", 0, "A", "1002 1003 1004"},
        {"D", 0, "A", "1001 1005"},
        {"T", 1, "A", "1001 1002 1005"},
        {"T", 1, "P", "1003"},
        {"T", 1, "R", "1004"},
        {"B", 1, "A", "1002"},
        {"B", 1, "P", "1003"},
        {"D", 1, "A", "1001 1005"},
        {"D", 1, "R", ""},
    };
    for (const Caso& k : casos) {
        AbreLista(QString::fromLatin1(k.ativo), k.workflow, QString::fromLatin1(k.situacao));
        EXPECT_EQ(Codigos(1001, 1005).join(QLatin1Char(' ')), QString::fromLatin1(k.codigos))
            << k.ativo << " " << k.workflow << " " << k.situacao;
    }

    // The derived texts of the state.
    AbreLista(QStringLiteral("T"), 0, QStringLiteral("A"));
    // Each text joins block state, approval state and whether a request is waiting. Only 1003,
    // whose latest row is an unblock in state P, shows "Sim".
    const std::map<int, QString> esperado = {
        {1001, QStringLiteral("Desbloqueado/Aprovado/Não")}, {1002, QStringLiteral("Bloqueado/Aprovado/Não")},
        {1003, QStringLiteral("Bloqueado/Pendente/Sim")}, {1004, QStringLiteral("Bloqueado/Reprovado/Não")},
        {1005, QStringLiteral("Desbloqueado/Aprovado/Não")}};
    for (const auto& [codigo, texto] : esperado) {
        // The lambda below reads the current record, so a failed Locate must stop the test rather
        // than let it compare another product's texts.
        ASSERT_TRUE(dados->Q_Produto.Locate(QStringLiteral("CODIGO_PRODUTO"), codigo));
        auto f = [&](const char* n) { return dados->Q_Produto.FieldByName(QString::fromLatin1(n)).AsString(); };
        EXPECT_EQ(f("DESCRICAO_SITUACAO") + "/" + f("DESCRICAO_SITUACAO_APROVACAO") + "/" +
                      f("DESCRICAO_SOLICITACAO_WORKFLOW"),
                  texto)
            << codigo;
    }
}

// Product 2001 has the optional links that the cases read, while 2002 has little more than its own
// bar code row. The pair shows each derived text both filled and in its fallback form.
TEST_F(CatalogoProduto, DerivedColumnsOfTheList) {
    Produto(2001, "ALCATRA", 92001);  // its internal material code differs from its code
    Produto(2002, "MAMINHA");
    Connection& c = db().connection();
    // The bar code rows go in before the products point to them. padrao '13' is shown as "GTIN-13"
    // and a null one as "Uso Interno".
    c.exec("insert into orvex_ven.produto_ean (id_produto_ean, sequencial_produto, codigo_empresa, codigo_ean, padrao) "
           "values (1, 2001, 1, '7891000020011', '13'), (2, 2002, 1, 'X1', null)");
    // sequencial_produto - 2000 gives 1 for product 2001, the id of its bar code row inserted
    // above.
    c.exec("update orvex_ven.produto set id_produto_ean = sequencial_produto - 2000, id_embalagem = 1, "
           "id_layout_etq_interna = 1, id_layout_test_padrao = 2, id_idioma_etiqueta = 1, id_categoria_sif = 1, "
           "id_grupo = 1 where sequencial_produto = 2001");
    c.exec("update orvex_ven.produto set id_produto_ean = 2 where sequencial_produto = 2002");
    AbreLista(QStringLiteral("T"), 0, QStringLiteral("A"));
    struct Caso {
        int codigo;
        const char* campo;
        const char* valor;
    };
    // Some expected values look odd but are exact: the packaging weight starts with a space, and
    // 2002, which has no yield group, still shows the " - " separator between two empty parts. The
    // classification text comes back in upper case though it was stored in lower case.
    // "descricao_padrao" in lower case also shows that fields are found whatever the case of the
    // name.
    const Caso casos[] = {
        {2001, "DESCRICAO_CODIGO_MATERIAL", "Código Material (Interno): 92001"},
        {2002, "DESCRICAO_CODIGO_MATERIAL", ""},
        {2001, "descricao_padrao", "GTIN-13"},
        {2002, "descricao_padrao", "Uso Interno"},
        {2001, "DESCRICAO_PESO_EMBALAGEM", " 0.025 (BANDEJA)"},
        {2001, "DESCRICAO_LAYOUT_ETQ_INTERNA", "ETIQUETA INTERNA 10X10"},
        {2001, "DESCRICAO_TESTEIRA_PADRAO", "TESTEIRA PADRÃO"},
        {2001, "DESCRICAO_IDIOMA", "PORTUGUÊS"},
        {2001, "DESCRICAO_CATEGORIA_SIF", "CARNE BOVINA"},
        {2001, "DESC_FAMILIA_RENDIMENTO", "3 - DESOSSA"},
        {2002, "DESC_FAMILIA_RENDIMENTO", " - "},
        {2001, "FAMILIA", "BOVINOS RESFRIADOS"},
        {2001, "GRUPO", "CORTES NOBRES"},
        {2001, "CODIGO_NCM", "02013000"},
        {2001, "DESCRICAO_CLASSIFICACAO", "CARNES DESOSSADAS DE BOVINO, FRESCAS OU REFRIGERADAS"},
        {2001, "DESCRICAO_MATERIAL", "ALCATRA"},
    };
    for (const Caso& k : casos) {
        ASSERT_TRUE(dados->Q_Produto.Locate(QStringLiteral("CODIGO_PRODUTO"), k.codigo));
        EXPECT_EQ(dados->Q_Produto.FieldByName(QString::fromLatin1(k.campo)).AsString(), QString::fromUtf8(k.valor))
            << k.codigo << " " << k.campo;
    }
}

// Each case is one search the list can make, and each must find product 3001. The conditions cover
// contains, starts with, ends with, equals and differs, on text, code and date columns alike.
TEST_F(CatalogoProduto, EverySearchColumnTakesLikeAndTheOperators) {
    Produto(3001, "PICANHA MATURADA");
    // The group already is 5; the update is there to give the row the change date and user that
    // the last cases search by.
    db().connection().exec("update orvex_ven.produto set codigo_grupo = 5 where sequencial_produto = 3001");
    // The row's own days (midnight may fall between the insert, the update and this read).
    const auto dia = [&](const std::string& coluna) {
        return *db().connection().scalar("select to_char(" + coluna + ", 'DD/MM/YYYY') from orvex_ven.produto "
                                         "where sequencial_produto = 3001");
    };
    const std::string criacao = dia("data_criacao"), alteracao = dia("data_alteracao");
    const std::string login = *db().connection().scalar("select upper(session_user)");
    struct Caso {
        const char* coluna;
        const char* condicao;  // after the column
        std::string valor;
    };
    // Every value is bound as text, even for codes and dates, so the view's columns must compare
    // with text. Dates are matched as DD/MM/YYYY: criacao.substr(3) drops the day and its slash,
    // turning 05/03/2024 into 03/2024 for the ends-with search.
    const std::vector<Caso> casos = {
        {"codigo_produto", "LIKE '%' || :VALOR_PESQUISA || '%'", "300"},
        {"codigo_produto", "= :VALOR_PESQUISA", "3001"},
        {"descricao_produto", "LIKE :VALOR_PESQUISA || '%'", "PICANHA"},
        {"descricao_produto", "LIKE '%' || :VALOR_PESQUISA", "MATURADA"},
        {"codigo_familia", "LIKE '%' || :VALOR_PESQUISA || '%'", "77"},
        {"familia", "LIKE '%' || :VALOR_PESQUISA || '%'", "RESFRIADOS"},
        {"codigo_grupo", "= :VALOR_PESQUISA", "5"},
        {"grupo", "LIKE '%' || :VALOR_PESQUISA || '%'", "NOBRES"},
        {"codigo_ncm", "LIKE :VALOR_PESQUISA || '%'", "0201"},
        {"codigo_barra_produto", "= :VALOR_PESQUISA", "7893001"},
        {"Classificacao_Fiscal_Produto", "LIKE '%' || :VALOR_PESQUISA || '%'", "0201.3"},
        {"data_criacao_produto", "= :VALOR_PESQUISA", criacao},
        {"data_criacao_produto", "LIKE '%' || :VALOR_PESQUISA", criacao.substr(3)},
        {"usuario_criacao_produto", "LIKE '%' || :VALOR_PESQUISA || '%'", login},
        {"data_alteracao_produto", "= :VALOR_PESQUISA", alteracao},  // changed by the update above
        {"usuario_alteracao_produto", "<> :VALOR_PESQUISA", "ninguem"},
    };
    // Each case starts from this untouched text. Building on the query of the case before would
    // pile up the conditions.
    const QString original = dados->Q_Produto.SQL.Text();
    for (const Caso& k : casos) {
        dados->Q_Produto.Close();
        dados->Q_Produto.SQL.SetText(
            ComPesquisa(original, QString::fromLatin1(k.coluna) + QLatin1Char(' ') + QString::fromLatin1(k.condicao)));
        // The parameter exists once the new text is set, and AbreLista opens the query, so the
        // value must be given between the two.
        dados->Q_Produto.ParamByName(QStringLiteral("VALOR_PESQUISA")).SetAsString(QString::fromStdString(k.valor));
        AbreLista(QStringLiteral("T"), 0, QStringLiteral("A"));
        EXPECT_EQ(Codigos(3001, 3001).join(QLatin1Char(' ')), QStringLiteral("3001")) << k.coluna << " " << k.condicao;
    }
}

// Insert, update and delete each follow the same path: Post or Delete changes only the cache,
// ApplyUpdates sends the statements inside the transaction, Commit makes them permanent, and
// CommitUpdates then clears the pending changes. Gravado checks the result after each round.
TEST_F(CatalogoProduto, ProductInsertedUpdatedAndDeletedThroughCachedUpdates) {
    AbreLista(QStringLiteral("T"), 0, QStringLiteral("A"));
    db::Query& q = dados->Q_Produto;
    auto campo = [&](const char* n) -> db::Field& { return q.FieldByName(QString::fromLatin1(n)); };
    q.Append();
    // The test gives the keys itself. They stay below the 100000 that SetUpTestSuite sets the
    // sequence to, so the server sees them as numbers already handed out.
    campo("SEQUENCIAL_PRODUTO").SetAsInteger(4001);
    campo("CODIGO_PRODUTO").SetAsInteger(4001);
    campo("CODIGO_MATERIAL").SetAsInteger(4001);
    campo("DESCRICAO_PRODUTO").SetAsString(QStringLiteral("FRALDINHA"));
    campo("CODIGO_UNIDADE_MEDIDA").SetAsString(QStringLiteral("KG"));
    campo("CODIGO_FAMILIA").SetAsString(QStringLiteral("77"));
    campo("CODIGO_GRUPO").SetAsString(QStringLiteral("5"));
    campo("PESO_BRUTO").SetAsFloat(1.25);
    campo("CONVERTE_CAIXA").SetAsString(QStringLiteral("A"));
    campo("TIPO_PECA").SetAsInteger(3);
    campo("OBSERVACAO").SetAsString(QStringLiteral("Embalado a vácuo"));
    campo("DIAS_VALIDADE").SetAsInteger(45);
    q.Post();
    database->StartTransaction();
    q.ApplyUpdates();
    database->Commit();
    q.CommitUpdates();
    // The type P and the zeros for situation, approving user, rate and incubation were not set
    // above, so they are filled in by the save. concat_ws leaves out nulls, so a column stored as
    // null would shorten the text and fail the comparison.
    EXPECT_EQ(Gravado("select concat_ws('|', codigo_produto, descricao, tipo, situacao, usuario_aprovacao, aliquota_icms, "
                      "dias_validade, dias_incubacao, codigo_familia, codigo_grupo, peso_bruto, converte_caixa, "
                      "tipo_peca, observacao) from orvex_ven.produto where sequencial_produto = 4001"),
              "4001|FRALDINHA|P|0|0|0|45|0|77|5|1.25|A|3|Embalado a vácuo");
    // The save of the product also has to leave a material row carrying the product's description.
    EXPECT_EQ(Gravado("select nome from orvex_mat.material where codigo_material = 4001"), "FRALDINHA");

    // The record is found again by its sequence, which stays the same when the code changes, as it
    // does in this edit.
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 4001));
    q.Edit();
    campo("DESCRICAO_PRODUTO").SetAsString(QStringLiteral("FRALDINHA BOVINA"));
    // A cleared validity is expected back as 0, the same as one that was never filled in.
    campo("DIAS_VALIDADE").Clear();
    campo("CODIGO_PRODUTO").SetAsInteger(4011);  // the code may change; the sequence is the key
    q.Post();
    database->StartTransaction();
    q.ApplyUpdates();
    database->Commit();
    q.CommitUpdates();
    // The code becomes 4011 while the material stays 4001: changing a product's code does not move
    // it to another material. The two final t values show that the change's user and time were
    // recorded.
    EXPECT_EQ(Gravado("select concat_ws('|', codigo_produto, codigo_material, descricao, tipo, aliquota_icms, "
                      "dias_validade, usuario_alteracao is not null, data_alteracao is not null) "
                      "from orvex_ven.produto where sequencial_produto = 4001"),
              "4011|4001|FRALDINHA BOVINA|P|0|0|t|t");

    ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 4001));
    q.Delete();
    database->StartTransaction();
    q.ApplyUpdates();
    database->Commit();
    q.CommitUpdates();
    EXPECT_EQ(Gravado("select count(*) from orvex_ven.produto where sequencial_produto = 4001"), "0");
}

// Covers a field left untouched against one set to 0 explicitly; both must be stored as 0. The
// records are posted one after another and applied in a single transaction, so this also exercises
// several pending inserts at once.
TEST_F(CatalogoProduto, MissingRateAndValidityAreStoredAsZero) {
    // An empty optional means the field is not assigned at all, so it reaches the save as null.
    struct Caso {
        std::optional<double> aliquota, validade, incubacao;
        const char* gravado;
    };
    // (The ICMS rate is a column no login gives a value other than 0: the server refuses it.)
    const Caso casos[] = {
        {std::nullopt, std::nullopt, std::nullopt, "0|0|0"},
        {std::nullopt, 30, 2, "0|30|2"},
        {0, 0, 0, "0|0|0"},
        {0, std::nullopt, 1, "0|0|1"},
    };
    AbreLista(QStringLiteral("T"), 0, QStringLiteral("A"));
    db::Query& q = dados->Q_Produto;
    int seq = 4100;
    for (const Caso& k : casos) {
        ++seq;
        q.Append();
        q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetAsInteger(seq);
        q.FieldByName(QStringLiteral("CODIGO_PRODUTO")).SetAsInteger(seq);
        q.FieldByName(QStringLiteral("CODIGO_MATERIAL")).SetAsInteger(seq);
        q.FieldByName(QStringLiteral("DESCRICAO_PRODUTO")).SetAsString(QStringLiteral("PRODUTO"));
        auto poe = [&](const char* n, std::optional<double> v) {
            if (v) q.FieldByName(QString::fromLatin1(n)).SetAsFloat(*v);
        };
        poe("ALIQUOTA_ICMS", k.aliquota);
        poe("DIAS_VALIDADE", k.validade);
        poe("DIAS_INCUBACAO", k.incubacao);
        q.Post();
    }
    database->StartTransaction();
    q.ApplyUpdates();
    database->Commit();
    q.CommitUpdates();
    // The counter restarts so that each case meets its own row, 4101 for the first. A null in the
    // table would vanish from concat_ws: the second case would read "30|2" instead of "0|30|2".
    seq = 4100;
    for (const Caso& k : casos) {
        ++seq;
        EXPECT_EQ(Gravado("select concat_ws('|', aliquota_icms, dias_validade, dias_incubacao) from orvex_ven.produto "
                          "where sequencial_produto = " + std::to_string(seq)),
                  k.gravado)
            << seq;
    }
}

// Checks both the format set on each field and the text it produces. Fields the update leaves
// empty must show an empty text, not a formatted zero.
TEST_F(CatalogoProduto, DisplayFormatsOfTheRecord) {
    Produto(5001, "COSTELA");
    db().connection().exec("update orvex_ven.produto set peso_bruto = 1.5, aliquota_icms = 7, volume = 1234.5, "
                           "tara_gancheira = 1234.56, rendimento_padrao = 12.5, numero_revisao = 3, "
                           "peso_peca_maximo = 2.25 where sequencial_produto = 5001");
    AbreLista(QStringLiteral("T"), 0, QStringLiteral("A"));
    // The formats are set on the fields of the query after it is opened, and before any display
    // text is read.
    AplicaFormatosProduto(dados->Q_Produto);
    ASSERT_TRUE(dados->Q_Produto.Locate(QStringLiteral("CODIGO_PRODUTO"), 5001));
    struct Caso {
        const char* campo;
        const char* formato;
        const char* texto;
    };
    // In the formats a comma asks for thousands grouping and a point marks the decimals, while the
    // text uses the Brazilian separators. 1234.56 with ",0.0" is rounded to 1.234,6. The percent
    // sign is plain text here: 12.5 shows as 12,50 %, not multiplied by a hundred.
    const Caso casos[] = {
        {"PESO_BRUTO", "#0.000", "1,500"},       {"ALIQUOTA_ICMS", "##0.00", "7,00"},
        {"VOLUME", ",0.00", "1.234,50"},         {"TARA_GANCHEIRA", ",0.0", "1.234,6"},
        {"RENDIMENTO_PADRAO", "#0.00 %", "12,50 %"}, {"NUMERO_REVISAO", "#000", "003"},
        {"PESO_PECA_MAXIMO", ",0.000", "2,250"}, {"PESO_EXPED_MAXIMO", "#0.000", ""},
        {"RENDIMENTO_REPROCESSO", "#0.00 %", ""}, {"CREDITO_PRESUMIDO", "##0.00", ""},
    };
    for (const Caso& k : casos) {
        const db::Field& f = dados->Q_Produto.FieldByName(QString::fromLatin1(k.campo));
        EXPECT_EQ(f.DisplayFormat, QString::fromLatin1(k.formato)) << k.campo;
        EXPECT_EQ(f.DisplayText(), QString::fromUtf8(k.texto)) << k.campo;
    }
}

TEST_F(CatalogoProduto, ActiveLabelsOfTheProduct) {
    // The statement of the record's label check: labels in stock, or pallet-group labels between
    // their release at the entrance and at the exit.
    const std::string sql =
        "SELECT v.codigo_almoxarifado   FROM orvex.v_posicao_etiqueta v  WHERE v.sequencial_produto = $1"
        "   AND v.cancelado = 0   AND v.expedido = 0   AND v.tipo = 'E'"
        "UNION ALL "
        "SELECT v.codigo_almoxarifado   FROM orvex.v_posicao_etiqueta v  WHERE v.sequencial_produto = $1"
        "   AND v.cancelado = 0   AND v.expedido = 0   AND v.tipo = 'G'   AND v.liberado_entrada = 1"
        "   AND v.liberado_saida = 0";
    struct Caso {
        const char* tipo;
        int cancelado, expedido, entrada, saida;
        bool ativa;
    };
    // For type E the two release flags are left at 0 and the label still counts. Type G counts
    // only with entrada 1 and saida 0: released at the entrance and not yet at the exit. A
    // cancelled label of either type does not count.
    const Caso casos[] = {
        {"E", 0, 0, 0, 0, true},  {"E", 1, 0, 0, 0, false}, {"E", 0, 1, 0, 0, false},
        {"G", 0, 0, 1, 0, true},  {"G", 0, 0, 1, 1, false}, {"G", 0, 0, 0, 0, false},
        {"G", 1, 0, 1, 0, false},
    };
    Connection& c = db().connection();
    int seq = 6000;
    // Each case has a product of its own, so a label from one case cannot make another look
    // active.
    for (const Caso& k : casos) {
        ++seq;
        Produto(seq, "PRODUTO");
        c.exec("insert into orvex_pcp.etiqueta (id_etiqueta, sequencial_produto, codigo_almoxarifado, tipo, cancelado, "
               "expedido, liberado_entrada, liberado_saida) values (nextval('orvex_pcp.sq_etiqueta'), $1, 3, $2, $3, $4, $5, $6)",
               {std::to_string(seq), k.tipo, std::to_string(k.cancelado), std::to_string(k.expedido),
                std::to_string(k.entrada), std::to_string(k.saida)});
        // The 3 is the warehouse code given in the insert above. An inactive label gives no row at
        // all, which scalar returns as an empty optional.
        EXPECT_EQ(c.scalar(sql, {std::to_string(seq)}), k.ativa ? std::optional<std::string>("3") : std::nullopt)
            << k.tipo << k.cancelado << k.expedido << k.entrada << k.saida;
    }
}

// The procedure is called twice, so the count must reach 2, which shows that each call adds one.
// No transaction is started here, yet Gravado finds the new number from its own connection, so the
// calls take effect at once.
TEST_F(CatalogoProduto, RevisionIsReadBackThroughTheView) {
    Produto(7001, "CUPIM");
    database->ExecSQL(QStringLiteral("CALL pkg_produto.atualiza_numero_revisao_ft(7001)"));
    database->ExecSQL(QStringLiteral("CALL pkg_produto.atualiza_numero_revisao_ft(7001)"));
    db::Query r(database.get());
    r.SQL.SetText(QStringLiteral("SELECT V.NUMERO_REVISAO \n      ,V.DATA_REVISAO\n  FROM ORVEX_VEN.V_PRODUTO V\n"
                                 " WHERE V.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"));
    r.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetAsFloat(7001);
    r.Open();
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_EQ(r.FieldByName(QStringLiteral("NUMERO_REVISAO")).AsInteger(), 2);
    // The revision's time is the server's clock, read back as it was written.
    EXPECT_EQ(r.FieldByName(QStringLiteral("DATA_REVISAO")).AsDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(),
              Gravado("select to_char(data_revisao, 'YYYY-MM-DD HH24:MI:SS') from orvex_ven.produto where sequencial_produto = 7001"));
    // A minute of tolerance covers the time between the calls and this read. The comparison is
    // made on the server, so the test machine's clock plays no part.
    EXPECT_EQ(Gravado("select abs(extract(epoch from data_revisao - localtimestamp(0))) < 60 from orvex_ven.produto "
                      "where sequencial_produto = 7001"),
              "t");
    EXPECT_EQ(Gravado("select numero_revisao from orvex_ven.produto where sequencial_produto = 7001"), "2");
}

TEST_F(CatalogoProduto, ApprovalStateOfTheLatestBlockHistoryRow) {
    // The latest row is the one with the highest id, not the latest date: ids come from a
    // sequence, so rows written within the same second are still in order. NVL turns a null state
    // into A, but it cannot help when there is no row.
    const std::string sql =
        "SELECT NVL(H.SITUACAO_APROVACAO, 'A') SITUACAO_APROVACAO "
        "  FROM ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL H "
        " WHERE H.CODIGO_MATERIAL = $1 "
        "   AND H.ID_HISTORICO_BLOQUEIO_MATERIAL = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO_MATERIAL) "
        "                                             FROM ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL H2 "
        "                                            WHERE H2.CODIGO_MATERIAL = $1)";
    struct Caso {
        std::vector<std::pair<const char*, const char*>> historico;  // tipo, situacao_aprovacao
        std::optional<std::string> situacao;                          // no row: the caller's "A"
    };
    // The history entries are inserted from left to right, so the last pair decides. In the final
    // case the earlier P is ignored and the null of the last row reads as A. The empty history
    // gives no value, which is why the caller needs its own default.
    const std::vector<Caso> casos = {
        {{}, std::nullopt},
        {{{"B", "A"}}, "A"},
        {{{"B", "A"}, {"D", "P"}}, "P"},
        {{{"B", "A"}, {"D", "R"}}, "R"},
        {{{"B", "A"}, {"D", "R"}, {"D", "P"}}, "P"},
        {{{"B", "P"}, {"D", nullptr}}, "A"},
    };
    int seq = 8000;
    for (const Caso& k : casos) {
        ++seq;
        Produto(seq, "PRODUTO");
        // seq also serves as the material code, because Produto was called without a separate
        // material.
        for (const auto& [tipo, situacao] : k.historico) Historico(seq, tipo, situacao);
        EXPECT_EQ(db().connection().scalar(sql, {std::to_string(seq)}), k.situacao) << seq;
    }
}

// The list's order is served by the code-order index through the view and its joins, whatever
// the filters, so that its first page needs no scan and sort of every product. On a catalogue of
// 200,000 products the planner takes that path by itself; on these few thousand rows it would
// rather sort (its estimate of the block-state filter is a small fraction of the rows), so the
// sort is priced out here and the plan must still come without one.
TEST_F(CatalogoProduto, FirstPageOfTheListComesFromTheCodeIndex) {
    // Adds 5,000 products in bulk and a block row for every seventh, 715 in all, so that the
    // block-state filter has both kinds of product to tell apart.
    Connection& c = db().connection();
    c.exec("insert into orvex_mat.material (codigo_material, nome) select g, 'P' || g from generate_series(100000, 104999) g");
    c.exec("insert into orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, codigo_familia, "
           "codigo_grupo) select g, g, g, 'PRODUTO ' || g, 77, 5 from generate_series(100000, 104999) g");
    c.exec("insert into orvex_mat.historico_bloqueio_material select nextval('orvex_mat.sq_historico_bloqueio_material'), "
           "g, localtimestamp(0), 'motivo', 'B', 'orvex', 1, 'A', null, null, 'A', 1 from generate_series(100000, 104999, 7) g");
    // Refreshes the statistics after the bulk insert, so that the planner estimates from the rows
    // now present.
    c.exec("analyze");
    // This does not forbid sorting, it only makes it very costly. A query that cannot get its
    // order from an index would still show a Sort node, which is what the checks below look for.
    c.exec("set enable_sort = off");
    // The parser turns the named parameters into the server's positional ones and lists their
    // names. The limit stands for the first page and must follow the ORDER BY that ends the text.
    const db::ParsedSql parsed = db::ParseSql(dados->Q_Produto.SQL.Text() + QStringLiteral(" LIMIT 200"));
    struct Caso {
        const char* ativo;
        const char* workflow;
        const char* situacao;
    };
    const Caso casos[] = {{"T", "0", "A"}, {"B", "0", "A"}, {"D", "1", "A"}, {"T", "1", "P"}};
    for (const Caso& k : casos) {
        std::vector<std::optional<std::string>> valores;
        // The values are added in the order of the parsed names, so each falls on its own
        // position. The last branch takes every other name, which fits as long as the approval
        // state is the only parameter besides the two tested.
        for (const QString& nome : parsed.paramNames) {
            if (nome.compare(QStringLiteral("ATIVO"), Qt::CaseInsensitive) == 0) valores.emplace_back(k.ativo);
            else if (nome.compare(QStringLiteral("UTILIZA_WORKFLOW"), Qt::CaseInsensitive) == 0) valores.emplace_back(k.workflow);
            else valores.emplace_back(k.situacao);
        }
        // Plain EXPLAIN plans the query without running it.
        const orvex::testdb::Result plano = c.exec("EXPLAIN " + parsed.text.toStdString(), valores);
        std::string texto;
        for (int i = 0; i < plano.rows(); ++i) texto += *plano.value(i, 0) + "\n";
        // The products must be read through the code index in forward order, with no full scan of
        // the table under its alias p and no sort on the numeric code. Sorts on other keys inside
        // the plan are allowed. The plan is printed when a check fails.
        EXPECT_NE(texto.find("Index Scan using produto_codigo_produto_numero on produto"), std::string::npos) << texto;
        EXPECT_EQ(texto.find("Seq Scan on produto p "), std::string::npos) << texto;
        EXPECT_EQ(texto.find("Sort Key: (to_number"), std::string::npos) << texto;
    }
    // The setting belongs to the session, and the suite's tests share this connection, so it is
    // put back before the next one runs.
    c.exec("reset enable_sort");
}

}  // namespace
