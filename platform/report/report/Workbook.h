#pragma once
// Spreadsheet files (.xlsx) written cell by cell: texts, real numbers and real dates. The
// file appears, or replaces an existing one, only when Save() succeeds; a failure raises
// ReportError with the cause and leaves an existing file as it was.
#include <QDateTime>
#include <QString>
#include <memory>

namespace report {

class Workbook {
public:
    explicit Workbook(const QString& path);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    class Sheet {
    public:
        void WriteText(int row, int col, const QString& text);
        void WriteNumber(int row, int col, double value);
        void WriteInteger(int row, int col, qint64 value);
        // A date cell ("dd/mm/yyyy"), with the time ("dd/mm/yyyy hh:mm:ss") when it has one.
        // A day before 1900-01-01 has no date serial in a spreadsheet (1899-12-30, the zero
        // date of stored data, would read back as the day before): it is written as the text
        // the module shows for it ("30/12/1899").
        void WriteDateTime(int row, int col, const QDateTime& value);
        void WriteHeader(int row, int col, const QString& text);  // bold
        // Width in characters.
        void SetColumnWidth(int col, double width);

    private:
        friend class Workbook;
        explicit Sheet(Workbook& wb, void* ws) : wb_(wb), ws_(ws) {}
        void Check(int err) const;
        Workbook& wb_;
        void* ws_;
    };

    // Sheet names hold at most 31 characters and none of []:*?/\ (they are replaced).
    Sheet& AddSheet(const QString& name);
    void Save();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace report
