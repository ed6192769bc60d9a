#pragma once
// TF_FichaTecnicaManutencao ("Manutenção Ficha Técnica"): replaces, in the sheets the user
// ticks, one component sheet by another or one material by another, in one transaction
// (pkg_ficha_tecnica.substitui_item for each ticked row).
//
// The origin (a component sheet or a material, by the mode chosen) lists the sheets that use it,
// once per item that uses it. A component replacement that would make a sheet reach itself
// through its components is refused for that sheet alone: the others are replaced, and the
// refused ones are listed after the commit. Any error rolls everything back and is shown.
// Confirming needs the update right of the sheets (as the sheet window reads it) and checks the
// origin and the destination again, since the button takes no focus from the edits.
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <optional>

#include "C_Form5.h"
#include "NumEdit.h"
#include "db/Query.h"
#include "ui/Grid.h"

class TF_FichaTecnicaManutencao : public TF_Single_Form5 {
public:
    explicit TF_FichaTecnicaManutencao(QWidget* owner = nullptr);
    ~TF_FichaTecnicaManutencao() override;

    QRadioButton* rdgComponente;
    QRadioButton* rdgMaterial;
    QLabel* lblTipo;
    TNumEdit* edtMaterialOrigem;
    ui::SpeedButton* btnMaterial;
    QLabel* txtMaterial;
    double vMaterialOrigemOld = 0;

    ui::GridView* cxGridFichas;
    ui::GridBase* cxGridFichasView;
    db::Query Q_Fichas;
    db::DataSource DS_Fichas{&Q_Fichas};

    QLabel* lblTipoDestino;
    TNumEdit* edtMaterialDestino;
    ui::SpeedButton* btnMaterialDestino;
    QLabel* txtMaterialDestino;
    ui::SpeedButton* b_SelecionarTodos;
    ui::SpeedButton* b_DesmarcarTodos;
    ui::SpeedButton* b_InverterSelecao;
    ui::SpeedButton* Button1;
    QProgressBar* ProgressBarSelecao;
    ui::SpeedButton* btnLocalizar;

    // The sheets (code and description) the last confirmation refused.
    QStringList Recusadas;

    bool ModoComponente() const { return rdgComponente->isChecked(); }
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void ModoChange();
    void btnMaterialClick();
    void btnMaterialDestinoClick();
    void edtMaterialOrigemExit();
    void edtMaterialDestinoExit();
    void btnLocalizarClick();
    enum class Selecao { Todos, Nenhum, Inverte };
    void Seleciona(Selecao s);
    // Flips the tick of the current row.
    void MarcaSelecionado();
    void Button1Click();

private:
    // The name of the material or the description of the sheet; empty when there is none.
    std::optional<QString> Descricao(double codigo) const;
    QString Pesquisa() const;
};
