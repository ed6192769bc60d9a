/*
 * Lists the session's invoices and hands the current one to a print export of the module. The
 * dataset notas_ is the shared state: table row r stands for record r + 1, and the layouts read
 * and edit the current record through the TJanelaNotaEntrada methods. A print from the buttons
 * runs from PrintSelected through Print into the export, while printer_ counts the finished jobs
 * in impressos_. It ends with a reload that goes back to the same invoice.
 */
#include "InvoiceWindow.h"

#include <QComboBox>
#include <algorithm>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Exceptions.h"
#include "core/FormatFloat.h"
#include "core/FormatSettings.h"
#include "db/Database.h"
#include "db/Query.h"
#include "rdprint/TRDprint.h"

InvoiceWindow::InvoiceWindow(pg_conn* conn, Module& module, QWidget* parent) : QWidget(parent), module_(module) {
    setObjectName(QStringLiteral("F_NotaEntrada"));
    setWindowTitle(QStringLiteral("Notas fiscais de entrada"));
    database_ = std::make_unique<db::Database>(QStringLiteral("Host_Base"));
    database_->SetHandle(conn);
    notas_ = std::make_unique<db::Query>(database_.get());
    // The window edits its record in a cache; what the layouts write goes to the database
    // through their own statements, so the cache needs no statements of its own.
    notas_->CachedUpdates = true;
    notas_->OnUpdateRecord = [](db::DataSet&, db::UpdateKind) { return true; };
    notas_->SQL.Assign({QStringLiteral(
        "select n.* from orvex_mat.nota_entrada n order by n.sequencial_nota_entrada")});

    auto* layout = new QVBoxLayout(this);
    table_ = new QTableWidget(this);
    table_->setColumnCount(5);
    table_->setHorizontalHeaderLabels({QStringLiteral("Sequencial"), QStringLiteral("Nota"), QStringLiteral("Empresa"),
                                       QStringLiteral("Emissão"), QStringLiteral("Valor total")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_);
    auto* row = new QHBoxLayout;
    exports_ = new QComboBox(this);
    exports_->addItems(module_.PrintExports());
    output_ = new QLineEdit(QStringLiteral("texto"), this);
    output_->setToolTip(QStringLiteral("texto[:arquivo], escp:arquivo, fila[:fila], pdf:arquivo"));
    auto* preview = new QPushButton(QStringLiteral("Visualizar"), this);
    auto* print = new QPushButton(QStringLiteral("Imprimir"), this);
    row->addWidget(new QLabel(QStringLiteral("Layout:"), this));
    row->addWidget(exports_, 1);
    row->addWidget(new QLabel(QStringLiteral("Saída:"), this));
    row->addWidget(output_);
    row->addWidget(preview);
    row->addWidget(print);
    layout->addLayout(row);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setWordWrap(true);
    layout->addWidget(status_);
    connect(preview, &QPushButton::clicked, this, [this] { PrintSelected(true); });
    connect(print, &QPushButton::clicked, this, [this] { PrintSelected(false); });
    // The table counts rows from 0 and SetRecNo from 1, so row 4 moves to record 5. A negative row
    // means that no cell is current and is ignored. Outside Browse the record stays where it is,
    // so a click cannot move away from one being edited.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
        if (r >= 0 && notas_->Active() && notas_->State() == db::DataSetState::Browse) notas_->SetRecNo(r + 1);
    });
    printer_ = std::make_unique<orvex::TRDprint>(this);
    // Onde needs this count, because an empty error text from Print does not prove that anything
    // came out.
    printer_->OnImpresso = [this](const orvex::TTrabalho&) { ++impressos_; };
    resize(760, 420);
    // Comes last because Fill needs the table and the query set up. A database error here leaves
    // the constructor, so the code that makes the window has to catch it.
    Reload();
}

void InvoiceWindow::PlaceOnScreen(const QWidget* near) {
    QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // What the frame adds around the window, once it has one; an estimate before.
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(16, 40);
    // Shrinks before placing and never enlarges. With an area of 800 x 400 and the estimated frame
    // the limit is 784 x 360, so a window of 760 x 420 becomes 760 x 360.
    resize(size().boundedTo(area.size() - frame));
    QRect r(QPoint(0, 0), size() + frame);
    r.moveCenter(near ? near->frameGeometry().center() : area.center());
    // QRect::right() is left + width - 1, hence the + 1: a frame 776 wide in an area from 0 to
    // 1023 may start at 248 at most. The left and top limits are applied last, so a window too
    // large for the area still shows its top left corner.
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width() + 1)));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height() + 1)));
    move(r.topLeft());
}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs the complete types.
InvoiceWindow::~InvoiceWindow() = default;

// Closing and opening runs the select again, which brings in what the layouts stored with their
// own statements. The first record becomes current, so a caller that wants another one must Select
// it afterwards.
void InvoiceWindow::Reload() {
    notas_->Close();
    notas_->Open();
    Fill();
}

void InvoiceWindow::Fill() {
    table_->setRowCount(0);
    int r = 0;
    for (notas_->First(); !notas_->Eof(); notas_->Next(), ++r) {
        table_->insertRow(r);
        // Both are tested for null before they are formatted, so a missing date or total gives an
        // empty cell.
        const db::Field& emissao = notas_->FieldByName(QStringLiteral("data_emissao"));
        const db::Field& valor = notas_->FieldByName(QStringLiteral("valor_total"));
        const QStringList cells = {notas_->FieldByName(QStringLiteral("sequencial_nota_entrada")).AsString(),
                                   notas_->FieldByName(QStringLiteral("nota_entrada")).AsString(),
                                   notas_->FieldByName(QStringLiteral("codigo_empresa")).AsString(),
                                   emissao.IsNull() ? QString() : orvex::DateToStr(emissao.AsDateTime().date()),
                                   valor.IsNull() ? QString() : orvex::FormatFloat(QStringLiteral("#,##0.00"), valor.AsFloat())};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c != 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, c, item);
        }
    }
    // The loop leaves the dataset past its last record; going back to the first makes the current
    // record and the selected row agree. An empty list selects nothing.
    if (r > 0) {
        notas_->First();
        table_->selectRow(0);
    }
}

// Moves the dataset first and lets the table follow: record 5 selects row 4. When the number is
// not found, the table's selection is left alone.
bool InvoiceWindow::Select(double sequencial) {
    if (!notas_->Locate(QStringLiteral("sequencial_nota_entrada"), sequencial)) return false;
    table_->selectRow(notas_->RecNo() - 1);
    return true;
}

QString InvoiceWindow::Print(const QString& exportName, orvex::TRDprint& printer) {
    Module::PrintFn fn = module_.PrintExport(exportName);
    if (!fn) return QStringLiteral("o módulo não oferece %1").arg(exportName);
    if (notas_->IsEmpty()) return QStringLiteral("nenhuma nota selecionada");
    const double seq = notas_->FieldByName(QStringLiteral("sequencial_nota_entrada")).AsFloat();
    incerta_ = false;
    try {
        // The export takes untyped pointers, so the compiler checks nothing here. This class has
        // two bases that can lie at different addresses; the cast fixes the QObject one as the
        // address passed, and the receiver must convert it back to that same type.
        fn(static_cast<QObject*>(this), &printer, seq);
    } catch (const orvex::EAbort&) {
        // The layout handed the invoice to a sister layout, or the user cancelled.
    } catch (const db::CommitAnswerLost& e) {
        // Only an unknown outcome sets the flag, which PrintOnce turns into exit status 4; when
        // the outcome is known, the text alone is returned.
        incerta_ = e.Outcome() == db::CommitOutcome::Unknown;
        return QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

void InvoiceWindow::PrintSelected(bool preview) {
    QString why;
    orvex::TRDprint& p = *printer_;
    // The printer is kept from one print to the next, so the destination of the last one is reset
    // before the text is read.
    p.Destino = orvex::TDestino::Memoria;
    if (!p.DefineSaida(output_->text().trimmed(), &why)) {
        QMessageBox::warning(this, windowTitle(), why);
        return;
    }
    // The option is switched on for this print alone. Print returns the standard exceptions as
    // text, so the line that restores the option is still reached after a failure.
    const bool before = p.OpcoesPreview.Preview;
    if (preview) p.OpcoesPreview.Preview = true;
    impressos_ = 0;
    const QString err = Print(exports_->currentText(), p);
    p.OpcoesPreview.Preview = before;
    status_->setText(err.isEmpty() ? Onde(p) : QStringLiteral("Não impressa: %1").arg(err));
    if (!err.isEmpty()) QMessageBox::critical(this, windowTitle(), err);
    // Read before Reload, which moves to the first record. The number finds the invoice again even
    // if its row has changed; if it is gone, the first row stays selected.
    const double seq = notas_->FieldByName(QStringLiteral("sequencial_nota_entrada")).AsFloat();
    Reload();
    Select(seq);
}

QString InvoiceWindow::Onde(const orvex::TRDprint& p) const {
    if (impressos_ == 0) return QStringLiteral("Nada foi impresso.");
    // A relative name such as nota.txt is completed with the working directory, so the status line
    // tells where the file is.
    const QString arquivo = QFileInfo(p.Arquivo).absoluteFilePath();
    switch (p.Destino) {
    case orvex::TDestino::Memoria: return QStringLiteral("Impressa (mantida só na memória).");
    case orvex::TDestino::Texto:
        return p.Arquivo.isEmpty() ? QStringLiteral("Impressa como texto na saída padrão do programa.")
                                   : QStringLiteral("Impressa como texto no arquivo %1").arg(arquivo);
    case orvex::TDestino::EscPArquivo: return QStringLiteral("Impressa (ESC/P) no arquivo %1").arg(arquivo);
    case orvex::TDestino::Pdf: return QStringLiteral("Impressa em PDF no arquivo %1").arg(arquivo);
    case orvex::TDestino::EscPFila:
        return p.Fila.isEmpty() ? QStringLiteral("Enviada à fila de impressão padrão.")
                                : QStringLiteral("Enviada à fila de impressão %1.").arg(p.Fila);
    }
    // A destination without a case above leaves the status line empty.
    return {};
}

// An unknown field and a null one both give an invalid QVariant, so a layout cannot tell them
// apart by the result.
QVariant InvoiceWindow::FieldValue(const QString& nome) const {
    db::Field* f = notas_->FindField(nome);
    if (!f || f->IsNull()) return {};
    return f->Value();
}

QVariant InvoiceWindow::PropriedadeRural() const { return FieldValue(QStringLiteral("id_propriedade_rural")); }

orvex::TJanelaNotaEntrada::TEstado InvoiceWindow::State() const {
    switch (notas_->State()) {
        case db::DataSetState::Edit:
            return TEstado::Edicao;
        case db::DataSetState::Insert:
            return TEstado::Insercao;
        // Every state other than Edit and Insert is shown to the layouts as Consulta.
        default:
            return TEstado::Consulta;
    }
}

void InvoiceWindow::Edit() { notas_->Edit(); }
void InvoiceWindow::SetFieldValue(const QString& nome, const QVariant& valor) { notas_->FieldByName(nome).SetValue(valor); }
void InvoiceWindow::Post() { notas_->Post(); }
// The order matters: ApplyUpdates offers the pending changes to OnUpdateRecord, which accepts them
// without running a statement, and CommitUpdates then settles the cache.
void InvoiceWindow::CommitUpdates() {
    notas_->ApplyUpdates();
    notas_->CommitUpdates();
}
void InvoiceWindow::CancelUpdates() { notas_->CancelUpdates(); }

QString InvoiceWindow::Status() const { return status_->text(); }
