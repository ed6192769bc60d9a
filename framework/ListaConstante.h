#pragma once
// ListaConstante: a list whose rows are written in the program (the fixed choices of a look-up
// combo box, which a window would otherwise read from DUAL on every showing), built without
// the server. It opens like any dataset and gives its rows in the order written, each column
// text or a whole number as the server gives a literal of that kind; a null cell is an empty
// optional. Field names are reported in capitals. Read only: nothing is written through it.
#include <QString>
#include <optional>
#include <vector>

#include "db/DataSet.h"

class ListaConstante : public db::DataSet {
public:
    enum class Tipo { Texto, Inteiro };
    struct Coluna {
        QString nome;
        Tipo tipo;
    };
    using Linha = std::vector<std::optional<QString>>;

    ListaConstante(QString nome, std::vector<Coluna> colunas, std::vector<Linha> linhas);

    const std::vector<Coluna>& Colunas() const { return colunas_; }
    const std::vector<Linha>& Linhas() const { return linhas_; }

protected:
    void DoOpen(std::vector<Column>& columns) override;

private:
    std::vector<Coluna> colunas_;
    std::vector<Linha> linhas_;
};
