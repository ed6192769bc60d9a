// The catalogue's entry point: the product list. Nothing here catches: what it raises
// reaches the host's call.
#include "Exports.h"
#include "Library.h"
#include "catalogue/produto/U_Produtos.h"
#include "db/Database.h"

namespace {
// The list window, owned by the application object; F_Produtos points at it before its
// creation handlers run.
QWidget* CriaFormProdutos() {
    auto* janela = new TF_Produtos();
    shell::ApplicationObject::Instance().Own(janela);
    F_Produtos = janela;
    janela->DoCreate();
    return janela;
}
}  // namespace

ORVEX_EXPORT void Ex_F_Produtos(void*, bool modal) {
    db::Database::ForgetObserved();  // the host had the session until now
    shell::ExibeFormProdutos(CriaFormProdutos(), modal);
}
