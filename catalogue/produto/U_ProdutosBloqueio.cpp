// The product list's block and unblock: TF_Produtos::b_bloquearClick and the operations it
// runs (the unblock-request check, the approval sector, the technical-sheet attachments).
#include <QFile>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/produto/RegrasProduto.h"
#include "catalogue/produto/U_Motivo_Bloqueio.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/relatorio/RelatorioFichaTecnica.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "db/Transaction.h"
#include "report/Render.h"

namespace {

// The history row, filled from the reason in the table's column order.
const char* const SQL_BLOQUEAR = R"(INSERT INTO ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL
  (SELECT :ID_HISTORICO_BLOQUEIO_MATERIAL
         ,:CODIGO_MATERIAL
         ,SYSDATE()
         ,M.DESCRICAO
         ,:TIPO
         ,session_user
         ,M.ID_MOTIVO_BLOQUEIO_MATERIAL
         ,:SITUACAO_APROVACAO
         ,NULL
         ,NULL
         ,:SETOR_APROVACAO
         ,:CODIGO_EMPRESA
     FROM ORVEX_MAT.MOTIVO_BLOQUEIO_MATERIAL M
    WHERE M.ID_MOTIVO_BLOQUEIO_MATERIAL = :ID_MOTIVO_BLOQUEIO_MATERIAL))";

// The fiscal changes and sheet revisions of the material that wait for approval.
const char* const SQL_ALTERACOES_PENDENTES = R"(SELECT SUM(QTDE) QTDE_LOG 
  FROM (SELECT 1 QTDE 
          FROM ORVEX_VEN.LOG_PRODUTO_FISCAL LP
              ,ORVEX_VEN.PRODUTO P
         WHERE LP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
           AND P.CODIGO_MATERIAL = :CODIGO_MATERIAL
           AND NVL(LP.SITUACAO_APROVACAO, 'A') = 'P'
        UNION ALL
        SELECT 1 QTDE 
          FROM ORVEX_PCP.REVISAO_FICHA_TECNICA LP
              ,ORVEX_VEN.PRODUTO P
         WHERE LP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
           AND P.CODIGO_MATERIAL = :CODIGO_MATERIAL
           AND NVL(LP.SITUACAO_APROVACAO, 'A') = 'P') ALTERACOES)";

const char* const SQL_SETOR_ALTERACAO =
    R"(SELECT NVL(PKG_WF_HISTORICO_BLOQ_PRODUTO.RETORNA_SETOR_ALTERACAO(:CODIGO_MATERIAL), 'A') SETOR FROM DUAL)";

const char* const SQL_ANEXO = R"(INSERT INTO  ORVEX_MAT.HIST_BLOQUEIO_MATERIAL_ANEXOS 
 (ID_HIST_BLOQUEIO_MAT_ANEXOS, ID_HISTORICO_BLOQUEIO_MATERIAL, SETOR_APROVACAO, ARQUIVO) 
VALUES  
 (:ID_HIST_BLOQUEIO_MAT_ANEXOS, :ID_HISTORICO_BLOQUEIO_MATERIAL, :SETOR_APROVACAO, :ARQUIVO) )";

// Held until the history row is committed: two requests for one material are filed one after
// the other, each checking what the other wrote.
const char* const SQL_TRAVA_MATERIAL = R"(SELECT CODIGO_MATERIAL
  FROM ORVEX_MAT.MATERIAL
 WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL
   FOR UPDATE)";

TLayoutType Layout(const QString& setor) { return setor == u"P" ? ltPD : ltFiscal; }

// The research sheet's PDF and then the fiscal one's, for a block that attaches both: as one
// after the other, each written to the product's file in turn, but the research one made on a
// thread of its own while the fiscal one is laid out and made here, when `fiscalAdiante`
// (run once the research sheet has done its reads) has the fiscal reads answered already:
// nothing is sent while the thread runs. What fails is said as one after the other says it:
// the research PDF's failure before the fiscal one's.
std::pair<QByteArray, QByteArray> DuasFichasPDF(RelatorioFichaTecnica& relatorio, double sequencial,
                                                const std::function<bool()>& fiscalAdiante) {
    const RelatorioFichaTecnica::PaginasPDF pesquisa = relatorio.PreparaPDF(QVariant(sequencial), ltPD);
    const auto faz = [](const RelatorioFichaTecnica::PaginasPDF& p) {
        QByteArray bytes = report::ScratchPdfBytes(*p.paginas, p.arquivo);
        report::WriteScratchPdf(bytes, p.arquivo);
        return bytes;
    };
    if (!fiscalAdiante()) {
        QByteArray primeiro = faz(pesquisa);
        return {primeiro, faz(relatorio.PreparaPDF(QVariant(sequencial), ltFiscal))};
    }
    report::PdfInBackground emFundo(pesquisa.paginas, pesquisa.arquivo);
    RelatorioFichaTecnica::PaginasPDF fiscal;
    QByteArray bytesFiscal;
    try {
        fiscal = relatorio.PreparaPDF(QVariant(sequencial), ltFiscal);
        bytesFiscal = report::ScratchPdfBytes(*fiscal.paginas, fiscal.arquivo);
    } catch (...) {
        report::WriteScratchPdf(emFundo.Take(), pesquisa.arquivo);
        throw;
    }
    QByteArray primeiro = emFundo.Take();
    report::WriteScratchPdf(primeiro, pesquisa.arquivo);
    report::WriteScratchPdf(bytesFiscal, fiscal.arquivo);
    return {primeiro, bytesFiscal};
}

}  // namespace

void TF_Produtos::b_bloquearClick() {
    if (Ocupada() || !Q_Produto.Active() || Q_Produto.IsEmpty()) return;
    if (!vPermissaoProdutoPD && !vPermissaoProdutoFISCAL) {
        app::MessageDlg(QStringLiteral("Usuário (") + UsuarioBanco() +
                            QStringLiteral(") não possui permissão para Bloquear/Desbloquear Produtos. Verifique o "
                                           "cadastro de Permissão Produto."),
                        app::MsgType::Error, app::mbOK);
        return;
    }
    const qint64 material = Q_Produto.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsLargeInt();
    const double sequencial = Q_Produto.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    const QString tipo =
        Q_Produto.FieldByName(QStringLiteral("ATIVO")).AsString() != u"B" ? QStringLiteral("B") : QStringLiteral("D");
    const bool solicitacao = vUtilizaAprovacaoWorkflow && tipo == u"D";
    QString situacao = QStringLiteral("A");
    QString setor = QStringLiteral("A");

    // A request the workflow cannot take is refused before the dialog opens.
    if (solicitacao) validaSolicitacaoDesbloqueio(material);

    // The history row's key and the attachments' keys (one per sector that may be concerned)
    // are drawn together, with the reason's check as the user confirms it.
    const int maisAnexos = 2;
    const QString historico = QStringLiteral("ORVEX_MAT.SQ_HISTORICO_BLOQUEIO_MATERIAL");
    const QString anexos = QStringLiteral("ORVEX_MAT.SQ_HIST_BLOQUEIO_MAT_ANEXOS");
    db::Database* banco = Q_Bloquear.GetDatabase();
    std::vector<db::Database::Statement> sequencias;
    for (int i = 0; i <= maisAnexos; ++i) {
        auto q = ConsultaProximaSequencia(i == 0 ? historico : anexos);
        db::Database::Statement st;
        if (!q || !banco || q->GetDatabase() != banco || !q->OpenStatement(st)) {
            sequencias.clear();
            break;
        }
        sequencias.push_back(std::move(st));
    }
    // And the company the history row is filed under, which the dialog's showing leaves unseen.
    std::vector<db::Database::Statement> junto = sequencias;
    if (auto empresa = ConsultaEmpresaAtual(); !sequencias.empty() && empresa->GetDatabase() == banco) {
        db::Database::Statement st;
        if (empresa->OpenStatement(st)) junto.push_back(std::move(st));
    }

    F_Motivo_Bloqueio = ui::Form::Create<TF_Motivo_Bloqueio>(this);
    TF_Motivo_Bloqueio* dialogo = F_Motivo_Bloqueio;
    orvex::ScopeExit libera([dialogo] {
        if (F_Motivo_Bloqueio == dialogo) F_Motivo_Bloqueio = nullptr;
        dialogo->Free();
    });
    dialogo->tipoMotivo = tipo;
    dialogo->JuntoAoMotivo = junto;
    orvex::ScopeExit esqueceSequencias([banco] {
        if (banco) banco->ForgetAhead();
    });
    if (dialogo->ShowModal() != app::mrOk) return;

    if (solicitacao) {
        situacao = QStringLiteral("P");
        setor = setorAlteracao(double(material));
    }
    // The sheet's PDF for each sector concerned: research and development, then fiscal.
    QStringList setores;
    if (setor == u"A" || setor == u"P") setores << QStringLiteral("P");
    if (setor == u"A" || setor == u"F") setores << QStringLiteral("F");

    // Taken from what the reason's check brought, unless something ran in between (the sector's
    // read): then drawn here, together.
    std::vector<double> idsAnexos;
    double idHistorico = 0;
    {
        if (banco && sequencias.size() > 1 && !db::Pipeline(*banco, sequencias).Kept()) {
            banco->ForgetAhead();
            db::Pipeline(*banco, sequencias).Keep().Send();
        }
        idHistorico = ProximaSequencia(historico);
        for (int i = 0; i < maisAnexos; ++i) {
            const double id = ProximaSequencia(anexos);
            if (i < setores.size()) idsAnexos.push_back(id);
        }
    }
    const QVariant empresa = EmpresaAtual();
    if (banco) banco->ForgetAhead();
    Q_Bloquear.SQL.SetText(QString::fromUtf8(SQL_BLOQUEAR));
    Q_Bloquear.ParamByName(QStringLiteral("ID_HISTORICO_BLOQUEIO_MATERIAL")).SetAsFloat(idHistorico);
    Q_Bloquear.ParamByName(QStringLiteral("CODIGO_MATERIAL")).SetAsFloat(double(material));
    Q_Bloquear.ParamByName(QStringLiteral("ID_MOTIVO_BLOQUEIO_MATERIAL")).SetAsFloat(dialogo->edtMotivo->Value());
    Q_Bloquear.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(empresa.toDouble());
    Q_Bloquear.ParamByName(QStringLiteral("TIPO")).SetAsString(tipo);
    Q_Bloquear.ParamByName(QStringLiteral("SITUACAO_APROVACAO")).SetAsString(situacao);
    Q_Bloquear.ParamByName(QStringLiteral("SETOR_APROVACAO")).SetAsString(setor);

    // The history row, the revision and the attachments stay together or not at all.
    bool gravado = false;  // the commit went through
    // The list's reload read after the commit, in its round trip.
    db::Database::Statement recarga;
    const bool comRecarga = Q_Produto.ReopenStatement(recarga) && Q_Produto.GetDatabase() == banco;
    std::vector<db::Database::Outcome> recarregada;
    const QString feito = solicitacao ? QStringLiteral("A solicitação de desbloqueio do produto foi gravada.")
                          : tipo == u"B" ? QStringLiteral("O produto foi bloqueado.")
                                         : QStringLiteral("O produto foi desbloqueado.");
    try {
        db::Database& base = *Q_Bloquear.GetDatabase();
        db::TransactionGuard transacao(base);
        db::LockWaitLimit espera(base);
        if (solicitacao) {
            // Checked again under the material's lock: a request filed by another user since
            // the first check is seen now.
            db::Query trava(&base);
            trava.SQL.SetText(QString::fromUtf8(SQL_TRAVA_MATERIAL));
            trava.ParamByName(QStringLiteral("CODIGO_MATERIAL")).SetAsFloat(double(material));
            trava.Open();
            validaSolicitacaoDesbloqueio(material);
        }
        // The history row, the revision and the first PDF's first reads (which see both) go
        // out together, in this order.
        std::unique_ptr<RelatorioFichaTecnica> relatorio;
        if (!GeraFichaTecnicaPDF && !setores.isEmpty()) relatorio = std::make_unique<RelatorioFichaTecnica>();
        auto revisao = produto::ConsultaElevaNumeroRevisao(sequencial);
        std::vector<db::Database::Statement> juntos(2);
        if (Q_Bloquear.OpenStatement(juntos[0]) && revisao->GetDatabase() == &base && revisao->OpenStatement(juntos[1])) {
            if (relatorio) relatorio->PrimeiraViagem(QVariant(sequencial), Layout(setores.first()), juntos);
            db::Pipeline(base, juntos).Keep().Send();
        }
        orvex::ScopeExit esquece([&base] { base.ForgetAhead(); });
        Q_Bloquear.ExecSQL();
        if (Q_Bloquear.RowsAffected() == 0)
            throw orvex::Exception(QStringLiteral("Atenção! Motivo não localizado. Por favor verifique!"));
        revisao->ExecSQL();
        // Both PDFs first, then their attachments together. The fiscal one's reads go with the
        // research one's last (its packaging materials), the logo read once for both.
        std::vector<db::Database::Statement> fiscal;
        const bool fiscalJunto = relatorio && setores.size() == 2 && setores[1] == u"F" &&
                                 relatorio->PrimeiraViagem(QVariant(sequencial), ltFiscal, fiscal) && fiscal.size() == 3;
        if (fiscalJunto) relatorio->ComUltimaLeitura = {fiscal[0], fiscal[2]};
        orvex::ScopeExit semFiscal([&relatorio] {
            if (relatorio) {
                relatorio->ComUltimaLeitura.clear();
                relatorio->ResultadosUltimaLeitura.clear();
            }
        });
        const auto fiscalAdiante = [&] {
            if (!fiscalJunto || relatorio->ResultadosUltimaLeitura.size() != 3) return false;
            // The product, the logo and the pending changes, as the fiscal report reads them.
            const std::vector<db::Database::Outcome> r = relatorio->ResultadosUltimaLeitura;
            base.ForgetAhead();
            db::Pipeline(base).Answered(fiscal, {r[1], r[0], r[2]}).Keep().Send();
            return true;
        };
        std::vector<std::pair<QString, QByteArray>> arquivos;
        if (fiscalJunto) {
            auto [pesquisa, fiscalPdf] = DuasFichasPDF(*relatorio, sequencial, fiscalAdiante);
            arquivos = {{setores[0], std::move(pesquisa)}, {setores[1], std::move(fiscalPdf)}};
        } else {
            for (qsizetype i = 0; i < setores.size(); ++i)
                if (std::optional<QByteArray> pdf = fichaTecnicaPDF(relatorio.get(), sequencial, setores[i]))
                    arquivos.emplace_back(setores[i], *pdf);
        }
        // The attachments and the commit in one round trip, and the list's reload after it.
        db::Pipeline comCommit(base, anexosFichaTecnicaPDF(idHistorico, arquivos, idsAnexos));
        if (comRecarga) comCommit.After({recarga});
        comCommit.Commit(transacao).Run();
        recarregada = comCommit.AfterOutcomes();
        gravado = true;
    } catch (const orvex::EAbort&) {
        // Already told.
    } catch (const db::CommitAnswerLost& e) {
        // The connection broke with the commit sent: said as the server tells it, once.
        const bool feitoMesmo = e.Outcome() == db::CommitOutcome::Committed;
        app::MessageDlg((feitoMesmo ? feito + QLatin1Char(' ') : QString()) +
                            MensagemDoDesfecho(e, QStringLiteral("na lista a situação do produto")),
                        feitoMesmo ? app::MsgType::Warning : app::MsgType::Error, app::mbOK);
    } catch (const db::DatabaseError& e) {
        QString texto;
        if (e.IsLockNotAvailable())
            texto = QStringLiteral("Outro usuário está bloqueando ou desbloqueando este produto agora. "
                                   "Nada foi gravado: tente novamente em instantes.");
        else
            texto = MensagemDoErro(e);
        app::MessageDlg(texto, app::MsgType::Error, app::mbOK);
    } catch (const std::exception& e) {
        app::MessageDlg(TextoDoErroOuConexao(e), app::MsgType::Error, app::mbOK);
    }
    // On a session the operation found lost the list's reload could only fail again: one
    // window per click.
    if (Q_Produto.GetDatabase() && Q_Produto.GetDatabase()->ConnectionLost()) return;
    // What went through is said even when the list cannot show it (the session was lost after
    // the commit); else the failure is the list's own.
    if (gravado && comRecarga && recarregada.size() == 1 && recarregada[0].ran && !recarregada[0].error) {
        banco->ForgetAhead();
        db::Pipeline(*banco).Answered({recarga}, recarregada).Keep().Send();
    }
    try {
        recarregaMantendoPosicao();
        Q_ProdutoAfterScroll(Q_Produto);
    } catch (const orvex::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (!gravado) throw;
        app::MessageDlg(feito + QStringLiteral(" A lista não pôde ser atualizada:\n") + MensagemDoErro(e),
                        app::MsgType::Error, app::mbOK);
    }
}

void TF_Produtos::validaSolicitacaoDesbloqueio(qint64 codigoMaterial) {
    const QString situacao = Dados.retornaSituacaoAprovacao(codigoMaterial);
    if (situacao == u"P") {
        app::MessageDlg(
            QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Já existe uma Solicitação de Desbloqueio aguardando Aprovação."),
            app::MsgType::Error, app::mbOK);
        orvex::Abort();
    }
    if (situacao == u"R") {
        db::Query q;
        q.SQL.SetText(QString::fromUtf8(SQL_ALTERACOES_PENDENTES));
        q.ParamByName(QStringLiteral("CODIGO_MATERIAL")).SetAsFloat(double(codigoMaterial));
        q.Open();
        const db::Field& qtde = q.FieldByName(QStringLiteral("QTDE_LOG"));
        if (q.IsEmpty() || qtde.IsNull() || qtde.AsFloat() <= 0) {
            app::MessageDlg(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! A Solicitação de Desbloqueio foi reprovada e não "
                                           "existem novas alterações a serem aprovadas."),
                            app::MsgType::Error, app::mbOK);
            orvex::Abort();
        }
    }
}

QString TF_Produtos::setorAlteracao(double codigoMaterial) {
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_SETOR_ALTERACAO));
    q.ParamByName(QStringLiteral("CODIGO_MATERIAL")).SetAsFloat(codigoMaterial);
    q.Open();
    if (q.IsEmpty()) return QStringLiteral("A");
    return q.FieldByName(QStringLiteral("SETOR")).AsString();
}

std::optional<QByteArray> TF_Produtos::fichaTecnicaPDF(RelatorioFichaTecnica* relatorio, double sequencialProduto,
                                                       const QString& setor) {
    const TLayoutType layout = Layout(setor);
    QString arquivo;
    if (GeraFichaTecnicaPDF) {
        arquivo = GeraFichaTecnicaPDF(QVariant(sequencialProduto), layout);
    } else {
        std::unique_ptr<RelatorioFichaTecnica> proprio;
        if (!relatorio) relatorio = (proprio = std::make_unique<RelatorioFichaTecnica>()).get();
        arquivo = relatorio->gerarPDF(QVariant(sequencialProduto), layout);
    }
    if (arquivo.isEmpty()) return std::nullopt;
    QFile pdf(arquivo);
    const bool aberto = pdf.open(QIODevice::ReadOnly);
    const QByteArray bytes = aberto ? pdf.readAll() : QByteArray();
    if (!aberto || pdf.error() != QFileDevice::NoError)
        throw orvex::Exception(QStringLiteral("Não foi possível ler o arquivo da ficha técnica (") + arquivo +
                               QStringLiteral("): ") + pdf.errorString());
    return bytes;
}

std::vector<db::Database::Statement> TF_Produtos::anexosFichaTecnicaPDF(
    double idHistorico, const std::vector<std::pair<QString, QByteArray>>& arquivos, const std::vector<double>& ids) {
    // One statement per attachment, the keys drawn for them in the same order.
    std::vector<db::Database::Statement> juntos;
    for (size_t i = 0; i < arquivos.size(); ++i) {
        db::Query q(Q_Bloquear.GetDatabase());
        q.SQL.SetText(QString::fromUtf8(SQL_ANEXO));
        q.ParamByName(QStringLiteral("ID_HIST_BLOQUEIO_MAT_ANEXOS"))
            .SetAsFloat(i < ids.size() ? ids[i] : ProximaSequencia(QStringLiteral("ORVEX_MAT.SQ_HIST_BLOQUEIO_MAT_ANEXOS")));
        q.ParamByName(QStringLiteral("ID_HISTORICO_BLOQUEIO_MATERIAL")).SetAsFloat(idHistorico);
        q.ParamByName(QStringLiteral("SETOR_APROVACAO")).SetAsString(arquivos[i].first);
        q.ParamByName(QStringLiteral("ARQUIVO")).SetAsBytes(arquivos[i].second);
        juntos.push_back(q.ExecStatement());
        juntos.back().rows = 1;  // sent with the commit: one row written, or nothing committed
    }
    return juntos;
}
