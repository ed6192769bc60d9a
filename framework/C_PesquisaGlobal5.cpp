/*
 * Lays out a field-and-operator search dialog with the search button on the tool bar. Open passes
 * the caller's SQL to AbrePesquisa with ROWID as the hidden field, and the button runs Pesquisa
 * and then decides by the row count. The constructor must set botaoPesquisa_, since AbrePesquisa
 * shows or hides the button through it.
 */
#include "C_PesquisaGlobal5.h"

#include <QGridLayout>

#include "core/Exceptions.h"
#include "ui/Widgets.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* owner)
    : TF_PesquisaPorCampo(owner, QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("Localizar1"),
                          pesquisa::OperadoresLocaliza()) {
    Localizar1 = itemLocalizar_;
    Pesquisar1->SetCaption(QStringLiteral("&Localizar"));
    B_Localiza = new ui::SpeedButton(nullptr, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                     QStringLiteral("Localiza um registro"));
    B_Localiza->setIcon(ui::StandardIcon(QStyle::SP_FileDialogContentsView));
    B_Localiza->OnClick = [this](QObject*) { B_LocalizaClick(); };
    ToolBar1->Add(B_Localiza);
    botaoPesquisa_ = B_Localiza;
    auto* g = new QGridLayout(Panel1);
    g->setContentsMargins(4, 4, 4, 4);
    g->addWidget(ComboBox1, 0, 0);
    g->addWidget(ComboBox2, 0, 1);
    g->addWidget(Word_Search, 0, 2, 1, 3);
    g->addLayout(LinhaCaixa(), 1, 2, 1, 3);
    g->setColumnStretch(2, 1);
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField) {
    return AbrePesquisa(SQL, ResultField, DefaultField, DefaultOperator, Style, {QStringLiteral("ROWID")},
                        OrderField);
}

void TF_PesquisaGlobal5::FormShow() {
    // AbrePesquisa sets the tag to 1 for the word-search style; with 0 it has hidden Panel1, so
    // the focus goes to the grid.
    if (ui::Tag(this) == 1) {
        SetActiveControl(Word_Search);
        Word_Search->selectAll();
    } else {
        SetActiveControl(DBGrid1);
    }
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    Pesquisa();
    if (pesquisa::UmaLinha(*Query)) {
        B_OK->Click();
    } else if (!Query->IsEmpty()) {
        Query->First();
        // Abort leaves by exception, so code after the click in a calling handler does not run; an
        // empty result returns normally.
        orvex::Abort();
    }
}
