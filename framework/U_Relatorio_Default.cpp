#include "U_Relatorio_Default.h"

#include "U_ORVEX.h"

LayoutPadrao MontaLayoutPadrao(report::Report& r, const NomesLayoutPadrao& nomes) {
    using report::BandAlign;
    r.Page = report::PageSetup{};  // A4 portrait, 10 mm on every side
    const double largura = r.Page.PrintableWidth();
    LayoutPadrao l;

    report::Band& cab = r.PageHeader();
    cab.Name = QStringLiteral("QRBand2");
    cab.Height = 19;
    l.cabecalho = &cab;
    l.logo = &cab.Add<report::Picture>(QStringLiteral("QRImage1"), {0, 0, 45, 16});
    l.logo->Stretch = true;
    l.logo->KeepAspect = true;
    l.titulo = &cab.Add(QStringLiteral("QRLabel1"), {largura - 120, 5, 120, 8});
    l.titulo->Caption = QStringLiteral("Título do Relatório");
    l.titulo->Font.size = 14;
    l.titulo->Font.bold = true;
    l.titulo->Alignment = Qt::AlignRight | Qt::AlignVCenter;
    l.titulo->AlignToBand = BandAlign::Right;
    l.linhaCabecalho = &cab.Add<report::Shape>(nomes.linhaCabecalho, {0, 17.5, largura, 0});
    l.linhaCabecalho->Kind = report::ShapeKind::HorizontalLine;
    l.linhaCabecalho->PenWidth = 0.4;

    report::Band& rod = r.PageFooter();
    rod.Name = QStringLiteral("QRBand4");
    rod.Height = 7;
    l.rodape = &rod;
    l.linhaRodape = &rod.Add<report::Shape>(nomes.linhaRodape, {0, 0.5, largura, 0});
    l.linhaRodape->Kind = report::ShapeKind::HorizontalLine;
    l.sistema = &rod.Add(QStringLiteral("QRLabel4"), {0, 2, 80, 4});
    l.sistema->Caption = nomes.sistema;
    l.sistema->Font.size = 7;
    if (nomes.sistemaAlinhadoBanda) l.sistema->AlignToBand = BandAlign::Left;
    l.rotuloEmissao = &rod.Add(QStringLiteral("QRLabel5"), {96, 2, 12, 4});
    l.rotuloEmissao->Caption = QStringLiteral("Emissão:");
    l.rotuloEmissao->Font.size = 7;
    l.emissao = &rod.AddSysData(QStringLiteral("QRSysData1"), report::SysKind::DateTime, {108.3, 2, 34, 4});
    l.emissao->Font.size = 7;
    l.rotuloPagina = &rod.Add(QStringLiteral("QRLabel6"), {171, 2, 10, 4});
    l.rotuloPagina->Caption = QStringLiteral("Página:");
    l.rotuloPagina->Font.size = 7;
    l.pagina = &rod.AddSysData(QStringLiteral("QRSysData2"), report::SysKind::PageNumber, {largura - 9, 2, 9, 4});
    l.pagina->Font.size = 7;
    l.pagina->Alignment = Qt::AlignRight | Qt::AlignTop;
    l.pagina->AlignToBand = BandAlign::Right;
    return l;
}

void CarregaLogotipo(report::Picture& imagem) {
    if (!imagem.Visible || imagem.Tag != 0) return;
    imagem.Tag = 1;
    try {
        if (auto logo = LogotipoEmpresa()) imagem.Image = *logo;
    } catch (...) {
        // No logo: the header prints without a picture.
    }
}

// ------------------------------------------------------------------ first generation

TF_Relatorio_Default::TF_Relatorio_Default(const QString& name)
    : report::Report(name), QRBand2(PageHeader()), QRBand4(PageFooter()) {
    const LayoutPadrao l = MontaLayoutPadrao(
        *this, {QStringLiteral("QRShape1"), QStringLiteral("QRShape2"), QStringLiteral("ORVEX - Sistemas Corporativos"), false});
    QRImage1 = l.logo;
    QRLabel1 = l.titulo;
    QRShape1 = l.linhaCabecalho;
    QRLabel4 = l.sistema;
    QRLabel5 = l.rotuloEmissao;
    QRSysData1 = l.emissao;
    QRLabel6 = l.rotuloPagina;
    QRSysData2 = l.pagina;
    QRShape2 = l.linhaRodape;
    BeforePrint = [this](report::Report&) { F_Relatorio_DefaultBeforePrint(); };
}

void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint() { CarregaLogotipo(*QRImage1); }

// ------------------------------------------------------------------ second generation

TF_Relatorio_Default5::TF_Relatorio_Default5(const QString& name)
    : report::Report(name), QRBand2(PageHeader()), QRBand4(PageFooter()) {
    Title = QStringLiteral("Visualização");
    const LayoutPadrao l = MontaLayoutPadrao(
        *this, {QStringLiteral("QRShape2"), QStringLiteral("ShapeRodape"), QStringLiteral(" ORVEX - Sistemas Corporativos"), true});
    QRImage1 = l.logo;
    QRLabel1 = l.titulo;
    QRShape2 = l.linhaCabecalho;
    QRLabel4 = l.sistema;
    QRLabel5 = l.rotuloEmissao;
    QRSysData1 = l.emissao;
    QRLabel6 = l.rotuloPagina;
    QRSysData2 = l.pagina;
    ShapeRodape = l.linhaRodape;
    BeforePrint = [this](report::Report&) { QuickRepBeforePrint(); };
    QRBand2.BeforePrint = [this](report::Band& b, bool& print) { QRBand2BeforePrint(b, print); };
}

void TF_Relatorio_Default5::QuickRepBeforePrint() { CarregaLogotipo(*QRImage1); }

void TF_Relatorio_Default5::QRBand2BeforePrint(report::Band&, bool&) { CarregaLogotipo(*QRImage1); }
