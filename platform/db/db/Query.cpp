#include "db/Query.h"

#include <QRegularExpression>

#include "core/ScopeExit.h"

#include <libpq-fe.h>

#include <QHash>
#include <QSet>

#include "db/DateText.h"
#include "db/Database.h"
#include "db/Pipeline.h"
#include "db/SqlText.h"
#include "db/Transaction.h"

#include <algorithm>

#include <atomic>
#include <memory>
#include <cctype>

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
// The text without its closing ORDER BY, when it ends in one at the top level (nothing but the
// ordering after it): the keyed statements order by the key themselves, and a text that keeps
// its own ordering is planned apart from them (the server does not merge a subquery that sorts),
// so its rows would come sorted one way only, by a sort of every row for the other.
QByteArray WithoutClosingOrderBy(const QByteArray& text) {
    const int n = int(text.size());
    int depth = 0, orderAt = -1, orderWordAt = -1;
    QByteArray previous;  // the word before, at the top level
    for (int i = 0; i < n;) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            for (++i; i < n; ++i)
                if (text[i] == c) {
                    if (i + 1 < n && text[i + 1] == c) ++i;
                    else break;
                }
            ++i;
        } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const int end = text.indexOf("*/", i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == '$' && i + 1 < n && !std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            // A dollar-quoted text: $tag$ ... $tag$ (a parameter is $ and digits).
            int j = i + 1;
            while (j < n && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
            if (j < n && text[j] == '$') {
                const QByteArray tag = text.mid(i, j - i + 1);
                const int end = text.indexOf(tag, j + 1);
                i = end < 0 ? n : end + int(tag.size());
            } else {
                i = j;
            }
        } else if (c == '(') {
            ++depth, ++i;
        } else if (c == ')') {
            --depth, ++i;
        } else if (c == ';') {
            return text;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            int j = i;
            while (j < n && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_' || text[j] == '$' ||
                             text[j] == '#'))
                ++j;
            const QByteArray word = text.mid(i, j - i).toUpper();
            if (depth == 0) {
                if (word == "ORDER") orderWordAt = i;
                if (word == "BY" && previous == "ORDER") orderAt = orderWordAt;
                if (word == "LIMIT" || word == "OFFSET" || word == "FETCH" || word == "FOR" || word == "UNION" ||
                    word == "INTERSECT" || word == "EXCEPT")
                    orderAt = -1;
                previous = word;
            }
            i = j;
        } else {
            ++i;
        }
    }
    return orderAt < 0 || depth != 0 ? text : text.left(orderAt);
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
               : !PortionKey.isEmpty() && !ReadOnlyStatements         ? Reading::Keyed
                                                                      : Reading::Pages;
    keyName_.clear();
    firstKey_.clear();
    lastKey_.clear();
    written_ = false;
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
        case Reading::Keyed: {
            if (!IsPlainIdentifier(PortionKey, false))
                throw DataSetError(QStringLiteral("Chave de leitura inválida: ") + PortionKey);
            keyName_ = PortionKey.toUtf8();
            pagedText_ = WithoutClosingOrderBy(parsed_.text);
            AddKeyed(RunKeyed(Keyed(nullptr, false, FetchSize + 1), nullptr, Plan::Portion), FetchSize, false, false);
            break;
        }
    }
    const PGresult* res = ChunkResult(0);
    const int n = PQnfields(res);
    columns.clear();
    columns.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // The server folds an unquoted name to small letters, where the field names are in
        // capitals; a name with a capital letter was quoted, and is kept as written.
        const QString nome = QString::fromUtf8(PQfname(res, i));
        columns.push_back(Column{nome.toUpper(), FieldTypeOfOid(PQftype(res, i)),
                                 nome == nome.toLower() ? nome.toUpper() : nome, PQfmod(res, i)});
    }
}

bool Query::OpenStatement(Database::Statement& out) {
    if (FetchSize > 0 || ReadOnlyStatements) return false;
    if (!parsedValid_) SqlChanged();
    TakeMasterValues();
    out.sql = parsed_.text;
    out.params = Bind(parsed_);
    return true;
}

bool Query::ReopenStatement(Database::Statement& out) const {
    if (!Active() || reading_ != Reading::Keyed || !openedOn_ || !parsedValid_) return false;
    out = Database::Statement{Keyed(nullptr, false, FetchSize + 1), values_, -1, true, Settings(Plan::Portion)};
    return true;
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
        case Reading::Keyed:
            return AddKeyed(RunKeyed(Keyed(">", false, FetchSize + 1), &lastKey_, Plan::Portion), FetchSize, false, false) > 0;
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
    else if (reading_ == Reading::Keyed)
        AddKeyed(RunKeyed(Keyed(">", false, -1), &lastKey_, Plan::Rest), -1, false, false);
}

void Query::DoBeforeWrite() {
    if (reading_ == Reading::Pages && !AllFetched()) FetchAll();
    if (reading_ == Reading::Keyed) written_ = true;
}

// ---------------------------------------------------------------- keyed reading

namespace {
// How the keyed statements are planned: once, generically (whatever the values), in the text's
// join order (the planner does not search the orders of a view's many look-ups), and, for the
// ordered reads, walking the key's index rather than sorting every row. A portion also reads its
// look-ups through their indexes: a condition the planner cannot estimate (a value compared with
// a DECODE of itself, a parameter compared with a constant) leaves it expecting one row or a few,
// for which it would scan each small look-up table again for every row of the portion.
const QByteArray kPlanoPorcao =
    "SET LOCAL plan_cache_mode = force_generic_plan; SET LOCAL join_collapse_limit = 1; "
    "SET LOCAL from_collapse_limit = 1; SET LOCAL enable_sort = off; SET LOCAL enable_seqscan = off; ";
const QByteArray kPlanoResto =
    "SET LOCAL plan_cache_mode = force_generic_plan; SET LOCAL join_collapse_limit = 1; "
    "SET LOCAL from_collapse_limit = 1; SET LOCAL enable_sort = off; ";
const QByteArray kPlanoBusca =
    "SET LOCAL plan_cache_mode = force_generic_plan; SET LOCAL join_collapse_limit = 1; "
    "SET LOCAL from_collapse_limit = 1; ";
// A portion planned for its values (PlanByValues): a text searched "LIKE '%...%'" in few rows
// is found through the column's trigram index and sorted; one in most rows walks the key.
const QByteArray kPlanoPorValores =
    "SET LOCAL plan_cache_mode = force_custom_plan; SET LOCAL join_collapse_limit = 1; "
    "SET LOCAL from_collapse_limit = 1; SET LOCAL enable_seqscan = off; ";
// A portion of few rows an index finds (PlanSortingFew): one plan for any value, which sorts. Made
// for a value it cannot know, the planner takes the pattern for a small share of the rows, for
// which the column's index and a sort cost less than walking the key to a portion's worth.
const QByteArray kPlanoPoucos =
    "SET LOCAL plan_cache_mode = force_generic_plan; SET LOCAL join_collapse_limit = 1; "
    "SET LOCAL from_collapse_limit = 1; SET LOCAL enable_seqscan = off; ";
}  // namespace

const QByteArray& Query::Settings(Plan plan) const {
    switch (plan) {
    case Plan::Portion: return PlanByValues ? kPlanoPorValores : PlanSortingFew ? kPlanoPoucos : kPlanoPorcao;
    case Plan::Rest: return kPlanoResto;
    case Plan::Find: break;
    }
    return kPlanoBusca;
}


// The text wrapped: the rows whose key is `where` the last parameter (all rows without), in the
// key's order or the reverse, `limit` of them (all when negative).
QByteArray Query::Keyed(const char* where, bool descending, int limit) const {
    // A statement is planned once per text: the sorting plan's texts are its own.
    QByteArray sql = QByteArray(!PlanByValues && PlanSortingFew ? "SELECT /* poucos */ * FROM (\n" : "SELECT * FROM (\n") +
                     pagedText_ + "\n) orvex_pagina";
    if (where)
        sql += " WHERE " + keyName_ + ' ' + where + " $" + QByteArray::number(parsed_.paramNames.size() + 1);
    sql += " ORDER BY " + keyName_ + (descending ? " DESC" : "");
    if (limit >= 0) sql += " LIMIT " + QByteArray::number(limit);
    return sql;
}

ResultPtr Query::RunKeyed(const QByteArray& sql, const QByteArray* key, Plan plan) {
    std::vector<BoundValue> values = values_;
    if (key) values.push_back(BoundValue{BoundValue::Text, *key});
    return openedOn_->ExecutePrepared(sql, values, Settings(plan));
}

QByteArray Query::KeyOf(const PGresult* res, int row) const {
    const int col = PQfnumber(res, ("\"" + keyName_.toLower() + "\"").constData());
    if (col < 0 || PQgetisnull(res, row, col))
        throw DataSetError(QStringLiteral("A chave de leitura %1 falta ou é nula.").arg(QString::fromUtf8(keyName_)));
    return QByteArray(PQgetvalue(res, row, col), PQgetlength(res, row, col));
}

int Query::AddKeyed(ResultPtr res, int limit, bool descending, bool atStart) {
    const int got = PQntuples(res.get());
    const int kept = limit < 0 ? got : std::min(got, limit);
    const bool more = limit >= 0 && got > limit;
    // A row written through the query may lie ahead of the rows read: it is held already.
    const Field* keyField = written_ ? FindField(QString::fromUtf8(keyName_)) : nullptr;
    const bool numeric = keyField && (keyField->DataType() == FieldType::Float ||
                                      keyField->DataType() == FieldType::Integer ||
                                      keyField->DataType() == FieldType::LargeInt);
    auto normal = [numeric](const QString& text) {
        return numeric ? QString::number(text.toDouble(), 'g', 17) : text;
    };
    QSet<QString> held;
    if (keyField)
        for (int i = 0; i < FetchedCount(); ++i) {
            const QVariant v = HeldValue(i, *keyField);
            if (v.isValid()) held.insert(numeric ? QString::number(v.toDouble(), 'g', 17) : v.toString());
        }
    auto isHeld = [&](const QByteArray& key) { return !held.isEmpty() && held.contains(normal(QString::fromUtf8(key))); };
    std::vector<int> indices;
    indices.reserve(size_t(kept));
    for (int i = 0; i < kept; ++i) {
        const int r = descending ? kept - 1 - i : i;
        if (!isHeld(KeyOf(res.get(), r))) indices.push_back(r);
    }
    if (kept > 0) {
        const QByteArray lo = KeyOf(res.get(), descending ? kept - 1 : 0);
        const QByteArray hi = KeyOf(res.get(), descending ? 0 : kept - 1);
        if (atStart || firstKey_.isEmpty()) firstKey_ = lo;
        if (!atStart || lastKey_.isEmpty()) lastKey_ = hi;
    }
    if (atStart)
        SetAllFetchedBefore(!more);
    else
        SetAllFetched(!more);
    const int n = int(indices.size());
    AddResultRows(std::move(res), indices, atStart);
    return n;
}

bool Query::DoFetchPrior() {
    if (reading_ != Reading::Keyed) return false;
    return AddKeyed(RunKeyed(Keyed("<", true, FetchSize + 1), &firstKey_, Plan::Portion), FetchSize, true, true) > 0;
}

void Query::DoFetchAllPrior() {
    if (reading_ != Reading::Keyed) return DataSet::DoFetchAllPrior();
    AddKeyed(RunKeyed(Keyed("<", false, -1), &firstKey_, Plan::Rest), -1, false, true);
}

bool Query::DoFetchLast() {
    if (reading_ != Reading::Keyed) return false;
    ResultPtr res = RunKeyed(Keyed(nullptr, true, FetchSize + 1), nullptr, Plan::Portion);
    const int got = PQntuples(res.get());
    if (got <= FetchSize) return false;  // one portion holds every row: FetchAll reads the rest
    // When the last portion (or the row before it) reaches back to the last row held, only the
    // rows after that are read.
    for (int i = 0; i < got && !lastKey_.isEmpty(); ++i)
        if (KeyOf(res.get(), i) == lastKey_) {
            AddKeyed(RunKeyed(Keyed(">", false, -1), &lastKey_, Plan::Rest), -1, false, false);
            RowsReplacedDone();
            return true;
        }
    ReplaceRows();
    firstKey_.clear();
    lastKey_.clear();
    written_ = false;
    AddKeyed(std::move(res), FetchSize, true, true);
    SetAllFetched(true);
    RowsReplacedDone();
    return true;
}

bool Query::DoFetchFirst() {
    if (reading_ != Reading::Keyed) return false;
    ReplaceRows();
    firstKey_.clear();
    lastKey_.clear();
    written_ = false;
    SetAllFetchedBefore(true);
    AddKeyed(RunKeyed(Keyed(nullptr, false, FetchSize + 1), nullptr, Plan::Portion), FetchSize, false, false);
    RowsReplacedDone();
    return true;
}

DataSet::Seek Query::DoSeek(const std::vector<Field*>& fields, const QVariantList& values, int options) {
    if (reading_ != Reading::Keyed || fields.size() != 1 || values.size() != 1 || options != 0 ||
        fields[0]->Kind() != FieldKind::Data || !IsPlainIdentifier(fields[0]->FieldName(), false))
        return Seek::NotDone;
    const BoundValue v = BindValue(values[0]);
    if (v.kind != BoundValue::Text) return Seek::NotDone;
    const QByteArray n = "$" + QByteArray::number(parsed_.paramNames.size() + 1);
    const QByteArray find = "SELECT " + keyName_ + " FROM (\n" + pagedText_ + "\n) orvex_pagina WHERE " +
                            fields[0]->FieldName().toUtf8() + " = " + n + " ORDER BY " + keyName_ + " LIMIT 1";
    ResultPtr found;
    try {
        found = RunKeyed(find, &v.data, Plan::Find);
    } catch (const DatabaseError& e) {
        if (e.SqlState() != QLatin1String("42703")) throw;
        return Seek::NotDone;  // the field is not a column of the text
    }
    if (PQntuples(found.get()) == 0) return Seek::NotFound;
    const QByteArray key = KeyOf(found.get(), 0);
    ResultPtr res = RunKeyed(Keyed(">=", false, FetchSize + 1), &key, Plan::Portion);
    ReplaceRows();
    firstKey_.clear();
    lastKey_.clear();
    written_ = false;
    AddKeyed(std::move(res), FetchSize, false, false);
    SetAllFetchedBefore(false);
    RowsReplacedDone();
    return Seek::Held;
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
    Database* d = GetDatabase();
    const Database::Statement st = ExecStatement();
    ResultPtr res = d->Execute(st.sql, st.params);
    rowsAffected_ = atoi(PQcmdTuples(res.get()));
}

Database::Statement Query::ExecStatement() {
    if (!parsedValid_) SqlChanged();
    TakeMasterValues();
    return Database::Statement{parsed_.text, Bind(parsed_)};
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
// The readings of a write's texts, kept per text: a save reads the same modify statement and its
// assignments several times over (the check, the columns returned, what is bound), and every save
// of the window the same texts again. At most kKept texts of each kind, then read again from none.
constexpr int kKept = 256;
template <class T, class F>
std::shared_ptr<const T> Kept(QHash<QString, std::shared_ptr<const T>>& kept, const QString& text, F read) {
    if (const auto i = kept.constFind(text); i != kept.constEnd()) return *i;
    if (kept.size() >= kKept) kept.clear();
    auto v = std::make_shared<const T>(read(text));
    kept.insert(text, v);
    return v;
}
std::shared_ptr<const std::optional<WriteStatement>> KeptSplit(const QString& sql) {
    static thread_local QHash<QString, std::shared_ptr<const std::optional<WriteStatement>>> kept;
    return Kept(kept, sql, [](const QString& t) { return SplitWriteStatement(t); });
}
std::shared_ptr<const ParsedSql> KeptParse(const QString& sql) {
    static thread_local QHash<QString, std::shared_ptr<const ParsedSql>> kept;
    return Kept(kept, sql, [](const QString& t) { return ParseSql(t); });
}
const QStringList& NamesIn(const std::shared_ptr<const ParsedSql>& p) { return p->paramNames; }

bool IsOldName(const QString& n) { return n.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive); }
QString FieldNameOf(const QString& n) { return IsOldName(n) ? n.mid(4) : n; }

// The parameters of the check's exact comparisons: the value a column held as the row was
// read or last written, in the server's own text.
const QString kLido = QStringLiteral("ORVEX_LIDO_");

BoundValue Exact(const ServerValue& v) { return v.null ? BoundValue{} : BoundValue{BoundValue::Text, v.text}; }

// The assignments of the modify statement that write a column from the row's fields.
std::vector<WriteStatement::Assignment> FromRow(const WriteStatement& modify, const DataSet& ds) {
    std::vector<WriteStatement::Assignment> out;
    for (const WriteStatement::Assignment& a : modify.assignments) {
        if (a.column.isEmpty()) continue;
        const auto lido = KeptParse(a.expression);
        const QStringList& names = NamesIn(lido);
        if (!names.isEmpty() && std::all_of(names.begin(), names.end(),
                                            [&](const QString& n) { return ds.FindField(FieldNameOf(n)) != nullptr; }))
            out.push_back(a);
    }
    return out;
}

struct Checked {
    QString text;
    std::map<QString, BoundValue> values;  // the check's own parameters, by name in capitals
    bool checked = false;
};

// The statement with the condition that the columns the modify statement writes from the row
// still hold what they held when it was read. Each column is compared in the server's own
// terms, with the value the server gave:
// - a column this dataset wrote (and committed) holds what the write returned;
// - a column written from one field as it stands ("COLUMN = :F") holds the text the server gave
//   for the field when the row was read, bound back with the column's type;
// - a column written through an expression of one field (NVL(:F, 0)) holds what the expression
//   gives for the old value, or the field's text as read (a row written by other means may
//   hold a null that the statement would store as 0);
// - other expressions: what they give for the old values.
// A row added here whose insert returned nothing falls back on the old values as held.
Checked WithUnchangedCheck(const QString& statement, const QString& modify, const DataSet& ds,
                           const std::map<QString, UpdateSQL::ReadThroughExpression>& readThrough) {
    Checked out{statement, {}, false};
    const auto targetKept = KeptSplit(statement);
    const auto sourceKept = KeptSplit(modify);
    const std::optional<WriteStatement>& target = *targetKept;
    const std::optional<WriteStatement>& source = *sourceKept;
    if (!target || !source || !source->update || target->condition.trimmed().isEmpty() ||
        target->table.compare(source->table, Qt::CaseInsensitive) != 0)
        return out;
    QStringList checks;
    for (const WriteStatement::Assignment& a : FromRow(*source, ds)) {
        const auto lido = KeptParse(a.expression);
        const QStringList& names = NamesIn(lido);
        const QString param = kLido + QString::number(checks.size());
        const QString exact = a.column + QStringLiteral(" IS NOT DISTINCT FROM :") + param;
        if (const ServerValue* w = ds.WrittenServerValue(a.column)) {
            checks << exact;
            out.values[param.toUpper()] = Exact(*w);
            continue;
        }
        const Field* f = names.size() == 1 ? ds.FindField(FieldNameOf(names[0])) : nullptr;
        ServerValue read;
        const bool wasRead = f && ds.ReadServerValue(*f, read);
        const bool plain = f && a.expression.trimmed().compare(QLatin1Char(':') + names[0], Qt::CaseInsensitive) == 0;
        if (plain && wasRead) {
            // A column read through an expression: compared with its own value read beside it,
            // or else through the expression.
            const auto through = readThrough.find(a.column.trimmed().toUpper());
            if (through == readThrough.end()) {
                checks << exact;
                out.values[param.toUpper()] = Exact(read);
                continue;
            }
            ServerValue stored;
            const Field* beside = ds.FindField(through->second.storedField);
            if (beside && ds.ReadServerValue(*beside, stored)) {
                checks << exact;
                out.values[param.toUpper()] = Exact(stored);
            } else {
                checks << QStringLiteral("(") + through->second.expression + QStringLiteral(") IS NOT DISTINCT FROM :") + param;
                out.values[param.toUpper()] = Exact(read);
            }
            continue;
        }
        const QString old = RenameParams(
            a.expression, [](const QString& n) { return IsOldName(n) ? n : QStringLiteral("OLD_") + n; });
        QString check = a.column + QStringLiteral(" IS NOT DISTINCT FROM (") + old + QStringLiteral(")");
        if (f && !plain) {
            // Compared as text: the field's form may not be the column's (a flag read as 'S').
            check = QStringLiteral("(") + check + QStringLiteral(" OR CAST(") + a.column +
                    QStringLiteral(" AS text) IS NOT DISTINCT FROM CAST(:") + param + QStringLiteral(" AS text))");
            out.values[param.toUpper()] = wasRead ? Exact(read) : BindValue(f->OldValue());
        }
        checks << check;
    }
    if (checks.isEmpty()) return out;
    out.checked = true;
    // The condition may end in a line comment: the bracket closes on a line of its own.
    out.text = target->head + QStringLiteral(" (") + target->condition + QStringLiteral("\n) AND ") +
               checks.join(QStringLiteral("\n   AND "));
    return out;
}

// The values of a statement's parameters from the row: ":FIELD" new, ":OLD_FIELD" old (or
// current, for a read of the row as it is), the check's own values.
std::vector<BoundValue> RowValues(const ParsedSql& parsed, const DataSet& ds,
                                  const std::map<QString, BoundValue>& own = {}, bool oldAsCurrent = false) {
    std::vector<BoundValue> values;
    values.reserve(parsed.paramNames.size());
    for (const QString& n : parsed.paramNames) {
        if (auto it = own.find(n.toUpper()); it != own.end()) {
            values.push_back(it->second);
            continue;
        }
        const bool old = IsOldName(n);
        const Field* f = ds.FindField(old ? n.mid(4) : n);
        // A value nobody changed that the field's own would not store exactly goes back as read.
        ServerValue read;
        if (f && (!old || oldAsCurrent) && ds.UntouchedServerValue(*f, read)) {
            values.push_back(Exact(read));
            continue;
        }
        values.push_back(!f ? BoundValue{} : BindValue(old && !oldAsCurrent ? f->OldValue() : f->Value()));
    }
    return values;
}

QString MensagemRegistroAlterado() {
    return QStringLiteral("O registro foi alterado ou excluído por outro usuário depois que esta janela o leu. "
                          "Nada foi gravado.");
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
    QString text = SQLFor(kind).Text();
    if (text.trimmed().isEmpty()) throw semInstrucao();
    Checked check{text, {}, false};
    if (CheckUnchanged && kind != UpdateKind::Insert) check = WithUnchangedCheck(text, ModifySQL.Text(), ds, ReadThrough);
    // A column read through an expression that nobody changed keeps its own value (a null
    // standard stays null rather than becoming the "UI" it reads as).
    if (kind == UpdateKind::Modify && !ReadThrough.empty())
        if (const auto kept = KeptSplit(text); *kept && (*kept)->update)
            for (const WriteStatement::Assignment& a : (*kept)->assignments) {
                const auto through = ReadThrough.find(a.column.trimmed().toUpper());
                const auto lido = KeptParse(a.expression);
                const QStringList& names = NamesIn(lido);
                if (through == ReadThrough.end() || names.size() != 1 || IsOldName(names[0]) ||
                    a.expression.trimmed().compare(QLatin1Char(':') + names[0], Qt::CaseInsensitive) != 0)
                    continue;
                const Field* f = ds.FindField(names[0]);
                const Field* beside = ds.FindField(through->second.storedField);
                ServerValue asRead, stored;
                if (f && beside && f->ServerText(asRead) && !ds.WrittenServerValue(a.column) && beside->ServerText(stored))
                    check.values[names[0].toUpper()] = Exact(stored);
            }
    // What a modify or an insert stores in the columns the check compares comes back with it, so
    // that the next save of the row compares with what the server made of the values (a scale
    // that rounded, a trigger's change), not with what was typed.
    QStringList returned;
    if (CheckUnchanged && !returnRefused_ && kind != UpdateKind::Delete) {
        const auto kept = KeptSplit(ModifySQL.Text());
        const std::optional<WriteStatement>& modify = *kept;
        const bool sameTable =
            modify && modify->update &&
            (kind == UpdateKind::Modify ? check.checked
                                        : InsertTarget(text).compare(modify->table, Qt::CaseInsensitive) == 0);
        if (sameTable)
            for (const WriteStatement::Assignment& a : FromRow(*modify, ds)) returned << a.column;
    }
    Database* d = DatabaseObj ? DatabaseObj : Database::Find(DatabaseName);
    if (!d) throw DatabaseError(QStringLiteral("Banco de dados '%1' não encontrado.").arg(DatabaseName));
    // What the write stored in the compared columns, as the server returned it.
    const auto stored = [](const ResultPtr& res, const QStringList& columns, ServerValues& out) {
        if (columns.isEmpty() || !res || PQntuples(res.get()) != 1 || PQnfields(res.get()) != columns.size()) return false;
        for (int i = 0; i < columns.size(); ++i) {
            ServerValue v;
            v.null = PQgetisnull(res.get(), 0, i);
            if (!v.null) v.text = QByteArray(PQgetvalue(res.get(), 0, i), PQgetlength(res.get(), 0, i));
            out[columns[i].toUpper()] = std::move(v);
        }
        return true;
    };
    // Held for the transaction's next statement (a save's COMMIT): a change or a delete of one
    // row, its count checked on the server, so that a row another session changed or deleted
    // meanwhile fails there, before the COMMIT, as it fails here when sent alone.
    static const QRegularExpression alteracao(QStringLiteral("^\\s*(UPDATE|DELETE)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (kind != UpdateKind::Insert && d->HoldsWrites() && d->InTransaction() && !returnRefused_ &&
        text.contains(alteracao)) {
        const auto lido = KeptParse(returned.isEmpty() ? check.text
                                                             : WithoutClosingSemicolon(check.text) +
                                                                   QStringLiteral("\nRETURNING ") +
                                                                   returned.join(QStringLiteral(", ")));
        const ParsedSql& parsed = *lido;
        auto anota = ds.NoteWrittenLater();
        Pipeline(*d, {Database::Statement{parsed.text, RowValues(parsed, ds, check.values), 1}})
            .Hold([anota, returned, stored](const ResultPtr& res) {
                ServerValues valores;
                if (stored(res, returned, valores)) anota(std::move(valores));
            });
        return;
    }
    const auto run = [&](const QString& sql, ParsedSql& parsed) {
        parsed = *KeptParse(sql);
        // Alone, the statement runs in a transaction of its own.
        TransactionGuard own(*d);
        ResultPtr res = d->Execute(parsed.text, RowValues(parsed, ds, check.values));
        own.Commit();
        return res;
    };
    ParsedSql parsed;
    ResultPtr res;
    if (!returned.isEmpty()) {
        try {
            res = run(WithoutClosingSemicolon(check.text) + QStringLiteral("\nRETURNING ") +
                          returned.join(QStringLiteral(", ")),
                      parsed);
        } catch (const DatabaseError& e) {
            // A target that cannot return rows (a view with rules): sent as written from now on.
            if (e.SqlState() != QLatin1String("0A000")) throw;
            returnRefused_ = true;
            returned.clear();
        }
    }
    if (!res) res = run(check.text, parsed);
    if (PQresultStatus(res.get()) == PGRES_EMPTY_QUERY) throw semInstrucao();
    // A change that reaches no row (or several) means the row is not what the window saw: a
    // modify or delete that reaches none found it changed or deleted by another session.
    const QByteArray tag(PQcmdStatus(res.get()));
    if ((tag.startsWith("INSERT") || tag.startsWith("UPDATE") || tag.startsWith("DELETE")) &&
        atoi(PQcmdTuples(res.get())) != 1) {
        if (!tag.startsWith("INSERT") && atoi(PQcmdTuples(res.get())) == 0)
            throw DatabaseError(MensagemRegistroAlterado(), QStringLiteral("40001"), QString::fromUtf8(parsed.text));
        throw DatabaseError(QStringLiteral("Falha na atualização do registro."));
    }
    if (ServerValues valores; stored(res, returned, valores)) ds.NoteWritten(std::move(valores));
}

bool UpdateSQL::RereadRow(DataSet& ds) {
    const auto modify = SplitWriteStatement(ModifySQL.Text());
    if (!modify || !modify->update || modify->condition.trimmed().isEmpty()) return false;
    QStringList columns;
    std::vector<Field*> fields;
    for (const WriteStatement::Assignment& a : modify->assignments) {
        if (a.column.isEmpty()) continue;
        const auto lido = KeptParse(a.expression);
        const QStringList& names = NamesIn(lido);
        if (names.size() != 1 || IsOldName(names[0])) continue;
        Field* f = ds.FindField(names[0]);
        if (!f || f->Kind() != FieldKind::Data || std::find(fields.begin(), fields.end(), f) != fields.end()) continue;
        columns << a.column;
        fields.push_back(f);
    }
    if (columns.isEmpty()) return false;
    Database* d = DatabaseObj ? DatabaseObj : Database::Find(DatabaseName);
    if (!d) throw DatabaseError(QStringLiteral("Banco de dados '%1' não encontrado.").arg(DatabaseName));
    // The fields as the dataset reads them (through its expressions), then the columns themselves.
    QStringList shown;
    for (int i = 0; i < columns.size(); ++i) {
        const auto through = ReadThrough.find(columns[i].trimmed().toUpper());
        shown << (through == ReadThrough.end() ? columns[i] : through->second.expression) + QStringLiteral(" AS orvex_v") +
                     QString::number(i);
    }
    for (int i = 0; i < columns.size(); ++i) shown << columns[i] + QStringLiteral(" AS orvex_c") + QString::number(i);
    Query now(d);
    now.SQL.SetText(QStringLiteral("SELECT ") + shown.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                    modify->table + QStringLiteral(" WHERE ") + modify->condition);
    for (int i = 0; i < now.GetParams().Count(); ++i) {
        Param& p = now.GetParams()[i];
        if (const Field* f = ds.FindField(IsOldName(p.Name()) ? p.Name().mid(4) : p.Name())) p.Value = f->Value();
    }
    now.Open();
    if (now.IsEmpty()) return false;
    std::vector<std::pair<int, ServerValue>> read;
    for (int i = 0; i < int(fields.size()); ++i) {
        ServerValue v;
        if (now.ReadServerValue(now.FieldAt(i), v)) read.emplace_back(fields[size_t(i)]->Index(), std::move(v));
    }
    ds.SetReadValues(read);
    // The next save compares with these, as the server gave them.
    ServerValues stored;
    for (int i = 0; i < int(fields.size()); ++i) {
        ServerValue v;
        if (now.ReadServerValue(now.FieldAt(int(fields.size()) + i), v)) stored[columns[i].toUpper()] = std::move(v);
    }
    ds.SetWrittenValues(std::move(stored));
    return true;
}

void UpdateSQL::Apply(DataSet& ds, UpdateKind kind) { ExecSQL(ds, kind); }

}  // namespace db
