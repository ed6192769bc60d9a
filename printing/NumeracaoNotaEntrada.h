#pragma once
// Self-numbering of an incoming invoice at print time. An invoice that has no printed mark
// yet takes the next number of its company's invoice sequence (ORVEX_MAT.NOTA_SAIDA_SEQUENCIA):
// under the exclusive lock of the sequence table, in one transaction, the sequence row, the
// invoice (number and mark, and the rural property where the layout gives one) and the
// invoice's stock movements get the number, and the host window's invoice record shows it.
// An invoice that already carries the mark keeps its number and nothing is written.
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {
class Query;
}

namespace orvex {

class TJanelaNotaEntrada;

namespace nota {

// The statements of the numbering. `prg` is the change marker of the layout ("/*PRG# 1688*/")
// or empty; `comPropriedade` adds the rural-property line, bound as :id_propriedade_rural.
QString TextoTravaSequencia();
QString TextoProximaNota(const QString& prg);
QString TextoAtualizaNumeracao(const QString& prg, bool comPropriedade);
// The rows the numbering writes (the invoice, its stock movements), locked under the sequence
// table's lock without waiting, so that the table's lock is never held while another session's
// row is waited for.
QString TextoTravaNota();
QString TextoTravaMovimentos();
// The invoice's printed mark and number, read again under the lock.
QString TextoMarcaDaNota();

// How long the numbering waits for the sequence table's lock before it gives up with
// "A numeração está ocupada, tente novamente." (milliseconds). A row it writes that another
// session holds is not waited for: the numbering is refused with the message of a row in use.
extern int EsperaDaNumeracaoMs;

// The host's incoming-invoice window behind the owner argument; a clear error when the host
// passed something else (before anything is printed or written).
TJanelaNotaEntrada& JanelaDoDono(QObject* owner);

// The rule that keeps a given number from printing as "000000" in six digits: a number of
// more than six digits whose last six are zeros goes up by one (1000000 -> 1000001).
double RegraSeisDigitos(double numero);
// The number in six digits for the printed forms: its digits, only the last six of a longer
// number ("1234", "000001" for 1000001).
QString NumeroSeisDigitos(double numero);

struct TNumeracao {
    QString prg;               // the layout's change marker, or empty
    QVariant propriedadeRural;  // the rural property stored with the number; null: none
    // The layout's own reads of the invoice (closed queries with their values set, on the
    // shared session) that go out with the numbering's lock and the reads under it, in the same
    // round trip: open when the numbering returns having taken the lock. Left closed when it
    // takes none (a marked invoice), or when the numbering fails.
    std::vector<db::Query*> leituras;
    // The company's next number as AbreCabecalho read it with the header (set there).
    std::shared_ptr<db::Query> proximaLida;
};

// Opens the layout's header query and, in the same round trip, the numbering's first look-up
// (whether the company has a sequence row), for the company of the window's record when that
// record shows an invoice without the printed mark; the look-up is kept in `variante`. The
// numbering takes its result when the header's row is of the same company, and reads again
// otherwise; a look-up that failed is dropped (the numbering reads again when it needs it).
void AbreCabecalho(db::Query& cabecalho, const TJanelaNotaEntrada& janela, TNumeracao& variante);

// The numbering step for the header row the query stands on (its columns Uso_Interno,
// nota_entrada, Codigo_Empresa and sequencial_nota_entrada), on the shared session
// "Data_Base". Returns the invoice number to print.
//
// A company without a sequence row is refused with a message before anything is locked or written,
// ending with the silent abort. Under the lock the invoice's mark is read again: when another
// session numbered the invoice meanwhile, its stored number is returned and none is taken.
// When the lock stays taken longer than EsperaDaNumeracaoMs the numbering is undone as on
// failure and refused with a message, ending with the silent abort. Any failure while numbering rolls the transaction back
// (also a transaction the host had open, which the numbering joins), cancels the window
// record's cached changes and goes on unchanged; on success the transaction is committed
// and the window's cached change marked applied. An invoice another session deleted since the
// header was read is refused the same way (NotaExcluida): no number is taken. The update block
// and the COMMIT travel together: the commit goes only when the block succeeded.
//
// A commit whose answer the connection lost goes as the server tells it: numbered (the
// window's change marked applied, the user told NumeradaSemConexao, and the number returned:
// the invoice prints), not numbered (undone as on failure, raised as db::CommitAnswerLost with
// NaoNumeradaSemConexao), or not to be known (undone, raised as db::CommitAnswerLost with
// NumeracaoIncerta: nothing prints, and the host tells it apart from a failure).
QString NotaExcluida();
QString NumeradaSemConexao(double numero);
QString NaoNumeradaSemConexao();
QString NumeracaoIncerta();
double NumeraNotaEntrada(db::Query& cabecalho, TJanelaNotaEntrada& janela, const TNumeracao& variante);

}  // namespace nota
}  // namespace orvex
