// Renders the product editor's link pages offscreen to PNG, on a test database with the demo
// data: the composition of the composed sausage (203) with its record window, the similar
// products and pallet companions of the Toscana sausage (201), and 201's change history. With
// --abas, every tab each child page makes, for both products (abas_<product>_<tab>.png): the
// pictures to compare when the pages' units change.
//
//   orvex_filhas_screens <folder> [--abas]      (needs the private cluster: ORVEX_PGHOST)
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "C_PesquisaGlobal.h"
#include "CatalogoTeste.h"
#include "Telas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheComposicao.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheComposicaoProduto.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/editor/PaginaComercial.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "orvex_testdb/paths.h"

namespace {

// The editor's child pages the suite drives.
produto::filhas::PaginaComposicao& ComposicaoDe(const TF_ProdutosDetalhe& e) {
    return e.PaginaFilha<produto::filhas::PaginaComposicao>();
}
produto::filhas::PaginaHistorico& HistoricoDe(const TF_ProdutosDetalhe& e) {
    return e.PaginaFilha<produto::filhas::PaginaHistorico>();
}

// Brings a tab forward, with every tab it stands in.
void Mostra(ui::TabSheet* aba) {
    for (QWidget* w = aba; w; w = w->parentWidget())
        if (auto* t = dynamic_cast<ui::TabSheet*>(w)) t->GetPageControl()->SetActivePage(t);
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString pasta = PastaDasTelas(argc, argv, "orvex_filhas_screens");
    if (pasta.isEmpty()) return 2;
    CatalogoTeste banco;
    if (!banco.TestBanco::Abre()) return SemBancoDeTeste("filhas_screens");
    if (!CarregaDemo(banco.Superusuario(), banco.Sessao(), QString::fromUtf8(orvex::testdb::SourceDir()))) return 1;
    banco.Direitos(true, true);
    banco.Workflow(false);
    banco.CriaPesquisas();
    app::DialogScript script;
    app::SetDialogScript(&script);
    bool ok = true;
    auto* lista = ui::Form::Create<TF_Produtos>();
    lista->Show();
    QApplication::processEvents();
    auto abre = [&](int codigo, const std::function<void(TF_ProdutosDetalhe&)>& f) {
        lista->Q_Produto.Locate(QStringLiteral("CODIGO_PRODUTO"), codigo);
        ui::Form::OnNextModal([&](ui::Form& j) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(j);
            e.resize(1000, 640);
            e.PageControl2->SetActivePage(e.TabComercial);
            f(e);
            script.Answer(app::mrNo);
            e.B_Sair->Click();
        });
        lista->B_Altera->Click();
        script.answers.clear();
    };
    if (QCoreApplication::arguments().contains(QStringLiteral("--abas"))) {
        for (int codigo : {201, 203})
            abre(codigo, [&](TF_ProdutosDetalhe& e) {
                for (const auto& pagina : e.Paginas())
                    for (ui::TabSheet* aba : pagina->Abas()) {
                        Mostra(aba);
                        ok &= SalvaJanela(e, pasta + QStringLiteral("/abas_%1_%2.png").arg(codigo).arg(aba->objectName()));
                    }
            });
        lista->Free();
        app::SetDialogScript(nullptr);
        return ok ? 0 : 1;
    }
    abre(203, [&](TF_ProdutosDetalhe& e) {
        e.Comercial().pgProdutosComercial->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("tabComposicao")));
        ok &= SalvaJanela(e, pasta + QStringLiteral("/product_composition.png"));
        ui::Form::OnNextModal([&](ui::Form& w) {
            ok &= SalvaJanela(w, pasta + QStringLiteral("/product_composition_record.png"));
            w.Close();
        });
        app::Guard([&] { ComposicaoDe(e).F_ProdutosDetalheComposicaoProduto->AlteraRegistro(ComposicaoDe(e).Composicao.Q_Composicao); });
    });
    abre(201, [&](TF_ProdutosDetalhe& e) {
        e.Comercial().pgProdutosComercial->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("tabSimilares")));
        ok &= SalvaJanela(e, pasta + QStringLiteral("/product_similar.png"));
        e.PageControl2->SetActivePage(e.findChild<ui::TabSheet*>(QStringLiteral("tabHistoricoAlteracao")));
        app::Guard([&] { HistoricoDe(e).b_executa->Click(); });
        ok &= SalvaJanela(e, pasta + QStringLiteral("/product_change_history.png"));
    });
    lista->Free();
    app::SetDialogScript(nullptr);
    return ok ? 0 : 1;
}
