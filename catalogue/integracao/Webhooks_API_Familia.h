#pragma once
// The family document of the webhook push and the family editor's commit hook: as for
// products (catalogue/integracao/Webhooks_API_Produtos.h), with the "Familia" resource, the family's
// code as key, and a line break between the failure's heading and its text.
#include <QString>

class TFamilia {
public:
    // Pushes the family of the code (a text, used unchanged as the key). "OK" on success or
    // when the resource is not configured, otherwise the failure's text; `recursoVerificado` as
    // for products.
    QString Post_Familia(const QString& Aid_Familia, const QString& AOperacao, const QString& AJsonRetorno,
                         bool recursoVerificado = false);
};

// The body of the family editor's OnCommit hook: the editor's method of the same name calls
// it with its push flags and the text of the saved row's codigo_familia. Raises
// "Erro ao comunicar com o WebHooks " + CR + the failure's text; on success EnviaWebHooks := "N".
void OnCommitFamiliaDetalhe(bool excluindo, QString& Tipo_Operacao, QString& EnviaWebHooks,
                            const QString& codigo_familia);
