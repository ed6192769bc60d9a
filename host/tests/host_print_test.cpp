// orvex-host --print without a display: every layout, those that show the preview first
// among them, writes the invoice to the output asked for and the program ends.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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

    // Runs the host without a display; false when it did not end in time.
    bool Run(const QStringList& args, int& rc, QByteArray& err) {
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PGHOST"), env.value(QStringLiteral("ORVEX_PGHOST")));
        // The host logs in as a site's would: an ordinary login of the application role.
        env.insert(QStringLiteral("PGUSER"), QString::fromStdString(db().login()));
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(ORVEX_HOST),
                   QStringList{QStringLiteral("--database"), QString::fromStdString(db().name())} + args);
        if (!host.waitForStarted()) return false;
        if (!host.waitForFinished(20000)) {
            host.kill();
            host.waitForFinished();
            return false;
        }
        rc = host.exitCode();
        err = host.readAllStandardError();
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

}  // namespace
