/*
 * Turns exceptions into windows for the user. Translate sorts them three ways: a silent abort is
 * dropped, a text holding "CTB_ONLINE" leads to the inconsistency dialog, and the rest appears in
 * the error window with its raw text kept for copying. The dialog lists the rows of one table and
 * can print them as a paged report; after it closes, the table is emptied. The exception handler
 * captures the error window, so it has to be removed before that window goes away.
 */
#include "U_Erro.h"

#include <QApplication>
#include <QClipboard>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include "Library.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "core/StringList.h"

TF_Erro* F_Erro = nullptr;
TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

const QColor kAzul(31, 78, 140);

// The window's background: white, a blue title band with the caption, a thin frame.
QImage Fundo(int w, int h, const QString& titulo) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, kAzul);
    g.setColorAt(1, QColor(74, 128, 190));
    p.fillRect(QRect(0, 0, w, 30), g);
    QFont f = QApplication::font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 1);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(14, 0, w - 28, 30), Qt::AlignVCenter | Qt::AlignLeft, titulo);
    p.setPen(QColor(225, 230, 238));
    // The separator lies 46 pixels above the bottom: at a height of 208 it is at y = 162, just
    // over the OK button, which starts at 170.
    p.drawLine(0, h - 46, w, h - 46);
    p.setPen(QColor(160, 170, 185));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the given width and height, so w - 1 and h -
    // 1 keep the right and bottom edges inside the image.
    p.drawRect(0, 0, w - 1, h - 1);
    return img;
}

// The icon: a red disc with an exclamation mark.
QImage Icone(int s) {
    // All but the one-pixel margin of the disc is a fraction of s, so the icon scales. With s = 44
    // the bar runs from about y = 8.8 to 27.3 and the dot starts at about 29.9, which leaves a gap
    // between them.
    QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
    p.setBrush(Qt::white);
    const qreal cx = s / 2.0;
    p.drawRoundedRect(QRectF(cx - s * 0.06, s * 0.2, s * 0.12, s * 0.42), s * 0.05, s * 0.05);
    p.drawEllipse(QRectF(cx - s * 0.075, s * 0.68, s * 0.15, s * 0.15));
    return img;
}

// Runs a statement on the shared database with a query of its own.
void Executa(const QString& sql) {
    db::Query q;
    q.SQL.Add(sql);
    q.ExecSQL();
}

}  // namespace

// ---------------------------------------------------------------- TF_Erro

TF_Erro::TF_Erro(QWidget* owner) : ui::Form(owner, QStringLiteral("F_Erro")) {
    SetCaption(QStringLiteral("Mensagem"));
    SetBorderStyle(ui::BorderStyle::None);
    SetColor(Qt::white);
    CenterOnScreen = true;
    SetClientSize(479, 208);
    setFixedSize(479, 208);

    QWidget* c = Client();
    Image1 = new ui::Image(c, QStringLiteral("Image1"));
    Image1->Stretch = true;
    Image1->Proportional = false;
    Image1->setGeometry(0, 0, 479, 208);
    Image1->SetPicture(Fundo(479, 208, Caption()));
    Image2 = new ui::Image(c, QStringLiteral("Image2"));
    Image2->setGeometry(20, 52, 44, 44);
    Image2->SetPicture(Icone(44));

    Memo1 = new ui::Memo(c, QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setGeometry(80, 44, 384, 110);
    ui::SetColor(Memo1, Qt::white);
    Memo1->viewport()->setAutoFillBackground(false);

    SpeedButton1 = new ui::SpeedButton(c, QStringLiteral("SpeedButton1"), QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(false);
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setGeometry(379, 170, 86, 28);
    SpeedButton1->OnClick = [this](QObject*) { SpeedButton1Click(); };

    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->Add(QStringLiteral("Copiarinformaestcnicas1"),
                                              QStringLiteral("Copiar informações técnicas"), {},
                                              [this](QObject*) { Copiarinformaestcnicas1Click(); });
    // Shares the OK button's handler, so the menu entry and its Return shortcut also end the
    // window with mrOk.
    Fechar1 = PopupMenu1->Add(QStringLiteral("Fechar1"), QStringLiteral("Fechar"), QKeySequence(Qt::Key_Return),
                              [this](QObject*) { SpeedButton1Click(); });
    ui::PopupMenu::Attach(Memo1, PopupMenu1);
    SetActiveControl(Memo1);
}

TF_Erro::~TF_Erro() {
    // The installed handler captures this window; left in place, the next exception would call
    // into a destroyed object.
    RemoveTratador();
    if (F_Erro == this) F_Erro = nullptr;
}

void TF_Erro::InstalaTratador() {
    // The window is passed as owner as well, which lets RemoveTratador tell its own handler from
    // one installed later by someone else.
    app::Application::Instance().SetExceptionHandler([this](const std::exception& e) { Translate(e); }, this);
}

void TF_Erro::RemoveTratador() {
    app::Application& a = app::Application::Instance();
    if (a.ExceptionHandlerOwner() == this) a.ClearExceptionHandler();
}

void TF_Erro::SpeedButton1Click() { SetModalResult(app::mrOk); }

QString TF_Erro::TextoParaCopia() const {
    // The first part is read from the memo, so it is the message on display; the second is the raw
    // text that Translate stored with it.
    orvex::StringList l;
    l.Add(QStringLiteral("****** Mensagem Exibida ******"));
    l.Add(Memo1->Text());
    l.Add(QString());
    l.Add(QStringLiteral("****** Mensagem Técnica ******"));
    l.Add(sMensagemTecnica);
    return l.Text();
}

void TF_Erro::Copiarinformaestcnicas1Click() { QApplication::clipboard()->setText(TextoParaCopia()); }

// The order of the tests matters: the abort leaves before any text is looked at, and the
// accounting case leaves before the stored text and the memo are touched, so a message shown
// earlier keeps its own technical text.
void TF_Erro::Translate(const std::exception& e) {
    if (dynamic_cast<const orvex::EAbort*>(&e)) return;
    const QString texto = app::Describe(e).message;
    if (texto.contains(QStringLiteral("CTB_ONLINE"))) {
        ProcessaInconsistencias();
        return;
    }
    sMensagemTecnica = texto;
    const QString mensagem = MensagemDoErro(e);
    Memo1->SetText(mensagem);
    // An error raised while the window is up shows in the same window.
    if (isVisible()) return;
    ShowModal();
}

void TF_Erro::ProcessaInconsistencias() {
    // Has to run before the dialog is created, because the dialog's constructor already opens the
    // query on the inconsistency table.
    Executa(QStringLiteral("CALL pkg_inconsistencia_contabil.grava_inconsistencia()"));
    auto* dialogo = ui::Form::Create<TF_ProcessarContabilizacaoInconsistencia>();
    F_ProcessarContabilizacaoInconsistencia = dialogo;
    shell::ApplicationObject::Instance().Own(dialogo);
    // Undoes the registration on both the normal and the failing path. The pointer is captured by
    // value, and the global is cleared only if it still names this dialog.
    auto libera = [dialogo] {
        shell::ApplicationObject::Instance().Release(dialogo);
        if (F_ProcessarContabilizacaoInconsistencia == dialogo) F_ProcessarContabilizacaoInconsistencia = nullptr;
        dialogo->Release();
    };
    // Both steps travel as one statement. If the procedure raises an error, the block ends there
    // and the DELETE is not reached.
    auto zera = [] {
        Executa(QStringLiteral("DO $$ BEGIN CALL pkg_inconsistencia_contabil.zera_inconsistencia(); "
                               "DELETE FROM ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO; END $$"));
    };
    try {
        // The constructor has opened the query once; closing and opening it again reads the rows
        // anew. With no rows no window appears, yet the cleanup below still runs.
        dialogo->Q_Inconsistencia.Close();
        dialogo->Q_Inconsistencia.Open();
        if (!dialogo->Q_Inconsistencia.IsEmpty()) dialogo->ShowModal();
    } catch (...) {
        libera();
        try {
            // An error during this cleanup is swallowed on purpose, so that the throw below passes
            // on the original exception and not a later one.
            zera();
        } catch (...) {
        }
        throw;
    }
    libera();
    // On the normal path a failing cleanup is not caught here and goes to the caller.
    zera();
}

TF_Erro* CriaJanelaErro() {
    if (!F_Erro) F_Erro = ui::Form::Create<TF_Erro>();
    return F_Erro;
}

void LiberaJanelaErro() {
    if (!F_Erro) return;
    TF_Erro* f = F_Erro;
    // The global is cleared and the handler removed before Free, so neither leads to the window
    // while it is being freed. The local copy keeps the pointer for these last calls.
    F_Erro = nullptr;
    f->RemoveTratador();
    f->Free();
}

// ---------------------------------------------------------------- inconsistencies

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : TF_Single_Form5(owner, QStringLiteral("F_ProcessarContabilizacaoInconsistencia")) {
    SetCaption(QStringLiteral("Inconsistências Contábeis"));
    SetClientSize(885, 560);
    SetBorderIcons(true, true, true);

    B_Imprime = ToolBar1->AddButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                    QStringLiteral("Imprimir o relatório"), QStyle::SP_FileDialogDetailedView,
                                    [this](QObject*) { B_ImprimeClick(); });
    ToolBar1->SetLeft(B_Imprime, 0);

    Q_Inconsistencia.Name = QStringLiteral("Q_Inconsistencia");
    // i.* brings the full descricao_erro, which the report prints; the extra column descricao
    // holds its first 250 characters for the grid.
    Q_Inconsistencia.SQL.Assign({QStringLiteral("select i.*,"), QStringLiteral("substr(i.descricao_erro, 1, 250) descricao"),
                                 QStringLiteral("from orvex_fis.inconsistencia_contabilizacao i"),
                                 QStringLiteral("order by i.data,"), QStringLiteral("i.especie")});

    cxGrid1 = new ui::GridView(Client(), QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1 = cxGrid1->View();
    auto& empresa = cxGrid1DBTableView1->AddColumn(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 70);
    empresa.FooterKind = ui::SummaryKind::Count;
    empresa.FooterFormat = QStringLiteral("Total:,0");
    cxGrid1DBTableView1->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 135);
    cxGrid1DBTableView1->AddColumn(QStringLiteral("CHAVE"), QStringLiteral("Chave"), 120);
    cxGrid1DBTableView1->AddColumn(QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), 90);
    cxGrid1DBTableView1->AddColumn(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 110);
    cxGrid1DBTableView1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 360);
    cxGrid1DBTableView1->SetReadOnly(true);
    cxGrid1->SetFooter(true);
    cxGrid1DBTableView1->SetDataSource(&DS_Inconsistencia);
    auto* l = new QVBoxLayout(Client());
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cxGrid1);
    // Opened last, once the grid is bound to the data source. Creating the dialog therefore
    // already needs a working database session.
    Q_Inconsistencia.Open();
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    TF_Single_Form5::FormCreate();
    // Company and period are fixed when the form is created; a later change of company does not
    // alter the report's header.
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    // Today to today, from one reading of the server's clock (two could fall on either side of midnight).
    const QString hoje = orvex::DateToStr(DataHoraServidor().date());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow() { TF_Single_Form5::FormShow(); }

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    // Relatorio calls this before it draws, so an override can put other labels into the header.
    pplbEmpresa = sEmpresaContabil;
    pplbPeriodo = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    QPrinter impressora(QPrinter::HighResolution);
    QPrintDialog dialogo(&impressora, this);
    if (dialogo.exec() != QDialog::Accepted) return;
    Relatorio(impressora);
}

void TF_ProcessarContabilizacaoInconsistencia::Relatorio(QPagedPaintDevice& device) {
    RelatorioBeforePrint();
    // The layout is set before the painter starts and before width and height are read, since
    // these depend on paper and margins. A4 less the margins leaves 197.3 by 271.6 mm.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(6.35, 6.35, 6.35, 19.05), QPageLayout::Millimeter));
    QPainter p(&device);
    // Device units per millimetre. At 300 dpi this is about 11.8, so a 5 mm line is 59 units and
    // the 8 mm footer 94, both cut to whole numbers.
    const double mm = device.logicalDpiX() / 25.4;
    const int largura = device.width();
    const int altura = device.height();
    QFont normal(QStringLiteral("DejaVu Sans"));
    normal.setPointSizeF(8);
    QFont negrito = normal;
    negrito.setBold(true);
    QFont titulo = negrito;
    titulo.setPointSizeF(11);
    const int linha = int(5 * mm);
    const int rodape = int(8 * mm);
    // The sixth entry is where the description starts, and it also closes the fifth column: a
    // width is the next entry less its own, so the first column gets 16 mm. The description runs
    // on to the right edge.
    const double col[] = {0, 16, 40, 72, 98, 124};  // mm from the left edge
    const QStringList titulos = {QStringLiteral("Empresa"), QStringLiteral("Data"),    QStringLiteral("Chave"),
                                 QStringLiteral("Espécie"), QStringLiteral("Documento"), QStringLiteral("Descrição")};
    const QStringList campos = {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DATA"), QStringLiteral("CHAVE"),
                                QStringLiteral("ESPECIE"), QStringLiteral("DOCUMENTO")};
    const QString emissao = orvex::DateTimeToStr(QDateTime::currentDateTime());
    db::DataSet& ds = Q_Inconsistencia;
    // FetchedCount covers only the rows loaded so far, so all rows are fetched first; otherwise
    // the report could stop early. An inactive query counts as zero rows.
    if (ds.Active()) ds.FetchAll();
    const int linhas = ds.Active() ? ds.FetchedCount() : 0;
    int pagina = 0;
    int y = 0;
    // Starts a page: it raises the page number and resets y, so it is called exactly once per
    // page, after newPage. It leaves y about 26 mm down (8 + 5 + 5 + 2 + 5 + 1) and the normal
    // font set, which the row measuring below relies on.
    auto cabecalho = [&] {
        ++pagina;
        y = 0;
        p.setFont(titulo);
        p.drawText(QRect(0, y, largura, int(7 * mm)), Qt::AlignLeft | Qt::AlignVCenter, Caption());
        y += int(8 * mm);
        p.setFont(negrito);
        p.drawText(QRect(0, y, int(20 * mm), linha), Qt::AlignVCenter, QStringLiteral("Empresa:"));
        p.setFont(normal);
        p.drawText(QRect(int(20 * mm), y, largura, linha), Qt::AlignVCenter, pplbEmpresa);
        y += linha;
        p.setFont(negrito);
        p.drawText(QRect(0, y, int(20 * mm), linha), Qt::AlignVCenter, QStringLiteral("Período:"));
        p.setFont(normal);
        p.drawText(QRect(int(20 * mm), y, largura, linha), Qt::AlignVCenter, pplbPeriodo);
        y += linha + int(2 * mm);
        p.setFont(negrito);
        for (int c = 0; c < titulos.size(); ++c)
            p.drawText(QRect(int(col[c] * mm), y, largura, linha), Qt::AlignVCenter, titulos[c]);
        y += linha;
        p.drawLine(0, y, largura, y);
        y += int(1 * mm);
        p.setFont(normal);
    };
    // Draws at a fixed place and leaves y alone. It reads the current page number, so it has to
    // run before the next header raises it.
    auto fimDePagina = [&] {
        const int yr = altura - rodape;
        p.setFont(normal);
        p.drawLine(0, yr, largura, yr);
        p.drawText(QRect(0, yr, largura, rodape), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Orvex - Sistemas Corporativos - RB"));
        p.drawText(QRect(0, yr, largura, rodape), Qt::AlignHCenter | Qt::AlignVCenter,
                   QStringLiteral("Emissão: ") + emissao);
        p.drawText(QRect(0, yr, largura, rodape), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Pag.: ") + QString::number(pagina));
    };
    cabecalho();
    const db::Field* descricao = ds.Active() ? ds.FindField(QStringLiteral("DESCRICAO_ERRO")) : nullptr;
    for (int r = 0; r < linhas; ++r) {
        const int xMemo = int(col[5] * mm);
        const QString memo = descricao ? ds.ValueAt(r, descricao->Index()).toString() : QString();
        // Measures the wrapped text with the font now set on the painter, in a rectangle tall
        // enough not to limit it. The same left edge and width are used for drawing, so the lines
        // break in the same places.
        const QRect medida = p.boundingRect(QRect(xMemo, 0, largura - xMemo, 10000), Qt::TextWordWrap, memo);
        // A row is at least one line high. At 300 dpi a text 35 units high gives max(59, 35 + 11)
        // = 59, one of 100 units gives 111.
        const int h = std::max(linha, medida.height() + int(1 * mm));
        // Keeps 2 mm free above the footer. About 235 mm remain for rows, or some 47 rows of one
        // line. The old page is finished before the new one begins.
        if (y + h > altura - rodape - int(2 * mm)) {
            fimDePagina();
            device.newPage();
            cabecalho();
        }
        for (int c = 0; c < campos.size(); ++c) {
            const db::Field* f = ds.FindField(campos[c]);
            QString t;
            if (f) {
                const QVariant v = ds.ValueAt(r, f->Index());
                // Date-time values print as the date alone. Null or invalid ones take the general
                // display path, so no date is built from nothing.
                t = f->DataType() == db::FieldType::DateTime && v.isValid() && !v.isNull()
                        ? orvex::DateToStr(v.toDateTime().date())
                        : ui::DisplayTextOf(*f, v);
            }
            // c stops at 4, so col[c + 1] stays within the array. The 4 units taken off keep
            // neighbouring columns apart.
            p.drawText(QRect(int(col[c] * mm), y, int((col[c + 1] - col[c]) * mm) - 4, linha), Qt::AlignVCenter, t);
        }
        p.drawText(QRect(xMemo, y, largura - xMemo, h), Qt::TextWordWrap, memo);
        y += h;
    }
    // The loop closes a page only when it breaks to another, so the last one is closed here.
    // Without rows this still gives one page with header and footer.
    fimDePagina();
}
