/*
 * Turns Enter into a move to the next grid column or window control and clears the key it used; a
 * memo that breaks lines, or a window with no active control, keeps the key.
 */
#include "C_Teclado.h"

#include <QPlainTextEdit>
#include <QTextEdit>

#include "ui/Form.h"
#include "ui/Grid.h"

void TeclaEnter(ui::Form& janela, QChar& key, const ModoEnter& modo) {
    if (key != QChar(u'\r')) return;
    QWidget* ativo = janela.ActiveControl();
    if (auto* grade = dynamic_cast<ui::DBGrid*>(ativo); grade && modo.gradeProximaColuna) {
        const int n = grade->ColumnCount();
        // With 4 columns, index 3 wraps to 0; a grid without columns still uses up the key.
        if (n > 0) grade->SetSelectedIndex(grade->SelectedIndex() < n - 1 ? grade->SelectedIndex() + 1 : 0);
        key = QChar();
        return;
    }
    if (modo.memoQuebraLinha && (qobject_cast<QPlainTextEdit*>(ativo) || qobject_cast<QTextEdit*>(ativo))) return;
    if (!ativo) return;
    key = QChar();
    if (modo.ignoraErros) {
        try {
            janela.SelectNext(ativo, true);
        } catch (...) {
        }
        return;
    }
    janela.SelectNext(ativo, true);
}
