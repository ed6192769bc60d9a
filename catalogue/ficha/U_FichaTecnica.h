#pragma once
// TF_FichaTecnica ("Ficha Técnica"): the list of the technical sheets, on TF_EntryGrid5. Its
// MainTable is prepared as the sheet query of TFichaTecnicaDados (with the print mark IMPRIMIR,
// 0 when read) and shared with the tree editor TF_FichaTecnicaDetalhe, which the list owns and
// opens for New, Change and Delete.
//
// - Marks: a click on the "Imprimir" cell flips the row's mark; Select all, none and invert
//   walk the rows in view order. A mark is the list's own state: it never becomes a pending
//   write of the sheet row.
// - Print: the marked sheets go under key 1 of ORVEX.CLAUSULA_IN (the session's own rows,
//   cleared first); the report prints them in code order, each with the products that use it
//   and its item tree (built by the tree editor, components expanded, under key 2), indented by
//   level, in the preview window.
// - "&Copiar" copies the current sheet (TF_FichaTecnicaCopiar); "&Manutenção" replaces a
//   component or material in many sheets (TF_FichaTecnicaManutencao). The query is read again
//   after both.
#include <QProgressBar>

#include "C_EntryGrid5.h"
#include "catalogue/ficha/FichaTecnicaDados.h"
#include "db/Query.h"
#include "report/Report.h"
#include "ui/Grid.h"

class TF_FichaTecnicaDetalhe;

class TF_FichaTecnica : public TF_EntryGrid5 {
public:
    explicit TF_FichaTecnica(QWidget* owner = nullptr);
    ~TF_FichaTecnica() override;

    TFichaTecnicaDados Dados;
    TF_FichaTecnicaDetalhe* F_FichaTecnicaDetalhe = nullptr;

    ui::GridView* cxGrid1;
    ui::GridBase* DBTVFichaTecnica;
    ui::SpeedButton* btnManutencao;
    ui::SpeedButton* b_SelecionarTodos;
    ui::SpeedButton* b_DesmarcarTodos;
    ui::SpeedButton* b_InverterSelecao;
    QProgressBar* ProgressBarSelecao;

    // The report of the marked sheets and its queries.
    report::Report ppReport1;
    db::Query Q_Relatorio;
    db::Query Q_RelatorioProdutos;
    db::Query Q_RelatorioItens;

    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_PrintClick() override;
    void B_Pesquisa_PrincipalClick();
    void btnManutencaoClick();
    // Flips the mark of the current row.
    void MarcaImprimir();
    enum class Selecao { Todos, Nenhum, Inverte };
    void Seleciona(Selecao s);
    // Builds the tree of one sheet in the tree editor and writes its rows under key 2.
    void FiltraItensTreeView(const QVariant& idFichaTecnica);

private:
    void MontaRelatorio();
    void Reabre();
};
