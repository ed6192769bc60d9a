#pragma once
// What the programs that render windows offscreen to PNG files share: the picture of a window
// as the user sees it, and running SQL scripts (the demo rows) on the test database.
#include <libpq-fe.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdio>

// The window as the user sees it: with a title bar carrying its caption, unless it has none.
inline QPixmap ComBarra(QWidget& w) {
    QApplication::processEvents();
    const QPixmap janela = w.grab();
    if (w.windowFlags() & Qt::FramelessWindowHint) return janela;
    const int barra = 26;
    QPixmap p(janela.width() + 2, janela.height() + barra + 1);
    p.fill(QColor(120, 128, 140));
    QPainter g(&p);
    QLinearGradient fundo(0, 0, 0, barra);
    fundo.setColorAt(0, QColor(70, 110, 165));
    fundo.setColorAt(1, QColor(45, 82, 135));
    g.fillRect(QRect(1, 1, janela.width(), barra - 1), fundo);
    QFont f = QApplication::font();
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(10, 1, janela.width() - 20, barra - 1), Qt::AlignVCenter | Qt::AlignLeft, w.windowTitle());
    g.drawText(QRect(10, 1, janela.width() - 20, barra - 1), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("✕"));
    g.drawPixmap(1, barra, janela);
    return p;
}

inline bool SalvaPixmap(const QPixmap& p, const QString& arquivo) {
    if (p.isNull() || !p.save(arquivo, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(arquivo));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(arquivo), p.width(), p.height());
    return true;
}

inline bool SalvaJanela(QWidget& w, const QString& arquivo) { return SalvaPixmap(ComBarra(w), arquivo); }

// The screen as the user sees it: the windows (the last on top) each where it stands, with its
// title bar above it, over the desktop.
inline bool SalvaTela(std::initializer_list<QWidget*> janelas, const QString& arquivo) {
    const int barra = 27;
    QRect area = QApplication::primaryScreen()->geometry();
    for (QWidget* w : janelas) area |= w->frameGeometry().adjusted(-1, -barra, 1, 0);
    QPixmap p(area.size());
    p.fill(QColor(58, 110, 110));
    QPainter g(&p);
    for (QWidget* w : janelas) g.drawPixmap(w->frameGeometry().topLeft() - QPoint(1, barra) - area.topLeft(), ComBarra(*w));
    g.end();
    return SalvaPixmap(p, arquivo);
}

// The window's own surface, without a title bar (dialogs and windows shown as pictures of
// their contents).
inline bool SalvaConteudo(QWidget& w, const QString& arquivo) {
    QApplication::processEvents();
    const QPixmap p = w.grab();
    if (p.isNull() || !p.save(arquivo, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(arquivo));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(arquivo), p.width(), p.height());
    return true;
}

// Runs a script of statements; a failure is told on standard error.
inline bool ExecutaScript(PGconn* c, const QByteArray& sql) {
    PGresult* r = PQexec(c, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "%s\n", PQresultErrorMessage(r));
    PQclear(r);
    return ok;
}

// Runs one SQL file.
inline bool ExecutaArquivo(PGconn* c, const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "could not read %s\n", qPrintable(arquivo));
        return false;
    }
    return ExecutaScript(c, f.readAll());
}

// Every script of a folder, in name order (the demo rows: db/demo).
inline bool ExecutaPasta(PGconn* c, const QString& pasta) {
    const QDir d(pasta);
    for (const QString& nome : d.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        if (!ExecutaArquivo(c, d.filePath(nome))) return false;
    return true;
}

// The folder of a screens program's pictures, from its one argument (made when missing); empty,
// with the usage told, without it.
inline QString PastaDasTelas(int argc, char** argv, const char* programa) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", programa);
        return {};
    }
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(pasta);
    return pasta;
}

// What a screens program says and returns without a test database (ORVEX_PGHOST unset).
inline int SemBancoDeTeste(const char* programa) {
    std::printf("%s: ORVEX_PGHOST is not set, nothing rendered\n", programa);
    return 0;
}

// The demo rows of a source folder's db/demo, loaded as loading db/ is (`carga`, the superuser's
// connection), the session working as company 1.
inline bool CarregaDemo(PGconn* carga, PGconn* sessao, const QString& fontes) {
    if (!ExecutaPasta(carga, fontes + QStringLiteral("/db/demo"))) return false;
    // the session's login works in company 1, as the demo's logins do
    const QByteArray login = QByteArray("'") + PQuser(sessao) + "'";
    if (!ExecutaScript(carga, "INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES (" + login +
                                  ", 1) ON CONFLICT DO NOTHING"))
        return false;
    return ExecutaScript(sessao, "SELECT set_config('orvex.empresa', '1', false)");
}
