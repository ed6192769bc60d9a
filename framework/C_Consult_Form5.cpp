/*
 * Builds the common toolbar of a query window on top of its base form, and offers a print dialog
 * made on demand and sorting by a clicked grid title. The constructor wires only the locate button
 * to a handler.
 */
#include "C_Consult_Form5.h"

#include <QPrintDialog>
#include <QPrinter>

#include "C_Ordenacao.h"
#include "db/Query.h"

TF_Consult_Form5::TF_Consult_Form5(QWidget* owner, const QString& name) : TF_Single_Form5(owner, name) {
    SetBorderIcons(true, true, true);
    B_Sair->SetHint(QStringLiteral("Fechar a janela"));
    Divisor1 = ToolBar1->Add(new ui::ToolSeparator(nullptr, QStringLiteral("Divisor1")));
    B_Localiza = ToolBar1->AddButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                     QStringLiteral("Localiza um registro"), QStyle::SP_FileDialogContentsView,
                                     [this](QObject*) { B_LocalizaClick(); });
    // No click handler is passed for this button or the next two, unlike B_Localiza.
    b_detalhe = ToolBar1->AddButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                                    QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = ToolBar1->AddButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                                    QStringLiteral("Imprimir os dados da consulta"));
    b_grafico = ToolBar1->AddButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                                    QStringLiteral("Exibir o gráfico da consulta"));
    b_grafico->hide();
}

TF_Consult_Form5::~TF_Consult_Form5() = default;

// Created on the first call and reused afterwards; the printer must come first because the dialog
// is built on its pointer.
QPrintDialog* TF_Consult_Form5::PrintDialog1() {
    if (!printDialog_) {
        printer_ = std::make_unique<QPrinter>();
        printDialog_ = new QPrintDialog(printer_.get(), this);
    }
    return printDialog_;
}

void TF_Consult_Form5::B_LocalizaClick() { SetActiveControl(nullptr); }

// A null grid, or one whose data set is not a db::Query, makes the cast yield null, and the click
// is then ignored.
void TF_Consult_Form5::CliqueTitulo(ui::GridBase* grade, const ui::GridColumn& coluna) {
    auto* consulta = grade ? dynamic_cast<db::Query*>(grade->DataSet()) : nullptr;
    if (!consulta) return;
    OrdenaConsultaPorCampo(*consulta, coluna.FieldName);
}
