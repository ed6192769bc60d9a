#pragma once
// The host's incoming-invoice window: the invoices of the host's session in a list, the
// selected one the current record that the print layouts read (and, for the layouts that
// number the invoice, edit in the window's cache).
#include <QWidget>
#include <memory>

#include "Module.h"
#include "hostif/JanelaNotaEntrada.h"

namespace db {
class Database;
class Query;
}  // namespace db
namespace orvex {
class TRDprint;
}
class QComboBox;
class QTableWidget;
class QLabel;
class QLineEdit;

class InvoiceWindow : public QWidget, public orvex::TJanelaNotaEntrada {
public:
    InvoiceWindow(pg_conn* conn, Module& module, QWidget* parent = nullptr);
    ~InvoiceWindow() override;

    // Moves to the invoice; false when it is not in the list.
    bool Select(double sequencial);
    // Prints the current invoice through the export; the silent abort that ends a hand-off
    // counts as no error. Returns the error text, empty on success.
    QString Print(const QString& exportName, orvex::TRDprint& printer);
    // Whether the last Print failed because the connection broke while the invoice's number was
    // being stored, and nobody can tell whether it was (the module's message says what to check).
    bool LastPrintUncertain() const { return incerta_; }
    void Reload();
    // Sizes the window to fit the screen and places it over `near` (the screen's centre
    // without it), whole on the screen.
    void PlaceOnScreen(const QWidget* near);
    // The status line: where the last print went.
    QString Status() const;

    // The invoice window as the layouts see it.
    QVariant FieldValue(const QString& nome) const override;
    QVariant PropriedadeRural() const override;
    TEstado State() const override;
    void Edit() override;
    void SetFieldValue(const QString& nome, const QVariant& valor) override;
    void Post() override;
    void CommitUpdates() override;
    void CancelUpdates() override;

private:
    void Fill();
    void PrintSelected(bool preview);
    QString Onde(const orvex::TRDprint& p) const;

    Module& module_;
    bool incerta_ = false;
    std::unique_ptr<db::Database> database_;
    std::unique_ptr<db::Query> notas_;
    std::unique_ptr<orvex::TRDprint> printer_;
    QTableWidget* table_ = nullptr;
    QComboBox* exports_ = nullptr;
    QLineEdit* output_ = nullptr;
    QLabel* status_ = nullptr;
    int impressos_ = 0;  // jobs that reached the output in the current print
};
