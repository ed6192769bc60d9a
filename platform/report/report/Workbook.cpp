/*
 * Writes a spreadsheet through libxlsxwriter into a temporary file and renames it over the target
 * on Save(). The constructor opens the library's workbook on that file and creates the cell
 * formats the sheets share; AddSheet() hands out sheets that the workbook owns, and their writes
 * turn library errors into ReportError through Check(). Save() closes the library's workbook, so
 * it is called once and no sheet may be written after it. A workbook destroyed unsaved removes its
 * temporary file.
 */
#include "report/Workbook.h"

#include <xlsxwriter.h>

#include "core/FormatSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "report/Render.h"

namespace report {

struct Workbook::Impl {
    QString path;
    QString tmpPath;
    // Null once workbook_close() has run; closing also frees the worksheets and formats, so none
    // of those pointers may be used afterwards.
    lxw_workbook* wb = nullptr;
    lxw_format* date = nullptr;
    lxw_format* dateTime = nullptr;
    lxw_format* integer = nullptr;
    lxw_format* bold = nullptr;
    // Held by pointer, so that the references AddSheet() returned stay valid as the vector grows.
    std::vector<std::unique_ptr<Sheet>> sheets;
    bool saved = false;
};

Workbook::Workbook(const QString& path) : d_(std::make_unique<Impl>()) {
    d_->path = path;
    const QFileInfo fi(path);
    // The temporary file lies beside the target, so that the final rename replaces it at once.
    QTemporaryFile tmp(fi.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(fi.fileName())));
    // The file has to outlast `tmp`, since the library writes to its path later; removing it is
    // this class's task from here on.
    tmp.setAutoRemove(false);
    if (!tmp.open())
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, tmp.errorString()));
    d_->tmpPath = tmp.fileName();
    tmp.close();
    d_->wb = workbook_new(QFile::encodeName(d_->tmpPath).constData());
    if (!d_->wb) {
        // The destructor does not run for a constructor that throws, so the file is removed here.
        QFile::remove(d_->tmpPath);
        throw ReportError(QStringLiteral("Não foi possível criar a planilha %1.").arg(path));
    }
    d_->date = workbook_add_format(d_->wb);
    format_set_num_format(d_->date, "dd/mm/yyyy");
    d_->dateTime = workbook_add_format(d_->wb);
    format_set_num_format(d_->dateTime, "dd/mm/yyyy hh:mm:ss");
    d_->integer = workbook_add_format(d_->wb);
    format_set_num_format(d_->integer, "0");
    d_->bold = workbook_add_format(d_->wb);
    format_set_bold(d_->bold);
}

Workbook::~Workbook() {
    if (d_->saved) return;
    if (d_->wb) {
        // Closing writes the file; what it wrote is thrown away.
        workbook_close(d_->wb);
        d_->wb = nullptr;
    }
    QFile::remove(d_->tmpPath);
}

Workbook::Sheet& Workbook::AddSheet(const QString& name) {
    QString n = name;
    for (QChar c : QStringLiteral("[]:*?/\\")) n.replace(c, QLatin1Char('_'));
    n = n.left(31);
    const QByteArray utf8 = n.toUtf8();
    // With a null name the library picks a default one. It returns null for a name it refuses,
    // such as one already used in this workbook.
    lxw_worksheet* ws = workbook_add_worksheet(d_->wb, n.isEmpty() ? nullptr : utf8.constData());
    if (!ws) throw ReportError(QStringLiteral("Nome de planilha inválido: %1").arg(name));
    d_->sheets.push_back(std::unique_ptr<Sheet>(new Sheet(*this, ws)));
    return *d_->sheets.back();
}

void Workbook::Save() {
    const lxw_error err = workbook_close(d_->wb);
    // The library frees the workbook even when closing fails; clearing the pointer first keeps the
    // destructor from closing it again.
    d_->wb = nullptr;
    if (err != LXW_NO_ERROR) {
        // Saved at once, because removing the file and building the message may change errno.
        const int sysErr = errno;
        QFile::remove(d_->tmpPath);
        QString cause = QString::fromUtf8(lxw_strerror(err));
        if (err == LXW_ERROR_CREATING_XLSX_FILE || err == LXW_ERROR_CREATING_TMPFILE)
            cause += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(sysErr)));
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(d_->path, cause));
    }
    // Both paths lie in one folder, so the rename replaces an existing file in a single step.
    if (std::rename(QFile::encodeName(d_->tmpPath).constData(), QFile::encodeName(d_->path).constData()) != 0) {
        const QString cause = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(d_->tmpPath);
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(d_->path, cause));
    }
    // The temporary file was made private (0600); the spreadsheet gets the usual rights.
    QFile::setPermissions(d_->path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Set only at the very end: after any failure above, the destructor still clears up.
    d_->saved = true;
}

void Workbook::Sheet::Check(int err) const {
    if (err != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("Erro ao escrever a planilha: %1").arg(QString::fromUtf8(lxw_strerror(lxw_error(err)))));
}

void Workbook::Sheet::WriteText(int row, int col, const QString& text) {
    if (text.isEmpty()) return;
    // A cell holds at most 32767 characters.
    Check(worksheet_write_string(static_cast<lxw_worksheet*>(ws_), lxw_row_t(row), lxw_col_t(col),
                                 text.left(32767).toUtf8().constData(), nullptr));
}

void Workbook::Sheet::WriteHeader(int row, int col, const QString& text) {
    Check(worksheet_write_string(static_cast<lxw_worksheet*>(ws_), lxw_row_t(row), lxw_col_t(col),
                                 text.toUtf8().constData(), wb_.d_->bold));
}

void Workbook::Sheet::WriteNumber(int row, int col, double value) {
    Check(worksheet_write_number(static_cast<lxw_worksheet*>(ws_), lxw_row_t(row), lxw_col_t(col), value, nullptr));
}

void Workbook::Sheet::WriteInteger(int row, int col, qint64 value) {
    // The cell stores a double, which is exact for whole numbers up to 2^53 in size.
    Check(worksheet_write_number(static_cast<lxw_worksheet*>(ws_), lxw_row_t(row), lxw_col_t(col), double(value),
                                 wb_.d_->integer));
}

void Workbook::Sheet::WriteDateTime(int row, int col, const QDateTime& value) {
    if (!value.isValid()) return;
    const QDate d = value.date();
    const QTime t = value.time();
    if (d < QDate(1900, 1, 1)) {
        WriteText(row, col, t == QTime(0, 0) ? orvex::DateToStr(d) : orvex::DateToStr(d) + QLatin1Char(' ') + orvex::TimeToStr(t));
        return;
    }
    // Milliseconds become a fraction of the seconds: 10 s and 250 ms give 10.25.
    lxw_datetime dt{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
    const bool hasTime = t != QTime(0, 0);
    Check(worksheet_write_datetime(static_cast<lxw_worksheet*>(ws_), lxw_row_t(row), lxw_col_t(col), &dt,
                                   hasTime ? wb_.d_->dateTime : wb_.d_->date));
}

void Workbook::Sheet::SetColumnWidth(int col, double width) {
    Check(worksheet_set_column(static_cast<lxw_worksheet*>(ws_), lxw_col_t(col), lxw_col_t(col), width, nullptr));
}

}  // namespace report
