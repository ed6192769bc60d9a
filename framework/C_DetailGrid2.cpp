/*
 * Hands the shared base its hints, the Alt+Enter shortcut of Modifica1 and fixed Portuguese
 * question texts. ExcluiRegistro checks the rights before it asks, so a user who may not delete
 * gets the refusal instead of the question.
 */
#include "C_DetailGrid2.h"

#include "app/Application.h"

TF_DetailGrid2::TF_DetailGrid2(QWidget* owner, const QString& name)
    : TF_DetailGridBase(owner, name,
                        Variante{false, QStringLiteral("Grava e insere um novo registro"),
                                 QStringLiteral("Grava e fecha a tela"), QStringLiteral("Fechar a tela"),
                                 QKeySequence(Qt::ALT | Qt::Key_Return)}) {}

QString TF_DetailGrid2::PerguntaExclusao() const { return QStringLiteral("Deseja excluir registro?"); }
QString TF_DetailGrid2::PerguntaGravacao() const { return QStringLiteral("Dados alterados. Deseja gravar o registro?"); }

void TF_DetailGrid2::ExcluiRegistro(db::Query& MTable) {
    if (!PermiteExclusao(MTable, true, 0)) return;
    const int resposta = app::MessageDlg(PerguntaExclusao(), app::MsgType::Confirmation, app::mbYesNo);
    Exclui(MTable, resposta);
}
