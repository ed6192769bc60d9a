#include "printing/NumeracaoNotaEntrada.h"

#include <libpq-fe.h>

#include <optional>

#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "core/ScopeExit.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostif/JanelaNotaEntrada.h"

namespace orvex::nota {

// ---------------------------------------------------------------- statements

QString TextoTravaSequencia() {
    // The lock holds until the transaction ends (the server's routine takes it: no login holds
    // the table's UPDATE right that LOCK TABLE needs).
    return QStringLiteral("select orvex_mat.trava_numeracao_nota() \n");
}

QString TextoProximaNota(const QString& prg) {
    return QStringLiteral("Select ") + (prg.isEmpty() ? QString() : prg + QLatin1Char(' ')) +
           QStringLiteral("Max(sequencia_nota) + 1 proxima_nota \n"
                          "  from orvex_mat.nota_saida_sequencia \n"
                          " where codigo_empresa = :empresa \n");
}

QString TextoAtualizaNumeracao(const QString& prg, bool comPropriedade) {
    // One routine of the server numbers the invoice: the next number under the table's lock, on
    // the sequence, the invoice with its printed mark and its stock movements; it gives the
    // number back.
    return QStringLiteral("SELECT ") + (prg.isEmpty() ? QString() : prg + QLatin1Char(' ')) +
           QStringLiteral("orvex_mat.numera_nota_entrada(:sequencial_nota_entrada") +
           (comPropriedade ? QStringLiteral(", :id_propriedade_rural") : QString()) + QStringLiteral(") nota \n");
}

QString TextoTravaNota() {
    return QStringLiteral("SELECT 1 FROM orvex_mat.trava_nota_entrada(:sequencial_nota_entrada) \n");
}

QString TextoTravaMovimentos() {
    return QStringLiteral("SELECT 1 FROM orvex_mat.trava_movimentos_nota_entrada(:sequencial_nota_entrada) \n");
}

QString TextoMarcaDaNota() {
    return QStringLiteral("SELECT uso_interno, nota_entrada \n"
                          "  FROM orvex_mat.nota_entrada \n"
                          " WHERE sequencial_nota_entrada = :sequencial_nota_entrada \n");
}

int EsperaDaNumeracaoMs = 10000;

// ---------------------------------------------------------------- owner and number forms

TJanelaNotaEntrada& JanelaDoDono(QObject* owner) {
    TJanelaNotaEntrada* janela = JanelaNotaEntrada(owner);
    if (!janela)
        throw Exception(QStringLiteral(
            "Esta impressão precisa da janela de notas fiscais de entrada com a nota a imprimir."));
    return *janela;
}

double RegraSeisDigitos(double numero) {
    const QString texto = FloatToStr(numero);
    if (texto.size() > 6 && StrToFloat(texto.right(6)).value_or(1) == 0) return numero + 1;
    return numero;
}

QString NumeroSeisDigitos(double numero) {
    const QString texto = FloatToStr(numero);
    return texto.size() >= 7 ? texto.right(6) : texto;
}

// ---------------------------------------------------------------- the numbering step

namespace {

// The company's next number; null when the company has no sequence row.
QVariant ProximaNota(const QString& prg, double empresa) {
    db::Query q;
    q.SQL.SetText(TextoProximaNota(prg));
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(empresa);
    q.Open();
    return q.FieldByName(QStringLiteral("proxima_nota")).Value();
}

QString SemSequencia(double empresa) {
    return QStringLiteral("A empresa %1 não tem sequência de numeração de notas fiscais cadastrada. "
                          "A nota não foi numerada nem marcada como impressa.")
        .arg(FloatToStr(empresa));
}

QString NumeracaoOcupada() { return QStringLiteral("A numeração está ocupada, tente novamente."); }

}  // namespace

QString NumeradaSemConexao(double numero) {
    return QStringLiteral("A nota fiscal foi numerada com o número %1 e marcada como impressa, mas a conexão com o "
                          "banco de dados foi perdida logo depois. A nota é impressa com esse número; feche o sistema "
                          "e entre novamente.")
        .arg(FloatToStr(numero));
}

QString NaoNumeradaSemConexao() {
    return QStringLiteral("A conexão com o banco de dados foi perdida antes que a numeração fosse gravada: a nota "
                          "fiscal não foi numerada nem marcada como impressa, e não foi impressa.");
}

QString NumeracaoIncerta() {
    return QStringLiteral("A conexão com o banco de dados foi perdida enquanto a numeração da nota fiscal era gravada, "
                          "e não é possível saber se a nota foi numerada e marcada como impressa. Ela não foi "
                          "impressa: ao entrar novamente, confira na lista de notas se ela tem número antes de "
                          "imprimi-la de novo.");
}

QString NotaExcluida() {
    return QStringLiteral("A nota fiscal de entrada foi excluída por outro usuário depois que esta janela a leu. "
                          "Ela não foi numerada nem marcada como impressa.");
}

namespace {

// Takes the sequence table's lock, waiting at most as long as the caller's LockWaitLimit; then
// the rows the numbering writes (the invoice, its stock movements) without waiting: the table's
// lock is never held while another session's row is waited for (a numbering session holds them
// only under the table's lock, so only another kind of writer can hold them).
//
// Under the lock the invoice's mark and the company's next number are read again (`marca`,
// `proxima`: closed queries with their values set), in the same round trip as the row locks,
// and so are the layout's own reads of the invoice (`doLayout`).
//
// The table's lock and the reads after it go out in one round trip: inside the transaction a
// failing statement stops the ones after it, so nothing is read or locked when the table's lock
// is not had.
void TravaSequencia(db::Database& base, double sequencial, bool& ocupada, db::Query& marca, db::Query& proxima,
                    const std::vector<db::Query*>& doLayout, bool& excluida) {
    db::Query trava(&base);
    trava.SQL.SetText(TextoTravaSequencia());
    db::Query nota(&base), movimentos(&base);
    nota.SQL.SetText(TextoTravaNota());
    movimentos.SQL.SetText(TextoTravaMovimentos());
    for (db::Query* linhas : {&nota, &movimentos})
        linhas->ParamByName(QStringLiteral("sequencial_nota_entrada")).SetAsFloat(sequencial);
    std::vector<db::Query*> leituras{&nota, &movimentos, &marca, &proxima};
    leituras.insert(leituras.end(), doLayout.begin(), doLayout.end());
    std::vector<db::Database::Statement> juntos(1);
    bool todos = trava.OpenStatement(juntos[0]);
    for (db::Query* q : leituras) {
        juntos.emplace_back();
        todos = todos && q->GetDatabase() == &base && q->OpenStatement(juntos.back());
    }
    if (todos) db::Pipeline(base, juntos).Keep().Send();
    orvex::ScopeExit esquece([&base] { base.ForgetAhead(); });
    try {
        trava.ExecSQL();
    } catch (const db::DatabaseError& e) {
        ocupada = e.IsLockNotAvailable();
        throw;
    }
    if (todos)
        for (db::Query* q : leituras) q->Open();
    else
        db::Pipeline(leituras).Send();
    // The invoice's row, held from here on: none when another session deleted it.
    if (nota.IsEmpty()) {
        excluida = true;
        throw Exception(NotaExcluida());
    }
}

// The invoice's mark read by TextoMarcaDaNota: its stored number when it carries the printed
// mark (0 for a marked invoice without number); null when it has no mark.
QVariant NumeroGravado(db::Query& q) {
    if (q.Eof() || q.FieldByName(QStringLiteral("uso_interno")).IsNull()) return {};
    return q.FieldByName(QStringLiteral("nota_entrada")).AsFloat();
}

// What undoes a failed numbering: the transaction (rolled back as its guard ends), then the
// window's pending number. Its own failures must not hide the one that led here.
void Desfaz(std::optional<db::TransactionGuard>& transacao, TJanelaNotaEntrada& janela) {
    transacao.reset();
    try {
        janela.CancelUpdates();
    } catch (...) {
    }
}

}  // namespace

void AbreCabecalho(db::Query& cabecalho, const TJanelaNotaEntrada& janela, TNumeracao& variante) {
    variante.proximaLida.reset();
    const QVariant empresa = janela.FieldValue(QStringLiteral("codigo_empresa"));
    if (!janela.FieldValue(QStringLiteral("uso_interno")).isNull() || empresa.isNull()) {
        cabecalho.Open();
        return;
    }
    auto proxima = std::make_shared<db::Query>();
    proxima->SQL.SetText(TextoProximaNota(variante.prg));
    proxima->ParamByName(QStringLiteral("empresa")).SetAsFloat(empresa.toDouble());
    db::Database* base = cabecalho.GetDatabase();
    std::vector<db::Database::Statement> juntos(2);
    if (proxima->GetDatabase() != base || !cabecalho.OpenStatement(juntos[0]) || !proxima->OpenStatement(juntos[1])) {
        cabecalho.Open();
        return;
    }
    db::Pipeline(*base, juntos).Keep().Send();
    orvex::ScopeExit esquece([base] { base->ForgetAhead(); });
    cabecalho.Open();
    try {
        proxima->Open();
        variante.proximaLida = std::move(proxima);
    } catch (const db::DatabaseError&) {
        // Read again by the numbering, if it needs it, with the failure reported there.
    }
}

double NumeraNotaEntrada(db::Query& cabecalho, TJanelaNotaEntrada& janela, const TNumeracao& variante) {
    if (!cabecalho.FieldByName(QStringLiteral("Uso_Interno")).IsNull())
        return cabecalho.FieldByName(QStringLiteral("nota_entrada")).AsFloat();

    const double empresa = cabecalho.FieldByName(QStringLiteral("Codigo_Empresa")).AsFloat();
    const double sequencial = cabecalho.FieldByName(QStringLiteral("sequencial_nota_entrada")).AsFloat();

    // A company without a sequence row would give the number 0: refused before anything is
    // locked or written, and the host's pending work stays as it is. Read with the header when
    // AbreCabecalho could.
    db::Query* lida = variante.proximaLida.get();
    const bool lidaValeAqui = lida && lida->Active() &&
                              lida->GetParams().ParamByName(QStringLiteral("empresa")).Value.toDouble() == empresa;
    if ((lidaValeAqui ? lida->FieldByName(QStringLiteral("proxima_nota")).Value()
                      : ProximaNota(variante.prg, empresa))
            .isNull()) {
        app::MessageDlg(SemSequencia(empresa), app::MsgType::Warning, app::mbOK);
        Abort();
    }

    db::Query consulta;
    db::Database& base = *consulta.GetDatabase();
    // A transaction the host has open is taken over: its commit or rollback below ends it too.
    std::optional<db::TransactionGuard> transacao(std::in_place, base, db::TransactionGuard::Mode::TakeOver);
    const db::LockWaitLimit espera(base, EsperaDaNumeracaoMs);
    double numero = 0;
    bool ocupada = false, excluida = false;
    QString linhaEmUso;
    try {
        // Read again under the lock: another session may have numbered the invoice meanwhile
        // (it then prints that number and takes none), or taken numbers of the sequence.
        db::Query marca, seguinte;
        marca.SQL.SetText(TextoMarcaDaNota());
        marca.ParamByName(QStringLiteral("sequencial_nota_entrada")).SetAsFloat(sequencial);
        seguinte.SQL.SetText(TextoProximaNota(variante.prg));
        seguinte.ParamByName(QStringLiteral("empresa")).SetAsFloat(empresa);
        try {
            TravaSequencia(base, sequencial, ocupada, marca, seguinte, variante.leituras, excluida);
        } catch (const db::DatabaseError& e) {
            if (!ocupada && e.IsLockNotAvailable()) linhaEmUso = e.Message();
            throw;
        }
        if (const QVariant gravado = NumeroGravado(marca); !gravado.isNull()) {
            transacao->Commit();
            return gravado.toDouble();
        }
        const QVariant proxima = seguinte.FieldByName(QStringLiteral("proxima_nota")).Value();
        if (proxima.isNull()) throw Exception(SemSequencia(empresa));
        numero = RegraSeisDigitos(proxima.toDouble());

        if (janela.State() == TJanelaNotaEntrada::TEstado::Consulta) janela.Edit();
        janela.SetFieldValue(QStringLiteral("nota_entrada"), numero);
        janela.Post();

        const bool comPropriedade = !variante.propriedadeRural.isNull();
        db::Query atualiza;
        atualiza.SQL.SetText(TextoAtualizaNumeracao(variante.prg, comPropriedade));
        atualiza.ParamByName(QStringLiteral("sequencial_nota_entrada")).SetAsFloat(sequencial);
        if (comPropriedade)
            atualiza.ParamByName(QStringLiteral("id_propriedade_rural")).SetAsFloat(variante.propriedadeRural.toDouble());
        // The routine and the commit in one round trip; a failing routine leaves the COMMIT unsent.
        const std::vector<db::ResultPtr> feitos =
            db::Pipeline(base, {atualiza.ExecStatement()}).Commit(*transacao).Run();
        // The number the server gave (the one read under the same lock).
        if (!feitos.empty() && feitos.front() && PQntuples(feitos.front().get()) == 1 &&
            !PQgetisnull(feitos.front().get(), 0, 0)) {
            const double dado = QString::fromUtf8(PQgetvalue(feitos.front().get(), 0, 0)).toDouble();
            if (dado != numero) {
                numero = dado;
                if (janela.State() == TJanelaNotaEntrada::TEstado::Consulta) janela.Edit();
                janela.SetFieldValue(QStringLiteral("nota_entrada"), numero);
                janela.Post();
            }
        }
    } catch (const db::CommitAnswerLost& e) {
        // The connection broke with the commit sent; the server told what became of it.
        if (e.Outcome() == db::CommitOutcome::Committed) {
            // Numbered and marked: the invoice is printed with its number, and the user told.
            janela.CommitUpdates();
            app::MessageDlg(NumeradaSemConexao(numero) + QLatin1Char('\n') + e.Message(), app::MsgType::Warning,
                            app::mbOK);
            return numero;
        }
        Desfaz(transacao, janela);
        throw db::CommitAnswerLost(e.Outcome(), (e.Outcome() == db::CommitOutcome::Aborted ? NaoNumeradaSemConexao()
                                                                                         : NumeracaoIncerta()) +
                                                    QLatin1Char('\n') + e.Message());
    } catch (...) {
        Desfaz(transacao, janela);
        if (!ocupada && !excluida && linhaEmUso.isEmpty()) throw;
    }
    if (ocupada || excluida || !linhaEmUso.isEmpty()) {
        app::MessageDlg(ocupada ? NumeracaoOcupada() : excluida ? NotaExcluida() : linhaEmUso, app::MsgType::Warning,
                        app::mbOK);
        Abort();
    }
    // The database holds the number: the window must not send it again.
    janela.CommitUpdates();
    return numero;
}

}  // namespace orvex::nota
