#pragma once
// The document of a product's technical sheet: one file whose path (or http/https address) is
// stored on the sheet (ORVEX_PCP.FICHA_TECNICA.CAMINHO_DOCUMENTO) and carried by the product row
// as its CAMINHO_DOCUMENTO. The product editor shows it on the "Insumos" page beside the sheet
// code: "+" attaches a file, "-" removes the reference, the name opens the document.
//
// Attach and remove write the sheet row at once on the shared session, outside the product's
// save, with both values bound; the file itself is not copied. Opening never runs what the path
// says: only a local file path (or a file:// address) and an http/https address are opened, any
// other scheme is refused. The document is copied (a file) or downloaded (an address; no other
// protocol, also on redirects) into a private temporary folder of this object under a folder of
// its own for each opening, so a failed copy never leaves an older file of the same name to be
// opened; a document named *.pdf must start with the PDF header. The copy is handed to the
// desktop's opener as one argument (no shell).
//
// Seams (the tests replace them): EscolheArquivo (the file dialog; empty: cancelled),
// AbreArquivo (the desktop opener; false when it could not start), and the messages, which go
// through app::MessageDlg and end with the silent abort where the operation stops.
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "db/DataSet.h"

namespace produto::documento {

enum class Tipo { Arquivo, Endereco, Recusado };
// What a stored path or address is: a local file path (absolute, a drive path or a file://
// address), an http/https address, or something that is not opened.
Tipo TipoDoCaminho(const QString& caminho);
// The name shown for a stored path or address: its file-name part, "Nenhum" when blank.
QString NomeDoDocumento(const QString& caminho);
// The path or address as messages show it: an address's password masked as "****".
QString SemSenha(const QString& caminho);
// The most a download may bring, in bytes: the setting ORVEX_DOCUMENT_MAX_MB (megabytes, 100
// when unset or not a positive number).
qint64 LimiteDownload();
// Whether the bytes begin like a PDF document.
bool CabecalhoPdf(const QByteArray& inicio);

}  // namespace produto::documento

// The opening of a stored document (also used by the technical-sheet window): the path or
// address is copied or downloaded into a private temporary folder of this object, checked
// (scheme, PDF header) and the copy handed to the desktop's opener.
class TAberturaDocumento {
public:
    TAberturaDocumento();
    ~TAberturaDocumento();

    std::function<bool(const QString& arquivo)> AbreArquivo;
    // Limits of a download, in milliseconds.
    long ConexaoMs = 10000;
    long TotalMs = 120000;
    // The most a download may bring, in bytes; a larger document is refused and nothing of it
    // stays.
    qint64 LimiteBytes = produto::documento::LimiteDownload();

    // Opens the document stored as `caminho` under the name `nome`; false after telling the
    // user why not.
    bool AbreDocumento(const QString& caminho, const QString& nome);
    // The local copy the last opening handed to the opener (empty: none).
    const QString& UltimaCopia() const { return ultimaCopia_; }

private:
    // Copies or downloads the document into a new folder of the private one; the local file, or
    // empty after telling the user why not.
    QString CopiaLocal(const QString& caminho, const QString& nome);
    std::unique_ptr<QTemporaryDir> pasta_;
    QString ultimaCopia_;
};

class TProdutoDocumento : public TAberturaDocumento {
public:
    // `produto`: the product row (CODIGO_FICHA_TECNICA, CAMINHO_DOCUMENTO); `codigoFicha`: the
    // sheet code as typed in the editor; `focaFicha`: puts the focus into the sheet-code edit.
    TProdutoDocumento(db::DataSet& produto, std::function<QString()> codigoFicha, std::function<void()> focaFicha);
    ~TProdutoDocumento();

    std::function<QString()> EscolheArquivo;
    // The label that shows the document's name.
    std::function<void(const QString& nome)> MostraNome;

    // Attaching and removing write the sheet's document at once, only while the sheet still holds
    // the document the window shows: one another session attached or removed meanwhile is not
    // replaced (the window says so and shows the sheet's document as it now stands).
    void Anexa();
    void Remove();
    // Opens the document whose name the label shows ("Nenhum": attach instead).
    void Abre(const QString& nomeMostrado);

private:
    void Precondicao(bool abrindo);
    // The sheet's document as the window shows it: what the last write here stored for the
    // sheet, else the product row's.
    QVariant Mostrado(const QString& ficha) const;
    // The write of the document with the condition above; false after telling that the sheet's
    // document changed (the window then shows it as stored), or that the sheet is not there.
    bool Grava(const QString& ficha, const QVariant& caminho, bool& semFicha);
    QString fichaGravada_;
    QVariant gravado_;
    db::DataSet& produto_;
    std::function<QString()> codigoFicha_;
    std::function<void()> focaFicha_;
};
