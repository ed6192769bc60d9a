#pragma once
// The module's application object: the exception-handler slot, the guard through which
// every window event handler runs, and the message dialogs.
#include <QString>
#include <deque>
#include <exception>
#include <functional>
#include <vector>

#include "core/Exceptions.h"

class QWidget;

namespace app {

// What an exception handler receives: the exception's message and, for database errors,
// the server's SQLSTATE.
struct ErrorInfo {
    QString message;
    QString sqlState;
    QString className;  // "EDatabaseError", "EConvertError", "Exception", ...
};
ErrorInfo Describe(const std::exception& e);
// All an exception carries, for a developer: its kind, SQLSTATE and message, and a database
// error's statement and constraint, one per line.
QString DescribeInFull(const std::exception& e);
// From now on an exception that ends the process (none caught it, or a test framework threw it
// on) is written to the standard error stream in full first. A DialogScript does it when made.
void ReportUnhandledExceptions();

class Application {
public:
    static Application& Instance();

    // The exception handler: every exception that escapes a window event handler reaches
    // it. `owner` tells who installed it, so that only they remove it.
    using ExceptionHandler = std::function<void(const std::exception&)>;
    void SetExceptionHandler(ExceptionHandler handler, const void* owner);
    void ClearExceptionHandler() { SetExceptionHandler(nullptr, nullptr); }
    const void* ExceptionHandlerOwner() const { return owner_; }
    bool HasExceptionHandler() const { return bool(handler_); }

    // Shows an exception through the installed handler, or a plain error message when there
    // is none. The silent abort shows nothing.
    void HandleException(const std::exception& e);

    // Makes sure the application's window handle exists (a QApplication must).
    void CreateHandle();
    bool HandleAllocated() const { return handleAllocated_; }

private:
    ExceptionHandler handler_;
    const void* owner_ = nullptr;
    bool handleAllocated_ = false;
};

// Runs a window event handler: the silent abort is swallowed, any other exception goes to
// the application's exception handler. Returns false when the handler failed.
bool Guard(const std::function<void()>& handler);

// ---------------------------------------------------------------- message dialogs

enum class MsgType { Warning, Error, Information, Confirmation, Custom };
enum Button { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64 };
constexpr int mbYesNo = mbYes | mbNo;
constexpr int mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr int mbOKCancel = mbOK | mbCancel;
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

// Shows a message and returns the button chosen (a ModalResult). The caption and the buttons
// are Portuguese.
int MessageDlg(const QString& text, MsgType type, int buttons, int defaultButton = 0);
// The same for a text in one of the module's languages (1 Portuguese, 2 Spanish, 3 English;
// another value is Portuguese): the caption and the buttons in that language too, so that no
// box mixes two.
int MessageDlgIn(int language, const QString& text, MsgType type, int buttons, int defaultButton = 0);
void ShowMessage(const QString& text);

// The classic message box with flags: MB_OK 0, MB_OKCANCEL 1, MB_YESNOCANCEL 3, MB_YESNO 4,
// icons MB_ICONERROR 0x10, MB_ICONQUESTION 0x20, MB_ICONWARNING 0x30, MB_ICONINFORMATION
// 0x40. Returns IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7.
enum MessageBoxFlags {
    MB_OK = 0, MB_OKCANCEL = 1, MB_YESNOCANCEL = 3, MB_YESNO = 4,
    MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
};
enum { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };
int MessageBox(const QString& text, const QString& caption, int flags);

// A message as it was shown, for tests and for the terminal demo.
struct ShownMessage {
    MsgType type;
    QString caption;
    QString text;
    int buttons;
    int answer;
    QStringList buttonTexts;  // the buttons' captions, in the order the box shows them
};

// Replaces the real dialogs: answers come from a queue (when it is empty: the default
// button, else OK, Yes or the first button offered), and every message is recorded.
//
// Any other window shown modally while a script is installed (a dialog's exec(), a window's
// ShowModal, a file, print or message box shown past these functions) is answered by the next
// of `modals`, run once the window is up (a window of the module's own may be answered by
// ui::Form::OnNextModal instead). A modal window nobody answered, or still open once its answer
// has run (a save the answer asked for was refused, say), is refused at once: it goes to
// `onUnscripted` with its title and text and the last message shown, and is hidden, so that its
// caller goes on. By default
// `onUnscripted` ends the process with the window's title and text (a test fails there and
// says which window, instead of waiting for the watchdog); set to nullptr, the window waits for
// its user as without a script. A test's script also has the process report an unhandled
// exception in full (ReportUnhandledExceptions); the terminal's (Use::Terminal) does neither.
class DialogScript {
public:
    enum class Use { Test, Terminal };
    explicit DialogScript(Use use = Use::Test);
    std::deque<int> answers;
    std::vector<ShownMessage> shown;
    std::function<void(const ShownMessage&)> onShow;  // e.g. print to the terminal
    std::deque<std::function<void(QWidget&)>> modals;
    std::function<void(const QString& title, const QString& text)> onUnscripted;
    void Answer(int result) { answers.push_back(result); }
    void AnswerModal(std::function<void(QWidget&)> answer) { modals.push_back(std::move(answer)); }
    QString LastText() const { return shown.empty() ? QString() : shown.back().text; }
    void Clear() {
        answers.clear();
        shown.clear();
        modals.clear();
    }
};
// The default of DialogScript::onUnscripted: ends the process with the window's title and text.
[[noreturn]] void FailUnscriptedModal(const QString& title, const QString& text);
// What a modal window says, as a refusal names it: its visible labels, message and text boxes.
QString TextOfWindow(const QWidget& window);
// Marks a modal window as answered by a script of its own (ui::Form::OnNextModal does).
void MarkModalAnswered(QWidget& window);
// Called when a scripted answer of a modal window has run: a window still shown modally once
// what the answer set going has run waits for an answer nobody scripted, and is refused.
void CheckModalLeftOpen(QWidget& window);
void SetDialogScript(DialogScript* script);
DialogScript* CurrentDialogScript();

// The parent for dialogs: the active window, if any.
QWidget* DialogParent();

}  // namespace app
