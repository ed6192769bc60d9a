/*
 * Builds constant lookup tables that pair a key with an entry giving a JSON field's type and, in
 * some tables, its source column and API name. Two private builders turn short literal rows into a
 * list: one keys the entries by data-set column, the other by API field. Each public function
 * builds its list on its first call and then hands out the same one by reference. Callers look
 * entries up through Busca, whose pointer stays owned by the list.
 */
#include "catalogue/integracao/UDeDadosParaJSON.h"

// Takes ownership of the entry and appends it without looking for an equal key, so duplicates are
// kept and the order of the calls is the order of the list.
void TListaDeDadosParaJSON::Add(const QString& chave, std::unique_ptr<TDeDadosParaJSON> item) {
    itens_.emplace_back(chave, std::move(item));
}

// Scans from the front and returns the first entry whose key matches exactly, case included: "CEP"
// finds the entry for SacadoEnderecoCep in CamposTitulo, "cep" finds nothing there. The result is
// null for an unknown key, so test it before use, and do not delete it, as the list owns it.
const TDeDadosParaJSON* TListaDeDadosParaJSON::Busca(const QString& chave) const {
    for (const auto& [k, item] : itens_)
        if (k == chave) return item.get();
    return nullptr;
}

namespace {

using T = TJSONTipoCampo;

// Holds only pointers to the literals of a table row; PorColuna copies the text into QStrings, so
// nothing in the finished list refers back to the row.
struct Linha {
    const char* coluna;  // data-set column ("" none)
    T tipo;
    const char* campo;   // API field ("" none)
};

// Keyed by the data-set column.
TListaDeDadosParaJSON PorColuna(std::initializer_list<Linha> linhas) {
    TListaDeDadosParaJSON l;
    // The row order is column, type, API field, while the entry's constructor takes column, API
    // field, type. The column goes in twice, as the list key and inside the entry. fromLatin1
    // reads one character per byte, so names in these tables must stay plain ASCII.
    for (const Linha& x : linhas)
        l.Add(QString::fromLatin1(x.coluna),
              std::make_unique<TDeDadosParaJSON>(QString::fromLatin1(x.coluna), QString::fromLatin1(x.campo), x.tipo));
    return l;
}

// Names only: keyed by the API field, without a column or an API name in the entry.
TListaDeDadosParaJSON PorCampo(std::initializer_list<std::pair<const char*, T>> campos) {
    TListaDeDadosParaJSON l;
    for (const auto& [campo, tipo] : campos) {
        // Only the type is set here, so code that needs the field's name must take it from the key
        // it searched with, not from the entry.
        auto item = std::make_unique<TDeDadosParaJSON>();
        item->TipoDoCampoJSON = tipo;
        l.Add(QString::fromLatin1(campo), std::move(item));
    }
    return l;
}

}  // namespace

// Busca("NUMERO_TITULO") gives the entry with API field TituloNumeroDocumento and type tpString;
// VALOR is the one row typed tpMoney, and dates, DESCONTO and MULTA go as strings. Rows that
// repeat a column text are all stored, but a search by that text reaches just the first of them,
// so the order of such rows matters.
const TListaDeDadosParaJSON& CamposTitulo() {
    // A function-local static is initialised once, even when threads make the first call together,
    // and lives until the program ends, so entry pointers obtained from it can be kept meanwhile.
    static const TListaDeDadosParaJSON t = PorColuna({
        {"LOCAL_PAGAMENTO", T::tpString, "TituloLocalPagamento"},
        {"CONTA_CORRENTE_DEFAULT", T::tpString, "CedenteContaNumero"},
        {"DIGITO_CONTA_CORRENTE_DEFAULT", T::tpString, "CedenteContaNumeroDV"},
        {"ID_ESPECIE_COBRANCA", T::tpString, "CedenteConvenioNumero"},
        {"CODIGO_BANCO", T::tpString, "CedenteContaCodigoBanco"},
        {"CNPJ_CLIENTE", T::tpString, "SacadoCPFCNPJ"},
        {"EMAIL_FINANCEIRO", T::tpString, "SacadoEmail"},
        {"ENDERECO_NUMERO_PLUGBOLETO", T::tpString, "SacadoEnderecoNumero"},
        {"BAIRRO", T::tpString, "SacadoEnderecoBairro"},
        {"CEP", T::tpString, "SacadoEnderecoCep"},
        {"CIDADE", T::tpString, "SacadoEnderecoCidade"},
        {"COMPLEMENTO_CEDENTE", T::tpString, "SacadoEnderecoComplemento"},
        {"ENDERECO", T::tpString, "SacadoEnderecoLogradouro"},
        {"SacadoEnderecoPais", T::tpString, "SacadoEnderecoPais"},
        {"UF", T::tpString, "SacadoEnderecoUf"},
        {"NOME_CLIENTE", T::tpString, "SacadoNome"},
        {"SacadoTelefone", T::tpString, "SacadoTelefone"},
        {"SacadoCelular", T::tpString, "SacadoCelular"},
        {"DATA_EMISSAO", T::tpString, "TituloDataEmissao"},
        {"DATA_VENCIMENTO", T::tpString, "TituloDataVencimento"},
        {"NUMERO_TITULO_BANCO", T::tpString, "TituloNossoNumero"},
        {"NUMERO_TITULO", T::tpString, "TituloNumeroDocumento"},
        {"VALOR", T::tpMoney, "TituloValor"},
        {"ACEITE_COBRANCA", T::tpString, "TituloAceite"},
        {"TituloDocEspecie", T::tpString, "TituloDocEspecie"},
        {"", T::tpString, "TituloCodDesconto"},
        {"DATA_DESCONTO", T::tpString, "TituloDataDesconto"},
        {"DESCONTO", T::tpString, "TituloValorDescontoTaxa"},
        {"", T::tpString, "TituloCodDesconto2"},
        {"", T::tpString, "TituloDataDesconto2"},
        {"", T::tpString, "TituloValorDescontoTaxa2"},
        {"", T::tpString, "TituloCodigoJuros"},
        {"", T::tpString, "TituloDataJuros"},
        {"", T::tpString, "TituloValorJuros"},
        {"TituloCodigoMulta", T::tpString, "TituloCodigoMulta"},
        {"TituloDataMulta", T::tpString, "TituloDataMulta"},
        {"MULTA", T::tpString, "TituloValorMultaTaxa"},
        {"TituloCodProtesto", T::tpString, "TituloCodProtesto"},
        {"DIAS_PROTESTO", T::tpString, "TituloPrazoProtesto"},
        {"", T::tpString, "TituloCodBaixaDevolucao"},
        {"", T::tpString, "TituloPrazoBaixa"},
        {"", T::tpString, "TituloSacadorAvalista"},
        {"", T::tpString, "TituloSacadorAvalistaEndereco"},
        {"", T::tpString, "TituloSacadorAvalistaCidade"},
        {"", T::tpString, "TituloSacadorAvalistaCEP"},
        {"", T::tpString, "TituloSacadorAvalistaUF"},
        {"", T::tpString, "TituloInscricaoSacadorAvalista"},
        {"", T::tpString, "TituloEmissaoBoleto"},
        {"", T::tpString, "TituloCategoria"},
        {"", T::tpString, "TituloPostagemBoleto"},
        {"", T::tpString, "TituloCodEmissaoBloqueto"},
        {"", T::tpString, "TituloOutrosAcrescimos"},
        {"", T::tpString, "TituloInformacoesAdicionais"},
        {"", T::tpString, "TituloInstrucoes"},
        {"", T::tpString, "TituloParcela"},
        {"", T::tpString, "TituloVariacaoCarteira"},
        {"", T::tpString, "TituloCodigoReferencia"},
        {"", T::tpString, "TituloTipoCobranca"},
    });
    return t;
}

const TListaDeDadosParaJSON& CamposTipoImpressao() {
    static const TListaDeDadosParaJSON t = PorColuna({
        {"TIPO_IMPRESSAO_PLUGBOLETO", T::tpInteger, "TipoImpressao"},
    });
    return t;
}

// Searched by API field, not by column, and with exact case: "CedenteEnderecoCEP" matches here,
// while the corresponding payer field in CamposTitulo is spelled SacadoEnderecoCep.
const TListaDeDadosParaJSON& CamposCedente() {
    static const TListaDeDadosParaJSON t = PorCampo({
        {"CedenteRazaoSocial", T::tpString},
        {"CedenteNomeFantasia", T::tpString},
        {"CedenteCPFCNPJ", T::tpString},
        {"CedenteEnderecoLogradouro", T::tpString},
        {"CedenteEnderecoNumero", T::tpString},
        {"CedenteEnderecoComplemento", T::tpString},
        {"CedenteEnderecoBairro", T::tpString},
        {"CedenteEnderecoCEP", T::tpString},
        {"CedenteEnderecoCidadeIBGE", T::tpString},
        {"CedenteTelefone", T::tpString},
        {"CedenteEmail", T::tpString},
    });
    return t;
}

// The account and branch numbers and their check digits are typed as strings; only the two flags,
// ContaValidacaoAtiva and ContaImpressaoAtualizada, are boolean.
const TListaDeDadosParaJSON& CamposConta() {
    static const TListaDeDadosParaJSON t = PorCampo({
        {"ContaCodigoBanco", T::tpString},
        {"ContaAgencia", T::tpString},
        {"ContaAgenciaDV", T::tpString},
        {"ContaNumero", T::tpString},
        {"ContaNumeroDV", T::tpString},
        {"ContaTipo", T::tpString},
        {"ContaCodigoBeneficiario", T::tpString},
        {"ContaCodigoEmpresa", T::tpString},
        {"ContaValidacaoAtiva", T::tpBoolean},
        {"ContaImpressaoAtualizada", T::tpBoolean},
    });
    return t;
}

// Conta is an integer here, unlike the string ContaNumero in CamposConta. Keys are matched letter
// for letter, so ConvenioDensidaDeRemessa is found only under this spelling, and changing a key
// means changing whatever searches for it.
const TListaDeDadosParaJSON& CamposConvenio() {
    static const TListaDeDadosParaJSON t = PorCampo({
        {"ConvenioNumero", T::tpString},
        {"ConvenioDescricao", T::tpString},
        {"ConvenioCarteira", T::tpString},
        {"ConvenioEspecie", T::tpString},
        {"ConvenioPadraoCNAB", T::tpString},
        {"ConvenioReiniciarDiariamente", T::tpBoolean},
        {"ConvenioNumeroRemessa", T::tpString},
        {"ConvenioUtilizaVan", T::tpBoolean},
        {"Conta", T::tpInteger},
        {"ConvenioDensidaDeRemessa", T::tpInteger},
        {"ConvenioApiId", T::tpString},
        {"ConvenioApiKey", T::tpString},
        {"ConvenioApiSecret", T::tpString},
        {"ConvenioEstacao", T::tpString},
        {"ConvenioNossoNumeroBanco", T::tpBoolean},
    });
    return t;
}
