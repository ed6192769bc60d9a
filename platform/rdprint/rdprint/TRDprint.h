#pragma once
// The matrix-printer report component that the host owns and hands to the module's print
// exports. A job is opened with the current settings, filled page by page with texts
// placed at rows and columns, and closed: closing prints it to the component's
// destination, or shows it in the preview window first when preview is on.
//
// One job can be open in the process at a time. The settings are public fields, read when
// a job is opened; the destination fields and the handlers belong to the host.
#include "rdprint/PageModel.h"
#include "rdprint/TextGrid.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace orvex {

// A failure of the component itself: its output could not be written or spooled.
class ERDprint : public std::runtime_error {
public:
    explicit ERDprint(const QString& mensagem);
    ~ERDprint() override;
    QString Mensagem() const { return QString::fromUtf8(what()); }
};

struct TOpcoesPreview {
    bool Preview = false;  // true: Fechar shows the preview window instead of printing
};

// Where a printed job goes.
enum class TDestino {
    Memoria,      // kept only as the last job (tests, embedding hosts)
    Texto,        // the text grid, to Arquivo, or to standard output when Arquivo is empty
    EscPArquivo,  // the ESC/P byte stream written to the file Arquivo
    EscPFila,     // the ESC/P byte stream spooled raw to the printer queue Fila
    Pdf,          // the pages drawn into the PDF file Arquivo
};

class TRDprint : public QObject {
    Q_OBJECT
public:
    explicit TRDprint(QObject* parent = nullptr);
    ~TRDprint() override;

    // --- settings the layouts use
    int TamanhoQteLinhas = 66;
    int TamanhoQteColunas = 80;
    TLPP TamanhoQteLPP = TLPP::Seis;
    TFonteTamanho FonteTamanhoPadrao = TFonteTamanho::S10cpp;
    bool UsaGerenciadorImpr = true;  // false: straight to Porta when one is set
    TOpcoesPreview OpcoesPreview;
    int Tag = 0;

    // --- the host's destination settings (also chosen in the set-up dialog)
    TDestino Destino = TDestino::Memoria;
    QString Arquivo;  // file of Texto, EscPArquivo and Pdf
    QString Fila;     // queue of EscPFila; empty: the system's default queue
    QString Porta;    // printer device written directly when UsaGerenciadorImpr is false
    TTextoOpcoes OpcoesTexto;
    QString ComandoFila = QStringLiteral("lp");  // the spooler program, run with an argument list

    // --- operations
    // Opens a job with the current settings. With a job already open the component says
    // "Erro #01 - (ABRIR) Relatório já foi aberto..." and goes on with the open job; when
    // the open job is another component's, this one opens none.
    void Abrir();
    // Whether a job is open in the process, on this component or another.
    static bool AlgumTrabalhoAberto();
    // Places a text on the current page in the default pitch. A row or column of 0 or
    // less or of 1000 or more, a row below TamanhoQteLinhas or a column beyond
    // TamanhoQteColunas, is not placed (reported to OnErro only); so is any placement without
    // an open job. The text is kept as the paper takes it (TextoDoPapel: a control character
    // such as a line break, a form feed, a tab or ESC as a blank, a character that code page
    // 850 lacks in its plain form), and what runs past the end of the line (TamanhoQteColunas
    // cells of the default pitch) is cut there: a text never moves the head off its row or to
    // another sheet, and the paper, the text output and the PDF show the same characters.
    bool Imp(int linha, int coluna, const QString& texto);
    bool ImpF(int linha, int coluna, const QString& texto, TEstilos estilos);
    // Ends the current page and starts the next.
    void NovaPagina();
    // The printer set-up dialog; false when the user cancels.
    bool Setup();
    // Closes the job and prints it (after the preview window, when preview is on).
    // The job is closed also when printing fails; the failure is then raised as ERDprint.
    void Fechar();
    // Drops the open job, if any; nothing is printed.
    void Abortar();

    bool Aberto() const { return aberto_ != nullptr; }
    const TTrabalho* TrabalhoAberto() const { return aberto_.get(); }
    // The job closed last (printed, previewed or not), or nullptr.
    std::shared_ptr<const TTrabalho> UltimoTrabalho() const { return ultimo_; }
    // How often the set-up dialog has been shown by this component.
    int SetupsMostrados() const { return setups_; }

    // Sends a finished job to the destination now (the preview window's print button).
    void Imprime(const TTrabalho& trabalho);

    // Chooses the destination from a short text, as a command line gives it:
    //   "memoria"          keep the job only
    //   "texto[:ARQUIVO]"  the text grid, to standard output without a file (or with "-")
    //   "escp:ARQUIVO"     the ESC/P stream into a file
    //   "fila[:FILA]"      the ESC/P stream to a printer queue (the default queue without one)
    //   "pdf:ARQUIVO"      a PDF file
    //   "preview"          the preview window first, the destination unchanged
    // Returns false, with the reason in *erro, for a text it does not know.
    bool DefineSaida(const QString& especificacao, QString* erro = nullptr);

    // --- handlers
    // Errors the component reports without stopping (codes 2 and 9); none by default.
    std::function<void(int codigo, const QString& mensagem)> OnErro;
    // Messages the component shows to the user; a message box when unset.
    std::function<void(const QString& mensagem)> OnMensagem;
    // Takes the place of the set-up dialog when set; returns false for a cancel.
    std::function<bool(TRDprint& impressora)> OnSetup;
    // Takes the place of the preview window when set.
    std::function<void(TRDprint& impressora, const TTrabalho& trabalho)> OnPreview;
    // Told after a job has been printed to the destination.
    std::function<void(const TTrabalho& trabalho)> OnImpresso;

private:
    bool Coloca(int linha, int coluna, const QString& texto, TEstilos estilos, const char* operacao);
    void Mensagem(const QString& texto);
    void Erro(int codigo, const QString& texto);

    std::unique_ptr<TTrabalho> aberto_;
    std::shared_ptr<const TTrabalho> ultimo_;
    int setups_ = 0;
};

}  // namespace orvex
