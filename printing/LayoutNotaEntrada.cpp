/*
 * Prints an incoming invoice on a form with fixed positions: builds the SQL texts, runs them for
 * one sequential number, places the values at the rows and columns of a TLayoutPagina and marks
 * the invoice as printed. The statement builders and the placing functions meet through the column
 * aliases, so an alias renamed in a SELECT must be renamed where it is read. ImprimePagina drives
 * the flow: layout, printer and header are checked before a job is opened, and the steps then run
 * under ComTrabalhoAberto, which drops the job when one fails. The mark, which also commits the
 * session, comes last, after Fechar.
 */
#include "printing/LayoutNotaEntrada.h"

#include <cmath>

#include "app/Application.h"
#include "core/Exceptions.h"
#include "core/FormatFloat.h"
#include "core/FormatSettings.h"
#include "db/Database.h"
#include "db/Query.h"
#include "printing/TExtenso.h"
#include "U_ORVEX.h"

namespace orvex::nota {

// ---------------------------------------------------------------- statements

QString TextoEmpresaDaNota(const QString& primeiraLinha) {
    // The parameter here is :nota_entrada, not the :SEQUENCIAL_NOTA_ENTRADA that AbreConsulta
    // binds by default. EmpresaDaNota passes that name, so the two must change together. The
    // caller's first line has to select codigo_empresa, which is read by name.
    return primeiraLinha + QStringLiteral("\n"
                                          "   FROM orvex_mat.nota_entrada\n"
                                          "  WHERE sequencial_nota_entrada = :nota_entrada");
}

namespace {

// The header of families (a) and (b): with the hour and the invoice's client, or without
// the hour and with the invoice's supplier.
QString TextoCabecalho(const QString& prg, bool recuo, bool fornecedor) {
    // `prg` goes in right after SELECT with a blank behind it; when it is empty both are left out,
    // so no double blank appears. The text is assembled in pieces because the client and supplier
    // forms differ by a column, a table and its join conditions.
    QString texto = QStringLiteral("SELECT ") + (prg.isEmpty() ? QString() : prg + QLatin1Char(' ')) +
                    QStringLiteral(R"(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA,
       NOTA_ENTRADA.NOTA_ENTRADA,
       NOTA_ENTRADA.CODIGO_FORNECEDOR,
       NOTA_ENTRADA.CODIGO_EMPRESA,
       NOTA_ENTRADA.ESPECIE,
       NOTA_ENTRADA.SERIE,
       TO_CHAR(NOTA_ENTRADA.DATA_EMISSAO,'DD/MM/YYYY') DATA_EMISSAO,
       TO_CHAR(NOTA_ENTRADA.DATA_ENTRADA,'DD/MM/YYYY') DATA_ENTRADA,
)");
    // The supplier form has no HORA_ENTRADA, so a layout using it must leave its `hora` position
    // at row 0, or ColocaCabecalho would read a column the query does not return.
    if (!fornecedor) texto += QStringLiteral("       TO_CHAR(SYSDATE(),'HH24:MI:SS') HORA_ENTRADA, \n");
    // The rural property's registration, address, district and postal code win over the entity's,
    // which fill in when the property gives null. TRANSLATE keeps the digits of CGC_FORNECEDOR and
    // drops ".", "-" and "/", which have no counterpart in its third argument. A carrier without a
    // name is written 'O Mesmo', and TIPO_FRETE is 1 for the carrier named 'PROPRIO' and 2
    // otherwise, a missing carrier included.
    texto += QStringLiteral(R"(       NOTA_ENTRADA.TOTAL_PRODUTOS,
       NOTA_ENTRADA.VALOR_TOTAL,
       NOTA_ENTRADA.FRETE,
       NOTA_ENTRADA.OBSERVACOES,
       NOTA_ENTRADA.DESCONTOS DESCONTO,
       NOTA_ENTRADA.DESPESAS_ACESSORIAS,
       NOTA_ENTRADA.USO_INTERNO,
       /*FORNECEDOR*/
       E.TIPO_ENTIDADE TIPO_PESSOA,
       E.ID_ENTIDADE,
       TO_CHAR(E.CODIGO_ENTIDADE, '00000000') ||' - '|| E.NOME RAZAO_SOCIAL_FORNECEDOR,
       TRANSLATE(E.CPF_CNPJ,'0123456789.-/','0123456789') CGC_FORNECEDOR,
       NVL(PR.INSCRICAO_PRODUTOR, E.RG_INSCRICAO) IE_FORNECEDOR,
       NVL(PR.DESCRICAO::TEXT, CONCAT(E.ENDERECO, ' ', E.NUMERO)) ENDERECO_FORNECEDOR,
       NVL(PR.BAIRRO, E.BAIRRO) BAIRRO_FORNECEDOR,
       NVL(C.DESCRICAO, E.CIDADE) CIDADE_FORNECEDOR,
       NVL(PR.CEP, E.CEP) CEP_FORNECEDOR,
       E.FONE FONE_FORNECEDOR,
       NVL(C.UF, E.UF) UF_FORNECEDOR,
       E.REGIME_ESPECIAL,
       /*EMPRESA*/
       EMPRESA.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
       SUBSTR(CATEGORIA_NOTA_ENTRADA.DESCRICAO,1,40) NOME_CATEGORIA,
       CATEGORIA_NOTA_ENTRADA.FRETE EH_FRETE,
       /*TRANSPORTADORA*/
       DECODE(TRANSPORTADORA.RAZAO_SOCIAL,NULL,'O Mesmo', TRANSPORTADORA.RAZAO_SOCIAL) RAZAO_SOCIAL_TRANSPORTADORA,
       TRANSPORTADORA.CGC CGC_TRANSPORTADORA,
       TRANSPORTADORA.INSCRICAO_ESTADUAL IE_TRANSPORTADORA,
       CONCAT(TRANSPORTADORA.ENDERECO, ' ', TRANSPORTADORA.NUMERO) ENDERECO_TRANSPORTADORA,
       TRANSPORTADORA.BAIRRO BAIRRO_TRANSPORTADORA,
       TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA,
       TRANSPORTADORA.UF UF_TRANSPORTADORA,
       (select sum(quantidade_und) from orvex_mat.item_entrada where sequencial_nota_entrada = nota_entrada.sequencial_nota_entrada ) QUANTIDADE_VOLUMES,
       DECODE(TRANSPORTADORA.PLACA_VEICULO,NULL,DECODE(NOTA_ENTRADA.PLACA_VEICULO,NULL,'DVS', NOTA_ENTRADA.PLACA_VEICULO),TRANSPORTADORA.PLACA_VEICULO) PLACA_CAMINHAO,
       NOTA_ENTRADA.ESPECIE_VOLUMES,
       NOTA_ENTRADA.PESO_BRUTO,
       NOTA_ENTRADA.PESO_LIQUIDO,
       DECODE(TRANSPORTADORA.RAZAO_SOCIAL,'PROPRIO', 1, 2) TIPO_FRETE,
       ORVEX_MAT.F_NATUREZA_OPERACAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO,
       NATUREZA_OPERACAO.NOME DESCRICAO_NATUREZA_OPERACAO,
       ORVEX_MAT.F_BASE_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) BASE_CALCULO_ICMS,
       ORVEX_MAT.F_VALOR_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_ICMS,
       ORVEX_MAT.F_VALOR_IPI(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_IPI
)");
    // The outer joins of the invoice go first, as joins of NOTA_ENTRADA; the inner joins
    // stay in the list and the WHERE clause.
    const QStringList resto = {
        QStringLiteral(" FROM ORVEX_MAT.NOTA_ENTRADA"),
        QStringLiteral("      LEFT JOIN ORVEX_PEC.PROPRIEDADE_RURAL PR ON NOTA_ENTRADA.ID_PROPRIEDADE_RURAL = PR.ID_PROPRIEDADE_RURAL"),
        QStringLiteral("      LEFT JOIN ORVEX_FIN.CEP ON PR.CEP = CEP.CEP"),
        QStringLiteral("      LEFT JOIN ORVEX_FIN.CIDADE C ON CEP.CODIGO_CIDADE = C.ID_CIDADE"),
        QStringLiteral("      LEFT JOIN ORVEX_VEN.TRANSPORTADORA ON NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA = TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA"),
        QStringLiteral("      LEFT JOIN ORVEX_MAT.NATUREZA_OPERACAO ON NATUREZA_OPERACAO.CODIGO_NATUREZA_OPERACAO = ORVEX_MAT.NATUREZA_DEVOLUCAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA),"),
        QStringLiteral("      ORVEX_FIS.EMPRESA,"),
        QStringLiteral("      ORVEX_MAT.CATEGORIA_NOTA_ENTRADA,"),
        QStringLiteral("      ORVEX_VEN.ENTIDADE E,"),
        fornecedor ? QStringLiteral("      ORVEX_MAT.FORNECEDOR F") : QStringLiteral("      ORVEX_FIN.CLIENTE CL"),
        QStringLiteral("WHERE EMPRESA.CODIGO_EMPRESA = NOTA_ENTRADA.CODIGO_EMPRESA"),
        QStringLiteral("  AND CATEGORIA_NOTA_ENTRADA.SEQUENCIAL_CATEGORIA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_CATEGORIA_ENTRADA"),
        fornecedor ? QStringLiteral("  AND NOTA_ENTRADA.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR")
                   : QStringLiteral("  AND NOTA_ENTRADA.CODIGO_CLIENTE = CL.CODIGO_CLIENTE"),
        fornecedor ? QStringLiteral("  AND F.ID_ENTIDADE = E.ID_ENTIDADE") : QStringLiteral("  AND CL.ID_ENTIDADE = E.ID_ENTIDADE"),
        QStringLiteral("  AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
    };
    // Each piece ends in its own line break, which keeps the joins and conditions apart. The order
    // of the list matters: the LEFT JOINs must stay ahead of the first comma, since their ON
    // clauses refer to NOTA_ENTRADA and a join after a comma could not see it.
    for (const QString& linha : resto) texto += (recuo ? QStringLiteral(" ") : QString()) + linha + QLatin1Char('\n');
    return texto;
}

}  // namespace

// The last argument picks the partner: false joins CLIENTE through CODIGO_CLIENTE and adds the
// hour, true joins FORNECEDOR through CODIGO_FORNECEDOR. An invoice lacking the chosen partner
// gives no row, as those joins are inner ones.
QString TextoCabecalhoCliente(const QString& prg, bool recuo) { return TextoCabecalho(prg, recuo, false); }
QString TextoCabecalhoFornecedor(const QString& prg, bool recuo) { return TextoCabecalho(prg, recuo, true); }

// The due date comes back as DD/MM/YYYY text, ready to place, while VALOR stays a number for the
// layout's callback to format. An invoice without titles of this species gives an empty result,
// and ImprimePagina then skips the callback.
QString TextoTitulosPagar(const QString& prg) {
    return QStringLiteral("SELECT ") + (prg.isEmpty() ? QString() : prg + QLatin1Char(' ')) +
           QStringLiteral(R"(TITULO_PAGAR.NUMERO_TITULO,
       TO_CHAR(TITULO_PAGAR.DATA_VENCIMENTO, 'DD/MM/YYYY') DATA_VENCIMENTO,
       TITULO_PAGAR.VALOR
  FROM ORVEX_FIN.TITULO_PAGAR, ORVEX_MAT.NOTA_ENTRADA, ORVEX_FIN.ESPECIE_TITULO
 WHERE TITULO_PAGAR.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA
   AND TITULO_PAGAR.SEQUENCIAL_ESPECIE_TITULO = ESPECIE_TITULO.SEQUENCIAL_ESPECIE_TITULO
   AND ESPECIE_TITULO.CODIGO_ESPECIE = 'TIT'
   AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
)");
}

// `prg` is put in without a test for empty, followed by a blank. The item's own DETALHES replaces
// the material's name when it is not null. The classification is an outer join, so an item whose
// material has none still prints. CODIGO_CLASSIFICACAO is not selected here: a layout that sets
// colClassificacao needs TextoItensPorProduto.
QString TextoItens(const QString& prg) {
    return QStringLiteral("SELECT ") + prg + QStringLiteral(R"( I.QUANTIDADE_UND,
       I.UNIDADE_ENTRADA,
       I.VALOR_UNITARIO_ITEM VALOR_UNITARIO,
       I.VALOR_TOTAL,
       M.CODIGO_MATERIAL,
       DECODE(I.DETALHES,NULL,M.NOME,I.DETALHES) DESCRICAO,
       C.CODIGO_NCM,
       I.CODIGO_SITUACAO_TRIBUTARIA,
       0 DESCONTO,
       I.ICMS ALIQUOTA_ICMS
  FROM ORVEX_MAT.ITEM_ENTRADA I,
       ORVEX_MAT.MATERIAL M
       LEFT JOIN ORVEX_FIS.CLASSIFICACAO_FISCAL C ON C.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL 
 WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL
   AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
 ORDER BY M.NOME
)");
}

QString TextoItensPorProduto(const QString& prg, TAreaItens area) {
    const bool todos = area == TAreaItens::Todos, servicos = area == TAreaItens::Servicos;
    return QStringLiteral("SELECT ") + prg + QStringLiteral(R"( I.QUANTIDADE_UND,
       I.UNIDADE_ENTRADA,
       I.VALOR_UNITARIO_ITEM VALOR_UNITARIO,
       I.VALOR_TOTAL,
       M.CODIGO_MATERIAL,
)") + (todos ? QString() : QStringLiteral("       M.TIPO_MATERIAL,\n")) +
           (servicos ? QStringLiteral("       M.NOME DESCRICAO,\n")
                     : QStringLiteral("       DECODE(I.DETALHES,NULL,M.NOME,I.DETALHES) DESCRICAO,\n")) +
           QStringLiteral(R"(       C.CODIGO_NCM,
       C.CODIGO_CLASSIFICACAO,
       I.CODIGO_SITUACAO_TRIBUTARIA,
       0 DESCONTO,
       I.ICMS ALIQUOTA_ICMS
  FROM ORVEX_MAT.ITEM_ENTRADA I,
       ORVEX_MAT.MATERIAL M
       LEFT JOIN ORVEX_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL
       LEFT JOIN ORVEX_FIS.CLASSIFICACAO_FISCAL C ON C.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL 
 WHERE M.CODIGO_MATERIAL             = I.CODIGO_MATERIAL
   AND I.SEQUENCIAL_NOTA_ENTRADA     = :SEQUENCIAL_NOTA_ENTRADA
)") + (todos      ? QString()
                  : servicos ? QStringLiteral("   AND M.TIPO_MATERIAL               = 'S' \n")
                             : QStringLiteral("   AND M.TIPO_MATERIAL               IN ('P','M') \n")) +
           QStringLiteral(" ORDER BY M.NOME\n");
}

QString TextoMarcaImpressa(const QString& prg) {
    // The server's routine sets the mark (no login writes it); a row for the invoice it marked.
    return QStringLiteral(" SELECT ") + (prg.isEmpty() ? QString() : prg + QLatin1Char(' ')) +
           QStringLiteral("* FROM ORVEX_MAT.MARCA_NOTA_IMPRESSA(:SEQUENCIAL_NOTA_ENTRADA) \n");
}

// The caller owns the open query, and an empty result is no error here: it shows as Eof, which the
// callers test. `parametro` must be the name used in `sql`, without the colon.
std::unique_ptr<db::Query> AbreConsulta(const QString& sql, double sequencial, const QString& parametro) {
    auto q = std::make_unique<db::Query>();
    q->SQL.SetText(sql);
    q->ParamByName(parametro).SetAsFloat(sequencial);
    q->Open();
    q->First();
    return q;
}

int EmpresaDaNota(double sequencial, const QString& sql) {
    // The look-up text names its parameter differently from the other statements, so the default
    // of AbreConsulta would not match.
    auto q = AbreConsulta(sql, sequencial, QStringLiteral("nota_entrada"));
    return q->Eof() ? 0 : q->FieldByName(QStringLiteral("codigo_empresa")).AsInteger();
}

// The commit comes before the row count is tested, so other work pending on the session is
// committed even when no row was marked and the abort follows. A failure inside ExecSQL leaves
// before the commit. ImprimePagina calls this after Fechar, so the warning appears when the job
// has already been closed.
void MarcaImpressa(double sequencial, const QString& sql) {
    db::Query q;
    q.SQL.SetText(sql);
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(sequencial);
    q.ExecSQL();
    // The block commits the session: also what else is pending on it.
    if (db::Database* base = q.GetDatabase(); base && base->InTransaction()) base->Commit();
    // No row marked: the invoice is gone, and nothing may say it was printed.
    if (q.RowsAffected() == 0) {
        app::MessageBox(QStringLiteral("A Nota Fiscal foi excluída por outro usuário durante a impressão: ela não foi "
                                       "marcada como impressa."),
                        QStringLiteral(".:: Advertência ::."), app::MB_OK | app::MB_ICONWARNING);
        Abort();
    }
}

// ---------------------------------------------------------------- formats

QString NumeroNota(const db::Field& campo) { return FormatFloat(QStringLiteral("000000"), campo.AsFloat()); }
QString Valor(double v) { return FormatFloat(QStringLiteral("###,###,##0.00"), v); }
// A short value gets leading blanks so that the decimals line up down a column: 1234.5 written as
// 1.234,50 has 8 characters and takes two blanks.
QString Valor10(double v) { return AlinhaDireita(Valor(v), 10); }
QString Quantidade(double v) {
    // "00#.###" asks for three integer digits: every placeholder after the first '0' is a
    // forced digit. Pad in case the formatter counts only the zeros.
    QString s = FormatFloat(QStringLiteral("00#.###"), v);
    // The zeros go in after a minus sign, not before it: "-05" has two integer digits from index 1
    // and becomes "-005".
    const qsizetype inicio = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype fim = s.indexOf(Formats().DecimalSeparator);
    // Without a decimal separator the whole rest of the text is the integer part: "12" becomes
    // "012", and "05,5" becomes "005,5". Text that already has three or more integer digits is
    // left alone.
    if (fim < 0) fim = s.size();
    if (fim - inicio < 3) s.insert(inicio, QString(3 - (fim - inicio), QLatin1Char('0')));
    return s;
}
QString Aliquota(double v) { return FormatFloat(QStringLiteral("#0.0"), v); }

// Fourteen digits such as 12345678000195 give 12.345.678/0001-95, and eleven such as 12345678901
// give 123.456.789-01. An empty value gives "..-", as the separators are added regardless. The
// header query strips the supplier's number already but returns the carrier's as stored, so the
// removal here matters for CGC_TRANSPORTADORA.
QString MascaraCgc(const QString& valor) {
    // A value stored with its own separators is masked by its digits, as one stored without.
    QString v = valor;
    v.remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('/'));
    // The length is tested after the separators are gone; a CPF stored as 123.456.789-01 has 14
    // characters and would otherwise be cut as a CNPJ.
    if (v.size() > 11)
        return v.mid(0, 2) + QLatin1Char('.') + v.mid(2, 3) + QLatin1Char('.') + v.mid(5, 3) + QLatin1Char('/') +
               v.mid(8, 4) + QLatin1Char('-') + v.mid(12, 2);
    return v.mid(0, 3) + QLatin1Char('.') + v.mid(3, 3) + QLatin1Char('.') + v.mid(6, 3) + QLatin1Char('-') + v.mid(9, 2);
}

// The list has exactly `quantidade` pieces, whatever the length of the text: 100 characters at
// width 80 in 3 pieces give 80, 20 and none, so callers skip the empty ones. Text beyond largura *
// quantidade is left out, and the cut falls by position, even inside a word.
QStringList Fatias(const QString& texto, int largura, int quantidade) {
    QStringList r;
    for (int i = 0; i < quantidade; ++i) r << texto.mid(qsizetype(i) * largura, largura);
    return r;
}

// ---------------------------------------------------------------- job rules

void SetupUmaVezPorTag(TRDprint& impressora) {
    // A Tag already different from 0 suppresses the dialog. The Tag is set after Setup returns, so
    // if Setup throws, the next print shows the dialog again.
    if (impressora.Tag == 0) {
        impressora.Setup();
        impressora.Tag = 1;
    }
}

// Called from the steps of an open job, the abort passes through ComTrabalhoAberto, which drops
// the job, and the invoice stays unmarked because the marking step is not reached.
void LimiteDeItensExcedido() {
    app::MessageDlg(QStringLiteral("A nota possui mais itens que o permitido!"), app::MsgType::Information, app::mbOK);
    Abort();
}

void ColocaLinhasObservacao(TRDprint& impressora, int linha, int coluna, const QStringList& linhas) {
    // The open job's own row count decides; the printer's setting stands in when no job is open.
    // The last row itself still prints: with 66 rows, five lines from row 64 fill 64 to 66 and
    // leave two over, which are counted if they hold text. Blank lines that do not fit are not
    // reported.
    const int ultima = impressora.TrabalhoAberto() ? impressora.TrabalhoAberto()->Linhas : impressora.TamanhoQteLinhas;
    int fora = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        if (linha + i <= ultima)
            impressora.Imp(linha + i, coluna, linhas[i]);
        else if (!TiraBrancosEControles(linhas[i]).isEmpty())
            ++fora;
    }
    if (fora == 1)
        app::MessageDlg(QStringLiteral("1 linha das observações não coube no formulário e não foi impressa."),
                        app::MsgType::Information, app::mbOK);
    else if (fora > 1)
        app::MessageDlg(QStringLiteral("%1 linhas das observações não couberam no formulário e não foram impressas.").arg(fora),
                        app::MsgType::Information, app::mbOK);
}

void AbreTrabalho(TRDprint& impressora) {
    // The test covers the whole process, not just this component. It runs outside
    // ComTrabalhoAberto on purpose of order: a refusal raised inside it would call Abortar and
    // could drop the job that must stay open.
    if (TRDprint::AlgumTrabalhoAberto()) {
        app::MessageDlg(QStringLiteral("Já existe um trabalho de impressão aberto. A nota não foi impressa nem marcada "
                                       "como impressa: conclua ou cancele o trabalho aberto e imprima novamente."),
                        app::MsgType::Warning, app::mbOK);
        Abort();
    }
    impressora.Abrir();
}

// The catch takes in the silent abort as well as real errors, and the bare `throw` passes the same
// exception on with its type, so the caller can still tell them apart. A failure of MarcaImpressa
// also arrives here, so Abortar has to cope with a job that Fechar has already closed.
void ComTrabalhoAberto(TRDprint& impressora, const std::function<void()>& passos) {
    try {
        passos();
    } catch (...) {
        impressora.Abortar();
        throw;
    }
}

void ImprimeSeHouverNota(TRDprint& impressora, db::Query& cabecalho, const std::function<void()>& passos) {
    // The empty header is tested first, so a missing invoice leaves no job behind. AbreTrabalho
    // stays outside ComTrabalhoAberto, which is meant for a job this print has opened itself.
    if (cabecalho.Eof()) NotaNaoEncontrada();
    AbreTrabalho(impressora);
    ComTrabalhoAberto(impressora, passos);
}

// Turns the host's pointer into a reference once, so the rest of a layout needs no null test.
// ImprimePagina calls it before it runs a query.
TRDprint& Impressora(TRDprint* impressora) {
    if (!impressora) throw Exception(QStringLiteral("Nenhuma impressora foi informada para a impressão da nota."));
    return *impressora;
}

void NotaNaoEncontrada() {
    app::MessageBox(QStringLiteral("Nota Fiscal não encontrada para impressão."), QStringLiteral(".:: Advertência ::."),
                    app::MB_OK | app::MB_ICONWARNING);
    Abort();
}

void ConfereImpressao(double sequencial) {
    const db::Database* base = db::Database::Find(QStringLiteral("Data_Base"));
    // The session must be registered, connected and not the module's own; the check precedes the
    // one on the number, so a missing session is reported as such and not as an invoice that was
    // not found.
    if (!base || !base->Connected() || base->OwnsConnection())
        throw Exception(QStringLiteral("A impressão precisa da sessão de banco de dados do sistema, que ainda não foi "
                                       "entregue ao módulo (DBSync). Nada foi impresso."));
    // Beyond 2^53 a double no longer holds every whole number.
    if (!std::isfinite(sequencial) || sequencial < 1 || sequencial > 9007199254740992.0 ||
        std::floor(sequencial) != sequencial)
        NotaNaoEncontrada();
}

// ---------------------------------------------------------------- single-page layouts

namespace {

// A position of row 0 is dropped here, but the caller has already built the text by then. An
// unused position therefore still needs its column in the query, unless the caller tests Usada()
// first.
void Coloca(TRDprint& rd, const TPos& p, const QString& texto) {
    if (!p.Usada()) return;
    if (p.estilo)
        rd.ImpF(p.linha, p.coluna, texto, p.estilo);
    else
        rd.Imp(p.linha, p.coluna, texto);
}

QString Texto(db::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsString(); }
double Numero(db::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsFloat(); }

}  // namespace

// The texts are read before Coloca looks at the position, so the header statement must return
// these columns even for a form that prints few of them. The number and the hour are the
// exceptions: they are read only when their position is in use.
void ColocaCabecalho(const TLayoutPagina& l, TRDprint& rd, db::Query& cab) {
    Coloca(rd, l.xx, QStringLiteral("XX"));
    if (l.numero.Usada()) Coloca(rd, l.numero, NumeroNota(cab.FieldByName(QStringLiteral("NOTA_ENTRADA"))));
    Coloca(rd, l.naturezaDescricao, Texto(cab, "DESCRICAO_NATUREZA_OPERACAO").left(40));
    Coloca(rd, l.naturezaCodigo, Texto(cab, "CODIGO_NATUREZA_OPERACAO"));
    Coloca(rd, l.razaoSocial, Texto(cab, "RAZAO_SOCIAL_FORNECEDOR"));
    Coloca(rd, l.cgc, MascaraCgc(Texto(cab, "CGC_FORNECEDOR")));
    Coloca(rd, l.dataEmissao, Texto(cab, "DATA_EMISSAO"));
    Coloca(rd, l.endereco, Texto(cab, "ENDERECO_FORNECEDOR"));
    Coloca(rd, l.bairro, Texto(cab, "BAIRRO_FORNECEDOR"));
    Coloca(rd, l.cep, Texto(cab, "CEP_FORNECEDOR"));
    Coloca(rd, l.dataEntrada, Texto(cab, "DATA_ENTRADA"));
    Coloca(rd, l.cidade, Texto(cab, "CIDADE_FORNECEDOR"));
    Coloca(rd, l.fone, Texto(cab, "FONE_FORNECEDOR"));
    Coloca(rd, l.uf, Texto(cab, "UF_FORNECEDOR"));
    Coloca(rd, l.ie, Texto(cab, "IE_FORNECEDOR"));
    if (l.hora.Usada()) Coloca(rd, l.hora, Texto(cab, "HORA_ENTRADA"));  // not selected by every header
}

// The classification and the tax situation are read only when their column is set, because not
// every item statement selects the classification code. The other columns have no such switch. A
// quantity, price, total or rate of 0 or less leaves its cell blank instead of printing zeros.
void ColocaItem(const TLayoutPagina& l, TRDprint& rd, int linha, db::Query& itens) {
    rd.Imp(linha, l.colCodigo, Texto(itens, "CODIGO_MATERIAL"));
    rd.Imp(linha, l.colDescricao, Texto(itens, "DESCRICAO").left(40));
    if (l.colClassificacao > 0) rd.Imp(linha, l.colClassificacao, Texto(itens, "CODIGO_CLASSIFICACAO"));
    if (l.colSituacao > 0) rd.Imp(linha, l.colSituacao, Texto(itens, "CODIGO_SITUACAO_TRIBUTARIA"));
    rd.Imp(linha, l.colUnidade, Texto(itens, "UNIDADE_ENTRADA"));
    if (const double v = Numero(itens, "QUANTIDADE_UND"); v > 0) rd.Imp(linha, l.colQuantidade, Quantidade(v));
    if (const double v = Numero(itens, "VALOR_UNITARIO"); v > 0) rd.Imp(linha, l.colUnitario, Valor10(v));
    if (const double v = Numero(itens, "VALOR_TOTAL"); v > 0) rd.Imp(linha, l.colTotal, Valor10(v));
    if (const double v = Numero(itens, "ALIQUOTA_ICMS"); v > 0) rd.Imp(linha, l.colAliquota, Aliquota(v));
}

namespace {

// The words in capitals, in slices; returns the row of the last slice printed (0: none).
int Extenso(const TLayoutPagina& l, TRDprint& rd, db::Query& cab) {
    // 0 tells the titles callback that the form has no words, so it cannot place its titles
    // relative to them.
    if (!l.extenso.Usada()) return 0;
    auto extenso = std::make_unique<TExtenso>();
    extenso->Value = Numero(cab, "VALOR_TOTAL");
    const QString palavras = extenso->Text().toUpper();
    extenso.reset();
    // `ultima` starts on the first row, so a form with words returns at least that row even if no
    // slice had text. With the words at row 40 and width 80, 170 characters fill rows 40 to 42 and
    // 42 is returned.
    int linha = l.extenso.linha, ultima = l.extenso.linha;
    for (const QString& fatia : Fatias(palavras, l.extensoLargura, l.extensoFatias)) {
        if (fatia.isEmpty()) continue;
        rd.Imp(linha, l.extenso.coluna, TiraAcentos(fatia));
        ultima = linha++;
    }
    return ultima;
}

}  // namespace

// The zero fields take the fixed text "0,00" and read nothing from the query. As in
// ColocaCabecalho, a column is read even when its position is unused; the plate is the exception.
void ColocaTotais(const TLayoutPagina& l, TRDprint& rd, db::Query& cab) {
    const QString zero = QStringLiteral("0,00");
    Coloca(rd, l.baseIcms, Valor(Numero(cab, "BASE_CALCULO_ICMS")));
    Coloca(rd, l.valorIcms, Valor(Numero(cab, "VALOR_ICMS")));
    Coloca(rd, l.zero1, zero);
    Coloca(rd, l.zero2, zero);
    Coloca(rd, l.totalProdutos, Valor10(Numero(cab, "TOTAL_PRODUTOS")));
    Coloca(rd, l.frete, Valor(Numero(cab, "FRETE")));
    Coloca(rd, l.zero3, zero);
    Coloca(rd, l.zero4, zero);
    Coloca(rd, l.valorIpi, Valor(Numero(cab, "VALOR_IPI")));
    Coloca(rd, l.valorTotal, Valor10(Numero(cab, "VALOR_TOTAL")));

    const QString transportadora = Texto(cab, "RAZAO_SOCIAL_TRANSPORTADORA");
    Coloca(rd, l.transportadora, l.transportadoraSemAcentos ? TiraAcentos(transportadora) : transportadora);
    Coloca(rd, l.tipoFrete, Texto(cab, "TIPO_FRETE"));
    // The plate goes out in Comp12 whatever style its position carries, so setting `estilo` on it
    // has no effect.
    if (l.placa.Usada()) rd.ImpF(l.placa.linha, l.placa.coluna, Texto(cab, "PLACA_CAMINHAO"), TEstilo::Comp12);
    Coloca(rd, l.cgcTransportadora, MascaraCgc(Texto(cab, "CGC_TRANSPORTADORA")));
    Coloca(rd, l.enderecoTransportadora, Texto(cab, "ENDERECO_TRANSPORTADORA"));
    Coloca(rd, l.cidadeTransportadora, Texto(cab, "CIDADE_TRANSPORTADORA"));
    Coloca(rd, l.ufTransportadora, Texto(cab, "UF_TRANSPORTADORA"));
    Coloca(rd, l.ieTransportadora, Texto(cab, "IE_TRANSPORTADORA"));
    Coloca(rd, l.volumes, Texto(cab, "QUANTIDADE_VOLUMES"));
    Coloca(rd, l.especieVolumes, Texto(cab, "ESPECIE_VOLUMES"));
    Coloca(rd, l.pesoBruto, Valor10(Numero(cab, "PESO_BRUTO")));
    Coloca(rd, l.pesoLiquido, Valor10(Numero(cab, "PESO_LIQUIDO")));
}

// Has to run before the job is opened, as ImprimePagina does, so that the job starts with this
// form's size. The row count set here is also what ColocaLinhasObservacao falls back on when no
// job is open.
void ConfiguraPagina(const TLayoutPagina& l, TRDprint& rd) {
    rd.FonteTamanhoPadrao = l.fonte;
    rd.TamanhoQteColunas = l.colunas;
    rd.TamanhoQteLinhas = l.linhas;
    rd.TamanhoQteLPP = l.lpp;
    rd.UsaGerenciadorImpr = l.gerenciador;
}

// The gaps are gathered first, so one error names them together, for example "sqlItens, sqlMarca".
// `nome` must point to a text, since its first character is read. The titles statement is required
// only when the layout has a titles callback.
void ConfereLayout(const TLayoutPagina& l, bool itens) {
    QStringList faltam;
    if (!*l.nome) faltam << QStringLiteral("nome");
    if (l.sqlCabecalho.trimmed().isEmpty()) faltam << QStringLiteral("sqlCabecalho");
    if (itens && l.sqlItens.trimmed().isEmpty()) faltam << QStringLiteral("sqlItens");
    if (l.titulos && l.sqlTitulos.trimmed().isEmpty()) faltam << QStringLiteral("sqlTitulos");
    if (l.sqlMarca.trimmed().isEmpty()) faltam << QStringLiteral("sqlMarca");
    if (!faltam.isEmpty())
        throw Exception(QStringLiteral("O layout de nota de entrada \"%1\" está sem %2.")
                            .arg(QString::fromUtf8(l.nome), faltam.join(QStringLiteral(", "))));
}

void ImprimePagina(const TLayoutPagina& l, QObject* /*owner*/, TRDprint* impressora, double sequencial) {
    ConfereLayout(l);
    TRDprint& rd = Impressora(impressora);
    // Header and titles are opened before the page set-up and the job, so a statement that fails
    // here leaves the printer as it was.
    auto cab = AbreConsulta(l.sqlCabecalho, sequencial);
    std::unique_ptr<db::Query> titulos;
    if (l.titulos) titulos = AbreConsulta(l.sqlTitulos, sequencial);

    ConfiguraPagina(l, rd);
    ImprimeSeHouverNota(rd, *cab, [&] {
        while (!cab->Eof()) {
            ColocaCabecalho(l, rd, *cab);
            // The words come before the titles because the callback receives the row where they
            // ended.
            const int linhaExtenso = Extenso(l, rd, *cab);
            if (titulos) {
                titulos->First();
                // The callback runs only with at least one title, positioned on the first, so it
                // may read the row straight away.
                if (!titulos->Eof()) l.titulos(rd, *titulos, linhaExtenso);
                titulos->Close();
            }

            auto itens = AbreConsulta(l.sqlItens, sequencial);
            // `linha` is the row on the form and `linhas` the number of rows used. The row is
            // raised before placing, so with linhaItens 32 the first item lands on row 33.
            int linha = l.linhaItens, linhas = 0;
            for (; !itens->Eof(); itens->Next()) {
                ++linha;
                ++linhas;
                ColocaItem(l, rd, linha, *itens);
            }

            // With the defaults, 10 items end on row 42 and the observations start on row 43.
            // Without items they start on row 33.
            linha += l.linhasAntesObservacoes;
            const QString observacoes = JuntaLinhas(Texto(*cab, "OBSERVACOES"));
            // At most larguraObservacoes * fatiasObservacoes characters are printed, 240 with the
            // defaults; the rest is left out without a message.
            for (const QString& fatia : Fatias(observacoes, l.larguraObservacoes, l.fatiasObservacoes)) {
                if (fatia.isEmpty()) continue;
                rd.Imp(linha, l.colObservacoes, fatia);
                ++linha;
                ++linhas;
            }
            // Items and observation rows share the limit: with 20 allowed, 17 items and 3
            // observation rows pass, while 18 and 3 make 21 and end the print. The test follows
            // the placing because the count is complete only here, and the abort drops the job.
            if (linhas > l.limiteLinhas) LimiteDeItensExcedido();

            ColocaTotais(l, rd, *cab);
            // The item query has been read to its end, so a callback that wants the items again
            // must call First() on it. The header is still on its row, which is why Next() comes
            // after this call.
            if (l.extras) l.extras(rd, *cab, *itens);
            cab->Next();
            rd.NovaPagina();
            SetupUmaVezPorTag(rd);
            rd.Fechar();
            // The mark follows Fechar, so an error while placing or closing leaves the invoice
            // unmarked and it can be printed again.
            MarcaImpressa(sequencial, l.sqlMarca);
        }
    });
}

}  // namespace orvex::nota
