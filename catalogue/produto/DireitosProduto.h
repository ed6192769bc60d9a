#pragma once
// Who may change what in the product editor: the one rule that the editor, its pages and
// its record windows ask.
//
// A control is guarded by the rights container it sits in (the nearest registered ancestor):
// the research-and-development containers by that right, the fiscal containers by the fiscal
// right. A control outside every container is open to every user who may save at all (either
// right). A product awaiting approval closes every container, whatever the rights.
//
// The save refuses only what the user changed: each value a data control writes into the
// product row is noted with the right of its container (ui::AddControlWriteObserver), and the
// record rules refuse a column that the user wrote through a control the user may not change
// (CamposSemDireito). Values the record's own rules write (the family's defaults, the keys
// and descriptions of the look-ups, derived values, the show steps) are not noted, and the
// save accepts them whatever the rights.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class QObject;
class QWidget;

namespace produto {

enum class Direito { Livre, PesquisaDesenvolvimento, Fiscal };

class DireitosProduto {
public:
    // The user's rights and whether the product being edited awaits approval.
    void Define(bool pd, bool fiscal, bool aguardandoAprovacao);
    bool PesquisaDesenvolvimento() const { return pd_; }
    bool Fiscal() const { return fiscal_; }
    bool AguardandoAprovacao() const { return aguardando_; }

    // Whether anything may be saved at all (either right).
    bool PodeGravar() const { return pd_ || fiscal_; }
    // Whether what a right guards may change now (Livre: whatever no container holds).
    bool Permite(Direito d) const;

    // The containers and their rights.
    void Guarda(QWidget* container, Direito d);
    struct Container {
        QPointer<QWidget> container;
        Direito direito;
    };
    const std::vector<Container>& Containers() const { return containers_; }
    // The right of the nearest container around a control (Livre outside every container).
    Direito DireitoDe(const QWidget* controle) const;
    // Whether the user may change what this control edits.
    bool PodeAlterar(const QWidget* controle) const { return Permite(DireitoDe(controle)); }

    // A data control wrote the user's value into a column of the product row.
    void EscritaDoUsuario(const QObject* controle, const QString& campo);
    // A new opening of the editor: nothing noted yet.
    void EsqueceEscritas() { semDireito_.clear(); }
    // The columns the user wrote through a control the user may not change.
    const QStringList& CamposSemDireito() const { return semDireito_; }

private:
    bool pd_ = false;
    bool fiscal_ = false;
    bool aguardando_ = false;
    std::vector<Container> containers_;
    QStringList semDireito_;
};

}  // namespace produto
