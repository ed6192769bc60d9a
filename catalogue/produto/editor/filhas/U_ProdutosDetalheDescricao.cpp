/*
 * Edits a product's description in one language. The language is bound to the row, while the two
 * texts sit in plain edits that are compared with lidos_, the copy last read from the database.
 * FormShow loads the texts and installs OnCommit. The save button, the new button and a yes to the
 * close question all call PreparaTextos first, so the row's own columns are filled before the
 * save, and OnCommit then writes the texts.
 */
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheDescricao.h"

#include "CampoPesquisa.h"
#include "LigaPesquisa.h"
#include "app/Application.h"
#include "U_ORVEX.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "catalogue/produto/editor/filhas/RegrasFilhasProduto.h"

namespace {

const char* const SQL_PESQUISA_IDIOMA = "SELECT descricao \"Descrição\", Id_Idioma \"Código\" \n"
                                        "FROM ORVEX_PCP.IDIOMA \n"
                                        "WHERE descricao like :wordsearch ";

// Stands in both description columns of the row when the language is flagged Unicode; the typed
// texts then go through GravaTextos alone.
const QString MARCA_UNICODE = QStringLiteral("(UNICODE)");

}  // namespace

using namespace produto::montagem;
namespace regras = produto::filhas::regras;

TF_ProdutosDetalheDescricao::TF_ProdutosDetalheDescricao(produto::filhas::ContextoProduto& contexto,
                                                         produto::filhas::DadosDescricao& dados)
    : TF_ProdutosDetalheFilha(contexto.Janela(), QStringLiteral("F_ProdutosDetalheDescricao"),
                              QStringLiteral("Detalhe Descrição Produto"), dados.DS_Descricao),
      Contexto(contexto),
      Dados(dados) {
    db::DataSource& fonte = Fonte;
    QWidget* c = Campos;
    DBEdit2 = Linha(c, "Label1", "Idioma", Edita(c, "DBEdit2", &fonte, "ID_IDIOMA"), 70);
    b_idioma = BotaoPesquisa(c, "b_idioma", kDicaPesquisaFilha);
    DispoeLinhaPesquisa(c, -1, nullptr, DBEdit2, b_idioma, TextoPesquisa(c, "DBText1", &fonte, "IDIOMA", 0, false),
                        kPesquisaFilha);
    // The tuple holds the address of each member pointer, so the loop both creates the edit and
    // stores it in TntEdit1 or TntEdit2.
    for (auto [edit, nome, rotulo, legenda] :
         {std::tuple{&TntEdit1, "TntEdit1", "Label2", "Descrição"},
          std::tuple{&TntEdit2, "TntEdit2", "Label3", "Descrição Ministério"}}) {
        *edit = Linha(c, rotulo, legenda, new ui::Edit(c, QLatin1String(nome)), 460);
        // Typed text turns into capitals.
        ui::Edit* e = *edit;
        // textEdited fires for typing but not for setText, so the handler does not call itself and
        // loaded texts keep their stored case. setText moves the cursor to the end, hence the
        // saved position: b typed between A and C gives AbC with the cursor at 2, then ABC with
        // the cursor put back at 2.
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const QString m = t.toUpper();
            if (m == t) return;
            const int pos = e->cursorPosition();
            e->setText(m);
            e->setCursorPosition(pos);
        });
    }
    LigaPesquisa(
        DBEdit2, b_idioma, &fonte, QStringLiteral("ID_IDIOMA"),
        [] { return AbrePesquisa(Simples(SQL_PESQUISA_IDIOMA, ValorPesquisa::Dialogo, true)); },
        [this](QObject* s) { DBEdit2Exit(s); });
    resize(620, 200);
}

void TF_ProdutosDetalheDescricao::FormShow() {
    db::DataSet& ds = *Fonte.GetDataSet();
    TF_ProdutosDetalheFilha::FormShow();
    const regras::TextosDescricao t = regras::LeTextos(Contexto.Banco(),
                                                       ds.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value(),
                                                       ds.FieldByName(QStringLiteral("ID_PRODUTO_PCP")).Value(),
                                                       ds.FieldByName(QStringLiteral("ID_IDIOMA")).Value());
    // Must be set together with the edits, or an untouched window would count as changed in
    // TextosAlterados.
    lidos_ = t;
    TntEdit1->setText(t.descricao);
    TntEdit2->setText(t.ministerio);
    // The texts are written in the save's transaction, after the row, in the form the row's own
    // language asks for (whichever way the save came: the save button, new, the close question).
    OnCommit = [this](bool excluindo) {
        if (excluindo) return;
        db::DataSet& d = *Fonte.GetDataSet();
        db::Database& banco = Contexto.Banco();
        // The language comes from the row being committed and its flag is looked up again, so the
        // form written does not depend on unicode_.
        const QVariant idioma = d.FieldByName(QStringLiteral("ID_IDIOMA")).Value();
        regras::TextosDescricao novos;
        novos.descricao = TntEdit1->text();
        novos.ministerio = TntEdit2->text();
        // lidos_ must still hold the earlier texts here; it is replaced only after the write.
        regras::GravaTextos(banco, d.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value(),
                            d.FieldByName(QStringLiteral("ID_PRODUTO_PCP")).Value(), idioma,
                            regras::IdiomaUnicode(banco, idioma), novos, &lidos_);
        // The next save of this window compares with what this one stored, and the texts
        // written are no longer changes for the close question.
        lidos_ = regras::LeTextos(banco, d.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value(),
                                  d.FieldByName(QStringLiteral("ID_PRODUTO_PCP")).Value(), idioma);
    };
}

// Replaces the baseline and the edits together, so typed texts give way to the stored ones.
void TF_ProdutosDetalheDescricao::DepoisDeReler() {
    db::DataSet& ds = *Fonte.GetDataSet();
    lidos_ = regras::LeTextos(Contexto.Banco(), ds.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value(),
                              ds.FieldByName(QStringLiteral("ID_PRODUTO_PCP")).Value(),
                              ds.FieldByName(QStringLiteral("ID_IDIOMA")).Value());
    TntEdit1->setText(lidos_.descricao);
    TntEdit2->setText(lidos_.ministerio);
}

// The language's flag decides what the row's own columns hold; the texts follow in OnCommit.
void TF_ProdutosDetalheDescricao::PreparaTextos() {
    ExecutaOnExit();
    db::DataSet& ds = *Fonte.GetDataSet();
    unicode_ = regras::IdiomaUnicode(Contexto.Banco(), DBEdit2->text());
    // Typing in the plain edits does not touch the row, so it is put into edit here even when only
    // a text changed. If that is refused, the columns stay as they were.
    if (Fonte.Edit()) {
        ds.FieldByName(QStringLiteral("DESCRICAO")).SetValue(unicode_ ? MARCA_UNICODE : TntEdit1->text());
        ds.FieldByName(QStringLiteral("DESCRICAO_MINISTERIO")).SetValue(unicode_ ? MARCA_UNICODE : TntEdit2->text());
    }
}

// The comparison is exact, so a trailing space counts as a change; a null and an empty QString are
// equal.
bool TF_ProdutosDetalheDescricao::TextosAlterados() const {
    return TntEdit1->text() != lidos_.descricao || TntEdit2->text() != lidos_.ministerio;
}

// The texts are bound to no field, so the base's close question does not see them: changed
// texts are asked about here, and a "Sim" saves them as the save button does.
void TF_ProdutosDetalheDescricao::FormClose(ui::CloseAction& action) {
    if (!TextosAlterados() || NO_Update || Consultando() || !MainTable) {
        TF_ProdutosDetalheFilha::FormClose(action);
        return;
    }
    // This path does not call the base's FormClose, so one answer covers both the texts and the
    // row.
    const int r = app::MessageDlg(PerguntaGravacao(), app::MsgType::Confirmation, app::mbYesNoCancel);
    if (r == app::mrYes) {
        PreparaTextos();
        Grava();  // a failure keeps the window open
    } else if (r == app::mrNo) {
        // Row and edits go back together; a second close then finds no changed texts.
        Cancela();
        TntEdit1->setText(lidos_.descricao);  // dropped, as the row's own changes are
        TntEdit2->setText(lidos_.ministerio);
    } else {
        action = ui::CloseAction::None;
    }
}

// The columns have to be filled before the base saves, or the row would be stored with its earlier
// descriptions.
void TF_ProdutosDetalheDescricao::B_GravaClick() {
    PreparaTextos();
    TF_ProdutosDetalheFilha::B_GravaClick();
}

void TF_ProdutosDetalheDescricao::B_NovoClick() {
    PreparaTextos();
    TF_ProdutosDetalheFilha::B_NovoClick();
}

// Refreshes the language name shown beside the code. Outside insert and edit it returns, so just
// passing through the edit changes nothing.
void TF_ProdutosDetalheDescricao::DBEdit2Exit(QObject*) {
    db::DataSet& ds = *Fonte.GetDataSet();
    if (ds.State() != db::DataSetState::Insert && ds.State() != db::DataSetState::Edit) return;
    ds.FieldByName(QStringLiteral("IDIOMA"))
        .SetValue(BuscaCampo(QStringLiteral("ORVEX_PCP.IDIOMA"), QStringLiteral("descricao"), QStringLiteral("id_idioma"),
                             {}, ds.FieldByName(QStringLiteral("ID_IDIOMA")).Value()));
}
