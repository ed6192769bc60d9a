/*
 * Finds a control's right by climbing its parents, tests it against the flags from Define, and
 * notes columns written without it.
 */
#include "catalogue/produto/DireitosProduto.h"

#include <QWidget>

namespace produto {

void DireitosProduto::Define(bool pd, bool fiscal, bool aguardandoAprovacao) {
    pd_ = pd;
    fiscal_ = fiscal;
    aguardando_ = aguardandoAprovacao;
}

bool DireitosProduto::Permite(Direito d) const {
    switch (d) {
        case Direito::PesquisaDesenvolvimento:
            return pd_ && !aguardando_;
        case Direito::Fiscal:
            return fiscal_ && !aguardando_;
        case Direito::Livre:
            break;
    }
    // aguardando_ does not count here: with it and pd_ both true, Livre still passes.
    return PodeGravar();
}

void DireitosProduto::Guarda(QWidget* container, Direito d) {
    if (container) containers_.push_back({container, d});
}

Direito DireitosProduto::DireitoDe(const QWidget* controle) const {
    // Starts at the control itself, so a registered container has its own right; null falls
    // through to Livre.
    for (const QWidget* w = controle; w; w = w->parentWidget())
        for (const Container& c : containers_)
            if (c.container == w) return c.direito;
    return Direito::Livre;
}

void DireitosProduto::EscritaDoUsuario(const QObject* controle, const QString& campo) {
    const auto* w = qobject_cast<const QWidget*>(controle);
    if (PodeAlterar(w)) return;
    // Noted once whatever the case, and kept until EsqueceEscritas even if Define later grants the
    // right.
    if (!semDireito_.contains(campo, Qt::CaseInsensitive)) semDireito_.append(campo.toUpper());
}

}  // namespace produto
