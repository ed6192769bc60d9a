/*
 * Decides which movement, receiving and exit choices of a product are open and which values they
 * force. The rules read codes from the product row, reduce movement type and form to one case,
 * then write the row and the control state in c, which is left for a caller to show. Exibe sets
 * the controls for a stored row, Aplica forces the values of a newly chosen case, and the other
 * handlers adjust what those two left behind. Writes reach the row only in edit or insert state,
 * while c changes in browse state too. The free functions at the end query labels in stock and
 * compositions.
 */
#include "catalogue/produto/editor/RegrasMovimentacaoProduto.h"

#include "db/Query.h"

namespace produto::movimentacao {

namespace {

// Only labels neither shipped nor cancelled count; a null in either column fails the comparison
// and leaves the label out.
const char* const SQL_ETIQUETAS_ESTOQUE = R"( select 1 lote_entrada 
   from orvex.v_posicao_etiqueta v 
  where v.SEQUENCIAL_PRODUTO = :sequencial_produto 
    and v.EXPEDIDO = 0 
    and v.CANCELADO = 0)";

// Counts the product on both sides of a composition, as the composed product and as a component.
// The parameter appears twice under one name.
const char* const SQL_COMPOSICAO_APURACAO = R"( SELECT /*PRG# 1737*/ count(1) qtd_composicao 
   FROM orvex_ven.composicao c 
  WHERE c.sequencial_produto = :sequencial_produto  
     OR c.sequencial_produto_filho = :sequencial_produto)";

}  // namespace

// decode gives the standard its label, so '13' reads GTIN-13 and an unlisted value reads Uso
// Interno. The last condition drops the 'UI' rows, and also rows whose padrao is null, since a
// comparison with null is not true.
const char* const SQL_PADRAO_COD_BAR = R"(select id_produto_ean,
       codigo_ean,
       decode(padrao,'8','GTIN-8','12','GTIN-12','13','GTIN-13','14','GTIN-14','Uso Interno') descricao_padrao,
       codigo_empresa,
       empresa
  from orvex_ven.produto_ean
 where sequencial_produto = :SEQUENCIAL_PRODUTO
   and padrao <> 'UI')";

// The codes that the rules put into recebimentoDesabilitado (SE, EI, BA) all come from this list,
// so a code renamed here must be renamed in the rules as well. The same holds for the exit list
// below and expedicaoDesabilitado.
const QStringList& ValoresRecebimento() {
    static const QStringList v{QStringLiteral("EP"), QStringLiteral("EL"), QStringLiteral("SE"), QStringLiteral("EI"),
                               QStringLiteral("BA")};
    return v;
}

const QStringList& ValoresExpedicao() {
    static const QStringList v{QStringLiteral("EL"), QStringLiteral("EP"), QStringLiteral("E2"), QStringLiteral("CB"),
                               QStringLiteral("MA"), QStringLiteral("CI"), QStringLiteral("BA")};
    return v;
}

// The form counts only under movement "A": "M" is manual whatever the form, and "A" with form "S"
// is manual too. An empty or unknown movement, or "A" without a known form, gives Aberto.
Caso CasoDe(const QString& movimentacao, const QString& forma) {
    if (movimentacao == u"M") return Caso::Manual;
    if (movimentacao != u"A") return Caso::Aberto;
    if (forma == u"C") return Caso::AutomaticoCodigoBarras;
    if (forma == u"L") return Caso::AutomaticoLote;
    if (forma == u"S") return Caso::Manual;
    return Caso::Aberto;
}

// ---------------------------------------------------------------- row access

QString Regras::Valor(const char* campo) const {
    // Trimmed so that a code padded with blanks still equals its two-letter literal; a missing
    // column reads as empty.
    const db::Field* f = ds_.FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

bool Regras::Marcado(const char* campo) const {
    const db::Field* f = ds_.FindField(QLatin1String(campo));
    return f && !f->IsNull() && f->AsFloat() == 1;
}

bool Regras::Tendal() const { return Valor("TIPO_CLASSIFICACAO") == u"CCO"; }

bool Regras::Editando() const {
    return ds_.State() == db::DataSetState::Edit || ds_.State() == db::DataSetState::Insert;
}

// The single way the rules write the row. An empty text clears the field, and an equal value is
// not written again.
void Regras::Escreve(const char* campo, const QString& valor) {
    if (!Editando()) return;
    db::Field& f = ds_.FieldByName(QLatin1String(campo));
    if (valor.isEmpty()) f.Clear();
    else if (f.AsString() != valor) f.SetAsString(valor);
}

// Sets the box as a click would: a real change also runs PaletizacaoClicada, which may move the
// receiving form to EP. When the box already has the wanted state, neither happens.
void Regras::Paletizacao(bool marcado) {
    if (Marcado("PALETIZACAO_OBRIGATORIA") == marcado || !Editando()) return;
    Escreve("PALETIZACAO_OBRIGATORIA", marcado ? QStringLiteral("1") : QStringLiteral("0"));
    PaletizacaoClicada();
}

// The rules disable the box before they clear it: the clearing runs its click rule, which may
// refuse (composite yield), and the box is to stay disabled then.
void Regras::Completar(bool marcado) {
    // A null box counts as unmarked, so Completar(false) leaves it null. The early return also
    // keeps the repeated Completar(false) calls of one rule from running the click rule again once
    // the box is off.
    if (Marcado("UTILIZA_ATUALIZACAO_ETQ_RECP") == marcado || !Editando()) return;
    Escreve("UTILIZA_ATUALIZACAO_ETQ_RECP", marcado ? QStringLiteral("1") : QStringLiteral("0"));
    if (completarClicado) completarClicado();
}

// Starting point of Exibe and Aplica: it drops the restrictions of the previous case. The flags
// for movement, its form, piece type and default shipping form are left out because other rules
// own them.
void Regras::HabilitaTudo() {
    c.recebimento = c.expedicao = c.codigoBarras = true;
    c.paletizacao = c.imprimirEtiqueta = c.completarDados = true;
    c.recebimentoDesabilitado.clear();
    c.expedicaoDesabilitado.clear();
}

// Only adds items, so restrictions pile up until HabilitaTudo empties the set or a rule removes a
// code by name.
void Regras::Desabilita(QSet<QString>& itens, std::initializer_list<const char*> valores) {
    for (const char* v : valores) itens.insert(QLatin1String(v));
}

// Overwrites whatever a case set in c.codigoBarras, so it has to run after c.expedicao is settled:
// exit rule CB with a locked exit still gives false.
void Regras::RegraCodigoBarras() { c.codigoBarras = c.expedicao && Valor("REGRA_SAIDA") == u"CB"; }

// ---------------------------------------------------------------- showing

void Regras::Exibe(bool etiquetasEmEstoque) {
    // Labels in stock lock the movement type and its form, whatever case follows. The rest of the
    // method sets controls and may change the boxes, but does not force the receiving and exit
    // pair as Aplica does.
    c.movimentacao = c.formaMovimentacao = !etiquetasEmEstoque;
    HabilitaTudo();
    if (Valor("FORMA_RECEBIMENTO") == u"EP") Paletizacao(true);
    const Caso caso = CasoDe(Valor("MOVIMENTACAO_PRODUCAO"), Valor("FORMA_MOVIMENTACAO"));
    // Locks the controls without touching the stored values, unlike the manual lambda in Aplica,
    // which also writes them.
    auto travaTudo = [this] {
        c.recebimento = c.expedicao = c.codigoBarras = false;
        c.paletizacao = c.imprimirEtiqueta = c.completarDados = false;
    };
    if (!Tendal()) {
        Desabilita(c.recebimentoDesabilitado, {"BA"});
        Desabilita(c.expedicaoDesabilitado, {"BA"});
        switch (caso) {
            case Caso::AutomaticoCodigoBarras:
                c.recebimento = c.expedicao = c.codigoBarras = false;
                break;
            case Caso::AutomaticoLote: {
                c.completarDados = false;
                Completar(false);
                // Both codes are copied before the chain, because Paletizacao(true) can rewrite
                // FORMA_RECEBIMENTO while a branch runs; the branch choice rests on the values as
                // they were.
                const QString rec = Valor("FORMA_RECEBIMENTO"), exp = Valor("REGRA_SAIDA");
                if (rec == u"EL" && exp == u"EL") {
                    c.paletizacao = true;
                    Escreve("IMPRIMIR_ETIQUETA_PRODUTO", QStringLiteral("0"));
                    c.imprimirEtiqueta = false;
                    c.completarDados = false;
                    Completar(false);
                } else if (rec == u"EL" && exp == u"EP") {
                    Paletizacao(true);
                    c.paletizacao = false;
                    Escreve("IMPRIMIR_ETIQUETA_PRODUTO", QStringLiteral("0"));
                    c.imprimirEtiqueta = false;
                    c.completarDados = false;
                    Completar(false);
                } else if (rec == u"EP") {
                    Escreve("IMPRIMIR_ETIQUETA_PRODUTO", QStringLiteral("0"));
                    c.imprimirEtiqueta = false;
                    Paletizacao(true);
                    c.paletizacao = false;
                    c.completarDados = false;
                    Completar(false);
                } else if (rec == u"EL") {
                    // Receiving EL with an exit other than EL or EP, such as E2: the pallet and
                    // label boxes stay open and keep their values.
                    c.paletizacao = c.imprimirEtiqueta = true;
                } else if (rec == u"SE") {
                    Paletizacao(false);
                    c.paletizacao = false;
                    Escreve("IMPRIMIR_ETIQUETA_PRODUTO", QStringLiteral("0"));
                    c.imprimirEtiqueta = false;
                }
                // EI and CI are the pair that Aplica forces for movement by barcode, so neither is
                // offered for movement by lot.
                Desabilita(c.recebimentoDesabilitado, {"EI"});
                Desabilita(c.expedicaoDesabilitado, {"CI"});
                break;
            }
            case Caso::Manual:
                travaTudo();
                break;
            case Caso::Aberto:
                if (Valor("FORMA_RECEBIMENTO") == u"SE") {
                    Desabilita(c.expedicaoDesabilitado, {"EL", "EP", "CI"});
                    c.paletizacao = c.completarDados = false;
                } else if (Marcado("PALETIZACAO_OBRIGATORIA") && Valor("FORMA_MOVIMENTACAO") == u"L") {
                    // Reached only when the movement is neither "M" nor "A", since "A" with form
                    // "L" is already AutomaticoLote.
                    Desabilita(c.recebimentoDesabilitado, {"SE"});
                }
                break;
        }
    } else {
        // For classification CCO the code BA stays available unless the movement is by lot, while
        // the other branch disables it in every case.
        switch (caso) {
            case Caso::AutomaticoCodigoBarras:
                c.recebimento = c.expedicao = c.codigoBarras = false;
                c.completarDados = false;
                Completar(false);
                break;
            case Caso::AutomaticoLote:
                c.completarDados = false;
                Desabilita(c.recebimentoDesabilitado, {"EI", "BA"});
                Desabilita(c.expedicaoDesabilitado, {"CI", "BA"});
                break;
            case Caso::Manual:
                travaTudo();
                break;
            case Caso::Aberto:
                break;
        }
    }
    RegraCodigoBarras();
}

// ---------------------------------------------------------------- forced values

void Regras::Aplica() {
    // Unlike Exibe, this replaces earlier choices with those of the case: by lot, a row with EL
    // and E2 ends as EP and EP (outside CCO as well as in it).
    HabilitaTudo();
    const Caso caso = CasoDe(Valor("MOVIMENTACAO_PRODUCAO"), Valor("FORMA_MOVIMENTACAO"));
    auto forca = [this](const char* recebimento, const char* saida) {
        Escreve("FORMA_RECEBIMENTO", QLatin1String(recebimento));
        Escreve("REGRA_SAIDA", QLatin1String(saida));
    };
    // The boxes are written with Escreve, not through Paletizacao and Completar, so no click rule
    // runs: nothing moves the receiving form back to EP.
    auto manual = [this, &forca](const char* recebimento, const char* saida) {
        forca(recebimento, saida);
        Escreve("IMPRIMIR_ETIQUETA_PRODUTO", QStringLiteral("0"));
        Escreve("PALETIZACAO_OBRIGATORIA", QStringLiteral("0"));
        Escreve("UTILIZA_ATUALIZACAO_ETQ_RECP", QStringLiteral("0"));
        c.recebimento = c.expedicao = c.codigoBarras = false;
        c.paletizacao = c.imprimirEtiqueta = c.completarDados = false;
    };
    if (!Tendal()) {
        Desabilita(c.recebimentoDesabilitado, {"BA"});
        Desabilita(c.expedicaoDesabilitado, {"BA"});
        switch (caso) {
            case Caso::AutomaticoCodigoBarras:
                forca("EI", "CI");
                c.recebimento = c.expedicao = c.codigoBarras = false;
                break;
            case Caso::AutomaticoLote:
                forca("EP", "EP");
                Escreve("UTILIZA_ATUALIZACAO_ETQ_RECP", QStringLiteral("0"));
                c.completarDados = false;
                Desabilita(c.recebimentoDesabilitado, {"EI"});
                Desabilita(c.expedicaoDesabilitado, {"CI"});
                break;
            case Caso::Manual:
                manual("SE", "MA");
                break;
            case Caso::Aberto:
                // Without labels at receiving, the exits EL, EP and CI are closed and the exit is
                // set to MA. Exibe applies the same restriction but leaves the stored exit alone.
                if (Valor("FORMA_RECEBIMENTO") == u"SE") {
                    Desabilita(c.expedicaoDesabilitado, {"EL", "EP", "CI"});
                    Paletizacao(false);
                    c.paletizacao = c.completarDados = false;
                    Completar(false);
                    Escreve("REGRA_SAIDA", QStringLiteral("MA"));
                } else if (Marcado("PALETIZACAO_OBRIGATORIA") && Valor("FORMA_MOVIMENTACAO") == u"L") {
                    Desabilita(c.recebimentoDesabilitado, {"SE"});
                    // A marked pallet box under form "L" implies receiving EP; PaletizacaoClicada
                    // and ExpedicaoEscolhida keep the same rule.
                    Escreve("FORMA_RECEBIMENTO", QStringLiteral("EP"));
                }
                break;
        }
    } else {
        switch (caso) {
            case Caso::AutomaticoCodigoBarras:
                forca("BA", "BA");
                c.recebimento = c.expedicao = c.codigoBarras = false;
                c.completarDados = false;
                Completar(false);
                break;
            case Caso::AutomaticoLote:
                forca("EP", "EP");
                Escreve("UTILIZA_ATUALIZACAO_ETQ_RECP", QStringLiteral("0"));
                c.completarDados = false;
                Desabilita(c.recebimentoDesabilitado, {"EI", "BA"});
                Desabilita(c.expedicaoDesabilitado, {"CI", "BA"});
                break;
            case Caso::Manual:
                manual("BA", "BA");
                break;
            case Caso::Aberto:
                break;
        }
    }
    RegraCodigoBarras();
}

// The form can be chosen only under "A", the one movement for which CasoDe looks at it.
void Regras::ControlaFormaMovimentacao() { c.formaMovimentacao = Valor("MOVIMENTACAO_PRODUCAO") == u"A"; }

std::optional<QString> Regras::MovimentacaoEscolhida(std::optional<double> almoxarifadoComEtiquetas) {
    if (!Editando()) return std::nullopt;
    Aplica();
    // Labels in stock block only the change to manual; the movement is then set to "A" and the
    // message returned. The parameter is the warehouse holding them, empty when there are none.
    if (almoxarifadoComEtiquetas && Valor("MOVIMENTACAO_PRODUCAO") == u"M") {
        Escreve("MOVIMENTACAO_PRODUCAO", QStringLiteral("A"));
        // Format 'g' with 15 digits prints a whole warehouse code without decimals: 12.0 appears
        // as 12.
        return QStringLiteral("Não foi possível alterar o tipo de movimentação da produção para \"Manual\" pois "
                              "existem etiquetas ativas no estoque(Almoxarifado ") +
               QString::number(*almoxarifadoComEtiquetas, 'g', 15) +
               QStringLiteral("). Efetue um inventário para que as etiquetas sejam canceladas e então proceda com a "
                              "alteração!");
    }
    ControlaFormaMovimentacao();
    return std::nullopt;
}

// ---------------------------------------------------------------- choices

void Regras::RecebimentoEscolhido() {
    // HabilitaTudo is not called here, so each branch has to add or remove the restrictions it
    // needs on top of those already set.
    const QString rec = Valor("FORMA_RECEBIMENTO"), exp = Valor("REGRA_SAIDA");
    if (rec == u"SE") {
        Desabilita(c.expedicaoDesabilitado, {"EL", "EP", "CI"});
        Paletizacao(false);
        c.paletizacao = false;
        Escreve("IMPRIMIR_ETIQUETA_PRODUTO", QStringLiteral("0"));
        c.imprimirEtiqueta = false;
        if (exp != u"MA") Escreve("REGRA_SAIDA", QStringLiteral("MA"));
    } else if (rec == u"EL" && (exp == u"EL" || exp == u"EP")) {
        // Receiving EL leaves the pallet box free with exit EL, but marks and locks it with exit
        // EP. Label printing and data completion are switched off in both.
        Desabilita(c.expedicaoDesabilitado, {"CI", "BA"});
        if (exp == u"EL") {
            c.paletizacao = true;
        } else {
            Paletizacao(true);
            c.paletizacao = false;
        }
        Escreve("IMPRIMIR_ETIQUETA_PRODUTO", QStringLiteral("0"));
        c.imprimirEtiqueta = false;
        c.completarDados = false;
        Completar(false);
    } else {
        // Gives back the exits that an earlier choice of SE had closed; CI stays closed.
        c.expedicaoDesabilitado.remove(QStringLiteral("EL"));
        c.expedicaoDesabilitado.remove(QStringLiteral("EP"));
        Desabilita(c.expedicaoDesabilitado, {"CI"});
        c.paletizacao = c.imprimirEtiqueta = true;
    }
    // Read again instead of using rec: under form "L", Paletizacao(true) above may have changed EL
    // to EP.
    if (Valor("FORMA_RECEBIMENTO") == u"EP") {
        Paletizacao(true);
        c.paletizacao = false;
    }
    // The exit may have become MA above, which must close the barcode control.
    RegraCodigoBarras();
}

void Regras::ExpedicaoEscolhida() {
    // The receiving form is settled before the test for EP and EL further down. With pallets
    // marked, form "L", receiving EL and exit EL, the row first becomes EP and that block then
    // applies.
    c.recebimentoDesabilitado.remove(QStringLiteral("SE"));
    if (Marcado("PALETIZACAO_OBRIGATORIA") && Valor("FORMA_MOVIMENTACAO") == u"L")
        Escreve("FORMA_RECEBIMENTO", QStringLiteral("EP"));
    RegraCodigoBarras();
    if (Valor("FORMA_RECEBIMENTO") == u"EP" && Valor("REGRA_SAIDA") == u"EL") {
        Desabilita(c.expedicaoDesabilitado, {"CI", "BA"});
        Paletizacao(true);
        c.paletizacao = false;
        Escreve("IMPRIMIR_ETIQUETA_PRODUTO", QStringLiteral("0"));
        c.imprimirEtiqueta = false;
        c.completarDados = false;
        Completar(false);
    }
}

void Regras::PaletizacaoClicada() {
    // Reads the new state of the box from the row, so the row must be written before this is
    // called. Unmarking it reopens SE but leaves the receiving form as it is.
    if (Valor("FORMA_MOVIMENTACAO") != u"L") return;
    c.recebimentoDesabilitado.remove(QStringLiteral("SE"));
    if (Marcado("PALETIZACAO_OBRIGATORIA") && Valor("FORMA_RECEBIMENTO") != u"EP")
        Escreve("FORMA_RECEBIMENTO", QStringLiteral("EP"));
}

void Regras::ClassificacaoEscolhida() {
    if (!Tendal()) {
        // The piece type belongs to classification CCO only, so its value is cleared together with
        // the control.
        c.tipoPeca = false;
        Escreve("TIPO_PECA", QString());
        return;
    }
    c.tipoPeca = true;
    // Automatic movement takes BA on both sides here whatever its form, and the three controls are
    // locked on it.
    if (Valor("MOVIMENTACAO_PRODUCAO") == u"A") {
        Escreve("FORMA_RECEBIMENTO", QStringLiteral("BA"));
        Escreve("REGRA_SAIDA", QStringLiteral("BA"));
        c.recebimento = c.expedicao = c.codigoBarras = false;
    }
}

void Regras::ControlaFormaExpedicaoPadrao() {
    // A null permission counts as not given, so it also sets the default to "L".
    if (!Marcado("PERMITE_PEDIDO_SEM_LEITOR")) Escreve("FORMA_EXPEDICAO_PADRAO", QStringLiteral("L"));
    const QString forma = Valor("FORMA_MOVIMENTACAO");
    // Locked only for automatic movement by barcode or lot; "A" with form "S", or "M" with any
    // form, leaves it open.
    c.formaPadrao = !(Valor("MOVIMENTACAO_PRODUCAO") == u"A" && (forma == u"C" || forma == u"L"));
}

// ---------------------------------------------------------------- checks on the database

void PreparaEtiquetasEmEstoque(db::Query& q, double sequencialProduto) {
    // Closed before its text is replaced and left closed, so the caller decides when to open it.
    q.Close();
    q.SQL.SetText(QString::fromUtf8(SQL_ETIQUETAS_ESTOQUE));
    q.ParamByName(QStringLiteral("sequencial_produto")).Value = sequencialProduto;
}

bool LeituraDasEtiquetas(db::Query& q, double sequencialProduto) {
    // An open read belongs to the row only if it was bound to the same key: one prepared for
    // product 10 does not count once the row holds 12. Active is tested first, so the parameter is
    // not looked up on a closed query.
    return q.Active() && q.ParamByName(QStringLiteral("sequencial_produto")).Value == QVariant(sequencialProduto);
}

bool EtiquetasEmEstoque(double sequencialProduto) {
    db::Query q;
    PreparaEtiquetasEmEstoque(q, sequencialProduto);
    q.Open();
    return !q.IsEmpty();
}

std::optional<QString> RecusaApuracao(double sequencialProduto, const QString& valor) {
    // Only the exact text "0" needs the check; any other value, an empty one included, passes
    // without a query.
    if (valor != u"0") return std::nullopt;
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_COMPOSICAO_APURACAO));
    q.ParamByName(QStringLiteral("sequencial_produto")).Value = sequencialProduto;
    q.Open();
    // count without grouping returns one row even when nothing matches, so the field is read
    // without testing for an empty result.
    if (q.FieldByName(QStringLiteral("QTD_COMPOSICAO")).AsFloat() <= 0) return std::nullopt;
    return QStringLiteral("Este Produto possui \"Composição Produto\" cadastrada. Para Apurar Expedição \"Por "
                          "etiquetas\" lidas o produto não deve fazer parte de nenhuma composição.");
}

}  // namespace produto::movimentacao
