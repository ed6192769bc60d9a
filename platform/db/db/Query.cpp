#include "db/Query.h"

#include <libpq-fe.h>

#include "db/DateText.h"
#include "db/Transaction.h"

#include <algorithm>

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
// The text may end in a line comment: the closing bracket goes on a line of its own.
QByteArray Page(const QByteArray& text, int offset, int rows) {
    QByteArray sql = "SELECT * FROM (\n" + text + "\n) orvex_pagina";
    if (rows >= 0) sql += " LIMIT " + QByteArray::number(rows);
    if (offset > 0) sql += " OFFSET " + QByteArray::number(offset);
    return sql;
}
}  // namespace

ResultPtr Query::Run(const QByteArray& sql, const std::vector<BoundValue>& values) {
    return ReadOnlyStatements ? openedOn_->ExecuteReadOnly(sql, values) : openedOn_->Execute(sql, values);
}

void Query::DoOpen(std::vector<Column>& columns) {
    if (!parsedValid_) SqlChanged();
    Database* d = GetDatabase();
    if (openedOn_ && openedOn_ != d) openedOn_->UnregisterDataSet(this);
    d->RegisterDataSet(this);
    openedOn_ = d;
    TakeMasterValues();
    values_ = Bind(parsed_);
    served_ = 0;
    cursor_.clear();
    pagedText_.clear();
    SetDayFirst(DayFirst(d->Handle()));
    const bool inTransaction = d->InTransaction();
    reading_ = FetchSize <= 0 || (ReadOnlyStatements && inTransaction) ? Reading::AtOnce
               : inTransaction                                        ? Reading::Cursor
                                                                      : Reading::Pages;
    switch (reading_) {
        case Reading::AtOnce:
            AddResult(Run(parsed_.text, values_));
            SetAllFetched(true);
            break;
        case Reading::Cursor:
            cursor_ = NewCursorName();
            d->Execute("DECLARE " + cursor_ + " NO SCROLL CURSOR FOR " + parsed_.text, values_);
            FetchFromCursor(false);
            break;
        case Reading::Pages:
            pagedText_ = parsed_.text;
            FetchPage(FetchSize);
            break;
    }
    const PGresult* res = ChunkResult(0);
    const int n = PQnfields(res);
    columns.clear();
    columns.reserve(size_t(n));
    for (int i = 0; i < n; ++i) columns.push_back(Column{QString::fromUtf8(PQfname(res, i)).toUpper(), FieldTypeOfOid(PQftype(res, i))});
}

bool Query::FetchPage(int rows) {
    ResultPtr res = Run(Page(pagedText_, served_, rows < 0 ? -1 : rows + 1), values_);
    const int got = PQntuples(res.get());
    const int kept = rows < 0 ? got : std::min(got, rows);
    AddResult(std::move(res), kept);
    served_ += kept;
    SetAllFetched(rows < 0 || got <= rows);
    return kept > 0;
}

bool Query::FetchFromCursor(bool all) {
    const QByteArray fetch = all ? "FETCH ALL FROM " + cursor_ : "FETCH FORWARD " + QByteArray::number(FetchSize) + " FROM " + cursor_;
    ResultPtr res;
    try {
        res = openedOn_->Execute(fetch);
    } catch (const DatabaseError& e) {
        if (e.SqlState() != QLatin1String("34000")) throw;
        // The transaction that held the cursor is over: the rest comes in portions.
        cursor_.clear();
        reading_ = Reading::Pages;
        pagedText_ = parsed_.text;
        return FetchPage(all ? -1 : std::max(FetchSize, served_));
    }
    const int n = PQntuples(res.get());
    AddResult(std::move(res));
    served_ += n;
    SetAllFetched(all || n < FetchSize);
    if (all || n < FetchSize) {
        openedOn_->Execute("CLOSE " + cursor_);
        cursor_.clear();
    }
    return n > 0;
}

bool Query::DoFetch() {
    if (!openedOn_) return false;
    switch (reading_) {
        case Reading::Cursor:
            return !cursor_.isEmpty() && FetchFromCursor(false);
        case Reading::Pages:
            return FetchPage(std::max(FetchSize, served_));
        case Reading::AtOnce:
            break;
    }
    return false;
}

void Query::DoFetchAll() {
    if (!openedOn_) return;
    if (reading_ == Reading::Cursor && !cursor_.isEmpty())
        FetchFromCursor(true);
    else if (reading_ == Reading::Pages)
        FetchPage(-1);
}

void Query::DoBeforeWrite() {
    if (reading_ == Reading::Pages && !AllFetched()) FetchAll();
}

void Query::DoClose() {
    if (!cursor_.isEmpty() && openedOn_ && openedOn_->Connected() && openedOn_->InTransaction()) {
        try {
            openedOn_->Execute("CLOSE " + cursor_);
        } catch (const DatabaseError&) {
            // The cursor went with a rolled-back transaction: nothing left to close.
        }
    }
    cursor_.clear();
    values_.clear();
    pagedText_.clear();
    served_ = 0;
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

namespace {
bool IsOldName(const QString& n) { return n.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive); }

// The parameters of the second comparison below: the value of a field as it was read.
const QString kLido = QStringLiteral("ORVEX_LIDO_");

// The statement with the condition that the columns the modify statement writes from the row
// still hold what they held when it was read; `checked` tells whether one was added. A column
// is unchanged when it holds what its expression gives for the old values, or (an expression
// of one field, as NVL(:F, 0)) the field's value as read: a row written by other means may
// hold a null that the statement would store as 0. The second comparison takes a parameter of
// its own, so that its type comes from the column alone.
QString WithUnchangedCheck(const QString& statement, const QString& modify, const DataSet& ds, bool& checked) {
    checked = false;
    const auto target = SplitWriteStatement(statement);
    const auto source = SplitWriteStatement(modify);
    if (!target || !source || !source->update || target->condition.trimmed().isEmpty() ||
        target->table.compare(source->table, Qt::CaseInsensitive) != 0)
        return statement;
    QStringList checks;
    for (const WriteStatement::Assignment& a : source->assignments) {
        if (a.column.isEmpty()) continue;
        const QStringList names = ParseSql(a.expression).paramNames;
        const bool fromRow = !names.isEmpty() && std::all_of(names.begin(), names.end(), [&](const QString& n) {
            return ds.FindField(IsOldName(n) ? n.mid(4) : n) != nullptr;
        });
        if (!fromRow) continue;
        const QString old = RenameParams(
            a.expression, [](const QString& n) { return IsOldName(n) ? n : QStringLiteral("OLD_") + n; });
        QString check = a.column + QStringLiteral(" IS NOT DISTINCT FROM (") + old + QStringLiteral(")");
        if (names.size() == 1 && a.expression.trimmed().compare(QLatin1Char(':') + names[0], Qt::CaseInsensitive) != 0)
            check = QStringLiteral("(") + check + QStringLiteral(" OR ") + a.column + QStringLiteral(" IS NOT DISTINCT FROM :") +
                    kLido + QString::number(checks.size()) + QLatin1Char('_') +
                    (IsOldName(names[0]) ? names[0].mid(4) : names[0]) + QStringLiteral(")");
        checks << check;
    }
    if (checks.isEmpty()) return statement;
    checked = true;
    // The condition may end in a line comment: the bracket closes on a line of its own.
    return target->head + QStringLiteral(" (") + target->condition + QStringLiteral("\n) AND ") +
           checks.join(QStringLiteral("\n   AND "));
}

// The values of a statement's parameters from the row: ":FIELD" new, ":OLD_FIELD" old (or
// current, for a read of the row as it is), the check's own read values.
std::vector<BoundValue> RowValues(const ParsedSql& parsed, const DataSet& ds, bool oldAsCurrent = false) {
    std::vector<BoundValue> values;
    values.reserve(parsed.paramNames.size());
    for (const QString& n : parsed.paramNames) {
        if (n.startsWith(kLido, Qt::CaseInsensitive)) {
            const Field* f = ds.FindField(n.mid(kLido.size()).section(QLatin1Char('_'), 1, -1));
            values.push_back(!f ? BoundValue{} : BindValue(f->OldValue()));
            continue;
        }
        const bool old = IsOldName(n);
        const Field* f = ds.FindField(old ? n.mid(4) : n);
        values.push_back(!f ? BoundValue{} : BindValue(old && !oldAsCurrent ? f->OldValue() : f->Value()));
    }
    return values;
}

QString MensagemRegistroAlterado() {
    return QStringLiteral("O registro foi alterado ou excluído por outro usuário depois que esta janela o leu. "
                          "Nada foi gravado.");
}

QString MensagemRegistroEmUso() {
    return QStringLiteral("O registro está sendo alterado por outro usuário, que ainda não concluiu a gravação. "
                          "Nada foi gravado: tente novamente em instantes.");
}
}  // namespace

void UpdateSQL::ExecSQL(DataSet& ds, UpdateKind kind) {
    // A change with no statement of its kind is never taken as written.
    const auto semInstrucao = [&] {
        const char* tipo = kind == UpdateKind::Insert   ? "inclusão"
                           : kind == UpdateKind::Delete ? "exclusão"
                                                        : "alteração";
        return DataSetError(QStringLiteral("%1: Nenhuma instrução de %2 definida; a alteração não foi gravada.")
                                .arg(ds.Name.isEmpty() ? QStringLiteral("DataSet") : ds.Name, QString::fromUtf8(tipo)));
    };
    bool checked = false;
    QString text = SQLFor(kind).Text();
    if (text.trimmed().isEmpty()) throw semInstrucao();
    if (CheckUnchanged && kind != UpdateKind::Insert) text = WithUnchangedCheck(text, ModifySQL.Text(), ds, checked);
    const ParsedSql parsed = ParseSql(text);
    const std::vector<BoundValue> values = RowValues(parsed, ds);
    Database* d = DatabaseObj ? DatabaseObj : Database::Find(DatabaseName);
    if (!d) throw DatabaseError(QStringLiteral("Banco de dados '%1' não encontrado.").arg(DatabaseName));
    ResultPtr res;
    try {
        // Alone, the statement runs in a transaction of its own, where the wait can be bounded.
        TransactionGuard own(*d);
        LockWaitLimit wait(*d);
        res = d->Execute(parsed.text, values);
        own.Commit();
    } catch (const DatabaseError& e) {
        if (e.IsLockNotAvailable()) throw DatabaseError(MensagemRegistroEmUso(), e.SqlState(), e.Statement());
        throw;
    }
    if (PQresultStatus(res.get()) == PGRES_EMPTY_QUERY) throw semInstrucao();
    // A change that reaches no row (or several) means the row is not what the window saw.
    const QByteArray tag(PQcmdStatus(res.get()));
    if ((tag.startsWith("INSERT") || tag.startsWith("UPDATE") || tag.startsWith("DELETE")) &&
        atoi(PQcmdTuples(res.get())) != 1) {
        if (checked && atoi(PQcmdTuples(res.get())) == 0)
            throw DatabaseError(MensagemRegistroAlterado(), QStringLiteral("40001"), QString::fromUtf8(parsed.text));
        throw DatabaseError(QStringLiteral("Falha na atualização do registro."));
    }
}

bool UpdateSQL::RereadRow(DataSet& ds) {
    const auto modify = SplitWriteStatement(ModifySQL.Text());
    if (!modify || !modify->update || modify->condition.trimmed().isEmpty()) return false;
    QStringList columns;
    std::vector<Field*> fields;
    for (const WriteStatement::Assignment& a : modify->assignments) {
        if (a.column.isEmpty()) continue;
        const QStringList names = ParseSql(a.expression).paramNames;
        if (names.size() != 1 || IsOldName(names[0])) continue;
        Field* f = ds.FindField(names[0]);
        if (!f || f->Kind() != FieldKind::Data || std::find(fields.begin(), fields.end(), f) != fields.end()) continue;
        columns << a.column;
        fields.push_back(f);
    }
    if (columns.isEmpty()) return false;
    Database* d = DatabaseObj ? DatabaseObj : Database::Find(DatabaseName);
    if (!d) throw DatabaseError(QStringLiteral("Banco de dados '%1' não encontrado.").arg(DatabaseName));
    Query now(d);
    now.SQL.SetText(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                    modify->table + QStringLiteral(" WHERE ") + modify->condition);
    for (int i = 0; i < now.GetParams().Count(); ++i) {
        Param& p = now.GetParams()[i];
        if (const Field* f = ds.FindField(IsOldName(p.Name()) ? p.Name().mid(4) : p.Name())) p.Value = f->Value();
    }
    now.Open();
    if (now.IsEmpty()) return false;
    QVariantList row;
    for (int i = 0; i < ds.FieldCount(); ++i) row << ds.FieldAt(i).Value();
    for (int i = 0; i < int(fields.size()); ++i) row[fields[size_t(i)]->Index()] = now.FieldAt(i).Value();
    ds.SetRowValues(row);
    return true;
}

void UpdateSQL::Apply(DataSet& ds, UpdateKind kind) { ExecSQL(ds, kind); }

}  // namespace db
