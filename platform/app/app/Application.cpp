/*
 * Turns exceptions into messages for the user, and lets a script stand in for the user at message
 * boxes and modal windows. Guard runs a handler and passes what it throws to
 * Application::HandleException, which calls the installed handler or falls back to MessageDlg. The
 * message functions all end in Show, which opens a QMessageBox or, with a script installed,
 * records the message and returns an answer at once. Other modal windows are caught by an event
 * filter and given the script's next modal answer, or refused. The current script is one pointer
 * for the process, and the filter can be installed only once a Qt application object exists.
 */
#include "app/Application.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "db/Database.h"

namespace app {

// The specific types are tried before orvex::Exception, because a type derived from it would
// otherwise match there and lose its own class name. Only a database error fills sqlState, and
// what() is read as UTF-8.
ErrorInfo Describe(const std::exception& e) {
    ErrorInfo info;
    if (auto* d = dynamic_cast<const db::DatabaseError*>(&e)) {
        info.message = d->Message();
        info.sqlState = d->SqlState();
        info.className = QStringLiteral("EDatabaseError");
    } else if (auto* c = dynamic_cast<const orvex::EConvertError*>(&e)) {
        info.message = c->Message();
        info.className = QStringLiteral("EConvertError");
    } else if (auto* o = dynamic_cast<const orvex::Exception*>(&e)) {
        info.message = o->Message();
        info.className = QStringLiteral("Exception");
    } else {
        info.message = QString::fromUtf8(e.what());
        info.className = QStringLiteral("Exception");
    }
    return info;
}

// Builds on Describe for a log reader: a unique violation starts "EDatabaseError (SQLSTATE 23505):
// " and then the message, with the statement and the constraint on lines of their own when they
// are known.
QString DescribeInFull(const std::exception& e) {
    const ErrorInfo info = Describe(e);
    QString texto = info.className;
    if (!info.sqlState.isEmpty()) texto += QStringLiteral(" (SQLSTATE %1)").arg(info.sqlState);
    texto += QStringLiteral(": ") + info.message;
    if (auto* d = dynamic_cast<const db::DatabaseError*>(&e)) {
        if (!d->Statement().isEmpty()) texto += QStringLiteral("\n  statement: ") + d->Statement();
        if (!d->Constraint().isEmpty()) texto += QStringLiteral("\n  constraint: ") + d->Constraint();
    }
    return texto;
}

// Later calls change nothing, so any caller may ask for it without checking first.
void ReportUnhandledExceptions() {
    static bool instalado = false;
    if (instalado) return;
    instalado = true;
    std::set_terminate([] {
        // The pointer is null when terminate was called with no exception in flight. Rethrowing is
        // the way to get back to the exception's type and text.
        if (const std::exception_ptr p = std::current_exception()) {
            try {
                std::rethrow_exception(p);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "unhandled exception: %s\n", DescribeInFull(e).toLocal8Bit().constData());
            } catch (...) {
                std::fprintf(stderr, "unhandled exception of a type that is no std::exception\n");
            }
        }
        // A terminate handler must not return.
        std::abort();
    });
}

Application& Application::Instance() {
    static Application a;
    return a;
}

void Application::SetExceptionHandler(ExceptionHandler handler, const void* owner) {
    handler_ = std::move(handler);
    // handler_ is tested after the move, so passing an empty handler clears the owner too and no
    // stale pointer stays behind.
    owner_ = handler_ ? owner : nullptr;
}

void Application::HandleException(const std::exception& e) {
    // EAbort is the silent abort: it ends an action without telling the user. It is tested here as
    // well as in Guard because this method can be called directly.
    if (dynamic_cast<const orvex::EAbort*>(&e)) return;
    if (handler_) {
        try {
            handler_(e);
            return;
        } catch (const std::exception& inner) {
            // The handler itself failed: show the original text rather than nothing.
            MessageDlg(Describe(e).message + QStringLiteral("\n\n") + Describe(inner).message, MsgType::Error, mbOK);
            return;
        }
    }
    MessageDlg(Describe(e).message, MsgType::Error, mbOK);
}

void Application::CreateHandle() {
    // The application object belongs to the host program, so its absence is reported by an
    // exception and the flag below stays unset.
    if (!QApplication::instance())
        throw orvex::Exception(QStringLiteral("A aplicação hospedeira não criou seu objeto de aplicação."));
    handleAllocated_ = true;
}

// Keeps exceptions from leaving a handler, since Qt does not support them passing through its
// event loop. True means the handler ran to its end. False covers a silent abort as well as an
// error already reported.
bool Guard(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const orvex::EAbort&) {
        return false;
    } catch (const std::exception& e) {
        Application::Instance().HandleException(e);
        return false;
    } catch (...) {
        Application::Instance().HandleException(orvex::Exception(QStringLiteral("Erro desconhecido.")));
        return false;
    }
}

// ---------------------------------------------------------------- dialogs

namespace {

// Returns a reference to the pointer so that SetDialogScript can assign through it. The script is
// not owned and has to outlive its installation.
DialogScript*& Script() {
    static DialogScript* s = nullptr;
    return s;
}

// Languages 2 and 3 stay as they are and any other number becomes 1, so Idioma(x) - 1 is a valid
// index from 0 to 2 in the caption tables.
int Idioma(int language) { return language == 2 || language == 3 ? language : 1; }

QString CaptionOf(MsgType t, int language) {
    // Rows follow the language and columns the numeric value of MsgType, so a change to the order
    // of that enum has to be repeated here.
    static const char* const legendas[3][5] = {
        {"Aviso", "Erro", "Informação", "Confirmação", "Mensagem"},
        {"Advertencia", "Error", "Información", "Confirmación", "Mensaje"},
        {"Warning", "Error", "Information", "Confirmation", "Message"},
    };
    return QString::fromUtf8(legendas[Idioma(language) - 1][int(t)]);
}

// The buttons a box may offer, in the order it shows them, with their captions per language.
struct B {
    int flag;
    int result;
    const char* text[3];
    QMessageBox::ButtonRole role;
};
// Both the real box and the recorded captions are built from this table, so a flag without a row
// here gets no button.
const B kBotoes[] = {
    {mbYes, mrYes, {"&Sim", "&Sí", "&Yes"}, QMessageBox::YesRole},
    {mbNo, mrNo, {"&Não", "&No", "&No"}, QMessageBox::NoRole},
    {mbOK, mrOk, {"OK", "Aceptar", "OK"}, QMessageBox::AcceptRole},
    {mbCancel, mrCancel, {"Cancelar", "Cancelar", "Cancel"}, QMessageBox::RejectRole},
    {mbAbort, mrAbort, {"&Anular", "&Anular", "&Abort"}, QMessageBox::RejectRole},
    {mbRetry, mrRetry, {"&Repetir", "&Reintentar", "&Retry"}, QMessageBox::AcceptRole},
    {mbIgnore, mrIgnore, {"&Ignorar", "&Ignorar", "&Ignore"}, QMessageBox::AcceptRole},
};

// Gives a script the captions the real box would carry, including the ampersand that marks the
// shortcut key and the lone OK when no flag matches.
QStringList TextosDosBotoes(int buttons, int language) {
    QStringList r;
    for (const B& b : kBotoes)
        if (buttons & b.flag) r << QString::fromUtf8(b.text[Idioma(language) - 1]);
    if (r.isEmpty()) r << QStringLiteral("OK");
    return r;
}

// Used when a script has no answer left. An explicit default wins, then OK, Yes, No and Cancel in
// that order: Yes and No without a default give mrYes.
int DefaultAnswer(int buttons, int defaultButton) {
    if (defaultButton) return defaultButton;
    if (buttons & mbOK) return mrOk;
    if (buttons & mbYes) return mrYes;
    if (buttons & mbNo) return mrNo;
    if (buttons & mbCancel) return mrCancel;
    return mrOk;
}

int Show(MsgType type, const QString& caption, const QString& text, int buttons, int defaultButton, int language = 1) {
    if (DialogScript* s = Script()) {
        int answer = DefaultAnswer(buttons, defaultButton);
        // Answers are used up in the order they were queued, one per message.
        if (!s->answers.empty()) {
            answer = s->answers.front();
            s->answers.pop_front();
        }
        ShownMessage m{type, caption, text, buttons, answer, TextosDosBotoes(buttons, language)};
        // The message is recorded before onShow runs, so the callback already finds it in shown.
        // The answer is fixed by then, and one queued by the callback serves a later message.
        s->shown.push_back(m);
        if (s->onShow) s->onShow(m);
        return answer;
    }
    QMessageBox box(DialogParent());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (type) {
        case MsgType::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgType::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgType::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgType::Confirmation:
            box.setIcon(QMessageBox::Question);
            break;
        default:
            break;
    }
    // Pairs each button with its modal result, because the box reports only which button was
    // clicked.
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const B& b : kBotoes)
        if (buttons & b.flag) {
            QPushButton* pb = box.addButton(QString::fromUtf8(b.text[Idioma(language) - 1]), b.role);
            made.emplace_back(pb, b.result);
            // defaultButton is a modal result, not a button flag. Zero matches no row and leaves
            // the choice to Qt.
            if (b.result == defaultButton) box.setDefaultButton(pb);
        }
    if (made.empty()) made.emplace_back(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole), mrOk);
    box.exec();
    for (auto& [btn, result] : made)
        if (box.clickedButton() == btn) return result;
    // Reached when none of these buttons counts as clicked. The answer is the most cautious one
    // offered: a Yes and No box gives mrNo.
    return (buttons & mbCancel) ? mrCancel : (buttons & mbNo) ? mrNo : mrOk;
}

// Name of a dynamic property that marks a window as answered. It lives on the widget, so it goes
// away with it.
constexpr const char* kRespondida = "orvexModalRespondida";

void Recusa(QWidget& w, const QString& porque);

// A modal window shown under a script: its answer, or its refusal.
void AtendeModal(QWidget& w) {
    DialogScript* s = Script();
    // This runs from a timer, so by now the script may be gone, the window hidden, or the window
    // answered by other code.
    if (!s || !w.isVisible() || w.property(kRespondida).toBool()) return;
    if (!s->modals.empty()) {
        // Taken off the queue before it runs, because the answer may open another modal window,
        // which then has to find the next entry at the front.
        auto resposta = std::move(s->modals.front());
        s->modals.pop_front();
        w.setProperty(kRespondida, true);
        // The answer may delete the window, so it is looked at again only through this guarded
        // pointer.
        QPointer<QWidget> janela(&w);
        resposta(w);
        if (janela) CheckModalLeftOpen(*janela);
        return;
    }
    Recusa(w, QString());
}

// Refuses a modal window: its title and text, and the last message the script answered (often
// why the window is still there), go to onUnscripted.
void Recusa(QWidget& w, const QString& porque) {
    DialogScript* s = Script();
    if (!s || !s->onUnscripted) return;  // it waits for its user
    const QString titulo = w.windowTitle();
    QString texto = porque + TextOfWindow(w);
    if (!s->shown.empty())
        texto += QStringLiteral(" (the last message shown: [%1] %2)").arg(s->shown.back().caption, s->shown.back().text);
    w.setProperty(kRespondida, true);
    w.hide();  // ends its event loop: the caller goes on as after a cancel
    // Called last, with texts gathered beforehand, since the callback may end the process as
    // FailUnscriptedModal does.
    s->onUnscripted(titulo, texto);
}

// Watches every window that is shown while a script is installed: a modal one is answered or
// refused once it is up (its own show handler has run, and its event loop with it).
class GuardaModais : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type t = e->type();
        // The filter sits on the application and sees the events of its objects, so the cheap
        // tests come first. It returns false throughout, which lets every event go on to its
        // receiver.
        if ((t != QEvent::Show && t != QEvent::Hide) || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow()) return false;
        if (t == QEvent::Hide) {
            // Clearing the mark on hide means that a window shown again needs a new answer.
            if (w->property(kRespondida).isValid()) w->setProperty(kRespondida, QVariant());
        } else if (w->isModal() && Script()) {
            QPointer<QWidget> janela(w);
            // A zero timer fires only when the event loop next runs, which for a modal window is
            // its own loop. With w as context the call is dropped if the window is destroyed
            // first.
            QTimer::singleShot(0, w, [janela] {
                if (janela) AtendeModal(*janela);
            });
        }
        return false;
    }
};

}  // namespace

DialogScript::DialogScript(Use use) {
    // Terminal use leaves onUnscripted unset, so a window without a scripted answer stays open for
    // its user. Otherwise such a window is fatal.
    if (use == Use::Terminal) return;
    onUnscripted = &FailUnscriptedModal;
    ReportUnhandledExceptions();
}

void FailUnscriptedModal(const QString& title, const QString& text) {
    // qFatal ends the process, so a window nobody will answer stops the run with its text instead
    // of hanging it.
    qFatal("an unscripted modal window: \"%s\": %s (answer it with DialogScript::AnswerModal or ui::Form::OnNextModal)",
           qPrintable(title), qPrintable(text));
}

// Collects what labels and text editors show, such as "Nota | Total" for two labels. Visibility is
// judged relative to the window, so it works even while the window itself is hidden. Past 2000
// characters the text is cut and "..." added.
QString TextOfWindow(const QWidget& window) {
    QStringList partes;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window)) continue;
        QString t;
        if (auto* l = qobject_cast<const QLabel*>(w)) t = l->text();
        else if (auto* e = qobject_cast<const QTextEdit*>(w)) t = e->toPlainText();
        else if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) t = p->toPlainText();
        t = t.simplified();
        if (!t.isEmpty()) partes << t;
    }
    QString texto = partes.join(QStringLiteral(" | "));
    if (texto.size() > 2000) texto = texto.left(2000) + QStringLiteral("...");
    return texto;
}

// For code that answers a window itself: AtendeModal then leaves the window alone until it has
// been hidden.
void MarkModalAnswered(QWidget& window) { window.setProperty(kRespondida, true); }

namespace {
// Looks again once what the answer set going has run: a close request, a result, a step the
// answer queued itself, each of which may queue the next (a few rounds of the event queue).
void OlhaDeNovo(QPointer<QWidget> janela, int rodadas) {
    QTimer::singleShot(0, janela, [janela, rodadas] {
        // The series ends quietly once the window is gone, hidden or no longer modal, or the
        // script was removed.
        if (!janela || !janela->isVisible() || !janela->isModal() || !Script()) return;
        if (rodadas > 0) return OlhaDeNovo(janela, rodadas - 1);
        Recusa(*janela, QStringLiteral("still open after its scripted answer: "));
    });
}
}  // namespace

// Starting at 20, the timer fires for 20 down to 0, and only the last of these 21 looks refuses
// the window.
void CheckModalLeftOpen(QWidget& window) { OlhaDeNovo(QPointer<QWidget>(&window), 20); }

// Passing null removes the script. The filter then stays installed but answers nothing.
void SetDialogScript(DialogScript* script) {
    Script() = script;
    // The filter is a child of the application object and is deleted with it. The QPointer then
    // turns null, so a script set under a later application installs a new one.
    static QPointer<GuardaModais> guarda;
    if (script && !guarda && QCoreApplication::instance()) {
        guarda = new GuardaModais;
        guarda->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(guarda);
    }
}
DialogScript* CurrentDialogScript() { return Script(); }

// Null when no window of the program is active, in which case the box opens without a parent.
QWidget* DialogParent() { return QApplication::activeWindow(); }

int MessageDlg(const QString& text, MsgType type, int buttons, int defaultButton) {
    return Show(type, CaptionOf(type, 1), text, buttons, defaultButton);
}

int MessageDlgIn(int language, const QString& text, MsgType type, int buttons, int defaultButton) {
    return Show(type, CaptionOf(type, language), text, buttons, defaultButton, language);
}

// The Custom type gives the box no icon, and its title is the application's name.
void ShowMessage(const QString& text) { Show(MsgType::Custom, QApplication::applicationName(), text, mbOK, mrOk); }

int MessageBox(const QString& text, const QString& caption, int flags) {
    int buttons = mbOK;
    // The low four bits choose the button set and the next four the icon. MB_YESNO with
    // MB_ICONQUESTION gives the Yes and No buttons and a Confirmation box. A set not listed here
    // gets OK alone.
    switch (flags & 0x0F) {
        case MB_OKCANCEL:
            buttons = mbOKCancel;
            break;
        case MB_YESNOCANCEL:
            buttons = mbYesNoCancel;
            break;
        case MB_YESNO:
            buttons = mbYesNo;
            break;
        default:
            break;
    }
    MsgType type = MsgType::Custom;
    switch (flags & 0xF0) {
        case MB_ICONERROR:
            type = MsgType::Error;
            break;
        case MB_ICONQUESTION:
            type = MsgType::Confirmation;
            break;
        case MB_ICONWARNING:
            type = MsgType::Warning;
            break;
        case MB_ICONINFORMATION:
            type = MsgType::Information;
            break;
        default:
            break;
    }
    int def = 0;
    // The second button is No in the sets that start with Yes and Cancel beside OK. Without the
    // flag def stays 0, meaning no explicit default.
    if (flags & MB_DEFBUTTON2) def = (buttons == mbYesNo || buttons == mbYesNoCancel) ? mrNo : mrCancel;
    const int r = Show(type, caption, text, buttons, def);
    return r;  // the modal results share the classic numbering (1 OK, 2 Cancel, 6 Yes, 7 No)
}

}  // namespace app
