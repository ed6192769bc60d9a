#pragma once
// The default report layouts that the conference listings stand on: A4 portrait, margins of
// 10 mm, a page header with the company logo, the title (right-aligned to the band) and a
// rule, and a page footer with the system's name, the printing date and time and the page
// number. Two generations: TF_Relatorio_Default and TF_Relatorio_Default5 (report title
// "Visualização", the logo also loaded before the page header prints).
#include "report/Report.h"

// The elements of the default layout, created by MontaLayoutPadrao.
struct LayoutPadrao {
    report::Band* cabecalho = nullptr;  // page header
    report::Picture* logo = nullptr;
    report::Text* titulo = nullptr;
    report::Shape* linhaCabecalho = nullptr;
    report::Band* rodape = nullptr;     // page footer
    report::Text* sistema = nullptr;
    report::Text* rotuloEmissao = nullptr;
    report::SysData* emissao = nullptr;
    report::Text* rotuloPagina = nullptr;
    report::SysData* pagina = nullptr;
    report::Shape* linhaRodape = nullptr;
};

// Lays the default page header and footer out on a report; the names are the components'.
struct NomesLayoutPadrao {
    QString linhaCabecalho;
    QString linhaRodape;
    QString sistema;  // the footer's text
    bool sistemaAlinhadoBanda = false;
};
LayoutPadrao MontaLayoutPadrao(report::Report& relatorio, const NomesLayoutPadrao& nomes);

// Loads the current company's logo into the picture once per report: only while the picture
// is enabled and its tag is still 0 (the tag is set first). A failure leaves it empty.
void CarregaLogotipo(report::Picture& imagem);

class TF_Relatorio_Default : public report::Report {
public:
    explicit TF_Relatorio_Default(const QString& name = QStringLiteral("F_Relatorio_Default"));

    report::Band& QRBand2;
    report::Picture* QRImage1;
    report::Text* QRLabel1;
    report::Shape* QRShape1;
    report::Band& QRBand4;
    report::Text* QRLabel4;
    report::Text* QRLabel5;
    report::SysData* QRSysData1;
    report::Text* QRLabel6;
    report::SysData* QRSysData2;
    report::Shape* QRShape2;

    virtual void F_Relatorio_DefaultBeforePrint();
};

class TF_Relatorio_Default5 : public report::Report {
public:
    explicit TF_Relatorio_Default5(const QString& name = QStringLiteral("F_Relatorio_Default5"));

    report::Band& QRBand2;
    report::Picture* QRImage1;
    report::Text* QRLabel1;
    report::Shape* QRShape2;
    report::Band& QRBand4;
    report::Text* QRLabel4;
    report::Text* QRLabel5;
    report::SysData* QRSysData1;
    report::Text* QRLabel6;
    report::SysData* QRSysData2;
    report::Shape* ShapeRodape;

    virtual void QuickRepBeforePrint();
    virtual void QRBand2BeforePrint(report::Band& band, bool& printBand);
};
