#include "catalogue/produto/ProdutoCopia.h"

#include "catalogue/produto/ColunasProduto.h"
#include "catalogue/produto/TabelasFilhas.h"
#include "core/ScopeExit.h"
#include "db/Database.h"
#include "db/OneRow.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace produto {

namespace {

const char* const Q_Layout = R"SQL(SELECT M.ID_LAYOUT_EXP, 
    L.ATIVO 
  FROM ORVEX_VEN.PRODUTO P
  JOIN ORVEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL
  JOIN ORVEX_VEN.LAYOUT_EXP L ON M.ID_LAYOUT_EXP = L.ID_LAYOUT_EXP
 WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO)SQL";

const char* const Q_Origem = R"SQL(SELECT SEQUENCIAL_PRODUTO, CODIGO_MATERIAL
  FROM ORVEX_VEN.PRODUTO
 WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO)SQL";

// Two sessions copying to one code wait for each other here; the one that comes second then
// finds the code taken.
const char* const Q_TravaCodigo =
    "SELECT pg_advisory_xact_lock(hashtext('orvex_ven.produto.codigo_produto:' || CAST(:CODIGO_PRODUTO AS text)))";

const char* const Q_ExisteCodigo = "SELECT 1 FROM ORVEX_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO";

const char* const Q_ExisteBarra = "SELECT 1 FROM ORVEX_VEN.PRODUTO WHERE CODIGO_BARRA = :CODIGO_BARRA";

const char* const Q_ExisteMaterial = " SELECT 1 FROM ORVEX_MAT.MATERIAL WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL ";

// The product row: the copy's columns of the product's column table (ColunasProduto.cpp),
// carried over from the origin but for the new keys, code and bar code.
const char* Q_InsereProduto() {
    using colunas::Copia;
    static const QByteArray sql = "INSERT INTO ORVEX_VEN.PRODUTO\n  (" + colunas::ColunasDe(Copia, 3).toUtf8() +
                                  ")\nSELECT " + colunas::ValoresDe(Copia, 7).toUtf8() +
                                  "\n  FROM ORVEX_VEN.PRODUTO\n WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO";
    return sql.constData();
}

bool Existe(db::Database& banco, const char* sql, const QString& nome, const QVariant& valor) {
    db::Query q(&banco);
    q.SQL.SetText(QString::fromUtf8(sql));
    q.ParamByName(nome).Value = valor;
    q.Open();
    return !q.IsEmpty();
}

// A look-up's statement as a query of that text with that one value sends it (to send it ahead).
db::Database::Statement Leitura(db::Database& banco, const char* sql, const QString& nome, const QVariant& valor) {
    db::Query q(&banco);
    q.SQL.SetText(QString::fromUtf8(sql));
    q.ParamByName(nome).Value = valor;
    db::Database::Statement st;
    q.OpenStatement(st);
    return st;
}

// One copy statement with the parameters it names, as it goes to the server.
db::Database::Statement Comando(db::Database& banco, const char* sql, const Copia& c, const QVariant& sqOrigem,
                                const QVariant& matOrigem) {
    db::Query q(&banco);
    q.SQL.SetText(QString::fromUtf8(sql));
    const std::pair<const char*, QVariant> valores[] = {
        {"SEQUENCIAL_PRODUTO_NOVO", c.sqProduto}, {"SEQUENCIAL_PRODUTO", sqOrigem},
        {"CODIGO_PRODUTO_NOVO", c.codProduto},    {"CODIGO_MATERIAL_NOVO", c.codMaterial},
        {"CODIGO_MATERIAL", matOrigem},           {"CODIGO_BARRA_NOVO", c.codigoBarra},
    };
    for (const auto& [nome, valor] : valores)
        if (db::Param* p = q.GetParams().FindParam(QString::fromLatin1(nome))) p->Value = valor;
    db::Database::Statement st;
    q.OpenStatement(st);
    return st;
}

}  // namespace

QString SqlInsereProduto() { return QString::fromUtf8(Q_InsereProduto()); }

QString CodigoBarraNovo(db::Database& banco, double sqProduto) {
    QString codigo = QString::number(qint64(sqProduto));
    while (Existe(banco, Q_ExisteBarra, QStringLiteral("CODIGO_BARRA"), codigo)) codigo.prepend(QLatin1Char('0'));
    return codigo;
}

void CopiaProduto(db::Database& banco, Copia& c, const PassosCopia& passos) {
    db::TransactionGuard transacao(banco);

    // The look-ups below, in their order, sent ahead together: the caller's checks, the layout, the
    // origin, the code's lock and then (holding it) whether the code is taken, the first bar code
    // tried, the material code and the push's reads. Each step then takes its result as it comes;
    // one that fails stops the rest, which then read for themselves (db::Pipeline::Keep).
    {
        const QString codigo = QStringLiteral("CODIGO_PRODUTO");
        std::vector<db::Database::Statement> leituras = passos.leiturasConferencia;
        const std::vector<db::Database::Statement> proprias{
            Leitura(banco, Q_Layout, codigo, QString::number(qint64(c.codigoOrigem))),
            Leitura(banco, Q_Origem, codigo, c.codigoOrigem),
            Leitura(banco, Q_TravaCodigo, codigo, c.codProduto),
            Leitura(banco, Q_ExisteCodigo, codigo, c.codProduto),
            Leitura(banco, Q_ExisteBarra, QStringLiteral("CODIGO_BARRA"), QString::number(qint64(c.sqProduto)))};
        leituras.insert(leituras.end(), proprias.begin(), proprias.end());
        if (c.novoCodigo != c.codMaterial)
            leituras.push_back(Leitura(banco, Q_ExisteMaterial, QStringLiteral("CODIGO_MATERIAL"), c.novoCodigo));
        leituras.insert(leituras.end(), passos.leiturasEnvio.begin(), passos.leiturasEnvio.end());
        banco.ForgetAhead();
        db::Pipeline(banco, leituras).Keep().Send();
    }
    orvex::ScopeExit esquece([&banco] { banco.ForgetAhead(); });
    if (passos.confere) passos.confere();

    db::Query layout(&banco);
    layout.SQL.SetText(QString::fromUtf8(Q_Layout));
    layout.ParamByName(QStringLiteral("CODIGO_PRODUTO")).Value = QString::number(qint64(c.codigoOrigem));
    layout.Open();
    if (!layout.IsEmpty() && layout.FieldByName(QStringLiteral("ATIVO")).AsInteger() == 0)
        throw ERecusaCopia(QStringLiteral("ATENÇÃO: O Layout (") + layout.FieldByName(QStringLiteral("ID_LAYOUT_EXP")).AsString() +
                           QStringLiteral(") parametrizado nos Parâmetros Materiais, encontra-se \"Inativo\", alterar o "
                                          "Layout no cadastro de Parâmetros! "));

    const db::RowValues origem =
        db::ReadOneRow(banco, QString::fromUtf8(Q_Origem), {{QStringLiteral("CODIGO_PRODUTO"), c.codigoOrigem}});
    const QVariant sqOrigem = origem.Value(QStringLiteral("SEQUENCIAL_PRODUTO"));
    const QVariant matOrigem = origem.Value(QStringLiteral("CODIGO_MATERIAL"));

    // The code was free when the user confirmed it; another session may have taken it since.
    {
        db::Query trava(&banco);
        trava.SQL.SetText(QString::fromUtf8(Q_TravaCodigo));
        trava.ParamByName(QStringLiteral("CODIGO_PRODUTO")).Value = c.codProduto;
        trava.Open();
    }
    if (Existe(banco, Q_ExisteCodigo, QStringLiteral("CODIGO_PRODUTO"), c.codProduto))
        throw orvex::Exception(QStringLiteral("Código digitado já existe."));

    c.codigoBarra = CodigoBarraNovo(banco, c.sqProduto);

    if (c.novoCodigo != c.codMaterial) {
        c.codMaterial = c.novoCodigo;
        if (Existe(banco, Q_ExisteMaterial, QStringLiteral("CODIGO_MATERIAL"), c.codMaterial))
            throw ERecusaCopia(QStringLiteral("Já existe um Material com este Código Informado ") +
                               QString::number(qint64(c.codMaterial)) + QStringLiteral(" informe outro Código"));
    }
    const bool haEnvio = passos.envia && (!passos.haEnvio || passos.haEnvio());
    banco.ForgetAhead();

    // The product row, then the child rows, table by table in the order of the product's table of
    // child tables: sent together, run in this order, the first failure ending the copy (the
    // statements after it are not run, nothing is committed).
    // The product row must be written: an origin deleted since its look-up writes nothing, and the
    // commit then does not go (the child rows read the origin's too).
    db::Database::Statement produto = Comando(banco, Q_InsereProduto(), c, sqOrigem, matOrigem);
    produto.rows = 1;
    std::vector<db::Database::Statement> comandos{std::move(produto)};
    for (const tabelas::TabelaFilha* t : tabelas::Todas())
        if (t->copia) comandos.push_back(Comando(banco, t->copia, c, sqOrigem, matOrigem));
    try {
        if (!haEnvio) {
            // Nothing to push: the commit goes with the rows.
            db::Pipeline comCommit(banco, comandos);
            comCommit.Commit(transacao).After(passos.leiturasDepois).Run();
            if (passos.resultadosDepois) *passos.resultadosDepois = comCommit.AfterOutcomes();
            return;
        }
        for (const db::Database::Outcome& o : db::Pipeline(banco, comandos).Send()) o.Take();
    } catch (const db::DatabaseError& e) {
        // Only the product code's own key means the code is taken; any other key names itself.
        if (e.IsUniqueViolation() && e.Constraint() == QLatin1String("produto_codigo_produto_uk"))
            throw orvex::Exception(QStringLiteral("Código digitado já existe."));
        throw;
    }
    passos.envia(c);
    transacao.Commit();
}

}  // namespace produto
