#pragma once
// The module as the host sees it: a shared library with C-linkage entry points.
#include <QString>
#include <QStringList>
#include <string_view>

struct pg_conn;

class Module {
public:
    using DBSyncFn = void (*)(void*, void*, void*);
    using LibExitFn = void (*)();
    using ProdutosFn = void (*)(void*, bool);
    using PrintFn = void (*)(void*, void*, double);

    // Loads the library (kept loaded until the process ends: windows may outlive LibExit).
    bool Load(const QString& path, QString* error);
    void DBSync(pg_conn* conn) const { dbsync_(nullptr, conn, nullptr); }
    void LibExit() const { libexit_(); }
    ProdutosFn Produtos() const { return produtos_; }
    // The print exports the library offers, by name.
    QStringList PrintExports() const;
    PrintFn PrintExport(const QString& name) const;

    static QString DefaultPath();
    // The names of the module's print exports, from their list, in the order it gives them.
    static constexpr std::string_view kPrintExportNames[] = {
#define ORVEX_EXPORTACAO_IMPRESSAO(exportacao, rotina, dono) #exportacao,
#include "printing/ExportacoesImpressao.def"
#undef ORVEX_EXPORTACAO_IMPRESSAO
    };
    static const QStringList& KnownPrintExports();

private:
    void* handle_ = nullptr;
    DBSyncFn dbsync_ = nullptr;
    LibExitFn libexit_ = nullptr;
    ProdutosFn produtos_ = nullptr;
};
