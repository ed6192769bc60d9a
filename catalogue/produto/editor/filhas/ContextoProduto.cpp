/*
 * Keeps the lists of queries, grids, focus orders and record windows that pages register, and acts
 * on them when the editor asks. Registered child lists and reads are closed and keyed from the
 * current product row, then returned for the caller to open or sent here in one pipeline.
 * Registration stores pointers, so queries and tables must outlive their use here. The product
 * row, data source and rights rule are references shared with the owner, so each call works on
 * their present state.
 */
#include "catalogue/produto/editor/filhas/ContextoProduto.h"

#include <algorithm>

#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "ui/Widgets.h"

namespace produto::filhas {

namespace {
bool EmEdicao(const db::DataSet& q) {
    return q.State() == db::DataSetState::Insert || q.State() == db::DataSetState::Edit;
}
}  // namespace

ContextoProduto::ContextoProduto(db::Query& produto, db::DataSource& fonte, DireitosProduto& direitos,
                                 QWidget* janela, Gravacao grava)
    : produto_(produto), fonte_(fonte), direitos_(direitos), janela_(janela), grava_(std::move(grava)) {}

ContextoProduto::~ContextoProduto() { LiberaJanelas(); }

// The row returns to edit only after the save callback returns; an exception from it skips that
// step and reaches the caller.
void ContextoProduto::GravaProdutoPrimeiro(bool validarFilhas) {
    if (!EmEdicao(produto_)) return;
    if (grava_) grava_(validarFilhas);
    produto_.Edit();
}

void ContextoProduto::RegistraConsulta(db::Query& consulta, Chave chave, const tabelas::TabelaFilha& tabela) {
    consultas_.push_back({&consulta, chave, &tabela});
    tabelas_.push_back(&tabela);
}

// Queries declared here are only listed: ConsultasParaAbrir never keys or returns them, so their
// page must do so.
void ContextoProduto::DeclaraConsulta(db::Query& consulta, const tabelas::TabelaFilha& tabela) {
    daPagina_.push_back(&consulta);
    tabelas_.push_back(&tabela);
}

void ContextoProduto::RegistraLeitura(db::Query& consulta, std::function<void(db::Query&)> chaveia) {
    leituras_.push_back({&consulta, std::move(chaveia)});
}

void ContextoProduto::AbreConsultas() { db::Pipeline(ConsultasParaAbrir()).Send(); }

// The arguments are counts taken earlier, used as start indexes: with five lists registered and
// `consultas` at 3, only those at 3 and 4 are prepared. Lists precede reads in the result.
std::vector<db::Query*> ContextoProduto::ConsultasParaAbrirDesde(size_t consultas, size_t leituras) {
    std::vector<db::Query*> q;
    for (size_t i = consultas; i < consultas_.size(); ++i) {
        const ConsultaFilha& c = consultas_[i];
        Chaveia(*c.consulta, c.chave);
        q.push_back(c.consulta);
    }
    for (size_t i = leituras; i < leituras_.size(); ++i) {
        const Leitura& l = leituras_[i];
        l.consulta->Close();
        l.chaveia(*l.consulta);
        q.push_back(l.consulta);
    }
    return q;
}

void ContextoProduto::Reabre(db::Query& q, Chave chave) {
    Chaveia(q, chave);
    q.Open();
}

void ContextoProduto::Chaveia(db::Query& q, Chave chave) {
    q.Close();
    if (chave == Chave::Produto)
        q.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value =
            produto_.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    else
        q.ParamByName(QStringLiteral("CODIGO_MATERIAL")).Value =
            produto_.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsFloat();
}

void ContextoProduto::AjustaGradesPelosBotoes() {
    for (const GradePelosBotoes& g : grades_) {
        const db::DataSet* ds = g.fonte->GetDataSet();
        bool botoes = false;  // a button of the list that may open a row
        // One enabled button is enough, nested ones included; a panel without buttons leaves the
        // grid read only.
        for (const ui::SpeedButton* b : g.painel->findChildren<ui::SpeedButton*>()) botoes |= b->isEnabled();
        g.visao->SetReadOnly(!(ds && EmEdicao(*ds) && botoes && direitos_.PodeAlterar(g.painel)));
    }
}

void ContextoProduto::MontaDepois(PaginaProduto& pagina, const std::function<void()>& monta) {
    // Counted before `monta` runs, so it marks the first new container: with 4 registered and 2
    // added, the complement starts at index 4.
    const size_t desde = direitos_.Containers().size();
    monta();
    if (complemento_) complemento_(pagina, desde);
}

void ContextoProduto::LiberaJanelas() {
    for (QPointer<ui::Form>& j : janelas_)
        if (j) j->Free();
    janelas_.clear();
}

void ContextoProduto::OrdemDoFoco(QWidget* pagina, std::vector<QWidget*> controles) {
    std::erase(controles, nullptr);
    montagem::OrdenaFoco(controles);
    ordens_.push_back({pagina, std::move(controles)});
}

void ContextoProduto::PoeNoFoco(QWidget* depoisDe, QWidget* controle) {
    for (OrdemDaPagina& o : ordens_) {
        auto it = std::find(o.controles.begin(), o.controles.end(), depoisDe);
        if (it == o.controles.end()) continue;
        // Inserting after b in a, b, c gives a, b, x, c. The insertion invalidates `it`, and only
        // the first order holding `depoisDe` changes.
        o.controles.insert(it + 1, controle);
        montagem::OrdenaFoco(o.controles);
        return;
    }
}

}  // namespace produto::filhas
