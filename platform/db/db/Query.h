#pragma once
// Queries on a named database with ":name" parameters, and the update statements that
// apply a dataset's cached changes.
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "core/StringList.h"
#include "db/DataSet.h"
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

    // Runs a statement that returns no rows.
    void ExecSQL();
    int RowsAffected() const { return rowsAffected_; }

    // Read the rows in portions of this size as they are needed (0: all at once).
    int FetchSize = 0;

    // The text holds a condition a user wrote (a filter dialog's free condition): every
    // open, whoever asks for it (a reorder, a refresh, a master's scroll), runs with the
    // session unable to write (Database::RunReadOnly), and reads all rows at once where a
    // cursor would not survive. Once set it stays set, whatever text the query gets later.
    bool ReadOnlyOpen = false;

    // Master-detail: parameters named like fields of the master take their values from
    // the master's current row, and the query opens again whenever that row changes.
    void SetDataSource(DataSource* master);
    DataSource* GetDataSource() const { return masterSource_; }

    void DetachDatabase(Database* db) override;

protected:
    void DoOpen(std::vector<Column>& columns) override;
    bool DoFetch() override;
    void DoClose() override;

private:
    class MasterLink;
    void OpenOn(Database* d, std::vector<Column>& columns, bool inPortions);
    std::vector<BoundValue> Bind(const ParsedSql& parsed);
    void TakeMasterValues();
    void SqlChanged();

    Database* db_ = nullptr;
    Database* openedOn_ = nullptr;
    Params params_;
    ParsedSql parsed_;
    bool parsedValid_ = false;
    int rowsAffected_ = 0;
    QByteArray cursor_;
    DataSource* masterSource_ = nullptr;
    std::unique_ptr<MasterLink> masterLink_;
};

// Insert, modify and delete statements of a dataset with cached updates: ":FIELD" is the
// new value of a field, ":OLD_FIELD" its value before the change.
class UpdateSQL : public UpdateObject {
public:
    orvex::StringList InsertSQL, ModifySQL, DeleteSQL;
    QString DatabaseName = QStringLiteral("Data_Base");
    Database* DatabaseObj = nullptr;
    void Apply(DataSet& ds, UpdateKind kind) override;
    // Runs one of the statements for the dataset's current row (or the row under apply).
    void ExecSQL(DataSet& ds, UpdateKind kind);
    orvex::StringList& SQLFor(UpdateKind kind);
};

// The field type of a PostgreSQL type oid.
FieldType FieldTypeOfOid(unsigned oid);

}  // namespace db
