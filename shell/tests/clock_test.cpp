// The server-clock check before the product catalogue is shown modally.
#include <QPointer>
#include <QWidget>

#include "Library.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "orvex_testdb/gtest.h"

namespace {

// An eighth of a day is 86400 / 8 = 10800 seconds, and the limit itself still counts as agreeing:
// 10800 passes and 10801 differs, in both directions.
TEST(ClockCheck, LimitIsAnEighthOfADayEitherWay) {
    const QDateTime s(QDate(2024, 6, 1), QTime(12, 0, 0));
    struct Case {
        qint64 localMinusServerSecs;
        bool differs;
    };
    for (const Case c : {Case{0, false}, Case{10800, false}, Case{-10800, false}, Case{10801, true}, Case{-10801, true},
                         Case{86400, true}}) {
        EXPECT_EQ(shell::RelogioDivergente(s, s.addSecs(c.localMinusServerSecs)), c.differs) << c.localMinusServerSecs;
    }
}

class ShowCatalogue : public orvex::testdb::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // When the base class skipped or failed, there may be no connection to hand over.
        if (IsSkipped() || HasFailure()) return;
        shell::EnsureStarted();
        DataModule_Library->Database1.Close();
        DataModule_Library->Database1.SetHandle(conn());
        app::SetDialogScript(&script);
    }
    void TearDown() override {
        // The script is a member of the fixture, so the pointer to it is withdrawn before the
        // fixture dies. The local clock is global as well and would otherwise stay faked for later
        // tests.
        app::SetDialogScript(nullptr);
        shell::RelogioLocal = [] { return QDateTime::currentDateTime(); };
    }
    app::DialogScript script;
};

// The local clocks of these tests are set from the server's, so that they agree or differ
// whatever the machine's own clock and time zone.
TEST_F(ShowCatalogue, ModalRefusedWhenClocksDifferAndWindowFreed) {
    // The server's time is read once, when the lambda is made; one day more is far beyond the
    // three-hour limit.
    shell::RelogioLocal = [agora = DataHoraServidor()] { return agora.addDays(1); };
    // A QPointer turns null when its widget is deleted, which is how the test sees that the
    // refused window was freed.
    QPointer<QWidget> w = new QWidget;
    F_Produtos = w;
    shell::ExibeFormProdutos(w, true);
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].text, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    EXPECT_EQ(script.shown[0].type, app::MsgType::Warning);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(F_Produtos.isNull());
}

TEST_F(ShowCatalogue, ModalShownWhenClocksAgreeThenFreed) {
    shell::RelogioLocal = [agora = DataHoraServidor()] { return agora; };
    QPointer<QWidget> w = new QWidget;
    bool wasVisible = false;
    // Runs while the window is modal and closes it, so that ExibeFormProdutos can return.
    script.AnswerModal([&](QWidget& shown) {
        wasVisible = &shown == w.data() && shown.isVisible();
        shown.close();
    });
    shell::ExibeFormProdutos(w, true);
    EXPECT_TRUE(wasVisible);
    EXPECT_TRUE(script.shown.empty());
    EXPECT_TRUE(w.isNull());
}

TEST_F(ShowCatalogue, NotModalIsShownWhateverTheClock) {
    shell::RelogioLocal = [agora = DataHoraServidor()] { return agora.addDays(1); };
    auto* w = new QWidget;
    shell::ExibeFormProdutos(w, false);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(script.shown.empty());
    // A window shown without a modal loop is not freed by the call, so the test deletes it.
    delete w;
}

TEST_F(ShowCatalogue, ServerQueryFailureLeavesWindowAlive) {
    db().connection().exec("select 1");
    // With no adopted handle and a server name that leads nowhere, reading the server's clock has
    // to open a connection and fails. The exception leaves the window to its caller.
    DataModule_Library->Database1.SetHandle(nullptr);
    DataModule_Library->Database1.Params.Assign({QStringLiteral("SERVER NAME=host=/nonexistent dbname=x")});
    QPointer<QWidget> w = new QWidget;
    EXPECT_THROW(shell::ExibeFormProdutos(w, true), db::DatabaseError);
    EXPECT_FALSE(w.isNull());
    delete w;
}

}  // namespace
