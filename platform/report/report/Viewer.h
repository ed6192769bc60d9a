#pragma once
// The page viewer: one page of a report at a time, scaled to the page width, the whole page
// or a percentage, scrolled inside the page; page navigation; printing the pages shown.
// The viewer produces the pages of its report on Generate() (its owner calls it before it
// shows the viewer, so that a failing report fails there and not inside a paint).
#include <QAbstractScrollArea>

#include "report/PageModel.h"

class QPrinter;

namespace report {

class Report;

enum class ZoomMode { PageWidth, WholePage, Percentage };

class Viewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit Viewer(QWidget* parent = nullptr);
    ~Viewer() override;

    // The report whose pages the viewer shows; Generate() produces them. A document can be
    // handed over ready-made instead.
    void SetReport(Report* report);
    Report* GetReport() const { return report_; }
    void SetDocument(DocumentPtr doc);
    DocumentPtr Document() const { return doc_; }
    // Produces the report's pages now (again when `force`); failures propagate.
    void Generate(bool force = false);
    bool Generated() const { return bool(doc_); }

    int PageNo() const { return page_ + 1; }  // 1-based; 1 when there are no pages
    int PageCount() const { return doc_ ? doc_->PageCount() : 0; }
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    void GotoPage(int pageNo);  // clamped to the pages there are

    ZoomMode Zoom() const { return zoomMode_; }
    void SetZoom(ZoomMode mode);
    void SetZoomPercentage(int percent);  // ZoomMode::Percentage
    // The scale in force, in percent of the page's real size.
    int ZoomPercentage() const;

    // Scrolling inside the page: steps of the vertical scroll bar.
    void ScrollBy(int steps);
    void ScrollHorizontallyBy(int steps);
    void ScrollToTop();
    void ScrollToBottom();
    bool AtTop() const;
    bool AtBottom() const;

    QString Status() const { return status_; }

    // Prints the pages on a printer chosen in the print dialog (or the given one).
    void Print(QPrinter* printer = nullptr);

signals:
    void pageChanged(int pageNo);
    void statusChanged(const QString& status);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    double PixelsPerMm() const;
    QSizeF PageSizeMm() const;
    void UpdateScrollBars();
    void SetStatus(const QString& s);
    void PageMoved();

    Report* report_ = nullptr;
    DocumentPtr doc_;
    int page_ = 0;
    ZoomMode zoomMode_ = ZoomMode::PageWidth;
    int percent_ = 100;
    QString status_;
};

}  // namespace report
