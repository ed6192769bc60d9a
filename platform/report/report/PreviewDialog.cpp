/*
 * Builds a preview window with a toolbar above a Viewer and passes the user's actions on to it.
 * The viewer holds the current page; the page box and the count are refreshed from its pageChanged
 * signal, whatever caused the change. SetReport comes before Run, which generates the pages and
 * then shows the window modally.
 */
#include "report/PreviewDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/Application.h"
#include "app/Modal.h"
#include "report/Report.h"

namespace report {

PreviewDialog::PreviewDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(900, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 4, 6, 4);
    viewer_ = new Viewer(this);

    // Adds one toolbar button, so the order of the calls is the order on screen. The action is
    // copied into the connection because it must outlive this call, and each click runs it through
    // Guarded.
    auto button = [&](const QString& text, const QString& hint, std::function<void()> f) {
        auto* b = new QPushButton(text, bar);
        b->setToolTip(hint);
        // Clicking a button leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        if (text.size() <= 2) b->setFixedWidth(36);
        connect(b, &QPushButton::clicked, this, [this, f] { Guarded(f); });
        row->addWidget(b);
        return b;
    };
    button(QStringLiteral("Imprimir"), QStringLiteral("Imprimir o relatório"), [this] { viewer_->Print(); });
    button(QStringLiteral("|<"), QStringLiteral("Primeira página"), [this] { viewer_->FirstPage(); });
    button(QStringLiteral("<"), QStringLiteral("Página anterior"), [this] { viewer_->PriorPage(); });
    page_ = new QSpinBox(bar);
    page_->setMinimum(1);
    page_->setAlignment(Qt::AlignCenter);
    row->addWidget(page_);
    count_ = new QLabel(bar);
    row->addWidget(count_);
    button(QStringLiteral(">"), QStringLiteral("Próxima página"), [this] { viewer_->NextPage(); });
    button(QStringLiteral(">|"), QStringLiteral("Última página"), [this] { viewer_->LastPage(); });
    zoom_ = new QComboBox(bar);
    zoom_->addItems({QStringLiteral("Página Inteira"), QStringLiteral("Largura da Página"), QStringLiteral("50%"),
                     QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%")});
    row->addWidget(zoom_);
    row->addStretch(1);
    button(QStringLiteral("Fechar"), QStringLiteral("Fechar a janela"), [this] { close(); });
    layout->addWidget(bar);
    layout->addWidget(viewer_, 1);

    // editingFinished comes on Enter or loss of focus, not at each digit, so typing 12 does not
    // visit page 1 first.
    connect(page_, &QSpinBox::editingFinished, this, [this] { viewer_->GotoPage(page_->value()); });
    connect(viewer_, &Viewer::pageChanged, this, [this](int p) {
        // The maximum goes first because a spin box clamps its value to its range: with the
        // default maximum of 99, page 120 would show as 99. An empty report still gets a valid
        // range of 1 to 1.
        page_->setMaximum(std::max(1, viewer_->PageCount()));
        page_->setValue(p);
        count_->setText(QStringLiteral("de %1").arg(viewer_->PageCount()));
    });
    // The first two entries are recognised by position, so their order must match the list above.
    // The others are read from their text: "75%" loses its last character and gives 75.
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QString t = zoom_->itemText(i);
        if (i == 0)
            viewer_->SetZoom(ZoomMode::WholePage);
        else if (i == 1)
            viewer_->SetZoom(ZoomMode::PageWidth);
        else
            viewer_->SetZoomPercentage(t.chopped(1).toInt());
    });
    // Set explicitly because the combo box selected its first entry while being filled, before the
    // connection existed.
    viewer_->SetZoom(ZoomMode::WholePage);
}

void PreviewDialog::Guarded(const std::function<void()>& f) { app::Guard(f); }

void PreviewDialog::SetReport(Report* report) {
    viewer_->SetReport(report);
    // Without a report or a title, the window keeps the title it has.
    if (report && !report->Title.isEmpty()) setWindowTitle(report->Title);
}

void PreviewDialog::Run() {
    viewer_->Generate();
    app::ShowModal(this);
}

}  // namespace report
