/*
 * Builds the shared part of a child list from its DefinicaoFilha. The constructor first compares
 * what the definition says about the product copy with the table tabelas::Copiada finds, then
 * prepares the query, and last hands it to the context with that table. Derived classes attach
 * their events afterwards and call NovaChave from them when a row takes its key from a sequence.
 */
#include "catalogue/produto/editor/filhas/DadosFilha.h"

#include "U_ORVEX.h"
#include "catalogue/produto/TabelasFilhas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"
#include "core/Exceptions.h"
#include "db/Campo.h"

namespace produto::filhas {

DadosFilha::DadosFilha(ContextoProduto& contexto, const DefinicaoFilha& d)
    : Contexto(contexto), chave_(d.chave), sequencia_(d.sequencia), foraDaCopia_{d.tabela, nullptr, d.copia.semCopia} {
    const tabelas::TabelaFilha* copiada = tabelas::Copiada(d.tabela ? d.tabela : "");
    // Both mismatches throw before the query is prepared or registered, so a list whose definition
    // and copy disagree cannot be constructed.
    if (copiada && d.copia.semCopia)
        throw orvex::Exception(QStringLiteral("%1 (the child list %2): the copy of a product writes it "
                                              "(catalogue/produto/TabelasFilhas.cpp), and its data class says the "
                                              "copy leaves it out (Copia::Fora)")
                                   .arg(QLatin1String(d.tabela), QLatin1String(d.nome)));
    if (!copiada && !d.copia.semCopia)
        throw orvex::Exception(QStringLiteral("%1 (the child list %2): its data class says the copy of a product "
                                              "writes it (Copia::Escrita), and the copy has no statement for it in "
                                              "catalogue/produto/TabelasFilhas.cpp")
                                   .arg(QLatin1String(d.tabela ? d.tabela : "(no table)"), QLatin1String(d.nome)));
    const tabelas::TabelaFilha& tabela = copiada ? *copiada : foraDaCopia_;
    // One write statement is enough to make the list writable; only a definition with all three
    // null gives a read-only query.
    if (d.insere || d.altera || d.exclui) {
        PreparaConsulta(Consulta, Atualizacao, d.nome, d.sql, d.insere, d.altera, d.exclui);
    } else {
        Consulta.Name = QLatin1String(d.nome);
        Consulta.SQL.SetText(QString::fromUtf8(d.sql));
        Consulta.ReadOnly = true;
    }
    switch (d.abertura) {
        case Abertura::PeloProduto: Contexto.RegistraConsulta(Consulta, Chave::Produto, tabela); break;
        case Abertura::PeloMaterial: Contexto.RegistraConsulta(Consulta, Chave::Material, tabela); break;
        case Abertura::PelaPagina: Contexto.DeclaraConsulta(Consulta, tabela); break;
    }
}

double DadosFilha::SequencialProduto() const {
    return Contexto.Produto().FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
}

void DadosFilha::NovaChave(db::DataSet& ds) const {
    // Needs both the column and the sequence; without this check a null pointer would reach the
    // field lookup.
    if (!chave_ || !sequencia_) throw orvex::Exception(QStringLiteral("the child list %1 draws no key").arg(Consulta.Name));
    db::F(ds, chave_).SetValue(ProximaSequencia(QString::fromLatin1(sequencia_)));
}

}  // namespace produto::filhas
