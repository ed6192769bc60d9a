/*
 * Builds the page header and footer shared by two generations of report layouts and fills in the
 * company logo at print time. TRelatorioPadrao places the elements; each derived class supplies
 * the names of the rules, keeps its own pointers to them and hooks the printing events. Those
 * events end in CarregaLogotipo, which uses the picture's Tag to load at most once.
 */
#include "U_Relatorio_Default.h"

#include "U_ORVEX.h"

void CarregaLogotipo(report::Picture& imagem) {
    if (!imagem.Visible || imagem.Tag != 0) return;
    // Marked before the attempt, so that a failed load is not repeated by later print events.
    imagem.Tag = 1;
    try {
        if (auto logo = LogotipoEmpresa()) imagem.Image = *logo;
    } catch (...) {
        // No logo: the header prints without a picture.
    }
}

TRelatorioPadrao::TRelatorioPadrao(const QString& name, const QString& linhaCabecalho, const QString& linhaRodape,
                                   const QString& sistema, bool sistemaAlinhadoBanda)
    : report::Report(name), QRBand2(PageHeader()), QRBand4(PageFooter()) {
    using report::BandAlign;
    Page = report::PageSetup{};  // A4 portrait, 10 mm on every side
    // Read after Page is set, since positions depend on it. A4 is 210 mm wide, so 10 mm margins
    // leave 190: the title starts at 190 - 120 = 70 and ends at the right margin.
    const double largura = Page.PrintableWidth();

    QRBand2.Name = QStringLiteral("QRBand2");
    QRBand2.Height = 19;
    QRImage1 = &QRBand2.Add<report::Picture>(QStringLiteral("QRImage1"), {0, 0, 45, 16});
    QRLabel1 = &QRBand2.Add(QStringLiteral("QRLabel1"), {largura - 120, 5, 120, 8});
    QRLabel1->Caption = QStringLiteral("Título do Relatório");
    QRLabel1->Font.size = 14;
    QRLabel1->Font.bold = true;
    QRLabel1->Alignment = Qt::AlignRight | Qt::AlignVCenter;
    QRLabel1->AlignToBand = BandAlign::Right;
    linhaCabecalho_ = &QRBand2.Add<report::Shape>(linhaCabecalho, {0, 17.5, largura, 0});
    linhaCabecalho_->Kind = report::ShapeKind::HorizontalLine;
    linhaCabecalho_->PenWidth = 0.4;

    QRBand4.Name = QStringLiteral("QRBand4");
    QRBand4.Height = 7;
    linhaRodape_ = &QRBand4.Add<report::Shape>(linhaRodape, {0, 0.5, largura, 0});
    linhaRodape_->Kind = report::ShapeKind::HorizontalLine;
    // Adds a small footer text and returns a pointer to the element held by the band, not to a
    // local copy.
    auto texto = [&](const char* nome, const QRectF& r, const QString& titulo) {
        auto& t = QRBand4.Add(QString::fromLatin1(nome), r);
        t.Caption = titulo;
        t.Font.size = 7;
        return &t;
    };
    QRLabel4 = texto("QRLabel4", {0, 2, 80, 4}, sistema);
    if (sistemaAlinhadoBanda) QRLabel4->AlignToBand = BandAlign::Left;
    QRLabel5 = texto("QRLabel5", {96, 2, 12, 4}, QStringLiteral("Emissão:"));
    QRSysData1 = &QRBand4.AddSysData(QStringLiteral("QRSysData1"), report::SysKind::DateTime, {108.3, 2, 34, 4});
    QRSysData1->Font.size = 7;
    // This position is fixed, unlike the page number's: 171 + 10 = 181 meets largura - 9 only at a
    // width of 190. Another page size needs it moved by hand.
    QRLabel6 = texto("QRLabel6", {171, 2, 10, 4}, QStringLiteral("Página:"));
    QRSysData2 = &QRBand4.AddSysData(QStringLiteral("QRSysData2"), report::SysKind::PageNumber, {largura - 9, 2, 9, 4});
    QRSysData2->Font.size = 7;
    QRSysData2->Alignment = Qt::AlignRight | Qt::AlignTop;
    QRSysData2->AlignToBand = BandAlign::Right;
}

// The base constructor has already created both rules, so the members can copy its pointers.
TF_Relatorio_Default::TF_Relatorio_Default(const QString& name)
    : TRelatorioPadrao(name, QStringLiteral("QRShape1"), QStringLiteral("QRShape2"),
                       QStringLiteral("ORVEX - Sistemas Corporativos"), false),
      QRShape1(linhaCabecalho_), QRShape2(linhaRodape_) {
    // Goes through the virtual method, so a derived report can override what happens before
    // printing.
    BeforePrint = [this](report::Report&) { F_Relatorio_DefaultBeforePrint(); };
}

void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint() { CarregaLogotipo(*QRImage1); }

// Here "QRShape2" is the header's rule, whereas in TF_Relatorio_Default that name belongs to the
// footer's. Code that looks up a rule by name must know the generation.
TF_Relatorio_Default5::TF_Relatorio_Default5(const QString& name)
    : TRelatorioPadrao(name, QStringLiteral("QRShape2"), QStringLiteral("ShapeRodape"),
                       QStringLiteral(" ORVEX - Sistemas Corporativos"), true),
      QRShape2(linhaCabecalho_), ShapeRodape(linhaRodape_) {
    Title = QStringLiteral("Visualização");
    BeforePrint = [this](report::Report&) { QuickRepBeforePrint(); };
    QRBand2.BeforePrint = [this](report::Band& b, bool& print) { QRBand2BeforePrint(b, print); };
}

void TF_Relatorio_Default5::QuickRepBeforePrint() { CarregaLogotipo(*QRImage1); }

// Leaves the print flag untouched. When QuickRepBeforePrint has already run, the Tag check makes
// this call do nothing.
void TF_Relatorio_Default5::QRBand2BeforePrint(report::Band&, bool&) { CarregaLogotipo(*QRImage1); }
