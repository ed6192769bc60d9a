// Renders the technical-sheet windows offscreen to PNG files: the tree editor with a sheet of
// three levels and its components expanded, the item window on a material item and the process
// window, on a test database with the suites' sheets.
//
//   orvex_ficha_tecnica_screens <folder>      (needs the private cluster: ORVEX_PGHOST)
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <cstdio>

#include "CatalogoTeste.h"
#include "Telas.h"
#include "catalogue/ficha/U_FichaTecnicaDetalhe.h"


int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    const QString pasta = PastaDasTelas(argc, argv, "orvex_ficha_tecnica_screens");
    if (pasta.isEmpty()) return 2;
    TestBanco banco;
    if (!banco.Abre()) return SemBancoDeTeste("ficha_tecnica_screens");
    app::DialogScript script;
    app::SetDialogScript(&script);
    FichasTecnicas(banco);
    banco.Exec("INSERT INTO orvex_pcp.ficha_tecnica_processo VALUES (1, 1, 1, 1, 1, 0, 0, 0), (2, 1, 2, 2, 0, 1, 0, 1)");
    bool ok = true;
    {
        TFichaTecnicaDados dados;
        dados.AbreFicha(1);
        auto* w = ui::Form::Create<TF_FichaTecnicaDetalhe>(dados);
        ui::Form::OnNextModal([&](ui::Form& f) {
            for (int i = 0; i < w->TreeList1->topLevelItemCount(); ++i)
                static_cast<ui::TreeNode*>(w->TreeList1->topLevelItem(i))->Expand(true);
            w->TreeList1->SetSelected(w->TreeList1->Item(7));
            ok &= SalvaJanela(f, pasta + "/ficha_tecnica_detalhe.png");
            // The item window on FARINHA, as "Altera Item" opens it.
            ui::Form::OnNextModal([&](ui::Form& item) {
                ok &= SalvaJanela(item, pasta + "/ficha_tecnica_detalhe_item.png");
                // Where it opens: centred over the editor.
                ok &= SalvaTela({&f, &item}, pasta + "/ficha_tecnica_detalhe_item_sobre_editor.png");
                item.SetModalResult(app::mrCancel);
            });
            w->TreeList1->SetSelected(w->TreeList1->Item(7));
            app::Guard([&] { w->b_ModificaItemClick(); });
            ui::Form::OnNextModal([&](ui::Form& processo) {
                ok &= SalvaJanela(processo, pasta + "/ficha_tecnica_detalhe_processo.png");
                processo.SetModalResult(app::mrCancel);
            });
            w->Q_Processo.Last();
            app::Guard([&] { w->b_ModificaProcessoClick(); });
            f.SetModalResult(app::mrCancel);
        });
        w->AlteraRegistro(dados.MainTable);
        w->Free();
    }
    app::SetDialogScript(nullptr);
    return ok ? 0 : 1;
}
