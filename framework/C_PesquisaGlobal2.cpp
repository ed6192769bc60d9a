/*
 * Sets up a search by field, operator and letter case on top of TF_PesquisaPorCampo. The
 * constructor supplies the operator list and lays out the panel, while Open and the search button
 * hand over to the inherited AbrePesquisa and Pesquisa.
 */
#include "C_PesquisaGlobal2.h"
#include "ui/Widgets.h"

#include <QGridLayout>

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* owner)
    : TF_PesquisaPorCampo(owner, QStringLiteral("F_PesquisaGlobal2"), QStringLiteral("Localizar1"),
                          {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                           QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                           QStringLiteral(">="), QStringLiteral("<>")}) {
    KeyPreview = true;
    Localizar1 = itemLocalizar_;
    B_Pesquisa = new ui::SpeedButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    B_Pesquisa->setIcon(ui::StandardIcon(QStyle::SP_FileDialogContentsView));
    B_Pesquisa->OnClick = [this](QObject*) { B_PesquisaClick(); };
    botaoPesquisa_ = B_Pesquisa;
    auto* g = new QGridLayout(Panel1);
    g->setContentsMargins(4, 4, 4, 4);
    // The button spans both rows; the search text and the case options below it share columns 3 to
    // 5, and column 3 takes the spare width.
    g->addWidget(B_Pesquisa, 0, 0, 2, 1);
    g->addWidget(ComboBox1, 0, 1);
    g->addWidget(ComboBox2, 0, 2);
    g->addWidget(Word_Search, 0, 3, 1, 3);
    g->addLayout(LinhaCaixa(), 1, 3, 1, 3);
    g->setColumnStretch(3, 1);
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style) {
    return AbrePesquisa(SQL, ResultField, DefaultField, DefaultOperator, Style, {}, {});
}

void TF_PesquisaGlobal2::FormShow() {
    // Falls back to the grid when the search text cannot take the focus, so the keyboard starts on
    // another control of the dialog.
    if (ui::CanFocus(Word_Search)) SetActiveControl(Word_Search);
    else SetActiveControl(DBGrid1);
}

void TF_PesquisaGlobal2::B_PesquisaClick() { Pesquisa(); }
