#pragma once
// The engine's standard preview window: the pages of a report with printing, page
// navigation and zoom, opened zoomed to show the whole page.
#include <QDialog>

#include "report/Viewer.h"

class QComboBox;
class QLabel;
class QSpinBox;

namespace report {

class PreviewDialog : public QDialog {
public:
    explicit PreviewDialog(QWidget* parent = nullptr);
    void SetReport(Report* report);
    Viewer* GetViewer() const { return viewer_; }
    // Produces the pages (failures propagate before anything is shown) and shows the window
    // modally.
    void Run();

private:
    void Guarded(const std::function<void()>& f);
    Viewer* viewer_;
    QSpinBox* page_;
    QLabel* count_;
    QComboBox* zoom_;
};

}  // namespace report
