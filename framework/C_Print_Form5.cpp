/*
 * Gives report windows a common frame: a tool bar with view and print buttons, exports to
 * spreadsheet and PDF, and the preview and export dialogs. FormCreate puts Executa between the
 * buttons and the handlers found on them, so one flag shared by both buttons refuses a click while
 * a report still runs. Spreadsheet exports go through GravaPlanilha to GravaRegistros, which walks
 * the dataset and restores its position; the PDF export borrows the report's device settings for
 * one Print. Finished files are opened by a replaceable opener shared by the whole process, with
 * xdg-open as the default.
 */
#include "C_Print_Form5.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QVBoxLayout>
#include <algorithm>

#include "C_Teclado.h"
#include "U_Preview.h"
#include "U_ORVEX.h"
#include "U_RelatorioExportar.h"
#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "db/DataSet.h"
#include "report/Workbook.h"
#include "ui/Widgets.h"

TF_Print_Form5* F_Print_Form5 = nullptr;

namespace {

// Holds the one opener for the process, created at first use. An empty function means that
// AbridorPadrao is used.
TF_Print_Form5::AbridorArquivo& Abridor() {
    static TF_Print_Form5::AbridorArquivo a;
    return a;
}

bool AbridorPadrao(const QString& caminho, QString& erro) {
    // An absolute path never reads as an option of the opener.
    const QString arquivo = QFileInfo(caminho).absoluteFilePath();
    QProcess p;
    p.setProgram(QStringLiteral("xdg-open"));
    p.setArguments({arquivo});
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    // True means that xdg-open was started, not that a program could show the file; the process is
    // detached and its exit code is not seen.
    if (p.startDetached()) return true;
    erro = p.errorString();
    return false;
}

// The dataset's rows into a sheet, from the first record: row 0 the fields' names as the
// statement writes them (a quoted alias as typed) or their display labels,
// then one row per record, each cell of its field's kind. The dataset is back on its record
// afterwards.
void GravaRegistros(report::Workbook::Sheet& planilha, db::DataSet& ds, int colunas) {
    // A closed dataset is opened here and stays open afterwards.
    if (!ds.Active()) ds.Open();
    // Zero or less means every field, and a larger number is cut to what exists: with 8 fields, 0
    // gives 8, 3 gives 3 and 12 gives 8.
    const int n = colunas > 0 ? std::min(colunas, ds.FieldCount()) : ds.FieldCount();
    std::vector<int> largura(size_t(n), 0);
    for (int c = 0; c < n; ++c) {
        const QString nome = ds.FieldAt(c).WrittenLabel();
        planilha.WriteHeader(0, c, nome);
        largura[size_t(c)] = int(nome.size());
    }
    // An empty dataset has no record to mark; 0 then tells the guard below that there is nothing
    // to return to.
    const auto marca = ds.IsEmpty() ? db::DataSet::Bookmark(0) : ds.GetBookmark();
    ds.DisableControls();
    // Runs also when a write fails, so the screen's controls are not left disabled or on another
    // record.
    orvex::ScopeExit volta([&ds, marca] {
        if (marca && ds.Active() && ds.BookmarkValid(marca)) ds.GotoBookmark(marca);
        ds.EnableControls();
    });
    int linha = 1;
    for (ds.First(); !ds.Eof(); ds.Next(), ++linha) {
        for (int c = 0; c < n; ++c) {
            const db::Field& f = ds.FieldAt(c);
            // A null leaves its cell unwritten, so it differs from a zero or an empty text, and it
            // does not widen the column.
            if (f.IsNull()) continue;
            int tamanho = 0;
            switch (f.DataType()) {
            case db::FieldType::Float: {
                // A number of more digits than a cell's double keeps goes as its exact text.
                db::ServerValue lido;
                if (f.ServerText(lido) && !lido.null && !db::ExactAsDouble(lido.text))
                    planilha.WriteText(linha, c, f.AsString());
                else
                    planilha.WriteNumber(linha, c, f.AsFloat());
                tamanho = int(f.AsString().size());
                break;
            }
            case db::FieldType::Integer:
            case db::FieldType::LargeInt:
                planilha.WriteInteger(linha, c, f.AsLargeInt());
                tamanho = int(f.AsString().size());
                break;
            case db::FieldType::DateTime:
                planilha.WriteDateTime(linha, c, f.AsDateTime());
                // Widths for a date alone (10 characters, as in dd/mm/yyyy) and for a date with
                // hh:mm:ss (19); a time of exactly midnight counts as a date alone.
                tamanho = f.AsDateTime().time() == QTime(0, 0) ? 10 : 19;
                break;
            default: {
                // Texts stay texts, a code of digits too.
                const QString texto = f.DisplayText();
                planilha.WriteText(linha, c, texto);
                tamanho = int(texto.size());
                break;
            }
            }
            largura[size_t(c)] = std::max(largura[size_t(c)], tamanho);
        }
    }
    // Two characters of margin, with a ceiling of 60: a longest text of 8 gives 10, and one of 80
    // gives 60.
    for (int c = 0; c < n; ++c) planilha.SetColumnWidth(c, std::min(largura[size_t(c)] + 2, 60));
}

void GravaPlanilha(db::DataSet& ds, const QString& caminho, int colunas) {
    report::Workbook wb(caminho);
    GravaRegistros(wb.AddSheet(QStringLiteral("Relatório")), ds, colunas);
    // Comes after the rows are in, so a failure while reading them skips the save.
    wb.Save();
}

}  // namespace

// Asks just when the file exists. Any answer but Yes gives false, and the exports below then
// return without a message.
bool PodeSobrescrever(const QString& caminho) {
    if (!QFileInfo::exists(caminho)) return true;
    return app::MessageDlg(QStringLiteral("O Arquivo informado já existe. ") + QLatin1Char('\n') +
                               QStringLiteral("Deseja sobrescrever o arquivo existente?"),
                           app::MsgType::Warning, app::mbYesNo) == app::mrYes;
}

// Adds the extension unless it is there in any case: vendas gives vendas.pdf, vendas.PDF stays,
// and vendas.txt gives vendas.txt.pdf.
QString CaminhoPdf(const QString& caminho) {
    return caminho.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? caminho : caminho + QStringLiteral(".pdf");
}

TF_Print_Form5::TF_Print_Form5(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    SetCaption(QStringLiteral("Relatorio"));
    KeyPreview = true;
    Panel_ToolBar = new ui::ToolBarStrip(this);
    TopLayout()->insertWidget(0, Panel_ToolBar);
    ToolBar1 = Panel_ToolBar->ToolBar1;
    ToolBar1->ButtonWidth = 70;
    ToolBar1->ButtonHeight = 26;
    auto botao = [this](const char* nome, const QString& titulo, const QString& dica, QStyle::StandardPixmap icone) {
        auto* b = ToolBar1->Add(new ui::SpeedButton(nullptr, QString::fromLatin1(nome), titulo, dica));
        b->setIcon(ui::StandardIcon(icone));
        return b;
    };
    B_Visualiza = botao("B_Visualiza", QStringLiteral("&Visualiza"), QStringLiteral("Exibir o relatório em vídeo"),
                        QStyle::SP_FileDialogContentsView);
    B_Imprime = botao("B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"), QStyle::SP_DialogSaveButton);
    B_Exportar = botao("B_Exportar", QStringLiteral("E&xportar"), QString(), QStyle::SP_DriveFDIcon);
    B_Envia = botao("B_Envia", QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"), QStyle::SP_ArrowRight);
    B_Sair = botao("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), QStyle::SP_DialogCloseButton);
    // These two buttons get no handler here, so a window that shows them must also set their
    // OnClick.
    B_Exportar->setVisible(false);
    B_Envia->setVisible(false);
    B_Visualiza->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](QObject*) { B_SairClick(); };
    SetClientSize(460, 160);
}

// Defined here, where QPrinter is a complete type, as the destructor of its unique_ptr requires.
TF_Print_Form5::~TF_Print_Form5() = default;

// The printer and its dialog are made at the first request and kept, so later calls meet the same
// settings. The dialog works on printer_, which must therefore exist first.
QPrintDialog* TF_Print_Form5::PrintDialog1() {
    if (!printDialog_) {
        if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printDialog_ = new QPrintDialog(printer_.get(), this);
        printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
    }
    return printDialog_;
}

// Must run after a derived window has set its own OnClick handlers, and once. A second run would
// store the guard itself as the inner handler, and a click would then enter Executa twice and
// abort on its own flag.
void TF_Print_Form5::FormCreate() {
    QApplication::processEvents();
    // The derived window's handlers run behind the guard against a second click.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](QObject* s) { ExecutaVisualizaFilho(s); };
    B_Imprime->OnClick = [this](QObject* s) { ExecutaImprimeFilho(s); };
    BotaoClicado = false;
}

void TF_Print_Form5::FormShow() {}
void TF_Print_Form5::FormKeyPress(QChar& key) { TeclaEnter(*this, key); }
void TF_Print_Form5::B_VisualizaClick(QObject*) {}
void TF_Print_Form5::B_ImprimeClick(QObject*) {}
void TF_Print_Form5::B_SairClick() { Close(); }
void TF_Print_Form5::ToolButton6Click() { Close(); }

void TF_Print_Form5::B_ConfiguraClick() { PrintDialog1()->exec(); }

// Both buttons share the flag, so a print click during a running preview is refused as well. The
// active control is cleared before the test, even for a refused click.
void TF_Print_Form5::Executa(const ui::NotifyEvent& handler, QObject* sender) {
    SetActiveControl(nullptr);
    if (BotaoClicado) orvex::Abort();  // a second click while the first still runs
    BotaoClicado = true;
    // Placed after the test, so a refused click does not release the flag of the handler still
    // running; it also releases it when the handler throws.
    orvex::ScopeExit libera([this] { BotaoClicado = false; });
    if (handler) handler(sender);
}

void TF_Print_Form5::ExecutaVisualizaFilho(QObject* sender) { Executa(EventoVisualizaFilho, sender); }
void TF_Print_Form5::ExecutaImprimeFilho(QObject* sender) { Executa(EventoImprimeFilho, sender); }

// Errors while writing go to the caller as exceptions, unlike exportar_excel2, which shows them
// itself. A missing dataset is refused before the overwrite question.
void TF_Print_Form5::exportar_excel(db::DataSet* Q_Registro, const QString& caminho, int NumeroTotalColunas) {
    if (!Q_Registro) throw orvex::Exception(QStringLiteral("Não há dados para exportar."));
    if (!PodeSobrescrever(caminho)) return;
    {
        ui::CursorGuard cursor;
        GravaPlanilha(*Q_Registro, caminho, NumeroTotalColunas);
    }
    app::MessageDlg(QStringLiteral("Relatório exportado com sucesso"), app::MsgType::Information, app::mbOK);
}

void TF_Print_Form5::exportar_excel2(db::DataSet* Q_Registro, const QString& caminho) {
    if (!PodeSobrescrever(caminho)) return;
    try {
        ui::CursorGuard cursor;
        // Thrown inside the try, so a missing dataset ends in the error message below and not in
        // an exception for the caller.
        if (!Q_Registro) throw orvex::Exception(QStringLiteral("Não há dados para exportar."));
        GravaPlanilha(*Q_Registro, caminho, 0);
    } catch (const orvex::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        app::MessageDlg(QStringLiteral("Erro ao Gerar Arquivo!") + QLatin1Char('\n') + TextoDoErroOuConexao(e),
                        app::MsgType::Error, app::mbOK);
        return;
    }
    if (app::MessageBox(QStringLiteral("Exportação concluída! ") + QLatin1Char('\n') +
                            QStringLiteral("Deseja visualizar a planilha?"),
                        QStringLiteral(".:: Processo Concluído ::."), app::MB_YESNO | app::MB_ICONQUESTION) == app::IDYES)
        AbrePlanilha(caminho);
}

// The path is used as given; adding the extension is up to the caller, with CaminhoPdf.
void TF_Print_Form5::exportar_pdf(report::Report* relatorio, const QString& caminho) {
    if (!relatorio) throw orvex::Exception(QStringLiteral("Não há relatório para exportar."));
    if (!PodeSobrescrever(caminho)) return;
    {
        ui::CursorGuard cursor;
        // The report goes back to its own device afterwards.
        orvex::ScopeExit volta([&r = *relatorio, device = relatorio->DeviceType, arquivo = relatorio->OutputFile,
                                dialogo = relatorio->ShowPrintDialog] {
            r.DeviceType = device;
            r.OutputFile = arquivo;
            r.ShowPrintDialog = dialogo;
        });
        relatorio->DeviceType = report::Device::PdfFile;
        relatorio->OutputFile = caminho;
        relatorio->ShowPrintDialog = false;
        relatorio->Print();
    }
    app::MessageDlg(QStringLiteral("Relatório exportado com sucesso"), app::MsgType::Information, app::mbOK);
}

namespace {

// A window made into its global reference for one call and released afterwards (also when the
// call fails).
template <class T, class F>
void ComJanela(T*& referencia, F&& uso) {
    referencia = ui::Form::Create<T>();
    orvex::ScopeExit libera([&referencia] {
        // The reference is tested because it may have been cleared during the call; it is null
        // again afterwards in either case.
        if (referencia) referencia->Free();
        referencia = nullptr;
    });
    uso(*referencia);
}

}  // namespace

void TF_Print_Form5::exportar_relatorio(db::DataSet* Q_Registro, report::Report* relatorio, int NumeroTotalColunas) {
    // The window gets plain pointers to the dataset and the report, which must stay alive until
    // ShowModal returns.
    ComJanela(F_RelatorioExportar, [&](TF_RelatorioExportar& janela) {
        janela.Q_Registro = Q_Registro;
        janela.ppRelatorio = relatorio;
        janela.NumeroTotalColunas = NumeroTotalColunas;
        janela.ShowModal();
    });
}

void TF_Print_Form5::Preview(QObject*, report::Report* relatorio) {
    ComJanela(F_Preview, [&](TF_Preview& janela) { janela.Execute(relatorio); });
}

void TF_Print_Form5::AbrePlanilha(const QString& arquivo) {
    // Stays empty when the opener gives no reason, and the warning then omits its last line.
    QString erro;
    if (AbreArquivo(arquivo, erro)) return;
    QString texto = QStringLiteral("Não foi possível abrir a planilha com o programa padrão do sistema.") +
                    QLatin1Char('\n') + QStringLiteral("Verifique se há um programa de planilhas instalado!");
    if (!erro.isEmpty()) texto += QLatin1Char('\n') + erro;
    app::MessageBox(texto, QStringLiteral(".:: Advertência ::."), app::MB_OK | app::MB_ICONWARNING);
}

// An empty function brings the default opener back.
void TF_Print_Form5::SetAbridorArquivo(AbridorArquivo abridor) { Abridor() = std::move(abridor); }

bool TF_Print_Form5::AbreArquivo(const QString& caminho, QString& erro) {
    return Abridor() ? Abridor()(caminho, erro) : AbridorPadrao(caminho, erro);
}
