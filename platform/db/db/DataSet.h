#pragma once
// Datasets: rows of a result with fields found by name (case-insensitively; names are
// reported in capitals), navigation, editing with the dataset events, and cached updates
// applied through insert, modify and delete statements.
#include <libpq-fe.h>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "core/Exceptions.h"
#include "db/Database.h"
#include "db/Field.h"

namespace db {

class DataSet;
class DataSource;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class UpdateKind { Modify, Insert, Delete };

// A dataset in the wrong state, a field that is missing, a value that does not fit.
class DataSetError : public orvex::Exception {
public:
    using orvex::Exception::Exception;
    ~DataSetError() override;
};

// Observes a dataset through a data source (controls, detail queries, grids).
class DataLink {
public:
    virtual ~DataLink();
    virtual void ActiveChanged() {}
    // The whole record set or the current record changed (open, scroll, refresh, cancel).
    virtual void DataSetChanged() {}
    // The dataset is about to close, its rows still held (a grid notes what it shows, to tell
    // an opening that follows at once what it shows differently). The close's ActiveChanged
    // follows.
    virtual void Closing() {}
    // An opening is over: its handlers (AfterOpen, AfterScroll) ran.
    virtual void Opened() {}
    // Another row became the current one, the rows themselves unchanged (a change of the rows
    // held comes with its own notice): for a link that shows every row, not only the current
    // one's values.
    virtual void DataSetScrolled() { DataSetChanged(); }
    // One field of the current record changed (nullptr: all).
    virtual void RecordChanged(Field*) {}
    virtual void EditingChanged() {}
    // Write what the control holds into its field: the dataset is about to post.
    virtual void UpdateData() {}
    // Rows were inserted or removed at a position (grids).
    virtual void LayoutChanged() {}
    // `count` rows were read in before the first row held (grids keep what they show in place).
    virtual void RowsInsertedAtStart(int count) {
        (void)count;
        LayoutChanged();
    }
    // The rows held were replaced by others (a jump to the last rows, a seek).
    virtual void RowsReplaced() { LayoutChanged(); }

    DataSource* Source() const { return source_; }
    void SetSource(DataSource* s);
    DataSet* LinkedDataSet() const;

private:
    DataSource* source_ = nullptr;
};

class DataSource {
public:
    DataSource() = default;
    explicit DataSource(DataSet* ds) { SetDataSet(ds); }
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    DataSet* GetDataSet() const { return dataSet_; }
    void SetDataSet(DataSet* ds);
    DataSetState State() const;
    bool AutoEdit = true;
    bool Enabled = true;
    std::function<void(DataSource&, Field*)> OnDataChange;
    std::function<void(DataSource&)> OnStateChange;

    // Puts the dataset into edit state when AutoEdit allows (a control begins typing).
    bool Edit();

    void AddLink(DataLink* l);
    void RemoveLink(DataLink* l);

private:
    friend class DataSet;
    void Notify(const std::function<void(DataLink&)>& f);
    DataSet* dataSet_ = nullptr;
    std::vector<DataLink*> links_;
};

using DataSetEvent = std::function<void(DataSet&)>;

// Applies one cached change; the handler of a dataset may replace the update object.
class UpdateObject {
public:
    virtual ~UpdateObject();
    virtual void Apply(DataSet& ds, UpdateKind kind) = 0;
};

class DataSet {
public:
    DataSet();
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    QString Name;  // the component's name, for messages

    void Open();
    void Close();
    bool Active() const { return state_ != DataSetState::Inactive; }
    void SetActive(bool a) { a ? Open() : Close(); }
    DataSetState State() const { return state_; }
    // Re-reads the rows, keeping the current position where possible.
    void Refresh();

    // Fields.
    int FieldCount() const { return int(fields_.size()); }
    Field& FieldAt(int i) const { return *fields_[i]; }
    Field* FindField(const QString& name) const;
    Field& FieldByName(const QString& name) const;  // raises when missing
    // Changes whenever the list of fields does (an open binds them again, a field is declared):
    // a Field* found by name stays the field of that name while this stays the same. Fields
    // are never destroyed while the dataset lives, only retired. Unique in the process.
    unsigned FieldsVersion() const { return fieldsVersion_; }
    // Declares a field before the dataset is opened (persistent field): its settings
    // survive closing and opening; it binds to the result column of the same name.
    Field& AddField(const QString& name, FieldType type = FieldType::Unknown,
                    FieldKind kind = FieldKind::Data);
    QVariant FieldValue(const QString& name) const { return FieldByName(name).Value(); }

    // Navigation.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const;
    int RecordCount();      // reads every row first
    int RecNo() const { return cur_ + 1; }  // 1-based; 0 when empty
    void SetRecNo(int recNo);
    // Rows read so far (a dataset may read its rows in portions as they are shown).
    int FetchedCount() const { return int(rows_.size()); }
    bool AllFetched() const { return allFetched_; }
    bool FetchMore();  // reads the next portion; false when none is left
    void FetchAll();
    // A dataset that reads in portions may hold a stretch of its rows that does not begin at
    // the first (after Last, or a Locate that sought its row): the rows before it come with
    // FetchPrior, portion by portion, or with FetchAll. RecNo counts from the first row held.
    bool AllFetchedBefore() const { return allFetchedBefore_; }
    bool FetchPrior();  // reads the portion before the first row held; false when none is left

    using Bookmark = quint64;
    Bookmark GetBookmark() const;
    bool GotoBookmark(Bookmark b);
    bool BookmarkValid(Bookmark b) const;

    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    // fieldNames separated by ';'. Moves to the first match.
    bool Locate(const QString& fieldNames, const QVariantList& values, int options = 0);
    bool Locate(const QString& fieldName, const QVariant& value, int options = 0) {
        return Locate(fieldName, QVariantList{value}, options);
    }
    QVariant Lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultField);

    // Editing.
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return modified_; }
    // Asks the controls to write their pending values into the fields.
    void UpdateRecord();
    // Writes a field's value into the current row from outside the edit flow (calculated
    // fields, refresh of a single row).
    void SetRowValues(const QVariantList& values);

    bool CanModify() const;
    bool ReadOnly = false;

    // Cached updates.
    bool CachedUpdates = false;
    UpdateObject* UpdateObj = nullptr;
    // (dataset, kind) -> handled. When set, it replaces the update object.
    std::function<bool(DataSet&, UpdateKind)> OnUpdateRecord;
    bool UpdatesPending() const;
    UpdateStatus RowUpdateStatus() const;
    // Sends the pending changes through the update object; they stay pending (the caller
    // commits them with CommitUpdates once the transaction is committed).
    void ApplyUpdates();
    void CommitUpdates();
    void CancelUpdates();
    // Takes the current row's cached change back into the edit it came from, with the values
    // posted: an inserted row is being inserted again (Cancel drops it), a changed row is being
    // edited again (Cancel gives back its stored values). The cache no longer holds the change.
    // For a change that could not be written.
    void ResumeEdit();
    // The row that an update statement is being applied for, while ApplyUpdates runs.
    bool Applying() const { return applyingRow_ >= 0; }

    // What the server holds for the row under apply, for update statements that must compare
    // exactly (no value goes through a conversion of ours):
    // - ReadServerValue: the field's value as the row was read, in the server's text form; false
    //   when the row was not read from the server (added here) or the field has no column;
    // - WrittenServerValue: what the row's last committed write through the update statements
    //   stored in a column (nullptr when none is known);
    // - NoteWritten: what a write of the row under apply stored; it counts once the change is
    //   committed (CommitUpdates), at once for a change applied outside cached updates;
    // - SetWrittenValues: the current row's columns, read again from the server, hold these.
    bool ReadServerValue(const Field& f, ServerValue& out) const;
    // The value of a field that nobody changed since the row was read, as the server gave it,
    // when the field's own value may not store it exactly (a number: its digits as stored; a
    // time with microseconds; an empty text that is not null): what an update statement binds
    // for the field, so that a save writes back what it read. False otherwise (the field's value
    // goes as it is).
    bool UntouchedServerValue(const Field& f, ServerValue& out) const;
    // The current row's fields read again from the server: the values and their server texts.
    void SetReadValues(const std::vector<std::pair<int, ServerValue>>& values);
    const ServerValue* WrittenServerValue(const QString& column) const;
    void NoteWritten(ServerValues values);
    // NoteWritten for the row under apply, called once its write has gone to the server (a write
    // held for the transaction's next statement, db::Pipeline::Hold); nothing when the row is
    // gone by then.
    std::function<void(ServerValues)> NoteWrittenLater();
    void SetWrittenValues(ServerValues values);

    // Controls.
    void DisableControls() { ++disabled_; }
    void EnableControls();
    bool ControlsDisabled() const { return disabled_ > 0; }
    // The controls show the current record again (after a field's display format changed).
    void RefreshControls();

    // Events.
    DataSetEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    DataSetEvent BeforeInsert, AfterInsert, OnNewRecord;
    DataSetEvent BeforeEdit, AfterEdit;
    DataSetEvent BeforePost, AfterPost;
    DataSetEvent BeforeCancel, AfterCancel;
    DataSetEvent BeforeDelete, AfterDelete;
    DataSetEvent BeforeScroll, AfterScroll;
    DataSetEvent OnCalcFields;

    // Values of a row by position (grids).
    QVariant ValueAt(int row, int field) const;

    virtual void DetachDatabase(Database* db);

protected:
    // The part a concrete dataset provides: open the result (and the column names and
    // types), fetch further portions, and release it.
    struct Column {
        QString name;
        FieldType type;
        QString written;  // the name as the statement writes it (empty: the name)
        int modifier = -1;  // the column's type modifier (numeric's scale, a timestamp's precision)
    };
    virtual void DoOpen(std::vector<Column>& columns) = 0;
    virtual bool DoFetch() { return false; }  // appends a portion with AddResult
    // Reads the portion before the first row held (AddResultRows at the start); sets
    // AllFetchedBefore when none is left. DoFetchAllPrior reads every row before it.
    virtual bool DoFetchPrior() { return false; }
    virtual void DoFetchAllPrior();
    // Last, First and Locate may let the dataset replace the rows it holds (ReplaceRows) instead
    // of reading every row on the way: true when it did so. They are asked only when no change
    // is pending. DoFetchLast holds the last rows after it; DoFetchFirst the first; DoSeek the
    // first row whose fields equal the values (options as Locate's), when there is one.
    virtual bool DoFetchLast() { return false; }
    virtual bool DoFetchFirst() { return false; }
    enum class Seek { NotDone, NotFound, Held };
    virtual Seek DoSeek(const std::vector<Field*>& fields, const QVariantList& values, int options) {
        (void)fields;
        (void)values;
        (void)options;
        return Seek::NotDone;
    }
    // Appends every row left (FetchAll); by default portion after portion.
    virtual void DoFetchAll();
    // Runs before the dataset sends a change of its rows to the server (a post or delete
    // applied at once, ApplyUpdates with changes pending).
    virtual void DoBeforeWrite() {}
    virtual void DoClose() {}
    virtual Database* ConnectionFor() const { return nullptr; }

    // Adds the rows of a result (its first `rows` rows when not negative); the dataset keeps
    // the result alive while it needs it.
    void AddResult(ResultPtr res, int rows = -1);
    const PGresult* ChunkResult(int i) const { return chunks_.at(size_t(i)).get(); }
    void SetAllFetched(bool v) { allFetched_ = v; }
    void SetAllFetchedBefore(bool v) { allFetchedBefore_ = v; }
    // Adds the rows of a result at these indices, in this order, after the last row held or
    // before the first.
    void AddResultRows(ResultPtr res, const std::vector<int>& indices, bool atStart);
    // Forgets the rows held (no change may be pending); the caller adds the new ones, then
    // calls RowsReplacedDone (which tells the links; the caller then moves to its row).
    void ReplaceRows();
    void RowsReplacedDone();
    // The value of a field in a row held, as the dataset reads it.
    QVariant HeldValue(int row, const Field& f) const { return StoredValue(rows_.at(size_t(row)), f.Index()); }
    // Whether the dates of the results read day before month (the DateStyle of the session
    // the result comes from: SQL and Postgres styles write the order it names).
    void SetDayFirst(bool v) { dayFirst_ = v; }
    void BeginRefresh();

    // Field values of the row under apply, for update statements: new and old.
    QVariant ApplyValue(int field, bool old) const;

private:
    friend class Field;
    friend class DataSource;
    struct RowBuf {
        std::vector<QVariant> cur;
        std::vector<QVariant> old;
        bool hasOld = false;
        // What the server stored for the row's columns by the last committed write, and by a
        // write not yet committed.
        ServerValues written, pending;
        bool hasPending = false;
        // The fields given a value since the row was read (by index), and as they stood before
        // the row's pending change; the server's text of fields read again since.
        std::vector<char> typed, typedOld;
        std::map<int, ServerValue> read;
    };
    static void TakePending(RowBuf& b, bool keep);
    struct Row {
        Bookmark id = 0;
        int chunk = -1;
        int index = 0;
        int backAt = 0;  // a deleted row: where it goes back if the changes are cancelled
        UpdateStatus status = UpdateStatus::Unmodified;
        std::unique_ptr<RowBuf> buf;
    };

    QVariant StoredValue(const Row& r, int field) const;
    // The local date and time of a date or timestamp's text (TimestampOfText), the server's ISO
    // form read without the general parser, its day's offset worked out once.
    QDateTime Timestamp(const char* s, int len, const QString& campo) const;
    bool IsoTimestamp(const char* s, int len, qint64& julian, int& msecs, int& offset) const;
    QVariant OriginalValue(const Row& r, int field) const;
    std::vector<QVariant> RowValues(const Row& r) const;
    void Materialize(Row& r) const;
    // The text of a field in the current row straight from the result (browse state, row not
    // edited, no conversion of type): the fast path of the typed readers.
    const char* RawValue(const Field& f, int& len, bool& isNull) const;
    // The same without its length, for a number: libpq ends every value's text with a NUL.
    const char* RawText(const Field& f, bool& isNull) const;
    // The result and the row in it that both read from, or null when neither may.
    const PGresult* RawResult(const Field& f, int& row) const;
    void BindFields(const std::vector<Column>& columns);
    void CheckActive() const;
    void CheckBrowseMove();
    void SetCurrent(int index);
    void DoScroll(int index);
    void NotifyLinks(const std::function<void(DataLink&)>& f);
    // `scrolled`: only another row became the current one (DataLink::DataSetScrolled).
    void NotifyDataChanged(bool scrolled = false);
    void NotifyState();
    void NotifyField(Field* f);
    void ComputeCalcFields(std::vector<QVariant>& values);
    void ApplyRow(Row& row, UpdateKind kind, int index);
    void InsertAt(int pos);
    bool EnsureFetched(int index);

    DataSetState state_ = DataSetState::Inactive;
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<ResultPtr> chunks_;
    std::vector<Row> rows_;
    std::vector<Row> deleted_;
    Bookmark nextId_ = 1;
    int cur_ = -1;
    bool eof_ = true, bof_ = true;
    bool allFetched_ = true;
    bool allFetchedBefore_ = true;
    bool modified_ = false;
    int disabled_ = 0;
    bool pendingNotify_ = false;
    // While editing: the edited values and whether the row was added by Insert/Append.
    std::vector<QVariant> editBuf_;
    std::vector<char> editTyped_;
    bool insertedRow_ = false;
    int applyingRow_ = -1;
    Row* applyRow_ = nullptr;
    std::vector<DataSource*> sources_;
    bool hasCalc_ = false;
    std::vector<QVariant>* calcValues_ = nullptr;
    std::vector<FieldType> colTypes_;
    std::vector<int> colMods_;
    // The server's text of a field in a row, as read (false when the row or the field has none).
    bool ServerTextOf(const Row& r, const Field& f, ServerValue& out) const;
    bool Typed(const Row& r, int field) const;
    // Refuses a value that the field's column would not store as given.
    void CheckStorable(const Field& f, const QVariant& v) const;
    bool dayFirst_ = true;
    // Days of the ISO timestamps read: the text of the last one, and by Julian day whether the
    // local clock keeps one offset the whole day, and that offset (working it out takes the C
    // library's zone look-ups).
    struct IsoDays {
        struct Day {
            qint64 julian = std::numeric_limits<qint64>::min();
            int offset = 0;
            bool oneOffset = false;
        };
        char text[10] = {};
        Day last;
        Day days[32];
    };
    mutable IsoDays isoDays_;
    std::vector<std::unique_ptr<Field>> retired_;  // fields of earlier results, kept alive
    unsigned fieldsVersion_ = 0;
    // The fields by their names as written, for the list of fields of namesVersion_ (FindField).
    mutable QHash<QString, Field*> byName_;
    mutable unsigned namesVersion_ = 0;
};

// Inline: the typed readers call these for every value they read.
inline const PGresult* DataSet::RawResult(const Field& f, int& row) const {
    if (state_ != DataSetState::Browse || cur_ < 0 || cur_ >= int(rows_.size())) return nullptr;
    const Row& r = rows_[size_t(cur_)];
    if (r.buf || f.column_ < 0 || r.chunk < 0 || f.type_ != colTypes_[size_t(f.column_)]) return nullptr;
    row = r.index;
    return chunks_[size_t(r.chunk)].get();
}

inline const char* DataSet::RawValue(const Field& f, int& len, bool& isNull) const {
    int row = 0;
    const PGresult* res = RawResult(f, row);
    if (!res) return nullptr;
    len = PQgetlength(res, row, f.column_);
    // Only an empty text may be a null (the server writes no value of another type as empty).
    isNull = len == 0 && PQgetisnull(res, row, f.column_);
    return PQgetvalue(res, row, f.column_);
}

inline const char* DataSet::RawText(const Field& f, bool& isNull) const {
    int row = 0;
    const PGresult* res = RawResult(f, row);
    if (!res) return nullptr;
    const char* s = PQgetvalue(res, row, f.column_);
    isNull = *s == '\0' && PQgetisnull(res, row, f.column_);
    return s;
}

}  // namespace db
