/*
 * Supplies the shared base with the detailGrid5 behaviour, the delete and close questions in the
 * module's language, and ordering of a grid by its clicked title. ExcluiRegistro either asks the
 * user or takes the caller's answer, and both ways end in the base's Exclui.
 */
#include "C_DetailGrid5.h"

#include "C_Ordenacao.h"
#include "app/Application.h"
#include "app/Language.h"

TF_DetailGrid5::TF_DetailGrid5(QWidget* owner, const QString& name)
    : TF_DetailGridBase(owner, name,
                        Variante{true, QStringLiteral("Gravar e inserir um registro"),
                                 QStringLiteral("Gravar e fechar a tela"), QStringLiteral("Fechar a janela"),
                                 QKeySequence(Qt::Key_Return)}) {}

QString TF_DetailGrid5::Texto(int ids) {
    static const QStringList textos[2] = {
        {QStringLiteral("Deseja excluir registro?"), QStringLiteral("Desea borrar el registro?"),
         QStringLiteral("Do you delete record?")},
        {QStringLiteral("Dados alterados. Deseja gravar o registro?"), QStringLiteral("Desea gravar el registro?"),
         QStringLiteral("Do you save record?")},
    };
    const QStringList& t = textos[ids == 0 ? 0 : 1];
    // Languages count from 1 and the list from 0: Spanish, 2, takes index 1. An index outside the
    // list falls back to the Portuguese text.
    return t.value(Idioma() - 1, t[0]);
}

int TF_DetailGrid5::Idioma() {
    const app::LangDispatcher* d = app::ActiveDispatcher();
    const int idioma = d ? d->ActiveLanguage() : 1;
    // A language outside 1 to 3 counts as Portuguese, as does a missing dispatcher.
    return idioma >= 1 && idioma <= 3 ? idioma : 1;
}

void TF_DetailGrid5::ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno) {
    if (!PermiteExclusao(MTable, Pergunta, Retorno)) return;
    const int resposta =
        Pergunta ? app::MessageDlgIn(IdiomaPerguntas(), PerguntaExclusao(), app::MsgType::Confirmation, app::mbYesNo)
                 : Retorno;
    Exclui(MTable, resposta);
}

void TF_DetailGrid5::CliqueTitulo(ui::GridBase* grade, const ui::GridColumn& coluna) {
    auto* consulta = grade ? dynamic_cast<db::Query*>(grade->DataSet()) : nullptr;
    if (!consulta) return;
    OrdenaConsultaPorCampo(*consulta, coluna.FieldName);
}
