#pragma once
// The default report layouts that the conference listings stand on: A4 portrait, margins of
// 10 mm, a page header with the company logo, the title (right-aligned to the band) and a
// rule, and a page footer with the system's name, the printing date and time and the page
// number. Two generations: TF_Relatorio_Default and TF_Relatorio_Default5 (report title
// "Visualização", the logo also loaded before the page header prints).
#include "report/Report.h"

// Loads the current company's logo into the picture once per report: only while the picture
// is enabled and its tag is still 0 (the tag is set first). A failure leaves it empty.
void CarregaLogotipo(report::Picture& imagem);

// What both generations share: the page header QRBand2 and the page footer QRBand4 with
// their elements; the two rules take each generation's names.
class TRelatorioPadrao : public report::Report {
public:
    report::Band& QRBand2;
    report::Picture* QRImage1;
    report::Text* QRLabel1;
    report::Band& QRBand4;
    report::Text* QRLabel4;
    report::Text* QRLabel5;
    report::SysData* QRSysData1;
    report::Text* QRLabel6;
    report::SysData* QRSysData2;

protected:
    TRelatorioPadrao(const QString& name, const QString& linhaCabecalho, const QString& linhaRodape,
                     const QString& sistema, bool sistemaAlinhadoBanda);
    report::Shape* linhaCabecalho_;
    report::Shape* linhaRodape_;
};

class TF_Relatorio_Default : public TRelatorioPadrao {
public:
    explicit TF_Relatorio_Default(const QString& name = QStringLiteral("F_Relatorio_Default"));
    report::Shape* QRShape1;  // the header's rule
    report::Shape* QRShape2;  // the footer's rule
    virtual void F_Relatorio_DefaultBeforePrint();
};

class TF_Relatorio_Default5 : public TRelatorioPadrao {
public:
    explicit TF_Relatorio_Default5(const QString& name = QStringLiteral("F_Relatorio_Default5"));
    report::Shape* QRShape2;     // the header's rule
    report::Shape* ShapeRodape;  // the footer's rule
    virtual void QuickRepBeforePrint();
    virtual void QRBand2BeforePrint(report::Band& band, bool& printBand);
};
