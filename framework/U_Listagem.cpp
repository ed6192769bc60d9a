#include "U_Listagem.h"

#include "db/DataSet.h"

MontadorListagem::MontadorListagem(report::Report& relatorio, report::Band& cabecalho, report::Band& detalhe,
                                   db::DataSet* dados, std::initializer_list<report::Element*> movidos)
    : r_(relatorio), cab_(cabecalho), det_(detalhe), dados_(dados), movidos_(movidos) {}

bool MontadorListagem::Adiciona(const ColunaListagem& c) {
    ++n_;
    const double largura = c.largura * kMmPorPixel;
    const QRectF rect(esquerda_, 0.6, largura, 4);

    auto& rotulo = cab_.Add(QStringLiteral("QRLabel%1").arg(100 + n_), rect);
    rotulo.Caption = c.titulo;
    rotulo.Font.bold = true;
    rotulo.Font.size = 8;
    rotulo.Alignment = (c.alinhaTitulo & Qt::AlignHorizontal_Mask) | Qt::AlignTop;

    auto& texto = det_.Add<report::DBText>(QStringLiteral("QRDBText%1").arg(n_), rect);
    texto.DataSet = dados_;
    texto.DataField = c.campo;
    texto.DisplayFormat = c.formato;
    texto.Font.size = 8;
    texto.Alignment = (c.alinhaCampo & Qt::AlignHorizontal_Mask) | Qt::AlignTop;

    if (texto.Right() > det_.Width() && r_.Page.orientation == report::Orientation::Portrait) {
        const double antes = det_.Width();
        r_.Page.orientation = report::Orientation::Landscape;
        // The footer's date and page number follow the page's right edge.
        for (report::Element* e : movidos_) e->MoveBy(det_.Width() - antes);
    }
    if (texto.Right() > det_.Width()) {
        cab_.Remove(&rotulo);
        det_.Remove(&texto);
        return false;
    }
    esquerda_ = rect.right() + kEspaco;
    return true;
}

void MontadorListagem::PreparaBandas(report::Band& cabecalho, report::Band& detalhe) {
    cabecalho.Name = QStringLiteral("ColumnHeaderBand1");
    cabecalho.Height = 6;
    detalhe.Name = QStringLiteral("DetailBand1");
    detalhe.Height = 4.5;
}

bool MontadorListagem::CampoNumerico(const db::Field* f) {
    if (!f) return false;
    const db::FieldType t = f->DataType();
    return t == db::FieldType::Integer || t == db::FieldType::LargeInt || t == db::FieldType::Float;
}

TF_Listagem::TF_Listagem(const QString& name)
    : TF_Relatorio_Default(name), ColumnHeaderBand1(ColumnHeader()), DetailBand1(Detail()) {
    MontadorListagem::PreparaBandas(ColumnHeaderBand1, DetailBand1);
    QRShape1->Visible = false;
    QRShape2->Visible = false;
    QRSysData2->AlignToBand = report::BandAlign::None;
}

void TF_Listagem::CriaRelatorio(ui::DBGrid* grid) {
    db::DataSet* ds = grid ? grid->DataSet() : nullptr;
    if (!ds) return;
    SetDataSet(ds);
    MontadorListagem m(*this, ColumnHeaderBand1, DetailBand1, ds, {QRLabel5, QRSysData1, QRLabel6, QRSysData2});
    for (const ui::GridColumn* col : grid->VisibleColumns()) {
        Qt::Alignment alinha = col->Alignment;
        if (!(alinha & Qt::AlignHorizontal_Mask)) {
            // The grid's own rule: numbers to the right, the rest to the left.
            alinha = MontadorListagem::CampoNumerico(ds->FindField(col->FieldName)) ? Qt::AlignRight : Qt::AlignLeft;
        }
        m.Adiciona({col->Caption, col->Width, col->FieldName, col->HeaderAlignment, alinha, col->DisplayFormat});
    }
}
