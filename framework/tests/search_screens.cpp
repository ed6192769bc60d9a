// Renders the search, filter and list windows offscreen to PNG files, on a test database with
// the demo products: a search dialog after a search, the multi-select search dialog, a
// product list on TF_EntryGrid2, its filter dialog and the criteria grid of TF_FiltroGlobal2.
//
//   orvex_search_screens <folder>      (needs the private cluster: ORVEX_PGHOST)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QVBoxLayout>
#include <cstdio>
#include <libpq-fe.h>

#include "C_EntryGrid2.h"
#include "C_EntryGrid5.h"
#include "C_PesquisaGlobal2.h"
#include "C_PesquisaGlobal5Report.h"
#include "TestBanco.h"
#include "Telas.h"
#include "app/Application.h"
#include "orvex_testdb/paths.h"

namespace {



// Draws the search, filter and list windows by opening each one and working its controls from code
// before the picture is saved. Modal windows are driven by a handler registered just before the
// call or click that opens them, while the two lists are shown without blocking so that main can
// click their filter buttons. The result flag gathers every picture's outcome and sets the exit
// code. This product query serves both lists, and the second one cuts off its order by clause.
const QString kProdutos = QStringLiteral(
    "select p.codigo_produto, p.descricao, p.codigo_unidade_medida, p.codigo_familia, p.codigo_barra, p.data_criacao "
    "from orvex_ven.produto p order by p.codigo_produto");

// The product list as a list window of the module would build it.
class TF_ProdutosTela : public TF_EntryGrid2 {
public:
    // Links query, data source and grid, then hands the query and the grid to the base class
    // through MainTable and Grid. These point at what this window holds and own nothing. The query
    // only gets its text here and is not opened.
    TF_ProdutosTela() : TF_EntryGrid2(nullptr, QStringLiteral("F_Produtos")) {
        SetCaption(QStringLiteral("Cadastro de Produtos"));
        SetClientSize(820, 420);
        Q_Produto.SQL.Assign({kProdutos});
        DSQ_Produto.SetDataSet(&Q_Produto);
        auto* l = new QVBoxLayout(Client());
        l->setContentsMargins(4, 4, 4, 4);
        grade = new ui::DBGrid(Client(), QStringLiteral("grdProdutos"));
        grade->SetDataSource(&DSQ_Produto);
        grade->SetReadOnly(true);
        grade->SetRowSelect(true);
        grade->AddColumn("CODIGO_PRODUTO", QStringLiteral("Código"), 70);
        grade->AddColumn("DESCRICAO", QStringLiteral("Descrição"), 300);
        grade->AddColumn("CODIGO_UNIDADE_MEDIDA", QStringLiteral("Und."), 50);
        grade->AddColumn("CODIGO_FAMILIA", QStringLiteral("Família"), 70);
        grade->AddColumn("CODIGO_BARRA", QStringLiteral("Código Barra"), 120);
        grade->AddColumn("DATA_CRIACAO", QStringLiteral("Data Criação"), 130);
        // The lambda keeps this, which is valid because the grid is a child of the window and does
        // not outlive it.
        grade->OnTitleClick = [this](ui::GridColumn& c) { OnCliqueTitulo(*grade, c); };
        l->addWidget(grade);
        MainTable = &Q_Produto;
        Grid = grade;
        B_Print->setEnabled(true);
    }
    // The body runs before any member is destroyed, so source and query are both alive when they
    // are parted. The grid, a child widget, goes later with the base class.
    ~TF_ProdutosTela() override { DSQ_Produto.SetDataSet(nullptr); }
    db::Query Q_Produto;
    db::DataSource DSQ_Produto;
    ui::DBGrid* grade;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvex_search_screens <folder>\n");
        return 2;
    }
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(pasta);
    TestBanco banco;
    if (!banco.Abre()) {
        std::printf("search_screens: ORVEX_PGHOST is not set, nothing rendered\n");
        return 0;
    }
    // Companies are loaded before products, and a file that can't be read or a script that fails
    // ends the run with 1.
    for (const char* arquivo : {"/db/demo/00_empresas.sql", "/db/demo/20_produtos.sql"}) {
        QFile f(QString::fromUtf8(orvex::testdb::SourceDir()) + QLatin1String(arquivo));
        if (!f.open(QIODevice::ReadOnly) || !ExecutaScript(banco.Superusuario(), f.readAll())) return 1;
    }
    app::DialogScript script;
    app::SetDialogScript(&script);
    bool ok = true;

    // A search by field: products whose description holds "BOVIN", ordered by description.
    auto* pesquisa = ui::Form::Create<TF_PesquisaGlobal2>();
    ui::Form::OnNextModal([&](ui::Form& f) {
        // The list holds the column aliases of the SQL passed to Open, so this text must match the
        // alias exactly. For a text it does not hold, findText gives -1 and no field would be
        // chosen.
        pesquisa->ComboBox1->setCurrentIndex(pesquisa->ComboBox1->findText(QStringLiteral("Descrição")));
        pesquisa->Word_Search->setText(QStringLiteral("bovin"));
        pesquisa->B_Pesquisa->Click();
        // Called after the search, so the rows found are the ones put in order. The field name is
        // the alias in capitals.
        pesquisa->DBGrid1TitleClick(*pesquisa->DBGrid1->ColumnByField(QStringLiteral("DESCRIÇÃO")));
        ok &= SalvaConteudo(f, pasta + QStringLiteral("/search_dialog.png"));
        f.SetModalResult(app::mrCancel);
    });
    pesquisa->Open(QStringLiteral("select codigo_produto \"Código\", descricao \"Descrição\", codigo_unidade_medida "
                                  "\"Und.\", data_criacao \"Criação\" from orvex_ven.produto"),
                   1, 2, 1, pgWordSearch);
    pesquisa->Free();

    // The multi-select search with the tick column.
    auto* relatorio = ui::Form::Create<TF_PesquisaGlobal5Report>();
    // The constant 0 makes every row start unticked, and standing first it becomes column 0 of the
    // grid's model.
    relatorio->parametrosPesquisa.Sql = QStringLiteral(
        "select 0 sel, codigo_produto, descricao, codigo_unidade_medida from orvex_ven.produto order by codigo_produto");
    relatorio->parametrosPesquisa.utilizaMultiplasSelecao = true;
    ui::Form::OnNextModal([&](ui::Form& f) {
        QAbstractItemModel* m = relatorio->cxGrid1DBTableView1->model();
        // Ticks the first and fourth rows through the model, with the role a click on a check box
        // uses.
        for (int linha : {0, 3}) m->setData(m->index(linha, 0), Qt::Checked, Qt::CheckStateRole);
        ok &= SalvaConteudo(f, pasta + QStringLiteral("/multiselect_search_dialog.png"));
        f.SetModalResult(app::mrCancel);
    });
    relatorio->Open();
    relatorio->Free();

    // The product list, its filter dialog, then the list filtered.
    auto* lista = ui::Form::Create<TF_ProdutosTela>();
    lista->show();
    lista->OnCliqueTitulo(*lista->grade, *lista->grade->ColumnByField(QStringLiteral("DESCRICAO")));
    ui::Form::OnNextModal([&](ui::Form& f) {
        // A product of family 20 passes whatever its description. One of family 10 passes only if
        // its description holds BOVIN in capitals, since LIKE tells case apart.
        F_FiltroGlobal->MemoWhere->SetText(QStringLiteral(" \"codigo_familia\" = 20 OR  \"descricao\" like '%BOVIN%'"));
        F_FiltroGlobal->ListFieldWhere->setCurrentRow(1);
        ok &= SalvaConteudo(f, pasta + QStringLiteral("/filter_dialog.png"));
        // OK rather than cancel, because the next picture needs the list with this filter applied.
        F_FiltroGlobal->B_OK->Click();
    });
    lista->B_Filtro->Click();
    ok &= SalvaConteudo(*lista, pasta + QStringLiteral("/entrygrid_window.png"));
    lista->Free();

    // The criteria grid of the technical-sheet list.
    auto* l5 = ui::Form::Create<TF_EntryGrid5>();
    l5->SetCaption(QStringLiteral("Fichas Técnicas"));
    // The text is cut at " order by" because a WHERE line has to stand before the ordering. The
    // two marker comments show where each clause goes, and "order by 1" sorts by the first column,
    // codigo_produto. Without a match, indexOf gives -1 and left(-1) keeps the whole text.
    l5->MainTable.SQL.Assign({kProdutos.left(kProdutos.indexOf(QStringLiteral(" order by"))),
                              QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */"),
                              QStringLiteral("order by 1")});
    l5->show();
    ui::Form::OnNextModal([&](ui::Form& f) {
        // The cast is unchecked: it relies on B_Filtro of this list opening a TF_FiltroGlobal2.
        auto& d = static_cast<TF_FiltroGlobal2&>(f);
        // Adds one criterion as a row of the dialog's dataset. Append starts the row and Post
        // stores it, so the fields must be set between them.
        auto linha = [&](const char* campo, const char* op, const char* v1, const char* v2, const char* con) {
            d.Q_Criterio.Append();
            d.Q_Criterio.FieldByName("CAMPO").SetAsString(QString::fromUtf8(campo));
            d.Q_Criterio.FieldByName("OPERADOR").SetAsString(QString::fromUtf8(op));
            d.Q_Criterio.FieldByName("VALOR1").SetAsString(QString::fromUtf8(v1));
            d.Q_Criterio.FieldByName("VALOR2").SetAsString(QString::fromUtf8(v2));
            d.Q_Criterio.FieldByName("CONECTOR").SetAsString(QString::fromUtf8(con));
            d.Q_Criterio.Post();
        };
        // The three rows show operators with one value, two values and none: CONTENDO fills
        // VALOR1, ENTRE takes both as the ends of a range of dates written dd/mm/yyyy, and NULO
        // leaves both empty.
        linha("descricao", "CONTENDO", "LINGUIÇA", "", "E");
        linha("data_criacao", "ENTRE", "01/01/2024", "31/12/2026", "E");
        linha("codigo_barra", "NULO", "", "", "OU");
        ok &= SalvaConteudo(f, pasta + QStringLiteral("/criteria_dialog.png"));
        // Cancelled, as only the picture of the filled grid is wanted and the criteria need not be
        // run.
        d.SetModalResult(app::mrCancel);
    });
    l5->B_Filtro->Click();
    l5->Free();

    // The script is a local of main registered by its address, so it is taken out before main
    // returns.
    app::SetDialogScript(nullptr);
    return ok ? 0 : 1;
}
