/*
 * Wraps a report viewer in a modal window and turns buttons, zoom list, pop-up menu and keys into
 * calls on that viewer. Execute attaches and generates the report; showing the window then runs
 * FormShow, which applies the first zoom and moves the focus to the page edit. The first entry
 * into that edit generates the report again and sets Executed, so later entries skip it. Page
 * numbers travel both ways: the viewer's pageChanged fills the edit, and leaving the edit or
 * pressing Enter sends its number back.
 */
#include "U_Preview.h"
#include "ui/Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Starts null; constructing a TF_Preview does not set it.
TF_Preview* F_Preview = nullptr;

TF_Preview::TF_Preview(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    SetCaption(QStringLiteral("Visualização"));
    SetBorderIcons(true, true, true);
    setWindowState(Qt::WindowMaximized);
    Panel_ToolBar = new ui::ToolBarStrip(this);
    TopLayout()->insertWidget(0, Panel_ToolBar);
    ui::ToolBar* bar = Panel_ToolBar->ToolBar1;
    bar->ButtonWidth = 70;
    bar->ButtonHeight = 26;
    // Adds one captioned button to the bar. The click handler keeps its own copy of acao, because
    // it runs long after this helper's parameters are gone.
    auto botao = [&](const char* nome, const QString& titulo, const QString& dica, QStyle::StandardPixmap icone,
                     std::function<void()> acao) {
        auto* b = bar->Add(new ui::SpeedButton(nullptr, QString::fromLatin1(nome), titulo, dica));
        b->setIcon(ui::StandardIcon(icone));
        b->OnClick = [acao](QObject*) { acao(); };
        return b;
    };
    B_Sair = botao("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), QStyle::SP_DialogCloseButton,
                   [this] { B_SairClick(); });
    B_Imprime = botao("B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"),
                      QStyle::SP_DialogSaveButton, [this] { Imprime(); });
    SpeedButton1 = botao("SpeedButton1", QString(), QStringLiteral("Imprimir o relatório"), QStyle::SP_DialogSaveButton,
                         [this] { Imprime(); });
    SpeedButton2 = botao("SpeedButton2", QString(), QStringLiteral("Fechar a janela"), QStyle::SP_DialogCloseButton,
                         [this] { B_SairClick(); });
    SpeedButton1->setVisible(false);
    SpeedButton2->setVisible(false);
    bar->Add(new ui::ToolSeparator(nullptr, QStringLiteral("ToolSeparator1")));
    // The page buttons and the page edit stand together, narrower than the tool bar's buttons.
    auto* paginacao = new QWidget;
    paginacao->setObjectName(QStringLiteral("Panel_Paginacao"));
    auto* h = new QHBoxLayout(paginacao);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    // Appends a page button to the row at the moment of the call, so the order of the calls, with
    // Label1 and NumEdit1 added in between, is the order on screen. The actions read ppViewer1
    // only when clicked, which is why they may be written before the viewer is created further
    // down.
    auto pagina = [&](const char* nome, const QString& dica, QStyle::StandardPixmap icone, std::function<void()> acao) {
        auto* b = new ui::SpeedButton(paginacao, QString::fromLatin1(nome), QString(), dica);
        b->setIcon(ui::StandardIcon(icone));
        b->setFixedSize(28, 24);
        b->OnClick = [acao](QObject*) { acao(); };
        h->addWidget(b);
        return b;
    };
    SpeedButton3 = pagina("SpeedButton3", QStringLiteral("Primeira página"), QStyle::SP_MediaSkipBackward,
                          [this] { ppViewer1->FirstPage(); });
    SpeedButton4 = pagina("SpeedButton4", QStringLiteral("Página anterior"), QStyle::SP_MediaSeekBackward,
                          [this] { ppViewer1->PriorPage(); });
    Label1 = new QLabel(QStringLiteral("Paginação"), paginacao);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setContentsMargins(4, 0, 2, 0);
    h->addWidget(Label1);
    NumEdit1 = new TNumEdit(paginacao, QStringLiteral("NumEdit1"));
    NumEdit1->SetAlignment(TAlignment::Center);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setFixedSize(52, 22);
    h->addWidget(NumEdit1);
    SpeedButton5 = pagina("SpeedButton5", QStringLiteral("Próxima página"), QStyle::SP_MediaSeekForward,
                          [this] { ppViewer1->NextPage(); });
    SpeedButton6 = pagina("SpeedButton6", QStringLiteral("Última página"), QStyle::SP_MediaSkipForward,
                          [this] { ppViewer1->LastPage(); });
    // Measured after the last child is in the row; any earlier and the fixed width would leave out
    // the controls added later.
    paginacao->setFixedWidth(paginacao->sizeHint().width());
    bar->Add(paginacao);
    bar->Add(new ui::ToolSeparator(nullptr, QStringLiteral("ToolSeparator2")));
    AdrockComboBox1 = new ui::ComboBox(nullptr, QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                               QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%")});
    AdrockComboBox1->setFixedSize(140, 22);
    // Set after the items are added, so filling the list cannot reach a handler that uses
    // ppViewer1 before it exists.
    AdrockComboBox1->OnChange = [this](QObject*) { AdrockComboBox1Change(); };
    bar->Add(AdrockComboBox1);

    ppViewer1 = new report::Viewer(Client());
    ppViewer1->SetZoom(report::ZoomMode::PageWidth);
    L_Status = new QLabel(Client());
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setContentsMargins(6, 2, 6, 2);
    auto* v = new QVBoxLayout(Client());
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The stretch of 1 gives the viewer all the spare height; the status label keeps its own.
    v->addWidget(ppViewer1, 1);
    v->addWidget(L_Status);

    NumEdit1->OnEnter = [this](QObject*) { NumEdit1Enter(); };
    NumEdit1->OnExit = [this](QObject*) { NumEdit1Exit(); };
    NumEdit1->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers shift) { NumEdit1KeyDown(key, shift); };
    // Keeps the edit on the viewer's current page however it was reached, so leaving the edit
    // later does not jump back to an old number.
    connect(ppViewer1, &report::Viewer::pageChanged, this, [this](int p) { NumEdit1->SetValue(p); });
    connect(ppViewer1, &report::Viewer::statusChanged, L_Status, &QLabel::setText);

    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Imprime1 = PopupMenu1->Add(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P),
                               [this](QObject*) { Imprime(); });
    // Only moves the focus to the edit; the jump happens when the number is confirmed with Enter
    // or the edit is left.
    Irparapgina1 = PopupMenu1->Add(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                                   QKeySequence(Qt::CTRL | Qt::Key_G), [this](QObject*) { NumEdit1->setFocus(); });
    Zoom1 = PopupMenu1->Add(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                            [this](QObject*) { AdrockComboBox1->setFocus(); });
    Sair1 = PopupMenu1->Add(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape),
                            [this](QObject*) { B_SairClick(); });
    SetPopupMenu(PopupMenu1);
    SetClientSize(1000, 720);
}

// SetReport comes first because Generate works on the attached report. ShowModal comes last and
// holds the caller here until the window closes.
void TF_Preview::Execute(report::Report* relatorio) {
    ppViewer1->SetReport(relatorio);
    ppViewer1->Generate();
    ShowModal();
}

// Executed is cleared before the zoom handler runs, because that handler focuses NumEdit1 and
// NumEdit1Enter tests the flag. The handler is called directly since selecting index 0 when it is
// already current signals no change.
void TF_Preview::FormShow() {
    Executed = false;
    AdrockComboBox1->setCurrentIndex(0);
    AdrockComboBox1Change();
}

// Chooses the zoom by the item's text, so the literals here must match those added in the
// constructor. A percentage needs no branch of its own: "75%" loses its last character and becomes
// 75. Any other text leaves the zoom as it was.
void TF_Preview::AdrockComboBox1Change() {
    const QString item = AdrockComboBox1->currentText();
    if (item == QStringLiteral("Largura da Página"))
        ppViewer1->SetZoom(report::ZoomMode::PageWidth);
    else if (item == QStringLiteral("Página Inteira"))
        ppViewer1->SetZoom(report::ZoomMode::WholePage);
    else if (item == QStringLiteral("Tamanho Normal"))
        ppViewer1->SetZoomPercentage(100);
    else if (item.endsWith(QLatin1Char('%')))
        ppViewer1->SetZoomPercentage(item.chopped(1).toInt());
    // Hands the focus back to the page edit, whose key handler does the scrolling and page
    // turning.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::Imprime() { ppViewer1->Print(); }

// Generates once per showing of the window. The flag is set only after Generate returns, so if
// that throws, the next entry tries again. The page number is read afterwards, from the newly
// generated pages.
void TF_Preview::NumEdit1Enter() {
    if (Executed) return;
    ppViewer1->Generate();
    Executed = true;
    NumEdit1->SetValue(ppViewer1->PageNo());
}

// Serves both the loss of focus and the Enter key.
void TF_Preview::NumEdit1Exit() { ppViewer1->GotoPage(int(NumEdit1->Value())); }

// Drives the viewer from the keyboard while the focus stays in the page edit. Keys handled here,
// including Home, End and the arrows, therefore scroll the report instead of moving the edit's
// caret.
void TF_Preview::NumEdit1KeyDown(int& key, Qt::KeyboardModifiers shift) {
    report::Viewer& v = *ppViewer1;
    const bool ctrl = shift & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: NumEdit1Exit(); break;
    case Qt::Key_PageUp:
        // Turns back only when the top of the page is already in view, and lands at the bottom of
        // the previous page so that reading upwards continues without a gap. On page 1 it just
        // scrolls.
        if (v.AtTop() && v.PageNo() > 1) {
            v.PriorPage();
            v.ScrollToBottom();
        } else {
            v.ScrollBy(-10);
        }
        break;
    case Qt::Key_PageDown:
        // The mirror of Page Up: at the bottom of page 3 of 5 it shows the top of page 4, while on
        // page 5 it only scrolls.
        if (v.AtBottom() && v.PageNo() < v.PageCount()) {
            v.NextPage();
            v.ScrollToTop();
        } else {
            v.ScrollBy(10);
        }
        break;
    // With Ctrl, End and Home go to the last and first page; without it they stay within the
    // current page.
    case Qt::Key_End: ctrl ? v.LastPage() : v.ScrollToBottom(); break;
    case Qt::Key_Home: ctrl ? v.FirstPage() : v.ScrollToTop(); break;
    case Qt::Key_Up: v.ScrollBy(-1); break;
    case Qt::Key_Down: v.ScrollBy(1); break;
    case Qt::Key_Left: v.ScrollHorizontallyBy(-1); break;
    case Qt::Key_Right: v.ScrollHorizontallyBy(1); break;
    // Returns before key is cleared, so digits and editing keys still reach the edit.
    default: return;
    }
    // Zero tells the caller that the key has been used up.
    key = 0;
}

void TF_Preview::B_SairClick() { Close(); }
