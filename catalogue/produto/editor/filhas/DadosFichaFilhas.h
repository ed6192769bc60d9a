#pragma once
// The data of the product editor's technical-sheet lists: certificate composition, nutrition
// table, label registrations, quality patterns (microbiological standard and quality
// characteristics) and photos. One class per child table, holding the query with its update
// statements and data source, its SQL and its dataset events. Each is made over the
// ContextoProduto, takes its keys from the context's product row and, where the editor's show
// opens it for the product, registers its query with the context (the patterns and photos are
// opened by their page, for the page's type).
//
// The page that shows the lists owns these classes (catalogue/produto/editor/filhas/
// ProdutosDetalheFichaFilhas.h) and fills the few hooks a rule needs of it (the pattern or photo
// type of the page shown); a record window fills the hook its list's rule asks (the certificate
// share the row had when the window was shown). A test makes a data class, and its record
// window, over a context of its own.
#include <QByteArray>
#include <QString>
#include <functional>

#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "catalogue/produto/editor/filhas/DadosFilha.h"
#include "db/Query.h"

namespace produto::filhas {

// ORVEX_VEN.COMPOSICAO_CERTIFICADO: what the product's certificate and transit guide declare it
// is made of, with each part's share.
class DadosComposicaoCertificado : public DadosFilha {
public:
    explicit DadosComposicaoCertificado(ContextoProduto& contexto);

    db::Query& Q_Composicao_Certificado = Consulta;
    db::UpdateSQL& Upd_Composicao_Certificado = Atualizacao;
    db::DataSource& DS_Composicao_Certificado = Fonte;
    // The share the changed row had when its record window was shown (set by the window);
    // unset, or for a new row, nothing is taken out of the stored total.
    std::function<double()> PercentualAnterior;

    void Q_Composicao_CertificadoAfterOpen(db::DataSet& ds);
    // A new row: its key from the sequence, the product.
    void Q_Composicao_CertificadoAfterInsert(db::DataSet& ds);
    // The product's shares may not pass 100 % (catalogue/produto/editor/filhas/RegrasFichaFilhas.h).
    void Q_Composicao_CertificadoBeforePost(db::DataSet& ds);
};

// ORVEX_VEN.TABELA_NUTRICIONAL: the product's nutrition lines, numbered per product.
class DadosTabelaNutricional : public DadosFilha {
public:
    explicit DadosTabelaNutricional(ContextoProduto& contexto);

    db::Query& Q_Tabela_Nutricional = Consulta;
    db::UpdateSQL& Upd_Tabela_Nutricional = Atualizacao;
    db::DataSource& DS_Tabela_Nutricional = Fonte;

    // A new line: its key from the sequence, the product, the number after the product's last.
    void Q_Tabela_NutricionalAfterInsert(db::DataSet& ds);
    // Appends the lines of another product to this product's (numbers kept), in a statement
    // committed on its own, and reads the list again.
    void CopiaDe(double produtoOrigem);
};

// ORVEX_VEN.PRODUTO_REGISTRO_ROTULO with ORVEX_FIS.EMPRESA: the product's label registration per
// company.
class DadosRegistroRotulo : public DadosFilha {
public:
    explicit DadosRegistroRotulo(ContextoProduto& contexto);

    db::Query& Q_RegistroRotulo = Consulta;
    db::UpdateSQL& Upd_RegistroRotulo = Atualizacao;
    db::DataSource& DS_RegistroRotulo = Fonte;

    // The product's key, however the query is opened.
    void Q_RegistroRotuloBeforeOpen(db::DataSet& ds);
    // A new row: its key from the sequence, the product.
    void Q_RegistroRotuloAfterInsert(db::DataSet& ds);
};

// ORVEX_PCP.PADRAO_PRODUTO: the product's microbiological standard (type "M") and quality
// characteristics ("Q"), typed in their grids and written at each post.
class DadosPadraoProduto : public DadosFilha {
public:
    explicit DadosPadraoProduto(ContextoProduto& contexto);

    db::Query& Q_PadraoProduto = Consulta;
    db::UpdateSQL& Upd_PadraoProduto = Atualizacao;
    db::DataSource& DS_PadraoProduto = Fonte;
    // The type of the rows shown ("M" or "Q"; set by the page). Unset: "M".
    std::function<QString()> TipoPadrao;

    // Opens the product's rows of a type.
    void Abre(const QString& tipo);
    // A new row: its key from the sequence, the product, the type shown.
    void Q_PadraoProdutoAfterInsert(db::DataSet& ds);
    // The row just posted is written at once; a failed write puts it back as typed.
    void Q_PadraoProdutoAfterPost(db::DataSet& ds);
    // Appends another product's rows of a type to this product's, in a statement committed on
    // its own.
    void CopiaDe(double produtoOrigem, const QString& tipo);
};

// ORVEX_PCP.IMAGENS_FICHA_TECNICA: the product's photos of the product ("PR"), its primary
// ("EP") and secondary ("ES") packaging. A row's picture is the bytes of the file chosen for it,
// a PNG read and checked before the row is posted, and written together with the row.
class DadosImagemFichaTecnica : public DadosFilha {
public:
    explicit DadosImagemFichaTecnica(ContextoProduto& contexto);

    db::Query& Q_ImagemFichaTecnica = Consulta;
    db::UpdateSQL& Upd_ImagemFichaTecnica = Atualizacao;
    db::DataSource& DS_ImagemFichaTecnica = Fonte;
    // The type of the rows shown ("PR", "EP" or "ES"; set by the page). Unset: "ES".
    std::function<QString()> TipoImagem;

    // The file chosen for the row being edited, and whether one was chosen since the row was
    // opened (the row's picture is then replaced).
    QString caminhoFisicoImagem;
    bool alterouImagem = false;
    // The bytes of the chosen picture, read and checked before its row is posted.
    QByteArray imagemLida;

    // Opens the product's rows of a type.
    void Abre(const QString& tipo);
    // Forgets a chosen file (a row opened for adding or changing starts without one).
    void EsqueceArquivo();
    // A new row: the page's type, its key from the sequence, the product.
    void Q_ImagemFichaTecnicaAfterInsert(db::DataSet& ds);
    // A description and a file name are required; a chosen file is read and must be a whole PNG.
    void Q_ImagemFichaTecnicaBeforePost(db::DataSet& ds);
    // The row and its new picture are written together, or neither; a row whose write failed
    // goes back to edit with what was typed.
    void Q_ImagemFichaTecnicaAfterPost(db::DataSet& ds);
};

}  // namespace produto::filhas
