#pragma once
// The component's preview window: the pages of a closed job as pictures of the form,
// page by page, with printing to the component's destination and saving as PDF.
#include "rdprint/PageModel.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;

namespace orvex {

class TRDprint;

class TRDprintPreview : public QDialog {
    Q_OBJECT
public:
    TRDprintPreview(TRDprint& impressora, const TTrabalho& trabalho, QWidget* parent = nullptr);

    int PaginaAtual() const { return pagina_; }
    void MostraPagina(int pagina);
    // The print button: the job goes to the component's destination and the window closes.
    void Imprimir();
    // Writes the job as PDF; a failure is shown to the user and returned as false.
    bool SalvaPdf(const QString& caminho);
    bool Impresso() const { return impresso_; }

private:
    void Atualiza();

    TRDprint& impressora_;
    const TTrabalho& trabalho_;
    int pagina_ = 0;
    bool impresso_ = false;
    QLabel* imagem_ = nullptr;
    QLabel* rotulo_ = nullptr;
    QPushButton* anterior_ = nullptr;
    QPushButton* proxima_ = nullptr;
};

}  // namespace orvex
