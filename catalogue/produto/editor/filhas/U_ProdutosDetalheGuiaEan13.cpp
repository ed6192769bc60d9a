/*
 * Edits one bar code of a product for a company, together with the standard it follows. The
 * company's exit handler does two jobs: it shows the company's name and, on a new row, proposes
 * the product's main bar code. FormShow calls that handler itself, so both happen as the window
 * opens. The chosen standard decides which keys the bar code edit accepts, and its text is handed
 * to the data class through a callback.
 */
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheGuiaEan13.h"

#include "CampoPesquisa.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "catalogue/produto/editor/filhas/RegrasFilhasProduto.h"
#include "db/OneRow.h"

#include <QPointer>

namespace {

// The codes are text because UI stands among the numbers. The leading zero in GTIN-08 keeps the
// sort right: as text, GTIN-8 would come after GTIN-14.
const char* const SQL_PADRAO = R"(SELECT CODIGO, DESCRICAO
  FROM (SELECT '8' CODIGO, 'GTIN-08' DESCRICAO FROM DUAL
        UNION ALL SELECT '12', 'GTIN-12' FROM DUAL
        UNION ALL SELECT '13', 'GTIN-13' FROM DUAL
        UNION ALL SELECT '14', 'GTIN-14' FROM DUAL
        UNION ALL SELECT 'UI', 'Uso Interno' FROM DUAL) P
 ORDER BY DESCRICAO)";

const char* const SQL_PESQUISA_EMPRESA = "Select codigo_empresa \"Codigo\", razao_social \"Razão social\"\n"
                                         "FROM orvex_fis.empresa\n"
                                         "WHERE razao_social like :wordsearch ";

// Runs inside EXISTS, so several matching rows still give a single one, as ReadZeroOrOneRow
// expects.
const char* const SQL_EMPRESA_TEM_CODIGO = R"(SELECT 1 FROM ORVEX_VEN.PRODUTO_EAN P 
WHERE P.CODIGO_EAN = :CODIGO_EAN
AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA)";

}  // namespace

using namespace produto::montagem;

TF_ProdutosDetalheGuiaEan13::TF_ProdutosDetalheGuiaEan13(produto::filhas::ContextoProduto& contexto,
                                                         produto::filhas::DadosEan13& dados)
    : TF_ProdutosDetalheFilha(contexto.Janela(), QStringLiteral("F_ProdutosDetalheGuiaEan13"), QStringLiteral("Detalhes GTIN"), dados.DS_EAN13),
      Contexto(contexto),
      Dados(dados) {
    db::DataSource& fonte = Fonte;
    Q_padrao.Name = QStringLiteral("Q_padrao");
    Q_padrao.SQL.SetText(QString::fromUtf8(SQL_PADRAO));
    QWidget* c = Campos;
    DBEdit1 = Linha(c, "Label1", "Código Empresa", Edita(c, "DBEdit1", &fonte, "CODIGO_EMPRESA"), 70);
    b_idioma = BotaoPesquisa(c, "b_idioma", kDicaPesquisaFilha);
    // A plain label and not a bound text: DBEdit1Exit fills it by lookup.
    Label4 = new QLabel(c);
    Label4->setObjectName(QStringLiteral("Label4"));
    DispoeLinhaPesquisa(c, -1, nullptr, DBEdit1, b_idioma, Label4, kPesquisaFilha);
    DBEdit2 = Linha(c, "Label2", "Empresa", Edita(c, "DBEdit2", &fonte, "EMPRESA"), 300);
    DBEdit3 = Linha(c, "Label3", "Código Barras", Edita(c, "DBEdit3", &fonte, "CODIGO_EAN"), 180);
    DBLookupComboBox1 = Linha(c, "Label5", "Padrão", Combo(c, "DBLookupComboBox1", &fonte, "PADRAO", &DS_padrao, "CODIGO"), 160);

    // F3 and the button search the companies; the chosen code runs the company's exit.
    LigaPesquisa(
        DBEdit1, b_idioma, &fonte, QStringLiteral("CODIGO_EMPRESA"),
        [] { return AbrePesquisa(Simples(SQL_PESQUISA_EMPRESA, ValorPesquisa::Dialogo, true, 1)); },
        [this](QObject* s) { DBEdit1Exit(s); });
    // Setting the key to a null QChar swallows it. The standard is read from the combo at each key
    // press, so a new choice counts at once.
    DBEdit3->OnKeyPress = [this](QObject*, QChar& tecla) {
        if (!produto::filhas::regras::TeclaGtinAceita(DBLookupComboBox1->KeyValue().toString(), tecla)) tecla = QChar();
    };
    // The list shows the text of the standard chosen here.
    Dados.TextoPadrao = [janela = QPointer<TF_ProdutosDetalheGuiaEan13>(this)] {
        // The callback is held by the data class, so it may be called after this window is gone;
        // the QPointer is null by then and the text comes back empty, as it does for a hidden
        // window.
        return janela && janela->isVisible() ? janela->TextoPadrao() : QString();
    };
    resize(560, 220);
}

void TF_ProdutosDetalheGuiaEan13::FormShow() {
    db::DataSet& ds = *Fonte.GetDataSet();
    // The exit handler judges by the edit's text whether there is a company, so the text is set
    // from the row before the call.
    DBEdit1->setText(ds.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsString());
    DBEdit1Exit(DBEdit1);
    TF_ProdutosDetalheFilha::FormShow();
    Q_padrao.Close();
    Q_padrao.Open();
    DBLookupComboBox1->RefreshList();
}

void TF_ProdutosDetalheGuiaEan13::DBEdit1Exit(QObject*) {
    db::DataSet& ds = *Fonte.GetDataSet();
    const QVariant empresa = ds.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
    if (DBEdit1->text().trimmed().isEmpty()) {
        Label4->clear();
    } else {
        Label4->setText(BuscaCampo(QStringLiteral("ORVEX_FIS.Empresa"), QStringLiteral("Razao_Social"),
                                   QStringLiteral("Codigo_empresa"), {}, empresa)
                            .toString());
    }
    // The label above is refreshed in every state; the proposal below is for new rows only.
    if (ds.State() != db::DataSetState::Insert) return;
    // A company that does not have the product's main bar code yet starts with it; a code
    // already typed stays (the company edit is left again after the code was typed).
    const QString principal = Contexto.Produto().FieldByName(QStringLiteral("CODIGO_BARRA")).AsString();
    if (principal.isEmpty() || !ds.FieldByName(QStringLiteral("CODIGO_EAN")).AsString().isEmpty()) return;
    // A null company is passed as a null parameter, which equals no stored company, so no row is
    // found and the main code is proposed.
    const bool tem = db::ReadZeroOrOneRow(Contexto.Banco(),
                                          QStringLiteral("SELECT 1 WHERE EXISTS (") + QString::fromUtf8(SQL_EMPRESA_TEM_CODIGO) + u')',
                                          {{QStringLiteral("CODIGO_EAN"), principal},
                                           {QStringLiteral("CODIGO_EMPRESA"), empresa.isNull() ? QVariant() : QVariant(empresa.toDouble())}})
                         .has_value();
    if (!tem) ds.FieldByName(QStringLiteral("CODIGO_EAN")).SetValue(principal);
}

// Gives the text shown, such as GTIN-13, and not the key 13 stored in the row.
QString TF_ProdutosDetalheGuiaEan13::TextoPadrao() const { return DBLookupComboBox1->currentText(); }
