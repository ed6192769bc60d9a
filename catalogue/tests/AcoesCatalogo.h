#pragma once
// The catalogue's user actions, one after another on the demo rows, each with the round trips it
// cost (db::RoundTrips before and after) and the most it may cost: the list opened through
// Ex_F_Produtos up to its first portion shown, a search by description, the editor opened on
// one product, one changed field saved, the close question answered "Sim", a product copy
// answered "Não", a block with a reason (two PDFs of the sheet attached) and the sheet report's
// PDF. Shared by the round-trip test (catalogue.viagens_tests) and the benchmark
// (bench/viagens), which runs them through a delaying proxy, so that both count the same work.
// The session must have the demo rows, company 1 and both product rights.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "Library.h"
#include "app/Application.h"
#include "catalogue/produto/U_Motivo_Bloqueio.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/U_ProdutosCopiar.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "catalogue/relatorio/RelatorioFichaTecnica.h"
#include "core/Exceptions.h"
#include "db/Database.h"
#include "ui/Form.h"

extern "C" void Ex_F_Produtos(void*, bool modal);

namespace acoes {

struct Medida {
    QString acao;
    long viagens = 0;
    int teto = 0;       // the most round trips the action may cost (what it costs now)
    int meta = 0;       // what it should cost: the least that shows or saves the same
    double segundos = 0;
    QString erro;        // the action failed: why
    QStringList comandos;  // the statement of each round trip (its first line)
    long outra = 0;        // the count of Catalogo::OutraContagem over the action (a proxy's)
};

// Keeps the statement of each round trip while it lives.
class Rastro {
public:
    explicit Rastro(QStringList& comandos) {
        db::ObserveRoundTrips([&comandos](const char* sql) {
            QString t = QString::fromUtf8(sql).simplified();
            comandos << (t.size() > 1600 ? t.left(1600) + QStringLiteral("...") : t);
        });
    }
    ~Rastro() { db::ObserveRoundTrips({}); }
};

class Catalogo {
public:
    static constexpr size_t kAcoes = 8;
    // The demo products the actions work on: the editor's (with its languages and bar codes) and
    // the one copied, blocked and printed (the sausage with its three-level sheet).
    static constexpr int kProdutoEditor = 101;
    static constexpr int kProduto = 201;

    explicit Catalogo(app::DialogScript& script) : script_(script) {}
    ~Catalogo() {
        if (lista_) lista_->Free();
    }

    // Every action once, in order; each one's count, time and failure.
    std::vector<Medida> Todas() {
        std::vector<Medida> m;
        m.push_back(Mede(QStringLiteral("Ex_F_Produtos, first portion"), 2, 2, [&] { AbreLista(); }));
        m.push_back(Mede(QStringLiteral("search by description"), 1, 1, [&] { Pesquisa(QStringLiteral("LINGUI")); }));
        Pesquisa(QString());
        Editor(m);
        m.push_back(Mede(QStringLiteral("product copy"), 3, 3, [&] { Copia(); }, [&] {
            VaiAoProduto();
            QTest::mouseMove(lista_->btnCopiar);
        }));
        m.push_back(Mede(QStringLiteral("block with a reason (two PDFs)"), 4, 4, [&] { Bloqueia(); }, [&] {
            VaiAoProduto();
            QTest::mouseMove(lista_->b_bloquear);
        }));
        m.push_back(Mede(QStringLiteral("technical-sheet report PDF"), 2, 2, [&] { Pdf(); }, [&] { VaiAoProduto(); }));
        return m;
    }

    TF_Produtos* Lista() const { return lista_; }
    // Another count taken over each action besides the module's (a proxy's round trips).
    std::function<long()> OutraContagem;
    // Called as each action starts and as it ends, with its name (a proxy's server time).
    std::function<void(const QString&)> AntesDeCada, DepoisDeCada;

private:
    app::DialogScript& script_;
    TF_Produtos* lista_ = nullptr;
    bool naoFechou_ = false;

    long Outra() const { return OutraContagem ? OutraContagem() : 0; }
    void Antes(const QString& acao) const {
        if (AntesDeCada) AntesDeCada(acao);
    }
    void Depois(const QString& acao) const {
        if (DepoisDeCada) DepoisDeCada(acao);
    }

    // Paints what is waiting to be painted (a real session's event loop runs between a user's
    // steps).
    static void Pinta() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // `preparo`, when given, is what the user does before the action (the row chosen, the pointer
    // brought to the button). What is waiting to be painted then (the earlier action's, the
    // preparation's) is painted before the clock starts, and the action's own painting (the list
    // as the action left it) before the clock stops: each action pays for its own paint alone.
    // `pinta` false: an action inside a modal window's loop whose next step the window's loop
    // must not run first (the save closes the editor once its loop has the control, and the close
    // question is asked of that close).
    Medida Mede(const QString& acao, int teto, int meta, const std::function<void()>& f,
                const std::function<void()>& preparo = {}, bool pinta = true) {
        if (preparo) preparo();
        if (pinta) Pinta();
        Medida m{acao, 0, teto, meta, 0, {}, {}};
        Rastro rastro(m.comandos);
        script_.Clear();
        db::Database::ForgetObserved();  // the user's click comes after the host had the control
        const long outraAntes = Outra();
        const long antes = db::RoundTrips();
        Antes(acao);
        QElapsedTimer t;
        t.start();
        try {
            f();
        } catch (const orvex::Exception& e) {
            m.erro = app::DescribeInFull(e);
        }
        if (pinta) Pinta();
        m.segundos = double(t.nsecsElapsed()) / 1e9;
        Depois(acao);
        m.viagens = db::RoundTrips() - antes;
        m.outra = Outra() - outraAntes;
        for (const app::ShownMessage& s : script_.shown)
            if (s.type == app::MsgType::Error || s.type == app::MsgType::Warning)
                m.erro += (m.erro.isEmpty() ? QString() : QStringLiteral(" | ")) + s.text;
        return m;
    }

    void AbreLista() {
        Ex_F_Produtos(nullptr, false);
        lista_ = dynamic_cast<TF_Produtos*>(::F_Produtos.data());
        if (!lista_) throw orvex::Exception(QStringLiteral("the product list did not open"));
        QApplication::processEvents();
        if (!lista_->Q_Produto.Active()) throw orvex::Exception(QStringLiteral("the product list is not loaded"));
    }
    void Pesquisa(const QString& texto) {
        lista_->ComboBox1->setCurrentText(QStringLiteral("Produto"));
        lista_->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
        lista_->Word_Search->setText(texto);
        QTest::mouseClick(lista_->btnLocalizar, Qt::LeftButton);
    }
    void VaiAoProduto(int codigo = kProduto) {
        if (!lista_->Q_Produto.Locate(QStringLiteral("CODIGO_PRODUTO"), codigo))
            throw orvex::Exception(QStringLiteral("product %1 is not listed").arg(codigo));
    }
    // The editor's open, a save of one changed field and the close question answered "Sim".
    void Editor(std::vector<Medida>& m) {
        VaiAoProduto(kProdutoEditor);
        // The list shows the row (and the cleared search before it) before the user clicks:
        // that paint is the move's, not the editor's, and the button's press would do it.
        Pinta();
        long antes = db::RoundTrips();
        QElapsedTimer t;
        bool aberto = false;
        QStringList comandos;
        auto rastro = std::make_unique<Rastro>(comandos);
        long outraAntes = 0;
        const QString abreEditor = QStringLiteral("editor open on one product");
        const QString nomeSim = QStringLiteral("close question, \"Sim\"");
        ui::Form::OnNextModal([&](ui::Form& f) {
            aberto = true;
            rastro.reset();
            Medida abre{abreEditor, db::RoundTrips() - antes, 1, 2, double(t.nsecsElapsed()) / 1e9, {}, comandos};
            Depois(abreEditor);
            abre.outra = Outra() - outraAntes;
            m.push_back(abre);
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            m.push_back(Mede(QStringLiteral("save one changed field"), 2, 3, [&] {
                e.MainTable->Edit();
                e.MainTable->FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("GRAVADA"));
                app::Guard([&] { e.B_Grava->Click(); });
            }, {}, false));
            script_.Clear();
            e.MainTable->Edit();
            e.MainTable->FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("SIM AO FECHAR"));
            script_.Answer(app::mrYes);
            comandos.clear();
            rastro = std::make_unique<Rastro>(comandos);
            db::Database::ForgetObserved();
            outraAntes = Outra();
            antes = db::RoundTrips();
            Antes(nomeSim);
            t.restart();
            e.B_Sair->Click();
            // The question comes once the modal loop runs: the editor closes after the save.
            QTimer::singleShot(5000, &e, [&e, this] {
                if (!e.isVisible()) return;
                naoFechou_ = true;
                script_.Answer(app::mrNo);
                if (e.MainTable->State() != db::DataSetState::Browse) e.MainTable->Cancel();
                e.SetModalResult(app::mrCancel);
            });
        });
        db::Database::ForgetObserved();
        outraAntes = Outra();
        antes = db::RoundTrips();
        Antes(abreEditor);
        t.start();
        QTest::mouseClick(lista_->B_Altera, Qt::LeftButton);
        rastro.reset();
        if (!aberto) {
            m.push_back(Medida{abreEditor, 0, 1, 2, 0, QStringLiteral("did not open"), {}});
            return;
        }
        Pinta();  // the list as the close left it
        Medida sim{nomeSim, db::RoundTrips() - antes, 3, 3, double(t.nsecsElapsed()) / 1e9,
                   {}, comandos};
        Depois(nomeSim);
        sim.outra = Outra() - outraAntes;
        if (naoFechou_) sim.erro = QStringLiteral("the editor stayed open");
        for (const app::ShownMessage& s : script_.shown)
            if (s.type == app::MsgType::Error || s.type == app::MsgType::Warning)
                sim.erro += (sim.erro.isEmpty() ? QString() : QStringLiteral(" | ")) + s.text;
        m.push_back(sim);
    }
    void Copia() {
        bool aberto = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            aberto = true;
            auto& d = dynamic_cast<TF_ProdutosCopiar&>(f);
            d.edt_CodigoOrigemExit();
            script_.Answer(app::mrNo);
            app::Guard([&] { d.SpeedButton2Click(); });
            if (d.isVisible()) d.SetModalResult(app::mrCancel);
        });
        QTest::mouseClick(lista_->btnCopiar, Qt::LeftButton);
        if (!aberto) throw orvex::Exception(QStringLiteral("the copy dialog did not open"));
    }
    void Bloqueia() {
        bool aberto = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            aberto = true;
            auto& d = dynamic_cast<TF_Motivo_Bloqueio&>(f);
            d.edtMotivo->SetValue(1);
            QTest::mouseClick(d.B_OK, Qt::LeftButton);
        });
        app::Guard([&] { lista_->b_bloquear->Click(); });
        if (!aberto) throw orvex::Exception(QStringLiteral("the reason dialog did not open"));
    }
    void Pdf() {
        RelatorioFichaTecnica r;
        r.gerarPDF(lista_->Q_Produto.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value(), ltPD);
    }
};

}  // namespace acoes
