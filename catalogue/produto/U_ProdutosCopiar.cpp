#include "catalogue/produto/U_ProdutosCopiar.h"

#include <QGridLayout>

#include "C_PesquisaGlobal5.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/produto/ProdutoCopia.h"
#include "catalogue/integracao/Webhooks_API_Conn.h"
#include "catalogue/integracao/Webhooks_API_Produtos.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "db/Database.h"
#include "db/OneRow.h"

namespace {

const char* const SqlDescricaoMaterial = R"SQL(SELECT P.CODIGO_PRODUTO,
       P.DESCRICAO
  FROM ORVEX_VEN.PRODUTO P
 WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO)SQL";

const char* const SqlPesquisaOrigem = R"SQL(SELECT X.*
  FROM (SELECT P.CODIGO_PRODUTO "Código",
               P.DESCRICAO "Descrição",
               P.CODIGO_UNIDADE_MEDIDA "Unidade"
          FROM ORVEX_VEN.PRODUTO P) X)SQL";

const char* const SqlExisteProduto = "SELECT 1 FROM ORVEX_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO";
const char* const SqlExisteMaterial = "SELECT 1 FROM ORVEX_MAT.MATERIAL WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL";
// The same look-ups of the code the session has just drawn (the sequence's current value): sent
// with the draw, in its round trip, as the origin is confirmed (read once, as a sub-select: the
// index finds the code).
const char* const SqlExisteProdutoSorteado =
    "SELECT 1 FROM ORVEX_VEN.PRODUTO WHERE CODIGO_PRODUTO = (SELECT currval('ORVEX_MAT.SQ_CODIGO_MATERIAL'))";
const char* const SqlExisteMaterialSorteado =
    "SELECT 1 FROM ORVEX_MAT.MATERIAL WHERE CODIGO_MATERIAL = (SELECT currval('ORVEX_MAT.SQ_CODIGO_MATERIAL'))";
const char* const SqlContaOrigem = "SELECT COUNT(*) QTDE FROM ORVEX_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO";

const QString CaptionInformacao = QStringLiteral(".:: Informação ::.");

std::unique_ptr<db::Query> Consulta(const char* sql, const QString& nome, double valor) {
    auto q = std::make_unique<db::Query>();
    q->SQL.SetText(QString::fromUtf8(sql));
    q->ParamByName(nome).SetAsFloat(valor);
    return q;
}

// Sends the statements of these queries ahead together (db::Pipeline::Keep): the code below
// opens queries of the same texts and values one after another and takes their results.
void EnviaJuntas(std::initializer_list<db::Query*> consultas) {
    db::Database* banco = nullptr;
    std::vector<db::Database::Statement> comandos;
    for (db::Query* q : consultas) {
        db::Database::Statement st;
        if (!q->OpenStatement(st)) return;
        banco = q->GetDatabase();
        comandos.push_back(std::move(st));
    }
    if (banco) db::Pipeline(*banco, comandos).Keep().Send();
}

QString Sequencia(const QString& nome) { return QStringLiteral("SELECT nextval('") + nome + QStringLiteral("') SEQUENCIAL FROM DUAL"); }

db::Database& Banco() { return *db::Database::Find(QStringLiteral("Data_Base")); }

}  // namespace

TF_ProdutosCopiar::TF_ProdutosCopiar(QWidget* owner, const QString& vNomeTela)
    : TFilter5(owner, QStringLiteral("F_ProdutosCopiar")), vNomeTela_(vNomeTela) {
    if (vNomeTela.isEmpty()) throw orvex::Exception(QStringLiteral("vNomeTela: Parâmetro deve ser informado."));
    SetCaption(QStringLiteral("Copiar ") + vNomeTela);
    geraNumero = true;

    auto* g = new QGridLayout(Client());
    edt_CodigoOrigem = new TNumEdit(Client(), QStringLiteral("edt_CodigoOrigem"));
    edt_CodigoOrigem->SetDecimals(0);
    edt_CodigoOrigem->setFixedWidth(90);
    edt_CodigoOrigem->OnExit = [this](QObject*) { edt_CodigoOrigemExit(); };
    edt_CodigoOrigem->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers s) { edt_CodigoOrigemKeyDown(key, s); };
    b_CodigoOrigem = new ui::SpeedButton(Client(), QStringLiteral("b_CodigoOrigem"), QStringLiteral("..."));
    b_CodigoOrigem->OnClick = [this](QObject*) { b_CodigoOrigemClick(); };
    txt_DescricaoOrigem = new QLabel(Client());
    txt_DescricaoOrigem->setObjectName(QStringLiteral("txt_DescricaoOrigem"));
    txt_DescricaoOrigem->setMinimumWidth(260);
    edt_NovoCodigo = new TNumEdit(Client(), QStringLiteral("edt_NovoCodigo"));
    edt_NovoCodigo->SetDecimals(0);
    edt_NovoCodigo->setFixedWidth(90);
    edt_NovoCodigo->OnExit = [this](QObject*) { edt_NovoCodigoExit(); };

    g->addWidget(ui::MakeLabel(Client(), QStringLiteral("lblCodigoOrigem"), QStringLiteral("Código Origem"), edt_CodigoOrigem),
                 0, 0);
    g->addWidget(edt_CodigoOrigem, 0, 1);
    g->addWidget(b_CodigoOrigem, 0, 2);
    g->addWidget(txt_DescricaoOrigem, 0, 3);
    g->addWidget(ui::MakeLabel(Client(), QStringLiteral("lblNovoCodigo"), QStringLiteral("Novo Código"), edt_NovoCodigo), 1, 0);
    g->addWidget(edt_NovoCodigo, 1, 1);
    g->setColumnStretch(3, 1);
    setTabOrder(edt_CodigoOrigem, edt_NovoCodigo);

    Q_DescricaoMaterial.Name = QStringLiteral("Q_DescricaoMaterial");
    Q_DescricaoMaterial.SQL.SetText(QString::fromUtf8(SqlDescricaoMaterial));
}

void TF_ProdutosCopiar::b_CodigoOrigemClick() {
    edt_CodigoOrigem->setFocus();
    if (F_PesquisaGlobal5) {
        const QVariant v = F_PesquisaGlobal5->Open(QString::fromUtf8(SqlPesquisaOrigem), 1, 2, 2, pgWordSearch);
        if (v.isValid() && !v.isNull()) edt_CodigoOrigem->SetValue(v.toDouble());
    }
    edt_CodigoOrigemExit();
}

void TF_ProdutosCopiar::edt_CodigoOrigemKeyDown(int& key, Qt::KeyboardModifiers) {
    TeclaPesquisa(key, edt_CodigoOrigem, b_CodigoOrigem);
}

void TF_ProdutosCopiar::edt_CodigoOrigemExit() {
    if (fechando_) return;
    // The origin read for this code already, on this showing of the dialog: not read again as
    // the focus leaves the field (the copy checks the origin itself).
    const bool lida = Q_DescricaoMaterial.Active() &&
                      (!Q_DescricaoMaterial.IsEmpty() || edt_CodigoOrigem->Value() <= 0) &&
                      Q_DescricaoMaterial.ParamByName(QStringLiteral("CODIGO_PRODUTO")).Value ==
                          QVariant(edt_CodigoOrigem->Value()) &&
                      !(edt_NovoCodigo->Value() <= 0 || geraNumero);
    if (lida) return;
    Q_DescricaoMaterial.Close();
    Q_DescricaoMaterial.ParamByName(QStringLiteral("CODIGO_PRODUTO")).SetAsFloat(edt_CodigoOrigem->Value());
    const bool sorteia = edt_NovoCodigo->Value() <= 0 || geraNumero;
    {
        // A code is drawn after the origin's read: the two values go out with it, in its round trip,
        // and the code's look-ups after them (an origin not found loses them, as any drawn value
        // left unused).
        db::Query sq, cod, produto, material;
        sq.SQL.SetText(Sequencia(QStringLiteral("ORVEX_VEN.SQ_PRODUTO")));
        cod.SQL.SetText(Sequencia(QStringLiteral("ORVEX_MAT.SQ_CODIGO_MATERIAL")));
        produto.SQL.SetText(QString::fromUtf8(SqlExisteProdutoSorteado));
        material.SQL.SetText(QString::fromUtf8(SqlExisteMaterialSorteado));
        if (sorteia && edt_CodigoOrigem->Value() > 0) EnviaJuntas({&Q_DescricaoMaterial, &sq, &cod, &produto, &material});
    }
    Q_DescricaoMaterial.Open();
    txt_DescricaoOrigem->setText(Q_DescricaoMaterial.IsEmpty()
                                     ? QString()
                                     : Q_DescricaoMaterial.FieldByName(QStringLiteral("DESCRICAO")).AsString());
    if (Q_DescricaoMaterial.IsEmpty() && edt_CodigoOrigem->Value() > 0) {
        Banco().ForgetAhead();
        app::MessageBox(QStringLiteral("Produto não cadastrado."), CaptionInformacao, app::MB_ICONINFORMATION);
        orvex::Abort();
    }
    if (sorteia) {
        SorteiaCodigo();
        edt_NovoCodigo->SetValue(vCOD_Produto);
        geraNumero = false;
    }
}

void TF_ProdutosCopiar::SorteiaCodigo() {
    // A drawn code that is already a material (one typed by hand once) is passed over too:
    // the new product would otherwise take that material's rows as its own.
    // Both values drawn in one round trip, both look-ups of the code in another; the first draw's
    // look-ups may have come with its values (edt_CodigoOrigemExit).
    for (bool primeira = true;; primeira = false) {
        {
            db::Query sq, cod;
            sq.SQL.SetText(Sequencia(QStringLiteral("ORVEX_VEN.SQ_PRODUTO")));
            cod.SQL.SetText(Sequencia(QStringLiteral("ORVEX_MAT.SQ_CODIGO_MATERIAL")));
            EnviaJuntas({&sq, &cod});
        }
        vSQ_Produto = ProximaSequencia(QStringLiteral("ORVEX_VEN.SQ_PRODUTO"));
        vCOD_Produto = ProximaSequencia(QStringLiteral("ORVEX_MAT.SQ_CODIGO_MATERIAL"));
        vCOD_Material = vCOD_Produto;
        auto produto = Consulta(SqlExisteProduto, QStringLiteral("CODIGO_PRODUTO"), vCOD_Produto);
        auto material = Consulta(SqlExisteMaterial, QStringLiteral("CODIGO_MATERIAL"), vCOD_Material);
        {
            auto produtoSorteado = std::make_unique<db::Query>(), materialSorteado = std::make_unique<db::Query>();
            produtoSorteado->SQL.SetText(QString::fromUtf8(SqlExisteProdutoSorteado));
            materialSorteado->SQL.SetText(QString::fromUtf8(SqlExisteMaterialSorteado));
            db::Database::Statement p, m;
            if (primeira && produtoSorteado->OpenStatement(p) && materialSorteado->OpenStatement(m) &&
                db::Pipeline(Banco(), {p, m}).Kept()) {
                produto = std::move(produtoSorteado);
                material = std::move(materialSorteado);
            }
        }
        EnviaJuntas({produto.get(), material.get()});
        produto->Open();
        material->Open();
        if (produto->IsEmpty() && material->IsEmpty()) break;
    }
}

void TF_ProdutosCopiar::edt_NovoCodigoExit() { vCOD_Produto = edt_NovoCodigo->Value(); }

void TF_ProdutosCopiar::SpeedButton2Click() {
    if (QWidget* atual = ActiveControl()) SelectNext(atual);
    if (edt_CodigoOrigem->Value() <= 0) {
        app::MessageBox(QStringLiteral("Operação não realizada!\rCadastro de origem deve ser informado."),
                        QStringLiteral(".:: Adivertência ::."), app::MB_ICONINFORMATION);
        orvex::Abort();
    }
    // An origin typed and never confirmed has no code drawn yet.
    if (vSQ_Produto <= 0) edt_CodigoOrigemExit();
    // A new code of 0 or below asks for one to be drawn, as does the code the last copy took;
    // a code typed after a copy keeps its value but needs a fresh product sequence.
    if (edt_NovoCodigo->Value() <= 0 || (geraNumero && edt_NovoCodigo->Value() == codigoCopiado)) {
        SorteiaCodigo();
        edt_NovoCodigo->SetValue(vCOD_Produto);
        geraNumero = false;
    } else if (geraNumero) {
        vSQ_Produto = ProximaSequencia(QStringLiteral("ORVEX_VEN.SQ_PRODUTO"));
        vCOD_Produto = edt_NovoCodigo->Value();
        geraNumero = false;
    }
    produto::Copia c;
    c.codigoOrigem = edt_CodigoOrigem->Value();
    c.novoCodigo = edt_NovoCodigo->Value();
    c.sqProduto = vSQ_Produto;
    c.codProduto = vCOD_Produto;
    c.codMaterial = vCOD_Material;
    produto::PassosCopia passos;
    // The dialog's two checks go out with the copy's look-ups, in their round trip, and refuse as
    // the dialog always did (their messages are not the copy's failure box).
    auto existe = Consulta(SqlExisteProduto, QStringLiteral("CODIGO_PRODUTO"), edt_NovoCodigo->Value());
    auto conta = Consulta(SqlContaOrigem, QStringLiteral("CODIGO_PRODUTO"), edt_CodigoOrigem->Value());
    passos.leiturasConferencia.resize(2);
    if (!existe->OpenStatement(passos.leiturasConferencia[0]) || !conta->OpenStatement(passos.leiturasConferencia[1]) ||
        existe->GetDatabase() != &Banco() || conta->GetDatabase() != &Banco())
        passos.leiturasConferencia.clear();
    bool recusou = false;  // the dialog's own refusal goes on as it always did
    passos.confere = [&] {
        try {
            existe->Open();
            if (!existe->IsEmpty()) throw orvex::Exception(QStringLiteral("Código digitado já existe."));
            conta->Open();
            if (conta->FieldByName(QStringLiteral("QTDE")).AsInteger() == 0) {
                app::MessageBox(QStringLiteral("O código de origem informado não é ") + QStringLiteral("Produto") +
                                    QStringLiteral(" válido."),
                                CaptionInformacao, app::MB_ICONINFORMATION);
                orvex::Abort();
            }
        } catch (...) {
            recusou = true;
            throw;
        }
    };
    // Whether there is a push is read with the look-ups: without one the commit goes with the rows.
    passos.leiturasEnvio.resize(1);
    if (auto recurso = ConsultaExisteRecursoIntegracao(TConexao::NomeApi(), QStringLiteral("Produtos"));
        !recurso->OpenStatement(passos.leiturasEnvio[0]) || recurso->GetDatabase() != &Banco())
        passos.leiturasEnvio.clear();
    passos.haEnvio = [] { return ExisteRecursoIntegracao(TConexao::NomeApi(), QStringLiteral("Produtos")); };
    passos.envia = [](const produto::Copia& nova) {
        QString resultado;
        try {
            TProdutos produtos;
            // haEnvio has just checked the resource on this session.
            resultado = produtos.Post_Produto_Novo(QString::number(qint64(nova.sqProduto)), QStringLiteral("I"),
                                                   QStringLiteral("N"), /*recursoVerificado=*/true);
        } catch (const std::exception& e) {
            resultado = QString::fromUtf8(e.what());
        }
        if (resultado != QLatin1String("OK"))
            throw orvex::Exception(QStringLiteral("Erro ao comunicar com o WebHooks \r") + resultado);
    };
    std::vector<db::Database::Outcome> recarregada;
    db::Database::Statement recarga;
    if (RecargaDaLista && RecargaDaLista(recarga)) {
        passos.leiturasDepois = {recarga};
        passos.resultadosDepois = &recarregada;
    }
    try {
        produto::CopiaProduto(Banco(), c, passos);
    } catch (const produto::ERecusaCopia& e) {
        app::MessageDlg(e.Message(), app::MsgType::Error, app::mbOK);
        if (edt_CodigoOrigem->isEnabled() && edt_CodigoOrigem->isVisible()) edt_CodigoOrigem->setFocus();
        app::MessageBox(QStringLiteral("Problemas ao Copiar Produto\r") + orvex::EAbort().Message(),
                        QStringLiteral(".:: Erro ::."), app::MB_ICONERROR);
        return;
    } catch (const db::CommitAnswerLost& e) {
        // The connection broke with the commit sent: said as the server tells it, once, and the
        // dialog closes (nothing more can be done on the session).
        const QString novo = QString::number(qint64(c.codProduto));
        if (e.Outcome() == db::CommitOutcome::Committed) {
            codigoCopiado = c.codProduto;
            app::MessageDlg(QStringLiteral("Operação concluída com sucesso! \rNovo Produto cadastrado (código ") + novo +
                                QStringLiteral(").\r") + MensagemDoDesfecho(e),
                            app::MsgType::Warning, app::mbOK);
        } else {
            app::MessageBox(QStringLiteral("Problemas ao Copiar Produto\r") +
                                MensagemDoDesfecho(e, QStringLiteral("na lista se o produto de código ") + novo +
                                                          QStringLiteral(" foi cadastrado")),
                            QStringLiteral(".:: Erro ::."), app::MB_ICONERROR);
        }
        fechando_ = true;
        SpeedButton1Click();
        return;
    } catch (const std::exception& e) {
        if (recusou) throw;
        app::MessageBox(QStringLiteral("Problemas ao Copiar Produto\r") + TextoDoErroOuConexao(e),
                        QStringLiteral(".:: Erro ::."), app::MB_ICONERROR);
        return;
    }
    vCOD_Material = c.codMaterial;
    codigoCopiado = c.codProduto;
    geraNumero = true;
    // Read after the commit: the list's reload takes it, unless something runs before it.
    if (recarregada.size() == 1 && recarregada[0].ran && !recarregada[0].error)
        db::Pipeline(Banco()).Answered(passos.leiturasDepois, recarregada).Keep().Send();
    if (app::MessageDlg(QStringLiteral("Operação concluída com sucesso! \rNovo Produto cadastrado.\rDeseja realizar uma nova "
                                       "cópia?"),
                        app::MsgType::Information, app::mbYesNo) == app::mrNo) {
        // The dialog closes: the origin's exit, run as the focus leaves it, draws no code.
        fechando_ = true;
        SpeedButton1Click();
    }
}
