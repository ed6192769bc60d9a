#include "C_SomenteLeitura.h"

#include "db/Database.h"

namespace {
// Session commands go out as they are: the statement guard's own savepoint would undo a
// SET TRANSACTION on its release.
void Comando(db::Database& banco, const char* sql) {
    const bool antes = banco.StatementSavepoints;
    banco.StatementSavepoints = false;
    struct Volta {
        db::Database& b;
        bool v;
        ~Volta() { b.StatementSavepoints = v; }
    } volta{banco, antes};
    banco.Execute(sql);
}
}  // namespace

void ExecutaSomenteLeitura(db::Database& banco, const std::function<void(bool)>& acao) {
    if (!banco.InTransaction()) {
        banco.StartTransaction();
        try {
            Comando(banco, "SET TRANSACTION READ ONLY");
            acao(true);
            banco.Commit();
        } catch (...) {
            if (banco.InTransaction()) {
                try {
                    banco.Rollback();
                } catch (...) {
                }
            }
            throw;
        }
        return;
    }
    Comando(banco, "SAVEPOINT orvex_somente_leitura");
    auto desfaz = [&] {
        Comando(banco, "ROLLBACK TO SAVEPOINT orvex_somente_leitura");
        Comando(banco, "RELEASE SAVEPOINT orvex_somente_leitura");
    };
    try {
        Comando(banco, "SET TRANSACTION READ ONLY");
        acao(false);
    } catch (...) {
        try {
            desfaz();
        } catch (...) {
        }
        throw;
    }
    desfaz();
}
