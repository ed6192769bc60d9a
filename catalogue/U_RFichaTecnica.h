// Temporary stand-in, replaced by the technical-sheet report: only the interface the block operation calls.
#pragma once
// TF_RFichaTecnica: the technical-sheet report window. This stand-in keeps the report's
// interface and writes, for gerarPDF, a one-page PDF naming the product.
#include <QVariant>

#include "C_Print_Form5.h"

enum TLayoutType { ltComercial = 0, ltExportacao = 1, ltFabrica = 2, ltPD = 3, ltFiscal = 4 };

class TF_RFichaTecnica : public TF_Print_Form5 {
public:
    explicit TF_RFichaTecnica(QWidget* owner = nullptr);

    void setSequencialProduto(const QVariant& v);
    void habilitaPesquisaProduto(bool habilita);
    // Writes the layout of the product to "Produto<sequence>.pdf" in the module's private
    // temporary folder and returns the file's path; raises when the file cannot be written.
    QString gerarPDF(const QVariant& pSequencialProduto, TLayoutType layout);

private:
    QVariant sequencialProduto_;
    bool pesquisaProduto_ = true;
};
