#pragma once
// Named parameters in SQL texts: ":name" (letters, digits and underscore, case-insensitive,
// repeatable) becomes a PostgreSQL positional parameter. A double colon (a cast), ":=",
// and colons inside string literals, quoted identifiers, dollar-quoted bodies and comments
// are left alone.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace db {

struct ParsedSql {
    QByteArray text;         // UTF-8 text with $1, $2, ...
    QStringList paramNames;  // one per position, spelled as first written
};

ParsedSql ParseSql(const QString& sql);

// Whether the text is a plain SQL identifier, optionally schema-qualified
// (letters, digits, underscore, '$', '#', dots between parts). Table, column and
// sequence names that routines write into SQL text are checked with it first.
bool IsPlainIdentifier(const QString& name, bool allowQualified = true);
// A comma-separated list of plain identifiers, each optionally followed by an alias.
bool IsPlainColumnList(const QString& list);

}  // namespace db
