/*
 * Decides whether a product row may be stored and gives a new row its first values. AntesDeGravar
 * is the main path: rights, look-ups sent ahead in one batch, code check, approval state, field
 * checks by the user's rights, push flags and label rules. Refusals end in the Contexto's recusa,
 * which has to leave by exception, since the steps after it assume the check passed. The batch and
 * the checks meet only through the answers the database keeps, so whoever sends one also clears
 * the rest with ForgetAhead. The code, approval and label look-ups also serve callers outside a
 * save.
 */
#include "catalogue/produto/RegrasProduto.h"

#include <QWidget>

#include "U_ORVEX.h"
#include "U_ORVEX_Controles.h"
#include "catalogue/integracao/DocumentoProduto.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "db/Transaction.h"
#include "db/Campo.h"

namespace {

// The cold room's key among the rooms of the material's stock warehouses.
const char* const SQL_ID_CAMARA = R"(SELECT C.ID_CAMARA
  FROM ORVEX_MAT.CAMARA C, ORVEX_MAT.ENDERECO_ALMOXARIFADO E
 WHERE C.CODIGO_CAMARA = :CODIGO_CAMARA
   AND E.ID_CAMARA = C.ID_CAMARA
   AND E.CODIGO_ALMOXARIFADO IN (SELECT ES.CODIGO_ALMOXARIFADO FROM ORVEX_MAT.ESTOQUE ES WHERE ES.CODIGO_MATERIAL = :CODIGO_MATERIAL)
 LIMIT 1)";

const char* const SQL_CODIGO_PRODUTO_EXISTE = R"(select 1 from orvex_ven.produto
 where codigo_produto = :codigo_produto )";

// A material that holds the code without a product (one typed by hand once) takes it too.
const char* const SQL_CODIGO_MATERIAL_EXISTE = " SELECT 1 FROM ORVEX_MAT.MATERIAL WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL ";

const char* const SQL_CODIGO_BARRA_DUPLICADO = R"(SELECT 1
  FROM orvex_ven.produto
 WHERE codigo_barra   = :codigo_barra
   AND codigo_produto <> :codigo_produto )";

// VerificaCamposPD copies these three columns into the row by name; a column added here has no
// effect until it is named there too.
const char* const SQL_RELE_SITUACAO = R"(SELECT V.CODIGO_MATERIAL
      ,V.ATIVO
      ,DECODE(V.ATIVO, 'D', 'Desbloqueado', 'Bloqueado') DESCRICAO_SITUACAO
  FROM ORVEX_VEN.V_PRODUTO V
 WHERE V.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)";

// Labels of type 'E' count while neither cancelled nor shipped; those of type 'G' must also be
// released for entry and not yet for exit. UNION ALL skips the removal of duplicates, which does
// not matter to AlmoxarifadoComEtiquetas: it takes the first row only.
const char* const SQL_ETIQUETAS_ATIVAS = R"(SELECT v.codigo_almoxarifado
  FROM orvex.v_posicao_etiqueta v
 WHERE v.sequencial_produto = :sequencial_produto
   AND v.cancelado = 0
   AND v.expedido = 0
   AND v.tipo = 'E'
UNION ALL
SELECT v.codigo_almoxarifado
  FROM orvex.v_posicao_etiqueta v
 WHERE v.sequencial_produto = :sequencial_produto
   AND v.cancelado = 0
   AND v.expedido = 0
   AND v.tipo = 'G'
   AND v.liberado_entrada = 1
   AND v.liberado_saida = 0)";

// The highest history key stands for the latest entry. A null state in it is read as 'A'; a
// material without history gives no row, which SituacaoAprovacao turns into "A" as well.
const char* const SQL_SITUACAO_APROVACAO = R"(SELECT NVL(H.SITUACAO_APROVACAO, 'A') SITUACAO_APROVACAO
  FROM ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL H
 WHERE H.CODIGO_MATERIAL = :CODIGO_MATERIAL
   AND H.ID_HISTORICO_BLOQUEIO_MATERIAL = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO_MATERIAL)
                                             FROM ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL H2
                                            WHERE H2.CODIGO_MATERIAL = :CODIGO_MATERIAL))";

// The revision is raised and committed on the session at once.
const char* const SQL_ATUALIZA_REVISAO = R"(CALL PKG_PRODUTO.ATUALIZA_NUMERO_REVISAO_FT(:SEQUENCIAL_PRODUTO))";

const char* const SQL_REVISAO = R"(SELECT V.NUMERO_REVISAO
      ,V.DATA_REVISAO
  FROM ORVEX_VEN.V_PRODUTO V
 WHERE V.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)";

// A material that already holds the code, unless the product holding it under that code is
// this one. The join is an outer one: a material without any product refuses the code too.
const char* const SQL_MATERIAL_CODIGO = R"(SELECT m.codigo_material
  FROM orvex_mat.material m
  LEFT JOIN orvex_ven.produto p ON m.codigo_material = p.codigo_produto
 WHERE m.codigo_material = :codigo_material
   AND (p.sequencial_produto IS NULL OR p.sequencial_produto <> :sequencial_produto))";

// Plain digits, no decimals and no exponent: 1234567 gives "1234567", where QString::number's
// default form would give "1.23457e+06" in the messages.
QString Numero(double v) { return QString::number(v, 'f', 0); }

using db::F;

// The before-post look-ups, each built in one place: the checks open them one after another,
// and the save sends them ahead together first (EnviaLeiturasAntesDeGravar).
std::unique_ptr<db::Query> Consulta(const char* sql) {
    auto q = std::make_unique<db::Query>();
    q->SQL.SetText(QString::fromUtf8(sql));
    return q;
}

// Example with code 500 and sequence 12: no material 500, or material 500 with product 12, gives
// no row and the code is free. Material 500 with product 9, or with no product, gives a row and
// the code is refused.
std::unique_ptr<db::Query> ConsultaMaterialCodigo(double codigo, double sequencial) {
    auto q = Consulta(SQL_MATERIAL_CODIGO);
    q->ParamByName(QStringLiteral("codigo_material")).Value = codigo;
    q->ParamByName(QStringLiteral("sequencial_produto")).Value = sequencial;
    return q;
}

// The sequence is written into the condition itself, for example "sequencial_produto <> 1250", so
// the query text differs from product to product. The 'f' format with no decimals keeps a large
// sequence from being written with an exponent, which would alter the value compared.
std::unique_ptr<db::Query> ConsultaOutroProduto(double codigo, double sequencial) {
    return ConsultaBuscaCampo(QStringLiteral("orvex_ven.produto"), QStringLiteral("codigo_produto"),
                              QStringLiteral("codigo_produto"),
                              QStringLiteral("sequencial_produto <> ") + QString::number(sequencial, 'f', 0), codigo);
}

std::unique_ptr<db::Query> ConsultaSituacaoAprovacao(qint64 codigoMaterial) {
    auto q = Consulta(SQL_SITUACAO_APROVACAO);
    q->ParamByName(QStringLiteral("CODIGO_MATERIAL")).Value = double(codigoMaterial);
    return q;
}

std::unique_ptr<db::Query> ConsultaCamara(db::DataSet& ds) {
    auto q = Consulta(SQL_ID_CAMARA);
    q->ParamByName(QStringLiteral("CODIGO_CAMARA")).SetAsFloat(F(ds, "CODIGO_CAMARA").AsFloat());
    q->ParamByName(QStringLiteral("CODIGO_MATERIAL")).SetAsFloat(F(ds, "CODIGO_MATERIAL").AsFloat());
    return q;
}

std::unique_ptr<db::Query> ConsultaCategoriaSif(db::DataSet& ds) {
    return ConsultaBuscaCampo(QStringLiteral("ORVEX_VEN.V_CATEGORIA_SIF"), QStringLiteral("DESCRICAO"),
                              QStringLiteral("ID_CATEGORIA_SIF"), QString(), F(ds, "ID_CATEGORIA_SIF").Value());
}

std::unique_ptr<db::Query> ConsultaCodigoBarra(db::DataSet& ds) {
    auto q = Consulta(SQL_CODIGO_BARRA_DUPLICADO);
    q->ParamByName(QStringLiteral("codigo_barra")).Value = F(ds, "CODIGO_BARRA").AsString();
    q->ParamByName(QStringLiteral("codigo_produto")).Value = F(ds, "CODIGO_PRODUTO").AsString();
    return q;
}

std::unique_ptr<db::Query> ConsultaSituacao(db::DataSet& ds) {
    auto q = Consulta(SQL_RELE_SITUACAO);
    q->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = F(ds, "SEQUENCIAL_PRODUTO").AsFloat();
    return q;
}

void Define(db::DataSet& ds, const char* nome, const QVariant& v) { F(ds, nome).SetValue(v); }

}  // namespace

namespace produto {

// Both handlers show the message and try to focus the named control; only recusa goes on to abort.
// The focus is a courtesy, so its failure is swallowed and cannot take the place of the abort. The
// lambdas hold the bare window pointer: the window has to outlive the use of this context. A null
// window gives the message alone.
void Contexto::MostraNaJanela(QWidget* janela) {
    auto mostra = [janela](const Recusa& r) {
        app::MessageDlg(r.mensagem, r.tipo, app::mbOK);
        if (janela && !r.foco.isEmpty()) {
            try {
                FocaControle(janela->findChild<QWidget*>(r.foco));
            } catch (...) {
            }
        }
    };
    recusa = [mostra](const Recusa& r) {
        mostra(r);
        orvex::Abort();
    };
    avisa = mostra;
}

// Example: "SET VOLUME = :VOLUME WHERE SEQUENCIAL_PRODUTO = :OLD_SEQUENCIAL_PRODUTO" gives just
// VOLUME. This rests on each parameter bearing the name of the field it stores. A name used twice
// is entered once, in its first spelling.
QStringList CamposGravados(const db::UpdateSQL& atualizacao) {
    QStringList campos;
    for (const QString& p : db::ParseSql(atualizacao.ModifySQL.Text()).paramNames)
        if (!p.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive) && !campos.contains(p, Qt::CaseInsensitive))
            campos << p;
    return campos;
}

// Both tests are needed under cached updates: a new row that was posted and opened again is in
// Edit, not Insert, but its update status remains Inserted until the row is stored.
bool Inserindo(const db::DataSet& ds) {
    return ds.State() == db::DataSetState::Insert || ds.RowUpdateStatus() == db::UpdateStatus::Inserted;
}

// A new row has nothing to compare with and gives an invalid variant. Diferente treats that as
// empty, so on a new row each filled field counts as changed.
QVariant ValorAntigo(const db::DataSet& ds, const QString& campo) {
    if (Inserindo(ds)) return {};
    return ds.FieldByName(campo).OldValue();
}

// Null, invalid and the empty string are one and the same "empty", so clearing an empty field is
// no change; null against 0 is one. When both sides read as numbers they are compared as numbers:
// "007" equals 7 and "10" equals 10.0. Otherwise the texts are compared, case included.
bool Diferente(const QVariant& a, const QVariant& b) {
    const bool na = a.isNull() || !a.isValid() || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
    const bool nb = b.isNull() || !b.isValid() || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
    if (na || nb) return na != nb;
    bool oka = false, okb = false;
    const double da = a.toDouble(&oka), db_ = b.toDouble(&okb);
    if (oka && okb) return da != db_;
    return a.toString() != b.toString();
}

// ---------------------------------------------------------------- new row

double ProximoCodigoProduto() {
    // The sequence may run into codes typed by hand, so numbers are drawn until one is free.
    // Example: 501 belongs to a product and 502 to a material alone, so both are passed over and
    // 503 is returned. Numbers passed over are used up and not drawn again.
    for (;;) {
        const double codigo = ProximaSequencia(QStringLiteral("ORVEX_MAT.SQ_CODIGO_MATERIAL"));
        db::Query q;
        q.SQL.SetText(QString::fromUtf8(SQL_CODIGO_PRODUTO_EXISTE));
        q.ParamByName(QStringLiteral("codigo_produto")).Value = codigo;
        q.Open();
        if (!q.IsEmpty() || codigo <= 0) continue;
        // The new product's material code is this code too: a material that holds it is passed over.
        db::Query m;
        m.SQL.SetText(QString::fromUtf8(SQL_CODIGO_MATERIAL_EXISTE));
        m.ParamByName(QStringLiteral("CODIGO_MATERIAL")).Value = codigo;
        m.Open();
        if (m.IsEmpty()) return codigo;
    }
}

// The row has to be in insert already, since each line writes a field. Two or more sequence
// numbers are drawn for it, and they are spent even when the user gives the new product up.
void ValoresIniciais(db::DataSet& ds, bool workflow) {
    Define(ds, "SEQUENCIAL_PRODUTO", ProximaSequencia(QStringLiteral("ORVEX_VEN.SQ_PRODUTO")));
    Define(ds, "TRIBUTA_IPI", 0);
    Define(ds, "ALIQUOTA_IPI", 0);
    Define(ds, "QUANTIDADE_CAIXA", 1);
    // Drawn once and written to both fields, so that product and material start with equal codes.
    // AntesDeGravar brings the material code into line again if the user types another product
    // code.
    const double codigo = ProximoCodigoProduto();
    Define(ds, "CODIGO_PRODUTO", codigo);
    Define(ds, "CODIGO_MATERIAL", codigo);
    Define(ds, "SUBSTITUICAO_PIS_COFINS", 0);
    Define(ds, "SUBSTITUICAO_RETENCAO", 0);
    Define(ds, "VOLUME", 0);
    Define(ds, "CONVERTE_CAIXA", QStringLiteral("A"));
    Define(ds, "ROMANEIO_COMPOSICAO", 0);
    Define(ds, "METODO_CONVERSAO_UNIDADE", QStringLiteral("E"));
    for (const char* c : {"PESO_BRUTO", "PESO_LIQUIDO", "DESCONTA_DIFERENCA_ICMS", "CREDITO_PRESUMIDO", "COMESTIVEL",
                          "EMBALAGEM_INDIVIDUAL", "EMBALAGEM_COLETIVA"})
        Define(ds, c, 0);
    Define(ds, "TIPO_FRETE", QStringLiteral("C"));
    Define(ds, "TIPO_CLASSIFICACAO", QStringLiteral("CSO"));
    for (const char* c : {"UTILIZA_PAGAMENTO_ICMS", "PERMITE_CARREGAR_PRODUCAO_DIA", "TARA_PRODUCAO"}) Define(ds, c, 0);
    Define(ds, "PRINCIPAL", 1);
    Define(ds, "NATUREZA", QStringLiteral("P"));
    Define(ds, "QUANTIDADE_MINIMA_PECAS", 1);
    Define(ds, "QUANTIDADE_MAXIMA_PECAS", 99);
    for (const char* c : {"DESTACA_IPI_BASE_CALCULO_ICMS", "RENDIMENTO_PADRAO", "PERMITE_PESO_PADRAO", "EMITIR_ETIQUETA"})
        Define(ds, c, 0);
    Define(ds, "SEXO", QStringLiteral("S"));
    Define(ds, "PERMITE_PEDIDO_SEM_LEITOR", 1);
    Define(ds, "TIPO_UNIDADE_EXPEDICAO", QStringLiteral("U"));
    for (const char* c : {"TARA_GANCHEIRA", "TARA_CARRETILHA", "APURACAO_QUANTIDADE_EXPEDIDA", "RENDIMENTO_COMPOSTO",
                          "FATOR_RASTREABILIDADE_DESOSSA", "UTILIZA_GANCHEIRA", "VALIDA_PRODUCAO_PESO_PADRAO",
                          "VARIACAO_PESO_PADRAO_MINIMO", "VARIACAO_PESO_PADRAO_MAXIMO", "PERCENTUAL_LIMITE_PESO"})
        Define(ds, c, 0);
    Define(ds, "TIPO_PESO_PADRAO", QStringLiteral("A"));
    // Null means "no bar code yet": VerificaCamposPD skips the duplicate look-up for it, while
    // AntesDeGravar names the field among the required ones.
    Define(ds, "CODIGO_BARRA", QVariant());
    Define(ds, "PERTENCE_VARIAS_FAMILIAS", 0);
    Define(ds, "FORMA_EXPEDICAO_PADRAO", QStringLiteral("L"));
    Define(ds, "EXIGE_EXPEDIR_TODAS_ETIQUETAS", 0);
    Define(ds, "MULTIPLAS_ETQ_EXPEDICAO", 0);
    Define(ds, "IMPRIMIR_ETIQUETA_PRODUCAO", 1);
    Define(ds, "EPDV_QUANTIDADE_SECUNDARIA", 1);
    Define(ds, "FORMA_MOVIMENTACAO", QStringLiteral("C"));
    for (const char* c : {"ENDERECAR_AUTOMATICAMENTE", "TARA_VARA", "VALIDAR_LIMITE_PESO"}) Define(ds, c, 0);
    Define(ds, "TIPO_LIMITE_PESO", QStringLiteral("L"));
    Define(ds, "UTILIZA_RECIPIENTE_INDUSTRIAL", 0);
    Define(ds, "MULTIPLAS_ETQ_EXPEDICAO_IMP", 0);
    Define(ds, "EXIGE_ETIQUETA_INTERNA", 0);
    for (const char* c : {"VALOR_UNITARIO_RETENCAO", "ALIQUOTA_RETENCAO", "PAPEL_IMUNE"}) Define(ds, c, 0);
    // This is the state the row itself shows. AntesDeGravar does not go by it but by
    // SituacaoAprovacao, which reads the material's history and gives "A" while there is none.
    Define(ds, "SITUACAO_APROVACAO_HISTORICO", workflow ? QStringLiteral("P") : QStringLiteral("A"));
    Define(ds, "TIPO_EMBALAGEM_PRIMARIA", QStringLiteral("VP"));
    Define(ds, "ID_TIPO_EMBALAGEM_PRIMARIA", 1);
    Define(ds, "TIPO_LINHA", 1);
    Define(ds, "FORMA_COMPRA", QStringLiteral("PC"));
    Define(ds, "UTILIZA_ATUALIZACAO_ETQ_RECP", 0);
    Define(ds, "MOVIMENTACAO_PRODUCAO", QStringLiteral("A"));
    Define(ds, "UTILIZA_PRE_PESAGEM", 0);
    Define(ds, "CALCULA_VALIDADE_SOBRE", QStringLiteral("E"));
    Define(ds, "UTILIZA_ETQ_PESO_PREFIXO2", 0);
    Define(ds, "FORMA_RECEBIMENTO", QStringLiteral("EI"));
    Define(ds, "REGRA_SAIDA", QStringLiteral("CI"));
    Define(ds, "PADRAO_CODIGO_BARRA", QStringLiteral("UI"));
    Define(ds, "IMPRIMIR_ETIQUETA_PRODUTO", 0);
    Define(ds, "PALETIZACAO_OBRIGATORIA", 0);
}

// ---------------------------------------------------------------- look-ups

std::optional<Recusa> CodigoEmUso(double codigo, double sequencial) {
    // The material is asked first, so its message wins when a material and another product both
    // hold the code. Inside a save the two Open calls take the answers that
    // EnviaLeiturasAntesDeGravar had kept; elsewhere they read for themselves. The row is not
    // touched here: putting the former code back is left to the caller.
    auto material = ConsultaMaterialCodigo(codigo, sequencial);
    material->Open();
    if (!material->IsEmpty())
        return Recusa{QStringLiteral("Operação não permitida! Já existe um material cadastrado com este código de Produto (") +
                          Numero(codigo) + QStringLiteral(")."),
                      app::MsgType::Error, QStringLiteral("DBEdit1")};
    auto outro = ConsultaOutroProduto(codigo, sequencial);
    outro->Open();
    if (!outro->IsEmpty() && !outro->FieldAt(0).Value().isNull())
        return Recusa{QStringLiteral("Operação não permitida! Já existe um produto cadastrado com este código (") +
                          Numero(codigo) + QStringLiteral(")."),
                      app::MsgType::Error, QStringLiteral("DBEdit1")};
    return std::nullopt;
}

QString SituacaoAprovacao(qint64 codigoMaterial, bool workflow) {
    // Without the workflow nothing is read, and EnviaLeiturasAntesDeGravar leaves the look-up out
    // on the same condition.
    if (!workflow) return QStringLiteral("A");
    auto q = ConsultaSituacaoAprovacao(codigoMaterial);
    q->Open();
    if (q->IsEmpty()) return QStringLiteral("A");
    return q->FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString();
}

// An empty optional means no active labels, which keeps that apart from a warehouse numbered 0.
// With labels in several warehouses just one is given, and the query sets no order among them.
std::optional<double> AlmoxarifadoComEtiquetas(double sequencial) {
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_ETIQUETAS_ATIVAS));
    q.ParamByName(QStringLiteral("sequencial_produto")).Value = sequencial;
    q.Open();
    if (q.IsEmpty()) return std::nullopt;
    return q.FieldByName(QStringLiteral("codigo_almoxarifado")).AsFloat();
}

std::unique_ptr<db::Query> ConsultaElevaNumeroRevisao(double sequencial) {
    auto q = std::make_unique<db::Query>();
    q->SQL.SetText(QString::fromUtf8(SQL_ATUALIZA_REVISAO));
    q->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = sequencial;
    return q;
}

// Only runs the call: the number is not read back, and ending a transaction in progress is left to
// the caller, unlike in AtualizaNumeroRevisao.
void ElevaNumeroRevisao(double sequencial) { ConsultaElevaNumeroRevisao(sequencial)->ExecSQL(); }

std::optional<std::pair<QVariant, QVariant>> AtualizaNumeroRevisao(double sequencial,
                                                                   const db::Database::Statement* depois,
                                                                   db::Database::Outcome* depoisLido) {
    db::Query eleva, q;
    eleva.SQL.SetText(QString::fromUtf8(SQL_ATUALIZA_REVISAO));
    eleva.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = sequencial;
    q.SQL.SetText(QString::fromUtf8(SQL_REVISAO));
    q.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = sequencial;
    db::Database* banco = eleva.GetDatabase();
    // Outside a transaction the call commits by itself as it runs: the read of the new revision
    // goes with it in the same round trip, after it, and reads what it committed.
    std::vector<db::Database::Statement> juntos(2);
    // Inside a transaction the batch is not sent, because the commit has to come between the raise
    // and the read. Then `depois` is not sent either and *depoisLido stays as the caller made it.
    if (!banco->InTransaction() && q.GetDatabase() == banco && eleva.OpenStatement(juntos[0]) &&
        q.OpenStatement(juntos[1])) {
        if (depois) juntos.push_back(*depois);
        std::vector<db::Database::Outcome> lidos = db::Pipeline(*banco, juntos).Keep().Send();
        // The answers come in the order sent: 0 the raise, 1 the new revision, 2 the caller's
        // statement. It is copied out because the kept answers are dropped on the way out of this
        // function.
        if (depois && depoisLido && lidos.size() == 3) *depoisLido = lidos[2];
    }
    // Runs on each way out, exceptions included. An answer left over from the batch would
    // otherwise be taken by a later query of the same text and values, which by then could be out
    // of date.
    orvex::ScopeExit esquece([banco] { banco->ForgetAhead(); });
    // From here on one path serves both cases: after a batch, these calls pick up the kept
    // answers; without one they go to the server. The commit ends the session's transaction as a
    // whole, so other work pending in it is committed along with the revision.
    eleva.ExecSQL();
    if (banco->InTransaction()) banco->Commit();
    q.Open();
    if (q.IsEmpty()) return std::nullopt;
    return std::make_pair(q.FieldByName(QStringLiteral("NUMERO_REVISAO")).Value(),
                          q.FieldByName(QStringLiteral("DATA_REVISAO")).Value());
}

// ---------------------------------------------------------------- rights

std::optional<Recusa> VerificaDireitos(const db::DataSet& ds, const Contexto& c) {
    // Gives the first refusal found, in the order of c.camposGravados. A new product needs the pd
    // right whatever its fields hold; past that test a new row implies that right.
    const bool novo = Inserindo(ds);
    auto recusa = [&c](const db::Field& f) {
        return Recusa{QStringLiteral("Usuário (") + c.usuario +
                          QStringLiteral(") não possui permissão para alterar o campo ") + f.FieldName() +
                          QStringLiteral(" do Produto. Verifique o cadastro de Permissão Produto."),
                      app::MsgType::Error, QString()};
    };
    if (novo && !c.pd)
        return Recusa{QStringLiteral("Usuário (") + c.usuario +
                          QStringLiteral(") não possui permissão para Incluir Novos Produtos. Verifique o cadastro de "
                                         "Permissão Produto."),
                      app::MsgType::Error, QString()};
    // A user with neither right is refused for each stored field that changed. With one of the
    // rights, only the fields in c.camposSemDireito are looked at, that is, those written through
    // a control barred to the user.
    const bool nenhum = !c.pd && !c.fiscal;
    for (const QString& nome : c.camposGravados) {
        const db::Field* f = ds.FindField(nome);
        if (!f) continue;
        if (!nenhum && !c.camposSemDireito.contains(f->FieldName(), Qt::CaseInsensitive)) continue;
        // A new row is measured against the values it began with, so defaults do not count as the
        // user's changes. The map is looked up by the field name in capitals; a field missing from
        // it compares with empty, and a filled value is then a change.
        const QVariant antes = novo ? c.valoresIniciais.value(f->FieldName().toUpper()) : f->OldValue();
        if (Diferente(f->Value(), antes)) return recusa(*f);
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- before post

void VerificaCamposPD(db::DataSet& ds, Contexto& c) {
    // The checks that need only the row come before those that read the database. Each recusa
    // leaves the function, so the user gets one refusal at a time and the fields set further down
    // keep their former values.
    if (F(ds, "DIAS_VALIDADE").AsFloat() <= 0)
        c.recusa({QStringLiteral("O Campo Dias Validade deve ser maior que 0 (zero)!"), app::MsgType::Warning,
                  QStringLiteral("cxDBSpinEdit1")});
    // Equal limits pass, so 0 and 0 is accepted as well as 5 and 5; a minimum of 8 with a maximum
    // of 5 is refused.
    if (F(ds, "PESO_PECA_MAXIMO").AsFloat() < F(ds, "PESO_PECA_MINIMO").AsFloat())
        c.recusa({QStringLiteral("O Peso máximo da Classificação de Peso por Peça deverá ser maior que o Peso mínino!"),
                  app::MsgType::Information, QStringLiteral("DBEdit17")});
    if (!F(ds, "CODIGO_CAMARA").IsNull()) {
        // Two tables: a look-up of its own, with the codes bound.
        auto camara = ConsultaCamara(ds);
        camara->Open();
        const QVariant id = camara->IsEmpty() ? QVariant() : camara->FieldAt(0).Value();
        // Key and description are cleared before the refusal; otherwise the row would go on
        // carrying the key of the room chosen earlier beside a code that was not found.
        if (id.isNull()) {
            F(ds, "ID_CAMARA").Clear();
            F(ds, "DESCRICAO_CAMARA").Clear();
            c.recusa({QStringLiteral("Câmara não localizada para o almoxarifado padrão!"), app::MsgType::Warning,
                      QStringLiteral("edtCamara")});
        }
        F(ds, "ID_CAMARA").SetValue(id);
    }
    if (!F(ds, "ID_CATEGORIA_SIF").AsString().isEmpty()) {
        auto sif = ConsultaCategoriaSif(ds);
        sif->Open();
        // Only a warning: the save goes on with the key as it stands, and just the description,
        // which has nothing to show, is cleared.
        if (sif->IsEmpty() || sif->FieldAt(0).Value().isNull()) {
            F(ds, "DESCRICAO_CATEGORIA_SIF").Clear();
            c.avisa({QStringLiteral("Atenção! Categoria SIF não localizada. Por favor verifique."), app::MsgType::Error,
                     QStringLiteral("edtCategoriaSIF")});
        }
    }
    // Follows the rule and wording of the list query's DESCRICAO_CODIGO_MATERIAL, so that the row
    // shows after the post what a reload would show. Example: product 700 with material 503 gives
    // "Código Material (Interno): 503"; equal codes leave it empty.
    if (F(ds, "CODIGO_PRODUTO").AsString() != F(ds, "CODIGO_MATERIAL").AsString())
        F(ds, "DESCRICAO_CODIGO_MATERIAL")
            .SetValue(QStringLiteral("Código Material (Interno): ") + F(ds, "CODIGO_MATERIAL").AsString());
    else
        F(ds, "DESCRICAO_CODIGO_MATERIAL").Clear();
    // A bar code of blanks counts as none. EnviaLeiturasAntesDeGravar uses the same test; the two
    // have to change together.
    if (!F(ds, "CODIGO_BARRA").AsString().trimmed().isEmpty()) {
        auto q = ConsultaCodigoBarra(ds);
        q->Open();
        if (!q->IsEmpty())
            c.recusa({QStringLiteral("ATENÇÃO: O Código de Barras informado já foi cadastrado e não pode ser duplicado! "
                                     "Por favor Verifique "),
                      app::MsgType::Warning, QStringLiteral("DBEdit2")});
    }
    // The state as the database has it now; a failure here changes nothing, the save's
    // transaction included (the read runs under a savepoint of its own).
    try {
        auto q = ConsultaSituacao(ds);
        db::TransactionGuard leitura(*q->GetDatabase());
        q->Open();
        // A product not stored yet gives no row and keeps the values it has. Otherwise the three
        // fields take the database's values, over whatever the row held.
        if (!q->IsEmpty())
            for (const char* n : {"CODIGO_MATERIAL", "ATIVO", "DESCRICAO_SITUACAO"})
                F(ds, n).SetValue(q->FieldByName(QString::fromLatin1(n)).Value());
        q->Close();
        leitura.Commit();
    } catch (const orvex::EAbort&) {
        // A silent abort means the action is to stop. It has to be caught ahead of the general
        // handler, which would swallow it and let the save go on.
        throw;
    } catch (const std::exception&) {
    }
    // Comes last, once the row's own checks have passed, and can refuse the save like them.
    if (c.tabelasFilhas) c.tabelasFilhas();
}

void AtualizaFlagsEnvio(db::DataSet& ds, Contexto& c) {
    // Compares each pushed field with its stored value; on a new row one filled field is enough.
    // Without a change the flags are left as they are, not set back to "N", so an earlier change
    // that was already noted is not lost.
    static const QStringList enviados = integracao::CamposEnviadosProduto();
    bool mudou = false;
    for (const QString& campo : enviados)
        if (Diferente(ds.FieldByName(campo).Value(), ValorAntigo(ds, campo))) mudou = true;
    if (!mudou) return;
    if (c.tipoOperacao) *c.tipoOperacao = Inserindo(ds) ? QStringLiteral("I") : QStringLiteral("U");
    if (c.enviaWebHooks) *c.enviaWebHooks = QStringLiteral("S");
}

void VerificaEtiquetas(db::DataSet& ds, Contexto& c) {
    // Both rules turn on the form 'L'. The first bars it for a product with label updating and
    // production movement 'A'. The second requires it for weight labels with prefix 2 and bars
    // standard weight as well: with the new row's default form 'C', ticking that option is
    // refused.
    const QString forma = F(ds, "FORMA_MOVIMENTACAO").AsString();
    if (F(ds, "UTILIZA_ATUALIZACAO_ETQ_RECP").AsInteger() == 1 && F(ds, "MOVIMENTACAO_PRODUCAO").AsString() == u"A" &&
        forma == u"L")
        c.recusa({QStringLiteral("Só é permitido realizar Processo de Atualização Etiqueta nos Produtos com "
                                 "Movimentação Automática com Código de Barra!"),
                  app::MsgType::Warning, QString()});
    if (F(ds, "UTILIZA_ETQ_PESO_PREFIXO2").AsInteger() == 1 &&
        (F(ds, "PERMITE_PESO_PADRAO").AsInteger() == 1 || forma != u"L"))
        c.recusa({QStringLiteral("Só é permitido marcar \"Utiliza etiqueta de peso (prefixo \"2\") para separar ou "
                                 "expedir\", caso o produto não permita \"Peso Padrão\" e for \"Etiqueta por Lote\"!"),
                  app::MsgType::Warning, QString()});
    // Asked only when a stored product changes to 'M': one that had 'M' already is not held up by
    // its labels, and a new product is not looked up.
    if (!Inserindo(ds) && forma == u"M" && Diferente(forma, ValorAntigo(ds, QStringLiteral("FORMA_MOVIMENTACAO")))) {
        if (const auto almox = AlmoxarifadoComEtiquetas(F(ds, "SEQUENCIAL_PRODUTO").AsFloat())) {
            if (c.codAlmoxarifado) *c.codAlmoxarifado = 0;
            c.recusa({QStringLiteral("Não foi possível alterar a Forma de Movimentação pois existem etiquetas ativas no "
                                     "estoque(Almoxarifado ") +
                          Numero(*almox) +
                          QStringLiteral("). Efetue um inventário para que as etiquetas sejam canceladas e então proceda "
                                         "com a alteração!"),
                      app::MsgType::Error, QStringLiteral("TabGeral")});
        }
    }
}

// The look-ups the checks below will make, as far as the row tells them beforehand, and the
// child-table check's reads, sent ahead in one round trip; each check then opens its own query as
// before and takes its kept result (a check that goes another way than foreseen reads for itself,
// see db::Pipeline::Keep). Reads only: none depends on another's effect. The look-ups that a post
// of the same row passed within the same action are taken again from c.conferidas, not read.
// Gives the database and the look-ups as sent (empty: nothing kept of them).
db::Database* EnviaLeiturasAntesDeGravar(db::DataSet& ds, const Contexto& c,
                                         std::vector<db::Database::Statement>& consultas) {
    std::vector<std::unique_ptr<db::Query>> q;
    const double codigo = F(ds, "CODIGO_PRODUTO").AsFloat(), sequencial = F(ds, "SEQUENCIAL_PRODUTO").AsFloat();
    q.push_back(ConsultaMaterialCodigo(codigo, sequencial));
    q.push_back(ConsultaOutroProduto(codigo, sequencial));
    if (c.workflow) q.push_back(ConsultaSituacaoAprovacao(F(ds, "CODIGO_MATERIAL").AsLargeInt()));
    // These conditions repeat those of AntesDeGravar and VerificaCamposPD. The approval state is
    // not known yet, so the look-ups go out even if a pending state will skip the checks; the
    // answers nobody takes are forgotten at the end of AntesDeGravar.
    if (c.pd && !c.alterandoEstoque) {
        if (!F(ds, "CODIGO_CAMARA").IsNull()) q.push_back(ConsultaCamara(ds));
        if (!F(ds, "ID_CATEGORIA_SIF").AsString().isEmpty()) q.push_back(ConsultaCategoriaSif(ds));
        if (!F(ds, "CODIGO_BARRA").AsString().trimmed().isEmpty()) q.push_back(ConsultaCodigoBarra(ds));
    }
    db::Database* banco = q.front()->GetDatabase();
    // The state's re-read runs under a savepoint of its own, which a batch gives it only with the
    // session's statement savepoints (or outside a transaction).
    if (c.pd && !c.alterandoEstoque && banco && (banco->StatementSavepoints || !banco->InTransaction()))
        q.push_back(ConsultaSituacao(ds));
    for (auto& consulta : q) {
        db::Database::Statement st;
        // All or nothing: one look-up that cannot join, and no batch is sent. The empty list tells
        // AntesDeGravar that there is nothing to remember, and each check reads for itself.
        if (consulta->GetDatabase() != banco || !consulta->OpenStatement(st)) {
            consultas.clear();
            return banco;
        }
        consultas.push_back(std::move(st));
    }
    if (!banco) return banco;
    std::vector<db::Database::Statement> filhas;
    if (c.leiturasFilhas) filhas = c.leiturasFilhas();
    banco->ForgetAhead();
    LeiturasConferidas* conferidas = c.conferidas;
    // The earlier answers are used again only for the same database, the same epoch and equal
    // statements, bound values included. A changed product or bar code makes the lists differ, and
    // then all the look-ups are read anew.
    if (conferidas && conferidas->banco == banco && conferidas->epoca == db::Database::ObservationEpoch() &&
        conferidas->comandos == consultas) {
        // The child lists are not part of what is remembered, so they are read even when the
        // look-ups are reused. Answered pairs each statement with the outcome at the same
        // position, and Keep then leaves the two groups to the checks as if just read.
        const std::vector<db::Database::Outcome> saidasFilhas =
            filhas.empty() ? std::vector<db::Database::Outcome>() : db::Pipeline(*banco, filhas).Send();
        db::Pipeline(*banco).Answered(consultas, conferidas->saidas).Answered(filhas, saidasFilhas).Keep().Send();
        consultas.clear();  // kept already
        return banco;
    }
    // Emptied before the reads. AntesDeGravar fills in the statements only after the last check,
    // so a refused post leaves that list empty, and an empty list cannot equal the look-ups of the
    // next post.
    if (conferidas) *conferidas = LeiturasConferidas{};
    std::vector<db::Database::Statement> juntos = consultas;
    juntos.insert(juntos.end(), filhas.begin(), filhas.end());
    const std::vector<db::Database::Outcome> saidas = db::Pipeline(*banco, juntos).Keep().Send();
    if (conferidas) {
        // Look-ups come first in the batch, child reads after them. With 5 look-ups and 2 child
        // reads there are 7 outcomes, and the first 5 are stored.
        conferidas->saidas.assign(saidas.begin(), saidas.begin() + long(consultas.size()));
        // One look-up that failed or did not run is enough to drop the whole set, so a failure is
        // not served again to another post. The loop runs over the stored outcomes, so clearing
        // the statements does not disturb it.
        for (const db::Database::Outcome& o : conferidas->saidas)
            if (!o.ran || o.error) consultas.clear();
    }
    return banco;
}

void AntesDeGravar(db::DataSet& ds, Contexto& c) {
    // Rights come before the batch is sent, so a user who may not change the row costs no round
    // trip.
    if (const auto r = VerificaDireitos(ds, c)) c.recusa(*r);
    std::vector<db::Database::Statement> consultas;
    db::Database* banco = EnviaLeiturasAntesDeGravar(ds, c, consultas);
    // Whether the save passes, is refused or fails, the answers not taken go with it. They were
    // true for this moment only; a later query of the same text must not find them.
    orvex::ScopeExit esquece([banco] {
        if (banco) banco->ForgetAhead();
    });
    if (const auto r = CodigoEmUso(F(ds, "CODIGO_PRODUTO").AsFloat(), F(ds, "SEQUENCIAL_PRODUTO").AsFloat())) {
        // Written before the refusal, which does not come back. The row stays in edit with the
        // code the editor remembers.
        F(ds, "CODIGO_PRODUTO").SetValue(c.codigoAnterior);
        c.recusa(*r);
    }
    const QString situacao = SituacaoAprovacao(F(ds, "CODIGO_MATERIAL").AsLargeInt(), c.workflow);
    // A pending product, or a save from a stock page, skips the required fields and the field
    // checks, the child lists among them; code, push flags and label rules still apply. The pd
    // right comes first: a user who has both rights is asked for the pd fields only.
    if (situacao != u"P" && !c.alterandoEstoque) {
        if (c.pd) {
            if (c.camposObrigatorios)
                c.camposObrigatorios({QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO"),
                                      QStringLiteral("CODIGO_IDENTIFICACAO"), QStringLiteral("CODIGO_MARCA"),
                                      QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("DESCRICAO_PRODUTO"),
                                      QStringLiteral("PESO_BRUTO"), QStringLiteral("PESO_LIQUIDO"),
                                      QStringLiteral("CODIGO_LINHA"), QStringLiteral("ESPECIE_VOLUME"),
                                      QStringLiteral("ID_TIPO_CONSERVACAO"), QStringLiteral("DIAS_VALIDADE"),
                                      QStringLiteral("CODIGO_BARRA")});
            VerificaCamposPD(ds, c);
        } else if (c.fiscal) {
            if (c.camposObrigatorios)
                c.camposObrigatorios({QStringLiteral("CODIGO_TIPO_EFD"), QStringLiteral("CODIGO_GRUPO_ICMS")});
        }
    }
    AtualizaFlagsEnvio(ds, c);
    // While the product is new its material code follows the product code. Example: both were
    // drawn as 503 and the user typed 700, so the material becomes 700 too. On a stored product
    // the two may differ and the material code is left alone.
    if (Inserindo(ds) && Diferente(F(ds, "CODIGO_PRODUTO").Value(), ValorAntigo(ds, QStringLiteral("CODIGO_PRODUTO"))))
        F(ds, "CODIGO_MATERIAL").SetValue(F(ds, "CODIGO_PRODUTO").Value());
    VerificaEtiquetas(ds, c);
    // Every check passed: the look-ups' answers hold for another post of the row in this action.
    if (c.conferidas && banco && !consultas.empty()) {
        c.conferidas->banco = banco;
        c.conferidas->epoca = db::Database::ObservationEpoch();
        c.conferidas->comandos = std::move(consultas);
    }
}

}  // namespace produto
