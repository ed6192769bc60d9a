/*
 * Collects texts into an in-memory job and, on closing, sends the finished job to a file, standard
 * output, a device or the spooler. Abrir copies the settings into the job, Coloca checks, converts
 * and cuts each text before storing it, and Fechar detaches the job and prints or previews it. The
 * process-wide pointer and aberto_ are set and cleared together, which keeps a second component
 * from opening a job meanwhile. Misuse such as a bad position goes to a handler, while output
 * failures are raised as ERDprint.
 */
#include "rdprint/TRDprint.h"

#include "rdprint/EscP.h"
#include "rdprint/PageRender.h"
#include "rdprint/PreviewWindow.h"
#include "rdprint/SetupDialog.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSaveFile>
#include <cstdio>

namespace orvex {

namespace {
// The component whose job is open; one job at a time in the process.
TRDprint* g_trabalhoAberto = nullptr;

// QSaveFile writes to a temporary file and puts it in place only on commit, so a failed write
// leaves an earlier file of that name intact.
void GravaArquivo(const QString& caminho, const QByteArray& dados) {
    if (caminho.isEmpty()) throw ERDprint(QStringLiteral("Nenhum arquivo de saída foi informado para a impressão."));
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw ERDprint(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(caminho, f.errorString()));
}
}  // namespace

// The text is stored as UTF-8, which Mensagem() decodes again, so accented letters survive the
// trip through what().
ERDprint::ERDprint(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
ERDprint::~ERDprint() = default;

TRDprint::TRDprint(QObject* parent) : QObject(parent) {}

// Dropping an open job also clears the process-wide pointer, which would otherwise dangle and
// block every later Abrir.
TRDprint::~TRDprint() { Abortar(); }

// The handler comes first. A message box needs a QApplication, so a process with only a core
// application, or none, gets the text on standard error.
void TRDprint::Mensagem(const QString& texto) {
    if (OnMensagem) {
        OnMensagem(texto);
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Impressão"), texto);
    } else {
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
    }
}

void TRDprint::Erro(int codigo, const QString& texto) {
    if (OnErro) OnErro(codigo, texto);
}

bool TRDprint::AlgumTrabalhoAberto() { return g_trabalhoAberto != nullptr; }

// The settings are copied, so changing them later does not alter the open job. The first page is
// added here because Coloca writes to the last page without checking that there is one.
void TRDprint::Abrir() {
    if (aberto_ || g_trabalhoAberto) {
        Mensagem(QStringLiteral("Erro #01 - (ABRIR) Relatório já foi aberto..."));
        return;
    }
    auto t = std::make_unique<TTrabalho>();
    t->Linhas = TamanhoQteLinhas;
    t->Colunas = TamanhoQteColunas;
    t->Lpp = TamanhoQteLPP;
    t->FontePadrao = FonteTamanhoPadrao;
    t->UsaGerenciadorImpr = UsaGerenciadorImpr;
    t->Preview = OpcoesPreview.Preview;
    t->Paginas.emplace_back();
    aberto_ = std::move(t);
    g_trabalhoAberto = this;
}

// The limits are those the job was opened with, not the component's present fields. Conversion
// comes before the cut because a plain form can be longer: "€5" at column 79 of 80 in the default
// pitch becomes "EUR5", and only "EU" is kept. A text cut to nothing is still stored and counts as
// placed.
bool TRDprint::Coloca(int linha, int coluna, const QString& texto, TEstilos estilos, const char* operacao) {
    if (!aberto_) {
        Erro(2, QStringLiteral("Erro #02 - (%1) Relatório não foi aberto...").arg(QLatin1String(operacao)));
        return false;
    }
    // Below the form's last row the printer would be on the next form already.
    if (linha <= 0 || coluna <= 0 || linha >= 1000 || coluna >= 1000 || linha > aberto_->Linhas ||
        coluna > aberto_->Colunas) {
        Erro(9, QStringLiteral("Erro #09 - (POSIÇÃO INVÁLIDA) Linha %1, Coluna %2").arg(linha).arg(coluna));
        return false;
    }
    TTextoColocado t;
    t.Linha = linha;
    t.Coluna = coluna;
    t.Estilos = estilos;
    const int cpp = CppDoEstilo(estilos);
    // 0 means that the styles name no pitch of their own.
    t.Cpp = cpp ? cpp : aberto_->CppPadrao();
    // The text as the paper takes it, and of it only what fits on the line (counted in what
    // goes to the printer): the head stays on the row.
    t.Texto = TextoDoPapel(texto).left(
        CaracteresAteOFimDaLinha(coluna, aberto_->Colunas, aberto_->CppPadrao(), t.Cpp, t.Expandido()));
    aberto_->Paginas.back().Textos.push_back(std::move(t));
    return true;
}

bool TRDprint::Imp(int linha, int coluna, const QString& texto) { return Coloca(linha, coluna, texto, {}, "IMP"); }

bool TRDprint::ImpF(int linha, int coluna, const QString& texto, TEstilos estilos) {
    return Coloca(linha, coluna, texto, estilos, "IMPF");
}

// Empty pages are kept in the middle of a job; Fechar drops only one empty page at the end.
void TRDprint::NovaPagina() {
    if (!aberto_) {
        Erro(2, QStringLiteral("Erro #02 - (NOVAPAGINA) Relatório não foi aberto..."));
        return;
    }
    aberto_->Paginas.emplace_back();
}

bool TRDprint::Setup() {
    // Counted before the handler is asked, so calls answered by OnSetup and cancelled ones count
    // too.
    ++setups_;
    if (OnSetup) return OnSetup(*this);
    TRDprintSetup dialogo(*this, QApplication::activeWindow());
    return dialogo.exec() == QDialog::Accepted;
}

// The job closed last stays available, since ultimo_ is not touched.
void TRDprint::Abortar() {
    if (!aberto_) return;
    aberto_.reset();
    if (g_trabalhoAberto == this) g_trabalhoAberto = nullptr;
}

void TRDprint::Fechar() {
    if (!aberto_) {
        Erro(2, QStringLiteral("Erro #02 - (FECHAR) Relatório não foi aberto..."));
        return;
    }
    // The form feed of a last NovaPagina leaves an empty page that is not printed.
    if (aberto_->Paginas.size() > 1 && aberto_->Paginas.back().Vazia()) aberto_->Paginas.pop_back();
    // The local pointer keeps the job alive while it is printed or previewed, even if a handler
    // closes another job and so replaces ultimo_. Detaching it first also means that the component
    // is already closed when a handler runs or printing raises.
    std::shared_ptr<const TTrabalho> trabalho(std::move(aberto_));
    ultimo_ = trabalho;
    if (g_trabalhoAberto == this) g_trabalhoAberto = nullptr;
    // This is the value copied when the job was opened; a later change of OpcoesPreview affects
    // the next job.
    if (trabalho->Preview) {
        if (OnPreview) {
            OnPreview(*this, *trabalho);
        } else {
            TRDprintPreview janela(*this, *trabalho, QApplication::activeWindow());
            janela.exec();
        }
    } else {
        Imprime(*trabalho);
    }
}

// Only the first colon separates, so a path may contain others: "pdf:C:/rel.pdf" gives the type
// "pdf" and the file "C:/rel.pdf". The type ignores case and surrounding blanks, while the target
// is taken as it stands. A rejected text changes no setting.
bool TRDprint::DefineSaida(const QString& especificacao, QString* erro) {
    const qsizetype dois = especificacao.indexOf(QLatin1Char(':'));
    const QString tipo = especificacao.left(dois < 0 ? especificacao.size() : dois).trimmed().toLower();
    const QString alvo = dois < 0 ? QString() : especificacao.mid(dois + 1);
    auto falha = [&](const QString& motivo) {
        if (erro) *erro = motivo;
        return false;
    };
    if (tipo == QLatin1String("memoria") && alvo.isEmpty()) {
        Destino = TDestino::Memoria;
    } else if (tipo == QLatin1String("texto")) {
        Destino = TDestino::Texto;
        Arquivo = alvo == QLatin1String("-") ? QString() : alvo;
    } else if (tipo == QLatin1String("escp") || tipo == QLatin1String("pdf")) {
        if (alvo.isEmpty()) return falha(QStringLiteral("Informe o arquivo de saída: \"%1:ARQUIVO\".").arg(tipo));
        Destino = tipo == QLatin1String("pdf") ? TDestino::Pdf : TDestino::EscPArquivo;
        Arquivo = alvo;
    } else if (tipo == QLatin1String("fila")) {
        Destino = TDestino::EscPFila;
        Fila = alvo;
    } else if (tipo == QLatin1String("preview") && alvo.isEmpty()) {
        OpcoesPreview.Preview = true;
    } else {
        return falha(QStringLiteral("Saída de impressão desconhecida: \"%1\" (memoria, texto[:arquivo], escp:arquivo, "
                                    "fila[:fila], pdf:arquivo ou preview).")
                         .arg(especificacao));
    }
    return true;
}

// The destination is read from the component at this moment, so a choice made after the job was
// closed still counts, whereas UsaGerenciadorImpr comes from the job. OnImpresso runs for Memoria
// too, but not when an output raises.
void TRDprint::Imprime(const TTrabalho& trabalho) {
    switch (Destino) {
    case TDestino::Memoria: break;
    case TDestino::Texto: {
        const QByteArray texto = TextoDoTrabalho(trabalho, OpcoesTexto).toUtf8();
        if (Arquivo.isEmpty()) {
            std::fwrite(texto.constData(), 1, std::size_t(texto.size()), stdout);
            std::fflush(stdout);
        } else {
            GravaArquivo(Arquivo, texto);
        }
        break;
    }
    case TDestino::EscPArquivo: GravaArquivo(Arquivo, TrabalhoEmEscP(trabalho)); break;
    case TDestino::EscPFila: {
        const QByteArray dados = TrabalhoEmEscP(trabalho);
        if (!trabalho.UsaGerenciadorImpr && !Porta.isEmpty()) {
            // The device is opened and written directly, since the replace-by-rename of
            // GravaArquivo does not suit a device.
            QFile porta(Porta);
            if (!porta.open(QIODevice::WriteOnly) || porta.write(dados) != dados.size())
                throw ERDprint(QStringLiteral("Não foi possível escrever na porta \"%1\": %2").arg(Porta, porta.errorString()));
            break;
        }
        // The raw option asks the spooler to pass the bytes on unfiltered, so the ESC/P commands
        // reach the printer as they are. The queue name is an argument of its own, so blanks in it
        // need no quoting.
        QStringList argumentos{QStringLiteral("-o"), QStringLiteral("raw")};
        if (!Fila.isEmpty()) argumentos << QStringLiteral("-d") << Fila;
        QProcess lp;
        lp.start(ComandoFila, argumentos);
        if (!lp.waitForStarted(10000))
            throw ERDprint(QStringLiteral("Não foi possível iniciar o programa de impressão \"%1\".").arg(ComandoFila));
        lp.write(dados);
        // The end of input tells the spooler that the job is complete; without it, a program
        // reading standard input would go on waiting.
        lp.closeWriteChannel();
        // This blocks the calling thread for up to 60 seconds. A timeout, a crash and a nonzero
        // exit code all count as a refusal, with the program's error output added when there is
        // any.
        if (!lp.waitForFinished(60000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
            const QString erro = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
            throw ERDprint(QStringLiteral("A fila de impressão recusou o trabalho%1").arg(erro.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + erro));
        }
        break;
    }
    case TDestino::Pdf:
        if (Arquivo.isEmpty()) throw ERDprint(QStringLiteral("Nenhum arquivo de saída foi informado para a impressão."));
        GravaPdf(trabalho, Arquivo);
        break;
    }
    if (OnImpresso) OnImpresso(trabalho);
}

}  // namespace orvex
