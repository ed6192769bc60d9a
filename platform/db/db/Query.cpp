#include "db/Query.h"

#include <libpq-fe.h>

#include <atomic>

namespace db {

FieldType FieldTypeOfOid(unsigned oid) {
    switch (oid) {
        case 16:
            return FieldType::Boolean;
        case 20:
            return FieldType::LargeInt;
        case 21:
        case 23:
        case 26:
            return FieldType::Integer;
        case 700:
        case 701:
        case 1700:
            return FieldType::Float;
        case 1082:
        case 1114:
        case 1184:
            return FieldType::DateTime;
        case 1083:
            return FieldType::Time;
        case 17:
            return FieldType::Blob;
        default:
            return FieldType::String;
    }
}

// ---------------------------------------------------------------- Params

Param* Params::FindParam(const QString& name) const {
    for (const auto& p : items_)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

Param& Params::ParamByName(const QString& name) const {
    Param* p = FindParam(name);
    if (!p) throw DataSetError(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
    return *p;
}

void Params::Rebuild(const QStringList& names) {
    std::vector<std::unique_ptr<Param>> next;
    for (const QString& n : names) {
        auto it = std::find_if(items_.begin(), items_.end(),
                               [&](const auto& p) { return p && p->Name().compare(n, Qt::CaseInsensitive) == 0; });
        if (it != items_.end())
            next.push_back(std::move(*it));
        else
            next.push_back(std::make_unique<Param>(n));
    }
    items_ = std::move(next);
}

void Params::AssignValues(const Params& other) {
    for (const auto& p : items_)
        if (Param* o = other.FindParam(p->Name())) {
            p->Value = o->Value;
            p->DataType = o->DataType;
        }
}

// ---------------------------------------------------------------- Query

class Query::MasterLink : public DataLink {
public:
    explicit MasterLink(Query* q) : q_(q) {}
    void DataSetChanged() override {
        DataSet* m = LinkedDataSet();
        if (!q_->Active() || !m) return;
        if (m->State() == DataSetState::Browse || m->State() == DataSetState::Inactive) {
            q_->Close();
            q_->Open();
        }
    }

private:
    Query* q_;
};

Query::Query() { SQL.OnChange = [this] { SqlChanged(); }; }

Query::Query(Database* db) : Query() { db_ = db; }

Query::~Query() {
    Close();
    if (openedOn_) openedOn_->UnregisterDataSet(this);
    masterLink_.reset();
}

void Query::SetDatabase(Database* db) {
    if (Active()) Close();
    db_ = db;
}

Database* Query::GetDatabase() const {
    Database* d = db_ ? db_ : Database::Find(DatabaseName);
    if (!d) throw DatabaseError(QStringLiteral("Banco de dados '%1' não encontrado.").arg(DatabaseName));
    return d;
}

void Query::DetachDatabase(Database* db) {
    if (openedOn_ == db) openedOn_ = nullptr;
    if (db_ == db) db_ = nullptr;
}

void Query::SqlChanged() {
    if (Active()) Close();
    parsed_ = ParseSql(SQL.Text());
    parsedValid_ = true;
    params_.Rebuild(parsed_.paramNames);
}

void Query::SetDataSource(DataSource* master) {
    masterSource_ = master;
    if (!master) {
        masterLink_.reset();
        return;
    }
    if (!masterLink_) masterLink_ = std::make_unique<MasterLink>(this);
    masterLink_->SetSource(master);
}

void Query::TakeMasterValues() {
    DataSet* m = masterSource_ ? masterSource_->GetDataSet() : nullptr;
    if (!m || !m->Active()) return;
    for (int i = 0; i < params_.Count(); ++i)
        if (Field* f = m->FindField(params_[i].Name())) params_[i].Value = f->Value();
}

std::vector<BoundValue> Query::Bind(const ParsedSql& parsed) {
    std::vector<BoundValue> values;
    values.reserve(parsed.paramNames.size());
    for (const QString& n : parsed.paramNames) {
        const Param* p = params_.FindParam(n);
        values.push_back(p ? BindValue(p->Value) : BoundValue{});
    }
    return values;
}

namespace {
QByteArray NewCursorName() {
    static std::atomic<unsigned> counter{0};
    return "orvex_cur_" + QByteArray::number(++counter);
}
}  // namespace

void Query::DoOpen(std::vector<Column>& columns) {
    if (!parsedValid_) SqlChanged();
    Database* d = GetDatabase();
    if (!ReadOnlyOpen) return OpenOn(d, columns, FetchSize > 0);
    d->RunReadOnly([&](bool cursorsSurvive) { OpenOn(d, columns, FetchSize > 0 && cursorsSurvive); });
}

void Query::OpenOn(Database* d, std::vector<Column>& columns, bool inPortions) {
    if (openedOn_ && openedOn_ != d) openedOn_->UnregisterDataSet(this);
    d->RegisterDataSet(this);
    openedOn_ = d;
    TakeMasterValues();
    const std::vector<BoundValue> values = Bind(parsed_);
    ResultPtr res;
    if (inPortions) {
        cursor_ = NewCursorName();
        d->Execute("DECLARE " + cursor_ + " NO SCROLL CURSOR WITH HOLD FOR " + parsed_.text, values);
        res = d->Execute("FETCH FORWARD " + QByteArray::number(FetchSize) + " FROM " + cursor_);
        const bool more = PQntuples(res.get()) == FetchSize;
        SetAllFetched(!more);
        if (!more) {
            d->Execute("CLOSE " + cursor_);
            cursor_.clear();
        }
    } else {
        res = d->Execute(parsed_.text, values);
        SetAllFetched(true);
    }
    const int n = PQnfields(res.get());
    columns.clear();
    columns.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        columns.push_back(
            Column{QString::fromUtf8(PQfname(res.get(), i)).toUpper(), FieldTypeOfOid(PQftype(res.get(), i))});
    AddResult(std::move(res));
}

bool Query::DoFetch() {
    if (cursor_.isEmpty() || !openedOn_) return false;
    ResultPtr res = openedOn_->Execute("FETCH FORWARD " + QByteArray::number(FetchSize) + " FROM " + cursor_);
    const int n = PQntuples(res.get());
    AddResult(std::move(res));
    if (n < FetchSize) {
        openedOn_->Execute("CLOSE " + cursor_);
        cursor_.clear();
        return n > 0 ? (SetAllFetched(true), true) : false;
    }
    return true;
}

void Query::DoClose() {
    if (!cursor_.isEmpty() && openedOn_ && openedOn_->Connected()) {
        try {
            openedOn_->Execute("CLOSE " + cursor_);
        } catch (const DatabaseError&) {
            // The cursor went with a rolled-back transaction: nothing left to close.
        }
    }
    cursor_.clear();
}

void Query::ExecSQL() {
    if (!parsedValid_) SqlChanged();
    Database* d = GetDatabase();
    TakeMasterValues();
    ResultPtr res = d->Execute(parsed_.text, Bind(parsed_));
    rowsAffected_ = atoi(PQcmdTuples(res.get()));
}

// ---------------------------------------------------------------- UpdateSQL

orvex::StringList& UpdateSQL::SQLFor(UpdateKind kind) {
    switch (kind) {
        case UpdateKind::Insert:
            return InsertSQL;
        case UpdateKind::Delete:
            return DeleteSQL;
        default:
            return ModifySQL;
    }
}

void UpdateSQL::ExecSQL(DataSet& ds, UpdateKind kind) {
    const ParsedSql parsed = ParseSql(SQLFor(kind).Text());
    std::vector<BoundValue> values;
    values.reserve(parsed.paramNames.size());
    for (const QString& n : parsed.paramNames) {
        const bool old = n.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        Field* f = ds.FindField(old ? n.mid(4) : n);
        if (!f) {
            values.push_back(BoundValue{});
            continue;
        }
        values.push_back(BindValue(old ? f->OldValue() : f->Value()));
    }
    Database* d = DatabaseObj ? DatabaseObj : Database::Find(DatabaseName);
    if (!d) throw DatabaseError(QStringLiteral("Banco de dados '%1' não encontrado.").arg(DatabaseName));
    ResultPtr res = d->Execute(parsed.text, values);
    // A change that reaches no row (or several) means the row is not what the window saw.
    const QByteArray tag(PQcmdStatus(res.get()));
    if ((tag.startsWith("INSERT") || tag.startsWith("UPDATE") || tag.startsWith("DELETE")) &&
        atoi(PQcmdTuples(res.get())) != 1)
        throw DatabaseError(QStringLiteral("Falha na atualização do registro."));
}

void UpdateSQL::Apply(DataSet& ds, UpdateKind kind) { ExecSQL(ds, kind); }

}  // namespace db
