// The product record: the product list's query with its update statements and data source,
// the user's rights on products and the record operations on the current row.
#include "catalogue/produto/ProdutoDados.h"

#include <QWidget>
#include <initializer_list>

#include "U_ORVEX.h"
#include "U_ORVEX_Controles.h"
#include "app/Application.h"
#include "catalogue/produto/ColunasProduto.h"
#include "catalogue/produto/RegrasProduto.h"
#include "core/Exceptions.h"
#include "ui/Widgets.h"

namespace {

// The user's rights on products and the company's workflow switch.
const char* const SQL_PERMISSAO_PRODUTO =
    R"(SELECT PP.PESQUISA_DESENVOLVIMENTO ,PP.FISCAL FROM ORVEX_VEN.PERMISSAO_PRODUTO PP WHERE PP.USUARIO = :USUARIO)";

// A null switch counts as 0 here, and a company without a parameter row gives no row at all;
// CarregaPermissoes takes both as "workflow not used".
const char* const SQL_PARAMETRO_MATERIAL =
    R"(SELECT NVL(P.UTILIZA_WORKFLOW_PRODUTOS, 0) UTILIZA_WORKFLOW_PRODUTOS FROM ORVEX_MAT.PARAMETRO_MATERIAIS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)";

// The product list and record: the record's columns (the product's column table,
// ColunasProduto.cpp), then what the list derives and looks up beside them. The window appends
// its search condition after the last line of the WHERE clause and puts the ORDER BY line back
// after it. The parameters that DECODE compares are cast: orafce's DECODE needs a known type.
constexpr const char* SQL_PRODUTO_DERIVADAS = R"(      DECODE(V.ATIVO, 'D', 'Desbloqueado', 'Bloqueado') DESCRICAO_SITUACAO,
      I.CODIGO_INSPECAO,
      I.DESCRICAO DESCRICAO_CERTIFICADO_INSPECAO,
      LE.DESCRICAO DESCRICAO_LAYOUT_ETQ_INTERNA,
      C.CODIGO_CAMARA,
      C.DESCRICAO DESCRICAO_CAMARA,
      E.DESCRICAO DESCRICAO_ENDERECO,
      E.BUSCA CODIGO_ENDERECO,
      CONCAT(V.CODIGO_FAMILIA_RENDIMENTO, ' - ', V.DESCRICAO_FAMILIA_RENDIMENTO) DESC_FAMILIA_RENDIMENTO,
      L_TP.DESCRICAO DESCRICAO_TESTEIRA_PADRAO,
      L_TS.DESCRICAO DESCRICAO_TESTEIRA_SECUND,
      L_TI.DESCRICAO DESCRICAO_TESTEIRA_INTERNA,
      L_P.DESCRICAO DESCRICAO_TESTEIRA_PALLET,
      IDI.DESCRICAO DESCRICAO_IDIOMA,
      DECODE(V.POSSUI_SOLICITACAO_WORKFLOW, 1,'Sim','Não') DESCRICAO_SOLICITACAO_WORKFLOW,
      DECODE(V.SITUACAO_APROVACAO_HISTORICO,'A','Aprovado','R','Reprovado','P','Pendente') DESCRICAO_SITUACAO_APROVACAO,
      C_SIF.DESCRICAO DESCRICAO_CATEGORIA_SIF,
      CASE WHEN TO_NUMBER(V.CODIGO_PRODUTO) <> V.CODIGO_MATERIAL
           THEN 'Código Material (Interno): ' || V.CODIGO_MATERIAL END DESCRICAO_CODIGO_MATERIAL,
      GP.DESCRICAO DESCRICAO_GRUPO_PICKING,
      decode(EAN.padrao,'8','GTIN-8','12','GTIN-12','13','GTIN-13','14','GTIN-14','Uso Interno') descricao_padrao
  FROM ORVEX_VEN.V_PRODUTO V
  LEFT JOIN ORVEX_PEC.INSPECAO_FEDERAL I ON I.ID_INSPECAO_FEDERAL = V.ID_INSPECAO_FEDERAL
  LEFT JOIN ORVEX_VEN.LAYOUT_EXP LE ON LE.ID_LAYOUT_EXP = V.ID_LAYOUT_ETQ_INTERNA
  LEFT JOIN ORVEX_VEN.LAYOUT_EXP L_TP ON L_TP.ID_LAYOUT_EXP = V.ID_LAYOUT_TEST_PADRAO
  LEFT JOIN ORVEX_VEN.LAYOUT_EXP L_TS ON L_TS.ID_LAYOUT_EXP = V.ID_LAYOUT_TEST_SECUNDARIO
  LEFT JOIN ORVEX_VEN.LAYOUT_EXP L_TI ON L_TI.ID_LAYOUT_EXP = V.ID_LAYOUT_ETQ_INTERNA_SEC
  LEFT JOIN ORVEX_VEN.LAYOUT_EXP L_P ON L_P.ID_LAYOUT_EXP = V.ID_LAYOUT_ETQ_PALLET
  LEFT JOIN ORVEX_MAT.CAMARA C ON C.ID_CAMARA = V.ID_CAMARA
  LEFT JOIN ORVEX_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = V.ID_ENDERECO_ALMOXARIFADO
  LEFT JOIN ORVEX_PCP.IDIOMA IDI ON V.ID_IDIOMA_ETIQUETA = IDI.ID_IDIOMA
  LEFT JOIN ORVEX_VEN.V_CATEGORIA_SIF C_SIF ON C_SIF.ID_CATEGORIA_SIF = V.ID_CATEGORIA_SIF
  LEFT JOIN ORVEX_VEN.GRUPO_PICKING GP ON GP.ID_GRUPO_PICKING = V.ID_GRUPO_PICKING
  LEFT JOIN ORVEX_VEN.PRODUTO_EAN EAN ON EAN.ID_PRODUTO_EAN = V.ID_PRODUTO_EAN
 WHERE V.ATIVO = DECODE(CAST(:ATIVO AS VARCHAR), 'T', V.ATIVO, CAST(:ATIVO AS VARCHAR))
   AND ((:UTILIZA_WORKFLOW = 0) OR (V.SITUACAO_APROVACAO_HISTORICO = :SITUACAO_APROVACAO_HISTORICO AND :UTILIZA_WORKFLOW = 1))
 ORDER BY TO_NUMBER(V.CODIGO_PRODUTO)
)";

// Built on the first call and held by the static byte array, so the returned pointer stays valid
// afterwards. The column list has to end without a comma: the ",\n" here joins it to the derived
// columns, and the fixed text goes on from there to FROM.
const char* SqlProduto() {
    static const QByteArray sql = "SELECT " + produto::colunas::ListaLeitura(6).toUtf8() + ",\n" + SQL_PRODUTO_DERIVADAS;
    return sql.constData();
}

// The product's stored columns (the column table's insert and update), by the old sequence.
const char* SqlProdutoInsert() {
    using namespace produto::colunas;
    // An INSERT matches columns and values by position, so both lists are drawn from the same
    // Insercao set and have to come out in the same order.
    static const QByteArray sql = "INSERT INTO ORVEX_VEN.PRODUTO\n  (" + ColunasDe(Insercao, 3).toUtf8() + ")\nVALUES\n  (" +
                                  ValoresDe(Insercao, 3).toUtf8() + ")";
    return sql.constData();
}

// The WHERE clause finds the row by the sequence it had before the edit, while the SET list binds
// the current values. CamposGravados (RegrasProduto.cpp) reads parameter names back out of an
// update text to learn which fields are stored; the OLD_ prefix is what keeps the key's parameter
// out of that list.
const char* SqlProdutoUpdate() {
    static const QByteArray sql = "UPDATE ORVEX_VEN.PRODUTO\n   SET " + produto::colunas::Atribuicoes(7).toUtf8() +
                                  "\n WHERE SEQUENCIAL_PRODUTO = :OLD_SEQUENCIAL_PRODUTO";
    return sql.constData();
}

constexpr const char* SQL_PRODUTO_DELETE = R"(delete /*PRG# 1733*/ from ORVEX_VEN.PRODUTO
where
SEQUENCIAL_PRODUTO = :OLD_SEQUENCIAL_PRODUTO)";

// The length of each text column of the product record (varchar(n) and char(n) carry n + 4 in
// their type modifier).
const char* const SQL_TAMANHO_COLUNAS = R"(SELECT upper(a.attname) coluna, a.atttypmod - 4 tamanho
  FROM pg_catalog.pg_attribute a
 WHERE a.attrelid = 'orvex_ven.v_produto'::regclass
   AND a.attnum > 0 AND NOT a.attisdropped
   AND a.atttypid IN ('pg_catalog.varchar'::regtype, 'pg_catalog.bpchar'::regtype)
   AND a.atttypmod > 4)";

// One display format and the fields that take it. The initializer_list only points at its strings;
// they last here because the table below is a namespace-scope object initialised in place. An
// entry assigned later from a temporary list would be left pointing at nothing.
struct FormatoCampos {
    const char* formato;
    std::initializer_list<const char*> campos;
};

// A field belongs in one group only: AplicaFormatosProduto walks the groups from top to bottom, so
// a name listed twice would end with the format of the later group.
const FormatoCampos kFormatosProduto[] = {
    {"#0.000", {"peso_bruto", "peso_liquido", "PESO_EXPED_MINIMO", "PESO_EXPED_MAXIMO"}},
    {"##0.00", {"aliquota_icms", "aliquota_ipi", "credito_presumido"}},
    {",0.00", {"volume", "PERCENTUAL_LIMITE_PESO"}},
    {",0.000", {"peso_embalagem", "embalagem_individual", "embalagem_coletiva", "Tara_Producao", "TARA_CARRETILHA",
                "VARIACAO_PESO_PADRAO_MINIMO", "VARIACAO_PESO_PADRAO_MAXIMO", "limite_peso_minimo",
                "limite_peso_maximo", "TARA_VARA", "TARA_BALANCIM", "PESO_PECA_MINIMO", "PESO_PECA_MAXIMO"}},
    {",0.0", {"TARA_GANCHEIRA"}},
    {"#0.00 %", {"RENDIMENTO_PADRAO", "RENDIMENTO_REPROCESSO"}},
    {"#000", {"NUMERO_REVISAO"}},
};

}  // namespace

// The SQL text goes in before the parameters are touched, since they are the ones named in it.
// Their types are fixed here, ahead of the first binding, to suit the query: UTILIZA_WORKFLOW is
// compared with the numbers 0 and 1, the other two with text.
TProdutoDados::TProdutoDados() {
    Q_Produto.Name = QStringLiteral("Q_Produto");
    Q_Produto.SQL.SetText(QString::fromUtf8(SqlProduto()));
    Q_Produto.ParamByName(QStringLiteral("ATIVO")).DataType = db::FieldType::String;
    Q_Produto.ParamByName(QStringLiteral("UTILIZA_WORKFLOW")).DataType = db::FieldType::Float;
    Q_Produto.ParamByName(QStringLiteral("SITUACAO_APROVACAO_HISTORICO")).DataType = db::FieldType::String;
    Q_Produto.CachedUpdates = true;
    // Q_Produto keeps the address of its sibling member, as DSQ_Produto keeps that of Q_Produto,
    // so the record has to stay where it was made for as long as the query is in use.
    Q_Produto.UpdateObj = &Upd_Produto;
    Upd_Produto.InsertSQL.SetText(QString::fromUtf8(SqlProdutoInsert()));
    Upd_Produto.ModifySQL.SetText(QString::fromUtf8(SqlProdutoUpdate()));
    Upd_Produto.DeleteSQL.SetText(QString::fromUtf8(SQL_PRODUTO_DELETE));
}

// Uses FindField, not FieldByName, so a data set that carries only some of the columns can be
// passed: a name it does not have is skipped.
void AplicaFormatosProduto(db::DataSet& ds) {
    for (const FormatoCampos& f : kFormatosProduto)
        for (const char* campo : f.campos)
            if (db::Field* field = ds.FindField(QString::fromLatin1(campo)))
                field->DisplayFormat = QString::fromLatin1(f.formato);
}

// The query's answer is turned into a hash from column name to length. A varchar(60) column has
// the type modifier 64 and is entered as 60; a varchar without a length has -1 and is left out by
// the query, so a missing name means "no limit known", not zero.
ConstanteSessao TamanhoColunasProduto() {
    return {QStringLiteral("TAMANHO COLUNAS V_PRODUTO"), QString::fromUtf8(SQL_TAMANHO_COLUNAS), [](db::Query& q) {
                QVariantHash tamanhos;
                for (q.First(); !q.Eof(); q.Next())
                    tamanhos.insert(q.FieldByName(QStringLiteral("COLUNA")).AsString(),
                                    q.FieldByName(QStringLiteral("TAMANHO")).AsInteger());
                return QVariant(tamanhos);
            }};
}

// Reads the planner's estimate instead of counting the table, which costs the same however many
// products there are. PostgreSQL can hold -1 there for a table it has no statistics on; GREATEST
// turns that into 0, so 0 may mean "not known yet" as well as "empty".
ConstanteSessao QuantidadeProdutos() {
    return {QStringLiteral("QUANTIDADE PRODUTOS"),
            QStringLiteral("SELECT GREATEST(reltuples, 0) QTDE FROM pg_catalog.pg_class "
                           "WHERE oid = 'orvex_ven.produto'::regclass"),
            [](db::Query& q) { return QVariant(q.IsEmpty() ? 0.0 : q.FieldByName(QStringLiteral("QTDE")).AsFloat()); }};
}

// ---------------------------------------------------------------- rights and record operations

namespace {
// The two reads of CarregaPermissoes, for the login and the company given.
struct LeiturasPermissoes {
    db::Query direitos, parametro;
    // Both the sending ahead and CarregaPermissoes bind their reads through this constructor. That
    // keeps text and values alike on the two sides, which is what lets a kept answer be recognised
    // when the query is opened later.
    LeiturasPermissoes(const QVariant& usuario, const QVariant& empresa) {
        direitos.SQL.SetText(QString::fromUtf8(SQL_PERMISSAO_PRODUTO));
        direitos.ParamByName(QStringLiteral("USUARIO")).Value = usuario;
        parametro.SQL.SetText(QString::fromUtf8(SQL_PARAMETRO_MATERIAL));
        parametro.ParamByName(QStringLiteral("CODIGO_EMPRESA")).Value = empresa;
    }
    // Both statements followed by `depois`; empty when they cannot go together.
    std::vector<db::Database::Statement> Juntos(const std::vector<db::Database::Statement>& depois) {
        // The order is fixed: rights, parameter, then the caller's statements. One refusal is
        // enough to give up the whole batch, so a caller sees either a complete list or an empty
        // one.
        db::Database::Statement a, b;
        if (parametro.GetDatabase() != direitos.GetDatabase() || !direitos.OpenStatement(a) || !parametro.OpenStatement(b))
            return {};
        std::vector<db::Database::Statement> juntos{a, b};
        juntos.insert(juntos.end(), depois.begin(), depois.end());
        return juntos;
    }
};
}  // namespace

std::vector<db::Database::Statement> TProdutoDados::ComandosPermissoesAdiante(
    const std::vector<db::Database::Statement>& depois) {
    const QString usuario = UsuarioProvavel();
    const std::optional<QVariant> empresa = EmpresaProvavel();
    // Without statements to follow, nothing goes ahead: CarregaPermissoes then sends its two reads
    // by themselves. A wrong guess does no harm to the flags, because CarregaPermissoes binds the
    // real login and company, and an answer kept for other values does not match them.
    if (usuario.isEmpty() || !empresa || depois.empty()) return {};
    return LeiturasPermissoes(usuario, *empresa).Juntos(depois);
}

void TProdutoDados::CarregaPermissoes(const std::vector<db::Database::Statement>& depois) {
    // Both reads in one round trip (the login and the company are known by then), unless they
    // went ahead already with the same values.
    LeiturasPermissoes l(UsuarioBanco(), EmpresaAtual());
    db::Query& direitos = l.direitos;
    db::Query& parametro = l.parametro;
    db::Database* banco = direitos.GetDatabase();
    const std::vector<db::Database::Statement> juntos = depois.empty() ? std::vector<db::Database::Statement>{} : l.Juntos(depois);
    // With an empty batch only the two reads are sent, and `depois` is left for its own queries to
    // read. Otherwise the raw statements go out and their answers are kept; the two Open calls
    // then pick up theirs, and those of `depois` stay kept for the caller.
    if (juntos.empty()) {
        db::Pipeline({&direitos, &parametro}).Send();
    } else {
        db::Pipeline(*banco, juntos).Keep().Send();
        direitos.Open();
        parametro.Open();
    }
    // A user without a row has neither right, and a value other than 1 counts as no. The three
    // flags are overwritten on each call, so a change of company needs another call.
    vPermissaoProdutoPD =
        !direitos.IsEmpty() && direitos.FieldByName(QStringLiteral("PESQUISA_DESENVOLVIMENTO")).AsInteger() == 1;
    vPermissaoProdutoFISCAL = !direitos.IsEmpty() && direitos.FieldByName(QStringLiteral("FISCAL")).AsInteger() == 1;
    vUtilizaAprovacaoWorkflow =
        !parametro.IsEmpty() && parametro.FieldByName(QStringLiteral("UTILIZA_WORKFLOW_PRODUTOS")).AsInteger() == 1;
}

// Gives true or does not return: a refusal goes through the recusa that MostraNaJanela installs,
// which shows the message and ends in orvex::Abort. The caller's next statement can therefore
// count on the code being free.
bool TProdutoDados::validaCodigoProduto(double codigo, double sequencial, double codigoAnterior, QWidget* janela) {
    if (const auto r = produto::CodigoEmUso(codigo, sequencial)) {
        // The old code is put back before the message, since nothing after the refusal runs. A
        // field can be written only while its row is in edit or insert, hence the state check.
        if (Q_Produto.State() == db::DataSetState::Edit || Q_Produto.State() == db::DataSetState::Insert)
            Q_Produto.FieldByName(QStringLiteral("CODIGO_PRODUTO")).SetValue(codigoAnterior);
        produto::Contexto c;
        c.MostraNaJanela(janela);
        c.recusa(*r);
    }
    return true;
}

bool TProdutoDados::filhasJaConferidas(const produto::TabelasFilhasProduto& filhas) const {
    if (!ValidarTabelasFilhasProduto || !filhas.idiomas || !filhas.gtin) return true;
    // Checked and passed for this product within the same user action (a save, then the close
    // question's steps after it): the lists are as they were, nothing is read again.
    const double seq = Q_Produto.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    // Example: product 120 passed in epoch 7. Asked again in epoch 7 the answer is yes; in epoch
    // 8, or for product 121, it is no and both lists are read.
    return filhasConferidas_ && filhasConferidas_->first == seq &&
           filhasConferidas_->second == db::Database::ObservationEpoch();
}

// Works on copies so that the lists on the screen keep their rows and parameters. The statements
// have to equal those that validaTabelasFilhasProduto sends afterwards, in text and values, or
// their kept answers are not taken.
std::vector<db::Database::Statement> TProdutoDados::leiturasTabelasFilhas(
    const produto::TabelasFilhasProduto& filhas) const {
    std::vector<db::Database::Statement> saida;
    if (filhasJaConferidas(filhas)) return saida;
    const double seq = Q_Produto.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    for (db::Query* q : {filhas.idiomas, filhas.gtin}) {
        // The list as the check will open it: its text and values, the product's sequence.
        db::Query copia(q->GetDatabase());
        copia.SQL.SetText(q->SQL.Text());
        // The list's own values are copied first and the sequence set after them; the other way
        // round, the list's old sequence would overwrite the current one.
        copia.GetParams().AssignValues(q->GetParams());
        copia.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = seq;
        db::Database::Statement st;
        // A list that is fetched in portions or runs in the read-only way is not sent ahead. The
        // return drops the statement of the first list too: the check then reads both for itself.
        if (q->FetchSize > 0 || q->ReadOnlyStatements || !copia.OpenStatement(st)) return {};
        saida.push_back(std::move(st));
    }
    return saida;
}

void TProdutoDados::validaTabelasFilhasProduto(const produto::TabelasFilhasProduto& filhas, QWidget* janela) {
    if (filhasJaConferidas(filhas)) return;
    const double seq = Q_Produto.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    const unsigned long epoca = db::Database::ObservationEpoch();
    // The earlier pass is forgotten before the reads, and a new one is entered only after both
    // lists were found filled. A refusal or a failed read thus leaves no pass behind. The epoch
    // was taken before the reads, so the pass cannot be dated later than what was read.
    filhasConferidas_.reset();
    for (db::Query* q : {filhas.idiomas, filhas.gtin}) {
        q->Close();
        q->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = seq;
    }
    db::Pipeline({filhas.idiomas, filhas.gtin}).Send();
    // A hidden page exempts its list; a page not made yet (null) does not. Such a page is made
    // through `faz` only after the message, to have something to focus, and a failure to focus is
    // swallowed so that the abort still happens. As the abort leaves the function, a missing
    // language is reported alone, without the GTIN message.
    auto exige = [&](ui::TabSheet* aba, int qual, db::Query& q, const QString& texto) {
        if ((aba && !aba->TabVisible()) || !q.IsEmpty()) return;
        app::MessageBox(texto, QStringLiteral(".:: Advertência ::."), app::MB_ICONWARNING);
        if (janela && janela->isVisible()) {
            if (!aba && filhas.faz) aba = filhas.faz(qual);
            try {
                if (aba) FocaControle(aba);
            } catch (...) {
            }
        }
        if (Q_Produto.State() == db::DataSetState::Insert) ValidarTabelasFilhasProduto = false;
        orvex::Abort();
    };
    exige(filhas.abaIdiomas, 0, *filhas.idiomas, QStringLiteral("É obrigatório informar ao menos um Idioma para o Produto!"));
    exige(filhas.abaGtin, 1, *filhas.gtin, QStringLiteral("É obrigatório informar ao menos registro GTIN"));
    filhasConferidas_.emplace(seq, epoca);
}

// cod_almoxarifado is written only when labels are found; after a false it still holds the
// warehouse of an earlier check and is not to be read.
bool TProdutoDados::validarEstoqueProduto() {
    const auto almox =
        produto::AlmoxarifadoComEtiquetas(Q_Produto.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat());
    if (!almox) return false;
    cod_almoxarifado = *almox;
    return true;
}

// Needs CarregaPermissoes to have run: until then the workflow flag is false and the answer is "A"
// for each material.
QString TProdutoDados::retornaSituacaoAprovacao(qint64 codigoMaterial) const {
    return produto::SituacaoAprovacao(codigoMaterial, vUtilizaAprovacaoWorkflow);
}

// The list's reload can travel with the raise as a third statement. Its answer comes back in
// `recarregada`, whose `ran` stays unset when the batch was not sent, and `guarda` then keeps
// nothing.
void TProdutoDados::atualizaNumeroRevisaoFichaTecnica(double sequencial) {
    db::Database::Statement recarga;
    db::Database::Outcome recarregada;
    const bool comRecarga = RecargaAposRevisao && RecargaAposRevisao() && Q_Produto.ReopenStatement(recarga);
    const auto revisao = produto::AtualizaNumeroRevisao(sequencial, comRecarga ? &recarga : nullptr, &recarregada);
    // The reload read after the raise is kept for the list's next open, which takes it when its
    // text and values are the same (and reads for itself otherwise).
    const auto guarda = [&] {
        if (comRecarga && recarregada.ran && !recarregada.error && Q_Produto.GetDatabase()) {
            Q_Produto.GetDatabase()->ForgetAhead();  // what the post left kept is no concern of the reload
            db::Pipeline(*Q_Produto.GetDatabase()).Answered({recarga}, {recarregada}).Keep().Send();
        }
    };
    // Without a revision read back, or with the row in edit, the row is left alone: posting here
    // would store the user's half-made changes. The revision itself has been raised by then.
    if (!revisao || Q_Produto.State() == db::DataSetState::Edit || Q_Produto.State() == db::DataSetState::Insert)
        return guarda();
    Q_Produto.Edit();
    Q_Produto.FieldByName(QStringLiteral("NUMERO_REVISAO")).SetValue(revisao->first);
    Q_Produto.FieldByName(QStringLiteral("DATA_REVISAO")).SetValue(revisao->second);
    // `guarda` comes after the Post and not before: a before-post that runs AntesDeGravar ends by
    // forgetting the kept answers, which would throw the reload away.
    Q_Produto.Post();
    guarda();
}
