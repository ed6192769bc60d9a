#pragma once
// The host's incoming-invoice window as the print layouts see it. The host hands its window
// to a print export as the owner argument: a QObject* (the window, or any other component
// of the host when the layout needs no record). The layouts that take the client, the
// fallback carrier or the rural property from the window, and those that number the
// invoice, reach the window's current invoice record through this interface.
//
// The record belongs to a dataset with cached updates on the shared database session:
// Post keeps a change in the cache; CommitUpdates marks the cache applied (the database
// already holds the values); CancelUpdates drops what the cache holds.
#include <QString>
#include <QVariant>

class QObject;

namespace orvex {

class TJanelaNotaEntrada {
public:
    enum class TEstado { Consulta, Edicao, Insercao };  // browse, edit, insert

    virtual ~TJanelaNotaEntrada();

    // A field of the current invoice record by name, case-insensitive ("codigo_cliente",
    // "sequencial_transportadora", "nota_entrada"); a null QVariant when the field is empty.
    virtual QVariant FieldValue(const QString& nome) const = 0;
    // The rural property chosen in the window for the invoice (its id), null when none.
    virtual QVariant PropriedadeRural() const = 0;

    virtual TEstado State() const = 0;
    virtual void Edit() = 0;
    virtual void SetFieldValue(const QString& nome, const QVariant& valor) = 0;
    virtual void Post() = 0;
    virtual void CommitUpdates() = 0;
    virtual void CancelUpdates() = 0;
};

// The incoming-invoice window behind an owner argument (a QObject*), or nullptr when the
// owner is null or not such a window.
TJanelaNotaEntrada* JanelaNotaEntrada(void* owner);
// The owner argument a host passes for a component of its own.
inline void* ArgumentoDono(QObject* componente) { return componente; }

}  // namespace orvex
