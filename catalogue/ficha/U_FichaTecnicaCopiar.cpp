/*
 * Asks for a source sheet and a new description and has the database copy the sheet. The source is
 * typed as a code or picked in the search, and both ways end in EdFichaOrigemExit, which shows its
 * description. On confirmation the code is turned into an id, the new description is checked, and
 * pkg_ficha_tecnica.copiar does the copying. A failed check aborts before that call, so nothing is
 * written.
 */
#include "catalogue/ficha/U_FichaTecnicaCopiar.h"

#include <QGridLayout>

#include "C_DetailGridBase.h"
#include "C_PesquisaGlobal5.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "core/Exceptions.h"
#include "db/Query.h"

namespace {

const char* const SqlPesquisa =
    "select /*PRG#7218*/ codigo_ficha_tecnica \"Código\", descricao \"Descrição\" from orvex_pcp.ficha_tecnica";

// The user works with the code but the procedure takes the id, so this query translates one into
// the other and also proves that the sheet exists.
const char* const SqlIdFicha = R"SQL(select /*PRG#7218*/ id_ficha_tecnica from orvex_pcp.ficha_tecnica 
 where codigo_ficha_tecnica = :codigo_ficha_tecnica )SQL";

// The length of orvex_pcp.ficha_tecnica.descricao.
constexpr int TamanhoDescricao = 200;

}  // namespace

TF_FichaTecnicaCopiar::TF_FichaTecnicaCopiar(QWidget* owner) : TFilter5(owner, QStringLiteral("F_FichaTecnicaCopiar")) {
    SetCaption(QStringLiteral("Copiar Ficha Técnica..."));
    CenterOnScreen = true;
    auto* g = new QGridLayout(Client());
    EdFichaOrigem = new ui::Edit(Client(), QStringLiteral("EdFichaOrigem"));
    EdFichaOrigem->setFixedWidth(90);
    EdFichaOrigem->OnExit = [this](QObject*) { EdFichaOrigemExit(); };
    EdFichaOrigem->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers s) { EdFichaOrigemKeyDown(key, s); };
    b_ficha = new ui::SpeedButton(Client(), QStringLiteral("b_ficha"), QStringLiteral("..."));
    b_ficha->OnClick = [this](QObject*) { b_fichaClick(); };
    lbDescricaoFicha = new QLabel(QStringLiteral("-"), Client());
    lbDescricaoFicha->setObjectName(QStringLiteral("lbDescricaoFicha"));
    lbDescricaoFicha->setMinimumWidth(260);
    EdDescricaoNovaFicha = new ui::Edit(Client(), QStringLiteral("EdDescricaoNovaFicha"));
    g->addWidget(ui::MakeLabel(Client(), QStringLiteral("lblOrigem"), QStringLiteral("Ficha Técnica Origem"), EdFichaOrigem), 0, 0);
    g->addWidget(EdFichaOrigem, 0, 1);
    g->addWidget(b_ficha, 0, 2);
    g->addWidget(lbDescricaoFicha, 0, 3);
    g->addWidget(ui::MakeLabel(Client(), QStringLiteral("lblDescricao"), QStringLiteral("Descrição"), EdDescricaoNovaFicha), 1, 0);
    g->addWidget(EdDescricaoNovaFicha, 1, 1, 1, 3);
    g->setColumnStretch(3, 1);
    setTabOrder(EdFichaOrigem, EdDescricaoNovaFicha);
}

// Without the search window the button only moves the focus. A search that returns no value leaves
// the typed code as it was.
void TF_FichaTecnicaCopiar::b_fichaClick() {
    EdFichaOrigem->setFocus();
    if (!F_PesquisaGlobal5) return;
    const QVariant v = F_PesquisaGlobal5->Open(QString::fromUtf8(SqlPesquisa), 1, 2, 3, pgWordSearch);
    if (v.isValid() && !v.isNull()) {
        EdFichaOrigem->setText(v.toString());
        // Called directly because setting the text is not leaving the field, so the description
        // would otherwise still be that of the previous code.
        EdFichaOrigemExit();
    }
}

void TF_FichaTecnicaCopiar::EdFichaOrigemKeyDown(int& key, Qt::KeyboardModifiers) {
    TeclaPesquisa(key, EdFichaOrigem, b_ficha);
}

// A code is a number; anything else names no sheet (and is never sent as one).
static bool CodigoValido(const QString& texto) {
    // Surrounding blanks are ignored: " 12 " is accepted, while "12A" and an empty text are not.
    bool ok = false;
    texto.trimmed().toDouble(&ok);
    return ok;
}

void TF_FichaTecnicaCopiar::EdFichaOrigemExit() {
    // Clears the description but keeps the typed text, so the user can correct it. No query is
    // sent.
    if (!CodigoValido(EdFichaOrigem->text())) {
        lbDescricaoFicha->setText(QString());
        return;
    }
    const QVariant d = BuscaCampo(QStringLiteral("orvex_pcp.ficha_tecnica"), QStringLiteral("descricao"),
                                  QStringLiteral("codigo_ficha_tecnica"), QString(), EdFichaOrigem->text().trimmed());
    lbDescricaoFicha->setText(d.isValid() && !d.isNull() ? d.toString() : QString());
}

void TF_FichaTecnicaCopiar::SpeedButton2Click() {
    TF_DetailGridBase::ExigeDireitos(true, false);
    // Looks the description up again, so that the question below names the sheet whose code is in
    // the field now.
    EdFichaOrigemExit();
    if (app::MessageDlg(QStringLiteral("Deseja copiar a ficha técnica ") + lbDescricaoFicha->text() + QStringLiteral(" ?"),
                        app::MsgType::Confirmation, app::mbYesNo) != app::mrYes)
        orvex::Abort();
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SqlIdFicha));
    q.ParamByName(QStringLiteral("codigo_ficha_tecnica")).SetAsString(EdFichaOrigem->text().trimmed());
    // The query opens only for a numeric code. The test below therefore covers two cases: a query
    // never opened because the text is no number, and one that found no sheet.
    if (CodigoValido(EdFichaOrigem->text())) q.Open();
    if (!q.Active() || q.IsEmpty()) {
        app::MessageDlg(QStringLiteral("Ficha técnica inválida !"), app::MsgType::Error, app::mbOK);
        EdFichaOrigem->setFocus();
        orvex::Abort();
    }
    // Trimming serves this test only, to refuse a description made of blanks. The length check and
    // the call use the text as typed.
    if (EdDescricaoNovaFicha->text().trimmed().isEmpty()) {
        app::MessageDlg(QStringLiteral("Informe a descrição da nova ficha técnica !"), app::MsgType::Error, app::mbOK);
        EdDescricaoNovaFicha->setFocus();
        orvex::Abort();
    }
    // The description is stored whole or not at all.
    if (EdDescricaoNovaFicha->text().size() > TamanhoDescricao) {
        app::MessageDlg(QStringLiteral("A descrição da nova ficha técnica tem %1 caracteres; o máximo é %2. Por favor "
                                       "verifique.")
                            .arg(EdDescricaoNovaFicha->text().size())
                            .arg(TamanhoDescricao),
                        app::MsgType::Error, app::mbOK);
        EdDescricaoNovaFicha->setFocus();
        orvex::Abort();
    }
    db::Query copia;
    // The values are bound as parameters, so a quote in the description cannot break the
    // statement.
    copia.SQL.Assign({QStringLiteral("CALL pkg_ficha_tecnica.copiar(:p_id_ficha_tecnica_origem, :p_descricao_nova_ficha)")});
    copia.ParamByName(QStringLiteral("p_id_ficha_tecnica_origem")).SetAsFloat(q.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).AsFloat());
    copia.ParamByName(QStringLiteral("p_descricao_nova_ficha")).SetAsString(EdDescricaoNovaFicha->text());
    copia.ExecSQL();
    // The base class's step comes last: an exception from the call skips it, and the list reports
    // success and reloads only when the window returns mrOk.
    TFilter5::SpeedButton2Click();
}
