#pragma once
// TF_Familia_Detalhe (F_Familia_Detalhe, "Detalhes Família"): the family editor on
// TF_DetailGrid2, bound to the family list's data (FamiliaDados). The header holds the code
// and the name; the page "Geral" two options; the page "Informações Iniciais" the defaults
// that products of the family take.
//
// Look-up fields: each default is typed as a code into its edit, with a search button beside
// it (F3 in the edit clicks it while it is enabled) and the name of what the code points to.
// Leaving the edit runs its look-up and shows its refusal, the focus kept in the edit. The
// rows, their F3 and their exits are built from the table familia::BuscasFamilia
// (catalogue/familia/RegrasCamposFamilia.h): a new look-up field adds nothing here (reach its
// controls with EditDaBusca and BotaoDaBusca; the members below name the first ones). Each
// group's rows are placed one after the other: its look-ups in the table's order, then its own
// rows ("Lead Time" with "Aplicação Direta", the radio groups); no row is numbered by hand.
// The statements that save the fields are made from catalogue/familia/ColunasFamilia.h, whose
// recipe names every place a new field takes.
//
// The push letters read by the commit hook: Tipo_Operacao ("I" new, "U" change, set by the
// list's buttons; empty on the completion path) and EnviaWebHooks ("S" when the family is new
// or its name changed). A save answered in the close question keeps them (it is pushed like a
// save through the button); once the window has closed both are "N".
//
// PreparaComplemento sets the window up to complete a family's defaults: no new button, code
// and name read-only, only the page of the defaults.
#include <QString>

#include "C_DetailGrid2.h"
#include "catalogue/familia/FamiliaDados.h"
#include "catalogue/familia/RegrasCamposFamilia.h"
#include "db/DataSet.h"
#include "ui/DBControls.h"
#include "ui/Widgets.h"

class TF_Familia_Detalhe : public TF_DetailGrid2 {
public:
    explicit TF_Familia_Detalhe(FamiliaDados& dados, QWidget* owner = nullptr);
    ~TF_Familia_Detalhe() override;

    QString Tipo_Operacao;
    QString EnviaWebHooks;

    ui::Panel* Panel1;
    ui::DBEdit* DBEdit12;  // CODIGO_FAMILIA
    ui::DBEdit* DBEdit2;   // NOME
    ui::PageControl* PageControl1;
    ui::TabSheet* tabGeral;
    ui::DBCheckBox* DBCheckBox1;  // IMPRIME_INVENTARIO
    ui::DBCheckBox* DBCheckBox2;  // LOTE_VALIDADE_COMPRA
    ui::TabSheet* tabInformacoesIniciais;
    QGroupBox* GroupBox1;  // Dados Básicos
    ui::DBEdit* DBEdit4;   // CODIGO_IDENTIFICACAO
    ui::SpeedButton* b_identificacao;
    ui::DBEdit* DBEdit5;  // CODIGO_ALMOXARIFADO
    ui::SpeedButton* b_almoxarifado;
    ui::DBEdit* DBEdit6;  // CODIGO_UNIDADE_MEDIDA
    ui::SpeedButton* b_unidade;
    ui::DBEdit* DBEdit1;  // CODIGO_MARCA
    ui::SpeedButton* b_marca;
    ui::DBEdit* edtTipoEFD;  // CODIGO_TIPO_EFD
    ui::SpeedButton* btnTipoEFD;
    ui::DBEdit* DBEdit3;          // LEAD_TIME
    ui::DBCheckBox* DBCheckBox3;  // APLICACAO_DIRETA
    ui::DBRadioGroup* DBRadioGroup1;  // CLASSIFICACAO_XYZ
    ui::DBRadioGroup* DBRadioGroup2;  // FORMA_COMPRA
    QGroupBox* GroupBox2;  // Dados Básicos para Produto
    ui::DBEdit* edtLinha;  // CODIGO_LINHA
    ui::SpeedButton* b_Linha;
    ui::DBEdit* edtGrupoICMS;  // CODIGO_GRUPO_ICMS
    ui::SpeedButton* btnGrupoICMS;
    ui::DBEdit* edtEspecieVolume;  // ESPECIE_VOLUME
    ui::SpeedButton* btnEspecieVolume;

    // The window set up to complete a family's defaults.
    void PreparaComplemento();

    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

    // The commit hook: the family's push, inside the save's transaction.
    void OnCommitFamiliaDetalhe(bool excluindo);

    // The edit and the search button of the look-up field of column `campo`
    // (familia::BuscasFamilia); null when it is none.
    ui::DBEdit* EditDaBusca(const QString& campo) const;
    ui::SpeedButton* BotaoDaBusca(const QString& campo) const;

private:
    // The rows of the look-up fields of one group, from its first row in the table's order;
    // the row after the last (where the group's own rows go).
    int CriaBuscas(QWidget* grupo, familia::GrupoBusca qual);
    // Each look-up field's F3, search button and exit (LigaPesquisa).
    void LigaBuscas();
    // The exit of a look-up field: its look-up over the row and its refusal.
    void SaiDaBusca(const familia::BuscaFamilia& b, QObject* sender);

    FamiliaDados& dados_;
};
