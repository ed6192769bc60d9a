/*
 * Lets the user choose the output destination, its queue or file, and the preview. One line edit
 * serves for both the queue and the file: DestinoMudou loads the setting that goes with the chosen
 * destination. The component is left untouched until OK, when accept checks the target and Aplica
 * copies the choices.
 */
#include "rdprint/SetupDialog.h"

#include "rdprint/TRDprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvex {

TRDprintSetup::TRDprintSetup(TRDprint& impressora, QWidget* parent) : QDialog(parent), impressora_(impressora) {
    setWindowTitle(QStringLiteral("Configurar impressora"));
    setObjectName(QStringLiteral("TRDprintSetup"));
    auto* form = new QFormLayout;
    destino_ = new QComboBox(this);
    destino_->setObjectName(QStringLiteral("destino"));
    // Each entry carries its TDestino value as data, and the choice is read back from that data,
    // so the order of the list is free.
    destino_->addItem(QStringLiteral("Impressora (fila do sistema)"), int(TDestino::EscPFila));
    destino_->addItem(QStringLiteral("Arquivo ESC/P"), int(TDestino::EscPArquivo));
    destino_->addItem(QStringLiteral("Arquivo texto (ou terminal)"), int(TDestino::Texto));
    destino_->addItem(QStringLiteral("Arquivo PDF"), int(TDestino::Pdf));
    destino_->addItem(QStringLiteral("Nenhum (somente na memória)"), int(TDestino::Memoria));
    // findData gives -1 for a value that is not in the list; the first entry is then selected.
    destino_->setCurrentIndex(std::max(0, destino_->findData(int(impressora.Destino))));
    form->addRow(QStringLiteral("Destino:"), destino_);

    alvo_ = new QLineEdit(this);
    alvo_->setObjectName(QStringLiteral("alvo"));
    auto* procurar = new QPushButton(QStringLiteral("..."), this);
    procurar->setObjectName(QStringLiteral("procurar"));
    auto* linhaAlvo = new QHBoxLayout;
    linhaAlvo->addWidget(alvo_);
    linhaAlvo->addWidget(procurar);
    form->addRow(QStringLiteral("Fila ou arquivo:"), linhaAlvo);

    visualizar_ = new QCheckBox(QStringLiteral("Visualizar antes de imprimir"), this);
    visualizar_->setObjectName(QStringLiteral("visualizar"));
    visualizar_->setChecked(impressora.OpcoesPreview.Preview);
    form->addRow(QString(), visualizar_);

    auto* aviso = new QLabel(this);
    // accept finds the label by this name, so the two strings must stay equal.
    aviso->setObjectName(QStringLiteral("aviso"));
    aviso->setStyleSheet(QStringLiteral("color: #a00000"));
    form->addRow(QString(), aviso);

    auto* botoes = new QDialogButtonBox(this);
    botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    connect(botoes, &QDialogButtonBox::accepted, this, &TRDprintSetup::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &TRDprintSetup::reject);

    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(botoes);

    connect(destino_, &QComboBox::currentIndexChanged, this, [this] { DestinoMudou(); });
    connect(procurar, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Arquivo de saída"), alvo_->text());
        if (!f.isEmpty()) alvo_->setText(f);
    });
    // The signal was connected after the initial choice was set, so the target field is filled by
    // this direct call.
    DestinoMudou();
}

// Each change of destination reloads the target field from the component, which replaces text
// typed but not yet applied.
void TRDprintSetup::DestinoMudou() {
    const auto d = TDestino(destino_->currentData().toInt());
    alvo_->setEnabled(d != TDestino::Memoria);
    if (d == TDestino::EscPFila) {
        alvo_->setPlaceholderText(QStringLiteral("fila padrão do sistema"));
        alvo_->setText(impressora_.Fila);
    } else {
        alvo_->setPlaceholderText(d == TDestino::Texto ? QStringLiteral("terminal") : QString());
        alvo_->setText(impressora_.Arquivo);
    }
}

// Only the setting that belongs to the destination is written: choosing a file keeps the queue
// name, and Memoria keeps both.
void TRDprintSetup::Aplica() {
    const auto d = TDestino(destino_->currentData().toInt());
    impressora_.Destino = d;
    if (d == TDestino::EscPFila)
        impressora_.Fila = alvo_->text().trimmed();
    else if (d != TDestino::Memoria)
        impressora_.Arquivo = alvo_->text().trimmed();
    impressora_.OpcoesPreview.Preview = visualizar_->isChecked();
}

void TRDprintSetup::accept() {
    const auto d = TDestino(destino_->currentData().toInt());
    // An empty target is allowed for the queue and the text grid, where it means the default queue
    // and standard output. A name made of blanks counts as empty.
    if ((d == TDestino::EscPArquivo || d == TDestino::Pdf) && alvo_->text().trimmed().isEmpty()) {
        findChild<QLabel*>(QStringLiteral("aviso"))->setText(QStringLiteral("Informe o arquivo de saída."));
        alvo_->setFocus();
        return;
    }
    Aplica();
    QDialog::accept();
}

}  // namespace orvex
