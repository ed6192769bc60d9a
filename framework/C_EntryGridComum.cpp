/*
 * Builds the tool bar and pop-up menu shared by the list windows, and tells the database session
 * which screen is in use so that its rights can be read. The rights query carries no screen name,
 * so the screen must be defined before it runs. DefineTelaELePermissoes sends both statements
 * ahead together and then runs the ordinary calls. TelaDefinida remembers the screen last defined
 * and is empty while that is uncertain.
 */
#include "C_EntryGridComum.h"

#include <QVBoxLayout>

#include "core/ScopeExit.h"
#include "db/Database.h"
#include "db/Query.h"
#include "ui/Widgets.h"

BarraLista MontaBarraLista(ui::Form& janela, const OpcoesBarraLista& opcoes) {
    BarraLista b;
    // The buttons are created before the menu because each menu item takes a pointer to its
    // button. Their order here is their order on the bar.
    b.Panel_ToolBar = new ui::ToolBarStrip(&janela);
    janela.TopLayout()->insertWidget(0, b.Panel_ToolBar);
    b.Bevel_Panel = b.Panel_ToolBar->Bevel_Panel;
    b.Panel_TopToolBar = b.Panel_ToolBar->Panel_TopToolBar;
    b.ToolBar1 = b.Panel_ToolBar->ToolBar1;
    ui::ToolBar* barra = b.ToolBar1;
    barra->ButtonWidth = opcoes.larguraBotao;
    barra->ButtonHeight = 26;
    auto botao = [&](const char* nome, const QString& texto, const QString& dica, QStyle::StandardPixmap icone) {
        auto* s = barra->Add(new ui::SpeedButton(nullptr, QLatin1String(nome), texto, dica));
        s->setIcon(ui::StandardIcon(icone));
        return s;
    };
    auto divisor = [&](const char* nome) { barra->Add(new ui::ToolSeparator(nullptr, QLatin1String(nome))); };
    if (opcoes.localiza) divisor("ToolButton1");
    b.B_Novo = botao("B_Novo", QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"), QStyle::SP_FileIcon);
    b.B_Altera = botao("B_Altera", QStringLiteral("&Altera"), QStringLiteral("Altera o registro corrente"),
                       QStyle::SP_FileDialogDetailedView);
    b.B_Exclui = botao("B_Exclui", QStringLiteral("&Exclui"), QStringLiteral("Exclui o registro corrente"),
                       QStyle::SP_TrashIcon);
    divisor("ToolButton2");
    // Only with this option are B_Localiza and B_Pesquisa_Principal assigned, so a window built
    // without it must not use them. The second starts hidden, for a window to show if it wants it.
    if (opcoes.localiza) {
        b.B_Localiza = botao("B_Localiza", QStringLiteral("&Localiza"), QStringLiteral("Localiza um registro"),
                             QStyle::SP_FileDialogContentsView);
        b.B_Pesquisa_Principal = botao("B_Pesquisa_Principal", QStringLiteral("&Pesquisa"), {}, QStyle::SP_FileDialogContentsView);
        b.B_Pesquisa_Principal->setVisible(false);
    }
    b.B_Filtro = botao("B_Filtro", QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"), QStyle::SP_FileDialogListView);
    b.B_Print = botao("B_Print", QStringLiteral("&Imprime"), QStringLiteral("Imprime relatório de conferência"),
                      QStyle::SP_DialogSaveButton);
    // Starts disabled, as no list is open yet; TF_EntryGrid5 enables it once there is a row.
    b.B_Print->setEnabled(false);
    divisor("ToolButton3");
    b.B_Sair = botao("B_Sair", QStringLiteral("&Sair"), opcoes.dicaSair, QStyle::SP_DialogCloseButton);

    b.PopupMenu1 = new ui::PopupMenu(&janela, QStringLiteral("PopupMenu1"));
    // By default an item just clicks its button, so menu, shortcut and bar share one action. The
    // button pointer is captured by value because the handler outlives this function.
    auto item = [&](const char* nome, const QString& texto, const QKeySequence& atalho, ui::SpeedButton* alvo) {
        ui::MenuItem* i = b.PopupMenu1->Add(QLatin1String(nome), texto, atalho, [alvo](QObject*) { alvo->Click(); });
        i->SetButton(alvo);
        return i;
    };
    b.Novo1 = item("Novo1", QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert), b.B_Novo);
    b.Altera1 = item("Altera1", QStringLiteral("&Altera"), QKeySequence(Qt::AltModifier | Qt::Key_Return), b.B_Altera);
    b.Exclui1 = item("Exclui1", QStringLiteral("&Exclui"), QKeySequence(Qt::ControlModifier | Qt::Key_Delete), b.B_Exclui);
    b.PopupMenu1->AddSeparator(QStringLiteral("N1"));
    b.Filtro1 = item("Filtro1", QStringLiteral("&Filtro"), QKeySequence(Qt::ControlModifier | Qt::Key_F), b.B_Filtro);
    b.Imprime1 = item("Imprime1", QStringLiteral("&Imprime"), QKeySequence(Qt::ControlModifier | Qt::Key_P), b.B_Print);
    b.PopupMenu1->AddSeparator(QStringLiteral("N2"));
    b.Sair1 = item("Sair1", QStringLiteral("&Sair"), QKeySequence(Qt::AltModifier | Qt::Key_F4), b.B_Sair);
    if (opcoes.permissoes) {
        b.PopupMenu1->AddSeparator(QStringLiteral("N3"));
        b.Permisses1 = b.PopupMenu1->Add(QStringLiteral("Permisses1"), QStringLiteral("Permissões"));
    }
    janela.SetPopupMenu(b.PopupMenu1);
    return b;
}

namespace {
// The screen the module last made the session's current one.
QString& TelaDefinida() {
    static QString tela;
    return tela;
}

// Serves both the statement sent ahead and the one DefineTela executes, so the two have the same
// text and parameter.
std::unique_ptr<db::Query> ConsultaDefineTela(const QString& nome) {
    auto q = std::make_unique<db::Query>();
    q->SQL.Add(QStringLiteral("CALL pkg_orvex.set_tela(CAST(:tela AS varchar))"));
    q->ParamByName(QStringLiteral("tela")).SetAsString(nome);
    return q;
}

std::unique_ptr<db::Query> ConsultaPermissoesLista() {
    auto q = std::make_unique<db::Query>();
    // The flags are prohibitions: NVL turns a missing value into 0, which leaves the action
    // allowed.
    q->SQL.Add(QStringLiteral("SELECT NVL(pkg_orvex.get_NO_INSERT(),0) NO_INSERT, NVL(pkg_orvex.get_NO_UPDATE(),0) "
                              "NO_UPDATE, NVL(pkg_orvex.get_NO_DELETE(),0) NO_DELETE from DUAL"));
    return q;
}
}  // namespace

void DefineTela(const QString& nome) {
    // Cleared first, so if the call throws, no screen counts as defined and DefineTelaSeOutra will
    // define it again.
    TelaDefinida().clear();
    ConsultaDefineTela(nome)->ExecSQL();
    TelaDefinida() = nome;
}

void DefineTelaSeOutra(const QString& nome) {
    // Saves a round trip when the session is already on this screen.
    if (TelaDefinida() != nome) DefineTela(nome);
}

std::vector<db::Database::Statement> ComandosDefineTelaELePermissoes(const QString& nome) {
    // The definition goes out now: should the window stop before DefineTela takes it, the screen
    // is defined again the next time one is needed.
    TelaDefinida().clear();
    auto tela = ConsultaDefineTela(nome);
    auto direitos = ConsultaPermissoesLista();
    db::Database::Statement a, b;
    // Both statements must go to the same database to travel together. If they do not, or one
    // cannot be prepared, the empty list tells the caller to send nothing ahead.
    if (tela->GetDatabase() != direitos->GetDatabase() || !tela->OpenStatement(a) || !direitos->OpenStatement(b))
        return {};
    return {a, b};
}

PermissoesLista DefineTelaELePermissoes(const QString& nome) {
    // The screen's definition and then the rights it gives, in this order, in one round trip.
    db::Database* banco = db::Database::Find(QStringLiteral("Data_Base"));
    const std::vector<db::Database::Statement> comandos = ComandosDefineTelaELePermissoes(nome);
    // Skipped when the same commands are already kept from an earlier sending, so they do not go
    // out twice. Without a database or commands, the two calls below simply run one after the
    // other.
    if (banco && !comandos.empty() && !db::Pipeline(*banco, comandos).Kept())
        db::Pipeline(*banco, comandos).Keep().Send();
    // Drops whatever was sent ahead and not used, even when DefineTela or the reading throws, so
    // it cannot be taken for the answer to a later statement.
    orvex::ScopeExit esquece([banco] {
        if (banco) banco->ForgetAhead();
    });
    // Must come before the reading, and also records the name that building the commands has
    // cleared.
    DefineTela(nome);
    return LePermissoesLista();
}

PermissoesLista LePermissoesLista() {
    auto consulta = ConsultaPermissoesLista();
    db::Query& q = *consulta;
    q.Open();
    PermissoesLista p;
    // Only the value 1 denies the action; any other number leaves it allowed. The rights are those
    // of the screen defined last, so a direct caller must have defined its own first.
    p.NO_Insert = q.FieldByName(QStringLiteral("NO_INSERT")).AsInteger() == 1;
    p.NO_Update = q.FieldByName(QStringLiteral("NO_UPDATE")).AsInteger() == 1;
    p.NO_Delete = q.FieldByName(QStringLiteral("NO_DELETE")).AsInteger() == 1;
    return p;
}
