#pragma once
// The wiring of one look-up field of a product editor page (LigaPesquisa.h): F3, the click (the
// focus into the edit unless said, the search, the chosen value written into the code column as
// the search says, then `saida` with the button as sender) and the edit's exit (`saida`).
#include <functional>

#include "CampoPesquisa.h"
#include "LigaPesquisa.h"
#include "db/DataSet.h"
#include "ui/DBControls.h"

namespace produto::paginas {

inline void LigaCampoPesquisa(db::DataSource* fonte, ui::DBEdit* edit, ui::SpeedButton* botao, const char* campo,
                              PesquisaCampo pesquisa, ui::NotifyEvent saida, bool focaAntes = true,
                              std::function<void(db::Query&)> parametros = {}) {
    OpcoesPesquisa opcoes;
    opcoes.focaAntes = focaAntes;
    opcoes.escreve = [como = pesquisa.valor](db::Field& f, const QVariant& v) { EscreveEscolha(f, v, como); };
    LigaPesquisa(
        edit, botao, fonte, QLatin1String(campo),
        [pesquisa, parametros] {
            const QVariant v = AbrePesquisa(pesquisa, parametros);
            return (!v.isValid() || v.isNull()) ? QVariant() : v;
        },
        std::move(saida), std::move(opcoes));
}

}  // namespace produto::paginas
