// Renders the product list (with its approval tabs) and every top-level page of the product
// editor offscreen to PNG files, on a test database with the demo data.
//
//   orvex_catalogue_screens <folder>      (needs the private cluster: ORVEX_PGHOST)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <cstdio>
#include <libpq-fe.h>

#include "CatalogoTeste.h"
#include "Telas.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/editor/PaginaInformacoesBasicas.h"
#include "catalogue/produto/editor/PaginaGeral.h"
#include "catalogue/produto/editor/PaginaComercial.h"
#include "catalogue/produto/editor/PaginaFiscal.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheDescricao.h"
#include "orvex_testdb/paths.h"

namespace {

// The editor's child pages the suite drives.
produto::filhas::PaginaIdiomas& IdiomasDe(const TF_ProdutosDetalhe& e) {
    return e.PaginaFilha<produto::filhas::PaginaIdiomas>();
}

}  // namespace


int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString pasta = PastaDasTelas(argc, argv, "orvex_catalogue_screens");
    if (pasta.isEmpty()) return 2;
    CatalogoTeste banco;
    if (!banco.TestBanco::Abre()) return SemBancoDeTeste("screens");
    if (!CarregaDemo(banco.Superusuario(), banco.Sessao(), QString::fromUtf8(orvex::testdb::SourceDir()))) return 1;
    banco.Direitos(true, true);
    banco.Workflow(true);
    app::DialogScript script;
    app::SetDialogScript(&script);
    bool ok = true;

    auto* lista = ui::Form::Create<TF_Produtos>();
    lista->Show();
    lista->setWindowState(Qt::WindowNoState);
    lista->resize(1280, 640);
    QApplication::processEvents();
    ok &= SalvaJanela(*lista, pasta + QStringLiteral("/product_list.png"));

    // The editor on the first product, one picture per top-level page.
    ui::Form::OnNextModal([&](ui::Form& f) {
        auto& e = static_cast<TF_ProdutosDetalhe&>(f);
        e.resize(1000, 640);
        for (int i = 0; i < e.PageControl2->PageCount(); ++i) {
            e.PageControl2->SetActivePageIndex(i);
            ok &= SalvaJanela(e, pasta + QStringLiteral("/product_editor_%1_%2.png")
                                       .arg(i + 1)
                                       .arg(e.PageControl2->Pages(i)->objectName().toLower()));
        }
        // The reception and expedition rules ("Ficha Técnica" > "Geral" > "Movimentação") and the
        // sheet's document ("Ficha Técnica" > "Insumos").
        e.PageControl2->SetActivePage(e.TabFichaTecnica);
        e.Geral().pgFichaTecnica->SetActivePage(e.Geral().TabGeral);
        e.Geral().pgMovimentacao->SetActivePage(e.Geral().TabMovimentacao);
        ok &= SalvaJanela(e, pasta + QStringLiteral("/product_editor_movimentacao.png"));
        e.Geral().pgFichaTecnica->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("tabInsumos")));
        ok &= SalvaJanela(e, pasta + QStringLiteral("/product_editor_insumos_documento.png"));
        // The lists of the material and of the product, one picture per page; the description
        // window on the Russian row (stored as hexadecimal, shown as typed).
        const struct {
            ui::TabSheet* pagina;
            ui::PageControl* controle;
            ui::TabSheet* sub;
            const char* nome;
        } filhas[] = {{e.TabInformacoesBasica, e.Basicas().pgEstoque, e.findChild<ui::TabSheet*>(QStringLiteral("tabEstoque")), "estoque_almoxarifados"},
                      {e.TabInformacoesBasica, e.Basicas().pgEstoque, e.findChild<ui::TabSheet*>(QStringLiteral("tabConversaoUnidades")), "estoque_conversao_unidades"},
                      {e.TabInformacoesBasica, e.Basicas().pgEstoque, e.findChild<ui::TabSheet*>(QStringLiteral("tabCompra")), "estoque_compra_fornecedores"},
                      {e.TabFichaTecnica, e.Geral().pgFichaTecnica, e.findChild<ui::TabSheet*>(QStringLiteral("TabIdiomas")), "ficha_tecnica_idiomas"},
                      {e.TabComercial, e.Comercial().pgProdutosComercial, e.findChild<ui::TabSheet*>(QStringLiteral("tabGtin")), "comercial_gtin"}};
        for (const auto& f : filhas) {
            e.PageControl2->SetActivePage(f.pagina);
            f.controle->SetActivePage(f.sub);
            ok &= SalvaJanela(e, pasta + QStringLiteral("/product_editor_%1.png").arg(QLatin1String(f.nome)));
        }
        if (IdiomasDe(e).Descricao.Q_Descricao.Locate(QStringLiteral("ID_IDIOMA"), 4)) {
            ui::Form::OnNextModal([&](ui::Form& d) {
                ok &= SalvaJanela(d, pasta + QStringLiteral("/product_description_window.png"));
                static_cast<TF_ProdutosDetalheDescricao&>(d).B_Sair->Click();
            });
            IdiomasDe(e).B_ModificaDescricaoClick();
        }
        // The technical-sheet lists with their demo rows: certificate, nutrition, label
        // registrations, microbiological standard, quality characteristics, product photos.
        struct Sub {
            QWidget* topo;
            std::vector<std::pair<ui::PageControl*, QWidget*>> paginas;
            const char* arquivo;
        };
        for (const Sub& s : {Sub{e.tabFiscal, {{e.Fiscal().PageControl1, e.findChild<ui::TabSheet*>(QStringLiteral("tabCertificado"))}}, "certificate_composition"},
                             Sub{e.TabFichaTecnica, {{e.Geral().pgFichaTecnica, e.findChild<ui::TabSheet*>(QStringLiteral("TabSheet19"))}}, "nutrition_table"},
                             Sub{e.TabFichaTecnica, {{e.Geral().pgFichaTecnica, e.Geral().TabGeral}, {e.Geral().pgMovimentacao, e.findChild<ui::TabSheet*>(QStringLiteral("tbsRotulo"))}},
                                 "label_registrations"},
                             Sub{e.TabFichaTecnica, {{e.Geral().pgFichaTecnica, e.findChild<ui::TabSheet*>(QStringLiteral("tabPadraoMicrobiologico"))}},
                                 "microbiological_standard"},
                             Sub{e.TabFichaTecnica, {{e.Geral().pgFichaTecnica, e.findChild<ui::TabSheet*>(QStringLiteral("tabCaracteristicasQualidade"))}},
                                 "quality_characteristics"},
                             Sub{e.TabFichaTecnica, {{e.Geral().pgFichaTecnica, e.findChild<ui::TabSheet*>(QStringLiteral("tabCaracteristicasProduto"))}}, "product_photos"}}) {
            e.PageControl2->SetActivePage(s.topo);
            for (const auto& [pc, pagina] : s.paginas) pc->SetActivePage(pagina);
            QApplication::processEvents();
            ok &= SalvaJanela(e, pasta + QStringLiteral("/product_editor_%1.png").arg(QLatin1String(s.arquivo)));
        }
        e.B_Sair->Click();
    });
    lista->grdMaterialDBTableView1->setFocus();
    lista->B_Altera->Click();

    // The look-up fields filled from product 105: "Informações Básicas", "Ficha Técnica" with
    // its inner pages "Geral" (labels and storage below it), "Comercial" › "Expedição" and
    // "Fiscal" › "EFD".
    ui::Form::OnNextModal([&](ui::Form& f) {
        auto& e = static_cast<TF_ProdutosDetalhe&>(f);
        e.resize(1000, 640);
        struct Pagina {
            QWidget* pagina;
            ui::PageControl* interno;
            QWidget* paginaInterna;
            const char* arquivo;
        };
        for (const Pagina& p : {Pagina{e.TabInformacoesBasica, nullptr, nullptr, "product_fields_basicas"},
                                Pagina{e.TabFichaTecnica, e.Geral().pgMovimentacao, e.Geral().tabEtiquetas, "product_fields_ficha_geral"},
                                Pagina{e.TabFichaTecnica, e.Geral().pgMovimentacao, e.Geral().tabEstocagem,
                                       "product_fields_ficha_geral_estocagem"},
                                Pagina{e.TabFichaTecnica, e.Geral().pgMovimentacao, e.Geral().tabTaras, "product_fields_ficha_geral_taras"},
                                Pagina{e.TabComercial, e.Comercial().pgProdutosComercial, e.Comercial().tabExpedicao,
                                       "product_fields_comercial_expedicao"},
                                Pagina{e.tabFiscal, e.Fiscal().PageControl1, e.Fiscal().tabEFD, "product_fields_fiscal_efd"}}) {
            e.PageControl2->SetActivePage(p.pagina);
            if (p.interno) p.interno->SetActivePage(p.paginaInterna);
            ok &= SalvaJanela(e, pasta + QStringLiteral("/%1.png").arg(QLatin1String(p.arquivo)));
        }
        e.B_Sair->Click();
    });
    if (!lista->Q_Produto.Locate(QStringLiteral("CODIGO_PRODUTO"), 105)) ok = false;
    lista->B_Altera->Click();

    // A blocked product selected: the block button asks for the unblock's approval, its caption
    // whole.
    if (!lista->Q_Produto.Locate(QStringLiteral("CODIGO_PRODUTO"), 103)) ok = false;
    QApplication::processEvents();
    ok &= SalvaJanela(*lista, pasta + QStringLiteral("/product_list_blocked_selected.png"));

    // The steaks sold in boxes of twelve (112): the fields the box takes from its parts dimmed,
    // still readable ("Informações Básicas": weights, volume kind and volume; "Fiscal": the
    // fiscal classification and ICMS group).
    ui::Form::OnNextModal([&](ui::Form& f) {
        auto& e = static_cast<TF_ProdutosDetalhe&>(f);
        e.resize(1000, 640);
        e.PageControl2->SetActivePage(e.TabInformacoesBasica);
        ok &= SalvaJanela(e, pasta + QStringLiteral("/product_editor_dimmed_basicas.png"));
        e.PageControl2->SetActivePage(e.tabFiscal);
        ok &= SalvaJanela(e, pasta + QStringLiteral("/product_editor_dimmed_fiscal.png"));
        e.B_Sair->Click();
    });
    if (!lista->Q_Produto.Locate(QStringLiteral("CODIGO_PRODUTO"), 112)) ok = false;
    lista->B_Altera->Click();

    // Shown read only (a login without the update right): the lists edited in place look read
    // only ("Idiomas", "Tabela Nutricional").
    banco.Permissoes(0, 1, 0);
    ui::Form::OnNextModal([&](ui::Form& f) {
        auto& e = static_cast<TF_ProdutosDetalhe&>(f);
        e.resize(1000, 640);
        e.PageControl2->SetActivePage(e.TabFichaTecnica);
        e.Geral().pgFichaTecnica->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("TabIdiomas")));
        ok &= SalvaJanela(e, pasta + QStringLiteral("/product_editor_read_only_idiomas.png"));
        e.Geral().pgFichaTecnica->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("TabSheet19")));
        ok &= SalvaJanela(e, pasta + QStringLiteral("/product_editor_read_only_nutrition.png"));
        e.B_Sair->Click();
    });
    if (!lista->Q_Produto.Locate(QStringLiteral("CODIGO_PRODUTO"), 101)) ok = false;
    lista->B_Altera->Click();
    banco.Permissoes(0, 0, 0);
    lista->Free();
    app::SetDialogScript(nullptr);
    return ok ? 0 : 1;
}
