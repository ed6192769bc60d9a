/*
 * Shows the list of technical sheets, keeps a print mark on its rows and prints the marked sheets
 * with their products and item trees. The list and the tree editor work on the same dataset
 * through Dados, so New, Change and Delete hand MainTable straight to the editor. Printing passes
 * data through the clause table: the marked ids go under key 1 for the main query, and while the
 * report runs the editor writes the current sheet's tree under key 2 for the item query. That
 * order matters, because both queries read whatever rows the table holds when they open. Copy and
 * maintenance run in modal windows of their own, after which the list is read again.
 */
#include "catalogue/ficha/U_FichaTecnica.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <memory>

#include "U_ORVEX.h"
#include "U_Preview.h"
#include "app/Application.h"
#include "C_DetailGridBase.h"
#include "catalogue/ficha/U_FichaTecnicaCopiar.h"
#include "catalogue/ficha/U_FichaTecnicaDetalhe.h"
#include "catalogue/ficha/U_FichaTecnicaManutencao.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"

namespace {

// The marked ids are read from key 1 with IN, so an id written there twice still gives one row.
// The order by code must stay, because the report groups on CODIGO_FICHA_TECNICA and a group needs
// its rows together.
const char* const SqlRelatorio = R"SQL(select /*PRG#7206*/
       F.id_ficha_tecnica,
       F.codigo_ficha_tecnica,
       F.codigo_ficha_tecnica || ' - ' || F.descricao descricao_ficha_tecnica
  from orvex_pcp.ficha_tecnica F
 where F.id_ficha_tecnica IN (select numero from orvex.clausula_in where chave = 1)
ORDER BY F.codigo_ficha_tecnica)SQL";

const char* const SqlRelatorioProdutos = R"SQL(SELECT /*PRG#7206*/
       P.codigo_produto,
       P.descricao descricao_produto
  FROM orvex_ven.produto P
 WHERE P.id_ficha_tecnica = :id_ficha_tecnica
ORDER BY P.codigo_produto)SQL";

// The text column of key 2 carries two numbers: characters 1 to 4 are the level, the rest is the
// place in the tree. "000210" is level 2, place 10, with the image at 2 * 3 = 6 and the
// description at 6 + 5 = 11. The place is sorted as a number, otherwise 10 would come before 9.
// The joins to sheet, material, colour and process are outer ones, so a row that has none of them,
// such as a group, is still printed.
const char* const SqlRelatorioItens = R"SQL(SELECT /*PRG#7206*/
       TO_NUMBER(substr(U.caracter,1,4))  valor_level,
       TO_NUMBER(substr(U.caracter,1,4)) * 3 posicao_imagem,
       ((TO_NUMBER(substr(U.caracter,1,4)) * 3) + 5) posicao_descricao,
       FI.quantidade,
       FI.consumo_real,
       FI.codigo_unidade_medida,
       FI.tipo,
       decode(FI.tipo, 'C', F.codigo_ficha_tecnica || ' - ' || F.descricao, 'M', M.codigo_material || ' - ' || M.nome, FI.descricao) descricao_item,
       decode(FI.tipo, 'C', 'Componente', 'M', 'Matéria-Prima', 'Grupo') descricao_tipo,
       F.descricao descricao_ficha_componente,
       M.nome descricao_material,
       C.descricao descricao_cor,
       P.descricao descricao_processo
  FROM orvex_pcp.ficha_tecnica_item FI
  JOIN orvex.clausula_in U
    ON U.chave                  = 2
   and FI.id_ficha_tecnica_item = U.numero
  LEFT JOIN orvex_pcp.ficha_tecnica F ON F.id_ficha_tecnica = FI.id_ficha_tecnica_componente
  LEFT JOIN orvex_mat.material M ON M.codigo_material = FI.codigo_material
  LEFT JOIN orvex_pcp.cor C ON C.id_cor = FI.id_cor
  LEFT JOIN orvex_pcp.processo P ON P.id_processo = FI.id_processo
ORDER BY TO_NUMBER( substr(U.Caracter, 5, 50) ))SQL";

const QColor Sombra(220, 220, 220);

report::Text& Rotulo(report::Band& b, const QString& nome, const QString& texto, const QRectF& r, double tamanho = 8,
                     bool negrito = false, Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop) {
    auto& t = b.Add<report::Text>(nome, r);
    t.Caption = texto;
    t.Font.size = tamanho;
    t.Font.bold = negrito;
    t.Alignment = a;
    return t;
}

report::DBText& Campo(report::Band& b, db::DataSet* ds, const QString& campo, const QRectF& r,
                      Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop) {
    // The element takes the name of its field. A band that looks its elements up by another name
    // has to rename them afterwards, as the item columns do.
    auto& t = b.Add<report::DBText>(campo, r);
    t.DataSet = ds;
    t.DataField = campo;
    t.Font.size = 8;
    t.Alignment = a;
    return t;
}

}  // namespace

// Dados is built on the dataset, update object and data source of the base class, which exist
// before this class's members are constructed. The tree editor is created last, from the finished
// Dados.
TF_FichaTecnica::TF_FichaTecnica(QWidget* owner)
    : TF_EntryGrid5(owner, QStringLiteral("F_FichaTecnica")), Dados(MainTable, UPD_MainTable, DS_MainTable) {
    SetCaption(QStringLiteral("Ficha Técnica"));
    SetClientSize(760, 480);

    B_Localiza->setVisible(false);
    // The base class's search button is reused as the copy button: it gets a new caption, is made
    // visible and has its click replaced.
    B_Pesquisa_Principal->SetCaption(QStringLiteral("&Copiar"));
    B_Pesquisa_Principal->setVisible(true);
    B_Pesquisa_Principal->OnClick = [this](QObject*) { B_Pesquisa_PrincipalClick(); };
    btnManutencao = ToolBar1->AddButton(QStringLiteral("btnManutencao"), QStringLiteral("&Manutenção"),
                                        QStringLiteral("Alterar em Lote o Material ou o Componete das Fichas Técnicas "
                                                       "Selecionadas"),
                                        QStyle::SP_BrowserReload, [this](QObject*) { btnManutencaoClick(); });

    auto* raiz = new QVBoxLayout(Client());
    raiz->setContentsMargins(4, 4, 4, 4);
    cxGrid1 = new ui::GridView(Client(), QStringLiteral("cxGrid1"), QStringLiteral("DBTVFichaTecnica"));
    DBTVFichaTecnica = cxGrid1->View();
    DBTVFichaTecnica->SetDataSource(&DS_MainTable);
    DBTVFichaTecnica->SetColumnAutoWidth(true);
    struct Coluna {
        const char* campo;
        const char* titulo;
        int largura;
    };
    // Field names are plain ASCII, but the titles hold accented letters stored as UTF-8, so they
    // need fromUtf8; read as Latin-1, "Descrição" would show broken characters.
    for (const Coluna& c : {Coluna{"CODIGO_FICHA_TECNICA", "Ficha Técnica", 80}, Coluna{"DESCRICAO", "Descrição", 330},
                            Coluna{"CODIGO_UNIDADE_MEDIDA", "Und", 50}, Coluna{"FATOR", "Fator", 80},
                            Coluna{"DESCRICAO_TIPO", "Tipo", 110}})
        DBTVFichaTecnica->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura).ReadOnly = true;
    ui::GridColumn& imprimir = DBTVFichaTecnica->AddColumn(QStringLiteral("IMPRIMIR"), QStringLiteral("Imprimir"), 60);
    imprimir.Kind = ui::ColumnKind::CheckBox;
    imprimir.ReadOnly = true;  // flipped by MarcaImprimir, never edited as a field
    DBTVFichaTecnica->AddColumn(QStringLiteral("ID_FICHA_TECNICA"), QStringLiteral("ID_FICHA_TECNICA")).Visible = false;
    DBTVFichaTecnica->ColumnsChanged();
    // A click counts as a mark only in the IMPRIMIR column; in the other cells it merely selects
    // the row.
    DBTVFichaTecnica->OnCellClick = [this](QObject*) {
        const ui::GridColumn* c = DBTVFichaTecnica->SelectedColumn();
        if (c && c->FieldName == QLatin1String("IMPRIMIR")) MarcaImprimir();
    };
    // The double click goes through the button instead of calling the handler, so it does nothing
    // while Change is disabled.
    DBTVFichaTecnica->OnDblClick = [this](QObject*) {
        if (B_Altera->isEnabled()) B_Altera->Click();
    };
    cxGridTV = DBTVFichaTecnica;
    raiz->addWidget(cxGrid1, 1);

    auto* rodape = new QHBoxLayout;
    b_SelecionarTodos = new ui::SpeedButton(Client(), QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"));
    b_SelecionarTodos->OnClick = [this](QObject*) { Seleciona(Selecao::Todos); };
    b_DesmarcarTodos = new ui::SpeedButton(Client(), QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
    b_DesmarcarTodos->OnClick = [this](QObject*) { Seleciona(Selecao::Nenhum); };
    b_InverterSelecao = new ui::SpeedButton(Client(), QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"));
    b_InverterSelecao->OnClick = [this](QObject*) { Seleciona(Selecao::Inverte); };
    ProgressBarSelecao = new QProgressBar(Client());
    ProgressBarSelecao->setObjectName(QStringLiteral("ProgressBarSelecao"));
    ProgressBarSelecao->setValue(0);
    for (QWidget* w : std::initializer_list<QWidget*>{b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao}) rodape->addWidget(w);
    rodape->addWidget(ProgressBarSelecao, 1);
    raiz->addLayout(rodape);

    Q_Relatorio.Name = QStringLiteral("Q_Relatorio");
    Q_Relatorio.SQL.SetText(QString::fromUtf8(SqlRelatorio));
    Q_RelatorioProdutos.Name = QStringLiteral("Q_RelatorioProdutos");
    Q_RelatorioProdutos.SQL.SetText(QString::fromUtf8(SqlRelatorioProdutos));
    Q_RelatorioItens.Name = QStringLiteral("Q_RelatorioItens");
    Q_RelatorioItens.SQL.SetText(QString::fromUtf8(SqlRelatorioItens));
    // The report's callbacks capture this and read the queries and the editor pointer only while
    // printing, so the report can be built before the editor exists.
    MontaRelatorio();

    F_FichaTecnicaDetalhe = ui::Form::Create<TF_FichaTecnicaDetalhe>(Dados, this);
}

// The editor was given a reference to Dados, so it is freed here, in the destructor body, before
// the members are destroyed.
TF_FichaTecnica::~TF_FichaTecnica() {
    if (F_FichaTecnicaDetalhe) F_FichaTecnicaDetalhe->Free();
    Q_Relatorio.Close();
    Q_RelatorioProdutos.Close();
    Q_RelatorioItens.Close();
}

void TF_FichaTecnica::MontaRelatorio() {
    report::Report& r = ppReport1;
    r.Name = QStringLiteral("ppReport1");
    r.Title = QStringLiteral("Ficha Técnica");
    r.Page.left = r.Page.top = r.Page.right = r.Page.bottom = 6.35;
    r.SetDataSet(&Q_Relatorio);
    const double largura = r.Page.PrintableWidth();

    // Header: the company's logo (read once per print), the title, a rule.
    auto logo = std::make_shared<QImage>();
    // The image is shared by this callback and the picture's Value, and both keep it alive. It is
    // emptied first, so a failed read prints no logo instead of the one from the previous print.
    r.BeforePrint = [logo](report::Report&) {
        *logo = QImage();
        try {
            if (auto l = LogotipoEmpresa()) *logo = *l;
        } catch (const std::exception&) {
            // A logo that cannot be read leaves the picture empty.
        }
    };
    report::Band& cab = r.PageHeader();
    cab.Height = 16;
    auto& figura = cab.Add<report::Picture>(QStringLiteral("imgLogotipo"), {0, 0, 40, 13});
    figura.Value = [logo] { return *logo; };
    auto& titulo = Rotulo(cab, QStringLiteral("lblTitulo"), QStringLiteral("Ficha Técnica"), {largura - 80, 3, 80, 8}, 14, true,
                          Qt::AlignRight | Qt::AlignTop);
    titulo.AlignToBand = report::BandAlign::Right;
    auto& linha = cab.Add<report::Shape>(QStringLiteral("linhaTitulo"), {0, 14.5, largura, 0});
    linha.Kind = report::ShapeKind::HorizontalLine;

    // One group per sheet.
    report::Group& grupo = r.AddGroup(QStringLiteral("grpFicha"), QStringLiteral("CODIGO_FICHA_TECNICA"));
    grupo.Header.Height = 8;
    Rotulo(grupo.Header, QStringLiteral("lblFicha"), QStringLiteral("Ficha Técnica:"), {0, 2, 26, 5}, 9, true);
    auto& nome = Campo(grupo.Header, &Q_Relatorio, QStringLiteral("DESCRICAO_FICHA_TECNICA"), {27, 2, largura - 27, 5});
    nome.Font.size = 9;
    nome.Font.bold = true;
    // The main detail band has no height; what is printed for a sheet comes from the group header
    // and the two sub-reports.
    r.Detail().Height = 0;

    // The products that use the sheet.
    report::SubReport& produtos = r.AddSubReport(QStringLiteral("Produtos"));
    produtos.SetDataSet(&Q_RelatorioProdutos);
    // Runs for each sheet while Q_Relatorio stands on it. The query is closed before its parameter
    // changes and opened again, so that it brings the products of this sheet and not those of the
    // one before.
    produtos.BeforeOpen = [this] {
        Q_RelatorioProdutos.Close();
        Q_RelatorioProdutos.ParamByName(QStringLiteral("id_ficha_tecnica")).Value =
            Q_Relatorio.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).Value();
        Q_RelatorioProdutos.Open();
    };
    produtos.Title().Height = 11;
    auto& tp = Rotulo(produtos.Title(), QStringLiteral("lblProdutos"), QStringLiteral("Produtos"), {0, 1, largura, 4.5}, 8, true);
    tp.Background = Sombra;
    Rotulo(produtos.Title(), QStringLiteral("lblCodigoProduto"), QStringLiteral("Código"), {0, 6.5, 20, 4}, 8, true,
           Qt::AlignRight | Qt::AlignTop);
    Rotulo(produtos.Title(), QStringLiteral("lblDescricaoProduto"), QStringLiteral("Descrição"), {24, 6.5, 150, 4}, 8, true);
    produtos.Detail().Height = 4.2;
    Campo(produtos.Detail(), &Q_RelatorioProdutos, QStringLiteral("CODIGO_PRODUTO"), {0, 0, 20, 4}, Qt::AlignRight | Qt::AlignTop);
    Campo(produtos.Detail(), &Q_RelatorioProdutos, QStringLiteral("DESCRICAO_PRODUTO"), {24, 0, largura - 24, 4});

    // The item tree, in tree order, indented by level.
    report::SubReport& itens = r.AddSubReport(QStringLiteral("Itens"));
    itens.SetDataSet(&Q_RelatorioItens);
    // The tree has to be written under key 2 before the query opens, since the query joins those
    // rows. The key is the same for each sheet, so the query must also be closed and opened again
    // for each one.
    itens.BeforeOpen = [this] {
        FiltraItensTreeView(Q_Relatorio.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).Value());
        Q_RelatorioItens.Close();
        Q_RelatorioItens.Open();
    };
    itens.Title().Height = 12;
    auto& ti = Rotulo(itens.Title(), QStringLiteral("lblItens"), QStringLiteral("Itens"), {0, 2, largura, 4.5}, 8, true);
    ti.Background = Sombra;
    struct Col {
        const char* nome;
        const char* titulo;
        const char* campo;
        double x, w;
        bool direita;
    };
    // The x and w values place both the title and the field of a column. The last column takes
    // what is left of the width from 171 on, so it follows the page size.
    const Col colunas[] = {{"Descricao", "Descrição", "DESCRICAO_ITEM", 8, 100, false},
                           {"Und", "Und", "CODIGO_UNIDADE_MEDIDA", 108, 10, false},
                           {"Quantidade", "Consumo Previsto", "QUANTIDADE", 118, 32, true},
                           {"Cor", "Cor", "DESCRICAO_COR", 153, 18, false},
                           {"ConsumoReal", "Consumo Real", "CONSUMO_REAL", 171, largura - 171, true}};
    for (const Col& c : colunas) {
        const Qt::Alignment a = (c.direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        // The description title starts at 0 although its column is listed at 8, because the texts
        // below it move right with their level and the title spans the whole tree.
        Rotulo(itens.Title(), QStringLiteral("lbl") + QLatin1String(c.nome), QString::fromUtf8(c.titulo),
               {QLatin1String(c.nome) == QLatin1String("Descricao") ? 0 : c.x, 7.5, c.w, 4}, 8, true, a);
        auto& t = Campo(itens.Detail(), &Q_RelatorioItens, QString::fromLatin1(c.campo), {c.x, 0, c.w, 4}, a);
        // Replaces the field name given by Campo, for instance DESCRICAO_ITEM by Descricao,
        // because the band's BeforePrint finds the texts by these short names.
        t.Name = QString::fromLatin1(c.nome);
    }
    auto& imagem = itens.Detail().Add<report::Picture>(QStringLiteral("Imagem"), {3, 0.3, 3.4, 3.4});
    // The icon comes from the tree editor's own image list, so paper and tree show the same one. A
    // type without an image, or an index outside the list, gives an empty picture.
    imagem.Value = [this] {
        const int i = ficha::ImagemTipo(Q_RelatorioItens.FieldByName(QStringLiteral("TIPO")).AsString());
        const QList<QIcon>& imagens = F_FichaTecnicaDetalhe->TreeList1->Images;
        return i >= 0 && i < imagens.size() ? imagens[i].pixmap(32, 32).toImage() : QImage();
    };
    itens.Detail().Height = 4.5;
    // The same elements serve every row, so position, size and font are set again each time; a
    // value set for deep levels only would stay on the rows that follow.
    itens.Detail().BeforePrint = [this, largura](report::Band& b, bool&) {
        const int nivel = Q_RelatorioItens.FieldByName(QStringLiteral("VALOR_LEVEL")).AsInteger();
        const double xImagem = Q_RelatorioItens.FieldByName(QStringLiteral("POSICAO_IMAGEM")).AsFloat();
        const double xDescricao = Q_RelatorioItens.FieldByName(QStringLiteral("POSICAO_DESCRICAO")).AsFloat();
        // Levels up to 1 print at size 8, level 2 at 7 and deeper ones at 6. The smaller texts
        // start 1 lower in the band.
        const double tamanho = nivel <= 1 ? 8 : nivel == 2 ? 7 : 6;
        const double topo = nivel <= 1 ? 0 : 1;
        Q_UNUSED(largura);
        b.Find(QStringLiteral("Imagem"))->Rect.moveLeft(xImagem);
        auto* descricao = b.Get<report::Text>(QStringLiteral("Descricao"));
        // The text may run up to 107, just short of the unit column at 108. Level 2 starts at 11
        // and gets 96. From level 31 on, where the start is 98 and only 9 would be left, the width
        // is held at 10.
        descricao->Rect = QRectF(xDescricao, topo, qMax(10.0, 107 - xDescricao), 4);
        for (const char* n : {"Descricao", "Und", "Quantidade", "Cor", "ConsumoReal"}) {
            auto* t = b.Get<report::Text>(QString::fromLatin1(n));
            t->Font.size = tamanho;
            t->Rect.moveTop(topo);
        }
    };
    // A gap before each top-level item.
    report::Group& nivel = itens.AddGroup(QStringLiteral("grpNivel"), QStringLiteral("VALOR_LEVEL"));
    nivel.Header.Height = 2.381;
    // The gap band prints for level 1 only; a step down into a deeper level adds no space.
    nivel.Header.BeforePrint = [this](report::Band&, bool& imprime) {
        imprime = Q_RelatorioItens.FieldByName(QStringLiteral("VALOR_LEVEL")).AsInteger() == 1;
    };

    report::Band& rod = r.PageFooter();
    rod.Height = 7;
    auto& lr = rod.Add<report::Shape>(QStringLiteral("linhaRodape"), {0, 0.5, largura, 0});
    lr.Kind = report::ShapeKind::HorizontalLine;
    Rotulo(rod, QStringLiteral("lblSistema"), QStringLiteral("Orvex - Sistemas Corporativos - RB"), {0, 1.5, 80, 4}, 7);
    auto& emissao = rod.AddSysData(QStringLiteral("sysEmissao"), report::SysKind::Date, {95, 1.5, 50, 4});
    emissao.Prefix = QStringLiteral("Emissão: ");
    emissao.Font.size = 7;
    auto& pagina = rod.AddSysData(QStringLiteral("sysPagina"), report::SysKind::PageNumber, {largura - 30, 1.5, 30, 4});
    pagina.Prefix = QStringLiteral("Pag.: ");
    pagina.Font.size = 7;
    pagina.Alignment = Qt::AlignRight | Qt::AlignTop;
}

// Closing and opening runs the query again. The marks live only in the loaded rows and are read as
// 0, so they are lost here.
void TF_FichaTecnica::Reabre() {
    MainTable.Close();
    MainTable.Open();
}

void TF_FichaTecnica::B_NovoClick() { F_FichaTecnicaDetalhe->NovoRegistro(MainTable); }

// The base class's step runs first; an exception raised there keeps the editor from opening.
// Delete follows the same order.
void TF_FichaTecnica::B_AlteraClick() {
    TF_EntryGrid5::B_AlteraClick();
    F_FichaTecnicaDetalhe->AlteraRegistro(MainTable);
}

void TF_FichaTecnica::B_ExcluiClick() {
    TF_EntryGrid5::B_ExcluiClick();
    F_FichaTecnicaDetalhe->ExcluiRegistro(MainTable, true, 0);
}

// Does nothing on a closed or empty list, where there is no row to edit.
void TF_FichaTecnica::MarcaImprimir() {
    if (!MainTable.Active() || MainTable.IsEmpty()) return;
    // The mark is no change of the sheet: once posted it is dropped from the pending updates,
    // so that a later save never writes the row back as it was read.
    const bool pendentes = MainTable.UpdatesPending();
    db::Field& marca = MainTable.FieldByName(QStringLiteral("IMPRIMIR"));
    // A mark of 1 becomes 0 and any other value becomes 1.
    const int nova = marca.AsInteger() == 1 ? 0 : 1;
    MainTable.Edit();
    marca.SetValue(nova);
    MainTable.Post();
    // The flag was read before Edit, because the Post above creates a pending update itself. If
    // other updates were already waiting, nothing is committed here, since that would drop them as
    // well.
    if (!pendentes) MainTable.CommitUpdates();
}

void TF_FichaTecnica::Seleciona(Selecao s) {
    if (!MainTable.Active() || MainTable.IsEmpty()) return;
    // The rows may not all be loaded yet. Without this, RecordCount would give too small a range
    // for the progress bar.
    MainTable.FetchAll();
    const bool pendentes = MainTable.UpdatesPending();
    const int linhas = MainTable.RecordCount();
    // The index starts at 0, so 5 rows give a range of 0 to 4 and the last row fills the bar.
    ProgressBarSelecao->setRange(0, qMax(0, linhas - 1));
    ProgressBarSelecao->setVisible(true);
    db::Field& marca = MainTable.FieldByName(QStringLiteral("IMPRIMIR"));
    db::Field& id = MainTable.FieldByName(QStringLiteral("ID_FICHA_TECNICA"));
    QVariant ultimo;
    int indice = 0;
    MainTable.DisableControls();
    // Turns the controls on again also when a Post fails; otherwise the grid would stay frozen.
    const auto volta = orvex::ScopeExit([this] { MainTable.EnableControls(); });
    for (MainTable.First(); !MainTable.Eof(); MainTable.Next(), ++indice) {
        int valor = s == Selecao::Todos ? 1 : 0;
        if (s == Selecao::Inverte) {
            // Neighbouring rows with the same id count as one sheet when inverting: the first is
            // flipped and the following ones are skipped, though the progress still advances. All
            // and none need no such test, as they write a fixed value.
            if (ultimo.isValid() && id.Value() == ultimo) {
                ProgressBarSelecao->setValue(indice);
                continue;
            }
            valor = marca.AsInteger() == 1 ? 0 : 1;
            ultimo = id.Value();
        }
        MainTable.Edit();
        marca.SetValue(valor);
        MainTable.Post();
        ProgressBarSelecao->setValue(indice);
    }
    if (!pendentes) MainTable.CommitUpdates();
    // The walk ends past the last row, so the list returns to its first row, not to the one that
    // was current before.
    MainTable.First();
}

void TF_FichaTecnica::FiltraItensTreeView(const QVariant& idFichaTecnica) {
    F_FichaTecnicaDetalhe->FiltraItensTreeView(idFichaTecnica);
}

void TF_FichaTecnica::B_PrintClick() {
    TF_EntryGrid5::B_PrintClick();  // the list's own listing first, then the marked sheets' trees
    SetActiveControl(nullptr);
    // Key 1 is cleared before the marks are collected, otherwise the sheets of an earlier print
    // would be printed again.
    ExcluiClausulaIn(1);
    int marcadas = 0;
    if (MainTable.Active() && !MainTable.IsEmpty()) {
        MainTable.FetchAll();
        // The walk moves the current row; the bookmark brings the user back to it, and the
        // disabled controls keep the grid from following the walk.
        const db::DataSet::Bookmark volta = MainTable.GetBookmark();
        MainTable.DisableControls();
        const auto reativa = orvex::ScopeExit([this] { MainTable.EnableControls(); });
        for (MainTable.First(); !MainTable.Eof(); MainTable.Next()) {
            if (MainTable.FieldByName(QStringLiteral("IMPRIMIR")).AsString() != QLatin1String("1")) continue;
            InsereClausulaIn(1, MainTable.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).AsFloat());
            ++marcadas;
        }
        MainTable.GotoBookmark(volta);
    }
    // A closed list, an empty one and one without marks all end here, before the report is
    // touched.
    if (marcadas == 0) {
        app::MessageDlg(QStringLiteral("É necessário selecionar a(s) ficha(s) técnica que deseja imprimir."),
                        app::MsgType::Error, app::mbOK);
        DBTVFichaTecnica->setFocus();
        orvex::Abort();
    }
    Q_Relatorio.Close();
    ppReport1.DeviceType = report::Device::Screen;
    // Declared before the preview so that it runs after it: the window is freed first and only
    // then is the report's query closed.
    const auto fecha = orvex::ScopeExit([this] { Q_Relatorio.Close(); });
    // Forms are released through Free, so the pointer carries that as its deleter. The window is
    // thus released on an exception too.
    std::unique_ptr<TF_Preview, void (*)(TF_Preview*)> preview(ui::Form::Create<TF_Preview>(this),
                                                              [](TF_Preview* f) { f->Free(); });
    preview->SetCaption(QStringLiteral("Visualização"));
    preview->Execute(&ppReport1);
}

void TF_FichaTecnica::B_Pesquisa_PrincipalClick() {
    TF_DetailGridBase::ExigeDireitos(true, false);
    std::unique_ptr<TF_FichaTecnicaCopiar, void (*)(TF_FichaTecnicaCopiar*)> copia(
        ui::Form::Create<TF_FichaTecnicaCopiar>(this), [](TF_FichaTecnicaCopiar* f) { f->Free(); });
    // The current sheet's code and description; an empty list gives empty ones.
    const bool linha = MainTable.Active() && !MainTable.IsEmpty();
    // Fills in the source sheet in advance, so the user only has to type the new description; the
    // source can still be changed in the window.
    copia->EdFichaOrigem->setText(linha ? MainTable.FieldByName(QStringLiteral("CODIGO_FICHA_TECNICA")).AsString() : QString());
    copia->lbDescricaoFicha->setText(linha ? MainTable.FieldByName(QStringLiteral("DESCRICAO")).AsString() : QString());
    if (copia->ShowModal() == app::mrOk) {
        app::MessageDlg(QStringLiteral("Cópia efetuada com sucesso !"), app::MsgType::Information, app::mbOK);
        Reabre();
    }
}

// The list is read again however the window is closed, unlike after a copy, where only mrOk leads
// to it.
void TF_FichaTecnica::btnManutencaoClick() {
    TF_DetailGridBase::ExigeDireitos(false, true);
    // Runs after the window has been freed, because it was declared first. The Guard is needed
    // since an exception leaving a scope-exit handler would end the program.
    const auto reabre = orvex::ScopeExit([this] { app::Guard([this] { Reabre(); }); });
    std::unique_ptr<TF_FichaTecnicaManutencao, void (*)(TF_FichaTecnicaManutencao*)> janela(
        ui::Form::Create<TF_FichaTecnicaManutencao>(this), [](TF_FichaTecnicaManutencao* f) { f->Free(); });
    janela->ShowModal();
}
