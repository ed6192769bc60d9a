/*
 * Builds the technical data sheet and the fiscal sheet of a product from SQL held here as text,
 * and lays them out as pages for a PDF or for a caller that prints them itself. The constructor
 * gives every query its statement and builds both reports once; a run then only binds parameters,
 * switches sections on or off and lets the bands' BeforePrint handlers set heights. PreparaPDF
 * sends the reads together ahead of time, and the later Open calls take those results in the same
 * order, so the order of statements in PrimeiraViagem, SecoesDoLayout and PreparaLayout must stay
 * in step. The layout letter, the logo, the user text and the key of the prepared product are
 * members that the print handlers read while the pages are made.
 */
#include "catalogue/relatorio/RelatorioFichaTecnica.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <vector>

#include "U_ORVEX.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "report/ImageData.h"
#include "report/Render.h"
#include "report/Text.h"

namespace {

// ---------------------------------------------------------------- statements

// The product record of the sheet; Q_ProdutoPrincipal and Q_Produto differ only in which
// products they select (the condition below the marker). The numbers in its texts read as the
// number joined to a text reads on the sheet: the decimal comma, no trailing zeros, no
// thousands' separator ("0,95 kg à 1,125 kg", "20,5 kg", "6 à 8 pças").
const char* const kSqlProduto = R"SQL(SELECT TMP.*
  FROM (SELECT P.CODIGO_PRODUTO,
               P.SEQUENCIAL_PRODUTO,
               P.SIF,
               P.REGISTRO_ROTULO,
               P.DESCRICAO,
               P.DESCRICAO_MINISTERIO,
               CONCAT(REPLACE(TRIM_SCALE(P.QUANTIDADE_MINIMA_PECAS)::TEXT, '.', ','), ' à ', REPLACE(TRIM_SCALE(P.QUANTIDADE_MAXIMA_PECAS)::TEXT, '.', ','), ' pças') QTDE_PECAS_CAIXA,
               P.QUANTIDADE_MINIMA_PECAS,
               P.QUANTIDADE_MAXIMA_PECAS,
               CONCAT(REPLACE(TRIM_SCALE(P.PESO_PECA_MINIMO)::TEXT, '.', ','), ' kg à ', REPLACE(TRIM_SCALE(P.PESO_PECA_MAXIMO)::TEXT, '.', ','), ' kg') CLASSIFICACAO_PESO_PECA,
               P.LIMITE_PESO_MINIMO,
               P.LIMITE_PESO_MAXIMO,
               P.DIAS_VALIDADE,
               P.ID_FICHA_TECNICA,
               P.PESO_BRUTO,
               CONCAT(REPLACE(TRIM_SCALE(P.PESO_BRUTO)::TEXT, '.', ','), ' kg') PESO_MEDIO_CAIXA,
               'N/A' CONTRA_MARCA_CLIENTE,
               'N/A' INFORMACOES_ADICIONAIS,
               P.TIPO_EMBALAGEM_PRIMARIA,
               P.CARACTERISTICA_PRODUTO,
               P.DESCRITIVO_EMBALAGEM_PRIMARIA,
               P.OBS_ADIC_EMBALAGEM_PRIMARIA,
               P.DESCRITIVO_EMB_SECUNDARIA,
               P.OBS_ADIC_EMB_SECUNDARIA,
               P.INF_ADICIONAIS_FICHA,
               P.TEMPERATURA_CONSERVACAO,
               (SELECT PE.CODIGO_EAN
                  FROM ORVEX_VEN.PRODUTO_EAN PE
                 WHERE PE.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
                   AND PE.CODIGO_EMPRESA = :CODIGO_EMPRESA
                   AND PE.PADRAO = '13'
                 ORDER BY PE.ID_PRODUTO_EAN
                 LIMIT 1) GTIM_13,
               (SELECT PE.CODIGO_EAN
                  FROM ORVEX_VEN.PRODUTO_EAN PE
                 WHERE PE.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
                   AND PE.CODIGO_EMPRESA = :CODIGO_EMPRESA
                   AND PE.PADRAO = '14'
                 ORDER BY PE.ID_PRODUTO_EAN
                 LIMIT 1) GTIM_14,
               TRUNC(SYSDATE()) DATA_EMISSAO,
               TO_CHAR(COALESCE((SELECT MAX(RFT.NUMERO_REVISAO)
                                   FROM ORVEX_PCP.REVISAO_FICHA_TECNICA RFT
                                  WHERE RFT.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO), 0), 'fm000') NUMERO_REVISAO,
               COALESCE((SELECT MAX(RFT.DATA)
                           FROM ORVEX_PCP.REVISAO_FICHA_TECNICA RFT
                          WHERE RFT.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO), P.DATA_CRIACAO, P.DATA_ALTERACAO) DATA_REVISAO,
               (SELECT F.NOME
                  FROM ORVEX_RH.FUNCIONARIO F
                 WHERE UPPER(F.USERNAME) = UPPER(P.USUARIO_CRIACAO)
                 LIMIT 1) NOME_USUARIO_PD,
               HBM.ID_HISTORICO_BLOQUEIO_MATERIAL,
               (SELECT F.NOME
                  FROM ORVEX_RH.FUNCIONARIO F
                 WHERE UPPER(F.USERNAME) = UPPER(HBM.USUARIO_APROVACAO)
                   AND HBM.SITUACAO_APROVACAO = 'A'
                   AND HBM.TIPO = 'D'
                 LIMIT 1) NOME_USUARIO_APROVA
          FROM ORVEX_VEN.PRODUTO P
          LEFT JOIN LATERAL (SELECT H.*
                               FROM ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL H
                              WHERE H.CODIGO_MATERIAL = P.CODIGO_MATERIAL
                              ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO_MATERIAL DESC
                              LIMIT 1) HBM ON TRUE
/* Clausula WHERE */
       ) TMP
 ORDER BY TMP.CODIGO_PRODUTO)SQL";

// The IN-clause's numbers are taken as one array, so that both sides of the OR look the products
// up by their key: "IN (SELECT ...) OR ..." would read every product to test each against both.
const char* const kWherePrincipal = R"SQL(         WHERE P.SEQUENCIAL_PRODUTO = ANY (ARRAY(SELECT CI.NUMERO FROM ORVEX.CLAUSULA_IN CI WHERE CI.CHAVE = 1))
            OR P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)SQL";
// Q_Produto stays with the one product whose sections are being read, whatever key 1 of the
// IN-clause rows holds, while Q_ProdutoPrincipal may list several. The constructor puts this text
// on the line after the marker in kSqlProduto.
const char* const kWhereProduto = R"SQL(         WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)SQL";

// Texts of languages marked unicode are stored as hexadecimal UTF-16 (UNICODE = 1).
const char* const kSqlDescricaoIdiomas = R"SQL(SELECT InitCap('Descrição ' || I.DESCRICAO) NOME_COLUNA,
       P.DESCRICAO_MINISTERIO,
       I.UNICODE
  FROM ORVEX_VEN.PRODUTO_PCP P
  JOIN ORVEX_PCP.IDIOMA I ON I.ID_IDIOMA = P.ID_IDIOMA
 WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
 ORDER BY I.ID_IDIOMA)SQL";

// The constructor fills %1 through QString::arg, with M for the microbiological list and Q for the
// quality list, while the product stays a bound parameter. Another percent sign followed by a
// digit in this text would be taken as a place for arg to fill.
const char* const kSqlPadrao = R"SQL(SELECT PP.DESCRICAO,
       PP.REFERENCIA
  FROM ORVEX_PCP.PADRAO_PRODUTO PP
 WHERE PP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND PP.TIPO_PADRAO = '%1'
 ORDER BY PP.ID_PADRAO_PRODUTO)SQL";

// Lines 1..TOTAL_LINHA take the first half of the rows on the left, the rest on the right.
const char* const kSqlInformacaoNutricional = R"SQL(SELECT L.LINHA,
       MAX(CASE WHEN L.COLUNA = 1 THEN L.DESCRICAO END) DESCRICAO_1,
       MAX(CASE WHEN L.COLUNA = 1 THEN L.QUANTIDADE END) QUANTIDADE_1,
       MAX(CASE WHEN L.COLUNA = 1 THEN L.PERCENTUAL_DIARIO END) PERCENTUAL_DIARIO_1,
       MAX(CASE WHEN L.COLUNA = 2 THEN L.DESCRICAO END) DESCRICAO_2,
       MAX(CASE WHEN L.COLUNA = 2 THEN L.QUANTIDADE END) QUANTIDADE_2,
       MAX(CASE WHEN L.COLUNA = 2 THEN L.PERCENTUAL_DIARIO END) PERCENTUAL_DIARIO_2
  FROM (SELECT T.DESCRICAO,
               T.QUANTIDADE,
               T.PERCENTUAL_DIARIO,
               CASE WHEN T.NUMERO <= T.TOTAL_LINHA THEN T.NUMERO ELSE T.NUMERO - T.TOTAL_LINHA END LINHA,
               CASE WHEN T.NUMERO <= T.TOTAL_LINHA THEN 1 ELSE 2 END COLUNA
          FROM (SELECT TN.DESCRICAO,
                       TN.QUANTIDADE,
                       TN.PERCENTUAL_DIARIO,
                       ROW_NUMBER() OVER (ORDER BY TN.ID_TABELA_NUTRICIONAL) NUMERO,
                       ROUND((COUNT(*) OVER()) / 2.0) TOTAL_LINHA
                  FROM ORVEX_VEN.TABELA_NUTRICIONAL TN
                 WHERE TN.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO) T) L
 GROUP BY L.LINHA
 ORDER BY L.LINHA)SQL";

// One statement serves three queries: %1 becomes PR for the product's photos, EP for those of the
// primary packaging and ES for those of the secondary. The order by key keeps the photos in the
// same sequence from run to run.
const char* const kSqlImagens = R"SQL(SELECT IFT.ARQUIVO,
       IFT.DESCRICAO,
       IFT.NOME_ARQUIVO
  FROM ORVEX_PCP.IMAGENS_FICHA_TECNICA IFT
 WHERE IFT.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND IFT.TIPO_IMAGEM = '%1'
 ORDER BY IFT.ID_IMAGENS_FICHA_TECNICA)SQL";

// The packaging items of the sheet and, through their components, of the sheets beneath it,
// in the order of the walk. A sheet that reaches itself again through its components ends
// the walk there.
const char* const kSqlEmbalagem = R"SQL(WITH RECURSIVE FTI AS (
  SELECT I.ID_FICHA_TECNICA_ITEM, I.ID_FICHA_TECNICA, I.ID_FICHA_TECNICA_COMPONENTE, I.CODIGO_MATERIAL,
         I.ESPECIE, I.TIPO_EMBALAGEM, ARRAY[COALESCE(I.SEQUENCIA, 0), I.ID_FICHA_TECNICA_ITEM] ORDEM
    FROM ORVEX_PCP.FICHA_TECNICA_ITEM I
   WHERE I.ID_FICHA_TECNICA = :ID_FICHA_TECNICA
  UNION ALL
  SELECT I.ID_FICHA_TECNICA_ITEM, I.ID_FICHA_TECNICA, I.ID_FICHA_TECNICA_COMPONENTE, I.CODIGO_MATERIAL,
         I.ESPECIE, I.TIPO_EMBALAGEM, FTI.ORDEM || ARRAY[COALESCE(I.SEQUENCIA, 0), I.ID_FICHA_TECNICA_ITEM]
    FROM ORVEX_PCP.FICHA_TECNICA_ITEM I
    JOIN FTI ON FTI.ID_FICHA_TECNICA_COMPONENTE = I.ID_FICHA_TECNICA
) CYCLE ID_FICHA_TECNICA SET CICLO USING CAMINHO
SELECT M.CODIGO_MATERIAL,
       M.NOME
  FROM FTI TMP
  JOIN ORVEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = TMP.CODIGO_MATERIAL
 WHERE TMP.ESPECIE = 'E'
   AND TMP.TIPO_EMBALAGEM = '%1'
   AND NOT TMP.CICLO
 ORDER BY TMP.ORDEM)SQL";

// The fixed row 000 has order -1, so it comes first and the list has a row even for a product
// without revisions. Several records of one revision become a single row: "A," and "B" join as
// "A,,B", turn into "A;;B" and print as "A;B". Commas inside a description become semicolons as
// well. The sort uses the number and not its text, so 1000 comes after 999.
const char* const kSqlRevisao = R"SQL(SELECT R.NUMERO_REVISAO,
       R.DESCRITIVO
  FROM (SELECT '000' NUMERO_REVISAO,
               'INCLUSÃO' DESCRITIVO,
               -1 ORDEM
        UNION ALL
        SELECT TO_CHAR(RFT.NUMERO_REVISAO, 'fm000') NUMERO_REVISAO,
               REPLACE(REPLACE(STRING_AGG(RFT.DESCRITIVO, ',' ORDER BY RFT.ID_REVISAO_FICHA_TECNICA), ',', ';'), ';;', ';') DESCRITIVO,
               RFT.NUMERO_REVISAO ORDEM
          FROM ORVEX_PCP.REVISAO_FICHA_TECNICA RFT
         WHERE RFT.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
           AND RFT.NUMERO_REVISAO IS NOT NULL
         GROUP BY RFT.NUMERO_REVISAO) R
 ORDER BY R.ORDEM)SQL";

// CONCAT takes a null as empty text in PostgreSQL, so a product with a code but no description
// still shows its code; joining with || would make the whole value null. The aliases are the field
// names that CriaRelatorioFiscal binds to, so renaming one here means renaming it there.
const char* const kSqlProdutoFiscal = R"SQL(SELECT V.SEQUENCIAL_PRODUTO,
       CONCAT(V.CODIGO_PRODUTO, ' - ', V.DESCRICAO) PRODUTO,
       CONCAT(V.CODIGO_CLASSIFICACAO_FISCAL, ' - ', V.DESCRICAO_CLASSIFICACAO) CLASSIFICACAO_FISCAL,
       V.CODIGO_NCM NCM,
       CONCAT(V.CODIGO_GRUPO_ICMS, ' - ', V.DESCRICAO_GRUPO_ICMS) GRUPO_ICMS,
       V.DESTACA_IPI_BASE_CALCULO_ICMS,
       V.SUBSTITUICAO_PIS_COFINS,
       V.DESCONTA_DIFERENCA_ICMS,
       V.SUBSTITUICAO_RETENCAO,
       V.PAPEL_IMUNE,
       V.NUMERO_RECOPI,
       V.DESCRICAO_FATURAMENTO,
       V.DESCRICAO_MINISTERIO,
       V.TIPO_FRETE,
       V.TIPO_PECA,
       V.NBM,
       V.CODIGO_INAC,
       V.HAM,
       V.CREDITO_PRESUMIDO,
       V.COMESTIVEL,
       V.UTILIZA_PAGAMENTO_ICMS,
       V.PRINCIPAL,
       CONCAT(V.CODIGO_TIPO_EFD, ' - ', V.DESC_TIPO_EFD) TIPO_EFD,
       CONCAT(V.CODIGO_GENERO, ' - ', V.DESC_GENERO) GENERO_EFD,
       CONCAT(V.CODIGO_CLASSIFICACAO, ' - ', V.DESC_CLASSIFICACAO) CLASSIFICACAO_EFD,
       V.CODIGO_EX_IPI,
       V.CODIGO_LST,
       V.ALIQUOTA_ICMS_INTERNO,
       V.CODIGO_PRODUTO_ANP,
       V.DESCRICAO_PRODUTO_ANP,
       V.ANP_PERCENTUAL_MIXGN
  FROM ORVEX_VEN.V_PRODUTO V
 WHERE V.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)SQL";

// The pending fiscal changes; the change's text, login and moment as the report names them.
const char* const kSqlProdutoFiscalLog = R"SQL(SELECT LPF.*,
       LPF.DESCRICAO DESCRITIVO,
       LPF.USUARIO USUARIO_ALTERACAO,
       LPF.DATA DATA_ALTERACAO
  FROM ORVEX_VEN.LOG_PRODUTO_FISCAL LPF
 WHERE LPF.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND NVL(LPF.SITUACAO_APROVACAO, 'A') = 'P'
 ORDER BY LPF.ID_LOG_PRODUTO_FISCAL)SQL";

// Takes the statement in its final form: placeholders filled by arg and the WHERE marker replaced
// must be dealt with before this call, since the text is stored line by line. Parameters written
// with a colon are bound later, at each run.
void Define(db::Query& q, const QString& nome, const QString& sql) {
    q.Name = nome;
    q.SQL.Assign(sql.split(QLatin1Char('\n')));
}

// ---------------------------------------------------------------- layout

constexpr double kPol = 25.4;                // mm per inch
// 0.1667 in is about 4.23 mm. Heights of memos are reckoned in inches and multiplied by kPol when
// they reach a Rect or a band, which are in millimetres.
constexpr double kLinhaMemo = 0.1667;        // in: one line of a memo
// A fixed count that takes no notice of the font or of the width of the text; AlturaMemo corrects
// its result with the lines really wrapped.
constexpr int kCaracteresLinha = 150;        // characters of a memo line
// 210 - 12.7 = 197.3 mm. Both reports set their four margins to 6.35, and the two must change
// together, or frames and right-hand columns would no longer end at the margin.
constexpr double kLargura = 210 - 2 * 6.35;  // printable width, mm
const QColor kSombra(217, 217, 217);
const QColor kSombraClara(242, 242, 242);

QVariant Seq(const QVariant& v) { return v.isNull() || !v.isValid() ? QVariant() : QVariant(v.toDouble()); }

// Goes through a 64-bit integer because QString::number on a double keeps six significant digits:
// 1234567 would read 1.23457e+06 in the message or the file name. A null key reads as 0.
QString SeqTexto(const QVariant& v) { return QString::number(qint64(std::llround(v.toDouble()))); }

// The height (in) a memo takes: the estimate of 150 characters a line, one line when that
// cannot be computed, and never less than the lines the text wraps into at its width, so that
// the rules and frames around it always clear it. The estimate counts every short line as a
// whole line of 0.1667 in, more than a printed line takes: below the text it leaves at most
// one such line empty, so that a long text's frame does not run on, empty, over pages.
double AlturaMemo(const report::Text& t, const QString& texto) {
    // An example with lines of 3.5 mm: ten short lines estimate 10 x 0.1667 = 1.667 in and measure
    // 35 / 25.4 = 1.378 in. The smaller of 1.667 and 1.378 + 0.1667 is 1.545, which is above the
    // measure, so the memo takes 1.545 in.
    double altura = RelatorioFichaTecnica::retornaTamanhoMemo(texto, kCaracteresLinha, kLinhaMemo);
    // An empty text has one line of no characters, which estimates to 0, and here it gets the
    // height of one line. Written as a negation, the test also catches a value that is not a
    // number.
    if (!(altura > 0)) altura = kLinhaMemo;
    // Measured with the text's own font and present width, so both must be set before a band asks
    // for the height. LineHeight is in millimetres and the division brings it to inches, the unit
    // of the estimate.
    const double medida = report::WrapText(t.Font, texto, t.Rect.width()).size() * report::LineHeight(t.Font) / kPol;
    return std::max(std::min(altura, medida + kLinhaMemo), medida);
}

// The height (mm) of a text's lines wrapped at its width.
double AlturaDasLinhas(const report::Text& t, const QString& texto) {
    // In millimetres, ready for a Rect, while AlturaMemo answers in inches; mixing the two would
    // be wrong by a factor of 25.4. It adds no spare line, so callers set their own minimum, 4.5
    // mm in the product's data.
    return report::WrapText(t.Font, texto, t.Rect.width()).size() * report::LineHeight(t.Font);
}

// Returns the object placed in the band so that the caller can go on adjusting it. Some callers
// keep the reference inside a BeforePrint handler, long after the building is over, so the object
// must stay in its band for as long as the report lives.
report::Text& Rotulo(report::Band& b, const QString& nome, const QString& texto, const QRectF& r, double tamanho = 7,
                     bool negrito = true) {
    auto& t = b.Add<report::Text>(nome, r);
    t.Caption = texto;
    t.Font.size = tamanho;
    t.Font.bold = negrito;
    return t;
}

// Keeps the address of the data set and the name of the field, not a value: the text is looked up
// on the current row when the band prints. The data set must therefore outlive the report, and the
// queries used here are members of the same object.
report::DBText& Campo(report::Band& b, const QString& nome, db::DataSet& ds, const QString& campo, const QRectF& r,
                      double tamanho = 8) {
    auto& t = b.Add<report::DBText>(nome, r);
    t.DataSet = &ds;
    t.DataField = campo;
    t.Font.size = tamanho;
    return t;
}

// A shaded heading across the band.
report::Text& Titulo(report::Band& b, const QString& nome, const QString& texto, double y = 0, double altura = 5) {
    // The text carries the shading and a separate shape with the same rectangle carries the
    // outline, so a heading that is moved or resized later needs both changed. The suffix gives
    // the outline a name of its own in the band.
    auto& t = Rotulo(b, nome, texto, {0, y, kLargura, altura}, 8);
    t.Background = kSombra;
    t.Alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    auto& f = b.Add<report::Shape>(nome + QStringLiteral("Moldura"), {0, y, kLargura, altura});
    f.PenWidth = 0.2;
    return t;
}

// The outline is returned because many frames grow with their text: the handlers change the height
// of this Rect just before the band prints.
report::Shape& Moldura(report::Band& b, const QString& nome, const QRectF& r) {
    auto& s = b.Add<report::Shape>(nome, r);
    s.PenWidth = 0.2;
    return s;
}

// A section of photos: "FOTOS" (or "FOTO") and one row per photo, the picture read by the
// kind its bytes show.
void SecaoFotos(report::Section& pai, const QString& nome, const QString& titulo, db::Query& q) {
    // Placed inside the section it belongs to, so the photos follow that section's text. The names
    // of the parts all derive from nome, which keeps the three photo sections apart.
    auto& s = pai.AddSubReport(nome);
    s.SetDataSet(&q);
    s.KeepTitleWithDetail = true;
    s.Title().Height = 6;
    Rotulo(s.Title(), nome + QStringLiteral("Titulo"), titulo, {0, 1, 40, 4.5}, 8);
    s.Detail().Height = 44;
    auto& foto = s.Detail().Add<report::Picture>(nome + QStringLiteral("Foto"), {2, 1, 62, 40});
    // The bytes are read when the picture is asked for its value, with the query standing on the
    // row being printed. Reading them while the report is built would find the query still closed.
    foto.Value = [&q] { return report::ReadPicture(q.FieldByName(QStringLiteral("ARQUIVO")).AsBytes()); };
    // Together with KeepAspect this fits a photo of any size in the 62 x 40 mm box without
    // distortion. The row of 44 mm leaves 1 mm above the box and 3 mm below it.
    foto.Stretch = true;
    foto.KeepAspect = true;
    Campo(s.Detail(), nome + QStringLiteral("Descricao"), q, QStringLiteral("DESCRICAO"), {68, 1, kLargura - 68, 5});
}

// The framed text of a section: hidden with its frame when empty; the frame is 0.0937 in
// taller than the text and what follows starts 0.15 in below the frame.
void TextoEmMoldura(report::Band& b, const QString& nome, db::DataSet& ds, const QString& campo, double topo) {
    // The height given here is only a starting value of one line; the band's BeforePrint replaces
    // it for each product. topo is where the frame begins, below whatever heading the caller has
    // already put in the band.
    auto& texto = b.Add<report::Text>(nome, {1.5, topo + 1, kLargura - 3, kLinhaMemo * kPol});
    texto.WordWrap = true;
    texto.AutoStretch = true;
    texto.Font.size = 8;
    texto.Value = [&ds, campo] { return ds.FieldByName(campo).AsString(); };
    auto& moldura = Moldura(b, nome + QStringLiteral("Moldura"), {0, topo, kLargura, 1});
    moldura.StretchWithBand = true;
    b.Height = topo + 1;
    // This takes the band's only BeforePrint and its whole height, so a band can hold one framed
    // text and no second handler. texto and moldura are captured by reference and belong to the
    // band; campo and topo are copied because they end with this call.
    b.BeforePrint = [&ds, campo, topo, &texto, &moldura](report::Band& band, bool&) {
        const QString valor = ds.FieldByName(campo).AsString();
        // Blanks and line breaks alone count as empty, so that a field cleared with a space does
        // not print a bare frame.
        const bool vazio = valor.trimmed().isEmpty();
        texto.Visible = moldura.Visible = !vazio;
        if (vazio) {
            // The heading above still prints: with topo at 7.5 the band is 8.5 mm high. The height
            // has to be set in this branch too, or the band would keep the one left by the product
            // before it.
            band.Height = topo + 1;
            return;
        }
        // For a text of one line and topo 7.5, altura is 0.1667 in: the frame gets (0.1667 +
        // 0.0937) x 25.4 = 6.61 mm and the band 7.5 + 0.4104 x 25.4 = 17.92 mm. The text's own
        // Rect changes first, since its width, not its height, decides the measure.
        const double altura = AlturaMemo(texto, valor);
        texto.Rect.setHeight(altura * kPol);
        moldura.Rect.setHeight((altura + 0.0937) * kPol);
        band.Height = topo + (altura + 0.0937 + 0.15) * kPol;
    };
}

// A list of packaging materials: "CÓDIGO", "DESCRIÇÃO".
report::SubReport& SecaoMateriais(report::Section& pai, const QString& nome, db::Query& q) {
    // SecoesDoLayout finds this section by its name inside its parent to show or hide it, so a
    // name changed in the call that builds it must be changed there as well.
    auto& s = pai.AddSubReport(nome);
    s.SetDataSet(&q);
    s.KeepTitleWithDetail = true;
    s.ColumnHeader().Height = 5;
    auto& c1 = Rotulo(s.ColumnHeader(), nome + QStringLiteral("Codigo"), QStringLiteral("CÓDIGO"), {0, 0, 30, 5});
    auto& c2 = Rotulo(s.ColumnHeader(), nome + QStringLiteral("Descricao"), QStringLiteral("DESCRIÇÃO"),
                      {30, 0, kLargura - 30, 5});
    for (auto* c : {&c1, &c2}) {
        c->Background = kSombraClara;
        c->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    Moldura(s.ColumnHeader(), nome + QStringLiteral("Cabecalho"), {0, 0, kLargura, 5});
    s.Detail().Height = 4.5;
    Campo(s.Detail(), nome + QStringLiteral("CODIGO_MATERIAL"), q, QStringLiteral("CODIGO_MATERIAL"), {1, 0.3, 28, 4});
    Campo(s.Detail(), nome + QStringLiteral("NOME"), q, QStringLiteral("NOME"), {31, 0.3, kLargura - 32, 4});
    // A shape of no height at 4.5 mm lies on the lower edge of the row, whose height is also 4.5,
    // and so rules off each material. Changing the row's height means moving this line.
    auto& linha = s.Detail().Add<report::Shape>(nome + QStringLiteral("Linha"), {0, 4.5, kLargura, 0});
    linha.Kind = report::ShapeKind::HorizontalLine;
    linha.PenWidth = 0.1;
    linha.PenColor = QColor(160, 160, 160);
    s.Summary().Height = 2;
    return s;
}

// A list of standards: heading, "DESCRIÇÃO", "REFERÊNCIA".
void SecaoPadrao(report::Section& pai, const QString& nome, const QString& titulo, db::Query& q) {
    // The query is bound as the section's rows, and SecoesDoLayout has to give it the product's
    // key before it opens. The title band is 7 mm: a gap of 2 mm and then the heading of 5.
    auto& s = pai.AddSubReport(nome);
    s.SetDataSet(&q);
    s.KeepTitleWithDetail = true;
    s.Title().Height = 7;
    Titulo(s.Title(), nome + QStringLiteral("Titulo"), titulo, 2);
    s.ColumnHeader().Height = 5;
    Rotulo(s.ColumnHeader(), nome + QStringLiteral("HDescricao"), QStringLiteral("DESCRIÇÃO"), {1, 0.5, 118, 4});
    Rotulo(s.ColumnHeader(), nome + QStringLiteral("HReferencia"), QStringLiteral("REFERÊNCIA"), {121, 0.5, kLargura - 122, 4});
    s.Detail().Height = 4.5;
    Campo(s.Detail(), nome + QStringLiteral("DESCRICAO"), q, QStringLiteral("DESCRICAO"), {1, 0.3, 118, 4});
    Campo(s.Detail(), nome + QStringLiteral("REFERENCIA"), q, QStringLiteral("REFERENCIA"), {121, 0.3, kLargura - 122, 4});
    auto& linha = s.Detail().Add<report::Shape>(nome + QStringLiteral("Linha"), {0, 4.5, kLargura, 0});
    linha.Kind = report::ShapeKind::HorizontalLine;
    linha.PenWidth = 0.1;
    linha.PenColor = QColor(160, 160, 160);
}

// The page footer of both reports.
void Rodape(report::Report& r, const QString* usuario) {
    // Both reports call this while they are being built, when no user is known yet, hence the
    // pointer to the text in place of the text.
    report::Band& pf = r.PageFooter();
    pf.Height = 7;
    auto& regua = pf.Add<report::Shape>(QStringLiteral("Regua"), {0, 0.5, kLargura, 0});
    regua.Kind = report::ShapeKind::HorizontalLine;
    Rotulo(pf, QStringLiteral("Sistema"), QStringLiteral("CORVALIS Software"), {0, 1.5, 45, 4}, 7, false);
    auto& u = Rotulo(pf, QStringLiteral("lblUsuario"), QString(), {48, 1.5, 60, 4}, 7, false);
    // The pointer is copied into the handler and followed at print time, after the report's
    // BeforePrint has filled the string. It must point to something that lives as long as the
    // report; both callers pass the member usuario_.
    u.Value = [usuario] { return *usuario; };
    auto& emissao = pf.AddSysData(QStringLiteral("Emissao"), report::SysKind::Date, {112, 1.5, 45, 4});
    emissao.Prefix = QStringLiteral("Emissão: ");
    emissao.Font.size = 7;
    auto& pagina = pf.AddSysData(QStringLiteral("Pagina"), report::SysKind::PageNumber, {kLargura - 35, 1.5, 35, 4});
    pagina.Prefix = QStringLiteral("Pag.: ");
    pagina.Font.size = 7;
    pagina.Alignment = Qt::AlignRight | Qt::AlignTop;
}

// The folder of this process's PDFs, made on first use.
QTemporaryDir* Pasta() {
    // One folder for the whole process, shared by every instance of the report. The lock keeps two
    // threads from creating it at once, and QTemporaryDir removes the folder with its files when
    // the object is destroyed.
    static std::unique_ptr<QTemporaryDir> pasta;
    static std::mutex m;
    std::lock_guard<std::mutex> l(m);
    // The folder is looked for on disk at every call because something outside the process, such
    // as a cleaner of temporary files, may have removed it. In that case a new one with another
    // random ending takes its place.
    if (!pasta || !pasta->isValid() || !QDir(pasta->path()).exists())
        pasta = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvex-ficha-XXXXXX"));
    // A null answer means that the folder could not be created. PastaTemporaria turns it into an
    // empty text, and PreparaPDF turns that into an error.
    return pasta->isValid() ? pasta.get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the report

RelatorioFichaTecnica::RelatorioFichaTecnica() {
    // Kept as a base that is never changed: replace works in place, so each of the two product
    // queries starts from its own copy. The marker stays in the statement as a comment and the
    // condition comes on the next line.
    const QString produto = QString::fromUtf8(kSqlProduto);
    Define(Q_ProdutoPrincipal, QStringLiteral("Q_ProdutoPrincipal"),
           QString(produto).replace(QStringLiteral("/* Clausula WHERE */"),
                                    QStringLiteral("/* Clausula WHERE */\n") + QString::fromUtf8(kWherePrincipal)));
    Define(Q_Produto, QStringLiteral("Q_Produto"),
           QString(produto).replace(QStringLiteral("/* Clausula WHERE */"),
                                    QStringLiteral("/* Clausula WHERE */\n") + QString::fromUtf8(kWhereProduto)));
    Define(Q_DescricaoIdiomas, QStringLiteral("Q_DescricaoIdiomas"), QString::fromUtf8(kSqlDescricaoIdiomas));
    // arg runs before Define, on the text alone, so the letter becomes part of the statement and
    // the microbiological and quality queries are two different statements.
    Define(Q_PadraoMicrobiologico, QStringLiteral("Q_PadraoMicrobiologico"), QString::fromUtf8(kSqlPadrao).arg(QLatin1Char('M')));
    Define(Q_PadraoQualidade, QStringLiteral("Q_PadraoQualidade"), QString::fromUtf8(kSqlPadrao).arg(QLatin1Char('Q')));
    Define(Q_InformacaoNutricional, QStringLiteral("Q_InformacaoNutricional"), QString::fromUtf8(kSqlInformacaoNutricional));
    Define(Q_ImagensProduto, QStringLiteral("Q_ImagensProduto"), QString::fromUtf8(kSqlImagens).arg(QStringLiteral("PR")));
    Define(Q_ImagensEmbalagemPrimaria, QStringLiteral("Q_ImagensEmbalagemPrimaria"),
           QString::fromUtf8(kSqlImagens).arg(QStringLiteral("EP")));
    Define(Q_ImagensEmbalagemSecundaria, QStringLiteral("Q_ImagensEmbalagemSecundaria"),
           QString::fromUtf8(kSqlImagens).arg(QStringLiteral("ES")));
    Define(Q_EmbalagemPrimaria, QStringLiteral("Q_EmbalagemPrimaria"), QString::fromUtf8(kSqlEmbalagem).arg(QLatin1Char('P')));
    Define(Q_EmbalagemSecundaria, QStringLiteral("Q_EmbalagemSecundaria"), QString::fromUtf8(kSqlEmbalagem).arg(QLatin1Char('S')));
    Define(Q_Revisao, QStringLiteral("Q_Revisao"), QString::fromUtf8(kSqlRevisao));
    Define(Q_ProdutoFiscal, QStringLiteral("Q_ProdutoFiscal"), QString::fromUtf8(kSqlProdutoFiscal));
    Define(Q_ProdutoFiscalLog, QStringLiteral("Q_ProdutoFiscalLog"), QString::fromUtf8(kSqlProdutoFiscalLog));

    // Both reports keep addresses of the member queries and capture this in their handlers, so
    // they serve this object alone and are not rebuilt between runs. Whatever one run changes in
    // them, such as visibility or heights, must be set again by the next.
    CriaRelatorio();
    CriaRelatorioFiscal();
}

RelatorioFichaTecnica::~RelatorioFichaTecnica() = default;

// An estimate in the unit of pAlturaLinha, by characters and not by the width of the font. Lines
// of 150, 151 and 0 characters at 150 a line count 1, 2 and 0, so the total is 3 x 0.1667 =
// 0.5001. Blank lines add nothing, which is one reason AlturaMemo also measures the text.
double RelatorioFichaTecnica::retornaTamanhoMemo(const QString& pTexto, int pTamanhoLinha, double pAlturaLinha) {
    // Answers one line for a line size of zero or less, which the division below could not take.
    if (pTamanhoLinha <= 0) return pAlturaLinha;
    // The Windows line break is made a single character first, so that the carriage return is not
    // counted as part of the line: 150 characters and a carriage return would be taken for two
    // lines.
    const QStringList linhas = QString(pTexto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    double total = 0;
    for (const QString& l : linhas) total += std::ceil(double(l.size()) / pTamanhoLinha);
    return total * pAlturaLinha;
}

// Ends with a slash so that callers can append a file name directly. An empty answer means there
// is no folder and must be tested before that, or the file name would become a path relative to
// the current folder.
QString RelatorioFichaTecnica::PastaTemporaria() {
    QTemporaryDir* p = Pasta();
    return p ? p->path() + QLatin1Char('/') : QString();
}

// The letter is what tipoRelatorio holds and what SecoesDoLayout compares, so a new layout needs a
// case here and its sections there. The switch has no default, which lets a compiler warn about an
// enum value left out; a number outside the enum gives an empty text.
QString RelatorioFichaTecnica::Letra(TLayoutType layout) {
    switch (layout) {
    case ltComercial: return QStringLiteral("C");
    case ltExportacao: return QStringLiteral("E");
    case ltFabrica: return QStringLiteral("F");
    case ltPD: return QStringLiteral("P");
    case ltFiscal: return QStringLiteral("I");
    }
    return {};
}

// Key 1 of the IN-clause rows may hold what an earlier operation left there (sheet ids): the
// report prints the product it is given, so the key is cleared first.
// The delete and the product's read go in one round trip, in this order, when the company is
// known without asking (otherwise the delete's own round trip tells it), unless they were sent
// ahead already (gerarPDF, PrimeiraViagem).
void RelatorioFichaTecnica::AbrePrincipal(const QVariant& sequencial) {
    // Closed before its parameters change, so that the Open at the end reads the product asked for
    // now.
    Q_ProdutoPrincipal.Close();
    db::Database* banco = Q_ProdutoPrincipal.GetDatabase();
    QString empresa;
    bool enviados = false;
    // Nothing may be waiting already, or these two statements would queue behind results meant for
    // someone else. The company has to be known as well, because it is a parameter of the
    // product's read and that read is sent before the delete has answered.
    if (banco && banco->KeptAhead() == 0 && banco->ObservedCompany(empresa)) {
        // The parameters are bound before OpenStatement, which takes the statement as it stands,
        // values included.
        Q_ProdutoPrincipal.ParamByName(QStringLiteral("CODIGO_EMPRESA")).Value = EmpresaAtual();
        Q_ProdutoPrincipal.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = Seq(sequencial);
        auto exclui = ConsultaExcluiClausulaIn(1);
        db::Database::Statement a, b;
        if (banco && exclui->GetDatabase() == banco && exclui->OpenStatement(a) && Q_ProdutoPrincipal.OpenStatement(b)) {
            // The delete is first in the list because the product's condition reads the rows it
            // removes. Keep holds both results, and the two ordinary calls further down collect
            // them without another round trip.
            db::Pipeline(*banco, {a, b}).Keep().Send();
            enviados = true;
        }
    }
    // Forgets the kept results only when they were sent by this call, even if an exception leaves
    // the method. When PreparaPDF sent them, the sections' results are still waiting behind these
    // two and are needed by PreparaLayout.
    orvex::ScopeExit esquece([banco, enviados] {
        if (enviados) banco->ForgetAhead();
    });
    // The same steps run on every path: they collect what was kept, or go to the server when
    // nothing was. Their order must match the order in which the statements were sent.
    ExcluiClausulaIn(1);
    // Bound here again because, on the path without a known company, it is the delete just made
    // that tells it.
    Q_ProdutoPrincipal.ParamByName(QStringLiteral("CODIGO_EMPRESA")).Value = EmpresaAtual();
    Q_ProdutoPrincipal.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = Seq(sequencial);
    Q_ProdutoPrincipal.Open();
}

// Clears no IN-clause key, since the fiscal statement looks at its own parameter and nothing else.
// When PrimeiraViagem has sent the read, this Open takes the kept result.
void RelatorioFichaTecnica::AbreFiscal(const QVariant& sequencial) {
    Q_ProdutoFiscal.Close();
    Q_ProdutoFiscal.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = Seq(sequencial);
    Q_ProdutoFiscal.Open();
}

// Opens nothing: it closes the queries of the run before, sets which sections show, binds the keys
// and returns the queries in the order they must be sent and opened. materiais tells the caller
// that the two packaging queries are still to come; they are not in the list because their key is
// a field of Q_Produto.
std::vector<db::Query*> RelatorioFichaTecnica::SecoesDoLayout(const QString& letra, const QVariant& seq,
                                                              const QVariant& empresa, bool& materiais) {
    // Closes also the queries this layout will not use, so that no rows of an earlier product or
    // layout stay open behind a section.
    for (db::Query* q : {&Q_DescricaoIdiomas, &Q_PadraoMicrobiologico, &Q_PadraoQualidade, &Q_InformacaoNutricional,
                         &Q_ImagensProduto, &Q_ImagensEmbalagemPrimaria, &Q_ImagensEmbalagemSecundaria, &Q_EmbalagemPrimaria,
                         &Q_EmbalagemSecundaria, &Q_Revisao, &Q_Produto})
        q->Close();
    Q_Produto.ParamByName(QStringLiteral("CODIGO_EMPRESA")).Value = empresa;
    Q_Produto.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = seq;
    std::vector<db::Query*> secoes{&Q_Produto};
    materiais = false;

    const bool c = letra == QLatin1String("C"), e = letra == QLatin1String("E"), f = letra == QLatin1String("F"),
               p = letra == QLatin1String("P");
    // A letter of no known layout gets the product alone and leaves the sections' visibility as it
    // was. PreparaLayout recognises this case by the list having a single query.
    if (!(c || e || f || p)) return secoes;
    report::Report& r = *relatorio_;
    // Looks a section up by the name it got in CriaRelatorio and throws when there is none, so a
    // section renamed in one place shows up at once and not as a section that never changes.
    auto sub = [&r](const char* nome) -> report::SubReport& {
        for (int i = 0; i < r.SubReportCount(); ++i)
            if (r.SubReportAt(i).Name == QLatin1String(nome)) return r.SubReportAt(i);
        throw orvex::Exception(QStringLiteral("Seção %1 não encontrada.").arg(QLatin1String(nome)));
    };
    // The same search one level down, for the material lists, which stand inside the packaging
    // sections and are not found at the top level.
    auto subDe = [](report::SubReport& pai, const char* nome) -> report::SubReport& {
        for (int i = 0; i < pai.SubReportCount(); ++i)
            if (pai.SubReportAt(i).Name == QLatin1String(nome)) return pai.SubReportAt(i);
        throw orvex::Exception(QStringLiteral("Seção %1 não encontrada.").arg(QLatin1String(nome)));
    };
    // Visibility is set both ways on every run, since the report object is reused. C shows region
    // and nutrition; E shows languages in their place; F is C with the material lists; P is F with
    // the revisions.
    sub("Regiao").Visible = !e;
    sub("Idiomas").Visible = e;
    sub("Nutricional").Visible = !e;
    materiais = f || p;
    subDe(sub("EmbalagemPrimaria"), "MateriaisPrimaria").Visible = materiais;
    subDe(sub("EmbalagemSecundaria"), "MateriaisSecundaria").Visible = materiais;
    sub("Revisoes").Visible = p;

    // Despite its name it only binds the key and puts the query in the list; the opening is left
    // to PreparaLayout, so that the statements can travel together.
    auto abre = [&seq, &secoes](db::Query& q) {
        q.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = seq;
        secoes.push_back(&q);
    };
    abre(Q_PadraoMicrobiologico);
    abre(Q_PadraoQualidade);
    // One of the two goes, never both, matching the sections made visible above. The list then has
    // seven queries for C, E and F, and eight for P with the revisions.
    if (e)
        abre(Q_DescricaoIdiomas);
    else
        abre(Q_InformacaoNutricional);
    abre(Q_ImagensProduto);
    abre(Q_ImagensEmbalagemPrimaria);
    abre(Q_ImagensEmbalagemSecundaria);
    if (p) abre(Q_Revisao);
    return secoes;
}

void RelatorioFichaTecnica::PreparaLayout(const QString& letra) {
    // With no product the key is null, so the section queries find no rows and the report does not
    // stop on a missing field.
    const QVariant seq = Q_ProdutoPrincipal.Active() && !Q_ProdutoPrincipal.IsEmpty()
                             ? Q_ProdutoPrincipal.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value()
                             : QVariant();
    // The product and the sections that need only its key in one round trip, in this order; the
    // packaging materials, which need the product's sheet, in a second one.
    bool materiais = false;
    const std::vector<db::Query*> secoes = SecoesDoLayout(letra, seq, EmpresaAtual(), materiais);
    db::Database* banco = Q_Produto.GetDatabase();
    // Q_Produto becomes active in this branch, which is why the later test skips the joint opening
    // and only the packaging materials remain to be read for the layouts that list them.
    if (banco && banco->KeptAhead() > 0) {
        // Sent ahead with the product's read (PrimeiraViagem): each takes its own outcome, in order.
        for (db::Query* q : secoes) q->Open();
        if (!materiais) return;
    } else if (secoes.size() == 1) {
        // A layout without sections needs just the product, so there is nothing to put together
        // with it.
        Q_Produto.Open();
        return;
    }
    // The last of these round trips carries, for gerarPDF, the company's logo that the report
    // reads as it starts printing (kept ahead until then; gerarPDF forgets it afterwards).
    auto abreJuntos = [this](const std::vector<db::Query*>& juntos, bool ultimo) {
        // The pipeline goes to one connection, taken from the first query; the others are checked
        // against it below before anything is sent in their name.
        db::Database* banco = juntos.front()->GetDatabase();
        // Without a logo to bring, or when another round trip is still to come, the queries go
        // together on their own. logoAdiante_ is set only by PreparaPDF, which also makes sure
        // that a logo left over is forgotten.
        if (!ultimo || !logoAdiante_ || !banco) {
            db::Pipeline(juntos).Send();
            return;
        }
        auto logo = ConsultaLogotipoEmpresa();
        // The last place is for the logo and the ones before it follow juntos. The queries collect
        // their results first, while the report reads the logo later, as it starts printing, so
        // the logo must come after them.
        std::vector<db::Database::Statement> st(juntos.size() + 1);
        bool todos = logo->GetDatabase() == banco && logo->OpenStatement(st.back());
        for (size_t i = 0; i < juntos.size() && todos; ++i)
            todos = !juntos[i]->Active() && juntos[i]->GetDatabase() == banco && juntos[i]->OpenStatement(st[i]);
        // One query that is already open, sits on another connection or yields no statement is
        // enough to give up the joint form. The data still comes, and only the logo then costs a
        // round trip of its own.
        if (!todos) {
            db::Pipeline(juntos).Send();
            return;
        }
        st.insert(st.end(), ComUltimaLeitura.begin(), ComUltimaLeitura.end());
        const std::vector<db::Database::Outcome> saida = db::Pipeline(*banco, st).Keep().Send();
        if (!ComUltimaLeitura.empty()) ResultadosUltimaLeitura.assign(saida.begin() + qsizetype(juntos.size()), saida.end());
        ComUltimaLeitura.clear();
        // These collect the results kept by the send above, so they have to run in the order of
        // juntos.
        for (db::Query* q : juntos) q->Open();
    };
    // The second argument says whether this is the last round trip: it is when no materials
    // follow, and then it carries the logo. Otherwise the logo waits for the materials.
    if (!Q_Produto.Active()) abreJuntos(secoes, !materiais);
    if (materiais) {
        // The sheet's key exists only after Q_Produto has been read, which is why the materials
        // cannot go in the first round trip. A product not found leaves it null and both lists
        // empty.
        const QVariant ficha = Q_Produto.IsEmpty() ? QVariant() : Q_Produto.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).Value();
        for (db::Query* q : {&Q_EmbalagemPrimaria, &Q_EmbalagemSecundaria})
            q->ParamByName(QStringLiteral("ID_FICHA_TECNICA")).Value = ficha;
        abreJuntos({&Q_EmbalagemPrimaria, &Q_EmbalagemSecundaria}, true);
    }
}

// Prepares the statements and sends none; the caller decides what they travel with. It answers
// false when the run cannot be read ahead, and the ordinary openings then do the work. The order
// of the statements is the order in which AbrePrincipal or AbreFiscal, PreparaLayout and the print
// will ask for the results.
bool RelatorioFichaTecnica::PrimeiraViagem(const QVariant& sequencial, TLayoutType layout,
                                           std::vector<db::Database::Statement>& out) {
    db::Database* banco = Q_ProdutoPrincipal.GetDatabase();
    if (!banco) return false;
    // Collected apart from out, which is touched only at the very end: a failure half-way must not
    // leave the caller with part of a list that it might send.
    std::vector<db::Database::Statement> st;
    // Refuses a query on another connection, since one round trip serves one connection, and one
    // that gives no statement. The parameters must be bound before it is called.
    auto junta = [&](db::Query& q) {
        db::Database::Statement s;
        if (q.GetDatabase() != banco || !q.OpenStatement(s)) return false;
        st.push_back(std::move(s));
        return true;
    };
    auto logo = ConsultaLogotipoEmpresa();
    if (layout == ltFiscal) {
        // The product, the logo its report reads as it starts printing and the pending changes
        // its section reads for the product's key.
        Q_ProdutoFiscal.Close();
        Q_ProdutoFiscalLog.Close();
        Q_ProdutoFiscal.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = Seq(sequencial);
        Q_ProdutoFiscalLog.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = Seq(sequencial);
        // Product, logo, changes: AbreFiscal asks for the first, the report's BeforePrint for the
        // second and the BeforeOpen of the changes section for the third.
        if (!junta(Q_ProdutoFiscal) || !junta(*logo) || !junta(Q_ProdutoFiscalLog)) return false;
    } else {
        // The company the product's read is bound with, as guessed (EmpresaProvavel); when the
        // session holds another, the read's own steps tell it and gerarPDF reads the product
        // again with the company they saw.
        const std::optional<QVariant> provavel = EmpresaProvavel(banco);
        // Without a guess there is nothing to bind, and PreparaPDF tries again after a round trip
        // that tells the company.
        if (!provavel) return false;
        const QVariant empresa = *provavel;
        auto exclui = ConsultaExcluiClausulaIn(1);
        Q_ProdutoPrincipal.Close();
        Q_ProdutoPrincipal.ParamByName(QStringLiteral("CODIGO_EMPRESA")).Value = empresa;
        Q_ProdutoPrincipal.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = Seq(sequencial);
        // The delete must precede the product's read here too, as in AbrePrincipal, which is the
        // method that collects both.
        if (!junta(*exclui) || !junta(Q_ProdutoPrincipal)) return false;
        bool materiais = false;
        // The key comes from the caller and not from Q_ProdutoPrincipal, which has not been read
        // at this point. SecoesDoLayout has its usual effects here as well, closing queries and
        // setting visibility, and PreparaLayout calls it again later with the same layout.
        for (db::Query* q : SecoesDoLayout(Letra(layout), Seq(sequencial), empresa, materiais))
            if (!junta(*q)) return false;
        // With material lists the logo is left for the second round trip, which reads them. The
        // commercial layout thus sends ten statements: the delete, the product, seven sections and
        // the logo; research and development also sends ten, with eight sections and no logo.
        if (!materiais && !junta(*logo)) return false;
    }
    // Added after whatever the caller already has in out, without disturbing it.
    out.insert(out.end(), st.begin(), st.end());
    return true;
}

// ---------------------------------------------------------------- the main report

void RelatorioFichaTecnica::CriaRelatorio() {
    // Built once and kept. The handlers capture this and references to objects of the report
    // itself, so the report cannot be handed to another owner.
    relatorio_ = std::make_unique<report::Report>(QStringLiteral("ppRelatorio"));
    report::Report& r = *relatorio_;
    r.Title = QStringLiteral("Ficha Técnica");
    // The same 6.35 mm that kLargura takes off each side of the page.
    r.Page.left = r.Page.right = r.Page.top = r.Page.bottom = 6.35;
    r.SetDataSet(&Q_ProdutoPrincipal);
    // Runs at the start of each print, so a reused report shows the logo and the user of that
    // moment. The two are stored in members because the header and the footer read them again on
    // every page.
    r.BeforePrint = [this](report::Report&) {
        const auto logo = LogotipoEmpresa();
        logo_ = logo ? *logo : QImage();
        usuario_ = QStringLiteral("Usuário: ") + UsuarioBanco();
        // Forgets the product prepared by an earlier print, so that the same product printed again
        // is read again. PreparaPDF has just read the sections and sets the flag to keep them.
        if (!secoesPreparadas_) preparado_ = QVariant();
    };
    db::Query& P = Q_Produto;

    // One group per product: the header repeats on every page of the product, which numbers
    // its own pages.
    auto& g = r.AddGroup(QStringLiteral("Produto"), QStringLiteral("CODIGO_PRODUTO"));
    // The pages are numbered per product, to go with the "page of pages" count in the header,
    // which is also counted within the group.
    g.ResetPageNumber = true;
    g.ReprintHeader = true;
    report::Band& gh = g.Header;
    gh.Height = 27;
    // The header is printed again on every page, so this handler runs many times for one product
    // and must do its reading only the first time.
    gh.BeforePrint = [this](report::Band&, bool&) {
        const QVariant seq = Q_ProdutoPrincipal.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value();
        // A second reading in the middle of a product would close the queries whose rows are being
        // printed. An invalid preparado_ means nothing is prepared, which keeps a null key from
        // passing as already read.
        if (preparado_.isValid() && preparado_ == seq) return;
        PreparaLayout(tipoRelatorio);
        preparado_ = seq;
    };
    Moldura(gh, QStringLiteral("Cabecalho"), {0, 0, kLargura, 24});
    auto& logo = gh.Add<report::Picture>(QStringLiteral("imgLogo"), {1.5, 1.5, 38, 21});
    // Reads the member when the header prints; at building time the image is still empty.
    logo.Value = [this] { return logo_; };
    logo.Center = true;
    auto& vlogo = gh.Add<report::Shape>(QStringLiteral("DivLogo"), {41, 0, 0, 24});
    vlogo.Kind = report::ShapeKind::VerticalLine;
    auto& titulo = Rotulo(gh, QStringLiteral("Titulo"), QStringLiteral("FICHA TÉCNICA DE CORTES \"IN NATURA\""),
                          {42, 0, 100, 24}, 12);
    titulo.Alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    auto& vdados = gh.Add<report::Shape>(QStringLiteral("DivDados"), {143, 0, 0, 24});
    vdados.Kind = report::ShapeKind::VerticalLine;
    // The values' column is what is left after the rule at 143 mm and the labels: 197.3 - 144 - 27
    // - 0.5 = 25.8 mm.
    const double xd = 144, wl = 27, wv = kLargura - xd - wl - 0.5;
    // A row without a field name is the page count, which comes from the report and not from the
    // product.
    const struct {
        const char* rotulo;
        const char* campo;
        const char* formato;
    } dados[] = {{"DATA DE EMISSÃO", "DATA_EMISSAO", "dd/mm/yyyy"},
                 {"DATA DA REVISÃO", "DATA_REVISAO", "dd/mm/yyyy"},
                 {"NÚMERO DA REVISÃO", "NUMERO_REVISAO", ""},
                 {"PÁGINAS", nullptr, ""}};
    // Four rows of 6 mm fill the 24 mm of the header's frame; a fifth would need a taller frame,
    // rules and group header.
    for (int i = 0; i < 4; ++i) {
        const double y = i * 6;
        auto& l = Rotulo(gh, QStringLiteral("Rotulo%1").arg(i), QString::fromUtf8(dados[i].rotulo), {xd, y + 0.8, wl, 4.4}, 6);
        l.Alignment = Qt::AlignLeft | Qt::AlignVCenter;
        if (dados[i].campo) {
            auto& v = Campo(gh, QString::fromLatin1(dados[i].campo), Q_ProdutoPrincipal, QString::fromLatin1(dados[i].campo),
                            {xd + wl, y + 0.8, wv, 4.4}, 8);
            v.DisplayFormat = QString::fromLatin1(dados[i].formato);
            v.Alignment = Qt::AlignRight | Qt::AlignVCenter;
        } else {
            auto& pg = gh.AddSysData(QStringLiteral("Paginas"), report::SysKind::GroupPageOfPages, {xd + wl, y + 0.8, wv, 4.4});
            pg.Font.size = 8;
            pg.Alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        // The last row needs no rule, as the frame's lower edge closes it.
        if (i < 3) {
            auto& h = gh.Add<report::Shape>(QStringLiteral("LinhaDados%1").arg(i), {143, y + 6, kLargura - 143, 0});
            h.Kind = report::ShapeKind::HorizontalLine;
            h.PenWidth = 0.1;
        }
    }

    // 1. The product: its region (types and industrial description) or its languages, then its data.
    // The two descriptions wrap in their width; the industrial one stands below the lines of
    // the type's.
    auto& regiao = r.AddSubReport(QStringLiteral("Regiao"));
    // The starting height for descriptions of one line each. The section has no rows of its own:
    // its fields come from Q_Produto.
    regiao.Detail().Height = 12;
    Rotulo(regiao.Detail(), QStringLiteral("lblDescricaoTipo"), QStringLiteral("Descrição de Tipo:"), {0, 1, 38, 4.5});
    auto& tipo = Campo(regiao.Detail(), QStringLiteral("DESCRICAO_MINISTERIO"), P, QStringLiteral("DESCRICAO_MINISTERIO"),
                       {38, 1, kLargura - 38, 4.5});
    auto& lblIndustrial = Rotulo(regiao.Detail(), QStringLiteral("lblDescricaoIndustrial"), QStringLiteral("Descrição Industrial"),
                                 {0, 6.5, 38, 4.5});
    auto& industrial = Campo(regiao.Detail(), QStringLiteral("DESCRICAO"), P, QStringLiteral("DESCRICAO"), {38, 6.5, kLargura - 38, 4.5});
    for (auto* t : {&tipo, &industrial}) t->WordWrap = t->AutoStretch = true;
    // The fields are captured by reference and belong to the band. The second description and its
    // label are placed anew each time, because their position depends on how many lines the first
    // one takes.
    regiao.Detail().BeforePrint = [&tipo, &lblIndustrial, &industrial](report::Band& b, bool&) {
        // With one line the height is 4.5, the bottom 5.5, the second line starts at 6.5 and the
        // band is 12 mm, as first laid out. If the type takes 7 mm, the bottom is 8, the second
        // starts at 9 and the band is 14.5 mm.
        tipo.Rect.setHeight(std::max(4.5, AlturaDasLinhas(tipo, tipo.CurrentText())));
        const double y = tipo.Rect.bottom() + 1;
        lblIndustrial.Rect.moveTop(y);
        industrial.Rect.moveTop(y);
        b.Height = y + 5.5;
    };

    auto& idiomas = r.AddSubReport(QStringLiteral("Idiomas"));
    idiomas.SetDataSet(&Q_DescricaoIdiomas);
    idiomas.Title().Height = 1;
    idiomas.Detail().Height = 5.5;
    Campo(idiomas.Detail(), QStringLiteral("NOME_COLUNA"), Q_DescricaoIdiomas, QStringLiteral("NOME_COLUNA"), {0, 0.5, 38, 4.5}, 7)
        .Font.bold = true;
    auto& min = idiomas.Detail().Add<report::Text>(QStringLiteral("DESCRICAO_MINISTERIO"), {38, 0.5, kLargura - 38, 4.5});
    min.Font.size = 8;
    // Decides row by row, since plain and hexadecimal texts come in the same list. Hexadecimal
    // digits are plain ASCII, so the change to Latin-1 loses nothing there; the other texts are
    // returned as they are.
    min.Value = [this] {
        const QString t = Q_DescricaoIdiomas.FieldByName(QStringLiteral("DESCRICAO_MINISTERIO")).AsString();
        return Q_DescricaoIdiomas.FieldByName(QStringLiteral("UNICODE")).AsInteger() == 1 ? HexParaString(t.toLatin1()) : t;
    };

    auto& dadosProduto = r.AddSubReport(QStringLiteral("DadosProduto"));
    report::Band& dp = dadosProduto.Detail();
    const struct {
        const char* rotulo;
        const char* campo;
    } esquerda[] = {{"Código Produto:", "CODIGO_PRODUTO"},
                    {"Registro SIF/DIPOA", "REGISTRO_ROTULO"},
                    {"Classificação de Peso da Peça:", "CLASSIFICACAO_PESO_PECA"},
                    {"Qtde. Peças por Caixa:", "QTDE_PECAS_CAIXA"},
                    {"GTIN-13:", "GTIM_13"},
                    {"Informações Adicionais:", "INFORMACOES_ADICIONAIS"}},
      direita[] = {{"Validade:", "DIAS_VALIDADE"},
                   {"Temp. de Conservação:", "TEMPERATURA_CONSERVACAO"},
                   {"Tipo de Embalagem Primária:", "TIPO_EMBALAGEM_PRIMARIA"},
                   {"Peso Médio por Caixa:", "PESO_MEDIO_CAIXA"},
                   {"GTIN-14:", "GTIM_14"},
                   {"Contra Marca do Cliente:", "CONTRA_MARCA_CLIENTE"}};
    // Six rows of 5 mm and 2 mm of margins, right for values of one line; the handler below works
    // the height out again for each product.
    dp.Height = 6 * 5 + 2;
    auto& molduraDados = Moldura(dp, QStringLiteral("MolduraDados"), {0, 0.5, kLargura, 6 * 5 + 1});
    const double meia = kLargura / 2;
    struct LinhaDados {
        report::Text *rotuloE, *valorE, *rotuloD, *valorD;
    };
    // Holds pointers to objects of the band, and the handler takes a copy of the vector, which
    // itself ends with this method.
    std::vector<LinhaDados> linhas;
    for (int i = 0; i < 6; ++i) {
        const double y = 1 + i * 5;
        LinhaDados l;
        l.rotuloE = &Rotulo(dp, QStringLiteral("lblE%1").arg(i), QString::fromUtf8(esquerda[i].rotulo), {1, y, 45, 4.5});
        l.valorE = &Campo(dp, QString::fromLatin1(esquerda[i].campo), P, QString::fromLatin1(esquerda[i].campo), {47, y, meia - 48, 4.5});
        l.rotuloD = &Rotulo(dp, QStringLiteral("lblD%1").arg(i), QString::fromUtf8(direita[i].rotulo), {meia + 1, y, 45, 4.5});
        l.valorD = &Campo(dp, QString::fromLatin1(direita[i].campo), P, QString::fromLatin1(direita[i].campo),
                          {meia + 47, y, meia - 48, 4.5});
        l.valorE->WordWrap = l.valorD->WordWrap = true;
        linhas.push_back(l);
    }
    auto& meio = dp.Add<report::Shape>(QStringLiteral("DivDados"), {meia, 0.5, 0, 6 * 5 + 1});
    meio.Kind = report::ShapeKind::VerticalLine;
    // A value longer than its cell (a long SIF registration, a temperature with its remarks)
    // wraps in it, and its row grows, with the frame, to hold its lines.
    dp.BeforePrint = [linhas, &molduraDados, &meio](report::Band& b, bool&) {
        // With six rows of one line, y goes from 1 to 31 and the band is 32 mm, the same as the
        // first layout. If one value takes 10.5 mm, its row adds 11 in place of 5, so y ends at 37
        // and the band at 38.
        double y = 1;
        for (const LinhaDados& l : linhas) {
            const double altura = std::max({4.5, AlturaDasLinhas(*l.valorE, l.valorE->CurrentText()),
                                            AlturaDasLinhas(*l.valorD, l.valorD->CurrentText())});
            // Every row is placed again, the first included, since the positions left by the
            // previous product may be lower or higher than this one needs.
            for (report::Text* t : {l.rotuloE, l.valorE, l.rotuloD, l.valorD}) t->Rect.moveTop(y);
            l.valorE->Rect.setHeight(altura);
            l.valorD->Rect.setHeight(altura);
            y += altura + 0.5;
        }
        // Frame and middle rule begin at 0.5, so a height of y ends them at y + 0.5, half a
        // millimetre inside the band.
        molduraDados.Rect.setHeight(y);
        meio.Rect.setHeight(y);
        b.Height = y + 1;
    };

    // 2. Standards.
    SecaoPadrao(r, QStringLiteral("Qualidade"), QStringLiteral("CARACTERÍSTICAS DA QUALIDADE"), Q_PadraoQualidade);
    SecaoPadrao(r, QStringLiteral("Microbiologico"), QStringLiteral("PADRÃO MICROBIOLÓGICO"), Q_PadraoMicrobiologico);

    // 3. Nutrition table: two sets of columns.
    auto& nut = r.AddSubReport(QStringLiteral("Nutricional"));
    nut.SetDataSet(&Q_InformacaoNutricional);
    nut.KeepTitleWithDetail = true;
    nut.Title().Height = 7;
    Titulo(nut.Title(), QStringLiteral("TituloNutricional"), QStringLiteral("INFORMAÇÃO NUTRICIONAL - PORÇÃO DE 100G (1/2 PRATO FUNDO)"), 2);
    // One half of the width is 98.65 mm, and the percentage takes what the other two columns
    // leave: 98.65 - 46 - 34 = 18.65 mm.
    const double wd = 46, wq = 34, wp = meia - wd - wq;
    nut.ColumnHeader().Height = 5;
    nut.Detail().Height = 4.5;
    // The number 1 or 2 chooses the half of the page and completes the field names, so these must
    // go on matching the suffixes in kSqlInformacaoNutricional. With five nutrients the statement
    // puts three on the left and two on the right, and the last right-hand cell prints empty in
    // its frame.
    for (int c = 0; c < 2; ++c) {
        const double x = c * meia;
        const QString n = QString::number(c + 1);
        auto& hq = Rotulo(nut.ColumnHeader(), QStringLiteral("HQuantidade") + n, QStringLiteral("Quantidade por porção"),
                          {x + wd, 0, wq, 5}, 7);
        auto& hp = Rotulo(nut.ColumnHeader(), QStringLiteral("HPercentual") + n, QStringLiteral("%VD**"), {x + wd + wq, 0, wp, 5}, 7);
        for (auto* h : {&hq, &hp}) {
            h->Alignment = Qt::AlignHCenter | Qt::AlignVCenter;
            h->Background = kSombraClara;
        }
        Moldura(nut.ColumnHeader(), QStringLiteral("HMoldura") + n, {x, 0, meia, 5});
        Campo(nut.Detail(), QStringLiteral("DESCRICAO_") + n, Q_InformacaoNutricional, QStringLiteral("DESCRICAO_") + n,
              {x + 1, 0.3, wd - 2, 4});
        auto& q = Campo(nut.Detail(), QStringLiteral("QUANTIDADE_") + n, Q_InformacaoNutricional, QStringLiteral("QUANTIDADE_") + n,
                        {x + wd, 0.3, wq, 4});
        auto& pc = Campo(nut.Detail(), QStringLiteral("PERCENTUAL_DIARIO_") + n, Q_InformacaoNutricional,
                         QStringLiteral("PERCENTUAL_DIARIO_") + n, {x + wd + wq, 0.3, wp, 4});
        q.Alignment = pc.Alignment = Qt::AlignHCenter | Qt::AlignTop;
        Moldura(nut.Detail(), QStringLiteral("Celula") + n, {x, 0, meia, 4.5});
        for (double xv : {x + wd, x + wd + wq}) {
            auto& v = nut.Detail().Add<report::Shape>(QStringLiteral("V%1").arg(xv), {xv, 0, 0, 4.5});
            v.Kind = report::ShapeKind::VerticalLine;
        }
    }
    nut.Summary().Height = 11;
    auto& nota = Rotulo(nut.Summary(), QStringLiteral("Nota1"),
                        QStringLiteral("** Valores Diários com base em uma dieta de 2.000 kcal ou 8.400 kJ. Seus valores diários "
                                       "podem ser maiores ou menores dependendo de suas necessidades energéticas."),
                        {0, 0.5, kLargura, 6.5}, 6.5, false);
    nota.WordWrap = true;
    nota.AutoStretch = true;
    Rotulo(nut.Summary(), QStringLiteral("Nota2"), QStringLiteral("** Não estabelecidos"), {0, 7, kLargura, 3.5}, 6.5, false);

    // 4. Product characteristics and photos.
    auto& car = r.AddSubReport(QStringLiteral("Caracteristicas"));
    // The heading runs from 2 to 7 mm and the framed text begins at 7.5; the two numbers must move
    // together.
    Titulo(car.Detail(), QStringLiteral("TituloCaracteristicas"), QStringLiteral("CARACTERÍSTICAS PRODUTO"), 2);
    // Takes over the band's height and BeforePrint, so anything else added to this band must fit
    // above the text.
    TextoEmMoldura(car.Detail(), QStringLiteral("CARACTERISTICA_PRODUTO"), P, QStringLiteral("CARACTERISTICA_PRODUTO"), 7.5);
    SecaoFotos(car, QStringLiteral("FotosProduto"), QStringLiteral("FOTOS"), Q_ImagensProduto);

    // 5. and 6. Packaging: text, material list (factory and R&D layouts), photos.
    auto& prim = r.AddSubReport(QStringLiteral("EmbalagemPrimaria"));
    Titulo(prim.Detail(), QStringLiteral("TituloEmbalagemPrimaria"), QStringLiteral("EMBALAGEM PRIMÁRIA"), 2);
    TextoEmMoldura(prim.Detail(), QStringLiteral("DESCRITIVO_EMBALAGEM_PRIMARIA"), P, QStringLiteral("DESCRITIVO_EMBALAGEM_PRIMARIA"), 7.5);
    // Built for every layout and hidden by SecoesDoLayout where materials are not listed. In those
    // layouts its query stays closed.
    SecaoMateriais(prim, QStringLiteral("MateriaisPrimaria"), Q_EmbalagemPrimaria);
    SecaoFotos(prim, QStringLiteral("FotosPrimaria"), QStringLiteral("FOTOS"), Q_ImagensEmbalagemPrimaria);

    auto& sec = r.AddSubReport(QStringLiteral("EmbalagemSecundaria"));
    Titulo(sec.Detail(), QStringLiteral("TituloEmbalagemSecundaria"), QStringLiteral("EMBALAGEM SECUNDÁRIA"), 2);
    TextoEmMoldura(sec.Detail(), QStringLiteral("DESCRITIVO_EMB_SECUNDARIA"), P, QStringLiteral("DESCRITIVO_EMB_SECUNDARIA"), 7.5);
    SecaoMateriais(sec, QStringLiteral("MateriaisSecundaria"), Q_EmbalagemSecundaria);
    SecaoFotos(sec, QStringLiteral("FotosSecundaria"), QStringLiteral("FOTO"), Q_ImagensEmbalagemSecundaria);

    // 7. Revisions: the rules of a row follow its description's height.
    auto& rev = r.AddSubReport(QStringLiteral("Revisoes"));
    // The query gives at least the fixed 000 row, so a visible section is not empty.
    // SecoesDoLayout shows it for the research and development layout alone.
    rev.SetDataSet(&Q_Revisao);
    rev.KeepTitleWithDetail = true;
    rev.Title().Height = 2;
    rev.ColumnHeader().Height = 5;
    auto& hr = Rotulo(rev.ColumnHeader(), QStringLiteral("HRevisao"), QStringLiteral("REVISÃO"), {0, 0, 25, 5});
    auto& hd = Rotulo(rev.ColumnHeader(), QStringLiteral("HDescritivo"), QStringLiteral("DESCRIÇÃO"), {25, 0, kLargura - 25, 5});
    for (auto* h : {&hr, &hd}) {
        h->Alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        h->Background = kSombra;
    }
    Moldura(rev.ColumnHeader(), QStringLiteral("HMolduraRevisao"), {0, 0, kLargura, 5});
    auto& vr = rev.ColumnHeader().Add<report::Shape>(QStringLiteral("HDivRevisao"), {25, 0, 0, 5});
    vr.Kind = report::ShapeKind::VerticalLine;
    report::Band& rd = rev.Detail();
    auto& numero = Campo(rd, QStringLiteral("NUMERO_REVISAO"), Q_Revisao, QStringLiteral("NUMERO_REVISAO"), {0, 0.5, 25, 4});
    numero.Alignment = Qt::AlignHCenter | Qt::AlignTop;
    auto& descritivo = rd.Add<report::Text>(QStringLiteral("DESCRITIVO"), {26.5, 0.5, kLargura - 28, 4});
    descritivo.Font.size = 8;
    descritivo.WordWrap = true;
    descritivo.AutoStretch = true;
    descritivo.Value = [this] { return Q_Revisao.FieldByName(QStringLiteral("DESCRITIVO")).AsString(); };
    // Kept so that the handler can stretch the three rules; they stand at the left edge, at the
    // division and at the right edge.
    std::vector<report::Shape*> verticais;
    for (double x : {0.0, 25.0, kLargura}) {
        auto& v = rd.Add<report::Shape>(QStringLiteral("VRevisao%1").arg(x), {x, 0, 0, 4});
        v.Kind = report::ShapeKind::VerticalLine;
        v.StretchWithBand = true;
        verticais.push_back(&v);
    }
    auto& base = rd.Add<report::Shape>(QStringLiteral("BaseRevisao"), {0, 4, kLargura, 0});
    base.Kind = report::ShapeKind::HorizontalLine;
    // Runs for each revision with Q_Revisao on its row. verticais is copied into the handler, as
    // the local vector ends here, while the text and the lower rule are referred to where they
    // stand in the band.
    rd.BeforePrint = [this, &descritivo, verticais, &base](report::Band& b, bool&) {
        // For a description of one line, 0.1667 in: the lower rule stands at 0.2167 x 25.4 = 5.50
        // mm and the band ends at 0.2267 x 25.4 = 5.76 mm. The rule thus falls inside the band,
        // and the vertical rules are as high as the band and meet those of the next row.
        const double altura = AlturaMemo(descritivo, Q_Revisao.FieldByName(QStringLiteral("DESCRITIVO")).AsString());
        descritivo.Rect.setHeight(altura * kPol);
        for (auto* v : verticais) v->Rect.setHeight((altura + 0.06) * kPol);
        base.Rect.moveTop((altura + 0.05) * kPol);
        b.Height = (altura + 0.06) * kPol;
    };

    // Group footer and page footer.
    g.Footer.Height = 14;
    Rotulo(g.Footer, QStringLiteral("lblElaboracao"), QStringLiteral("Elaboração:"), {0, 6, 22, 5}, 8);
    Campo(g.Footer, QStringLiteral("NOME_USUARIO_PD"), Q_ProdutoPrincipal, QStringLiteral("NOME_USUARIO_PD"), {22, 6, 75, 5});
    Rotulo(g.Footer, QStringLiteral("lblAprovado"), QStringLiteral("Aprovado por:"), {meia, 6, 24, 5}, 8);
    // The statement gives a name here only when the material's latest block record is of type D
    // with approval A; otherwise the field is null and the line stays blank.
    Campo(g.Footer, QStringLiteral("NOME_USUARIO_APROVA"), Q_ProdutoPrincipal, QStringLiteral("NOME_USUARIO_APROVA"),
          {meia + 24, 6, meia - 24, 5});
    Rodape(r, &usuario_);
}

// ---------------------------------------------------------------- the fiscal report

void RelatorioFichaTecnica::CriaRelatorioFiscal() {
    // A report of its own, with its own query, that prints without the sections, the group or the
    // prepared key of the main one. It shares the logo and user members, which its BeforePrint
    // fills again.
    fiscal_ = std::make_unique<report::Report>(QStringLiteral("ppReportFiscal"));
    report::Report& r = *fiscal_;
    r.Title = QStringLiteral("Produtos - Fiscal");
    r.Page.left = r.Page.right = r.Page.top = r.Page.bottom = 6.35;
    r.SetDataSet(&Q_ProdutoFiscal);
    r.BeforePrint = [this](report::Report&) {
        const auto logo = LogotipoEmpresa();
        logo_ = logo ? *logo : QImage();
        usuario_ = QStringLiteral("Usuário: ") + UsuarioBanco();
    };
    db::Query& F = Q_ProdutoFiscal;

    report::Band& t = r.TitleBand();
    t.Height = 24;
    Moldura(t, QStringLiteral("Cabecalho"), {0, 0, kLargura, 22});
    auto& logo = t.Add<report::Picture>(QStringLiteral("imgLogo"), {1.5, 1, 38, 20});
    logo.Value = [this] { return logo_; };
    logo.Center = true;
    auto& titulo = Rotulo(t, QStringLiteral("Titulo"), QStringLiteral("Produtos - Fiscal"), {42, 6, kLargura - 84, 10}, 14);
    titulo.Alignment = Qt::AlignHCenter | Qt::AlignVCenter;

    report::Band& d = r.Detail();
    // The pen's height in the band. The helpers below capture it by reference and draw at its
    // current value, so what is placed depends on the order of the calls.
    double y = 0;
    // Draws a label and its field but does not move y: the caller does, which lets two items share
    // a row. The field's name also names the object, so one field should be drawn once.
    auto linha = [&](const char* rotulo, const char* campo, double x = 0, double wl = 45, double wv = kLargura - 45,
                     const char* formato = "") {
        Rotulo(d, QStringLiteral("lbl") + QString::fromLatin1(campo), QString::fromUtf8(rotulo), {x, y, wl, 4.5}, 7.5);
        auto& v = Campo(d, QString::fromLatin1(campo), F, QString::fromLatin1(campo), {x + wl, y, wv, 4.5});
        v.DisplayFormat = QString::fromLatin1(formato);
    };
    // Takes a function and not a value, because the box is built before any product is read and is
    // asked again for each one.
    auto caixa = [&](const QString& nome, const QString& rotulo, double x, std::function<bool()> valor) {
        auto& c = d.Add<report::CheckBox>(nome, {x, y + 0.5, 3.5, 3.5});
        c.Value = std::move(valor);
        Rotulo(d, QStringLiteral("lbl") + nome, rotulo, {x + 5, y, 80, 4.5}, 7.5, false);
    };
    // Returns the test for a field that holds 1 when it is on; any other text leaves the box
    // empty. The pointer to the name is copied, not the text, so it must be a literal, as in every
    // call here.
    auto marcado = [&F](const char* campo) {
        return [&F, campo] { return F.FieldByName(QString::fromLatin1(campo)).AsString() == QLatin1String("1"); };
    };
    // Unlike the others it moves y itself, 8.5 mm in all: 2 above the heading, then its 5 mm and
    // 1.5 below.
    auto secao = [&](const QString& nome, const QString& texto) {
        y += 2;
        Titulo(d, nome, texto, y);
        y += 6.5;
    };
    linha("Produto:", "PRODUTO");
    y += 5;
    linha("Classificação Fiscal:", "CLASSIFICACAO_FISCAL");
    y += 5;
    linha("Grupo ICMS:", "GRUPO_ICMS");
    y += 6;
    caixa(QStringLiteral("ckDestacaIpi"), QStringLiteral("Destaca IPI Base de Cálculo Imposto"), 0,
          marcado("DESTACA_IPI_BASE_CALCULO_ICMS"));
    caixa(QStringLiteral("ckPisCofins"), QStringLiteral("Substituição Tributária PIS/CONFINS"), kLargura / 2,
          marcado("SUBSTITUICAO_PIS_COFINS"));
    y += 5;
    caixa(QStringLiteral("ckDescontoIcms"), QStringLiteral("Permite Desconto Diferença ICMS"), 0, marcado("DESCONTA_DIFERENCA_ICMS"));
    caixa(QStringLiteral("ckRetencao"), QStringLiteral("Substituição Tributária Retenção"), kLargura / 2, marcado("SUBSTITUICAO_RETENCAO"));
    y += 5;
    caixa(QStringLiteral("ckPapelImune"), QStringLiteral("Papel Imune"), 0, marcado("PAPEL_IMUNE"));
    y += 5;
    linha("Número RECOPI:", "NUMERO_RECOPI");
    y += 5;
    secao(QStringLiteral("TituloFaturamento"), QStringLiteral("FATURAMENTO"));
    linha("Descrição Faturamento:", "DESCRICAO_FATURAMENTO");
    y += 5;
    linha("Descrição Ministério:", "DESCRICAO_MINISTERIO");
    y += 5;
    Rotulo(d, QStringLiteral("lblTipoFrete"), QStringLiteral("Tipo de Frete:"), {0, y, 45, 4.5}, 7.5);
    // One field shown as three boxes. The letters differ, so at most one is ticked, and a value
    // outside the three ticks none. They stand at 45, 75 and 105 mm.
    const struct {
        const char* nome;
        const char* rotulo;
        const char* letra;
    } fretes[] = {{"ckCarne", "Carne", "C"}, {"ckSebo", "Sebo", "S"}, {"ckFarinha", "Farinha", "F"}};
    double xf = 45;
    for (const auto& fr : fretes) {
        // Copied to a local that the function captures by value, because fretes is gone by the
        // time the report prints.
        const QString letra = QString::fromLatin1(fr.letra);
        caixa(QString::fromLatin1(fr.nome), QString::fromLatin1(fr.rotulo), xf,
              [&F, letra] { return F.FieldByName(QStringLiteral("TIPO_FRETE")).AsString() == letra; });
        xf += 30;
    }
    y += 5;
    linha("NBM:", "NBM");
    y += 5;
    linha("Código INAC:", "CODIGO_INAC");
    y += 5;
    linha("HAM:", "HAM");
    y += 5;
    linha("Crédito Presumido:", "CREDITO_PRESUMIDO", 0, 45, 40, "#,0.00;-#,0.00");
    y += 6;
    caixa(QStringLiteral("ckComestivel"), QStringLiteral("Comestível"), 0, marcado("COMESTIVEL"));
    caixa(QStringLiteral("ckPagamentoIcms"), QStringLiteral("Utiliza Pagamento de Imposto à Vista"), 40, marcado("UTILIZA_PAGAMENTO_ICMS"));
    caixa(QStringLiteral("ckPrincipal"), QStringLiteral("Principal"), 120, marcado("PRINCIPAL"));
    y += 5;
    secao(QStringLiteral("TituloEfd"), QStringLiteral("EFD"));
    linha("Tipo:", "TIPO_EFD");
    y += 5;
    linha("Gênero", "GENERO_EFD");
    y += 5;
    linha("Classificação:", "CLASSIFICACAO_EFD");
    y += 5;
    linha("Código EX:", "CODIGO_EX_IPI");
    y += 5;
    linha("Código do Serviço:", "CODIGO_LST");
    y += 5;
    linha("Alíquota ICMS:", "ALIQUOTA_ICMS_INTERNO", 0, 45, 40, "0.00 %");
    y += 5;
    secao(QStringLiteral("TituloCombustivel"), QStringLiteral("COMBUSTÍVEL"));
    linha("Código ANP:", "CODIGO_PRODUTO_ANP");
    y += 5;
    linha("Descrição ANP:", "DESCRICAO_PRODUTO_ANP");
    y += 5;
    linha("Percentual de Gás Natural p/ GLP:", "ANP_PERCENTUAL_MIXGN", 0, 50, kLargura - 50);
    y += 6;
    // Set last, when y holds the sum of all the rows; a row added below this point would fall
    // outside the band.
    d.Height = y;

    // The pending fiscal changes of the product.
    auto& alt = r.AddSubReport(QStringLiteral("Alteracoes"));
    alt.SetDataSet(&Q_ProdutoFiscalLog);
    alt.KeepTitleWithDetail = true;
    // Runs when the section is about to read its rows, with the fiscal query on the product being
    // printed. If PrimeiraViagem sent this read, the Open takes the kept result, provided the logo
    // has been collected before it; otherwise it goes to the server.
    alt.BeforeOpen = [this] {
        Q_ProdutoFiscalLog.Close();
        Q_ProdutoFiscalLog.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value =
            Q_ProdutoFiscal.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value();
        Q_ProdutoFiscalLog.Open();
    };
    alt.Title().Height = 7;
    Titulo(alt.Title(), QStringLiteral("TituloAlteracoes"), QStringLiteral("ALTERAÇÕES"), 2);
    alt.ColumnHeader().Height = 5;
    Rotulo(alt.ColumnHeader(), QStringLiteral("HDescricao"), QStringLiteral("Descrição"), {1, 0.5, 125, 4});
    Rotulo(alt.ColumnHeader(), QStringLiteral("HUsuario"), QStringLiteral("Usuário"), {127, 0.5, 35, 4});
    Rotulo(alt.ColumnHeader(), QStringLiteral("HData"), QStringLiteral("Data"), {163, 0.5, kLargura - 163, 4});
    report::Band& ad = alt.Detail();
    auto& texto = ad.Add<report::Text>(QStringLiteral("DESCRITIVO"), {1, 0.3, 125, 4});
    texto.Font.size = 8;
    texto.WordWrap = true;
    texto.AutoStretch = true;
    texto.Value = [this] { return Q_ProdutoFiscalLog.FieldByName(QStringLiteral("DESCRITIVO")).AsString(); };
    Campo(ad, QStringLiteral("USUARIO_ALTERACAO"), Q_ProdutoFiscalLog, QStringLiteral("USUARIO_ALTERACAO"), {127, 0.3, 35, 4});
    Campo(ad, QStringLiteral("DATA_ALTERACAO"), Q_ProdutoFiscalLog, QStringLiteral("DATA_ALTERACAO"), {163, 0.3, kLargura - 163, 4})
        .DisplayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
    // A text of one line takes 0.1667 x 25.4 = 4.23 mm and the band 4.83: the extra 0.6 covers the
    // 0.3 mm above the text and as much below.
    ad.BeforePrint = [this, &texto](report::Band& b, bool&) {
        const double altura = AlturaMemo(texto, Q_ProdutoFiscalLog.FieldByName(QStringLiteral("DESCRITIVO")).AsString());
        texto.Rect.setHeight(altura * kPol);
        b.Height = altura * kPol + 0.6;
    };
    Rodape(r, &usuario_);
}

// ---------------------------------------------------------------- runs

report::Report& RelatorioFichaTecnica::Abre(const QVariant& sequencial, const QString& letra) {
    // Stays set after the return, unlike in PreparaPDF, because the caller prints later and the
    // product header asks for the layout then. The report returned belongs to this object. A
    // product not found raises nothing here and the report simply has no rows.
    tipoRelatorio = letra;
    if (letra != QLatin1String("I")) {
        AbrePrincipal(sequencial);
        return *relatorio_;
    }
    AbreFiscal(sequencial);
    return *fiscal_;
}

// Reads, lays out and writes; an exception from any of the three passes to the caller. The file
// goes when the process's folder is removed, so a caller that wants to keep it must copy it.
QString RelatorioFichaTecnica::gerarPDF(const QVariant& pSequencialProduto, TLayoutType layout) {
    const PaginasPDF pdf = PreparaPDF(pSequencialProduto, layout);
    // The folder is the process's own and the file is read back at once (attached, shown).
    report::WritePdf(*pdf.paginas, pdf.arquivo, report::PdfFile::Scratch);
    return pdf.arquivo;
}

// Does everything but the writing and returns the finished pages with the path meant for them, so
// that a caller can write them when it suits. The guards declared along the way undo the state of
// this run in reverse order, on success and on exceptions alike.
RelatorioFichaTecnica::PaginasPDF RelatorioFichaTecnica::PreparaPDF(const QVariant& pSequencialProduto,
                                                                    TLayoutType layout) {
    const QString letra = Letra(layout);
    report::Report* r = nullptr;
    // The layout is in force for this run only.
    const QString anterior = tipoRelatorio;
    // The object may be in use for a preview with another letter, which must find its own layout
    // again.
    orvex::ScopeExit volta([this, anterior] { tipoRelatorio = anterior; });
    // What was read ahead and not taken (the logo, a product not found) goes no further.
    db::Database* banco = Q_ProdutoPrincipal.GetDatabase();
    orvex::ScopeExit esqueceAdiante([banco] {
        if (banco) banco->ForgetAhead();
    });
    // The reads of the first round trip together, unless a caller sent them ahead with its own,
    // and with them the session's constants the report prints (the login, the server's clock)
    // when they are not kept yet. With no company to guess the product's read from (no statement
    // saw one, no hand-over gave one), the constants go first, alone, and their round trip tells it.
    if (banco && banco->KeptAhead() == 0) {
        // The constants are the shared session's (Data_Base), which the report's queries use.
        const bool daSessao = banco == db::Database::Find(QStringLiteral("Data_Base"));
        std::vector<db::Database::Statement> primeira;
        bool pronta = PrimeiraViagem(pSequencialProduto, layout, primeira);
        // The second attempt is worthwhile only on the shared session, where reading the constants
        // also tells the company. On another connection the run goes on without reading ahead.
        if (!pronta && daSessao) {
            LeConstantesSessao();
            primeira.clear();
            pronta = PrimeiraViagem(pSequencialProduto, layout, primeira);
        }
        // A single statement gains nothing from being sent ahead, so it is left to its own Open.
        if (pronta && primeira.size() > 1) {
            // On the shared session the constants lead and the report's statements travel behind
            // them in the same round trip. Elsewhere the statements go alone, and Keep holds the
            // results for the Open calls that follow.
            if (daSessao)
                LeConstantesSessao({}, primeira);
            else
                db::Pipeline(*banco, primeira).Keep().Send();
        }
    }
    if (layout == ltFiscal) {
        // Both branches check for a product at once, so that an unknown key gives an error naming
        // it and not a PDF without content.
        AbreFiscal(pSequencialProduto);
        if (Q_ProdutoFiscal.IsEmpty())
            throw orvex::Exception(QStringLiteral("Produto %1 não localizado.").arg(SeqTexto(pSequencialProduto)));
        r = fiscal_.get();
    } else {
        // Needed before the print, since the group header prepares any further product with
        // tipoRelatorio and not with the local letter.
        tipoRelatorio = letra;
        AbrePrincipal(pSequencialProduto);
        if (Q_ProdutoPrincipal.IsEmpty())
            throw orvex::Exception(QStringLiteral("Produto %1 não localizado.").arg(SeqTexto(pSequencialProduto)));
        // In force only while PreparaLayout runs, and the guard below withdraws it even if that
        // fails. Set outside a PDF run, it would bring a logo that nobody later forgets.
        logoAdiante_ = true;
        orvex::ScopeExit semLogo([this] { logoAdiante_ = false; });
        PreparaLayout(letra);
        r = relatorio_.get();
    }
    // The sections stay as prepared here while the report prints: the product's group does not
    // read them again (another product's group, should the list hold one, prepares its own).
    secoesPreparadas_ = layout != ltFiscal;
    // Takes the key from the query, not from the argument, because the group header compares it
    // with that same field; a key of another type might not compare equal.
    if (secoesPreparadas_) preparado_ = Q_ProdutoPrincipal.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value();
    // Must last until the pages are laid out. Afterwards the next print has to read its sections
    // anew, as the queries may by then hold another product.
    orvex::ScopeExit esquece([this] {
        secoesPreparadas_ = false;
        preparado_ = QVariant();
    });
    const QString pasta = PastaTemporaria();
    // Tested before the layout, so that a missing folder is reported without first building pages
    // that could not be written.
    if (pasta.isEmpty()) throw report::ReportError(QStringLiteral("Não foi possível criar a pasta temporária do PDF."));
    // Key 1234 gives Produto1234.pdf. The layout is not part of the name, so a later sheet of the
    // same product in this process has the same path.
    const QString arquivo = pasta + QStringLiteral("Produto") + SeqTexto(pSequencialProduto) + QStringLiteral(".pdf");
    // Prepare runs while the guards above still stand, so the print finds the layout, the prepared
    // sections and the logo kept ahead. They are released only once the pages are in the result.
    return {r->Prepare(), arquivo};
}
