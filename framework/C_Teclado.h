#pragma once
// The module-wide Enter key of the window bases: Enter moves to the next control.
#include <QChar>

namespace ui {
class Form;
}

struct ModoEnter {
    // In a data grid Enter moves to the next column (from the last back to the first).
    bool gradeProximaColuna = true;
    // In a memo Enter starts a new line; otherwise it moves on like everywhere.
    bool memoQuebraLinha = true;
    // A failure of the focus move is ignored.
    bool ignoraErros = false;
};

// Handles Enter for a window's key-press handler: sets `key` to 0 when it took the key.
void TeclaEnter(ui::Form& janela, QChar& key, const ModoEnter& modo = {});
