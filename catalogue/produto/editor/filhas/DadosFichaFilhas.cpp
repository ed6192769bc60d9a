// The data classes of the editor's technical-sheet lists: their SQL, update statements and
// dataset events (see DadosFichaFilhas.h).
#include "catalogue/produto/editor/filhas/DadosFichaFilhas.h"

#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"
#include "catalogue/produto/editor/filhas/RegrasComposicao.h"
#include "catalogue/produto/editor/filhas/RegrasFichaFilhas.h"
#include "core/Exceptions.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "db/Campo.h"

namespace {

// ---- certificate composition

const char* const SQL_COMPOSICAO_CERTIFICADO = R"(SELECT /*PRG# 1737*/ * FROM(
SELECT id_composicao_certificado, sequencial_produto, descricao, quantidade, percentual
  FROM orvex_ven.composicao_certificado
 WHERE sequencial_produto = :sequencial_produto
) cc)";
// All five values come from the row's fields: Q_Composicao_CertificadoAfterInsert presets the key
// and the product, the user supplies the rest.
const char* const SQL_COMPOSICAO_CERTIFICADO_INSERE = R"(INSERT /*PRG# 1737*/ INTO orvex_ven.composicao_certificado
  (id_composicao_certificado, sequencial_produto, descricao, quantidade, percentual)
VALUES
  (:id_composicao_certificado, :sequencial_produto, :descricao, :quantidade, :percentual))";
// Key and product are left out of the SET list, so an edited share stays with the product it was
// entered for.
const char* const SQL_COMPOSICAO_CERTIFICADO_ALTERA = R"(UPDATE /*PRG# 1737*/ orvex_ven.composicao_certificado
   SET descricao = :descricao,
       quantidade = :quantidade,
       percentual = :percentual
 WHERE id_composicao_certificado = :OLD_id_composicao_certificado)";
const char* const SQL_COMPOSICAO_CERTIFICADO_EXCLUI = R"(DELETE /*PRG# 1737*/ FROM orvex_ven.composicao_certificado
 WHERE id_composicao_certificado = :OLD_id_composicao_certificado)";
// Without GROUP BY the sum gives exactly one row, even when the product has no shares yet; the sum
// is then null. Only stored rows are added up, not the values being typed.
const char* const SQL_SOMA_CERTIFICADO = R"( select /*PRG# 1737*/ sum(percentual) percentual from orvex_ven.composicao_certificado 
 where sequencial_produto = :sequencial_produto )";

// ---- nutrition table

const char* const SQL_TABELA_NUTRICIONAL = R"(SELECT /*PRG# 1737*/ id_tabela_nutricional, sequencial_produto, codigo,
       descricao, quantidade, percentual_diario
  FROM orvex_ven.tabela_nutricional
 WHERE sequencial_produto = :sequencial_produto
 ORDER BY codigo, id_tabela_nutricional)";
const char* const SQL_TABELA_NUTRICIONAL_INSERE = R"(INSERT /*PRG# 1737*/ INTO orvex_ven.tabela_nutricional
  (id_tabela_nutricional, sequencial_produto, codigo, descricao, quantidade, percentual_diario)
VALUES
  (:id_tabela_nutricional, :sequencial_produto, :codigo, :descricao, :quantidade, :percentual_diario))";
// Unlike the certificate's UPDATE, this one also writes key and product back from the row's
// fields, so those fields must hold their proper values when an edited row is written.
const char* const SQL_TABELA_NUTRICIONAL_ALTERA = R"(UPDATE /*PRG# 1737*/ orvex_ven.tabela_nutricional
   SET id_tabela_nutricional = :id_tabela_nutricional,
       sequencial_produto = :sequencial_produto,
       codigo = :codigo,
       descricao = :descricao,
       quantidade = :quantidade,
       percentual_diario = :percentual_diario
 WHERE id_tabela_nutricional = :OLD_id_tabela_nutricional)";
const char* const SQL_TABELA_NUTRICIONAL_EXCLUI = R"(DELETE /*PRG# 1737*/ FROM orvex_ven.tabela_nutricional
 WHERE id_tabela_nutricional = :OLD_id_tabela_nutricional)";
// Gives 1 for a product without lines. With codes 1, 2 and 5 it gives 6: it goes on from the
// highest and does not fill gaps.
const char* const SQL_PROXIMO_CODIGO_NUTRICIONAL = R"(  SELECT /*PRG# 1737*/ nvl(max(codigo),0) + 1 codigo 
    FROM orvex_ven.tabela_nutricional 
   WHERE sequencial_produto = :sequencial_produto )";
// Each copied line draws a key of its own from the sequence, while its code is taken over
// unchanged. The lines are added to those the product already has; nothing is replaced. The
// literal NVL-free select also means that a source without lines inserts nothing.
const char* const SQL_COPIA_NUTRICIONAL = R"(
  insert /*PRG# 1737*/ into orvex_ven.tabela_nutricional(id_tabela_nutricional, sequencial_produto, 
                                           codigo, descricao, 
                                           quantidade, percentual_diario) 
                                    select nextval('orvex_ven.sq_tabela_nutricional'), :sequencial_produto, 
                                           codigo, descricao, 
                                           quantidade, percentual_diario 
                                      from orvex_ven.tabela_nutricional 
                                     where sequencial_produto = :sequencial_produto_origem 
)";

// ---- label registrations

const char* const SQL_REGISTRO_ROTULO = R"(SELECT P.*, 
       E.RAZAO_SOCIAL
FROM ORVEX_VEN.PRODUTO_REGISTRO_ROTULO P,
     ORVEX_FIS.EMPRESA E
WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA
  AND P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
ORDER BY P.CODIGO_EMPRESA)";
// RAZAO_SOCIAL, which the list shows, is not written: it is joined from the company table by
// CODIGO_EMPRESA.
const char* const SQL_REGISTRO_ROTULO_INSERE = R"(INSERT INTO ORVEX_VEN.PRODUTO_REGISTRO_ROTULO
  (ID_REGISTRO_ROTULO, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, REGISTRO_ROTULO)
VALUES
  (:ID_REGISTRO_ROTULO, :SEQUENCIAL_PRODUTO, :CODIGO_EMPRESA, :REGISTRO_ROTULO))";
// The company may be changed on a stored registration, but the product may not, since only the
// company and the registration text are set.
const char* const SQL_REGISTRO_ROTULO_ALTERA = R"(UPDATE ORVEX_VEN.PRODUTO_REGISTRO_ROTULO
   SET CODIGO_EMPRESA = :CODIGO_EMPRESA,
       REGISTRO_ROTULO = :REGISTRO_ROTULO
 WHERE ID_REGISTRO_ROTULO = :OLD_ID_REGISTRO_ROTULO)";
const char* const SQL_REGISTRO_ROTULO_EXCLUI = R"(DELETE FROM ORVEX_VEN.PRODUTO_REGISTRO_ROTULO
 WHERE ID_REGISTRO_ROTULO = :OLD_ID_REGISTRO_ROTULO)";

// ---- quality patterns

const char* const SQL_PADRAO_PRODUTO = R"(SELECT PP.*
  FROM ORVEX_PCP.PADRAO_PRODUTO PP
 WHERE PP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND PP.TIPO_PADRAO = :TIPO_PADRAO
 ORDER BY PP.ID_PADRAO_PRODUTO)";
const char* const SQL_PADRAO_PRODUTO_INSERE = R"(INSERT INTO ORVEX_PCP.PADRAO_PRODUTO
  (ID_PADRAO_PRODUTO, SEQUENCIAL_PRODUTO, TIPO_PADRAO, DESCRICAO, REFERENCIA)
VALUES
  (:ID_PADRAO_PRODUTO, :SEQUENCIAL_PRODUTO, :TIPO_PADRAO, :DESCRICAO, :REFERENCIA))";
// TIPO_PADRAO is written back from the row as well. A row whose type is changed no longer matches
// the type the list was opened for and is gone from it at the next opening.
const char* const SQL_PADRAO_PRODUTO_ALTERA = R"(UPDATE ORVEX_PCP.PADRAO_PRODUTO
   SET ID_PADRAO_PRODUTO = :ID_PADRAO_PRODUTO,
       SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO,
       TIPO_PADRAO = :TIPO_PADRAO,
       DESCRICAO = :DESCRICAO,
       REFERENCIA = :REFERENCIA
 WHERE ID_PADRAO_PRODUTO = :OLD_ID_PADRAO_PRODUTO)";
const char* const SQL_PADRAO_PRODUTO_EXCLUI = R"(DELETE FROM ORVEX_PCP.PADRAO_PRODUTO
 WHERE ID_PADRAO_PRODUTO = :OLD_ID_PADRAO_PRODUTO)";
// Copies the patterns of one type only; the source's other types stay behind. Every copy gets a
// new key and keeps description and reference, and the rows the product already has are left as
// they are.
const char* const SQL_COPIA_PADRAO = R"(
  INSERT INTO ORVEX_PCP.PADRAO_PRODUTO 
    (ID_PADRAO_PRODUTO 
    ,SEQUENCIAL_PRODUTO 
    ,TIPO_PADRAO 
    ,DESCRICAO 
    ,REFERENCIA) 
    SELECT nextval('ORVEX_PCP.SQ_PADRAO_PRODUTO') 
          ,:SEQUENCIAL_PRODUTO 
          ,PP.TIPO_PADRAO 
          ,PP.DESCRICAO 
          ,PP.REFERENCIA 
      FROM ORVEX_PCP.PADRAO_PRODUTO PP 
     WHERE PP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO_ORIGEM 
       AND PP.TIPO_PADRAO = :TIPO_PADRAO 
)";

// ---- photos

const char* const SQL_IMAGEM = R"(SELECT IFT.ID_IMAGENS_FICHA_TECNICA
      ,IFT.SEQUENCIAL_PRODUTO
      ,IFT.TIPO_IMAGEM
      ,IFT.DESCRICAO
      ,IFT.NOME_ARQUIVO
  FROM ORVEX_PCP.IMAGENS_FICHA_TECNICA IFT
 WHERE IFT.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND IFT.TIPO_IMAGEM = :TIPO_IMAGEM
 ORDER BY IFT.ID_IMAGENS_FICHA_TECNICA)";
// The picture itself is not among these columns. A new row is stored first without it, and
// SQL_IMAGEM_ARQUIVO then fills ARQUIVO.
const char* const SQL_IMAGEM_INSERE = R"(INSERT INTO ORVEX_PCP.IMAGENS_FICHA_TECNICA
  (ID_IMAGENS_FICHA_TECNICA, SEQUENCIAL_PRODUTO, TIPO_IMAGEM, DESCRICAO, NOME_ARQUIVO)
VALUES
  (:ID_IMAGENS_FICHA_TECNICA, :SEQUENCIAL_PRODUTO, :TIPO_IMAGEM, :DESCRICAO, :NOME_ARQUIVO))";
// ARQUIVO is not in the SET list, so correcting a description leaves the stored picture untouched.
const char* const SQL_IMAGEM_ALTERA = R"(UPDATE ORVEX_PCP.IMAGENS_FICHA_TECNICA
   SET ID_IMAGENS_FICHA_TECNICA = :ID_IMAGENS_FICHA_TECNICA,
       SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO,
       TIPO_IMAGEM = :TIPO_IMAGEM,
       DESCRICAO = :DESCRICAO,
       NOME_ARQUIVO = :NOME_ARQUIVO
 WHERE ID_IMAGENS_FICHA_TECNICA = :OLD_ID_IMAGENS_FICHA_TECNICA)";
const char* const SQL_IMAGEM_EXCLUI = R"(DELETE FROM ORVEX_PCP.IMAGENS_FICHA_TECNICA
 WHERE ID_IMAGENS_FICHA_TECNICA = :OLD_ID_IMAGENS_FICHA_TECNICA)";
// Works only on a row that already exists: run before the INSERT it would match no key and change
// nothing. The list's SELECT does not read ARQUIVO, so opening the list does not load the
// pictures.
const char* const SQL_IMAGEM_ARQUIVO = R"( UPDATE ORVEX_PCP.IMAGENS_FICHA_TECNICA 
    SET ARQUIVO = :ARQUIVO 
  WHERE ID_IMAGENS_FICHA_TECNICA = :ID_IMAGENS_FICHA_TECNICA )";

using db::F;

// Closes and opens a query of a product's rows of one type.
void AbrePorTipo(db::Query& q, double produto, const char* parametro, const QString& tipo) {
    // The query may still be open for another product or type. It is closed first so that the
    // values set here are used by the new opening.
    q.Close();
    q.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = produto;
    // The type's parameter is named differently in the two tables that use this, TIPO_PADRAO and
    // TIPO_IMAGEM, so the caller passes the name.
    q.ParamByName(QLatin1String(parametro)).Value = tipo;
    q.Open();
}

}  // namespace

namespace produto::filhas {

// ---------------------------------------------------------------- certificate composition

DadosComposicaoCertificado::DadosComposicaoCertificado(ContextoProduto& contexto)
    : DadosFilha(contexto, {.nome = "Q_Composicao_Certificado", .sql = SQL_COMPOSICAO_CERTIFICADO,
                            .tabela = "ORVEX_VEN.COMPOSICAO_CERTIFICADO",
                            .copia = Copia::Escrita(), .insere = SQL_COMPOSICAO_CERTIFICADO_INSERE,
                            .altera = SQL_COMPOSICAO_CERTIFICADO_ALTERA, .exclui = SQL_COMPOSICAO_CERTIFICADO_EXCLUI,
                            .chave = "ID_COMPOSICAO_CERTIFICADO",
                            .sequencia = "ORVEX_VEN.SQ_COMPOSICAO_CERTIFICADO"}) {
    // The handlers hold this, so the object must stay where it is for as long as the query can
    // raise events.
    Q_Composicao_Certificado.AfterOpen = [this](db::DataSet& ds) { Q_Composicao_CertificadoAfterOpen(ds); };
    Q_Composicao_Certificado.AfterInsert = [this](db::DataSet& ds) { Q_Composicao_CertificadoAfterInsert(ds); };
    Q_Composicao_Certificado.BeforePost = [this](db::DataSet& ds) { Q_Composicao_CertificadoBeforePost(ds); };
}

// Affects the display only; the sum of shares in BeforePost works with the stored values, not with
// the two decimals shown.
void DadosComposicaoCertificado::Q_Composicao_CertificadoAfterOpen(db::DataSet& ds) {
    F(ds, "QUANTIDADE").DisplayFormat = QStringLiteral("##,###,##0.00");
    F(ds, "PERCENTUAL").DisplayFormat = QStringLiteral("##0.00");
}

void DadosComposicaoCertificado::Q_Composicao_CertificadoAfterInsert(db::DataSet& ds) {
    NovaChave(ds);
    F(ds, "SEQUENCIAL_PRODUTO").SetValue(SequencialProduto());
}

// Compares the shares already stored for the product with the one being posted. The lock has to
// come before the sum: read earlier, the sum could miss a share that another session saves in
// between.
void DadosComposicaoCertificado::Q_Composicao_CertificadoBeforePost(db::DataSet& ds) {
    // Another session's save of a share waits for this one (and the sum below sees it).
    produto::composicao::TravaProduto(Contexto.Banco(), SequencialProduto());
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_SOMA_CERTIFICADO));
    q.ParamByName(QStringLiteral("sequencial_produto")).Value = SequencialProduto();
    q.Open();
    const double soma = q.FieldByName(QStringLiteral("PERCENTUAL")).AsFloat();
    // The sum holds stored rows only. A new row is not in it, so nothing has to be taken into
    // account; an edited row is in it with its old share, which PercentualAnterior supplies. With
    // 60 and 30 stored and the 30 changed to 40, the check gets 90, 30 and 40; for a new row of 10
    // it gets 90, 0 and 10. An edit relies on the callback being set.
    const double anterior = ds.State() == db::DataSetState::Insert || !PercentualAnterior ? 0 : PercentualAnterior();
    if (produto::ficha::PercentualUltrapassa(soma, anterior, F(ds, "PERCENTUAL").AsFloat())) {
        app::MessageDlg(QStringLiteral("Porcentagem não deve ultrapassar a 100% !"), app::MsgType::Information, app::mbOK);
        // Leaves the handler by Abort, so the row is not posted and the user can correct the
        // share.
        orvex::Abort();
    }
}

// ---------------------------------------------------------------- nutrition table

DadosTabelaNutricional::DadosTabelaNutricional(ContextoProduto& contexto)
    : DadosFilha(contexto, {.nome = "Q_Tabela_Nutricional", .sql = SQL_TABELA_NUTRICIONAL,
                            .tabela = "ORVEX_VEN.TABELA_NUTRICIONAL",
                            .copia = Copia::Escrita(), .insere = SQL_TABELA_NUTRICIONAL_INSERE,
                            .altera = SQL_TABELA_NUTRICIONAL_ALTERA, .exclui = SQL_TABELA_NUTRICIONAL_EXCLUI,
                            .chave = "ID_TABELA_NUTRICIONAL", .sequencia = "ORVEX_VEN.SQ_TABELA_NUTRICIONAL"}) {
    Q_Tabela_Nutricional.AfterInsert = [this](db::DataSet& ds) { Q_Tabela_NutricionalAfterInsert(ds); };
}

// The code is proposed as soon as the row is inserted, not when it is posted, so the user sees it.
// It is counted from the stored lines of this product alone.
void DadosTabelaNutricional::Q_Tabela_NutricionalAfterInsert(db::DataSet& ds) {
    const double seq = SequencialProduto();
    F(ds, "SEQUENCIAL_PRODUTO").SetValue(seq);
    NovaChave(ds);
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_PROXIMO_CODIGO_NUTRICIONAL));
    q.ParamByName(QStringLiteral("sequencial_produto")).Value = seq;
    q.Open();
    F(ds, "CODIGO").SetValue(q.FieldByName(QStringLiteral("CODIGO")).AsFloat());
}

// The parameter is the key of the product to copy from; the edited product is the target. The
// direct statement does not touch the query's rows, so the list is reopened to show the copied
// lines.
void DadosTabelaNutricional::CopiaDe(double produtoOrigem) {
    ExecutaComando(QString::fromUtf8(SQL_COPIA_NUTRICIONAL),
                   {{QStringLiteral("sequencial_produto"), SequencialProduto()},
                    {QStringLiteral("sequencial_produto_origem"), produtoOrigem}});
    Contexto.Reabre(Q_Tabela_Nutricional);
}

// ---------------------------------------------------------------- label registrations

DadosRegistroRotulo::DadosRegistroRotulo(ContextoProduto& contexto)
    : DadosFilha(contexto, {.nome = "Q_RegistroRotulo", .sql = SQL_REGISTRO_ROTULO,
                            .tabela = "ORVEX_VEN.PRODUTO_REGISTRO_ROTULO",
                           
                            .copia = Copia::Fora("a label registration is made for the product it registers"),
                            .insere = SQL_REGISTRO_ROTULO_INSERE,
                            .altera = SQL_REGISTRO_ROTULO_ALTERA, .exclui = SQL_REGISTRO_ROTULO_EXCLUI,
                            .chave = "ID_REGISTRO_ROTULO", .sequencia = "ORVEX_VEN.SQ_REGISTRO_ROTULO"}) {
    // This list sets its product parameter by its own BeforeOpen handler, so each way of opening
    // the query passes through it.
    Q_RegistroRotulo.BeforeOpen = [this](db::DataSet& ds) { Q_RegistroRotuloBeforeOpen(ds); };
    Q_RegistroRotulo.AfterInsert = [this](db::DataSet& ds) { Q_RegistroRotuloAfterInsert(ds); };
}

void DadosRegistroRotulo::Q_RegistroRotuloBeforeOpen(db::DataSet&) {
    // The key is taken at the moment of opening, so a reopening after the context moved to another
    // product reads that product's registrations.
    Q_RegistroRotulo.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = SequencialProduto();
}

// Only key and product are preset. The company stays for the user, and it matters for the display:
// the list joins the company table, so a registration without a matching company is not listed
// when read again.
void DadosRegistroRotulo::Q_RegistroRotuloAfterInsert(db::DataSet& ds) {
    NovaChave(ds);
    F(ds, "SEQUENCIAL_PRODUTO").SetValue(SequencialProduto());
}

// ---------------------------------------------------------------- quality patterns

DadosPadraoProduto::DadosPadraoProduto(ContextoProduto& contexto)
    : DadosFilha(contexto, {.nome = "Q_PadraoProduto", .sql = SQL_PADRAO_PRODUTO, .tabela = "ORVEX_PCP.PADRAO_PRODUTO",
                            .copia = Copia::Fora("the patterns are copied from another product on their page"),
                            .abertura = Abertura::PelaPagina, .insere = SQL_PADRAO_PRODUTO_INSERE,
                            .altera = SQL_PADRAO_PRODUTO_ALTERA, .exclui = SQL_PADRAO_PRODUTO_EXCLUI,
                            .chave = "ID_PADRAO_PRODUTO", .sequencia = "ORVEX_PCP.SQ_PADRAO_PRODUTO"}) {
    Q_PadraoProduto.AfterInsert = [this](db::DataSet& ds) { Q_PadraoProdutoAfterInsert(ds); };
    // AfterPost is handled so that a posted pattern is written straight away through
    // EscreveDoPost.
    Q_PadraoProduto.AfterPost = [this](db::DataSet& ds) { Q_PadraoProdutoAfterPost(ds); };
}

// The list is declared with Abertura::PelaPagina, so the page opens it through this method with
// the type it wants. Calling it again with another type replaces the rows shown.
void DadosPadraoProduto::Abre(const QString& tipo) { AbrePorTipo(Q_PadraoProduto, SequencialProduto(), "TIPO_PADRAO", tipo); }

void DadosPadraoProduto::Q_PadraoProdutoAfterInsert(db::DataSet& ds) {
    NovaChave(ds);
    F(ds, "SEQUENCIAL_PRODUTO").SetValue(SequencialProduto());
    // The new row should carry the type the list was opened for, which the callback tells;
    // otherwise it would be missing at the next opening with that type. Without a callback the
    // type is "M".
    F(ds, "TIPO_PADRAO").SetValue(TipoPadrao ? TipoPadrao() : QStringLiteral("M"));
}

void DadosPadraoProduto::Q_PadraoProdutoAfterPost(db::DataSet&) { EscreveDoPost(Q_PadraoProduto); }

// In contrast to DadosTabelaNutricional::CopiaDe, the list is not reopened here. The copied rows
// appear once the query is opened again, for instance by Abre with the same type.
void DadosPadraoProduto::CopiaDe(double produtoOrigem, const QString& tipo) {
    ExecutaComando(QString::fromUtf8(SQL_COPIA_PADRAO), {{QStringLiteral("SEQUENCIAL_PRODUTO"), SequencialProduto()},
                                                         {QStringLiteral("SEQUENCIAL_PRODUTO_ORIGEM"), produtoOrigem},
                                                         {QStringLiteral("TIPO_PADRAO"), tipo}});
}

// ---------------------------------------------------------------- photos

DadosImagemFichaTecnica::DadosImagemFichaTecnica(ContextoProduto& contexto)
    : DadosFilha(contexto, {.nome = "Q_ImagemFichaTecnica", .sql = SQL_IMAGEM,
                            .tabela = "ORVEX_PCP.IMAGENS_FICHA_TECNICA",
                            .copia = Copia::Fora("the photos are the product's own"), .abertura = Abertura::PelaPagina,
                            .insere = SQL_IMAGEM_INSERE, .altera = SQL_IMAGEM_ALTERA, .exclui = SQL_IMAGEM_EXCLUI,
                            .chave = "ID_IMAGENS_FICHA_TECNICA", .sequencia = "ORVEX_PCP.SQ_IMAGENS_FICHA_TECNICA"}) {
    // The three events belong together: AfterInsert numbers the row, BeforePost reads the chosen
    // file into imagemLida, and AfterPost writes the row together with those bytes.
    Q_ImagemFichaTecnica.AfterInsert = [this](db::DataSet& ds) { Q_ImagemFichaTecnicaAfterInsert(ds); };
    Q_ImagemFichaTecnica.BeforePost = [this](db::DataSet& ds) { Q_ImagemFichaTecnicaBeforePost(ds); };
    Q_ImagemFichaTecnica.AfterPost = [this](db::DataSet& ds) { Q_ImagemFichaTecnicaAfterPost(ds); };
}

void DadosImagemFichaTecnica::Abre(const QString& tipo) {
    AbrePorTipo(Q_ImagemFichaTecnica, SequencialProduto(), "TIPO_IMAGEM", tipo);
}

// Drops a chosen file that is no longer wanted. With the flag false the next post writes the row
// alone and leaves any stored picture as it is. The bytes in imagemLida need no clearing here,
// because BeforePost empties them before each use.
void DadosImagemFichaTecnica::EsqueceArquivo() {
    alterouImagem = false;
    caminhoFisicoImagem.clear();
}

void DadosImagemFichaTecnica::Q_ImagemFichaTecnicaAfterInsert(db::DataSet& ds) {
    // The type comes from the page's callback, so the new photo falls into the list that is open;
    // "ES" is used when no callback is set.
    F(ds, "TIPO_IMAGEM").SetValue(TipoImagem ? TipoImagem() : QStringLiteral("ES"));
    NovaChave(ds);
    F(ds, "SEQUENCIAL_PRODUTO").SetValue(SequencialProduto());
}

void DadosImagemFichaTecnica::Q_ImagemFichaTecnicaBeforePost(db::DataSet& ds) {
    // The lambda does not return, since it ends in Abort. The two checks below can therefore stand
    // one after the other without an else, and the first failing one is the only one reported.
    auto recusa = [](const char* texto) {
        app::MessageDlg(QString::fromUtf8(texto), app::MsgType::Warning, app::mbOK);
        orvex::Abort();
    };
    // The text is trimmed before the test, so a description of blanks is refused like an empty
    // one.
    if (F(ds, "DESCRICAO").AsString().trimmed().isEmpty())
        recusa("Atenção! É Obrigatório Informar a Descrição da Foto. Por favro verifique.");
    if (F(ds, "NOME_ARQUIVO").AsString().trimmed().isEmpty())
        recusa("Atenção! É Obrigatório Informar a Foto do Produto. Por favro verifique.");
    // The picture is read and checked now, before anything is written: a file deleted or
    // replaced since it was chosen keeps the row from being posted, and the row waits, as
    // typed, for another file.
    imagemLida.clear();
    // Without a newly chosen file there is nothing to read: NOME_ARQUIVO alone may have come with
    // the stored row, and its picture stays.
    if (!alterouImagem) return;
    // A value in the optional is the error text to show; an empty optional means that the picture
    // was read. The bytes are cleared on an error so that none of a refused file are kept for a
    // later write.
    if (const std::optional<QString> erro = produto::ficha::LeImagemPng(caminhoFisicoImagem, imagemLida)) {
        imagemLida.clear();
        app::MessageDlg(*erro, app::MsgType::Warning, app::mbOK);
        orvex::Abort();
    }
}

// There are two ways to write. A row without a new file goes through EscreveDoPost. A row with one
// needs two statements, which share a transaction so that a new row is not stored without its
// picture.
void DadosImagemFichaTecnica::Q_ImagemFichaTecnicaAfterPost(db::DataSet& ds) {
    if (!alterouImagem) return EscreveDoPost(Q_ImagemFichaTecnica);
    try {
        db::TransactionGuard t(*Q_ImagemFichaTecnica.GetDatabase());
        // The row's own INSERT or UPDATE must go first: for a new photo, the UPDATE of ARQUIVO
        // finds its key only after that.
        Q_ImagemFichaTecnica.ApplyUpdates();
        // The bytes read in BeforePost are written, not the file read again, so what was checked
        // is what gets stored even if the file has changed since.
        Q_ImagemFichaTecnica.GetDatabase()->ExecSQL(
            QString::fromUtf8(SQL_IMAGEM_ARQUIVO),
            {{QStringLiteral("ARQUIVO"), imagemLida},
             {QStringLiteral("ID_IMAGENS_FICHA_TECNICA"), F(ds, "ID_IMAGENS_FICHA_TECNICA").AsFloat()}});
        t.Commit();
    } catch (...) {
        // Puts the row back into editing with what was typed. An error raised while doing so is
        // swallowed, so that the throw below still passes on the first error, the one that
        // explains why the write failed.
        try {
            Q_ImagemFichaTecnica.ResumeEdit();
        } catch (...) {
        }
        throw;
    }
    // The pending changes are marked as done only after the database commit. Done earlier, a
    // failed commit would leave the row looking stored when it was not.
    Q_ImagemFichaTecnica.CommitUpdates();
    // Reached only on success. After a failure the flag stays true, so the next post reads the
    // chosen file again and writes it with the row.
    alterouImagem = false;
    imagemLida.clear();
}

}  // namespace produto::filhas
