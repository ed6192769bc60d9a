#pragma once
// The bank-slip (boleto) column-to-field map: five fixed tables that relate the columns of a
// bank-slip data set to the field names of the outside bank-slip registration API, each with
// the field's JSON kind. No operation of the module sends them; a bank-slip exporter would
// use them to turn a data-set row into the API's JSON fields.
//
// Each table keeps its entries in the order they were added, keyed by the data-set column
// (the title and print-type tables; empty for a field without a source column) or by the
// API field name (the payee, account and agreement tables). A look-up by key gives the first
// entry of that key. The tables are built on first use and live until the module unloads.
#include <QString>
#include <memory>
#include <utility>
#include <vector>

enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON() = default;
    TDeDadosParaJSON(QString nomeColunaDataSet, QString nomeColunaAPI, TJSONTipoCampo tipo)
        : NomeColunaDataSet(std::move(nomeColunaDataSet)), TipoDoCampoJSON(tipo), NomeColunaAPI(std::move(nomeColunaAPI)) {}

    QString NomeColunaDataSet;  // empty: the field has no source column
    TJSONTipoCampo TipoDoCampoJSON = TJSONTipoCampo::tpString;
    QString NomeColunaAPI;      // empty in the tables of names only
};

// An ordered list of (key, entry) that owns its entries.
class TListaDeDadosParaJSON {
public:
    void Add(const QString& chave, std::unique_ptr<TDeDadosParaJSON> item);
    int Count() const { return int(itens_.size()); }
    const QString& Chave(int i) const { return itens_[size_t(i)].first; }
    const TDeDadosParaJSON& Item(int i) const { return *itens_[size_t(i)].second; }
    // The first entry of the key; nullptr when none.
    const TDeDadosParaJSON* Busca(const QString& chave) const;

private:
    std::vector<std::pair<QString, std::unique_ptr<TDeDadosParaJSON>>> itens_;
};

// The five tables.
const TListaDeDadosParaJSON& CamposTitulo();         // title fields (58)
const TListaDeDadosParaJSON& CamposTipoImpressao();  // print type (1)
const TListaDeDadosParaJSON& CamposCedente();        // payee fields (11)
const TListaDeDadosParaJSON& CamposConta();          // account fields (10)
const TListaDeDadosParaJSON& CamposConvenio();       // agreement fields (15)
