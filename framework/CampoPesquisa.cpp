// The look-up kit (see CampoPesquisa.h).
#include "CampoPesquisa.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QTimer>

#include "C_PesquisaGlobal.h"
#include "C_PesquisaGlobal2.h"
#include "U_ORVEX_Controles.h"
#include "core/Exceptions.h"
#include "ui/Widgets.h"

// Leaves porCampo false, which sends AbrePesquisa to the shared dialog; coluna and operador keep
// their defaults and are not read on that path.
PesquisaCampo Simples(const QString& sql, ValorPesquisa valor, bool palavra, int resultado) {
    PesquisaCampo p;
    p.sql = sql;
    p.palavra = palavra;
    p.resultado = resultado;
    p.valor = valor;
    return p;
}

// Sets porCampo, so AbrePesquisa passes coluna and operador on to the dialog; palavra is not read
// on that path.
PesquisaCampo PorCampo(const QString& sql, ValorPesquisa valor, int coluna, int operador, int resultado) {
    PesquisaCampo p;
    p.sql = sql;
    p.porCampo = true;
    p.resultado = resultado;
    p.coluna = coluna;
    p.operador = operador;
    p.valor = valor;
    return p;
}

QVariant AbrePesquisa(const PesquisaCampo& p, const std::function<void(db::Query&)>& parametros) {
    QVariant v;
    if (p.porCampo) {
        // This dialog is made at the first search and kept for later ones. The shared one below is
        // not made here, so F_PesquisaGlobal must exist before a Simples search opens.
        if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
        v = F_PesquisaGlobal2->Open(p.sql, p.resultado, p.coluna, p.operador, pgWordSearch);
    } else {
        db::Query& q = *F_PesquisaGlobal->Query;
        q.Close();
        q.SQL.Clear();
        q.SQL.SetText(p.sql);
        // Binding has to follow SetText, since the parameters belong to the SQL just set.
        if (parametros) parametros(q);
        F_PesquisaGlobal->ResultField = p.resultado;
        F_PesquisaGlobal->WordSearch = p.palavra;
        v = F_PesquisaGlobal->Open();
    }
    // A null value of whatever type becomes an invalid QVariant, so callers have one cancelled
    // result to test.
    return v.isNull() ? QVariant() : v;
}

void EscreveEscolha(db::Field& f, const QVariant& v, ValorPesquisa como) {
    const bool numerico = f.DataType() == db::FieldType::Float || f.DataType() == db::FieldType::Integer ||
                          f.DataType() == db::FieldType::LargeInt;
    // Numero on a numeric field turns "12" into 12.0; on other field types it falls through to the
    // text branch.
    if (como == ValorPesquisa::Numero && numerico) f.SetAsFloat(v.toDouble());
    else if (como == ValorPesquisa::Dialogo) f.SetValue(v);
    else f.SetAsString(v.toString());
}

ui::SpeedButton* BotaoPesquisa(QWidget* pai, const QString& nome, const QString& dica) {
    auto* b = new ui::SpeedButton(pai, nome, QString(), dica);
    b->setIcon(ui::StandardIcon(QStyle::SP_FileDialogContentsView));
    b->setFixedSize(24, 22);
    return b;
}

ui::DBText* TextoPesquisa(QWidget* pai, const QString& nome, db::DataSource* fonte, const QString& campo, int largura,
                          bool moldura) {
    auto* t = new ui::DBText(pai, nome);
    t->Bind(fonte, campo);
    if (largura > 0) t->setMinimumWidth(largura);
    if (moldura) t->setFrameShape(QFrame::StyledPanel);
    return t;
}

void DispoeLinhaPesquisa(QWidget* container, int linha, QWidget* rotulo, QWidget* edit, QWidget* botao,
                         QWidget* descricao, const FormaLinhaPesquisa& forma, std::initializer_list<QWidget*> depois) {
    auto* g = qobject_cast<QGridLayout*>(container->layout());
    Q_ASSERT(g);
    int coluna = 1;
    if (linha < 0) {
        linha = g->rowCount();
        // An edit already in the grid gives both the row and the starting column: one found in
        // column 3 gets its button in 4 and its description in 5. It is taken out first because it
        // is added again below.
        if (const int i = g->indexOf(edit); i >= 0) {
            int ls = 0, cs = 0;
            g->getItemPosition(i, &linha, &coluna, &ls, &cs);
            g->removeWidget(edit);
        }
    }
    if (rotulo) g->addWidget(rotulo, linha, 0);
    if (forma.larguraEdit > 0) edit->setFixedWidth(forma.larguraEdit);
    if (descricao && forma.larguraDescricao > 0) descricao->setMinimumWidth(forma.larguraDescricao);
    if (forma.colunas) {
        g->addWidget(edit, linha, coluna);
        if (botao) g->addWidget(botao, linha, coluna + 1);
        if (descricao) g->addWidget(descricao, linha, coluna + 2);
        // The extras start after the description's column even when there is no button or
        // description: from column 1 they go to 4, 5 and so on.
        int c = coluna + 2;
        for (QWidget* w : depois) g->addWidget(w, linha, ++c);
        return;
    }
    auto* h = new QHBoxLayout;
    h->setSpacing(forma.espaco);
    h->addWidget(edit);
    if (botao) h->addWidget(botao);
    if (descricao) h->addWidget(descricao);
    for (QWidget* w : depois) h->addWidget(w);
    h->addStretch(1);
    g->addLayout(h, linha, coluna, 1, forma.colunasCaixa);
}

void MostraRecusa(QWidget* janela, const Recusa& r, QWidget* edit, QObject* sender) {
    if (r.Aceita()) return;
    app::MessageDlg(r.mensagem, r.tipo, app::mbOK);
    // A named control that is not found under the window, or a null window, gives no focus target;
    // the message has been shown by then.
    QWidget* foco = r.foco.isEmpty() ? edit : (janela ? janela->findChild<QWidget*>(r.foco) : nullptr);
    if (r.aborta) {
        if (sender != edit && foco && ui::CanFocus(foco)) FocaControle(foco);
        orvex::Abort();
    }
    // The exit goes on; the focus moves once the move under way is over.
    if (foco && (sender != edit || !r.foco.isEmpty()))
        QTimer::singleShot(0, foco, [foco] {
            // Asked again when the timer fires, as the control may have been disabled meanwhile.
            // With foco as the timer's context, the call is dropped if the control is destroyed
            // first.
            if (ui::CanFocus(foco)) FocaControle(foco);
        });
}
