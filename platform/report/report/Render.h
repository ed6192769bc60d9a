#pragma once
// One page model, three outputs: the screen (a painter on a widget or a picture), a PDF
// file and a printer.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <exception>
#include <future>

#include "core/Exceptions.h"
#include "report/PageModel.h"

class QPainter;
class QPrinter;
class QWidget;

namespace report {

// A report that cannot be written or printed; the message says why.
class ReportError : public orvex::Exception {
public:
    using orvex::Exception::Exception;
    ~ReportError() override;
};

// Draws a page into `target` (device coordinates of the painter), scaled to fit its width.
void PaintPage(QPainter& painter, const Page& page, const QRectF& target);
// A picture of the page at `dpi` dots per inch, on white.
QImage RenderPage(const Page& page, double dpi = 96);

// How a PDF file is written.
enum class PdfFile {
    // A file the user keeps: replaced only once the whole document is written and on the
    // disk; a failure leaves an existing file as it was.
    Kept,
    // A file of the process's own private folder that is read back at once (an attachment):
    // the document is made in memory, then written as a new file (the owner's alone) in place
    // of the old one, without waiting for the disk. A failure leaves no file.
    Scratch,
};
// Writes the document to a PDF file; raises ReportError with the cause when it cannot.
void WritePdf(const Document& doc, const QString& path, PdfFile kind = PdfFile::Kept);
// The first half of WritePdf with PdfFile::Scratch: the document as a PDF in memory, for the
// file `path`. Raises the ReportError WritePdf would (the file named). Paints with fonts and
// pictures only, never on a widget: any thread may call it.
QByteArray ScratchPdfBytes(const Document& doc, const QString& path);
// The second half of WritePdf with PdfFile::Scratch: the bytes as a new file, the owner's
// alone, in place of `path`; raises ReportError with the cause (and leaves no file) when it
// cannot.
void WriteScratchPdf(const QByteArray& bytes, const QString& path);

// ScratchPdfBytes of a document on the reports' own thread, started at construction, while the
// caller goes on with other work (another document). Take() waits for it and gives the bytes,
// or raises what ScratchPdfBytes raised, on the caller's thread; the destructor waits for it.
// The thread stays for the process (its fonts made once, as the caller's are) and ends with
// the application object.
class PdfInBackground {
public:
    PdfInBackground(DocumentPtr doc, QString path);
    ~PdfInBackground();
    PdfInBackground(const PdfInBackground&) = delete;
    PdfInBackground& operator=(const PdfInBackground&) = delete;

    QByteArray Take();

private:
    DocumentPtr doc_;
    QString path_;
    QByteArray bytes_;
    std::exception_ptr error_;
    std::future<void> done_;
};

// Prints the document on a printer that is set up already (its page size and orientation
// follow each page). Raises ReportError when the printer cannot be started.
void PrintDocument(const Document& doc, QPrinter& printer, int fromPage = 0, int toPage = 0);

// Whether the machine has a printer to print on.
bool PrinterInstalled();
// Says that there is no printer to print on (a warning in Portuguese) and ends with the silent
// abort: nothing was printed, and the user has nothing to correct in the window.
[[noreturn]] void RefuseWithoutPrinter();
// Asks for the printer and the pages in the print dialog (currentPage > 0 offers the page
// shown). False when the user cancels; from and to are 0 for every page. The dialog offers a
// PDF file besides the printers, also on a machine without a printer.
bool ChoosePrinter(QPrinter& printer, QWidget* parent, int pageCount, int currentPage, int& from, int& to);

// Millimetres per typographic point.
constexpr double kMmPerPoint = 25.4 / 72.0;

}  // namespace report
