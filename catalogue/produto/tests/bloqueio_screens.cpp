// Renders the block-reason dialog offscreen to PNG files, on a test database with the demo
// data: the dialog opened from the product list on an unblocked product with a reason typed,
// and the reason search it opens (F3).
//
//   orvex_bloqueio_screens <folder>      (needs the private cluster: ORVEX_PGHOST)
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "C_PesquisaGlobal5.h"
#include "CatalogoTeste.h"
#include "Telas.h"
#include "catalogue/produto/U_Motivo_Bloqueio.h"
#include "catalogue/produto/U_Produtos.h"
#include "orvex_testdb/paths.h"

int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    const QString pasta = PastaDasTelas(argc, argv, "orvex_bloqueio_screens");
    if (pasta.isEmpty()) return 2;
    CatalogoTeste banco;
    if (!banco.TestBanco::Abre()) return SemBancoDeTeste("bloqueio_screens");
    if (!CarregaDemo(banco.Superusuario(), banco.Sessao(), QString::fromUtf8(orvex::testdb::SourceDir()))) return 1;
    banco.Direitos(true, true);
    banco.Workflow(true);
    app::DialogScript script;
    app::SetDialogScript(&script);
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5();
    bool ok = true;

    auto lista = CriaJanela<TF_Produtos>();
    lista->Show();
    QApplication::processEvents();
    if (!lista->Q_Produto.Locate(QStringLiteral("ATIVO"), QStringLiteral("D"))) return 1;
    ui::Form::OnNextModal([&](ui::Form& f) {
        auto& d = static_cast<TF_Motivo_Bloqueio&>(f);
        ui::Form::OnNextModal([&](ui::Form& pesquisa) {
            pesquisa.resize(560, 300);
            ok &= SalvaJanela(pesquisa, pasta + QStringLiteral("/block_reason_search.png"));
            F_PesquisaGlobal5->Query->Locate(F_PesquisaGlobal5->Query->FieldAt(0).FieldName(), 2);
            F_PesquisaGlobal5->B_OK->Click();
        });
        d.btnMotivo->Click();
        ok &= SalvaJanela(d, pasta + QStringLiteral("/block_reason_dialog.png"));
        d.B_Cancela->Click();
    });
    lista->b_bloquear->Click();
    lista.reset();
    delete F_PesquisaGlobal5;
    app::SetDialogScript(nullptr);
    return ok && script.shown.empty() ? 0 : 1;
}
