/*
 * Reads SQL texts by scanning them character by character, with no full parser: it numbers or
 * renames named parameters, takes simple write statements apart and checks names. EndOfQuoted is
 * the base of the scanning, since it tells where a literal, quoted name or comment ends.
 * ScanParams hands such stretches on untouched, while Blanked overwrites them with spaces so that
 * FindWord and the bracket counting do not see them. A blanked text keeps the length of its
 * source, so positions found in it can cut the original. A statement whose shape is not recognised
 * gives an empty result, not an error.
 */
#include "db/SqlText.h"

#include <QRegularExpression>
#include <algorithm>

namespace db {

namespace {
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Where the literal, quoted name, comment or dollar-quoted body that starts at `i` ends;
// -1 when none starts there.
int EndOfQuoted(const QString& sql, int i) {
    const int n = int(sql.size());
    const QChar c = sql[i];
    // The E counts as a prefix only when it is not the tail of a longer word, hence the look at
    // the character two back.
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
        // With no closing quote j stops at n, or at n + 1 after a final backslash; the cap keeps
        // the end inside the text.
        return std::min(j + 1, n);
    }
    if (c == QLatin1Char('"')) {
        // A doubled quote inside a name needs no case of its own: the rest reads as a second
        // quoted name that starts where this one ends.
        const int j = sql.indexOf(QLatin1Char('"'), i + 1);
        return j < 0 ? n : j + 1;
    }
    if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
        const int j = sql.indexOf(QLatin1Char('\n'), i);
        return j < 0 ? n : j;
    }
    if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
        const int j = sql.indexOf(QLatin1String("*/"), i + 2);
        return j < 0 ? n : j + 2;
    }
    if (c == QLatin1Char('$') && (i == 0 || !IsNameChar(sql[i - 1]))) {
        // Dollar quoting: $tag$ ... $tag$ (a $n positional parameter is no tag).
        int j = i + 1;
        while (j < n && (IsNameChar(sql[j])) && !sql[j].isDigit()) ++j;
        // The tag keeps both dollar signs, so $$ works too. For $f$a$f$ the tag is $f$, the search
        // starts at 3 and finds 4, and the end is 7.
        if (j < n && sql[j] == QLatin1Char('$')) {
            const QString tag = sql.mid(i, j - i + 1);
            const int end = sql.indexOf(tag, j + 1);
            return end < 0 ? n : end + int(tag.size());
        }
    }
    return -1;
}

// Walks the parameters of a text: `keep` gets the text between them, `param` each name.
template <class Text, class Param>
void ScanParams(const QString& sql, Text keep, Param param) {
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // Tested before the colon, so that a colon inside a literal or comment is not taken for a
        // parameter. A quoted stretch has at least one character, so the loop advances.
        if (const int end = EndOfQuoted(sql, i); end >= 0) {
            keep(QStringView(sql).mid(i, end - i));
            i = end;
        } else if (c == QLatin1Char(':')) {
            // Both characters go at once; taken singly, the second colon of x::int would start a
            // parameter named int.
            if (i + 1 < n && (sql[i + 1] == QLatin1Char(':') || sql[i + 1] == QLatin1Char('='))) {
                keep(QStringView(sql).mid(i, 2));
                i += 2;
            } else if (i + 1 < n && IsNameChar(sql[i + 1])) {
                int j = i + 1;
                while (j < n && IsNameChar(sql[j])) ++j;
                param(sql.mid(i + 1, j - i - 1));
                i = j;
            } else {
                keep(QStringView(sql).mid(i, 1));
                ++i;
            }
        } else {
            keep(QStringView(sql).mid(i, 1));
            ++i;
        }
    }
}

// The text with literals, quoted names and comments blanked out, position for position, so
// that words and brackets can be looked for in what is left.
QString Blanked(const QString& sql) {
    QString out = sql;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const int end = EndOfQuoted(sql, i);
        if (end < 0) {
            ++i;
            continue;
        }
        for (int k = i; k < end; ++k)
            if (out[k] != QLatin1Char('\n')) out[k] = QLatin1Char(' ');
        i = end;
    }
    return out;
}

// The position of a keyword standing as a word outside brackets at or after `from`; -1 when none.
int FindWord(const QString& blank, const QString& word, int from, int to = -1) {
    if (to < 0 || to > int(blank.size())) to = int(blank.size());
    int depth = 0;
    // Starts at 0 and not at `from`, so that the bracket depth is right even when `from` lies
    // inside brackets.
    for (int i = 0; i < to; ++i) {
        const QChar c = blank[i];
        if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        if (i < from || depth != 0 || i + word.size() > to) continue;
        if ((i > 0 && IsNameChar(blank[i - 1])) || blank.mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            continue;
        // This test may look past `to`: with `to` at start + 6, a first word UPDATED is still not
        // taken for UPDATE.
        if (i + word.size() < blank.size() && IsNameChar(blank[i + int(word.size())])) continue;
        return i;
    }
    return -1;
}

}  // namespace

ParsedSql ParseSql(const QString& sql) {
    ParsedSql out;
    QString text;
    text.reserve(sql.size() + 8);
    ScanParams(
        sql, [&](QStringView part) { text += part; },
        [&](const QString& name) {
            int pos = -1;
            // A repeated name takes the number it already has: in a = :x OR b = :X OR c = :y both
            // spellings of x become $1 and y becomes $2.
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
        });
    out.text = text.toUtf8();
    return out;
}

// The colon is written here, so `rename` takes and returns bare names. It is called for each
// occurrence, repeated names included.
QString RenameParams(const QString& sql, const std::function<QString(const QString&)>& rename) {
    QString text;
    text.reserve(sql.size() + 16);
    ScanParams(
        sql, [&](QStringView part) { text += part; },
        [&](const QString& name) { text += QLatin1Char(':') + rename(name); });
    return text;
}

std::optional<WriteStatement> SplitWriteStatement(const QString& sql) {
    const QString blank = Blanked(sql);
    // The statement's first word, after comments and spaces.
    int start = 0;
    while (start < blank.size() && blank[start].isSpace()) ++start;
    WriteStatement w;
    int tableAt = -1;
    int setAt = -1;
    if (FindWord(blank, QStringLiteral("UPDATE"), start, start + 6) == start) {
        w.update = true;
        tableAt = start + 6;
        setAt = FindWord(blank, QStringLiteral("SET"), tableAt);
        if (setAt < 0) return std::nullopt;
    } else if (FindWord(blank, QStringLiteral("DELETE"), start, start + 6) == start) {
        const int from = FindWord(blank, QStringLiteral("FROM"), start + 6);
        if (from < 0 || !blank.mid(start + 6, from - start - 6).trimmed().isEmpty()) return std::nullopt;
        // Starting after DELETE's own FROM keeps the clause check below from refusing every
        // DELETE.
        tableAt = from + 4;
    } else {
        return std::nullopt;
    }
    // Only one statement, and no clause whose meaning the condition added would change.
    for (const char* other : {"RETURNING", "FROM", "USING", "WITH"})
        if (FindWord(blank, QLatin1String(other), tableAt) >= 0) return std::nullopt;
    if (blank.indexOf(QLatin1Char(';'), start) >= 0 && !blank.mid(blank.indexOf(QLatin1Char(';'), start) + 1).trimmed().isEmpty())
        return std::nullopt;
    const int whereAt = FindWord(blank, QStringLiteral("WHERE"), tableAt);
    const int tableEnd = w.update ? setAt : (whereAt < 0 ? int(sql.size()) : whereAt);
    // Cut from the blanked text, so a comment beside the name does not spoil it; a name wholly in
    // quotes is blanked too and gives null below.
    w.table = blank.mid(tableAt, tableEnd - tableAt).simplified();
    if (w.table.contains(QLatin1Char(' ')) || w.table.isEmpty()) return std::nullopt;  // an alias, or more
    if (whereAt < 0) {
        w.head = sql;
    } else {
        // For DELETE FROM t WHERE a = 1, whereAt is 14, so the head takes 19 characters and the
        // condition is the rest, with its leading space.
        w.head = sql.left(whereAt + 5);
        w.condition = sql.mid(whereAt + 5);
        // A closing ';' stays out of the condition.
        const int semi = blank.lastIndexOf(QLatin1Char(';'));
        if (semi > whereAt) w.condition = sql.mid(whereAt + 5, semi - whereAt - 5);
    }
    if (w.update) {
        const int setEnd = whereAt < 0 ? int(sql.size()) : whereAt;
        int depth = 0;
        int itemStart = setAt + 3;
        // Closes the SET item that runs from itemStart to `end`, then moves itemStart past the
        // comma. Column names are read from the blanked text, expressions from the original, which
        // still has their literals.
        auto addItem = [&](int end) {
            const QString item = blank.mid(itemStart, end - itemStart);
            int eq = -1;
            for (int k = 0; k < item.size(); ++k)
                if (item[k] == QLatin1Char('=')) {
                    eq = k;
                    break;
                }
            const QString column = eq < 0 ? QString() : item.left(eq).trimmed();
            if (eq < 0 || !IsPlainIdentifier(column, false)) {
                // The empty pair holds the place, so that the list keeps one entry per SET item,
                // in order; a quoted column lands here too.
                w.assignments.push_back({QString(), QString()});  // a form not compared, as (a, b) = (...)
            } else {
                w.assignments.push_back({column, sql.mid(itemStart + eq + 1, end - itemStart - eq - 1).trimmed()});
            }
            itemStart = end + 1;
        };
        // Only commas outside brackets split: a = f(x, 2), b = 3 gives two items. The last one has
        // no comma after it and is added once the loop ends.
        for (int k = setAt + 3; k < setEnd; ++k) {
            const QChar c = blank[k];
            if (c == QLatin1Char('(')) ++depth;
            else if (c == QLatin1Char(')')) --depth;
            else if (c == QLatin1Char(',') && depth == 0) addItem(k);
        }
        addItem(setEnd);
    }
    return w;
}

QString InsertTarget(const QString& sql) {
    const QString blank = Blanked(sql);
    int start = 0;
    while (start < blank.size() && blank[start].isSpace()) ++start;
    if (FindWord(blank, QStringLiteral("INSERT"), start, start + 6) != start) return {};
    const int into = FindWord(blank, QStringLiteral("INTO"), start + 6);
    if (into < 0 || !blank.mid(start + 6, into - start - 6).trimmed().isEmpty()) return {};
    if (FindWord(blank, QStringLiteral("RETURNING"), into) >= 0) return {};
    const int semi = blank.indexOf(QLatin1Char(';'), into);
    if (semi >= 0 && !blank.mid(semi + 1).trimmed().isEmpty()) return {};
    int i = into + 4;
    while (i < blank.size() && blank[i].isSpace()) ++i;
    int j = i;
    // The name ends at the first other character, so t(a) gives t. IsPlainIdentifier then refuses
    // what has the right characters but not the form, such as 1t or a..b.
    while (j < blank.size() && (IsNameChar(blank[j]) || blank[j] == QLatin1Char('.') || blank[j] == QLatin1Char('$') ||
                                blank[j] == QLatin1Char('#')))
        ++j;
    const QString table = sql.mid(i, j - i);
    return IsPlainIdentifier(table) ? table : QString();
}

QString WithoutClosingSemicolon(const QString& sql) {
    // A comment after the semicolon is blanked and so skipped like spaces: SELECT 1; -- x gives
    // SELECT 1. A semicolon within a literal or comment does not count.
    const QString blank = Blanked(sql);
    int end = int(blank.size());
    while (end > 0 && blank[end - 1].isSpace()) --end;
    if (end > 0 && blank[end - 1] == QLatin1Char(';')) return sql.left(end - 1);
    return sql;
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
    // Empty parts are kept, so an empty text, a doubled comma or a comma at the end fails the
    // match.
    const QStringList parts = list.split(QLatin1Char(','));
    if (parts.isEmpty()) return false;
    for (const QString& p : parts)
        if (!item.match(p).hasMatch()) return false;
    return true;
}

}  // namespace db
