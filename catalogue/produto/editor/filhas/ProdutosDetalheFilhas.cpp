#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "db/Transaction.h"

namespace {

const char* const SQL_HISTORICO = R"(SELECT /*PRG# 1733*/
       LOG.*
  FROM(
    SELECT PRO.CODIGO_PRODUTO CODIGO_MATERIAL,
           LOG.DATA_ALTERACAO,
           LOG.USUARIO,
           'PRODUTO' NOME_TABELA,
           LOG.CHAVE_TABELA,
           NOME_CAMPO,
           LOG.VALOR_ANTERIOR,
           LOG.VALOR_ATUAL
      FROM ORVEX.PARAMETRO_LOG LOG,
           ORVEX_VEN.PRODUTO PRO
     WHERE LOG.CHAVE_TABELA = PRO.SEQUENCIAL_PRODUTO
       AND NOME_TABELA = 'ORVEX_VEN.PRODUTO'
       AND TRUNC(LOG.DATA_ALTERACAO) BETWEEN :DATA_ALTERACAO_INICIAL AND :DATA_ALTERACAO_FINAL
      ) LOG

 WHERE LOG.CODIGO_MATERIAL = :CODIGO_MATERIAL
   AND LOG.NOME_CAMPO NOT IN ('USUARIO_ALTERACAO', 'DATA_ALTERACAO')
 ORDER BY LOG.DATA_ALTERACAO DESC)";

bool EmEdicao(const db::DataSet& q) {
    return q.State() == db::DataSetState::Insert || q.State() == db::DataSetState::Edit;
}

// Takes the stretch that the page's layout ends with, so that the grids get the room.
void TiraEsticador(QWidget* pagina) {
    auto* v = qobject_cast<QBoxLayout*>(pagina->layout());
    if (!v) return;
    for (int i = v->count() - 1; i >= 0; --i)
        if (QLayoutItem* it = v->itemAt(i); it && it->spacerItem()) delete v->takeAt(i);
}

}  // namespace

namespace produto::filhas {

using namespace produto::montagem;



void ExecutaOperacao(ContextoProduto& contexto, ui::SpeedButton* botao, const Operacao& op) {
    if (botao && !botao->isEnabled()) return;
    if (op.grava == GravaProduto::Antes) contexto.GravaProdutoPrimeiro(true);
    else if (op.grava == GravaProduto::AntesSemValidarFilhas) contexto.GravaProdutoPrimeiro(false);
    if (op.executa) op.executa();
}

void PreparaConsulta(db::Query& q, db::UpdateSQL& u, const char* nome, const char* sql, const char* insere,
                     const char* altera, const char* exclui) {
    q.Name = QLatin1String(nome);
    if (sql) q.SQL.SetText(QString::fromUtf8(sql));
    q.CachedUpdates = true;
    q.UpdateObj = &u;
    if (insere) u.InsertSQL.SetText(QString::fromUtf8(insere));
    if (altera) u.ModifySQL.SetText(QString::fromUtf8(altera));
    if (exclui) u.DeleteSQL.SetText(QString::fromUtf8(exclui));
}

ListaMontada MontaLista(ContextoProduto& contexto, QWidget* pagina, const ListaFilha& d) {
    ListaMontada m;
    // The panel's placeholder buttons give way to the list's own.
    for (ui::SpeedButton* b : d.painel->findChildren<ui::SpeedButton*>(QString(), Qt::FindDirectChildrenOnly)) delete b;
    auto* h = qobject_cast<QHBoxLayout*>(d.painel->layout());
    if (!h) h = new QHBoxLayout(d.painel);
    for (int i = h->count() - 1; i >= 0; --i)
        if (QLayoutItem* it = h->itemAt(i); it && it->spacerItem()) delete h->takeAt(i);
    for (const Operacao& op : d.operacoes) {
        auto* b = new ui::SpeedButton(d.painel, QLatin1String(op.botao), QString(), QString::fromUtf8(op.dica));
        b->setFixedSize(28, 26);
        h->addWidget(b);
        m.botoes.push_back(b);
    }
    h->addStretch(1);
    // The buttons are drawn by picture; they carry the icons of their kind: the kind their name
    // says (add, delete, open, copy), else the kind of their place (add, change, delete, more).
    static const QStyle::StandardPixmap icones[] = {QStyle::SP_FileDialogNewFolder, QStyle::SP_FileDialogDetailedView,
                                                    QStyle::SP_TrashIcon, QStyle::SP_DialogOpenButton};
    auto icone = [](const QString& nome, size_t posicao) {
        const QString n = nome.toLower();
        if (n.contains(QLatin1String("exclu"))) return QStyle::SP_TrashIcon;
        if (n.contains(QLatin1String("abrir")) || n.contains(QLatin1String("copia")) || n.contains(QLatin1String("copiar")))
            return QStyle::SP_DialogOpenButton;
        if (n.contains(QLatin1String("add")) || n.contains(QLatin1String("adiciona")) || n.contains(QLatin1String("novo")))
            return QStyle::SP_FileDialogNewFolder;
        if (n.contains(QLatin1String("alter")) || n.contains(QLatin1String("modifica")))
            return QStyle::SP_FileDialogDetailedView;
        return icones[std::min<size_t>(posicao, 3)];
    };
    for (size_t i = 0; i < m.botoes.size(); ++i) {
        m.botoes[i]->setIcon(m.botoes[i]->style()->standardIcon(icone(m.botoes[i]->objectName(), i)));
        ui::SpeedButton* b = m.botoes[i];
        const Operacao op = d.operacoes[i];
        b->OnClick = [&contexto, b, op](QObject*) { ExecutaOperacao(contexto, b, op); };
    }

    auto* v = qobject_cast<QBoxLayout*>(pagina->layout());
    TiraEsticador(pagina);
    int onde = v ? v->indexOf(d.painel) + 1 : 0;
    if (d.titulo && v) {
        auto* t = new QLabel(QString::fromUtf8(d.titulo), pagina);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        v->insertWidget(onde++, t);
    }
    m.grade = new ui::GridView(pagina, QLatin1String(d.grade), QLatin1String(d.visao));
    if (v) v->insertWidget(onde, m.grade, 1);
    m.visao = m.grade->View();
    for (const Coluna& c : d.colunas) {
        ui::GridColumn& col = m.visao->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.legenda), c.largura);
        col.Visible = c.visivel;
        col.ReadOnly = c.somenteLeitura;
        col.DisplayFormat = QString::fromLatin1(c.formato);
    }
    m.visao->ColumnsChanged();
    m.visao->SetReadOnly(true);
    m.visao->SetRowSelect(!d.editavelNaGrade);
    m.visao->SetDataSource(d.fonte);
    if (d.editavelNaGrade) {
        contexto.RegistraGrade({m.visao, d.fonte, d.painel});
        const std::function<void(db::DataSource&)> antes = d.fonte->OnStateChange;
        d.fonte->OnStateChange = [&contexto, antes](db::DataSource& s) {
            if (antes) antes(s);
            contexto.AjustaGradesPelosBotoes();
        };
    }

    if (d.menu) {
        m.menu = new ui::PopupMenu(contexto.Janela(), QLatin1String(d.menu));
        for (const ItemMenu& it : d.itens) {
            if (it.separador) {
                m.itens.push_back(m.menu->AddSeparator(QLatin1String(it.nome)));
                continue;
            }
            ui::SpeedButton* b = it.operacao >= 0 ? m.botoes[size_t(it.operacao)] : nullptr;
            ui::MenuItem* mi = m.menu->Add(QLatin1String(it.nome), QString::fromUtf8(it.legenda), it.atalho,
                                           [b](QObject*) {
                                               if (b) b->Click();
                                           });
            mi->SetVisible(it.visivel);
            mi->SetEnabled(it.habilitado);
            m.itens.push_back(mi);
        }
        ui::PopupMenu::Attach(m.visao, m.menu);
    }
    if (d.duploClique >= 0) {
        ui::SpeedButton* b = m.botoes[size_t(d.duploClique)];
        const Operacao op = d.operacoes[size_t(d.duploClique)];
        const bool sempre = d.duploCliqueSempre;
        m.visao->OnDblClick = [&contexto, b, op, sempre](QObject*) { ExecutaOperacao(contexto, sempre ? nullptr : b, op); };
    }
    return m;
}





void EscreveNaHora(db::Query& q) {
    {
        db::TransactionGuard t(*q.GetDatabase());
        q.ApplyUpdates();
        t.Commit();
    }
    q.CommitUpdates();
}

void EscreveDoPost(db::Query& q) {
    try {
        EscreveNaHora(q);
    } catch (...) {
        try {
            q.ResumeEdit();
        } catch (...) {
        }
        throw;
    }
}

void ExcluiNaHora(db::Query& q, const std::function<void()>& gancho) {
    try {
        db::TransactionGuard t(*q.GetDatabase());
        q.Delete();
        q.ApplyUpdates();
        if (gancho) gancho();
        t.Commit();
    } catch (...) {
        try {
            q.CancelUpdates();
        } catch (...) {
        }
        throw;
    }
    q.CommitUpdates();
}

void ExecutaComando(const QString& sql, const db::NamedValues& valores) {
    db::Query q;
    db::TransactionGuard t(*q.GetDatabase());
    q.GetDatabase()->ExecSQL(sql, valores);
    t.Commit();
}

void LigaBusca(ui::DBEdit* edit, ui::SpeedButton* botao, db::DataSource* fonte, const QString& campo,
               const std::function<QVariant()>& pesquisa, const std::function<void(QObject*)>& saida) {
    edit->OnKeyDown = [botao](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_F3 || !botao->isEnabled()) return;
        key = 0;
        botao->Click();
    };
    botao->OnClick = [edit, fonte, campo, pesquisa, saida](QObject* sender) {
        if (ui::CanFocus(edit)) edit->setFocus(Qt::OtherFocusReason);
        const QVariant valor = pesquisa();
        if (!valor.isValid() || valor.isNull()) return;
        if (!fonte->Edit()) return;
        fonte->GetDataSet()->FieldByName(campo).SetValue(valor);
        if (saida) saida(sender);
    };
    if (saida) edit->OnExit = saida;
}

QString RecusaPeriodo(bool inicialVazio, bool finalVazio, const QDate& inicial, const QDate& final) {
    if (inicialVazio || finalVazio || !inicial.isValid() || !final.isValid())
        return QStringLiteral("Informe uma data inicial e final.");
    if (final < inicial) return QStringLiteral("A data inicial não pode ser maior que a data final.");
    return {};
}

}  // namespace produto::filhas

// ---------------------------------------------------------------- record windows

TF_ProdutosDetalheFilha::TF_ProdutosDetalheFilha(QWidget* owner, const QString& name, const QString& caption,
                                                 db::DataSource& fonte)
    : TF_DetailGrid2(owner, name), Fonte(fonte) {
    SetCaption(caption);
    auto* raiz = produto::montagem::Vertical(Client());
    Campos = new ui::Panel(Client(), QStringLiteral("Panel1"));
    raiz->addWidget(Campos);
    raiz->addStretch(1);
}

void TF_ProdutosDetalheFilha::FormShow() {
    FirstTabField = PrimeiroCampo();
    TF_DetailGrid2::FormShow();
}

// ---------------------------------------------------------------- the editor's side

using namespace produto::montagem;

void TF_ProdutosDetalhe::MontaFilhas() {
    // The change history: the period, the search button, the grid.
    auto* g = qobject_cast<QGridLayout*>(tabHistoricoAlteracao->layout());
    for (QDateEdit* d : {dedtDataInicial, dedtDataFinal}) {
        // A date edit at its minimum holds no date and shows the empty mask.
        d->setMinimumDate(QDate(1899, 12, 30));
        d->setSpecialValueText(produto::filhas::MascaraVazia());
    }
    b_executa = new ui::SpeedButton(tabHistoricoAlteracao, QStringLiteral("b_executa"), QStringLiteral("Pesquisar"));
    b_executa->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b_executa->setIcon(b_executa->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b_executa->OnClick = [this](QObject*) { b_executaClick(); };
    int linha = 0, coluna = 0, ls = 0, cs = 0;
    g->getItemPosition(g->indexOf(dedtDataFinal), &linha, &coluna, &ls, &cs);
    g->addWidget(b_executa, linha, 2, Qt::AlignLeft);
    grdHistorico = new ui::GridView(tabHistoricoAlteracao, QStringLiteral("grdHistorico"), QStringLiteral("grdHistoricoDBTableView1"));
    g->addWidget(grdHistorico, linha + 1, 0, 1, 4);
    g->setRowStretch(99, 0);
    g->setRowStretch(linha + 1, 1);
    g->setColumnStretch(3, 1);
    ui::GridBase& v = *grdHistorico->View();
    struct C {
        const char* campo;
        const char* legenda;
        int largura;
        bool visivel;
    };
    for (const C& c : {C{"DATA_ALTERACAO", "Data", 150, true}, C{"USUARIO", "Usuário", 100, true},
                       C{"NOME_TABELA", "Tabela", 90, true}, C{"CHAVE_TABELA", "Código", 70, false},
                       C{"NOME_CAMPO", "Campo", 180, true}, C{"VALOR_ANTERIOR", "Valor Anterior", 180, true},
                       C{"VALOR_ATUAL", "Valor Novo", 180, true}}) {
        ui::GridColumn& col = v.AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.legenda), c.largura);
        col.Visible = c.visivel;
        col.ReadOnly = true;
    }
    v.ColumnsChanged();
    v.SetReadOnly(true);
    v.SetDataSource(&DS_Historico);
    Q_Historico.Name = QStringLiteral("Q_Historico");
    Q_Historico.SQL.SetText(QString::fromUtf8(SQL_HISTORICO));

    MontaComposicao();
}

void TF_ProdutosDetalhe::b_executaClick() {
    const QString recusa = produto::filhas::RecusaPeriodo(
        dedtDataInicial->text() == produto::filhas::MascaraVazia() || dedtDataInicial->date() == dedtDataInicial->minimumDate(),
        dedtDataFinal->text() == produto::filhas::MascaraVazia() || dedtDataFinal->date() == dedtDataFinal->minimumDate(),
        dedtDataInicial->date(), dedtDataFinal->date());
    if (!recusa.isEmpty()) {
        app::MessageDlg(recusa, app::MsgType::Information, app::mbOK);
        orvex::Abort();
    }
    Q_Historico.Close();
    Q_Historico.ParamByName(QStringLiteral("CODIGO_MATERIAL")).SetAsString(MainTable->FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsString());
    Q_Historico.ParamByName(QStringLiteral("DATA_ALTERACAO_INICIAL")).Value = dedtDataInicial->date();
    Q_Historico.ParamByName(QStringLiteral("DATA_ALTERACAO_FINAL")).Value = dedtDataFinal->date();
    Q_Historico.Open();
}
