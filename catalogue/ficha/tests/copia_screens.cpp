// Renders the copy windows and the technical-sheet list offscreen to PNG files: the product copy
// dialog with its origin confirmed, the sheet list with two sheets marked, the sheet copy dialog,
// the bulk replacement window with the sheets of a component, and the first page of the marked
// sheets' tree print (its PDF through pdftoppm), on a test database with the suites' sheets.
//
//   orvex_copia_screens <folder>      (needs the private cluster: ORVEX_PGHOST)
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <cstdio>

#include "CatalogoTeste.h"
#include "Telas.h"
#include "catalogue/ficha/U_FichaTecnica.h"
#include "catalogue/ficha/U_FichaTecnicaCopiar.h"
#include "catalogue/ficha/U_FichaTecnicaManutencao.h"
#include "catalogue/produto/U_ProdutosCopiar.h"
#include "report/Report.h"

int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    const QString pasta = PastaDasTelas(argc, argv, "orvex_copia_screens");
    if (pasta.isEmpty()) return 2;
    CatalogoTeste banco;
    if (!banco.Abre()) return SemBancoDeTeste("copia_screens");
    app::SetDialogScript(&banco.script);
    FichasTecnicas(banco);
    banco.Exec("INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, "
               "codigo_unidade_medida, id_ficha_tecnica) VALUES (1, 700, 700, 'LINGUICA CALABRESA', 'KG', 1), "
               "(2, 701, 701, 'LINGUICA TOSCANA', 'KG', 1)");
    bool ok = true;
    {
        auto* d = ui::Form::Create<TF_ProdutosCopiar>(nullptr, QStringLiteral("Produtos"));
        d->edt_CodigoOrigem->SetValue(700);
        app::Guard([&] { d->edt_CodigoOrigemExit(); });
        d->adjustSize();
        ok &= SalvaJanela(*d, pasta + "/produtos_copiar.png");
        d->Free();
    }
    {
        auto* l = ui::Form::Create<TF_FichaTecnica>();
        l->MainTable.SQL.Add(QStringLiteral("ORDER BY CODIGO_FICHA_TECNICA"));
        l->Show();
        for (int codigo : {1, 3}) {
            l->MainTable.Locate(QStringLiteral("CODIGO_FICHA_TECNICA"), codigo);
            l->MarcaImprimir();
        }
        ok &= SalvaJanela(*l, pasta + "/ficha_tecnica_lista.png");
        const QString pdf = pasta + "/ficha_tecnica_arvore.pdf";
        ui::Form::OnNextModal([&](ui::Form& f) {
            l->ppReport1.ExportPdf(pdf);
            f.SetModalResult(app::mrCancel);
        });
        // The list's own listing comes first; only the sheets' tree is pictured here.
        report::Report::SetPreviewHandler([](report::Report&, QWidget*) {});
        app::Guard([&] { l->B_PrintClick(); });
        report::Report::SetPreviewHandler(nullptr);
        const int r = QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                                     QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                                     QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                                                                     pasta + "/ficha_tecnica_arvore"});
        ok &= r == 0;
        QFile::remove(pdf);
        std::printf("%s\n", qPrintable(pasta + "/ficha_tecnica_arvore.png"));

        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& c = static_cast<TF_FichaTecnicaCopiar&>(f);
            c.EdDescricaoNovaFicha->setText(QStringLiteral("MISTURA FORTE"));
            ok &= SalvaJanela(f, pasta + "/ficha_tecnica_copiar.png");
            f.SetModalResult(app::mrCancel);
        });
        app::Guard([&] { l->B_Pesquisa_PrincipalClick(); });
        l->Free();
    }
    {
        auto* w = ui::Form::Create<TF_FichaTecnicaManutencao>();
        w->Show();
        w->edtMaterialOrigem->SetValue(2);
        app::Guard([&] { w->edtMaterialOrigemExit(); });
        w->edtMaterialDestino->SetValue(3);
        app::Guard([&] { w->edtMaterialDestinoExit(); });
        w->Seleciona(TF_FichaTecnicaManutencao::Selecao::Todos);
        ok &= SalvaJanela(*w, pasta + "/ficha_tecnica_manutencao.png");
        w->Free();
    }
    app::SetDialogScript(nullptr);
    return ok ? 0 : 1;
}
