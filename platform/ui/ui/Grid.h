#pragma once
// Grids over a dataset.
//
// GridBase is the table over the rows of a dataset (reached through a data source):
// columns bound to fields, with captions, widths, display formats, alignment, read-only
// columns and check-box columns; optional bands (a two-level header: band captions over
// the column captions); row colouring through OnDrawCell; rows read from the dataset as
// they are shown (DataSet::FetchMore); the grid's current row is the dataset's current row
// both ways. Editing a cell puts the dataset into edit state and writes the field; moving
// to another row posts it (as the dataset does).
//
// DBGrid is the plain data grid (editable unless ReadOnly). GridView is the grid of the
// control pack: a container with one table (or banded table) view, View(), and a footer
// with summaries under the columns.
#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "db/DataSet.h"
#include "ui/Control.h"

namespace ui {

// The text of a field's value: the display format (numbers and dates) when given, else
// the field's own; numbers and dates the module's way.
QString DisplayTextOf(const db::Field& f, const QVariant& v, const QString& displayFormat = {});

enum class ColumnKind { Text, CheckBox };
enum class SummaryKind { None, Count, Sum };

struct GridColumn {
    QString Name;       // the component's name
    QString FieldName;  // bound field
    QString Caption;
    int Width = 80;
    bool Visible = true;
    bool ReadOnly = false;  // the column cannot be edited
    QString DisplayFormat;
    Qt::Alignment Alignment;  // none: numbers to the right, the rest to the left
    Qt::Alignment HeaderAlignment = Qt::AlignCenter;
    int Band = 0;
    ColumnKind Kind = ColumnKind::Text;
    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");
    SummaryKind FooterKind = SummaryKind::None;
    QString FooterFormat;  // FormatFloat pattern of the footer ("Total:,0")
    // The user may order the rows by the column (a title click) and filter them by its
    // values (the title's pop-up menu). Both work on the rows read so far.
    bool Sorting = false;
    bool Filtering = false;

    // The bound field as last found (GridBase::FieldOf): looked up by name once per dataset and
    // list of fields, not for every cell and role.
    struct Campo {
        const db::DataSet* ds = nullptr;
        unsigned versao = 0;
        QString nome;
        db::Field* field = nullptr;
    };
    mutable Campo campo_;
};

// The widths of texts in one font (QFontMetrics::horizontalAdvance), each text measured once:
// laying a text out costs more than anything else a grid does with it, and a grid measures
// the same texts again (a column's values, its captions, a reload of the same rows).
class TextWidths {
public:
    int Of(const QFont& font, const QString& text) const;
    // The width when this text was measured already in this font.
    std::optional<int> Known(const QFont& font, const QString& text) const;

private:
    static constexpr int kMaxTexts = 8192;  // then measured again from none
    mutable QFont font_;
    mutable bool hasFont_ = false;
    mutable QHash<QString, int> widths_;
};

struct GridBand {
    QString Caption;
    bool Visible = true;
};

// How one cell is drawn; OnDrawCell may change the colours and the font weight.
struct CellStyle {
    int row = 0;  // 0-based row of the dataset
    const GridColumn* column = nullptr;
    bool selected = false;
    QColor text;
    QColor background;  // invalid: the grid's own
    bool bold = false;
    // A field's value in the cell's row.
    std::function<QVariant(const QString& fieldName)> value;
};
using DrawCellEvent = std::function<void(CellStyle&)>;
using ColumnEvent = std::function<void(GridColumn& column)>;

class GridBase;
class GridProxy;

class DataSetModel : public QAbstractTableModel, public db::DataLink {
public:
    explicit DataSetModel(GridBase* grid);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // db::DataLink
    void ActiveChanged() override;
    void Closing() override;
    void Opened() override;
    void DataSetChanged() override;
    void DataSetScrolled() override;
    void RecordChanged(db::Field* f) override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void RowsInsertedAtStart(int count) override;
    void RowsReplaced() override;

    void ColumnsChanged();
    // A read of further rows failed (the error was shown): the grid reads none on its own
    // (a layout, a timer) until the rows are read anew or the user scrolls, so that a failure
    // that lasts (a lost session) gives one error window, not one per layout.
    bool LeituraFalhou() const { return leituraFalhou_; }
    void SetLeituraFalhou(bool falhou) { leituraFalhou_ = falhou; }

    // A close of the dataset that an opening may still follow before the event loop runs again
    // (a reload): the view goes on with the rows it has, none of them read, until the opening
    // or anything else comes. An opening with the same columns and as many rows is then one
    // change, the rows on screen that show differently told as changed once the opening is
    // over; anything else (or the event loop running first: a paint, a timer) shows the close
    // as it came, then what follows.
    bool FechoPendente() const { return fechoPendente_; }
    void AplicaFechamento();
    bool MostraFechado() const { return mostraFechado_; }
    // What waits is done before the grid paints: the close shown, or the reopened rows compared.
    void AntesDePintar();

private:
    // What the rows that can be on screen show: from row `primeira`, `linhas` rows, each with the
    // text (or check mark) of each shown column and the values the colouring rule read.
    struct Foto {
        const db::DataSet* ds = nullptr;
        std::vector<const GridColumn*> colunas;
        std::vector<int> naTela;              // the columns that can be on screen
        std::vector<QVariant> alinhamentos;  // per column on screen
        bool somenteLeitura = false;
        std::vector<QString> campos;  // the fields the colouring rule read
        int primeira = 0;
        int linhas = 0;
        std::vector<QVariant> valores;  // row after row: the columns' on screen, then the fields'
    };
    Foto Fotografa(int primeira, int linhas, std::vector<int> naTela, std::vector<QString> campos) const;
    bool Reabre();
    void Compara();
    void DescartaComparacao();
    // A notice while a close waits: false when it is the close's own (or another one while the
    // dataset is closed), which the waiting close stands for; else the close is shown first.
    // After a reopening any notice but the opening's own (`daAbertura`) compares the rows first.
    bool Atende(bool daAbertura = false);
    db::DataSet* Ds() const;
    void RowsChanged();
    GridBase* grid_;
    int rows_ = 0;
    bool fetching_ = false;
    bool leituraFalhou_ = false;
    std::optional<Foto> foto_;
    bool fechoPendente_ = false;
    bool mostraFechado_ = false;  // the waiting close being shown: the dataset is not read
    bool reaberta_ = false;        // the opening's own notice of changed rows is answered by the comparison
    bool comparaPendente_ = false;  // reopened, the rows not compared yet (foto_ holds the close's)
    unsigned geracao_ = 0;        // of the waiting close, for its timer
};

class GridBase : public QTableView, public ControlEvents {
    friend class GridProxy;

public:
    explicit GridBase(QWidget* parent = nullptr, const QString& name = {});
    ~GridBase() override;

    void SetDataSource(db::DataSource* source);
    db::DataSource* DataSource() const;
    db::DataSet* DataSet() const;

    // Columns. Without declared columns the grid shows every visible field.
    GridColumn& AddColumn(const QString& fieldName, const QString& caption, int width = 80, const QString& name = {});
    int ColumnDefCount() const { return int(columns_.size()); }
    GridColumn& Column(int i) { return *columns_[size_t(i)]; }
    GridColumn* ColumnByField(const QString& fieldName);
    GridColumn* ColumnByName(const QString& name);
    // Call after changing a column's settings (caption, width, visibility, band).
    void ColumnsChanged();
    // Columns added or changed while one is held take effect once, when the last is released
    // (one reset of the model and one measure of the widths for the lot, not one per column).
    class ColumnBatch {
    public:
        explicit ColumnBatch(GridBase& grid) : grid_(grid) { ++grid_.batch_; }
        ColumnBatch(const ColumnBatch&) = delete;
        ColumnBatch& operator=(const ColumnBatch&) = delete;
        ~ColumnBatch();

    private:
        GridBase& grid_;
    };
    // While one is held the grid paints nothing: its rows, header and scroll bars go on showing
    // what they showed. When the last one is released the grid is painted once, whole, with what
    // it holds then (at the next painting of the window), also when it is released by an
    // exception. For a change of the rows in steps (a save, then their reload) that would paint
    // each step. A grid that is a window of its own is not held.
    class PaintHold {
    public:
        explicit PaintHold(GridBase& grid);
        PaintHold(const PaintHold&) = delete;
        PaintHold& operator=(const PaintHold&) = delete;
        ~PaintHold();

    private:
        QPointer<GridBase> grid_;
    };
    bool PaintHeld() const { return paintHolds_ > 0; }
    // The shown columns, in order.
    const std::vector<GridColumn*>& VisibleColumns() const { return visible_; }

    // Bands (a banded view): columns name their band by index.
    int AddBand(const QString& caption);
    GridBand& Band(int i) { return bands_[size_t(i)]; }
    int BandCount() const { return int(bands_.size()); }
    void SetBandVisible(int i, bool v);

    // The selected column (0-based among the shown ones) and its field.
    int SelectedIndex() const;
    void SetSelectedIndex(int i);
    int ColumnCount() const { return int(visible_.size()); }
    GridColumn* SelectedColumn() const;

    // Editing: a read-only grid never edits; a column can be read-only on its own.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool r);
    // Over a dataset held read only (a window shown to consult) the grid has the read-only
    // look: its cells on the button-face colour, as a read-only edit.
    bool ShowsReadOnly() const;
    // The columns share the width of the grid (none narrower than its caption).
    void SetColumnAutoWidth(bool on);
    // The widths the shown columns get: each at least as wide as its caption and, up to half
    // as wide again as laid out, as the values of its first rows; a band at least as wide as
    // its caption. `available`: the width the columns share when they share the grid's.
    std::vector<int> ColumnWidths(int available) const;
    int CaptionWidth(int section) const;
    int ContentWidth(int section) const;
    bool ColumnAutoWidth() const { return autoWidth_; }
    // The whole row is shown selected.
    void SetRowSelect(bool on);

    DrawCellEvent OnDrawCell;
    // The dataset was closed and opened again at once with the same columns and as many rows,
    // shown as one change: the cells that show differently were repainted, not the rest. What
    // sums the rows (a footer) reads them again.
    NotifyEvent OnRowsReread;
    ColumnEvent OnTitleClick;
    // The selection left a column for another one of the same grid (the cell's edit, if any,
    // is already in the field). Not fired while the grid follows its dataset.
    ColumnEvent OnColExit;
    NotifyEvent OnDblClick;
    NotifyEvent OnCellClick;

    // The cell's text as the grid shows it (row of the dataset, shown column).
    QString CellText(int row, int column) const;

    // Ordering and filtering by the user (columns with Sorting / Filtering).
    void SetFilteringAndSorting(bool on);  // every column; off drops an active order and filters
    void SortByColumn(const GridColumn& c, Qt::SortOrder order);
    void ClearSort();
    void SetColumnFilter(const GridColumn& c, const QStringList& values);  // empty: no filter
    void ClearFilters();
    // The rows as shown, top to bottom (rows of the dataset).
    int ShownRowCount() const;
    int DataSetRowAt(int shownRow) const;
    bool CanEditColumn(const GridColumn& c) const;
    // Repaints the rows (after a change of colouring rules).
    void Repaint();

protected:
    friend class DataSetModel;
    friend class CellDelegate;
    void SyncFromDataSet();
    // Rows came in above the ones shown: the view keeps showing the same rows.
    void KeepRowsAfterInsertAtStart(int count);
    // Scrolled to the top over a dataset that holds rows not from its first: reads the rows before.
    void FetchPriorWhenAtTop();
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    db::Field* FieldOf(const GridColumn& c) const;
    // A field of the dataset by name, as a cell's drawing asks for it: found once per list of
    // fields (FieldsVersion).
    db::Field* FieldNamed(const QString& name) const;
    void BuildAutoColumns();
    void ApplyWidths();
    void TitleClicked(int section);
    void TitleMenu(const QPoint& pos);
    QModelIndex ShownIndex(int dataSetRow, int column) const;
    int ContentWidthUpTo(int section, int bound) const;
    // The rows (of the dataset) that can be on screen, one more on each side: first and count.
    std::pair<int, int> RowsOnScreen() const;
    // The columns on screen, in the model's order.
    std::vector<int> ColumnsOnScreen() const;
    // The rows are shown in the dataset's order, all of them (no order or filter of the user's).
    bool ShowsDataSetOrder() const;
    // The columns BuildAutoColumns would make now are the ones it made (or columns are declared).
    bool AutoColumnsCurrent() const;

private:
    class Header;
    // What the widths were last worked out for: the visible columns with their widths and
    // captions, and whether rows were there to measure. A reopening of the dataset with the
    // same columns keeps the widths (measuring the cells of the first rows again costs a
    // repaint's worth of text layout).
    struct LarguraDe {
        const GridColumn* coluna;
        int largura;
        QString legenda;
        bool operator==(const LarguraDe&) const = default;
    };
    std::vector<LarguraDe> larguras_;
    std::vector<int> largurasAplicadas_;  // as ApplyWidths last worked them out
    int batch_ = 0;                       // ColumnBatch objects held
    int paintHolds_ = 0;                  // PaintHold objects held
    bool heldUpdates_ = false;            // the first of them turned the grid's updates off
    bool heldOpaque_ = false;             // the viewport's own WA_OpaquePaintEvent
    bool batchedChange_ = false;          // a column change waits for the last one's release
    bool largurasComLinhas_ = false;
    // The widths of the cells' texts in the grid's font (ContentWidth, and the painting's check
    // that a text fits its cell).
    TextWidths larguraTextos_;
    mutable GridColumn::Campo nomesDe_;  // ds and version of camposPorNome_
    mutable std::map<QString, db::Field*> camposPorNome_;
    // The names of the fields the cells' drawing asked for, over every list of fields: what a
    // row's colouring can depend on besides its cells' texts.
    mutable std::vector<QString> camposDoDesenho_;
    std::unique_ptr<DataSetModel> model_;
    GridProxy* proxy_;
    Header* header_;
    std::vector<std::unique_ptr<GridColumn>> columns_;
    std::vector<std::unique_ptr<GridColumn>> autoColumns_;
    std::vector<GridColumn*> visible_;
    std::vector<GridBand> bands_;
    bool readOnly_ = false;
    bool autoWidth_ = false;
    bool applyingWidths_ = false;
    bool syncing_ = false;
    static constexpr int kRowsMeasured = 100;  // the rows whose values widen a column
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

// Orders and filters the rows of a grid as the user asks, over the rows read so far.
class GridProxy : public QSortFilterProxyModel {
public:
    explicit GridProxy(GridBase* grid);
    void SetFilter(const GridColumn* c, const QStringList& values);
    QStringList Filter(const GridColumn* c) const;
    bool HasFilters() const { return !filters_.empty(); }
    void ClearFilters();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& parent) const override;
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override;

private:
    GridBase* grid_;
    std::vector<std::pair<const GridColumn*, QStringList>> filters_;
};

// The plain data grid.
class DBGrid : public GridBase {
public:
    explicit DBGrid(QWidget* parent = nullptr, const QString& name = {});
};

// The control pack's grid: one view and a footer.
class GridView : public QWidget {
public:
    explicit GridView(QWidget* parent = nullptr, const QString& name = {}, const QString& viewName = {});
    GridBase* View() const { return view_; }
    void SetFooter(bool on);
    bool Footer() const;
    // The footer text under a shown column (empty when it has no summary).
    QString FooterText(const GridColumn& c) const;

private:
    class FooterBar;
    GridBase* view_;
    FooterBar* footer_;
};

}  // namespace ui
