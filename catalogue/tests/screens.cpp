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
#include "catalogue/U_Produtos.h"
#include "catalogue/U_ProdutosDetalhe.h"

namespace {

// The window as the user sees it, under a title bar with its caption.
bool Salva(QWidget& w, const QString& arquivo) {
    QApplication::processEvents();
    const QPixmap janela = w.grab();
    const int barra = 26;
    QPixmap p(janela.width() + 2, janela.height() + barra + 1);
    p.fill(QColor(120, 128, 140));
    QPainter g(&p);
    QLinearGradient fundo(0, 0, 0, barra);
    fundo.setColorAt(0, QColor(70, 110, 165));
    fundo.setColorAt(1, QColor(45, 82, 135));
    g.fillRect(QRect(1, 1, janela.width(), barra - 1), fundo);
    QFont f = QApplication::font();
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(10, 1, janela.width() - 20, barra - 1), Qt::AlignVCenter | Qt::AlignLeft, w.windowTitle());
    g.drawText(QRect(10, 1, janela.width() - 20, barra - 1), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("✕"));
    g.drawPixmap(1, barra, janela);
    g.end();
    if (!p.save(arquivo, "PNG")) {
        std::fprintf(stderr, "screens: could not write %s\n", qPrintable(arquivo));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(arquivo), p.width(), p.height());
    return true;
}

// Every demo script, in name order.
bool CarregaDemo(PGconn* c) {
    QDir pasta(QStringLiteral(ORVEX_SOURCE_DIR "/db/demo"));
    for (const QString& nome : pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(pasta.filePath(nome));
        if (!f.open(QIODevice::ReadOnly)) return false;
        PGresult* r = PQexec(c, f.readAll().constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok) std::fprintf(stderr, "screens: %s: %s\n", qPrintable(nome), PQresultErrorMessage(r));
        PQclear(r);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvex_catalogue_screens <folder>\n");
        return 2;
    }
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(pasta);
    CatalogoTeste banco;
    if (!banco.Abre()) {
        std::printf("screens: ORVEX_PGHOST is not set, nothing rendered\n");
        return 0;
    }
    banco.Exec(QStringLiteral("DELETE FROM orvex.config_orvex"));  // the demo brings its own
    if (!CarregaDemo(banco.Sessao())) return 1;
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
    ok &= Salva(*lista, pasta + QStringLiteral("/product_list.png"));

    // The editor on the first product, one picture per top-level page.
    ui::Form::OnNextModal([&](ui::Form& f) {
        auto& e = static_cast<TF_ProdutosDetalhe&>(f);
        e.resize(1000, 640);
        for (int i = 0; i < e.PageControl2->PageCount(); ++i) {
            e.PageControl2->SetActivePageIndex(i);
            ok &= Salva(e, pasta + QStringLiteral("/product_editor_%1_%2.png")
                                       .arg(i + 1)
                                       .arg(e.PageControl2->Pages(i)->objectName().toLower()));
        }
        e.B_Sair->Click();
    });
    lista->grdMaterialDBTableView1->setFocus();
    lista->B_Altera->Click();
    lista->Free();
    app::SetDialogScript(nullptr);
    return ok ? 0 : 1;
}
