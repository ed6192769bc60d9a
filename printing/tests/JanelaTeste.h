#pragma once
// A small incoming-invoice window for the tests: the invoice as the current record of a
// query with cached updates on "Data_Base", the rural property chosen in it, and counters of
// what the layouts asked of it. Fields can be given other values than the invoice's own
// (the client or the fallback carrier the window names).
#include "db/Query.h"
#include "hostif/JanelaNotaEntrada.h"

#include <QObject>
#include <map>
#include <stdexcept>

namespace orvex::teste {

class TJanelaTeste : public QObject, public TJanelaNotaEntrada {
public:
    explicit TJanelaTeste(double sequencial) {
        notas.CachedUpdates = true;
        // The layouts write the number with their own statements: the window sends nothing.
        notas.OnUpdateRecord = [this](db::DataSet&, db::UpdateKind) { return ++aplicados, true; };
        notas.SQL.SetText(QStringLiteral(
            "select * from orvex_mat.nota_entrada where sequencial_nota_entrada = :sequencial"));
        notas.ParamByName(QStringLiteral("sequencial")).SetAsFloat(sequencial);
        notas.Open();
        if (notas.IsEmpty()) throw std::runtime_error("no such invoice");
    }

    QVariant FieldValue(const QString& nome) const override {
        if (auto it = valores.find(nome.toLower()); it != valores.end()) return it->second;
        db::Field* f = notas.FindField(nome);
        return !f || f->IsNull() ? QVariant() : f->Value();
    }
    QVariant PropriedadeRural() const override { return propriedade; }
    TEstado State() const override {
        switch (notas.State()) {
            case db::DataSetState::Edit: return TEstado::Edicao;
            case db::DataSetState::Insert: return TEstado::Insercao;
            default: return TEstado::Consulta;
        }
    }
    void Edit() override {
        ++edicoes;
        notas.Edit();
    }
    void SetFieldValue(const QString& nome, const QVariant& valor) override { notas.FieldByName(nome).SetValue(valor); }
    void Post() override {
        if (falhaNoPost) throw std::runtime_error("post refused");
        notas.Post();
    }
    void CommitUpdates() override {
        ++confirmacoes;
        notas.CommitUpdates();
    }
    void CancelUpdates() override {
        ++cancelamentos;
        notas.CancelUpdates();
    }

    // The invoice number the record shows (null: none).
    QVariant Numero() const { return FieldValue(QStringLiteral("nota_entrada")); }

    mutable db::Query notas;
    std::map<QString, QVariant> valores;  // by lower-case field name
    QVariant propriedade;
    bool falhaNoPost = false;
    int edicoes = 0, confirmacoes = 0, cancelamentos = 0, aplicados = 0;
};

}  // namespace orvex::teste
