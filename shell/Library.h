#pragma once
// The library's outer shell: start-up, the session hand-over, shut-down, and the
// product-catalogue entry. The exported entry points are declared in Exports.h.
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "U_Datamodule_Library.h"

namespace shell {

// Runs the start-up block once a QApplication exists: creates the shared instances and
// sets the short date format. Called when the library is loaded and again by every entry
// point, so that a host that creates its QApplication after loading still gets them.
void EnsureStarted();
bool Started();

// The session hand-over (the body of DBSync).
void SincronizaSessao(PGconn* handle);
// The shut-down (the body of LibExit). Also after FinalizaAplicacao: nothing is freed twice.
void Finaliza();
// The application's end (its aboutToQuit): frees what the application object owns and clears
// the references to the shared windows and the data module.
void FinalizaAplicacao();

// The local clock used by the server-clock check; tests replace it.
extern std::function<QDateTime()> RelogioLocal;
// Whether the server's clock differs from the local one by more than 0.125 day.
bool RelogioDivergente(const QDateTime& servidor, const QDateTime& local);

// Shows the product catalogue window: modal (after the server-clock check, then freed) or
// not modal (shown and left alive; closing only hides it).
void ExibeFormProdutos(QWidget* form, bool modal);

// The application object: owner of the module's shared windows and of the product list
// windows; frees what is left when the host's application quits.
class ApplicationObject {
public:
    static ApplicationObject& Instance();
    void Own(QObject* obj);
    void Release(QObject* obj);
    void FreeAll();

private:
    std::vector<QPointer<QObject>> owned_;
};

}  // namespace shell

// The product list window of the last Ex_F_Produtos call.
extern QPointer<QWidget> F_Produtos;
