#pragma once
// Named parameters in SQL texts: ":name" (letters, digits and underscore, case-insensitive,
// repeatable) becomes a PostgreSQL positional parameter. A double colon (a cast), ":=",
// and colons inside string literals, quoted identifiers, dollar-quoted bodies and comments
// are left alone.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace db {

struct ParsedSql {
    QByteArray text;         // UTF-8 text with $1, $2, ...
    QStringList paramNames;  // one per position, spelled as first written
};

ParsedSql ParseSql(const QString& sql);

// The text with every ":name" parameter renamed (literals, comments and casts untouched).
QString RenameParams(const QString& sql, const std::function<QString(const QString&)>& rename);

// A single-table "UPDATE t SET c = e, ... [WHERE cond]" or "DELETE FROM t [WHERE cond]", cut
// where a further condition can be added: head + "(" + condition + ") AND ...". Null for
// any other text (another statement, several, an alias, FROM/USING/RETURNING/WITH clauses).
struct WriteStatement {
    struct Assignment {
        QString column;      // empty for a form that is not "column = expression"
        QString expression;
    };
    bool update = false;
    QString table;           // as written
    QString head;            // the text up to and including WHERE (the whole text without one)
    QString condition;       // the text after WHERE
    std::vector<Assignment> assignments;  // UPDATE only, in order
};
std::optional<WriteStatement> SplitWriteStatement(const QString& sql);

// The table of a single "INSERT INTO t ..." statement, as written; empty for any other text
// (several statements, WITH, a RETURNING clause of its own).
QString InsertTarget(const QString& sql);
// The text without a closing ';' (and the blanks around it), so that a clause can follow.
QString WithoutClosingSemicolon(const QString& sql);

// Whether the text is a plain SQL identifier, optionally schema-qualified
// (letters, digits, underscore, '$', '#', dots between parts). Table, column and
// sequence names that routines write into SQL text are checked with it first.
bool IsPlainIdentifier(const QString& name, bool allowQualified = true);
// A comma-separated list of plain identifiers, each optionally followed by an alias.
bool IsPlainColumnList(const QString& list);

}  // namespace db
