#include "Library.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryFile>
#include <QMetaObject>
#include <cstdio>
#include <libpq-fe.h>

#include "C_PesquisaGlobal.h"
#include "C_PesquisaGlobal2.h"
#include "C_PesquisaGlobal5.h"
#include "C_PesquisaGlobal5Report.h"
#include "U_Erro.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "app/Modal.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "report/Report.h"

QPointer<QWidget> F_Produtos;

namespace shell {

std::function<QDateTime()> RelogioLocal = [] { return QDateTime::currentDateTime(); };

namespace {
bool started = false;
bool quitHooked = false;

// A shared window made at start-up, hidden, owned by the application object.
template <class T>
T* Cria() {
    T* janela = ui::Form::Create<T>();
    ApplicationObject::Instance().Own(janela);
    return janela;
}
// Frees a shared window, its reference cleared first.
template <class T>
void Libera(T*& referencia) {
    if (!referencia) return;
    T* janela = referencia;
    referencia = nullptr;
    ApplicationObject::Instance().Release(janela);
    janela->Free();
}
}  // namespace

ApplicationObject& ApplicationObject::Instance() {
    static ApplicationObject a;
    return a;
}

void ApplicationObject::Own(QObject* obj) { owned_.emplace_back(obj); }

void ApplicationObject::Release(QObject* obj) {
    owned_.erase(std::remove_if(owned_.begin(), owned_.end(), [obj](const QPointer<QObject>& p) { return !p || p == obj; }),
                 owned_.end());
}

void ApplicationObject::FreeAll() {
    auto owned = std::move(owned_);
    owned_.clear();
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        if (*it) delete it->data();
}

bool Started() { return started; }

// Without a display the module's messages go to the standard error stream and take their
// default answer (ORVEX_DIALOGS=terminal): a host running unattended is never blocked.
void UseTerminalDialogs() {
    static app::DialogScript script(app::DialogScript::Use::Terminal);  // a modal window waits for its user
    script.onShow = [](const app::ShownMessage& m) {
        std::fprintf(stderr, "[%s] %s\n", m.caption.toLocal8Bit().constData(), m.text.toLocal8Bit().constData());
        script.shown.clear();
    };
    app::SetDialogScript(&script);
    // A report's preview becomes a PDF file (ORVEX_REPORT_PDF, else one in the temporary
    // folder); its path goes to the standard error stream.
    report::Report::SetPreviewHandler([](report::Report& r, QWidget*) {
        QString arquivo = qEnvironmentVariable("ORVEX_REPORT_PDF");
        if (arquivo.isEmpty()) {
            // A file of its own in the temporary folder (unique name, the user's only), never a
            // name another user could have placed there first.
            QTemporaryFile f(QDir::temp().filePath(QStringLiteral("orvex-relatorio-XXXXXX.pdf")));
            f.setAutoRemove(false);
            if (!f.open()) throw orvex::Exception(QStringLiteral("Não foi possível criar o arquivo do relatório."));
            arquivo = f.fileName();
        }
        r.ExportPdf(arquivo);
        std::fprintf(stderr, "[relatório] %s\n", arquivo.toLocal8Bit().constData());
    });
}

void EnsureStarted() {
    if (started || !QApplication::instance()) return;
    if (qgetenv("ORVEX_DIALOGS") == "terminal") UseTerminalDialogs();
    // The grid and editor controls need no start-up of their own.
    // Shared instances, each owned by the application object.
    F_PesquisaGlobal = Cria<TF_PesquisaGlobal>();
    F_PesquisaGlobal2 = Cria<TF_PesquisaGlobal2>();
    F_PesquisaGlobal5 = Cria<TF_PesquisaGlobal5>();
    F_PesquisaGlobal5Report = Cria<TF_PesquisaGlobal5Report>();
    ApplicationObject::Instance().Own(CriaJanelaErro());
    DataModule_Library = new TDataModule_Library();
    ApplicationObject::Instance().Own(DataModule_Library);
    orvex::Formats().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    if (!quitHooked) {
        quitHooked = true;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { FinalizaAplicacao(); });
    }
    started = true;
}

void SincronizaSessao(PGconn* handle) {
    // Without an open session of the host the module would fall back on a connection of its
    // own: refused before anything changes.
    if (!handle || PQstatus(handle) != CONNECTION_OK)
        throw orvex::Exception(QStringLiteral("O sistema não entregou uma sessão de banco de dados aberta. "
                                              "A sessão não foi sincronizada."));
    EnsureStarted();
    if (!DataModule_Library) throw orvex::Exception(QStringLiteral("O módulo não foi iniciado."));
    app::Application::Instance().CreateHandle();
    if (F_Erro) F_Erro->InstalaTratador();
    db::Database& d = DataModule_Library->Database1;
    d.CloseDataSets();
    d.Close();
    d.SetHandle(handle);
    // The ended sessions' rows cleared, then the parameters read and deleted: one round trip.
    const QString params = CarregaParametrosSessaoDepoisDe(QStringLiteral("SELECT orvex_sessao.limpa_sessoes_encerradas()"));
    d.SetHandle(nullptr);
    d.Params.SetText(params);
    d.SetHandle(handle);
    bool ok = false;
    int language = d.Params.Value(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    // A value no language has (0, -1, 4) is the default too, never the previous session's.
    const int idiomas = int(DataModule_Library->siLangDispatcher_Main.LangNames().size());
    if (!ok || language < 1 || language > idiomas) language = 1;
    DataModule_Library->siLangDispatcher_Main.SetActiveLanguage(language);
}

void Finaliza() {
    // F_PesquisaGlobal5Report stays with the application object until it goes.
    Libera(F_PesquisaGlobal);
    Libera(F_PesquisaGlobal2);
    Libera(F_PesquisaGlobal5);
    if (F_Erro) {
        F_Erro->RemoveTratador();
        ApplicationObject::Instance().Release(F_Erro);
        LiberaJanelaErro();
    }
    if (DataModule_Library) {
        TDataModule_Library* dm = DataModule_Library;
        DataModule_Library = nullptr;
        ApplicationObject::Instance().Release(dm);
        // The host's session stays the host's: forget the handle before freeing.
        dm->Database1.CloseDataSets();
        dm->Database1.SetHandle(nullptr);
        delete dm;
    }
    started = false;
}

void FinalizaAplicacao() {
    if (F_Erro) F_Erro->RemoveTratador();
    // Everything the application object owns goes, the newest first (a product list before the
    // shared windows and the data module it uses); the references to the shared ones are
    // cleared with them, so that a LibExit after the event loop finds nothing left to free.
    const QPointer<QObject> p1(F_PesquisaGlobal), p2(F_PesquisaGlobal2), p5(F_PesquisaGlobal5),
        relatorio(F_PesquisaGlobal5Report), dados(DataModule_Library);
    if (DataModule_Library) DataModule_Library->Database1.CloseDataSets();
    ApplicationObject::Instance().FreeAll();
    if (!p1) F_PesquisaGlobal = nullptr;
    if (!p2) F_PesquisaGlobal2 = nullptr;
    if (!p5) F_PesquisaGlobal5 = nullptr;
    if (!relatorio) F_PesquisaGlobal5Report = nullptr;
    if (!dados) DataModule_Library = nullptr;
    started = false;
}

bool RelogioDivergente(const QDateTime& servidor, const QDateTime& local) {
    constexpr qint64 limite = 3LL * 3600 * 1000;  // 0.125 day
    const qint64 diff = local.msecsTo(servidor);  // server minus local
    return diff > limite || diff < -limite;
}

void ExibeFormProdutos(QWidget* form, bool modal) {
    const QDateTime servidor = DataHoraServidor();
    if (!modal) {
        form->show();
        return;
    }
    if (RelogioDivergente(servidor, RelogioLocal()))
        app::MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                        app::MsgType::Warning, app::mbOK);
    else
        app::ShowModal(form);
    ApplicationObject::Instance().Release(form);
    if (F_Produtos == form) F_Produtos = nullptr;
    delete form;
}

}  // namespace shell
