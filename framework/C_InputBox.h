#pragma once
// The input box: a small modal window that asks one value. Cancel gives back the default.
// Tests (and unattended runs) answer it from a script instead of showing the window.
#include <QString>
#include <QStringList>
#include <deque>

struct InputBoxScript {
    std::deque<QString> respostas;  // the answers, in order (none left: the default)
    QStringList titulos;            // the captions of the boxes asked, in order
};
void SetInputBoxScript(InputBoxScript* script);

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue = {});
