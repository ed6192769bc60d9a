/*
 * Opens the module's library and finds its entry points by name. Load must succeed before DBSync
 * or LibExit is used, as both are called through unchecked pointers; print exports are looked up
 * at each request.
 */
#include "Module.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>

bool Module::Load(const QString& path, QString* error) {
    // RTLD_NOW makes an unresolved function fail here, with a reason from dlerror, and not at its
    // first call.
    handle_ = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) {
        if (error) *error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    dbsync_ = reinterpret_cast<DBSyncFn>(dlsym(handle_, "DBSync"));
    libexit_ = reinterpret_cast<LibExitFn>(dlsym(handle_, "LibExit"));
    produtos_ = reinterpret_cast<ProdutosFn>(dlsym(handle_, "Ex_F_Produtos"));
    if (!dbsync_ || !libexit_) {
        if (error) *error = QStringLiteral("the library lacks DBSync or LibExit");
        return false;
    }
    return true;
}

const QStringList& Module::KnownPrintExports() {
    static const QStringList names = [] {
        QStringList out;
        for (std::string_view n : kPrintExportNames) out << QString::fromLatin1(n.data(), qsizetype(n.size()));
        return out;
    }();
    return names;
}

QStringList Module::PrintExports() const {
    QStringList out;
    for (const QString& n : KnownPrintExports())
        if (PrintExport(n)) out << n;
    return out;
}

Module::PrintFn Module::PrintExport(const QString& name) const {
    // With glibc a null handle means RTLD_DEFAULT, so without this test dlsym would search the
    // host's own symbols.
    if (!handle_) return nullptr;
    return reinterpret_cast<PrintFn>(dlsym(handle_, name.toLatin1().constData()));
}

QString Module::DefaultPath() {
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../lib/liborvexmod.so"));
}
