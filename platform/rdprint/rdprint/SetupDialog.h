#pragma once
// The component's printer set-up dialog: where a printed job goes (a printer queue, an
// ESC/P file, a text file or a PDF file) and whether it is previewed first.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace orvex {

class TRDprint;

class TRDprintSetup : public QDialog {
    Q_OBJECT
public:
    explicit TRDprintSetup(TRDprint& impressora, QWidget* parent = nullptr);

    QComboBox* Destino() const { return destino_; }
    QLineEdit* Alvo() const { return alvo_; }
    QCheckBox* Visualizar() const { return visualizar_; }

    // Copies the choices into the component (done on OK).
    void Aplica();

    void accept() override;

private:
    void DestinoMudou();

    TRDprint& impressora_;
    QComboBox* destino_ = nullptr;
    QLineEdit* alvo_ = nullptr;
    QCheckBox* visualizar_ = nullptr;
};

}  // namespace orvex
