/*
 * Edits one stock record of a material: its warehouse, address, unit, limits and classification.
 * The constructor binds the controls to the row and ties four of them to a search and an exit
 * handler. Three of those handlers only refresh display columns from a typed code, while the
 * address handler also turns the text into the id stored in the row and can refuse it. The
 * warehouse has to be known before the address, because both the address search and the address
 * lookup take it from the row. After a save the list is reopened to bring in the columns the
 * database supplies.
 */
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheEnderecamento.h"

#include "CampoPesquisa.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "catalogue/produto/editor/filhas/RegrasFilhasProduto.h"
#include "core/Exceptions.h"
#include "db/Campo.h"

namespace {

// The permission condition is repeated in DBEdit1Exit for typed codes; the two must stay alike, or
// a code could be offered here and then show no name.
const char* const SQL_PESQUISA_ALMOXARIFADO =
    "select Nome \"Nome\", codigo_almoxarifado \"Código\" from orvex_mat.v_almoxarifado \n"
    " WHERE Nome like :wordsearch AND orvex.permissao_empresa(codigo_empresa) = 1 order by \"Nome\"";

// Unlike the warehouse search, this one has no :wordsearch parameter, so it is opened without the
// extra arguments; the identification search works the same way.
const char* const SQL_PESQUISA_UNIDADE =
    "select descricao \"Descrição\", codigo_unidade_medida \"Código\" from orvex_mat.unidade_medida ";

const char* const SQL_PESQUISA_IDENTIFICACAO =
    "select descricao \"Descrição\", codigo_identificacao \"Código\" from orvex_mat.identificacao ";

using db::F;

}  // namespace

using namespace produto::montagem;
namespace regras = produto::filhas::regras;

// Contexto and Dados are kept as references, so both must outlive the window.
TF_ProdutosDetalheEnderecamento::TF_ProdutosDetalheEnderecamento(produto::filhas::ContextoProduto& contexto,
                                                                 produto::filhas::DadosEnderecamento& dados)
    : TF_ProdutosDetalheFilha(contexto.Janela(), QStringLiteral("F_ProdutosDetalheEnderecamento"),
                              QStringLiteral("Detalhes Endereçamento"), dados.DS_Enderecamento),
      Contexto(contexto),
      Dados(dados) {
    db::DataSource& fonte = Fonte;
    QWidget* c = Campos;
    DBEdit1 = Linha(c, "Label1", "Almoxarifado", Edita(c, "DBEdit1", &fonte, "CODIGO_ALMOXARIFADO"), 70);
    b_almoxarifado = BotaoPesquisa(c, "b_almoxarifado", kDicaPesquisaFilha);
    DispoeLinhaPesquisa(c, -1, nullptr, DBEdit1, b_almoxarifado, TextoPesquisa(c, "DBText1", &fonte, "NOME", 0, false),
                        kPesquisaFilha);
    DBEdit2 = Linha(c, "Label2", "Endereçamento", Edita(c, "DBEdit2", &fonte, "ENDERECAMENTO"), 260);
    b_enderecamento = BotaoPesquisa(c, "b_enderecamento", kDicaPesquisaFilha);
    DispoeLinhaPesquisa(c, -1, nullptr, DBEdit2, b_enderecamento, nullptr, kPesquisaFilha);
    // The unit code is text and is looked up as typed, so the edit is wrapped in Maiusculas before
    // it is laid out.
    DBEdit11 = Linha(c, "Label3", "Unidade Medida", Maiusculas(Edita(c, "DBEdit11", &fonte, "CODIGO_UNIDADE_MEDIDA")), 50);
    b_unidade = BotaoPesquisa(c, "b_unidade", kDicaPesquisaFilha);
    DispoeLinhaPesquisa(c, -1, nullptr, DBEdit11, b_unidade,
                        TextoPesquisa(c, "DBText2", &fonte, "DESCRICAO_UNIDADE_MEDIDA", 0, false), kPesquisaFilha);
    DBEdit4 = Linha(c, "Label4", "Estoque Mínimo", Edita(c, "DBEdit4", &fonte, "ESTOQUE_MINIMO"), 110);
    DBEdit5 = Linha(c, "Label5", "Estoque Máximo", Edita(c, "DBEdit5", &fonte, "ESTOQUE_MAXIMO"), 110);
    DBCheckBox1 = Linha(c, "Label6", nullptr, Marca(c, "DBCheckBox1", "Ativo", &fonte, "ATIVO"));
    DBEdit3 = Linha(c, "Label7", "Identificação", Edita(c, "DBEdit3", &fonte, "CODIGO_IDENTIFICACAO"), 70);
    b_identificacao = BotaoPesquisa(c, "b_identificacao", kDicaPesquisaFilha);
    DispoeLinhaPesquisa(c, -1, nullptr, DBEdit3, b_identificacao,
                        TextoPesquisa(c, "DBText3", &fonte, "DESCRICAO_IDENTIFICACAO", 0, false), kPesquisaFilha);
    DBRadioGroup1 = new ui::DBRadioGroup(c, QStringLiteral("DBRadioGroup1"));
    DBRadioGroup1->setTitle(QStringLiteral("Classificação"));
    DBRadioGroup1->SetItems({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
    DBRadioGroup1->SetColumns(3);
    DBRadioGroup1->Bind(&fonte, QStringLiteral("XYZ"));
    Linha(c, "Label8", nullptr, DBRadioGroup1, 200);

    LigaPesquisa(
        DBEdit1, b_almoxarifado, &fonte, QStringLiteral("CODIGO_ALMOXARIFADO"),
        [] { return AbrePesquisa(Simples(SQL_PESQUISA_ALMOXARIFADO, ValorPesquisa::Dialogo, true)); },
        [this](QObject* s) { DBEdit1Exit(s); });
    // The SQL is built at each search and not once in the constructor, because it depends on the
    // warehouse the row holds at that moment.
    LigaPesquisa(
        DBEdit2, b_enderecamento, &fonte, QStringLiteral("ENDERECAMENTO"),
        [this]() -> QVariant {
            // Without a warehouse there is nothing to search in: the user chooses it first.
            const QString sql = regras::SqlPesquisaEndereco(F(Registro(), "CODIGO_ALMOXARIFADO").Value());
            // An empty SQL text is how SqlPesquisaEndereco reports that no warehouse is given. The
            // empty QVariant returned below stands for no choice.
            if (sql.isEmpty()) {
                app::MessageDlg(QStringLiteral("Informe o almoxarifado antes do endereçamento!"), app::MsgType::Error,
                                app::mbOK);
                // On an existing row FormShow has disabled the warehouse edit, so the focus moves
                // there only while it can be typed in.
                if (ui::CanFocus(DBEdit1) && DBEdit1->isEnabled()) DBEdit1->setFocus(Qt::OtherFocusReason);
                return {};
            }
            return AbrePesquisa(PorCampo(sql, ValorPesquisa::Dialogo, 1, 1));
        },
        [this](QObject* s) { DBEdit2Exit(s); });
    LigaPesquisa(
        DBEdit11, b_unidade, &fonte, QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
        [] { return AbrePesquisa(Simples(SQL_PESQUISA_UNIDADE)); }, [this](QObject* s) { DBEdit11Exit(s); });
    LigaPesquisa(
        DBEdit3, b_identificacao, &fonte, QStringLiteral("CODIGO_IDENTIFICACAO"),
        [] { return AbrePesquisa(Simples(SQL_PESQUISA_IDENTIFICACAO)); }, [this](QObject* s) { DBEdit3Exit(s); });
    // A refused addressing puts the focus back on its edit.
    Dados.CampoEndereco = DBEdit2;
    resize(560, 330);
}

// Follows the same rule as FormShow: the warehouse edit is enabled on a new row only, so an
// existing row starts at the address.
QWidget* TF_ProdutosDetalheEnderecamento::PrimeiroCampo() {
    return Registro().State() == db::DataSetState::Insert ? static_cast<QWidget*>(DBEdit1) : DBEdit2;
}

void TF_ProdutosDetalheEnderecamento::FormShow() {
    // The warehouse is part of the key: typed on a new row only.
    const bool novo = Registro().State() == db::DataSetState::Insert;
    // Set before the base's FormShow runs, so the controls already agree with the edit
    // PrimeiroCampo picks.
    DBEdit1->setEnabled(novo);
    b_almoxarifado->setEnabled(novo);
    TF_ProdutosDetalheFilha::FormShow();
}

// The save comes first; if it raises an exception, the list is not reopened and the row being
// edited stays in place.
void TF_ProdutosDetalheEnderecamento::B_GravaClick() {
    TF_ProdutosDetalheFilha::B_GravaClick();
    // The display columns (company, names, permission) come from the database.
    Contexto.Reabre(Dados.Q_Enderecamento, produto::filhas::Chave::Material);
}

// Fills the two columns that depend on the warehouse code, and does nothing unless the row is
// being inserted or edited.
void TF_ProdutosDetalheEnderecamento::DBEdit1Exit(QObject*) {
    db::DataSet& ds = Registro();
    if (ds.State() != db::DataSetState::Insert && ds.State() != db::DataSetState::Edit) return;
    const QVariant codigo = F(ds, "CODIGO_ALMOXARIFADO").Value();
    // The name is looked up under the permission condition, the company below without it. For a
    // warehouse of a company the login may not use, the name search finds nothing while the
    // company code is still found.
    F(ds, "NOME").SetValue(BuscaCampo(QStringLiteral("Orvex_Mat.v_Almoxarifado"), QStringLiteral("nome"),
                                      QStringLiteral("codigo_almoxarifado"),
                                      QStringLiteral("orvex.permissao_empresa(codigo_empresa) = 1"), codigo));
    F(ds, "CODIGO_EMPRESA").SetValue(BuscaCampo(QStringLiteral("Orvex_Mat.Almoxarifado"), QStringLiteral("codigo_empresa"),
                                                QStringLiteral("codigo_almoxarifado"), {}, codigo));
}

// Checks the typed address against the row's warehouse, with three outcomes: an active address
// stores its id, an inactive one is refused and keeps the focus, and an unknown one is cleared.
// Spaces around the text are ignored, and an empty edit is not looked up.
void TF_ProdutosDetalheEnderecamento::DBEdit2Exit(QObject*) {
    db::DataSet& ds = Registro();
    const QString texto = DBEdit2->text().trimmed();
    if (texto.isEmpty()) return;
    const regras::Endereco e =
        regras::BuscaEndereco(Contexto.Banco(), texto, F(ds, "CODIGO_ALMOXARIFADO").Value());
    // Tested before the row is put into edit, so a refused address leaves the stored id as it was.
    // Abort ends the handler without a further message.
    if (e.achado && !e.ativo) {
        app::MessageDlg(regras::MensagemEnderecoInativo(texto), app::MsgType::Error, app::mbOK);
        if (ui::CanFocus(DBEdit2)) DBEdit2->setFocus(Qt::OtherFocusReason);
        orvex::Abort();
    }
    // The other exits give up when the row is not being edited; this one opens it, since the id
    // has to follow the text.
    if (!Fonte.Edit()) return;
    if (e.achado) {
        F(ds, "ID_ENDERECO_ALMOXARIFADO").SetValue(e.id);
        return;
    }
    app::MessageDlg(QStringLiteral("Endereçamento não cadastrado no Sistema!"), app::MsgType::Error, app::mbOK);
    // Id and text are cleared together, so the row does not keep an unknown address beside the id
    // of another one.
    F(ds, "ID_ENDERECO_ALMOXARIFADO").Clear();
    F(ds, "ENDERECAMENTO").Clear();
}

void TF_ProdutosDetalheEnderecamento::DBEdit11Exit(QObject*) {
    db::DataSet& ds = Registro();
    if (ds.State() != db::DataSetState::Insert && ds.State() != db::DataSetState::Edit) return;
    // The code is passed as a string because unit codes are text; the warehouse and identification
    // lookups pass the field's own value.
    F(ds, "DESCRICAO_UNIDADE_MEDIDA")
        .SetValue(BuscaCampo(QStringLiteral("Orvex_Mat.Unidade_Medida"), QStringLiteral("descricao"),
                             QStringLiteral("codigo_unidade_medida"), {}, F(ds, "CODIGO_UNIDADE_MEDIDA").AsString()));
}

// Refreshes the description beside the identification code. The empty fourth argument of
// BuscaCampo means no extra condition, where the warehouse name lookup passes the permission test.
void TF_ProdutosDetalheEnderecamento::DBEdit3Exit(QObject*) {
    db::DataSet& ds = Registro();
    if (ds.State() != db::DataSetState::Insert && ds.State() != db::DataSetState::Edit) return;
    F(ds, "DESCRICAO_IDENTIFICACAO")
        .SetValue(BuscaCampo(QStringLiteral("Orvex_Mat.Identificacao"), QStringLiteral("descricao"),
                             QStringLiteral("codigo_identificacao"), {}, F(ds, "CODIGO_IDENTIFICACAO").Value()));
}
