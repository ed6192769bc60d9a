/*
 * Puts the module's entry points behind buttons and turns the standard exceptions they throw into
 * a message box, so that a failed call does not end the host. Both catalogue buttons go through
 * OpenCatalogue; the invoice button makes a new InvoiceWindow on the session's connection at each
 * click. The session and the module are held by reference and must outlive the window.
 */
#include "HostWindow.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "InvoiceWindow.h"
#include "core/Exceptions.h"

HostWindow::HostWindow(HostSession& session, Module& module) : session_(session), module_(module) {
    setWindowTitle(QStringLiteral("ERP — módulo de produtos"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(new QLabel(QStringLiteral("Sessão do ERP aberta; módulo carregado e sincronizado."), central));
    auto* modal = new QPushButton(QStringLiteral("Catálogo de produtos (modal)"), central);
    auto* free = new QPushButton(QStringLiteral("Catálogo de produtos"), central);
    // Module::Load accepts a library without this entry point, and OpenCatalogue calls the pointer
    // unchecked, so the buttons must stay disabled when it is null.
    modal->setEnabled(module_.Produtos() != nullptr);
    free->setEnabled(module_.Produtos() != nullptr);
    connect(modal, &QPushButton::clicked, this, [this] { OpenCatalogue(true); });
    connect(free, &QPushButton::clicked, this, [this] { OpenCatalogue(false); });
    layout->addWidget(modal);
    layout->addWidget(free);
    auto* notas = new QPushButton(QStringLiteral("Notas fiscais de entrada"), central);
    connect(notas, &QPushButton::clicked, this, [this] {
        // The invoice list is read as the window is made: a failure is told, the host goes on.
        try {
            auto* w = new InvoiceWindow(session_.Conn(), module_);
            // The window has no parent to delete it, so closing it must.
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->PlaceOnScreen(this);
            w->show();
        } catch (const std::exception& e) {
            QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
        }
    });
    layout->addWidget(notas);
    layout->addStretch();
    setCentralWidget(central);
    resize(420, 240);
}

void HostWindow::OpenCatalogue(bool modal) {
    // The silent abort is caught ahead of the general handler and shows no message.
    try {
        module_.Produtos()(nullptr, modal);
    } catch (const orvex::EAbort&) {
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}
