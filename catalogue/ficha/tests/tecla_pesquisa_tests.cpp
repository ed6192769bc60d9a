// F3 in the code edits of the sheet copy, the bulk replacement and the process window opens
// the search only while it may run: the button enabled and shown, the edit not read-only. Each
// window's own key handler is given F3 with the button's click counted.
#include <QTest>

#include "CatalogoTeste.h"
#include "catalogue/ficha/U_FichaTecnicaCopiar.h"
#include "catalogue/ficha/U_FichaTecnicaDetalheProcesso.h"
#include "catalogue/ficha/U_FichaTecnicaManutencao.h"

namespace {

// Puts the edit and its button in the state named, gives F3 to `tecla` and tells whether the
// button was clicked; the key is swallowed then, and only then.
bool Pesquisou(QWidget* edit, ui::SpeedButton* botao, const QString& estado, const std::function<void(int&)>& tecla) {
    int cliques = 0;
    botao->OnClick = [&cliques](QObject*) { ++cliques; };
    botao->setEnabled(estado != u"desabilitado");
    botao->setVisible(estado != u"oculto");
    if (auto* d = dynamic_cast<ui::DataControl*>(edit)) d->SetReadOnly(estado == u"leitura");
    else if (auto* l = qobject_cast<QLineEdit*>(edit)) l->setReadOnly(estado == u"leitura");
    int key = Qt::Key_F3;
    tecla(key);
    botao->OnClick = nullptr;
    if ((cliques == 1) != (key == 0)) return false;
    return cliques == 1;
}

}  // namespace

class TeclaPesquisaFichaTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
    }

    // The copy and the process window clicked whatever the button's state (the copy) or
    // while it was enabled (the process window); the replacement's two codes whatever it was.
    void f3_data() {
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("estado");
        for (const char* j : {"copiar", "manutenção origem", "manutenção destino", "processo"})
            for (const char* e : {"", "desabilitado", "oculto", "leitura"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(j), *e ? QString::fromUtf8(e)
                                                                                                : QStringLiteral("liberada"))))
                    << QString::fromUtf8(j) << QString::fromUtf8(e);
    }
    void f3() {
        QFETCH(QString, janela);
        QFETCH(QString, estado);
        bool pesquisou = false;
        if (janela == u"copiar") {
            auto d = CriaJanela<TF_FichaTecnicaCopiar>();
            pesquisou = Pesquisou(d->EdFichaOrigem, d->b_ficha, estado,
                                  [&](int& k) { d->EdFichaOrigemKeyDown(k, Qt::NoModifier); });
        } else if (janela.startsWith(u"manutenção")) {
            auto d = CriaJanela<TF_FichaTecnicaManutencao>();
            const bool origem = janela.endsWith(u"origem");
            QWidget* edit = origem ? static_cast<QWidget*>(d->edtMaterialOrigem) : d->edtMaterialDestino;
            d->SetActiveControl(edit);
            pesquisou = Pesquisou(edit, origem ? d->btnMaterial : d->btnMaterialDestino, estado,
                                  [&](int& k) { d->FormKeyDown(k, Qt::NoModifier); });
        } else {
            db::DataSource fonte;
            auto d = CriaJanela<TF_FichaTecnicaDetalheProcesso>(fonte);
            d->SetActiveControl(d->DBEdit1);
            pesquisou = Pesquisou(d->DBEdit1, d->b_PesquisaProcesso, estado,
                                  [&](int& k) { d->FormKeyDown(k, Qt::NoModifier); });
        }
        QCOMPARE(pesquisou, estado.isEmpty());
    }
};

QTEST_MAIN(TeclaPesquisaFichaTest)
#include "tecla_pesquisa_tests.moc"
