#include "ui/Grid.h"

#include "ui/FrameBands.h"

#include <QApplication>
#include <QCache>
#include <QStaticText>
#include <algorithm>
#include <limits>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/FormatFloat.h"
#include "core/FormatSettings.h"
#include "core/ScopeExit.h"
#include "ui/Widgets.h"

namespace ui {

QString DisplayTextOf(const db::Field& f, const QVariant& v, const QString& displayFormat) {
    if (!v.isValid() || v.isNull()) return {};
    const QString fmt = displayFormat.isEmpty() ? f.DisplayFormat : displayFormat;
    switch (f.DataType()) {
        case db::FieldType::Float:
        case db::FieldType::Integer:
        case db::FieldType::LargeInt:
            if (!fmt.isEmpty()) return orvex::FormatFloat(fmt, v.toDouble());
            if (f.DataType() == db::FieldType::Float) return orvex::FloatToStr(v.toDouble());
            return v.toString();
        case db::FieldType::DateTime:
            if (!fmt.isEmpty()) return v.toDateTime().toString(orvex::ToQtDateFormat(fmt));
            return orvex::DateTimeToStr(v.toDateTime());
        case db::FieldType::Time:
            return orvex::TimeToStr(v.toTime());
        case db::FieldType::Boolean:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case db::FieldType::Blob:
            return QStringLiteral("(BLOB)");
        default:
            return v.toString();
    }
}

namespace {

// A row's value for showing, ordering or summing. A stored value the field refuses to read (a
// date of 'infinity') shows as an empty cell: raised while painting it would end the event loop.
QVariant ValorDaCelula(const db::DataSet& ds, int row, int field) {
    try {
        return ds.ValueAt(row, field);
    } catch (const orvex::Exception&) {
        return {};
    }
}

bool IsNumeric(db::FieldType t) {
    return t == db::FieldType::Float || t == db::FieldType::Integer || t == db::FieldType::LargeInt;
}

// The text of a value for editing in a cell.
QString EditTextOf(const db::Field& f, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (f.DataType()) {
        case db::FieldType::Float:
            return orvex::FloatToStr(v.toDouble());
        case db::FieldType::DateTime:
            return orvex::DateTimeToStr(v.toDateTime());
        default:
            return v.toString();
    }
}

}  // namespace

int TextWidths::Of(const QFont& font, const QString& text) const {
    if (const std::optional<int> w = Known(font, text)) return *w;
    if (!hasFont_ || !(font == font_)) {
        font_ = font;
        hasFont_ = true;
        widths_.clear();
    }
    if (widths_.size() >= kMaxTexts) widths_.clear();
    const int w = QFontMetrics(font).horizontalAdvance(text);
    widths_.insert(text, w);
    return w;
}

std::optional<int> TextWidths::Known(const QFont& font, const QString& text) const {
    if (!hasFont_ || !(font == font_)) return std::nullopt;
    const auto i = widths_.constFind(text);
    if (i == widths_.constEnd()) return std::nullopt;
    return *i;
}

// An item view (the grid's rows, its header) paints its whole viewport again whenever its window
// is activated or deactivated (another window opening over it, a dialog closing), for the
// selection's colours of the inactive palette. With the same colours in both, the view looks the
// same either way: the change is handled as any other widget handles it, without that painting.
namespace {
bool SoAtivacao(const QWidget& w, const QEvent* e) {
    return (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) &&
           w.palette().isEqual(QPalette::Active, QPalette::Inactive);
}
}  // namespace

// ---------------------------------------------------------------- header with bands

class GridBase::Header : public QHeaderView {
public:
    explicit Header(GridBase* g) : QHeaderView(Qt::Horizontal, g), g_(g) {
        setSectionsClickable(true);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignCenter);
    }
    bool Banded() const {
        for (const GridBand& b : g_->bands_)
            if (b.Visible) return true;
        return false;
    }
    // The header's size is measured from its captions (each one's text laid out) whenever the
    // model is reset, that is at every closing and opening of the grid's dataset: the size is
    // kept for the captions, font and sort mark it was measured with.
    QSize sizeHint() const override {
        QString chave = font().key() + QChar(isSortIndicatorShown() ? '1' : '0') + QChar(Banded() ? '1' : '0');
        if (QAbstractItemModel* m = model())
            for (int i = 0; i < count(); ++i)
                chave += QChar(isSectionHidden(i) ? 1 : 2) + m->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        if (chave == chaveTamanho_) return tamanho_;
        QSize s = QHeaderView::sizeHint();
        if (Banded()) s.setHeight(s.height() * 2);
        chaveTamanho_ = chave;
        tamanho_ = s;
        return s;
    }
    // What a section needs for its caption (with its margins and the sort mark's room).
    int CaptionWidth(int logical) const {
        if (logical < 0 || logical >= count()) return 0;
        const QString texto = model() ? model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
        if (texto.isEmpty()) return 0;
        const int margem = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        const int marca = style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this);
        return larguras_.Of(font(), texto) + 4 * margem + marca;
    }
    int BandCaptionWidth(const QString& texto) const {
        if (texto.isEmpty()) return 0;
        return larguras_.Of(font(), texto) + 4 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    }

private:
    mutable QString chaveTamanho_;
    mutable QSize tamanho_;
    TextWidths larguras_;  // the captions' widths
    // A section's size from its caption, as the header measures it (the style's size of a
    // header section: its text laid out), kept per caption for the font and sort mark it was
    // measured with: the header measures every section whenever a column comes or goes, and a
    // window adds its columns one by one. The model gives the captions alone (no icon, size
    // or font of its own).
    mutable QHash<QString, QSize> tamanhoSecao_;
    mutable QString chaveSecoes_;

protected:
    QSize sectionSizeFromContents(int logical) const override {
        const QString chave = font().key() + QChar(isSortIndicatorShown() ? '1' : '0') + style()->name();
        if (chave != chaveSecoes_) {
            tamanhoSecao_.clear();
            chaveSecoes_ = chave;
        }
        const QString legenda =
            model() ? model()->headerData(logical, orientation(), Qt::DisplayRole).toString() : QString();
        const auto i = tamanhoSecao_.constFind(legenda);
        if (i != tamanhoSecao_.constEnd()) return *i;
        const QSize s = QHeaderView::sectionSizeFromContents(logical);
        tamanhoSecao_.insert(legenda, s);
        return s;
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logical) const override {
        QRect r = rect;
        if (Banded()) r.setTop(rect.top() + rect.height() / 2);
        QHeaderView::paintSection(p, r, logical);
    }
    bool event(QEvent* e) override {
        if (SoAtivacao(*this, e)) return QAbstractScrollArea::event(e);
        return QHeaderView::event(e);
    }
    // The sections show no selection (their highlighting is off), and the selection of a row
    // (every column) would otherwise mark the header's whole width to be painted again at each
    // move of the current row.
    QRegion visualRegionForSelection(const QItemSelection& selection) const override {
        return highlightSections() ? QHeaderView::visualRegionForSelection(selection) : QRegion();
    }
    bool viewportEvent(QEvent* e) override {
        if (SoAtivacao(*this, e)) return QAbstractScrollArea::viewportEvent(e);
        return QHeaderView::viewportEvent(e);
    }
    void paintEvent(QPaintEvent* e) override {
        g_->model_->AntesDePintar();
        QHeaderView::paintEvent(e);
        if (!Banded()) return;
        QPainter p(viewport());
        const int h = height() / 2;
        const auto& cols = g_->visible_;
        int i = 0;
        while (i < int(cols.size())) {
            const int band = cols[size_t(i)]->Band;
            int j = i;
            while (j + 1 < int(cols.size()) && cols[size_t(j + 1)]->Band == band) ++j;
            const int x0 = sectionViewportPosition(i);
            const int x1 = sectionViewportPosition(j) + sectionSize(j);
            QStyleOptionHeader opt;
            initStyleOption(&opt);
            opt.rect = QRect(x0, 0, x1 - x0, h);
            opt.text = band >= 0 && band < int(g_->bands_.size()) ? g_->bands_[size_t(band)].Caption : QString();
            opt.textAlignment = Qt::AlignCenter;
            opt.position = QStyleOptionHeader::Middle;
            opt.section = i;
            style()->drawControl(QStyle::CE_Header, &opt, &p, this);
            i = j + 1;
        }
    }

private:
    GridBase* g_;
};

// ---------------------------------------------------------------- cell painting

class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(GridBase* g) : QStyledItemDelegate(g), g_(g) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& idx) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, idx);
        std::optional<QColor> corTexto;  // the row's colouring rule's
        if (g_->OnDrawCell && idx.column() < int(g_->visible_.size())) {
            CellStyle st;
            st.row = g_->proxy_->mapToSource(idx).row();
            st.column = g_->visible_[size_t(idx.column())];
            st.selected = opt.state & QStyle::State_Selected;
            st.text = opt.palette.color(st.selected ? QPalette::HighlightedText : QPalette::Text);
            GridBase* g = g_;
            const int row = st.row;
            st.value = [g, row](const QString& name) -> QVariant {
                db::DataSet* ds = g->DataSet();
                if (!ds) return {};
                const db::Field* f = g->FieldNamed(name);
                return f ? ValorDaCelula(*ds, row, f->Index()) : QVariant();
            };
            g_->OnDrawCell(st);
            if (st.background.isValid()) {
                opt.backgroundBrush = st.background;
                opt.state &= ~QStyle::State_Selected;
            }
            corTexto = st.text;
            if (st.bold) opt.font.setBold(true);
        }
        const QWidget* w = opt.widget;
        QStyle* s = w ? w->style() : QApplication::style();
        const bool doEstilo =
            (opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration)) ||
            opt.text.contains(QChar::LineSeparator) || opt.text.contains(QLatin1Char('\n'));
        // The drawing's colour in the palette only where the style draws with it (the text's
        // own painting takes it as the pen).
        if (corTexto && (doEstilo || (opt.state & QStyle::State_HasFocus))) {
            opt.palette.setColor(QPalette::Text, *corTexto);
            opt.palette.setColor(QPalette::HighlightedText, *corTexto);
        }
        if (doEstilo) return s->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
        PintaTexto(opt, p, s, w, corTexto);
    }

private:
    // A cell of one line of text, painted as the style's item painting paints it (its panel:
    // background, selection, hover; the text in the cell less the focus frame's margins, elided
    // at the right; the focus frame) without its layout of the cell, which shapes the text
    // twice, to size it and to draw it, for every cell at every repaint. The text laid out
    // (elided to the width) is kept per text, width and font, so that a repaint, a scroll back
    // or a reload of the same rows draws what was laid out already.
    void PintaTexto(const QStyleOptionViewItem& opt, QPainter* p, QStyle* s, const QWidget* w,
                    const std::optional<QColor>& corTexto) const {
        s->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, w);
        QPalette::ColorGroup cg = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (cg == QPalette::Normal && !(opt.state & QStyle::State_Active)) cg = QPalette::Inactive;
        const bool selecionada = opt.state & QStyle::State_Selected;
        if (!opt.text.isEmpty()) {
            const int margem = s->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
            const QRect r = opt.rect.adjusted(margem, 0, -margem, 0);
            const QString chave = opt.text + QChar(0) + QChar(char16_t(std::clamp(r.width(), 0, 0xFFFF))) + IdFonte(opt.font);
            const QStaticText* pronto = textos_.object(chave);
            if (!pronto) {
                // A text narrower than its cell is shown whole (as elidedText gives it); its width
                // is the one the column's layout measured.
                const bool cabe = !opt.text.contains(QChar(0x9c)) && g_->larguraTextos_.Of(opt.font, opt.text) < r.width();
                auto* novo = new QStaticText(cabe ? opt.text
                                                  : QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, r.width()));
                novo->setTextFormat(Qt::PlainText);
                novo->setPerformanceHint(QStaticText::AggressiveCaching);
                novo->prepare(QTransform(), opt.font);
                textos_.insert(chave, novo);
                pronto = novo;
            }
            const QSizeF tam = pronto->size();
            const Qt::Alignment a = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
            const qreal x = (a & Qt::AlignRight)     ? r.right() + 1 - tam.width()
                            : (a & Qt::AlignHCenter) ? r.left() + (r.width() - tam.width()) / 2
                                                     : r.left();
            const qreal y = (a & Qt::AlignBottom) ? r.bottom() + 1 - tam.height()
                            : (a & Qt::AlignTop)  ? r.top()
                                                  : r.top() + (r.height() - tam.height()) / 2;
            p->save();
            p->setClipRect(opt.rect);
            p->setFont(opt.font);
            p->setPen(corTexto ? *corTexto : opt.palette.color(cg, selecionada ? QPalette::HighlightedText : QPalette::Text));
            p->drawStaticText(QPointF(x, y), *pronto);
            p->restore();
        }
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect o;
            o.QStyleOption::operator=(opt);
            o.rect = s->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, w);
            o.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            o.backgroundColor = opt.palette.color(cg, selecionada ? QPalette::Highlight : QPalette::Window);
            s->drawPrimitive(QStyle::PE_FrameFocusRect, &o, p, w);
        }
    }

    // A short name of the font for the laid-out texts' key (QFont::key writes the whole font out).
    QChar IdFonte(const QFont& f) const {
        for (int i = 0; i < int(fontes_.size()); ++i)
            if (fontes_[size_t(i)] == f) return QChar(char16_t(i + 1));
        if (fontes_.size() >= 64) {  // a grid uses two or three
            fontes_.clear();
            textos_.clear();
        }
        fontes_.push_back(f);
        return QChar(char16_t(fontes_.size()));
    }

    GridBase* g_;
    mutable QCache<QString, QStaticText> textos_{4096};
    mutable std::vector<QFont> fontes_;
};

// ---------------------------------------------------------------- model

DataSetModel::DataSetModel(GridBase* grid) : grid_(grid) {}

db::DataSet* DataSetModel::Ds() const {
    if (fechoPendente_ || mostraFechado_) return nullptr;
    db::DataSet* ds = LinkedDataSet();
    return ds && ds->Active() ? ds : nullptr;
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(grid_->visible_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    db::DataSet* ds = Ds();
    if (!ds || !index.isValid() || index.column() >= int(grid_->visible_.size())) return {};
    const GridColumn& c = *grid_->visible_[size_t(index.column())];
    const db::Field* f = grid_->FieldOf(c);
    switch (role) {
        case Qt::DisplayRole:
            if (!f || c.Kind == ColumnKind::CheckBox) return {};
            return DisplayTextOf(*f, ValorDaCelula(*ds, index.row(), f->Index()), c.DisplayFormat);
        case Qt::EditRole:
            if (!f) return {};
            return EditTextOf(*f, ValorDaCelula(*ds, index.row(), f->Index()));
        case Qt::CheckStateRole: {
            if (!f || c.Kind != ColumnKind::CheckBox) return {};
            const QVariant v = ValorDaCelula(*ds, index.row(), f->Index());
            const QString t = v.isValid() && !v.isNull() ? DisplayTextOf(*f, v) : QString();
            return t == c.ValueChecked ? Qt::Checked : Qt::Unchecked;
        }
        case Qt::TextAlignmentRole:
            if (c.Alignment) return int(c.Alignment | Qt::AlignVCenter);
            if (f && IsNumeric(f->DataType())) return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    db::DataSet* ds = Ds();
    if (!ds || !index.isValid() || index.column() >= int(grid_->visible_.size())) return false;
    const GridColumn& c = *grid_->visible_[size_t(index.column())];
    db::Field* f = grid_->FieldOf(c);
    if (!f || !grid_->CanEditColumn(c)) return false;
    if (role != Qt::EditRole && role != Qt::CheckStateRole) return false;
    return app::Guard([&] {
        if (ds->RecNo() != index.row() + 1) ds->SetRecNo(index.row() + 1);
        if (!Source()->Edit()) return;
        if (role == Qt::CheckStateRole)
            f->SetAsString(value.toInt() == Qt::Checked ? c.ValueChecked : c.ValueUnchecked);
        else
            f->SetAsString(value.toString());
    });
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() < int(grid_->visible_.size())) {
        const GridColumn& c = *grid_->visible_[size_t(index.column())];
        if (grid_->CanEditColumn(c)) fl |= c.Kind == ColumnKind::CheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return fl;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || section >= int(grid_->visible_.size())) return {};
    const GridColumn& c = *grid_->visible_[size_t(section)];
    if (role == Qt::DisplayRole) return c.Caption;
    if (role == Qt::TextAlignmentRole) return int(c.HeaderAlignment);
    return {};
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    db::DataSet* ds = Ds();
    // Not while a read is under way: its error window may be showing.
    return !parent.isValid() && ds && !ds->AllFetched() && !leituraFalhou_ && !fetching_;
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    db::DataSet* ds = Ds();
    if (parent.isValid() || !ds || fetching_ || leituraFalhou_) return;
    fetching_ = true;
    if (!app::Guard([ds] { ds->FetchMore(); })) leituraFalhou_ = true;
    fetching_ = false;
    RowsChanged();
}

void DataSetModel::RowsChanged() {
    db::DataSet* ds = Ds();
    const int n = ds ? ds->FetchedCount() : 0;
    if (n == rows_) return;
    if (n > rows_ && ds && (fetching_ || ds->State() != db::DataSetState::Insert)) {
        // Rows read further at the end.
        beginInsertRows({}, rows_, n - 1);
        rows_ = n;
        endInsertRows();
        return;
    }
    DescartaComparacao();
    beginResetModel();
    rows_ = n;
    leituraFalhou_ = false;
    endResetModel();
}

void DataSetModel::RowsInsertedAtStart(int count) {
    reaberta_ = false;
    if (!Atende()) return;
    db::DataSet* ds = Ds();
    const int n = ds ? ds->FetchedCount() : 0;
    if (count <= 0 || n != rows_ + count) {
        RowsChanged();
        return;
    }
    beginInsertRows({}, 0, count - 1);
    rows_ = n;
    endInsertRows();
    grid_->KeepRowsAfterInsertAtStart(count);
}

void DataSetModel::RowsReplaced() {
    reaberta_ = false;
    if (!Atende()) return;
    DescartaComparacao();
    leituraFalhou_ = false;
    beginResetModel();
    db::DataSet* ds = Ds();
    rows_ = ds ? ds->FetchedCount() : 0;
    endResetModel();
    // Shown from the top, the rows before the ones held are read at once (the user can scroll
    // up to them).
    QTimer::singleShot(0, grid_, [g = grid_] { g->FetchPriorWhenAtTop(); });
}

void DataSetModel::ColumnsChanged() {
    DescartaComparacao();
    beginResetModel();
    db::DataSet* ds = Ds();
    rows_ = ds ? ds->FetchedCount() : 0;
    endResetModel();
}

// ---------------------------------------------------------------- a reload as one change
//
// A close shown as it comes empties the view (no rows, the columns of no fields: the scroll bars'
// ranges drop, the header and every cell are painted again), and the opening after it resets the
// view once more. A reload (a close and an opening before the event loop runs again) with the
// same columns and as many rows changes only the rows whose values changed: the close waits, and
// the opening tells the view which of the rows that can be on screen show differently.

DataSetModel::Foto DataSetModel::Fotografa(int primeira, int linhas, std::vector<int> naTela,
                                           std::vector<QString> campos) const {
    Foto f;
    f.ds = LinkedDataSet();
    f.colunas.assign(grid_->visible_.begin(), grid_->visible_.end());
    f.naTela = std::move(naTela);
    f.somenteLeitura = grid_->ShowsReadOnly();
    f.campos = std::move(campos);
    f.primeira = primeira;
    f.linhas = linhas;
    for (const int c : f.naTela) f.alinhamentos.push_back(data(index(primeira, c), Qt::TextAlignmentRole));
    db::DataSet* ds = Ds();
    std::vector<const db::Field*> campo;
    for (const QString& nome : f.campos) campo.push_back(grid_->FieldNamed(nome));
    f.valores.reserve(size_t(linhas) * (f.naTela.size() + campo.size()));
    for (int r = primeira; r < primeira + linhas; ++r) {
        for (const int c : f.naTela)
            f.valores.push_back(data(index(r, c), f.colunas[size_t(c)]->Kind == ColumnKind::CheckBox ? Qt::CheckStateRole
                                                                                                    : Qt::DisplayRole));
        for (const db::Field* k : campo) f.valores.push_back(ds && k ? ValorDaCelula(*ds, r, k->Index()) : QVariant());
    }
    return f;
}

void DataSetModel::Closing() {
    Compara();  // an opening just before: what it changed is told first
    foto_.reset();
    db::DataSet* ds = Ds();
    // Only what the comparison can be trusted with: the rows as the dataset holds them, in its
    // order, none being edited (in the dataset or in a cell).
    if (!ds || rows_ == 0 || columnCount() == 0 || rows_ != ds->FetchedCount() || ds->State() != db::DataSetState::Browse ||
        !grid_->ShowsDataSetOrder() || grid_->state() == QAbstractItemView::EditingState)
        return;
    // The cells that can be on screen: the others are painted from the rows read when they
    // scroll in.
    const auto [primeira, linhas] = grid_->RowsOnScreen();
    foto_ = Fotografa(primeira, linhas, grid_->ColumnsOnScreen(), grid_->camposDoDesenho_);
    fechoPendente_ = true;
    // The event loop running first shows the close as it came.
    QTimer::singleShot(0, grid_, [this, g = ++geracao_] {
        if (g == geracao_) AplicaFechamento();
    });
}

void DataSetModel::AplicaFechamento() {
    if (!fechoPendente_) return;
    fechoPendente_ = false;
    foto_.reset();
    ++geracao_;
    // Shown as the close's own notice showed it, the dataset taken as closed whatever it is now.
    mostraFechado_ = true;
    orvex::ScopeExit fim([this] { mostraFechado_ = false; });
    grid_->BuildAutoColumns();
    grid_->ColumnsChanged();
}

void DataSetModel::AntesDePintar() {
    AplicaFechamento();
    Compara();
}

bool DataSetModel::Atende(bool daAbertura) {
    if (fechoPendente_) {
        const db::DataSet* ds = LinkedDataSet();
        if (!ds || !ds->Active()) return false;
        AplicaFechamento();
        return true;
    }
    if (!daAbertura) Compara();
    return true;
}

void DataSetModel::DescartaComparacao() {
    if (!comparaPendente_) return;
    comparaPendente_ = false;
    foto_.reset();
}

// The opening after a waiting close: kept as one change when the columns and the number of rows
// are the same and the comparison can be trusted. The rows are compared once the opening is over
// (its handlers may still set the fields' formats), or before anything else comes.
bool DataSetModel::Reabre() {
    db::DataSet* ds = LinkedDataSet();
    fechoPendente_ = false;  // the dataset read as it is now
    if (!foto_ || !ds || ds != foto_->ds || ds->FetchedCount() != rows_ || ds->State() != db::DataSetState::Browse ||
        !grid_->ShowsDataSetOrder() || grid_->state() == QAbstractItemView::EditingState || !grid_->AutoColumnsCurrent() ||
        !std::equal(grid_->visible_.begin(), grid_->visible_.end(), foto_->colunas.begin(), foto_->colunas.end())) {
        fechoPendente_ = true;
        return false;
    }
    leituraFalhou_ = false;
    reaberta_ = true;
    comparaPendente_ = true;
    QTimer::singleShot(0, grid_, [this, g = ++geracao_] {
        if (g == geracao_) Compara();
    });
    return true;
}

// The rows that could be on screen, as the opening shows them against the close: the cells that
// show differently are told as changed.
void DataSetModel::Compara() {
    if (!comparaPendente_) return;
    comparaPendente_ = false;
    ++geracao_;
    const Foto antes = std::move(*foto_);
    foto_.reset();
    const int linhas = std::min(antes.linhas, rows_ - antes.primeira);
    const Foto agora = Fotografa(antes.primeira, std::max(0, linhas), antes.naTela, antes.campos);
    const int nc = int(agora.naTela.size());
    if (agora.colunas != antes.colunas || agora.alinhamentos != antes.alinhamentos ||
        agora.somenteLeitura != antes.somenteLeitura || grid_->ColumnsOnScreen() != antes.naTela) {
        grid_->viewport()->update();
    } else {
        const size_t largura = size_t(nc) + agora.campos.size();
        for (int i = 0; i < agora.linhas; ++i) {
            const auto a = antes.valores.begin() + std::ptrdiff_t(size_t(i) * largura);
            const auto b = agora.valores.begin() + std::ptrdiff_t(size_t(i) * largura);
            const int r = agora.primeira + i;
            // Where a field the colouring reads changed, any cell of the row may look otherwise.
            // Told cell by cell: the view repaints a range of cells with a margin that reaches
            // into the next row, a cell alone within its own rectangle.
            const bool linha = !std::equal(b + nc, b + std::ptrdiff_t(largura), a + nc);
            for (int c = 0; c < nc; ++c)
                if (linha || !(a[c] == b[c])) emit dataChanged(index(r, agora.naTela[size_t(c)]), index(r, agora.naTela[size_t(c)]));
        }
    }
    if (grid_->OnRowsReread) app::Guard([g = grid_] { g->OnRowsReread(g); });
}

void DataSetModel::Opened() { Compara(); }

void DataSetModel::ActiveChanged() {
    reaberta_ = false;
    DescartaComparacao();  // what follows resets the view
    if (fechoPendente_) {
        const db::DataSet* ds = LinkedDataSet();
        if (!ds || !ds->Active()) return;
        if (Reabre()) return;
        AplicaFechamento();
    }
    grid_->BuildAutoColumns();
    grid_->ColumnsChanged();
}

void DataSetModel::LayoutChanged() {
    if (!Atende(true)) return;
    RowsChanged();
    grid_->SyncFromDataSet();
}

void DataSetModel::DataSetChanged() {
    if (!Atende(true)) return;
    RowsChanged();
    // After a reopening the rows that changed are told by the comparison.
    if (rows_ > 0 && columnCount() > 0 && !reaberta_) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
    reaberta_ = false;
    grid_->SyncFromDataSet();
}

// The current row moved: the rows read on the way are added, the current one shown; the cells
// of the others are painted again only where the selection moves.
void DataSetModel::DataSetScrolled() {
    reaberta_ = false;
    if (!Atende()) return;
    RowsChanged();
    grid_->SyncFromDataSet();
}

void DataSetModel::RecordChanged(db::Field*) {
    reaberta_ = false;
    if (!Atende()) return;
    db::DataSet* ds = Ds();
    if (!ds || ds->RecNo() < 1 || columnCount() == 0) return;
    const int r = ds->RecNo() - 1;
    if (r < rows_) emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

void DataSetModel::EditingChanged() { RecordChanged(nullptr); }

// ---------------------------------------------------------------- ordering and filters

GridProxy::GridProxy(GridBase* grid) : QSortFilterProxyModel(grid), grid_(grid) {
    setDynamicSortFilter(false);  // scrolling the dataset must not order the rows anew
}

void GridProxy::SetFilter(const GridColumn* c, const QStringList& values) {
    filters_.erase(std::remove_if(filters_.begin(), filters_.end(), [c](const auto& f) { return f.first == c; }),
                   filters_.end());
    if (!values.isEmpty()) filters_.emplace_back(c, values);
    invalidateFilter();
}

QStringList GridProxy::Filter(const GridColumn* c) const {
    for (const auto& f : filters_)
        if (f.first == c) return f.second;
    return {};
}

void GridProxy::ClearFilters() {
    filters_.clear();
    invalidateFilter();
}

bool GridProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    for (const auto& [column, values] : filters_) {
        const auto& cols = grid_->visible_;
        const auto it = std::find(cols.begin(), cols.end(), column);
        if (it == cols.end()) continue;
        const QString t = grid_->CellText(sourceRow, int(it - cols.begin()));
        if (!values.contains(t)) return false;
    }
    return true;
}

bool GridProxy::lessThan(const QModelIndex& a, const QModelIndex& b) const {
    db::DataSet* ds = grid_->DataSet();
    if (!ds || a.column() >= int(grid_->visible_.size())) return a.row() < b.row();
    const db::Field* f = grid_->FieldOf(*grid_->visible_[size_t(a.column())]);
    if (!f) return a.row() < b.row();
    const QVariant va = ValorDaCelula(*ds, a.row(), f->Index()), vb = ValorDaCelula(*ds, b.row(), f->Index());
    const bool na = !va.isValid() || va.isNull(), nb = !vb.isValid() || vb.isNull();
    if (na || nb) return na && !nb;  // empty values first
    switch (f->DataType()) {
        case db::FieldType::Float:
        case db::FieldType::Integer:
        case db::FieldType::LargeInt:
            return va.toDouble() < vb.toDouble();
        case db::FieldType::DateTime:
            return va.toDateTime() < vb.toDateTime();
        default:
            return QString::localeAwareCompare(va.toString(), vb.toString()) < 0;
    }
}

// ---------------------------------------------------------------- GridBase

GridBase::GridBase(QWidget* parent, const QString& name) : QTableView(parent) {
    setObjectName(name);
    EnsureFocusTracking();
    model_ = std::make_unique<DataSetModel>(this);
    proxy_ = new GridProxy(this);
    proxy_->setSourceModel(model_.get());
    header_ = new Header(this);
    setHorizontalHeader(header_);
    setModel(proxy_);
    setItemDelegate(new CellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Bars that copy what the style painted at the same look (both are painted again each time
    // the view lays them out). The view's own handling of its bars' moves (reading on at the end,
    // the current cell kept in view) is connected to the bars it was made with: again to these.
    auto* vertical = new ScrollBar(Qt::Vertical, this);
    auto* horizontal = new ScrollBar(Qt::Horizontal, this);
    setVerticalScrollBar(vertical);
    setHorizontalScrollBar(horizontal);
    connect(vertical, &QScrollBar::actionTriggered, this, &GridBase::verticalScrollbarAction);
    connect(vertical, &QScrollBar::valueChanged, this, &GridBase::verticalScrollbarValueChanged);
    connect(horizontal, &QScrollBar::actionTriggered, this, &GridBase::horizontalScrollbarAction);
    connect(horizontal, &QScrollBar::valueChanged, this, &GridBase::horizontalScrollbarValueChanged);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setAlternatingRowColors(false);
    setWordWrap(false);
    connect(header_, &QHeaderView::sectionClicked, this, [this](int section) { TitleClicked(section); });
    header_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header_, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& p) { TitleMenu(p); });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex&) {
        if (OnDblClick) app::Guard([this] { OnDblClick(this); });
    });
    connect(this, &QTableView::clicked, this, [this](const QModelIndex&) {
        if (OnCellClick) app::Guard([this] { OnCellClick(this); });
    });
    // The user's own scrolling reads again after a failed read.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) { model_->SetLeituraFalhou(false); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (v == verticalScrollBar()->minimum()) QTimer::singleShot(0, this, [this] { FetchPriorWhenAtTop(); });
    });
}

void GridBase::FetchPriorWhenAtTop() {
    db::DataSet* ds = DataSet();
    if (!ds || ds->AllFetchedBefore() || verticalScrollBar()->value() != verticalScrollBar()->minimum()) return;
    if (model_->LeituraFalhou()) return;
    // No other read while this one runs (its error window may be showing); kept after a failure.
    model_->SetLeituraFalhou(true);
    if (app::Guard([ds] { ds->FetchPrior(); })) model_->SetLeituraFalhou(false);
}

void GridBase::KeepRowsAfterInsertAtStart(int count) {
    updateGeometries();
    const int step = verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : rowHeight(0);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + count * step);
    if (verticalScrollBar()->value() == verticalScrollBar()->minimum())
        QTimer::singleShot(0, this, [this] { FetchPriorWhenAtTop(); });
}

GridBase::~GridBase() {
    setModel(nullptr);
    proxy_->setSourceModel(nullptr);
}

void GridBase::SetDataSource(db::DataSource* source) {
    if (source != model_->Source()) model_->AplicaFechamento();
    model_->SetSource(source);
}
db::DataSource* GridBase::DataSource() const { return model_->Source(); }

db::DataSet* GridBase::DataSet() const {
    if (model_->FechoPendente() || model_->MostraFechado()) return nullptr;
    db::DataSet* ds = model_->LinkedDataSet();
    return ds && ds->Active() ? ds : nullptr;
}

GridColumn& GridBase::AddColumn(const QString& fieldName, const QString& caption, int width, const QString& name) {
    auto c = std::make_unique<GridColumn>();
    c->FieldName = fieldName;
    c->Caption = caption;
    c->Width = width;
    c->Name = name;
    columns_.push_back(std::move(c));
    ColumnsChanged();
    return *columns_.back();
}

GridColumn* GridBase::ColumnByField(const QString& fieldName) {
    for (auto& c : columns_)
        if (c->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return c.get();
    for (auto& c : autoColumns_)
        if (c->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

GridColumn* GridBase::ColumnByName(const QString& name) {
    for (auto& c : columns_)
        if (c->Name.compare(name, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

bool GridBase::ShowsDataSetOrder() const { return sortColumn_ < 0 && !proxy_->HasFilters(); }

bool GridBase::AutoColumnsCurrent() const {
    if (!columns_.empty()) return true;
    db::DataSet* ds = DataSet();
    if (!ds) return false;
    size_t n = 0;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        const db::Field& f = ds->FieldAt(i);
        if (!f.Visible) continue;
        if (n >= autoColumns_.size()) return false;
        const GridColumn& c = *autoColumns_[n++];
        if (c.FieldName != f.FieldName() || c.Caption != f.Label() ||
            c.Width != (f.DisplayWidth > 0 ? std::clamp(f.DisplayWidth * 8, 40, 300) : 100))
            return false;
    }
    return n == autoColumns_.size();
}

std::pair<int, int> GridBase::RowsOnScreen() const {
    const int n = model_->rowCount();
    int primeira = rowAt(0);
    if (primeira < 0) primeira = 0;
    int ultima = rowAt(std::max(0, viewport()->height() - 1));
    if (ultima < 0) ultima = n - 1;
    primeira = std::max(0, primeira - 1);
    ultima = std::min(n - 1, ultima + 1);
    return {primeira, std::max(0, ultima - primeira + 1)};
}

std::vector<int> GridBase::ColumnsOnScreen() const {
    std::vector<int> c;
    const int n = model_->columnCount();
    const int largura = viewport()->width();
    for (int i = 0; i < n; ++i) {
        if (isColumnHidden(i)) continue;
        const int x = columnViewportPosition(i);
        if (x + columnWidth(i) > 0 && x < largura) c.push_back(i);
    }
    return c;
}

void GridBase::BuildAutoColumns() {
    autoColumns_.clear();
    db::DataSet* ds = DataSet();
    if (!columns_.empty() || !ds) return;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        const db::Field& f = ds->FieldAt(i);
        if (!f.Visible) continue;
        auto c = std::make_unique<GridColumn>();
        c->FieldName = f.FieldName();
        c->Caption = f.Label();
        c->Width = f.DisplayWidth > 0 ? std::clamp(f.DisplayWidth * 8, 40, 300) : 100;
        autoColumns_.push_back(std::move(c));
    }
}

GridBase::ColumnBatch::~ColumnBatch() {
    if (--grid_.batch_ == 0 && grid_.batchedChange_) {
        grid_.batchedChange_ = false;
        grid_.ColumnsChanged();
    }
}

// The updates of the grid and its parts (viewport, header, scroll bars) off: the window's painting
// leaves what they show as it is. Turned on again, the widget is updated whole. Updates someone
// else turned off stay so.
// A change made before the hold may still be painted: its cells' painting is left out, and so
// is the background the window would paint under them (the cells stay as they were shown).
// A grid that is a window of its own is not held (its window's painting is not the same).
GridBase::PaintHold::PaintHold(GridBase& grid) : grid_(grid.isWindow() ? nullptr : &grid) {
    if (!grid_ || grid.paintHolds_++ > 0) return;
    grid.heldUpdates_ = grid.updatesEnabled();
    if (grid.heldUpdates_) grid.setUpdatesEnabled(false);
    grid.heldOpaque_ = grid.viewport()->testAttribute(Qt::WA_OpaquePaintEvent);
    grid.viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
}

GridBase::PaintHold::~PaintHold() {
    if (!grid_ || --grid_->paintHolds_ > 0) return;
    grid_->viewport()->setAttribute(Qt::WA_OpaquePaintEvent, grid_->heldOpaque_);
    if (grid_->heldUpdates_) grid_->setUpdatesEnabled(true);
    grid_->heldUpdates_ = false;
    // The parts each painted whole (an update of the grid's frame alone leaves them out).
    for (QWidget* w : std::initializer_list<QWidget*>{grid_, grid_->viewport(), grid_->horizontalHeader()->viewport(),
                                                      grid_->horizontalScrollBar(), grid_->verticalScrollBar()})
        w->update();
}

void GridBase::ColumnsChanged() {
    model_->AplicaFechamento();  // the columns change from what the close left
    if (batch_ > 0) {
        batchedChange_ = true;
        return;
    }
    visible_.clear();
    const auto& list = columns_.empty() ? autoColumns_ : columns_;
    for (const auto& c : list) {
        if (!c->Visible) continue;
        if (c->Band >= 0 && c->Band < int(bands_.size()) && !bands_[size_t(c->Band)].Visible) continue;
        visible_.push_back(c.get());
    }
    model_->ColumnsChanged();
    std::vector<LarguraDe> larguras;
    larguras.reserve(visible_.size());
    for (const GridColumn* c : visible_) larguras.push_back({c, c->Width, c->Caption});
    if (larguras != larguras_ || !largurasComLinhas_ || autoWidth_ ||
        largurasAplicadas_.size() != visible_.size()) {
        ApplyWidths();
        larguras_ = std::move(larguras);
        largurasComLinhas_ = model_->rowCount() > 0;
    } else {
        // The model's reset gave the header its default sizes: the same widths again.
        header_->setSectionResizeMode(QHeaderView::Interactive);
        for (int i = 0; i < int(largurasAplicadas_.size()); ++i) header_->resizeSection(i, largurasAplicadas_[size_t(i)]);
    }
    header_->updateGeometry();
    updateGeometries();
    header_->viewport()->update();
    SyncFromDataSet();
}

int GridBase::CaptionWidth(int section) const { return header_->CaptionWidth(section); }

int GridBase::ContentWidth(int section) const { return ContentWidthUpTo(section, std::numeric_limits<int>::max()); }

// ContentWidth, or at least `bound` when it reaches it: the rows after the one that widened the
// column to `bound` are not measured.
int GridBase::ContentWidthUpTo(int section, int bound) const {
    const QFont fonte = font();
    const int margem = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 6;
    int w = 0;
    const int n = std::min(model_->rowCount(), kRowsMeasured);
    for (int r = 0; r < n && w + margem < bound; ++r) w = std::max(w, larguraTextos_.Of(fonte, CellText(r, section)));
    return w > 0 ? w + margem : 0;
}

std::vector<int> GridBase::ColumnWidths(int available) const {
    const int n = int(visible_.size());
    std::vector<int> w(static_cast<size_t>(n)), minimo(static_cast<size_t>(n));
    // Each column at least as wide as its caption, and as the values of the first rows up to
    // half as wide again as it was laid out.
    for (int i = 0; i < n; ++i) {
        const int dado = visible_[size_t(i)]->Width;
        minimo[size_t(i)] = std::max(CaptionWidth(i), std::min(ContentWidthUpTo(i, dado + dado / 2), dado + dado / 2));
        w[size_t(i)] = std::max(dado, minimo[size_t(i)]);
    }
    if (autoWidth_ && available > 0 && n > 0) {
        // The columns share the grid's width in the proportions they were laid out with,
        // none narrower than its caption (the grid scrolls when they cannot all fit).
        long total = 0;
        for (int i = 0; i < n; ++i) total += std::max(1, visible_[size_t(i)]->Width);
        int usado = 0;
        for (int i = 0; i < n; ++i) {
            const int parte = int(long(available) * std::max(1, visible_[size_t(i)]->Width) / total);
            w[size_t(i)] = std::max(std::max(CaptionWidth(i), 8), parte);
            usado += w[size_t(i)];
        }
        if (usado < available) w[size_t(n - 1)] += available - usado;
    }
    // A band as wide as its caption: its last column takes what the band lacks.
    int i = 0;
    while (i < n) {
        const int band = visible_[size_t(i)]->Band;
        int j = i, soma = w[size_t(i)];
        while (j + 1 < n && visible_[size_t(j + 1)]->Band == band) soma += w[size_t(++j)];
        if (band >= 0 && band < int(bands_.size()) && header_->Banded()) {
            const int falta = header_->BandCaptionWidth(bands_[size_t(band)].Caption) - soma;
            if (falta > 0) w[size_t(j)] += falta;
        }
        i = j + 1;
    }
    return w;
}

void GridBase::ApplyWidths() {
    header_->setSectionResizeMode(QHeaderView::Interactive);
    const std::vector<int> w = ColumnWidths(autoWidth_ ? viewport()->width() : 0);
    for (int i = 0; i < int(w.size()); ++i) header_->resizeSection(i, w[size_t(i)]);
    largurasAplicadas_ = w;
}

void GridBase::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    if (autoWidth_ && !applyingWidths_) {
        applyingWidths_ = true;
        ApplyWidths();
        applyingWidths_ = false;
    }
}

int GridBase::AddBand(const QString& caption) {
    bands_.push_back(GridBand{caption, true});
    ColumnsChanged();
    return int(bands_.size()) - 1;
}

void GridBase::SetBandVisible(int i, bool v) {
    if (i < 0 || i >= int(bands_.size())) return;
    bands_[size_t(i)].Visible = v;
    ColumnsChanged();
}

int GridBase::SelectedIndex() const {
    const QModelIndex c = currentIndex();
    return c.isValid() ? c.column() : 0;
}

void GridBase::SetSelectedIndex(int i) {
    if (i < 0 || i >= int(visible_.size())) return;
    QModelIndex idx;
    if (currentIndex().isValid()) idx = proxy_->index(currentIndex().row(), i);
    else if (DataSet()) idx = ShownIndex(DataSet()->RecNo() - 1, i);
    if (idx.isValid()) setCurrentIndex(idx);
}

QModelIndex GridBase::ShownIndex(int dataSetRow, int column) const {
    if (dataSetRow < 0 || dataSetRow >= model_->rowCount() || column < 0) return {};
    return proxy_->mapFromSource(model_->index(dataSetRow, column));
}

int GridBase::ShownRowCount() const { return proxy_->rowCount(); }

int GridBase::DataSetRowAt(int shownRow) const {
    return proxy_->mapToSource(proxy_->index(shownRow, 0)).row();
}

void GridBase::TitleClicked(int section) {
    if (section < 0 || section >= int(visible_.size())) return;
    GridColumn* c = visible_[size_t(section)];
    if (c->Sorting)
        SortByColumn(*c, sortColumn_ == section && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                      : Qt::AscendingOrder);
    if (OnTitleClick) app::Guard([this, c] { OnTitleClick(*c); });
}

void GridBase::SortByColumn(const GridColumn& c, Qt::SortOrder order) {
    const auto it = std::find(visible_.begin(), visible_.end(), &c);
    if (it == visible_.end()) return;
    sortColumn_ = int(it - visible_.begin());
    sortOrder_ = order;
    proxy_->sort(sortColumn_, order);
    header_->setSortIndicatorShown(true);
    header_->setSortIndicator(sortColumn_, order);
    SyncFromDataSet();
}

void GridBase::ClearSort() {
    sortColumn_ = -1;
    proxy_->sort(-1);
    header_->setSortIndicatorShown(false);
    SyncFromDataSet();
}

void GridBase::SetColumnFilter(const GridColumn& c, const QStringList& values) {
    proxy_->SetFilter(&c, values);
    SyncFromDataSet();
}

void GridBase::ClearFilters() {
    proxy_->ClearFilters();
    SyncFromDataSet();
}

void GridBase::SetFilteringAndSorting(bool on) {
    for (auto& c : columns_) c->Sorting = c->Filtering = on;
    for (auto& c : autoColumns_) c->Sorting = c->Filtering = on;
    if (!on) {
        proxy_->ClearFilters();
        ClearSort();
    }
}

void GridBase::TitleMenu(const QPoint& pos) {
    const int section = header_->logicalIndexAt(pos);
    if (section < 0 || section >= int(visible_.size()) || !visible_[size_t(section)]->Filtering) return;
    GridColumn* c = visible_[size_t(section)];
    QStringList values;
    for (int r = 0; r < model_->rowCount(); ++r) values << CellText(r, section);
    values.removeDuplicates();
    std::sort(values.begin(), values.end(), [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(a, b) < 0;
    });
    QMenu menu(this);
    const QStringList current = proxy_->Filter(c);
    QAction* all = menu.addAction(QStringLiteral("(Todos)"));
    all->setCheckable(true);
    all->setChecked(current.isEmpty());
    menu.addSeparator();
    for (const QString& v : values) {
        QAction* a = menu.addAction(v.isEmpty() ? QStringLiteral("(Vazios)") : v);
        a->setData(v);
        a->setCheckable(true);
        a->setChecked(current.contains(v));
    }
    QAction* chosen = menu.exec(header_->mapToGlobal(pos));
    if (!chosen) return;
    SetColumnFilter(*c, chosen == all ? QStringList() : QStringList{chosen->data().toString()});
}

GridColumn* GridBase::SelectedColumn() const {
    const int i = SelectedIndex();
    return i >= 0 && i < int(visible_.size()) ? visible_[size_t(i)] : nullptr;
}

void GridBase::SetReadOnly(bool r) {
    readOnly_ = r;
    viewport()->update();
}

bool GridBase::ShowsReadOnly() const {
    const db::DataSet* ds = DataSet();
    return ds && ds->ReadOnly;
}

void GridBase::paintEvent(QPaintEvent* e) {
    model_->AntesDePintar();
    if (ShowsReadOnly()) {
        QPainter p(viewport());
        p.fillRect(e->rect(), colors::BtnFace);
    }
    QTableView::paintEvent(e);
}


bool GridBase::event(QEvent* e) {
    if (e->type() == QEvent::Paint) model_->AntesDePintar();
    if (SoAtivacao(*this, e)) return QAbstractScrollArea::event(e);
    return QTableView::event(e);
}

bool GridBase::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::Paint && paintHolds_ > 0) return true;
    if (e->type() == QEvent::Paint) model_->AntesDePintar();
    if (SoAtivacao(*this, e)) return QAbstractScrollArea::viewportEvent(e);
    return QTableView::viewportEvent(e);
}

void GridBase::SetColumnAutoWidth(bool on) {
    autoWidth_ = on;
    ApplyWidths();
}

void GridBase::SetRowSelect(bool on) {
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

db::Field* GridBase::FieldOf(const GridColumn& c) const {
    db::DataSet* ds = DataSet();
    if (!ds) return nullptr;
    GridColumn::Campo& k = c.campo_;
    if (k.ds != ds || k.versao != ds->FieldsVersion() || k.nome != c.FieldName) {
        k.ds = ds;
        k.versao = ds->FieldsVersion();
        k.nome = c.FieldName;
        k.field = ds->FindField(c.FieldName);
    }
    return k.field;
}

db::Field* GridBase::FieldNamed(const QString& name) const {
    db::DataSet* ds = DataSet();
    if (!ds) return nullptr;
    if (nomesDe_.ds != ds || nomesDe_.versao != ds->FieldsVersion()) {
        nomesDe_.ds = ds;
        nomesDe_.versao = ds->FieldsVersion();
        camposPorNome_.clear();
    }
    auto it = camposPorNome_.find(name);
    if (it == camposPorNome_.end()) {
        it = camposPorNome_.emplace(name, ds->FindField(name)).first;
        if (std::find(camposDoDesenho_.begin(), camposDoDesenho_.end(), name) == camposDoDesenho_.end())
            camposDoDesenho_.push_back(name);
    }
    return it->second;
}

bool GridBase::CanEditColumn(const GridColumn& c) const {
    if (readOnly_ || c.ReadOnly) return false;
    db::DataSet* ds = DataSet();
    if (!ds || !ds->CanModify() || !DataSource() || !DataSource()->AutoEdit) return false;
    const db::Field* f = FieldOf(c);
    return f && !f->ReadOnly && f->Kind() == db::FieldKind::Data;
}

QString GridBase::CellText(int row, int column) const {
    return model_->data(model_->index(row, column), Qt::DisplayRole).toString();
}

void GridBase::Repaint() { viewport()->update(); }

void GridBase::SyncFromDataSet() {
    db::DataSet* ds = DataSet();
    if (!ds || ds->RecNo() < 1 || visible_.empty()) return;
    const int r = ds->RecNo() - 1;
    if (r >= model_->rowCount()) return;
    const QModelIndex cur = currentIndex();
    const int col = cur.isValid() ? cur.column() : 0;
    const QModelIndex idx = ShownIndex(r, std::min(col, int(visible_.size()) - 1));
    if (!idx.isValid() || (cur.isValid() && cur.row() == idx.row())) return;
    syncing_ = true;
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                               (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows
                                                                                  : QItemSelectionModel::NoUpdate));
    scrollTo(idx);
    syncing_ = false;
}

void GridBase::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (OnColExit && !syncing_ && current.isValid() && previous.isValid() && current.column() != previous.column() &&
        previous.column() < int(visible_.size())) {
        GridColumn* saiu = visible_[size_t(previous.column())];
        app::Guard([this, saiu] { OnColExit(*saiu); });
    }
    if (syncing_ || !current.isValid() || (previous.isValid() && current.row() == previous.row())) return;
    db::DataSet* ds = DataSet();
    const int row = proxy_->mapToSource(current).row();
    if (!ds || row < 0 || ds->RecNo() == row + 1) return;
    if (!app::Guard([ds, row] { ds->SetRecNo(row + 1); }))
        QTimer::singleShot(0, this, [this] {
            // The row could not be left (a post failed): show the dataset's row again.
            syncing_ = false;
            db::DataSet* d = DataSet();
            if (!d || d->RecNo() < 1) return;
            syncing_ = true;
            const QModelIndex back = ShownIndex(d->RecNo() - 1, std::max(0, currentIndex().column()));
            if (back.isValid()) setCurrentIndex(back);
            syncing_ = false;
        });
}

void GridBase::keyPressEvent(QKeyEvent* e) {
    // Ctrl+End and Ctrl+Home go to the dataset's own last and first rows, not to the last or
    // first row read so far.
    if ((e->modifiers() & Qt::ControlModifier) && (e->key() == Qt::Key_End || e->key() == Qt::Key_Home)) {
        db::DataSet* ds = DataSet();
        const bool fim = e->key() == Qt::Key_End;
        if (ds && ds->Active() && (fim ? !ds->AllFetched() : !ds->AllFetchedBefore())) {
            app::Guard([ds, fim] {
                if (fim) ds->Last();
                else ds->First();
            });
            SyncFromDataSet();
            e->accept();
            return;
        }
    }
    // Up from the first row held: the rows before it come first.
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_PageUp) && currentIndex().row() == 0) FetchPriorWhenAtTop();
    QTableView::keyPressEvent(e);
}

void GridBase::wheelEvent(QWheelEvent* e) {
    if (e->angleDelta().y() > 0) FetchPriorWhenAtTop();
    QTableView::wheelEvent(e);
}

DBGrid::DBGrid(QWidget* parent, const QString& name) : GridBase(parent, name) {}

// ---------------------------------------------------------------- GridView

class GridView::FooterBar : public QWidget {
public:
    explicit FooterBar(GridView* g) : QWidget(g), g_(g) {
        setFixedHeight(fontMetrics().height() + 8);
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        GridBase* v = g_->view_;
        const int offset = v->frameWidth() + (v->verticalHeader()->isVisible() ? v->verticalHeader()->width() : 0);
        const auto& cols = v->VisibleColumns();
        for (int i = 0; i < int(cols.size()); ++i) {
            const QString t = g_->FooterText(*cols[size_t(i)]);
            if (t.isEmpty()) continue;
            QRect r(offset + v->columnViewportPosition(i), 2, v->columnWidth(i), height() - 4);
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, t);
        }
    }

private:
    GridView* g_;
};

GridView::GridView(QWidget* parent, const QString& name, const QString& viewName) : QWidget(parent) {
    setObjectName(name);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    view_ = new GridBase(this, viewName);
    view_->SetRowSelect(true);
    footer_ = new FooterBar(this);
    footer_->hide();
    l->addWidget(view_, 1);
    l->addWidget(footer_);
    // The view emits these while it is torn down too, after this object's own destructor has
    // run: the handler touches the footer alone (its context, disconnected when it goes).
    auto refresh = [footer = footer_] { footer->update(); };
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, footer_, refresh);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, refresh);
    connect(view_->model(), &QAbstractItemModel::modelReset, footer_, refresh);
    connect(view_->model(), &QAbstractItemModel::rowsInserted, footer_, refresh);
    connect(view_->model(), &QAbstractItemModel::dataChanged, footer_, refresh);
    view_->OnRowsReread = [footer = QPointer<FooterBar>(footer_)](QObject*) {
        if (footer) footer->update();
    };
}

void GridView::SetFooter(bool on) { footer_->setVisible(on); }
bool GridView::Footer() const { return !footer_->isHidden(); }

QString GridView::FooterText(const GridColumn& c) const {
    if (c.FooterKind == SummaryKind::None) return {};
    db::DataSet* ds = view_->DataSet();
    double value = 0;
    if (ds) {
        if (c.FooterKind == SummaryKind::Count) {
            value = ds->RecordCount();
        } else if (const db::Field* f = ds->FindField(c.FieldName)) {
            ds->FetchAll();
            for (int r = 0; r < ds->FetchedCount(); ++r) value += ValorDaCelula(*ds, r, f->Index()).toDouble();
        }
    }
    return orvex::FormatFloat(c.FooterFormat.isEmpty() ? QStringLiteral("0") : c.FooterFormat, value);
}

}  // namespace ui
