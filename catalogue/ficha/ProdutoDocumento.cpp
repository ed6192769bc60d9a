/*
 * Stores the path of a technical sheet's document and opens documents through a temporary local
 * copy. Attaching and removing both go through Grava, which writes only while the database still
 * holds the path this window last knew, and remembers the stored path for the next comparison.
 * Opening classifies the path, copies the file or downloads the address into a new folder, checks
 * the header of a PDF and only then hands the copy to the opener. Failures are shown to the user
 * where they are found, so callers stop without a second message.
 */
#include "catalogue/ficha/ProdutoDocumento.h"

#include <curl/curl.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <cstdio>

#include "app/Application.h"
#include "core/Exceptions.h"
#include "db/OneRow.h"
#include "db/Query.h"
#include "OcultaCredencial.h"
#include "U_ORVEX.h"

namespace {

const char* const SQL_ANEXA = R"(UPDATE ORVEX_PCP.FICHA_TECNICA
   SET CAMINHO_DOCUMENTO = :CAMINHO_DOCUMENTO
 WHERE CODIGO_FICHA_TECNICA = :CODIGO_FICHA_TECNICA)";

const char* const SQL_REMOVE = R"(UPDATE ORVEX_PCP.FICHA_TECNICA
   SET CAMINHO_DOCUMENTO = NULL
 WHERE CODIGO_FICHA_TECNICA = :CODIGO_FICHA_TECNICA)";

// Both statements above, only while the sheet holds the document the window shows.
const char* const SQL_DOCUMENTO_MOSTRADO = R"(
   AND COALESCE(CAMINHO_DOCUMENTO, ' ') = COALESCE(:CAMINHO_MOSTRADO, ' '))";

// Read after an update that changed no row, to tell an unknown sheet from one whose document has
// changed.
const char* const SQL_DOCUMENTO_GRAVADO = R"(SELECT CAMINHO_DOCUMENTO FROM ORVEX_PCP.FICHA_TECNICA
 WHERE CODIGO_FICHA_TECNICA = :CODIGO_FICHA_TECNICA)";

void Erro(const QString& texto) { app::MessageDlg(texto, app::MsgType::Error, app::mbOK); }

// The dataset field is written only in these two states. The database update in Grava does not
// depend on them.
bool Editando(const db::DataSet& ds) {
    return ds.State() == db::DataSetState::Edit || ds.State() == db::DataSetState::Insert;
}

// A stored path written with either separator.
QString Barras(QString caminho) { return caminho.replace(QLatin1Char('\\'), QLatin1Char('/')); }

// Shared by Baixa and its write callback for one transfer. Baixa opens and closes arquivo; the
// callback only writes to it.
struct Gravacao {
    FILE* arquivo;
    qint64 limite;
    qint64 gravados = 0;
    bool excedeu = false;
};

// libcurl ends the transfer when the callback returns a different number of bytes from the one it
// was given, so a short fwrite also stops it. excedeu records that the size limit was the cause
// and not the disk.
size_t GravaArquivo(char* dados, size_t tamanho, size_t n, void* destino) {
    auto* g = static_cast<Gravacao*>(destino);
    const qint64 bytes = qint64(tamanho * n);
    // Tested before writing, so the file never grows past the limit. With a limit of 100 and 90
    // bytes written, a block of 20 is dropped whole.
    if (g->gravados + bytes > g->limite) {
        g->excedeu = true;
        return 0;  // stops the transfer
    }
    g->gravados += bytes;
    return std::fwrite(dados, tamanho, n, g->arquivo) * tamanho;
}

// From 1 MiB up the limit is shown in MB, below that in KB, with the Brazilian decimal comma:
// 524288 bytes read "512 KB" and 1572864 read "1,5 MB".
QString Excedeu(qint64 limite) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const bool mega = limite >= 1024 * 1024;
    const double valor = double(limite) / (mega ? 1024 * 1024 : 1024);
    return QStringLiteral("o documento passa do tamanho máximo de %1 %2")
        .arg(br.toString(valor, 'g', 4), mega ? QStringLiteral("MB") : QStringLiteral("KB"));
}

// Downloads an http/https address into a new file, at most `limite` bytes; the error, empty on
// success (the error texts of the HTTP client carry no password of the address).
QString Baixa(const QUrl& url, const QString& destino, long conexaoMs, long totalMs, qint64 limite) {
    // The "x" mode makes the open fail if the file already exists, so nothing is overwritten.
    FILE* f = std::fopen(QFile::encodeName(destino).constData(), "wbx");
    if (!f) return QStringLiteral("não foi possível criar o arquivo temporário");
    CURL* c = curl_easy_init();
    if (!c) {
        std::fclose(f);
        return QStringLiteral("cliente HTTP indisponível");
    }
    Gravacao g{f, limite};
    const QByteArray endereco = url.toEncoded();
    // libcurl writes into this buffer without copying it, so it has to live until the handle is
    // cleaned up.
    char erro[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, endereco.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed, so they need the same restriction; a redirect to another scheme
    // fails the transfer.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Without this, the error page sent with a status such as 404 would be saved as if it were the
    // document.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its timeouts, which would disturb other threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, conexaoMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, totalMs);
    // Refused before the body when the server says its size; counted while writing otherwise.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limite));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, GravaArquivo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &g);
    const CURLcode r = curl_easy_perform(c);
    curl_easy_cleanup(c);
    // Buffered data may reach the disk only at the close, so a full disk can show up here after a
    // transfer that itself succeeded.
    const bool fechou = std::fclose(f) == 0;
    // The size test comes first because a transfer stopped by the callback ends as a plain write
    // error, whose text would hide the real reason.
    if (g.excedeu || r == CURLE_FILESIZE_EXCEEDED) return Excedeu(limite);
    if (r != CURLE_OK) return QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(r));
    if (!fechou) return QStringLiteral("não foi possível gravar o arquivo temporário");
    return {};
}

}  // namespace

namespace produto::documento {

Tipo TipoDoCaminho(const QString& caminho) {
    const QString c = caminho.trimmed();
    if (c.isEmpty()) return Tipo::Recusado;
    // A drive path (C:\..., C:/...) or a network path (\\server\share\...).
    static const QRegularExpression unidade(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (unidade.match(c).hasMatch() || c.startsWith(QLatin1String("\\\\"))) return Tipo::Arquivo;
    const QUrl url(c, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (esquema.isEmpty()) return QDir::isAbsolutePath(c) ? Tipo::Arquivo : Tipo::Recusado;
    if (!url.isValid()) return Tipo::Recusado;
    if (esquema == u"file") return url.isLocalFile() && url.host().isEmpty() ? Tipo::Arquivo : Tipo::Recusado;
    if ((esquema == u"http" || esquema == u"https") && !url.host().isEmpty()) return Tipo::Endereco;
    return Tipo::Recusado;
}

// Both separators are accepted, so "C:\docs\a.pdf" gives "a.pdf" on any platform. An empty path,
// or one ending in a separator, gives "Nenhum", the text Abre takes to mean there is no document.
QString NomeDoDocumento(const QString& caminho) {
    if (caminho.trimmed().isEmpty()) return QStringLiteral("Nenhum");
    const QString nome = QFileInfo(Barras(caminho.trimmed())).fileName();
    return nome.isEmpty() ? QStringLiteral("Nenhum") : nome;
}

QString SemSenha(const QString& caminho) { return OcultaSenhaDeEnderecos(caminho); }

// The variable is read in megabytes and may be fractional: "0.5" gives 524288 bytes. Unset, not a
// number, zero or negative falls back to 100 MB.
qint64 LimiteDownload() {
    bool ok = false;
    const double mb = QString::fromUtf8(qgetenv("ORVEX_DOCUMENT_MAX_MB")).trimmed().toDouble(&ok);
    return qint64((ok && mb > 0 ? mb : 100.0) * 1024 * 1024);
}

bool CabecalhoPdf(const QByteArray& inicio) {
    // The header may follow a few bytes of something else; readers look within the first KiB.
    return inicio.left(1024).contains("%PDF-");
}

}  // namespace produto::documento

using namespace produto::documento;

TAberturaDocumento::TAberturaDocumento() {
    AbreArquivo = [](const QString& arquivo) { return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)); };
}

TAberturaDocumento::~TAberturaDocumento() = default;

// An empty result means CopiaLocal has already shown the reason. The copy's path is recorded
// before the opener runs, so it is kept even if opening fails.
bool TAberturaDocumento::AbreDocumento(const QString& caminho, const QString& nome) {
    const QString local = CopiaLocal(caminho.trimmed(), nome.trimmed());
    if (local.isEmpty()) return false;
    ultimaCopia_ = local;
    if (!AbreArquivo(local)) {
        Erro(QStringLiteral("Não foi possível abrir o documento \"%1\".").arg(QFileInfo(local).fileName()));
        return false;
    }
    return true;
}

TProdutoDocumento::TProdutoDocumento(db::DataSet& produto, std::function<QString()> codigoFicha,
                                     std::function<void()> focaFicha)
    : produto_(produto), codigoFicha_(std::move(codigoFicha)), focaFicha_(std::move(focaFicha)) {}

TProdutoDocumento::~TProdutoDocumento() = default;

// Callers get no result to test: they rely on Abort to end the whole action when there is no sheet
// code. The shown name is reset only when opening.
void TProdutoDocumento::Precondicao(bool abrindo) {
    if (!codigoFicha_().trimmed().isEmpty()) return;
    if (abrindo && MostraNome) MostraNome(QStringLiteral("Nenhum"));
    if (focaFicha_) focaFicha_();
    Erro(QStringLiteral("É necessário existir uma ficha técnica relacionada ao produto!"));
    orvex::Abort();
}

// The new name is shown before anything is stored, so each failure path has to put the window
// right again. Choosing no file leaves everything as it was.
void TProdutoDocumento::Anexa() {
    Precondicao(false);
    const QString caminho = EscolheArquivo ? EscolheArquivo() : QString();
    if (caminho.isEmpty()) return;
    if (!QFileInfo::exists(caminho)) {
        Erro(QStringLiteral("O arquivo não foi encontrado!"));
        orvex::Abort();
    }
    if (MostraNome) MostraNome(NomeDoDocumento(caminho));
    db::Field& campo = produto_.FieldByName(QStringLiteral("CAMINHO_DOCUMENTO"));
    const QString ficha = codigoFicha_().trimmed();
    bool semFicha = false;
    try {
        // False without semFicha means another session changed the document. Grava has by then
        // warned the user and shown the stored one, so nothing is reset here.
        if (!Grava(ficha, caminho, semFicha) && !semFicha) return;
    } catch (const orvex::EAbort&) {
        // Passed on ahead of the general handler, so that an abort is not reported as a failed
        // attachment.
        throw;
    } catch (const std::exception& e) {
        Erro(QStringLiteral("Erro ao Anexar o Arquivo. Por favor verifique.") + TextoDoErroOuConexao(e));
        if (MostraNome) MostraNome(QStringLiteral("Nenhum"));
        if (Editando(produto_)) campo.Clear();
        return;
    }
    // A code that names no sheet stores nothing: that is no attachment.
    if (semFicha) {
        Erro(QStringLiteral("Erro ao Anexar o Arquivo. Ficha técnica \"%1\" não encontrada. Por favor verifique.").arg(ficha));
        if (MostraNome) MostraNome(QStringLiteral("Nenhum"));
        if (Editando(produto_)) campo.Clear();
        return;
    }
    if (Editando(produto_)) campo.SetValue(caminho);
}

// Outside an edit the dataset field keeps the old path after a write, so the value last written or
// read by Grava takes precedence. It counts only for the same sheet; for another one the field is
// used.
QVariant TProdutoDocumento::Mostrado(const QString& ficha) const {
    if (!fichaGravada_.isEmpty() && fichaGravada_ == ficha) return gravado_;
    return produto_.FieldByName(QStringLiteral("CAMINHO_DOCUMENTO")).Value();
}

// A null caminho removes the document. True means a row was written; false with semFicha set means
// that no sheet has this code; false alone means the stored document was no longer the one shown,
// and nothing was written.
bool TProdutoDocumento::Grava(const QString& ficha, const QVariant& caminho, bool& semFicha) {
    semFicha = false;
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(caminho.isNull() ? SQL_REMOVE : SQL_ANEXA) + QString::fromUtf8(SQL_DOCUMENTO_MOSTRADO));
    if (!caminho.isNull()) q.ParamByName(QStringLiteral("CAMINHO_DOCUMENTO")).Value = caminho;
    q.ParamByName(QStringLiteral("CODIGO_FICHA_TECNICA")).Value = ficha;
    // If the window shows A and another session has stored B, the condition fails and B is kept.
    // The COALESCE in the condition lets an empty stored path match an empty shown one, which a
    // plain comparison of nulls would not.
    q.ParamByName(QStringLiteral("CAMINHO_MOSTRADO")).Value = Mostrado(ficha);
    q.ExecSQL();
    if (q.RowsAffected() > 0) {
        fichaGravada_ = ficha;
        gravado_ = caminho;
        return true;
    }
    const auto agora = db::ReadZeroOrOneRow(*q.GetDatabase(), QString::fromUtf8(SQL_DOCUMENTO_GRAVADO),
                                            {{QStringLiteral("CODIGO_FICHA_TECNICA"), ficha}});
    if (!agora) {
        semFicha = true;
        return false;
    }
    // Another session attached or removed the sheet's document since the window showed it.
    const QVariant gravado = agora->At(0);
    // The path found now becomes the known one, so that a second attempt by the user is compared
    // with it and can succeed.
    fichaGravada_ = ficha;
    gravado_ = gravado;
    if (Editando(produto_)) produto_.FieldByName(QStringLiteral("CAMINHO_DOCUMENTO")).SetValue(gravado);
    const QString texto = gravado.toString();
    if (MostraNome) MostraNome(texto.isEmpty() ? QStringLiteral("Nenhum") : NomeDoDocumento(texto));
    app::MessageDlg(QStringLiteral("O documento desta ficha técnica foi alterado por outro usuário depois que esta "
                                   "janela o mostrou. Nada foi gravado: a janela mostra agora o documento gravado."),
                    app::MsgType::Warning, app::mbOK);
    return false;
}

void TProdutoDocumento::Remove() {
    Precondicao(false);
    bool semFicha = false;
    // A code that names no sheet has no document to remove, so the window is cleared just as after
    // a removal. Database errors are not caught here and go to the caller.
    if (!Grava(produto_.FieldByName(QStringLiteral("CODIGO_FICHA_TECNICA")).AsString(), QVariant(), semFicha) &&
        !semFicha)
        return;
    if (MostraNome) MostraNome(QStringLiteral("Nenhum"));
    if (Editando(produto_)) produto_.FieldByName(QStringLiteral("CAMINHO_DOCUMENTO")).Clear();
}

// With "Nenhum" shown, opening turns into attaching, and a document attached this way is not
// opened.
void TProdutoDocumento::Abre(const QString& nomeMostrado) {
    Precondicao(true);
    if (nomeMostrado.trimmed() == u"Nenhum") {
        Anexa();
        return;
    }
    const QString caminho = produto_.FieldByName(QStringLiteral("CAMINHO_DOCUMENTO")).AsString();
    if (!AbreDocumento(caminho, nomeMostrado)) orvex::Abort();
}

// Returns the path of the copy, or an empty string after telling the user why there is none. nome
// gives the copy its file name and caminho says where the content comes from.
QString TAberturaDocumento::CopiaLocal(const QString& caminho, const QString& nome) {
    const Tipo tipo = TipoDoCaminho(caminho);
    if (tipo == Tipo::Recusado) {
        Erro(QStringLiteral("O documento \"%1\" não é um arquivo nem um endereço http ou https e não será aberto.")
                 .arg(SemSenha(caminho)));
        return {};
    }
    // Created at the first opening and reused by later ones. An invalid folder is dropped again,
    // so the next opening makes a new attempt.
    if (!pasta_) {
        pasta_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvex-documentos-XXXXXX"));
        if (!pasta_->isValid()) {
            pasta_.reset();
            Erro(QStringLiteral("Não foi possível criar a pasta temporária dos documentos."));
            return {};
        }
        QFile::setPermissions(pasta_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Each opening gets a folder of its own: the copy keeps the document's name, and an older
    // copy of the same name is never what gets opened.
    QTemporaryDir abertura(pasta_->path() + QStringLiteral("/XXXXXX"));
    // The copy must outlast this function, since another program is about to read it. It goes when
    // pasta_ is destroyed, which removes the whole tree.
    abertura.setAutoRemove(false);
    if (!abertura.isValid()) {
        Erro(QStringLiteral("Não foi possível criar a pasta temporária dos documentos."));
        return {};
    }
    // Only the last part of the shown name is used, which keeps the copy inside its folder:
    // "..\x\a.pdf" becomes "a.pdf". Names that would stand for a folder are replaced by
    // "documento".
    QString arquivo = QFileInfo(Barras(nome)).fileName();
    if (arquivo.isEmpty() || arquivo == u"." || arquivo == u"..") arquivo = QStringLiteral("documento");
    const QString destino = abertura.path() + QLatin1Char('/') + arquivo;

    QString falha;
    if (tipo == Tipo::Arquivo) {
        const QUrl url(caminho);
        // A file address is turned into a path; anything else is already one and is used as
        // written.
        const QString origem = url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0 ? url.toLocalFile()
                                                                                                       : caminho;
        if (!QFileInfo(origem).isFile()) falha = QStringLiteral("o arquivo não foi encontrado");
        else if (!QFile::copy(origem, destino)) falha = QStringLiteral("a cópia falhou");
    } else {
        falha = Baixa(QUrl(caminho), destino, ConexaoMs, TotalMs, LimiteBytes);
    }
    // The ending of the shown name decides whether the header is tested, so a web page delivered
    // in place of a PDF is refused. Other kinds of file are not checked.
    if (falha.isEmpty() && arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        QFile f(destino);
        if (!f.open(QIODevice::ReadOnly) || !CabecalhoPdf(f.read(1024))) {
            // Closed before the folder is removed, because Windows does not delete a file that is
            // open.
            f.close();
            QDir(abertura.path()).removeRecursively();
            Erro(QStringLiteral("O documento \"%1\" não é um arquivo PDF válido e não será aberto.").arg(arquivo));
            return {};
        }
    }
    if (!falha.isEmpty()) {
        // A download that fails midway leaves a partial file, which is removed together with its
        // folder.
        QDir(abertura.path()).removeRecursively();
        Erro(QStringLiteral("Não foi possível copiar o documento \"%1\" para abri-lo: %2.").arg(SemSenha(caminho), falha));
        return {};
    }
    return destino;
}
