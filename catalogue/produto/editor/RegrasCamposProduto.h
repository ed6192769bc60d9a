#pragma once
// The look-up fields of the product record and its main barcode, as rules over the product
// row (Q_Produto of catalogue/produto/ProdutoDados.h in edit or insert state), none of which needs a
// window. The field pages' exit handlers call them (catalogue/produto/editor/Pagina*.cpp).
//
// Look-ups: each reads what the typed code names and writes its description (and, where the
// product stores a key beside the code, the key) into the row. The verdict says whether the
// code was refused (Recusa): the message and its kind, whether the exit is cancelled (the focus
// stays in the edit) and where the focus goes. A field is written only when its value changes, so
// that a look-up run when the editor is shown marks nothing as changed; on a row in browse
// state nothing is written. The typed codes are bound as parameters; the numbers written
// into the cold-room and address searches come from numeric fields.
//
// Family: the family's row with the codes of its line, ICMS group and EFD type
// (LeFamilia) and the defaults a new product takes from it, in their order (PadroesFamilia).
//
// Barcode: with the configuration VALIDAR_EAN_PRODUTO = 1, the main barcode is the prefix of
// the EAN contract whose product-code range holds the product's code, the code's last three
// digits (zero-padded) and the check digit of orvex.gera_digito_barcode (type 13). A new
// product gets a new barcode every time; an existing one only while it has none.
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "CampoPesquisa.h"
#include "app/Application.h"
#include "db/DataSet.h"
#include "db/Query.h"

namespace produto::campos {

// Whether a value counts as given: a non-empty text, or a number other than 0.
bool Presente(const QVariant& v);

// Page "Informações Básicas".
Recusa BuscaIdentificacao(db::DataSet& p);
Recusa BuscaMarca(db::DataSet& p);
// An unknown line is refused: the line key and description are cleared.
Recusa BuscaLinha(db::DataSet& p);
// An unknown unit is cleared.
Recusa BuscaUnidadeVenda(db::DataSet& p);
Recusa BuscaUnidadePeso(db::DataSet& p);
// Whether to offer copying the sales unit into the invoice-print unit: a new product whose
// two units differ.
bool OfereceIgualarUnidades(const db::DataSet& p);
Recusa BuscaAlmoxarifado(db::DataSet& p, double empresa);
Recusa BuscaGrupoSeparacao(db::DataSet& p);
// A group that is inactive, of another family or unknown shows its message and stays.
Recusa BuscaGrupo(db::DataSet& p);

// Page "Ficha Técnica".
Recusa BuscaInspecao(db::DataSet& p);
Recusa BuscaCategoriaSIF(db::DataSet& p);
Recusa BuscaEmbalagem(db::DataSet& p);
// The five label layouts: the code field, its description field and the refusal's message.
struct Layout {
    const char* campo;
    const char* descricao;
    const char* mensagem;
};
const std::vector<Layout>& Layouts();
const Layout& LayoutDoCampo(const QString& campo);
// Only active layouts are accepted; code 0 (or none) clears the description.
Recusa BuscaLayout(db::DataSet& p, const Layout& layout);
Recusa BuscaGrupoRendimento(db::DataSet& p);
Recusa BuscaCamara(db::DataSet& p);
Recusa BuscaEndereco(db::DataSet& p);

// Page "Fiscal". The fiscal classification's four look-ups; true when its taxation type is 1
// (the certificate panel is shown); otherwise DESTACA_IPI_BASE_CALCULO_ICMS becomes 0.
bool BuscaClassificacaoFiscal(db::DataSet& p);
// The same in two steps, for a caller that sends the read with others (the editor's show):
// the read of the row's classification, closed; whether an open read is still the one of the
// row's code; the four look-ups from the open read.
void PreparaClassificacaoFiscal(const db::DataSet& p, db::Query& q);
bool LeituraDaClassificacao(const db::DataSet& p, db::Query& q);
bool AplicaClassificacaoFiscal(db::DataSet& p, db::Query& q);
Recusa BuscaGrupoICMS(db::DataSet& p);
Recusa BuscaTipoEFD(db::DataSet& p);
Recusa BuscaGenero(db::DataSet& p);
Recusa BuscaClassificacaoItem(db::DataSet& p);

// The family with its line, ICMS-group and EFD-type codes; nullptr when there is none.
std::unique_ptr<db::Query> LeFamilia(double codigoFamilia);
// A default of the family: its column in the family query and the product's column.
struct PadraoFamilia {
    const char* familia;
    const char* produto;
};
const std::vector<PadraoFamilia>& PadroesFamilia();

// The barcode's body: the contract's prefix and the last three digits of the code ("000").
QString CorpoCodigoBarras(const QString& contrato, double codigoProduto);
// The check digit that the database gives a body of the barcode type.
QString retornaDigitoBarcode(int tipo, const QString& corpo);
enum class Barra { Nada, Gerado, SemContrato };
// Builds CODIGO_BARRA when the configuration asks for it (see above).
Barra GeraCodigoBarras(db::DataSet& p);

}  // namespace produto::campos
