#pragma once
// The product document of the webhook push and the product editor's commit hook.
//
// A saved new or changed product whose pushed fields changed (the editor's Tipo_Operacao "I"
// or "U" and EnviaWebHooks "S") is sent to the "Produtos" resource of "CorvalisWebhooks"
// inside the save's transaction; a failed push raises, so the record base rolls the save
// back, and EnviaWebHooks stays "S" for the next save to retry. Deletes are not pushed.
#include <QString>

class TProdutos {
public:
    // Pushes the product of the sequence (a text; not a number: 0). "OK" on success or when
    // the resource is not configured, otherwise the failure's text. With `recursoVerificado`
    // the caller has just found the resource configured (ExisteRecursoIntegracao, in the same
    // user action): it is not looked up again.
    QString Post_Produto_Novo(const QString& ASequencial_Produto, const QString& AOperacao,
                              const QString& AJsonRetorno, bool recursoVerificado = false);
};

// The body of the product editor's OnCommit hook: the editor's method of the same name calls
// it with its push flags and the text of the saved row's sequencial_produto. Raises
// "Erro ao comunicar com o WebHooks " + the failure's text; on success EnviaWebHooks := "N".
void OnCommitProdutosDetalhe(bool excluindo, QString& Tipo_Operacao, QString& EnviaWebHooks,
                             const QString& sequencial_produto);
