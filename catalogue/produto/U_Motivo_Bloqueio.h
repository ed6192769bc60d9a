#pragma once
// TF_Motivo_Bloqueio ("Informe o motivo..."): the reason of a product block or unblock, on the
// OK/Cancel dialog base TFilter. The caller sets tipoMotivo ("B" block, "D" unblock) before
// showing it; only active reasons of that kind are offered by the search (btnMotivo, F3 in
// edtMotivo) and accepted when typed. OK (Enter) needs a reason and ends with the OK result;
// Cancel (Esc) ends with the cancel result. The dialog writes nothing.
#include <QLabel>
#include <memory>
#include <vector>

#include "C_Filter.h"
#include "NumEdit.h"
#include "db/Database.h"
#include "db/Query.h"
#include "ui/Menus.h"

class TF_Motivo_Bloqueio : public TFilter {
public:
    explicit TF_Motivo_Bloqueio(QWidget* owner = nullptr);

    // "B" or "D"; any other value is refused when a reason is searched or checked.
    QString tipoMotivo;
    // Statements of the caller's that go out with the reason's check as OK is pressed, in its
    // round trip (the keys the rows of the block will take); their outcomes are kept for the
    // caller's next statements of the same texts (db::Pipeline::Keep).
    std::vector<db::Database::Statement> JuntoAoMotivo;

    QLabel* lblMotivo;
    TNumEdit* edtMotivo;  // the reason id
    ui::SpeedButton* btnMotivo;
    QLabel* txtMotivo;  // the reason's description
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* OK1;
    ui::MenuItem* Cancela1;

    void FormShow() override;
    virtual void btnMotivoClick();
    virtual void edtMotivoExit();
    virtual void edtMotivoKeyDown(int& key, Qt::KeyboardModifiers shift);
    void B_OKClick() override;
    // Shows the description of an active reason of the dialog's kind; 0 clears it; another
    // id is refused (warning, silent abort).
    void ValidaMotivo(double id);

private:
    // tipoMotivo as the quoted constant the look-ups compare with.
    QString TipoCitado() const;
    // The check of a reason id (not opened).
    std::unique_ptr<db::Query> ConsultaMotivo(double id) const;
};

// The reason dialog while a block or unblock runs.
extern TF_Motivo_Bloqueio* F_Motivo_Bloqueio;
