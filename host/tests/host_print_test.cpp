// orvex-host --print without a display: every layout, those that show the preview first
// among them, writes the invoice to the output asked for and the program ends, with an exit
// status that tells whether it printed.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "orvex_testdb/cutting_proxy.h"
#include "orvex_testdb/gtest.h"
#include "orvex_testdb/paths.h"

namespace {

class HostPrint : public orvex::testdb::DatabaseTest {
protected:
    static void SetUpTestSuite() {
        DatabaseTest::SetUpTestSuite();
        if (!TestDatabase::available()) return;
        const QDir demo(QString::fromStdString(orvex::testdb::SourcePath("/db/demo")));
        for (const QString& name : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(demo.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + name.toStdString());
            db().superuser().exec(f.readAll().toStdString());
        }
    }
    using TestDatabase = orvex::testdb::TestDatabase;

    // Runs the host without a display; false when it did not end in time. With `proxy` the host
    // reaches the server through it (and so does every connection the module opens from the
    // host's parameters).
    bool Run(const QStringList& args, int& rc, QByteArray& err, QByteArray* out = nullptr, int msecs = 20000,
             const orvex::testdb::CuttingProxy* proxy = nullptr) {
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PGHOST"), env.value(QStringLiteral("ORVEX_PGHOST")));
        if (proxy) {
            env.insert(QStringLiteral("PGHOST"), QStringLiteral("127.0.0.1"));
            env.insert(QStringLiteral("PGPORT"), QString::number(proxy->port()));
            env.insert(QStringLiteral("PGSSLMODE"), QStringLiteral("disable"));
            env.insert(QStringLiteral("PGGSSENCMODE"), QStringLiteral("disable"));
        }
        // The host logs in as a site's would: an ordinary login of the application role.
        env.insert(QStringLiteral("PGUSER"), QString::fromStdString(db().login()));
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(ORVEX_HOST),
                   QStringList{QStringLiteral("--database"), QString::fromStdString(db().name())} + args);
        if (!host.waitForStarted()) return false;
        if (!host.waitForFinished(msecs)) {
            host.kill();
            host.waitForFinished();
            return false;
        }
        rc = host.exitCode();
        err = host.readAllStandardError();
        if (out) *out = host.readAllStandardOutput();
        return true;
    }
};

TEST_F(HostPrint, WithoutADisplayEveryLayoutWritesWhatWasAskedForAndEnds) {
    struct Case {
        const char* exportName;
        int invoice;
    };
    const Case cases[] = {{"ex_imprime_nota_entrada_marvesta", 1110},
                          {"ex_imprime_nota_entrada_tornaleza", 1111},
                          {"ex_imprime_nota_entrada_calverim", 1112},
                          {"ex_imprime_nota_entrada_ambrenta", 1001},
                          {"ex_imprime_nota_entrada_ambrenta_sertano", 1002}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exportName);
        const QString file = dir.filePath(QString::fromLatin1(c.exportName) + QStringLiteral(".txt"));
        int rc = -1;
        QByteArray err;
        ASSERT_TRUE(Run({QStringLiteral("--print"), QString::fromLatin1(c.exportName), QStringLiteral("--invoice"),
                         QString::number(c.invoice), QStringLiteral("--output"), QStringLiteral("texto:") + file},
                        rc, err))
            << "the host did not end";
        EXPECT_EQ(rc, 0) << err.toStdString();
        QFile printed(file);
        ASSERT_TRUE(printed.open(QIODevice::ReadOnly)) << "nothing written";
        EXPECT_GT(printed.size(), 100);
    }
    // a preview as the output cannot be shown: refused, and the program ends
    int rc = -1;
    QByteArray err;
    ASSERT_TRUE(Run({QStringLiteral("--print"), QStringLiteral("ex_imprime_nota_entrada_calverim"),
                     QStringLiteral("--invoice"), QStringLiteral("1112"), QStringLiteral("--output"),
                     QStringLiteral("preview")},
                    rc, err))
        << "the host did not end";
    EXPECT_EQ(rc, 2);
    EXPECT_TRUE(err.contains("no display")) << err.toStdString();
}

// The terminal demo offers every print export of the module's list, in the list's order, and
// prints a demo invoice through each.
TEST_F(HostPrint, TerminalDemoOffersEveryPrintExportOfTheListAndPrintsThroughEach) {
    const QStringList listed = {
#define ORVEX_EXPORTACAO_IMPRESSAO(exportacao, rotina, dono) QStringLiteral(#exportacao),
#include "printing/ExportacoesImpressao.def"
#undef ORVEX_EXPORTACAO_IMPRESSAO
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int rc = -1;
    QByteArray err, out;
    ASSERT_TRUE(Run({QStringLiteral("--terminal"), QStringLiteral("--save"), dir.path()}, rc, err, &out, 120000))
        << "the host did not end";
    ASSERT_EQ(rc, 0) << err.toStdString();
    const QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'));
    const qsizetype first = lines.indexOf(QStringLiteral("== Print exports offered: %1").arg(listed.size()));
    ASSERT_GE(first, 0) << out.toStdString();
    QStringList offered;
    for (qsizetype i = first + 1; i < lines.size() && lines[i].startsWith(QLatin1String("   ")); ++i)
        offered << lines[i].trimmed();
    EXPECT_EQ(offered, listed);
    for (const QString& name : listed)
        EXPECT_TRUE(out.contains(("== " + name + " of invoice ").toUtf8())) << name.toStdString();
    EXPECT_FALSE(out.contains("error:")) << out.toStdString();
    // Qt's notes about the offscreen platform are no part of what the demo tells
    EXPECT_FALSE(err.contains("propagateSizeHints")) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral(" print calls through %1 of the %1 print exports").arg(listed.size()).toUtf8()))
        << out.toStdString();
}

// The exit status tells whether the invoice reached the output: a layout that refuses and a
// layout that hands the invoice to a sister layout both end with the silent abort, and only
// the second has printed.
TEST_F(HostPrint, ExitStatusTellsWhetherTheInvoiceWasPrinted) {
    struct Case {
        const char* what;
        const char* exportName;
        const char* invoice;
        int rc;
        bool printed;
        const char* told;  // on standard error
        bool reachedTheLayout = false;
    };
    const Case cases[] = {
        {"printed", "ex_imprime_nota_entrada_ambrenta", "1001", 0, true, ""},
        {"printed by the sister layout", "ex_imprime_nota_entrada_ambrenta", "1002", 0, true, ""},
        {"refused: more items than the form takes", "ex_imprime_nota_entrada_ambrenta", "1101", 1, false,
         "A nota possui mais itens que o permitido!", true},
        {"not found by the layout", "ex_ImpressaoNotaEntradaLindorel", "1201", 1, false,
         "Nota Fiscal não encontrada para impressão.", true},
        {"not in the host's list", "ex_imprime_nota_entrada_ambrenta", "999999", 1, false, "invoice 999999 not found"},
        {"not a number", "ex_imprime_nota_entrada_ambrenta", "abc", 2, false, "--invoice takes"},
        {"no number", "ex_imprime_nota_entrada_ambrenta", "", 2, false, "--invoice takes"},
        {"not a whole number", "ex_imprime_nota_entrada_ambrenta", "1001.5", 2, false, "--invoice takes"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = dir.filePath(QStringLiteral("%1.txt").arg(++n));
        int rc = -1;
        QByteArray err;
        ASSERT_TRUE(Run({QStringLiteral("--print"), QString::fromLatin1(c.exportName), QStringLiteral("--invoice"),
                         QString::fromLatin1(c.invoice), QStringLiteral("--output"), QStringLiteral("texto:") + file},
                        rc, err))
            << "the host did not end";
        EXPECT_EQ(rc, c.rc) << err.toStdString();
        EXPECT_EQ(QFile::exists(file), c.printed);
        EXPECT_TRUE(err.contains(c.told)) << err.toStdString();
        if (c.reachedTheLayout) {
            EXPECT_TRUE(err.contains("orvex-host: nothing was printed")) << err.toStdString();
        }
    }
}

// The invoice list cannot be read: held by another session's lock past the wait limit (the
// host's session sets a shorter one), or the host's backend ended while it waits: the host
// ends with status 1 and the reason on standard error, never an abort. A database that cannot
// be reached ends it with status 3.
TEST_F(HostPrint, ADatabaseFailureEndsWithItsReason) {
    const QStringList print{QStringLiteral("--print"), QStringLiteral("ex_imprime_nota_entrada_ambrenta"),
                            QStringLiteral("--invoice"), QStringLiteral("1001"), QStringLiteral("--output"),
                            QStringLiteral("texto")};
    struct Case {
        const char* what;
        bool terminate;
    };
    for (const Case c : {Case{"locked past the limit", false}, Case{"backend terminated", true}}) {
        SCOPED_TRACE(c.what);
        // Another program of the host holds the table (the module's login may not lock it so).
        auto lock = db().connect_superuser();
        lock.exec("BEGIN");
        lock.exec("LOCK TABLE orvex_mat.nota_entrada IN ACCESS EXCLUSIVE MODE");
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PGHOST"), env.value(QStringLiteral("ORVEX_PGHOST")));
        env.insert(QStringLiteral("PGUSER"), QString::fromStdString(db().login()));
        env.insert(QStringLiteral("PGOPTIONS"), c.terminate ? QStringLiteral("-c lock_timeout=15000")
                                                            : QStringLiteral("-c lock_timeout=300"));
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(ORVEX_HOST),
                   QStringList{QStringLiteral("--database"), QString::fromStdString(db().name())} + print);
        ASSERT_TRUE(host.waitForStarted());
        if (c.terminate) {
            // The host's backend, once it waits for the lock.
            std::optional<std::string> pid;
            for (int i = 0; i < 200 && !pid; ++i) {
                pid = db().superuser().scalar(
                    "SELECT pid FROM pg_stat_activity WHERE application_name = 'orvex-host' AND wait_event_type = 'Lock'");
                if (!pid) host.waitForFinished(50);
            }
            ASSERT_TRUE(pid) << "the host never waited for the lock";
            db().superuser().exec("SELECT pg_terminate_backend(" + *pid + ", 5000)");
        }
        const bool ended = host.waitForFinished(20000);
        lock.exec("ROLLBACK");
        if (!ended) host.kill();
        ASSERT_TRUE(ended) << "the host did not end";
        const QByteArray err = host.readAllStandardError();
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(host.exitCode(), 1) << err.toStdString();
        EXPECT_FALSE(err.contains("terminate called")) << err.toStdString();
        const QByteArray reason = c.terminate ? "connection" : "O registro está sendo alterado";
        EXPECT_TRUE(err.contains("orvex-host: ") && err.contains(reason)) << err.toStdString();
    }
    int rc = -1;
    QByteArray err;
    ASSERT_TRUE(Run(print + QStringList{QStringLiteral("--database"), QStringLiteral("orvex_nao_existe")}, rc, err));
    EXPECT_EQ(rc, 3) << err.toStdString();
    EXPECT_TRUE(err.contains("orvex-host: cannot connect")) << err.toStdString();
}

// A numbered print whose commit's answer the network lost (a proxy cuts the host's connection at
// the numbering's COMMIT): what the host says and how it ends agree with what another session
// then finds stored. Committed: printed with its number, exit 0, the loss said. Cut before the
// COMMIT reached the server: nothing numbered, nothing printed, exit 1. The server unreachable
// after the cut: the outcome cannot be known, nothing printed, exit 4, with what to check.
TEST_F(HostPrint, ANumberedPrintWhoseCommitAnswerIsLostTellsWhatHappened) {
    using Cut = orvex::testdb::CuttingProxy::Cut;
    struct Case {
        const char* what;
        Cut cut;
        bool refuseAfter;
        int rc;
        bool printed;
        bool numbered;
        const char* told;
    };
    const Case cases[] = {
        {"commit passed on, its answer lost", Cut::AfterCommit, false, 0, true, true,
         "marcada como impressa, mas a conexão com o banco de dados foi perdida logo depois"},
        {"cut before the commit", Cut::BeforeCommit, false, 1, false, false, "não foi numerada nem marcada como impressa"},
        {"server unreachable after the cut", Cut::AfterCommit, true, 4, false, true,
         "não é possível saber se a nota foi numerada"},
    };
    orvex::testdb::CuttingProxy proxy;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().superuser().exec(
            "UPDATE orvex_mat.nota_entrada SET uso_interno = NULL, nota_entrada = NULL WHERE sequencial_nota_entrada = 1201");
        const QString file = dir.filePath(QStringLiteral("cut%1.txt").arg(++n));
        proxy.Arm(c.cut, c.refuseAfter);
        int rc = -1;
        QByteArray err;
        ASSERT_TRUE(Run({QStringLiteral("--print"), QStringLiteral("ex_imprime_nota_entrada_felmora"), QStringLiteral("--invoice"),
                         QStringLiteral("1201"), QStringLiteral("--output"), QStringLiteral("texto:") + file},
                        rc, err, nullptr, 30000, &proxy))
            << "the host did not end";
        EXPECT_TRUE(proxy.HasCut());
        EXPECT_EQ(rc, c.rc) << err.toStdString();
        EXPECT_EQ(QFile::exists(file), c.printed) << err.toStdString();
        EXPECT_TRUE(err.contains(c.told)) << err.toStdString();
        EXPECT_FALSE(err.contains("nothing was printed") && c.printed) << err.toStdString();
        const std::string marca = db().connect().scalar(
            "SELECT coalesce(uso_interno, '-') || ':' || coalesce(nota_entrada::text, '-') FROM orvex_mat.nota_entrada "
            "WHERE sequencial_nota_entrada = 1201").value();
        EXPECT_EQ(marca != "-:-", c.numbered) << marca;
        if (c.printed) {
            // The number printed is the number stored.
            QFile printed(file);
            ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
            const std::string numero = marca.substr(marca.find(':') + 1);
            EXPECT_TRUE(printed.readAll().contains(QByteArray::fromStdString(numero))) << numero;
        }
    }
}

}  // namespace
