// The module's error window as the application's exception handler for a suite on a lost
// session: each window's text is kept and the windows are counted; past three windows the errors
// are only counted, so that a loop shows as a count rather than a test that never ends.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTest>

#include "U_Erro.h"
#include "app/Application.h"
#include "ui/Form.h"

inline void InstalaJanelaDeErro(QObject* dono, int& janelas, QStringList& textos) {
    janelas = 0;
    textos.clear();
    app::Application::Instance().SetExceptionHandler(
        [&janelas, &textos](const std::exception& e) {
            if (++janelas > 3) return;
            ui::Form::OnNextModal([&textos](ui::Form& f) {
                auto& erro = static_cast<TF_Erro&>(f);
                textos << erro.Memo1->Text();
                QTest::keyClick(erro.Memo1, Qt::Key_Return);
            });
            F_Erro->Translate(e);
        },
        dono);
}
