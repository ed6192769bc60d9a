// Renders the base windows offscreen to PNG files: the companies list, the company record
// window, the error window and the accounting-inconsistency dialog, on a test database with
// the demo companies.
//
//   orvex_screens <folder>      (needs the private cluster: ORVEX_PGHOST)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTimer>
#include <QTest>
#include <cstdio>
#include <libpq-fe.h>

#include "Telas.h"
#include "TestBanco.h"
#include "U_DemoEmpresa.h"
#include "U_Erro.h"
#include "app/Application.h"
#include "db/Query.h"
#include "orvex_testdb/paths.h"


// Draws each window in the same way: a handler is registered with OnNextModal, then an action
// opens the modal window, and the handler saves its picture and ends it so that main can go on.
// The handlers share one result flag, so a failed picture lets the later ones be drawn but makes
// the exit code 1. The demo companies must be loaded first, and the error window must be installed
// before the two exceptions are handed to the application.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvex_screens <folder>\n");
        return 2;
    }
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(pasta);
    TestBanco banco;
    if (!banco.Abre()) {
        std::printf("screens: ORVEX_PGHOST is not set, nothing rendered\n");
        return 0;
    }
    if (!ExecutaArquivo(banco.Superusuario(), QString::fromStdString(orvex::testdb::SourcePath("/db/demo/00_empresas.sql")))) return 1;
    app::DialogScript script;
    app::SetDialogScript(&script);
    bool ok = true;

    // The list and, from it, the record window of the first company.
    auto* lista = ui::Form::Create<TF_DemoEmpresas>();
    ui::Form::OnNextModal([&](ui::Form& f) {
        ok &= SalvaJanela(f, pasta + QStringLiteral("/list_window.png"));
        // Nested because the record window opens while the list is still up. B_Altera's click
        // comes back once B_Sair has closed the record, and only then is the list closed.
        ui::Form::OnNextModal([&](ui::Form& r) {
            // The cast is unchecked: it relies on B_Altera opening a TF_DemoEmpresa.
            auto& w = static_cast<TF_DemoEmpresa&>(r);
            w.edtNomeFantasia->setFocus();
            ok &= SalvaJanela(r, pasta + QStringLiteral("/record_window.png"));
            w.B_Sair->Click();
        });
        lista->B_Altera->Click();
        lista->B_Sair->Click();
    });
    lista->ShowModal();
    lista->Free();

    // The error window, translating a broken unique key.
    CriaJanelaErro()->InstalaTratador();
    try {
        db::Query q;
        // Code 1 already belongs to a demo company, so the insert breaks the key and its exception
        // reaches the catch below.
        q.SQL.Add(QStringLiteral("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'OUTRA')"));
        q.ExecSQL();
    } catch (const std::exception& e) {
        ui::Form::OnNextModal([&](ui::Form& f) {
            ok &= SalvaJanela(f, pasta + QStringLiteral("/error_window.png"));
            f.SetModalResult(app::mrOk);
        });
        app::Application::Instance().HandleException(e);
    }

    // The accounting inconsistencies.
    banco.Exec(QStringLiteral(
        "CALL pkg_inconsistencia_contabil.registra_inconsistencia(1, '2024-03-04 09:12', 'NFE-000120-1', 'NFE', '120', "
        "'Centro de custo 4.01.002 inativo na data do lançamento')"));
    banco.Exec(QStringLiteral(
        "CALL pkg_inconsistencia_contabil.registra_inconsistencia(1, '2024-03-05 10:40', 'NFE-000123-1', 'NFE', '123', "
        "'Conta contábil não encontrada para o CFOP 1101 e a natureza 12')"));
    banco.Exec(QStringLiteral(
        "CALL pkg_inconsistencia_contabil.registra_inconsistencia(2, '2024-03-05 16:05', 'DUP-000877-2', 'DUP', '877', "
        "'Histórico padrão 310 sem conta de contrapartida')"));
    ui::Form::OnNextModal([&](ui::Form& f) {
        f.resize(885, 360);
        ok &= SalvaJanela(f, pasta + QStringLiteral("/inconsistency_window.png"));
        f.SetModalResult(app::mrOk);
    });
    // Built by hand, with no failing statement behind it: the CTB_ONLINE text is what leads to the
    // inconsistency dialog instead of the plain error window.
    app::Application::Instance().HandleException(orvex::Exception(QStringLiteral("ORA-20001: CTB_ONLINE")));
    // Released only after the last exception has been handled.
    LiberaJanelaErro();
    app::SetDialogScript(nullptr);
    return ok ? 0 : 1;
}
