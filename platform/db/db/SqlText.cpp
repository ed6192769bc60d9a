#include "db/SqlText.h"

#include <QRegularExpression>

namespace db {

namespace {
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
}  // namespace

ParsedSql ParseSql(const QString& sql) {
    ParsedSql out;
    QString text;
    text.reserve(sql.size() + 8);
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            // String literal; E'...' strings honour backslash escapes.
            const bool escapes = i > 0 && (sql[i - 1] == QLatin1Char('E') || sql[i - 1] == QLatin1Char('e')) &&
                                 (i < 2 || !IsNameChar(sql[i - 2]));
            int j = i + 1;
            while (j < n) {
                if (escapes && sql[j] == QLatin1Char('\\')) {
                    j += 2;
                    continue;
                }
                if (sql[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = std::min(j + 1, n);
            text += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('"')) {
            int j = sql.indexOf(QLatin1Char('"'), i + 1);
            j = j < 0 ? n : j + 1;
            text += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j;
            text += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            text += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('$') && (i == 0 || !IsNameChar(sql[i - 1]))) {
            // Dollar quoting: $tag$ ... $tag$ (a $n positional parameter is no tag).
            int j = i + 1;
            while (j < n && (IsNameChar(sql[j])) && !sql[j].isDigit()) ++j;
            if (j < n && sql[j] == QLatin1Char('$')) {
                const QString tag = sql.mid(i, j - i + 1);
                int end = sql.indexOf(tag, j + 1);
                end = end < 0 ? n : end + int(tag.size());
                text += QStringView(sql).mid(i, end - i);
                i = end;
            } else {
                text += c;
                ++i;
            }
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && (sql[i + 1] == QLatin1Char(':') || sql[i + 1] == QLatin1Char('='))) {
                text += QStringView(sql).mid(i, 2);
                i += 2;
            } else if (i + 1 < n && IsNameChar(sql[i + 1])) {
                int j = i + 1;
                while (j < n && IsNameChar(sql[j])) ++j;
                const QString name = sql.mid(i + 1, j - i - 1);
                int pos = -1;
                for (int k = 0; k < out.paramNames.size(); ++k)
                    if (out.paramNames[k].compare(name, Qt::CaseInsensitive) == 0) {
                        pos = k;
                        break;
                    }
                if (pos < 0) {
                    out.paramNames.append(name);
                    pos = int(out.paramNames.size()) - 1;
                }
                text += QLatin1Char('$') + QString::number(pos + 1);
                i = j;
            } else {
                text += c;
                ++i;
            }
        } else {
            text += c;
            ++i;
        }
    }
    out.text = text.toUtf8();
    return out;
}

bool IsPlainIdentifier(const QString& name, bool allowQualified) {
    static const QRegularExpression one(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    static const QRegularExpression qualified(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*){0,2}$"));
    return (allowQualified ? qualified : one).match(name).hasMatch();
}

bool IsPlainColumnList(const QString& list) {
    static const QRegularExpression item(
        QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*){0,2}"
                       "(\\s+(AS\\s+)?[A-Za-z_][A-Za-z0-9_$#]*)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList parts = list.split(QLatin1Char(','));
    if (parts.isEmpty()) return false;
    for (const QString& p : parts)
        if (!item.match(p).hasMatch()) return false;
    return true;
}

}  // namespace db
