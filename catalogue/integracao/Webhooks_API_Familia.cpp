/*
 * Pushes a product family to the webhook when its save commits. OnCommitFamiliaDetalhe decides
 * whether there is anything to send, Post_Familia supplies the query and the key to PostWebhook,
 * and any result other than "OK" comes back to the hook, which raises it as an exception.
 */
#include "catalogue/integracao/Webhooks_API_Familia.h"

#include "U_ORVEX.h"
#include "catalogue/integracao/Webhooks_API_Conn.h"
#include "core/Exceptions.h"
#include "db/Query.h"

namespace {

// The family document (host connection, so it sees the uncommitted save).
const QString SqlFamilia = QStringLiteral(R"(select familia.codigo_familia as "codigo_familia"
      ,familia.nome           as "descricao"
  from orvex_mat.familia familia
 where familia.codigo_familia = :codigo_familia)");

const QString Recurso = QStringLiteral("Familia");

}  // namespace

QString TFamilia::Post_Familia(const QString& Aid_Familia, const QString& AOperacao, const QString& AJsonRetorno,
                               bool recursoVerificado) {
    db::Query Q_Familia;
    Q_Familia.Name = QStringLiteral("TFamilia");
    Q_Familia.SQL.SetText(SqlFamilia);
    Q_Familia.ParamByName(QStringLiteral("codigo_familia")).SetAsString(Aid_Familia);
    // Runs when PostWebhook opens the query, inside its try, so a lost connection comes back as
    // the returned text and not as an exception.
    Q_Familia.BeforeOpen = [](db::DataSet& ds) {
        const db::Database* banco = static_cast<db::Query&>(ds).GetDatabase();
        if (!banco || !banco->Connected()) throw orvex::Exception(QStringLiteral("Data Base Não Conectado"));
    };
    return PostWebhook(
        Recurso, Q_Familia, QStringLiteral("Familia não foi encontrada, Verifique."),
        [&Aid_Familia](db::DataSet&) { return Aid_Familia; }, AOperacao, AJsonRetorno, recursoVerificado);
}

void OnCommitFamiliaDetalhe(bool excluindo, QString& Tipo_Operacao, QString& EnviaWebHooks,
                            const QString& codigo_familia) {
    // Deletions are not sent from here; only "I" or "U" with the send flag at "S" goes on.
    if (excluindo) return;
    if (Tipo_Operacao != QLatin1String("I") && Tipo_Operacao != QLatin1String("U")) return;
    if (EnviaWebHooks != QLatin1String("S")) return;
    // Asked before the push because PostWebhook takes the log's connection first; an unconfigured
    // resource thus never needs it.
    if (!ExisteRecursoIntegracao(TConexao::NomeApi(), Recurso)) return;
    const QString titulo = QStringLiteral("Erro ao comunicar com o WebHooks ") + QChar(13);
    try {
        TFamilia familia;
        const QString resultado =
            familia.Post_Familia(codigo_familia, Tipo_Operacao, QStringLiteral("N"), /*recursoVerificado=*/true);
        // Caught just below, where the title is put in front, so returned and raised failures read
        // alike.
        if (resultado != QLatin1String("OK")) throw orvex::Exception(resultado);
        // Cleared only after success: a failed push leaves "S", and the next commit with that flag
        // tries again.
        EnviaWebHooks = QStringLiteral("N");
    } catch (const orvex::Exception& e) {
        throw orvex::Exception(titulo + e.Message());
    } catch (const std::exception& e) {
        throw orvex::Exception(titulo + QString::fromUtf8(e.what()));
    }
}
