#pragma once
// Queries on a named database with ":name" parameters, and the update statements that
// apply a dataset's cached changes.
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

#include "core/StringList.h"
#include "db/DataSet.h"
#include "db/Pipeline.h"
#include "db/SqlText.h"

namespace db {

class Param {
public:
    explicit Param(QString name) : name_(std::move(name)) {}
    const QString& Name() const { return name_; }
    QVariant Value;  // null by default
    // The declared kind only steers the conversion of the value when it is set.
    FieldType DataType = FieldType::Unknown;

    void SetAsString(const QString& v) {
        DataType = FieldType::String;
        Value = v;
    }
    void SetAsFloat(double v) {
        DataType = FieldType::Float;
        Value = v;
    }
    void SetAsInteger(int v) {
        DataType = FieldType::Integer;
        Value = v;
    }
    void SetAsDateTime(const QDateTime& v) {
        DataType = FieldType::DateTime;
        Value = v;
    }
    void SetAsBytes(const QByteArray& v) {
        DataType = FieldType::Blob;
        Value = v;
    }
    void Clear() { Value = QVariant(); }
    bool IsNull() const { return !Value.isValid() || Value.isNull(); }
    QString AsString() const { return Value.toString(); }

private:
    QString name_;
};

class Params {
public:
    int Count() const { return int(items_.size()); }
    Param& operator[](int i) { return *items_[i]; }
    const Param& operator[](int i) const { return *items_[i]; }
    Param* FindParam(const QString& name) const;
    Param& ParamByName(const QString& name) const;  // raises when missing
    // Keeps the values of parameters whose names stay.
    void Rebuild(const QStringList& names);
    void AssignValues(const Params& other);

private:
    std::vector<std::unique_ptr<Param>> items_;
};

class Query : public DataSet {
public:
    Query();
    explicit Query(Database* db);
    ~Query() override;

    QString DatabaseName = QStringLiteral("Data_Base");
    void SetDatabase(Database* db);
    Database* GetDatabase() const;  // the named database when none was set

    orvex::StringList SQL;
    Params& GetParams() { return params_; }
    Param& ParamByName(const QString& name) { return params_.ParamByName(name); }

    // Several queries open together, their reads in one round trip: db::Pipeline({&a, &b}).Send().
    // The statement Open would send to read the rows at once (text with $n, values), or false
    // when the query reads in portions or read-only.
    bool OpenStatement(Database::Statement& out);
    // The statement an Open of the query with the same text and values would send for its first
    // rows, as it would send it (Database::Statement::prepared), while the query is open and
    // read by key (PortionKey): a reload sent ahead, or after a commit, that the next Open takes
    // when nothing of the text or values changed meanwhile. False otherwise.
    bool ReopenStatement(Database::Statement& out) const;

    // Runs a statement that returns no rows.
    void ExecSQL();
    // The statement ExecSQL would send (text with $n, values), to send with others (db::Pipeline,
    // with the COMMIT: Pipeline::Commit).
    Database::Statement ExecStatement();
    int RowsAffected() const { return rowsAffected_; }

    // Read the rows in portions as they are needed (0: all at once), so that the first page
    // of a large result costs what a small one does. A grid over the query reads on as it
    // scrolls; FetchAll, RecordCount, Last and Append read the rest in one statement.
    //
    // Opened outside a transaction, the query holds nothing open on the server between
    // portions: each portion runs the text again, wrapped as
    //     SELECT * FROM (<text>) LIMIT n+1 OFFSET k
    // with the values bound at the open (one row more than kept tells whether more follow).
    // The first portion has FetchSize rows; each later one as many as were read before it
    // (at least FetchSize), so that reading far ahead takes few statements. Because each
    // portion is a statement of its own:
    // - the text's ORDER BY must fix the place of every row (end it in a unique key): rows
    //   that tie may come in another order in the next portion, repeating or skipping one;
    // - a later portion sees the table as it is then: a row written or deleted meanwhile
    //   ahead of the rows read shifts the rest by one. Changes made through the query
    //   itself do not: before the first of them reaches the server the rest is read (a
    //   deleted row would otherwise shift the offset, an inserted one come back again).
    // Opened inside a transaction, the query reads through a cursor of that transaction
    // (one statement, one snapshot); when the transaction ends first, the rest is read in
    // portions as above.
    int FetchSize = 0;

    // The result column that orders the rows: unique, never null, and the text's ORDER BY
    // puts the rows in its ascending order (a product list's code, say). With it, a query read
    // in portions outside a transaction continues each portion from the last key read instead
    // of an offset:
    //     SELECT * FROM (<text>) orvex_pagina WHERE <key> > $k ORDER BY <key> LIMIT n+1
    // so that every portion holds FetchSize rows and costs the same wherever it lies. Last
    // reads the last portion alone (ORDER BY <key> DESC), the rows before it come back portion
    // by portion (FetchPrior, a grid scrolled up, Prior) and First reads the first portion
    // again; Locate on one field seeks its row's key (WHERE <field> = $v) and reads the portion
    // from it. Changes made through the query do not shift the portions: they are not read
    // ahead first, and a row the query itself wrote is not taken twice. Each statement is
    // prepared on the session and planned once, generically, in the text's join order and
    // without sorting where an index gives the key's order (Database::ExecutePrepared), so a
    // key whose order an index holds makes every portion an index range.
    QString PortionKey;

    // The portions of a keyed reading are planned for the values bound, at every portion,
    // rather than once for any value: for a text the user searches, where the value decides
    // whether walking the key's index or an index of the searched column reaches the rows
    // first (a text in most rows, a text in a few). Sorting is then allowed (the few rows an
    // index of the column finds are put in the key's order); the join order stays the text's.
    bool PlanByValues = false;

    // The portions of a keyed reading whose rows an index of a searched column finds, few of them
    // (the caller knows it, e.g. from the column's statistics): planned once, generically, with
    // sorting allowed, so that the rows the index finds are put in the key's order rather than the
    // key's index walked until a portion is found. Its texts are prepared apart from the same
    // reading's planned without sorting. PlanByValues, when set, decides instead.
    bool PlanSortingFew = false;

    // The text may hold a user's own condition, which can call any routine: every statement
    // the query runs for its rows goes with the session unable to write
    // (Database::ExecuteReadOnly). Inside a transaction the rows are then read at once (a
    // cursor would not outlive the read-only savepoint); outside one, portion by portion.
    bool ReadOnlyStatements = false;

    // Master-detail: parameters named like fields of the master take their values from
    // the master's current row, and the query opens again whenever that row changes.
    void SetDataSource(DataSource* master);
    DataSource* GetDataSource() const { return masterSource_; }

    void DetachDatabase(Database* db) override;

protected:
    void DoOpen(std::vector<Column>& columns) override;
    bool DoFetch() override;
    void DoFetchAll() override;
    void DoBeforeWrite() override;
    void DoClose() override;

private:
    class MasterLink;
    enum class Reading { AtOnce, Pages, Cursor, Keyed };
    std::vector<BoundValue> Bind(const ParsedSql& parsed);
    ResultPtr Run(const QByteArray& sql, const std::vector<BoundValue>& values);
    // Reads `rows` more rows (all the rest when negative) by offset; false when none came.
    bool FetchPage(int rows);
    bool FetchFromCursor(bool all);
    bool DoFetchPrior() override;
    void DoFetchAllPrior() override;
    bool DoFetchLast() override;
    bool DoFetchFirst() override;
    Seek DoSeek(const std::vector<Field*>& fields, const QVariantList& values, int options) override;
    // Keyed reading: a statement over the text with the key's value as its last parameter,
    // planned as a portion, as all the rows before or after a key, or as a look-up of one key.
    enum class Plan { Portion, Rest, Find };
    const QByteArray& Settings(Plan plan) const;
    ResultPtr RunKeyed(const QByteArray& sql, const QByteArray* key, Plan plan);
    QByteArray Keyed(const char* where, bool descending, int limit) const;
    // Adds the rows of a keyed result (ascending or not) and notes the keys at both ends;
    // `limit` rows at most, the one more tells whether more follow. Returns the rows added.
    int AddKeyed(ResultPtr res, int limit, bool descending, bool atStart);
    QByteArray KeyOf(const PGresult* res, int row) const;
    void TakeMasterValues();
    void SqlChanged();

    Database* db_ = nullptr;
    Database* openedOn_ = nullptr;
    Params params_;
    ParsedSql parsed_;
    bool parsedValid_ = false;
    int rowsAffected_ = 0;
    Reading reading_ = Reading::AtOnce;
    QByteArray cursor_;
    QByteArray pagedText_;             // the text the portions wrap
    std::vector<BoundValue> values_;   // as bound at the open, for the later portions
    int served_ = 0;                   // rows the server has given so far
    QByteArray keyName_;               // keyed reading: the key column, its first and last values held
    QByteArray firstKey_, lastKey_;
    bool written_ = false;             // a change went through the query since the open
    DataSource* masterSource_ = nullptr;
    std::unique_ptr<MasterLink> masterLink_;
};

// Insert, modify and delete statements of a dataset with cached updates: ":FIELD" is the
// new value of a field, ":OLD_FIELD" its value before the change.
//
// A save never overwrites what another session committed after the row was read, and never
// refuses a row nobody else touched. The modify and the delete statement are sent with one more
// condition: every column that the modify statement writes from the row ("COLUMN = expression"
// with the row's fields) still holds what the server held, compared exactly, in the server's
// own terms:
//     WHERE (<the statement's condition>)
//       AND COLUMN IS NOT DISTINCT FROM $n ...
// where $n is the text the server gave for the field when the row was read, or what the last
// committed write of the row returned for the column (inserts and modifies return the compared
// columns), bound untyped so that it takes the column's type. An expression of one field
// (NVL(:F, 0)) passes also when the column holds what the expression gives for the old value.
// A row another session changed (or deleted) meanwhile is then not reached: the change fails
// with SQLSTATE 40001 (DatabaseError::IsConcurrentChange) and nothing is written. The server
// evaluates the condition under the row's lock, on the row as last committed. Columns the
// statement sets without a field of the row (a constant, SYSDATE) are not compared; a
// statement of another form (several tables, RETURNING, a block) is sent as written.
// RereadRow puts the row as it now stands into the dataset.
//
// Each statement waits at most Database::LockWaitMs for a row another session has locked
// (SQLSTATE 55P03, with a message saying so), as every statement of the module does.
class UpdateSQL : public UpdateObject {
public:
    orvex::StringList InsertSQL, ModifySQL, DeleteSQL;
    // Whether the modify and delete statements check that the row is as it was read.
    bool CheckUnchanged = true;
    // A column the dataset reads through an expression ("NVL(padrao, 'UI') padrao"), by column
    // name in capitals: the expression as written for the statements' table, and the field that
    // reads the column's own value beside it ("padrao padrao_gravado"). The check compares the
    // column with that field's value as read (without one, the expression with what it gave);
    // RereadRow shows the field through the expression again.
    struct ReadThroughExpression {
        QString expression;
        QString storedField;
    };
    std::map<QString, ReadThroughExpression> ReadThrough;
    // Reads the stored values of the columns the modify statement writes from one field each
    // ("COLUMN = :FIELD", "COLUMN = NVL(:FIELD, 0)") into those fields of the dataset's current
    // row, whose cached change must have been cancelled first; false when the row is no longer
    // there (or the statement has no such form).
    bool RereadRow(DataSet& ds);
    QString DatabaseName = QStringLiteral("Data_Base");
    Database* DatabaseObj = nullptr;
    void Apply(DataSet& ds, UpdateKind kind) override;
    // Runs one of the statements for the dataset's current row (or the row under apply).
    void ExecSQL(DataSet& ds, UpdateKind kind);
    orvex::StringList& SQLFor(UpdateKind kind);

private:
    bool returnRefused_ = false;  // the target returned no rows once (RETURNING refused)
};

// The field type of a PostgreSQL type oid.
FieldType FieldTypeOfOid(unsigned oid);

}  // namespace db
