#pragma once
// ContextoProduto: what the product editor's pages and record windows see of the editor: the
// product row they hang on, its database, the rights rule, the window their record windows and
// menus belong to, and the editor's services: save the product first, the product's commit
// hook, open the child queries
// for the product when it is shown, keep grid lists editable only where the rights allow, free
// the record windows with the editor.
//
// A page or record window takes a ContextoProduto&, never the editor: whatever it needs of the
// editor belongs here. The editor owns one and hands it to its pages; a test builds one over a
// product query of its own and drives a page or record window without the editor.
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

#include "catalogue/produto/DireitosProduto.h"
#include "db/Query.h"
#include "ui/Form.h"
#include "ui/Grid.h"

namespace produto::tabelas {
struct TabelaFilha;
}

namespace produto::filhas {

class PaginaProduto;

// Which key of the product row a child query is opened with.
enum class Chave { Produto, Material };

// A child query the editor's show opens, with its key and the child table it lists.
struct ConsultaFilha {
    db::Query* consulta;
    Chave chave;
    const tabelas::TabelaFilha* tabela;
};

// A list edited in the grid: the grid edits only a row that the list's buttons put into insert
// or edit state (a click or typing never starts an edit), and only while one of the list's
// buttons is enabled and the user may change what the button panel guards.
struct GradePelosBotoes {
    ui::GridBase* visao;
    db::DataSource* fonte;
    QWidget* painel;
};

class ContextoProduto {
public:
    // Saves the product row (the editor's save: its own transaction, push included); with
    // `validarFilhas` false the product's check skips the language and GTIN rows.
    using Gravacao = std::function<void(bool validarFilhas)>;

    ContextoProduto(db::Query& produto, db::DataSource& fonte, DireitosProduto& direitos, QWidget* janela,
                    Gravacao grava);
    ContextoProduto(const ContextoProduto&) = delete;
    ContextoProduto& operator=(const ContextoProduto&) = delete;
    ~ContextoProduto();

    db::Query& Produto() const { return produto_; }
    // The data source the product row's controls are bound to.
    db::DataSource& FonteProduto() const { return fonte_; }
    db::Database& Banco() const { return *produto_.GetDatabase(); }
    const DireitosProduto& Direitos() const { return direitos_; }
    // A page's rights container, registered where the page makes it: the controls in it follow
    // the right `d`.
    void Guarda(QWidget* container, Direito d) { direitos_.Guarda(container, d); }
    // The window the record windows, menus and messages belong to.
    QWidget* Janela() const { return janela_; }

    // A page's focus order, written where the page is made: Tab (and Enter) go through
    // `controles` in this order (a list's grid as one stop), whatever the order they were made
    // in. The field pages and the page objects write theirs here.
    struct OrdemDaPagina {
        QWidget* pagina;
        std::vector<QWidget*> controles;
    };
    // A control not made yet (null: a tab made when first shown) takes its place with PoeNoFoco
    // once it is.
    void OrdemDoFoco(QWidget* pagina, std::vector<QWidget*> controles);
    const std::vector<OrdemDaPagina>& OrdensDoFoco() const { return ordens_; }
    // A control made after the order that names its place was written: it goes right after
    // `depoisDe` in that order, and Tab follows. Nothing when no order holds `depoisDe` yet (the
    // order, written later, names the control itself).
    void PoeNoFoco(QWidget* depoisDe, QWidget* controle);

    // Saves a product row in insert or edit state and puts it back into edit, so that a child
    // row never refers to an unsaved product; a failed save raises. Does nothing otherwise.
    void GravaProdutoPrimeiro(bool validarFilhas = true);

    // The product's commit hook (the editor's push of the product), for a child write that
    // runs it inside its own transaction; `excluindo` when the write deletes. Nothing when
    // none was given.
    using GanchoCommit = std::function<void(bool excluindo)>;
    void DefineGanchoCommit(GanchoCommit gancho) { gancho_ = std::move(gancho); }
    void NoCommit(bool excluindo) const {
        if (gancho_) gancho_(excluindo);
    }

    // The child queries the editor's show opens, in registration order, each with the child
    // table it lists (declared with it).
    void RegistraConsulta(db::Query& consulta, Chave chave, const tabelas::TabelaFilha& tabela);
    const std::vector<ConsultaFilha>& Consultas() const { return consultas_; }
    // A list a page opens itself (its page chosen, a search button), with the child table it
    // lists (none for a list of another table).
    void DeclaraConsulta(db::Query& consulta, const tabelas::TabelaFilha& tabela);
    void DeclaraConsulta(db::Query& consulta) { daPagina_.push_back(&consulta); }
    const std::vector<db::Query*>& ConsultasDaPagina() const { return daPagina_; }
    // The child tables the pages list, in declaration order.
    const std::vector<const tabelas::TabelaFilha*>& Tabelas() const { return tabelas_; }
    // A read of a page that is no child list (a check the page's show makes), opened by the
    // editor's show with the lists after the registered ones; `chaveia` sets its parameters from
    // the product row, the query closed.
    void RegistraLeitura(db::Query& consulta, std::function<void(db::Query&)> chaveia);
    void AbreConsultas();
    // The child lists and the pages' reads closed, with the product's key set, to be opened by
    // the caller (together with its own reads: a db::Pipeline over the queries).
    std::vector<db::Query*> ConsultasParaAbrir() { return ConsultasParaAbrirDesde(0, 0); }
    // The same for the lists and reads registered after the first `consultas` and `leituras`
    // (those of pages made after the show).
    std::vector<db::Query*> ConsultasParaAbrirDesde(size_t consultas, size_t leituras);
    size_t LeiturasRegistradas() const { return leituras_.size(); }
    // Closes and opens a child query with its key from the product row.
    void Reabre(db::Query& consulta, Chave chave = Chave::Produto);
    // Closes a child query and sets its key from the product row.
    void Chaveia(db::Query& consulta, Chave chave = Chave::Produto);

    // Grid lists: each gets the editable state its rows and the rights allow now.
    void RegistraGrade(const GradePelosBotoes& grade) { grades_.push_back(grade); }
    void AjustaGradesPelosBotoes();

    // What a page makes later than its maker (the contents of a tab made when first shown,
    // PaginaProduto::MontaAoMostrar): `monta` runs, then the editor's complement, which applies to
    // what it made what the editor's show applied to the rest when the show has run (the rights
    // of the containers registered meanwhile, the page's own rights hook, a showing to consult
    // holding them too). Without a complement (a suite's context) `monta` alone runs.
    using Complemento = std::function<void(PaginaProduto& pagina, size_t containersDesde)>;
    void DefineComplemento(Complemento c) { complemento_ = std::move(c); }
    void MontaDepois(PaginaProduto& pagina, const std::function<void()>& monta);

    // A record window of a child list, made once and freed with the context.
    template <class T, class... A>
    T* CriaJanela(A&&... args) {
        T* j = ui::Form::Create<T>(std::forward<A>(args)...);
        janelas_.emplace_back(j);
        return j;
    }
    void LiberaJanelas();

private:
    db::Query& produto_;
    db::DataSource& fonte_;
    DireitosProduto& direitos_;
    QWidget* janela_;
    Gravacao grava_;
    std::vector<OrdemDaPagina> ordens_;
    GanchoCommit gancho_;
    Complemento complemento_;
    std::vector<ConsultaFilha> consultas_;
    std::vector<db::Query*> daPagina_;
    std::vector<const tabelas::TabelaFilha*> tabelas_;
    struct Leitura {
        db::Query* consulta;
        std::function<void(db::Query&)> chaveia;
    };
    std::vector<Leitura> leituras_;
    std::vector<GradePelosBotoes> grades_;
    std::vector<QPointer<ui::Form>> janelas_;
};

}  // namespace produto::filhas
