// Renders the family list and the family editor offscreen to PNG files, on a test database with
// the demo families: the list, the editor on its page of defaults, and the editor opened to
// complete a family that lacks its EFD type, line, ICMS group and volume kind.
//
//   orvex_familia_screens <folder>      (needs the private cluster: ORVEX_PGHOST)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <libpq-fe.h>

#include "CatalogoTeste.h"
#include "Telas.h"
#include "catalogue/familia/U_Familia.h"
#include "catalogue/familia/U_Familia_Detalhe.h"
#include "orvex_testdb/paths.h"


int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    const QString pasta = PastaDasTelas(argc, argv, "orvex_familia_screens");
    if (pasta.isEmpty()) return 2;
    CatalogoTeste t;
    // The demo rows bring their own companies and settings.
    if (!t.TestBanco::Abre()) return SemBancoDeTeste("familia_screens");
    t.CriaPesquisas();
    for (const char* arquivo : {"/db/demo/00_empresas.sql", "/db/demo/20_produtos.sql", "/db/demo/40_produtos_catalogo.sql",
                                 "/db/demo/43_familias.sql"}) {
        QFile f(QString::fromUtf8(orvex::testdb::SourceDir()) + QLatin1String(arquivo));
        if (!f.open(QIODevice::ReadOnly) || !ExecutaScript(t.Superusuario(), f.readAll())) return 1;
    }
    t.Inicio();
    bool ok = true;

    auto lista = CriaJanela<TF_Familia>();
    lista->show();
    ok &= SalvaConteudo(*lista, pasta + QStringLiteral("/family_list.png"));

    // The editor on the page of defaults of the first family.
    TF_Familia_Detalhe& e = *lista->F_Familia_Detalhe;
    lista->Q_Familia.Locate(QStringLiteral("CODIGO_FAMILIA"), 10);
    ui::Form::OnNextModal([&](ui::Form& f) {
        e.PageControl1->SetActivePage(e.tabInformacoesIniciais);
        ok &= SalvaConteudo(f, pasta + QStringLiteral("/family_editor.png"));
        e.B_Sair->Click();
    });
    lista->B_Altera->Click();
    lista.reset();

    // Completion of Miúdos, from a list that is never shown.
    auto outra = CriaJanela<TF_Familia>();
    ui::Form::OnNextModal([&](ui::Form& f) {
        ok &= SalvaConteudo(f, pasta + QStringLiteral("/family_completion.png"));
        outra->F_Familia_Detalhe->B_Sair->Click();
    });
    outra->ValidarAbrirModoEdicao(50);
    outra.reset();

    t.Fim();
    return ok ? 0 : 1;
}
