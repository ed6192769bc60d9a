#pragma once
// What the search dialogs share: the search style, the marker comments of the generated SQL,
// the search predicate (the user's text always goes as a bound parameter), the column as
// text for searching numbers and dates, the database's own spelling of the column names,
// and the window frame of the single-pick dialogs (TF_PesquisaBase).
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "db/Query.h"
#include "ui/Form.h"
#include "ui/Grid.h"
#include "ui/Menus.h"
#include "ui/Widgets.h"

// The search style: the grid alone, or the grid with the search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

namespace pesquisa {

inline const QString MarcaWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");
// The parameter that carries the user's search text.
inline const QString ParametroValor = QStringLiteral("VALOR_PESQUISA");

// A name as an SQL identifier in double quotes, spelled as given (inner quotes doubled).
QString EntreAspas(const QString& nome);

// The names of the columns of a query's result as the database spells them ("Código",
// "nome"): datasets report names in capitals, and a quoted alias is found only by its own
// spelling. Runs the query's text, with its parameters, wrapped so that no row is read.
QStringList NomesColunas(db::Query& consulta);
// The database's spelling of a field of the query (by the field's position among `nomes`,
// else by name); the field name in small letters when the result does not have it.
QString NomeOriginal(const QStringList& nomes, const db::DataSet& dados, const QString& campo);

// A column expression as text, so that numbers and dates can be searched like texts:
// dates as dd/mm/yyyy, numbers with the decimal comma and no trailing zeros.
QString ColunaComoTexto(const QString& coluna, db::FieldType tipo);

// The predicate of an operator ("Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">",
// ">=", "<>") against the text (blanks removed at both ends): the SQL with the parameter
// VALOR_PESQUISA and the value to bind to it.
struct Predicado {
    QString sql;
    QString valor;
};
Predicado MontaPredicado(const QString& operador, const QString& valor);

// The case option of a search.
enum class Caixa { Maiusculas, Minusculas, Identico };
// "WHERE " + column + " " + predicate, the column compared as text in the chosen case.
Predicado CondicaoPesquisa(const QString& campo, db::FieldType tipo, Caixa caixa, const QString& operador,
                           const QString& texto);

// Puts the search lines right after the last WHERE marker, dropping what stood between it and
// the ORDER BY marker (the last of each).
void TrocaCondicao(orvex::StringList& sql, const QStringList& linhas);
// Drops every line from the last ORDER BY marker to the end and appends the marker and the line.
void TrocaOrdem(orvex::StringList& sql, const QString& linhaOrdem);

// Whether the dataset has exactly one row (reads at most one row more than it needs).
bool UmaLinha(db::DataSet& dados);

// The value of the 1-based column of the current row; a column the row does not have is
// refused with a clear message.
QVariant ValorColuna(db::DataSet& dados, int coluna);

// The operators of the dialogs that put "Iniciado" first.
QStringList OperadoresLocaliza();

}  // namespace pesquisa

// The tool bar (B_OK, B_Cancela, the hidden B_Tabela) and the pop-up menus of a search
// dialog: PopupMenu1 with Pesquisar1 (F3), OK1 (Enter) and Cancela1 (Esc) on the window,
// PopupMenu2 on the search text with the item that searches and goes to the grid (Enter).
struct BarraPesquisa {
    ui::ToolBarStrip* Panel_ToolBar = nullptr;
    ui::ToolBar* ToolBar1 = nullptr;
    ui::SpeedButton* B_OK = nullptr;
    ui::SpeedButton* B_Cancela = nullptr;
    ui::SpeedButton* B_Tabela = nullptr;
    ui::PopupMenu* PopupMenu1 = nullptr;
    ui::MenuItem* Pesquisar1 = nullptr;
    ui::MenuItem* OK1 = nullptr;
    ui::MenuItem* Cancela1 = nullptr;
    ui::PopupMenu* PopupMenu2 = nullptr;
};
struct OpcoesBarraPesquisa {
    ui::Edit* texto = nullptr;                // the search text
    ui::SpeedButton* localizar = nullptr;     // a search button on the tool bar, or none
    QString nomeItemLocalizar;               // the name of PopupMenu2's item
    std::function<void()> pesquisa;          // F3
    std::function<void()> localizaEFocaGrade;  // Enter in the search text
};
// Builds them on top of the window; OK and Cancela are the caller's to bind.
BarraPesquisa MontaBarraPesquisa(ui::Form& janela, const OpcoesBarraPesquisa& opcoes);

// The field list, the operator list and the case options of a search by field.
struct CamposPesquisa {
    ui::ComboBox* ComboBox1 = nullptr;  // fields
    ui::ComboBox* ComboBox2 = nullptr;  // operators
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;

    pesquisa::Caixa CaixaEscolhida() const;
    // The three case options side by side.
    QLayout* LinhaCaixa();
};
void MontaCamposPesquisa(CamposPesquisa& campos, QWidget* painel, const QStringList& operadores);

// The frame of the single-pick search dialogs: the search panel, the grid over the query,
// the tool bar with OK, Cancela and the hidden Tabela, and the pop-up menus (F3 searches,
// Enter picks the row, Esc cancels; Enter in the search text searches and goes to the grid).
//
// The query reads its rows in portions as the grid shows them, so a large result shows its
// first page at once. Every use gets a fresh query object (NovaConsulta): a dataset keeps
// the fields of every text it has run, which would shift the columns of the next caller.
class TF_PesquisaBase : public ui::Form, public BarraPesquisa {
public:
    // Rows read per portion by default.
    static constexpr int kPorcao = 100;
    // Rows read per portion by the next opening (0: every row at once).
    int Porcao = kPorcao;

    ui::Panel* Panel1;
    ui::Edit* Word_Search;
    ui::DBGrid* DBGrid1;
    db::DataSource DataSource1;
    db::Query* Query = nullptr;

    virtual void B_OKClick();
    virtual void B_CancelaClick();
    virtual void DBGrid1DblClick();
    virtual void DBGrid1TitleClick(ui::GridColumn& coluna);
    virtual void Word_SearchChange();
    // The search button of the dialog (Pesquisar in one, Localizar in the others).
    virtual void BotaoPesquisaClick() = 0;
    // The menu item that searches and puts the focus on the grid.
    void LocalizaEFocaGrade();

    // Sizes the grid's columns to what they show (up to a limit).
    static void AjustaLarguras(ui::GridBase* grade);

    // The column names of the last opening, as the database spells them.
    const QStringList& NomesColunas() const { return nomes_; }

protected:
    TF_PesquisaBase(QWidget* owner, const QString& name, const QString& nomeItemLocalizar);
    ~TF_PesquisaBase() override;
    void showEvent(QShowEvent* e) override;

    // A new, empty query bound to the grid (the old one is freed).
    void NovaConsulta();
    // Reads the column names of the query's text and declares its fields with them as
    // captions; the fields in `ocultos` (any case) are not shown. Raises when the SQL fails.
    void PreparaColunas(const QStringList& ocultos = {});
    // The search button (enabled only while there is a search text).
    ui::SpeedButton* botaoPesquisa_ = nullptr;
    ui::MenuItem* itemLocalizar_ = nullptr;

private:
    std::unique_ptr<db::Query> consulta_;
    QStringList nomes_;
};
