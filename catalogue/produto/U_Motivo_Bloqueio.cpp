/*
 * Asks the user for a block reason and closes with mrOk once the reason is found in the database.
 * The number is typed or picked through the global search, and its description is shown beside it.
 * Leaving the field, Enter, a pick and OK all go through ValidaMotivo, which either shows the
 * description or aborts. The search and the check both filter by tipoMotivo, so it must hold "B"
 * or "D" before either runs.
 */
#include "catalogue/produto/U_Motivo_Bloqueio.h"

#include <QHBoxLayout>

#include "C_PesquisaGlobal5.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "core/Exceptions.h"

TF_Motivo_Bloqueio* F_Motivo_Bloqueio = nullptr;

namespace {

// Ends at "TIPO = " because btnMotivoClick appends the quoted type; it is not a complete statement
// alone.
const char* const SQL_PESQUISA_MOTIVO = R"(SELECT MBM.ID_MOTIVO_BLOQUEIO_MATERIAL "Código"
      ,MBM.DESCRICAO "Descrição"
  FROM ORVEX_MAT.MOTIVO_BLOQUEIO_MATERIAL MBM
 WHERE MBM.ATIVO = 1
   AND MBM.TIPO = )";

}  // namespace

TF_Motivo_Bloqueio::TF_Motivo_Bloqueio(QWidget* owner) : TFilter(owner, QStringLiteral("F_Motivo_Bloqueio")) {
    SetCaption(QStringLiteral("Informe o motivo..."));
    SetClientSize(470, 70);
    auto* linha = new QHBoxLayout(Client());
    linha->setContentsMargins(10, 14, 10, 14);
    edtMotivo = new TNumEdit(Client(), QStringLiteral("edtMotivo"));
    // The number is an identifier: no decimals and no thousands separator, so 1234 is not shown
    // grouped.
    edtMotivo->SetDecimals(0);
    edtMotivo->SetShowSeparator(false);
    edtMotivo->setFixedWidth(70);
    edtMotivo->OnExit = [this](QObject*) { edtMotivoExit(); };
    edtMotivo->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers shift) { edtMotivoKeyDown(key, shift); };
    lblMotivo = ui::MakeLabel(Client(), QStringLiteral("lblMotivo"), QStringLiteral("Motivo"), edtMotivo);
    btnMotivo = new ui::SpeedButton(Client(), QStringLiteral("btnMotivo"), QStringLiteral("..."),
                                    QStringLiteral("Pesquisar motivo"));
    btnMotivo->OnClick = [this](QObject*) { btnMotivoClick(); };
    txtMotivo = new QLabel(Client());
    txtMotivo->setObjectName(QStringLiteral("txtMotivo"));
    txtMotivo->setMinimumWidth(280);
    linha->addWidget(lblMotivo);
    linha->addWidget(edtMotivo);
    linha->addWidget(btnMotivo);
    linha->addWidget(txtMotivo, 1);

    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    OK1 = PopupMenu1->Add(QStringLiteral("OK1"), QStringLiteral("&OK"), QKeySequence(Qt::Key_Return),
                          [this](QObject*) { B_OKClick(); });
    Cancela1 = PopupMenu1->Add(QStringLiteral("Cancela1"), QStringLiteral("&Cancela"), QKeySequence(Qt::Key_Escape),
                               [this](QObject*) { B_CancelaClick(); });
    SetPopupMenu(PopupMenu1);
    SetActiveControl(edtMotivo);
}

// The type is joined into the SQL text, so just two values pass: B becomes 'B' with its quotes,
// and an empty or other type raises before a statement is built.
QString TF_Motivo_Bloqueio::TipoCitado() const {
    if (tipoMotivo != u"B" && tipoMotivo != u"D")
        throw orvex::Exception(QStringLiteral("Tipo de motivo inválido: ") + tipoMotivo);
    return QStringLiteral("'") + tipoMotivo + QStringLiteral("'");
}

void TF_Motivo_Bloqueio::FormShow() {
    edtMotivo->clear();
    txtMotivo->clear();
    SetActiveControl(edtMotivo);
}

void TF_Motivo_Bloqueio::btnMotivoClick() {
    edtMotivo->setFocus(Qt::OtherFocusReason);
    if (!F_PesquisaGlobal5) return;
    const QVariant v =
        F_PesquisaGlobal5->Open(QString::fromUtf8(SQL_PESQUISA_MOTIVO) + TipoCitado(), 1, 2, 3, pgWordSearch);
    // A search that returns no value leaves the typed number and its description untouched.
    if (!v.isValid() || v.isNull()) return;
    edtMotivo->SetValue(v.toDouble());
    ValidaMotivo(edtMotivo->Value());
}

void TF_Motivo_Bloqueio::edtMotivoExit() { ValidaMotivo(edtMotivo->Value()); }

void TF_Motivo_Bloqueio::edtMotivoKeyDown(int& key, Qt::KeyboardModifiers) {
    if (TeclaPesquisa(key, edtMotivo, btnMotivo)) return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ValidaMotivo(edtMotivo->Value());
    }
}

// Builds the query without running it, so that B_OKClick and ValidaMotivo get the same statement
// for the same number.
std::unique_ptr<db::Query> TF_Motivo_Bloqueio::ConsultaMotivo(double id) const {
    return ConsultaBuscaCampo(QStringLiteral("ORVEX_MAT.MOTIVO_BLOQUEIO_MATERIAL"), QStringLiteral("DESCRICAO"),
                              QStringLiteral("ID_MOTIVO_BLOQUEIO_MATERIAL"),
                              QStringLiteral("ATIVO = 1 AND TIPO = ") + TipoCitado(), id);
}

// Zero means no reason given: it clears the description and passes without a read, so the field
// can be left blank. B_OKClick refuses zero itself.
void TF_Motivo_Bloqueio::ValidaMotivo(double id) {
    if (id == 0) {
        txtMotivo->clear();
        return;
    }
    auto q = ConsultaMotivo(id);
    q->Open();
    // A missing row and a null description are refused alike.
    const QVariant descricao = q->IsEmpty() ? QVariant() : q->FieldAt(0).Value();
    if (!descricao.isValid() || descricao.isNull()) {
        app::MessageDlg(QStringLiteral("Atenção! Motivo não localizado. Por favor verifique!"), app::MsgType::Warning,
                        app::mbOK);
        txtMotivo->clear();
        orvex::Abort();
    }
    txtMotivo->setText(descricao.toString());
}

void TF_Motivo_Bloqueio::B_OKClick() {
    if (edtMotivo->Value() == 0) {
        app::MessageDlg(QStringLiteral("Atenção! É obrigatório informar o motivo. Por favor verifique!"),
                        app::MsgType::Warning, app::mbOK);
        orvex::Abort();
    }
    // The caller's statements ride with the check (a reason refused leaves their values unused,
    // as any value drawn and not taken).
    if (!JuntoAoMotivo.empty()) {
        auto q = ConsultaMotivo(edtMotivo->Value());
        db::Database* banco = q->GetDatabase();
        // Slot 0 is kept for the check and the caller's statements follow: two of them make a
        // batch of three. Without a database or a prepared statement nothing is sent here, and
        // ValidaMotivo below still checks the reason.
        std::vector<db::Database::Statement> juntos(1);
        if (banco && q->OpenStatement(juntos[0])) {
            juntos.insert(juntos.end(), JuntoAoMotivo.begin(), JuntoAoMotivo.end());
            banco->ForgetAhead();
            db::Pipeline(*banco, juntos).Keep().Send();
        }
    }
    // An abort here skips the lines below, so mrOk is set for a confirmed reason only.
    ValidaMotivo(edtMotivo->Value());
    TFilter::B_OKClick();
    SetModalResult(app::mrOk);
}
