/*
 * Covers the text handling done on SQL before it is sent: db::ParseSql numbers named parameters,
 * db::SplitWriteStatement cuts an update or delete after its WHERE, db::RenameParams rewrites
 * parameter names, and two checks accept only plain identifiers and column lists. The first three
 * must tell code from quoted text and comments, so many inputs hide a colon, comma or keyword
 * inside those.
 */
#include <gtest/gtest.h>

#include "db/SqlText.h"

namespace {

struct Case {
    const char* sql;
    const char* text;
    // Entry i is the name behind $i+1. A name repeated in another case keeps its first spelling
    // and number: :a, :B, :A gives a, B and $1, $2, $1.
    QStringList names;
};

// A colon starts a parameter only in plain code, not in a cast, an assignment, quotes, a comment
// or a dollar-quoted body. In the E'' case the backslash escapes the quote, so the string runs on
// past :no; an unterminated string runs to the end of the text.
TEST(SqlText, NamedParametersBecomePositional) {
    const Case cases[] = {
        {"select :a, :B, :A", "select $1, $2, $1", {"a", "B"}},
        {"where x = :1", "where x = $1", {"1"}},
        {"set x = :X, y = :OLD_X", "set x = $1, y = $2", {"X", "OLD_X"}},
        {"select a::int, :p::text", "select a::int, $1::text", {"p"}},
        {"select ':no', \"col:no\" from t", "select ':no', \"col:no\" from t", {}},
        {"select 'it''s :no', :yes", "select 'it''s :no', $1", {"yes"}},
        {"select E'\\' :no', :yes", "select E'\\' :no', $1", {"yes"}},
        {"-- :no\nselect :yes", "-- :no\nselect $1", {"yes"}},
        {"/* :no */ select /*PRG# 1737*/ :yes", "/* :no */ select /*PRG# 1737*/ $1", {"yes"}},
        {"x := :v", "x := $1", {"v"}},
        {"do $$ begin :no; end $$; select :yes", "do $$ begin :no; end $$; select $1", {"yes"}},
        {"select $1 from t", "select $1 from t", {}},
        {"select 'unterminated :x", "select 'unterminated :x", {}},
    };
    for (const Case& c : cases) {
        const db::ParsedSql p = db::ParseSql(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.text.toStdString(), c.text) << c.sql;
        EXPECT_EQ(p.paramNames, c.names) << c.sql;
    }
}

// Where a write statement takes a further condition, and the statements it leaves alone.
TEST(SqlText, WriteStatementsSplitAtTheirCondition) {
    // For a split statement, head followed by condition gives back the input unchanged, comments
    // and line breaks included. Without a WHERE of its own the whole statement is the head and the
    // condition is empty, even if a subselect has one.
    struct Split {
        const char* sql;
        const char* table;  // nullptr: not split
        const char* head;
        const char* condition;
        QStringList assignments;  // "column=expression"; "=" alone for a form not compared
    };
    const Split cases[] = {
        {"UPDATE T SET A = :A, B = NVL(:B, B) WHERE K = :OLD_K", "T", "UPDATE T SET A = :A, B = NVL(:B, B) WHERE",
         " K = :OLD_K", {"A=:A", "B=NVL(:B, B)"}},
        {"update /*PRG# 1*/ s.t set a = f(:x, ','), b = 'where', (c, d) = (1, 2) where k = :OLD_K -- fim\n", "s.t",
         "update /*PRG# 1*/ s.t set a = f(:x, ','), b = 'where', (c, d) = (1, 2) where", " k = :OLD_K -- fim\n",
         {"a=f(:x, ',')", "b='where'", "="}},
        {"UPDATE T SET A = (SELECT X FROM U WHERE U.K = T.K)", "T", "UPDATE T SET A = (SELECT X FROM U WHERE U.K = T.K)", "",
         {"A=(SELECT X FROM U WHERE U.K = T.K)"}},
        {"delete /*PRG# 1733*/ from ORVEX_VEN.PRODUTO\nwhere\nK = :OLD_K", "ORVEX_VEN.PRODUTO",
         "delete /*PRG# 1733*/ from ORVEX_VEN.PRODUTO\nwhere", "\nK = :OLD_K", {}},
        {"select 1 from t where k = 1", nullptr, "", "", {}},
        {"insert into t values (1)", nullptr, "", "", {}},
        {"update t x set a = 1 where x.k = 1", nullptr, "", "", {}},
        {"update t set a = u.a from u where t.k = u.k", nullptr, "", "", {}},
        {"delete from t where k = 1 returning k", nullptr, "", "", {}},
        {"update t set a = 1 where k = 1; delete from t", nullptr, "", "", {}},
        {"begin update t set a = 1; end;", nullptr, "", "", {}},
        // No statement at all, or one shorter than its first keyword (a list without a modify).
        {"", nullptr, "", "", {}},
        {"  ", nullptr, "", "", {}},
        {"upd", nullptr, "", "", {}},
    };
    for (const Split& c : cases) {
        const auto w = db::SplitWriteStatement(QString::fromUtf8(c.sql));
        // Checked before w is dereferenced; refused statements then skip the comparisons, as their
        // table is nullptr.
        ASSERT_EQ(w.has_value(), c.table != nullptr) << c.sql;
        if (!w) continue;
        EXPECT_EQ(w->table.toStdString(), c.table) << c.sql;
        EXPECT_EQ(w->head.toStdString(), c.head) << c.sql;
        EXPECT_EQ(w->condition.toStdString(), c.condition) << c.sql;
        QStringList a;
        // The tuple form (c, d) = (1, 2) yields one entry with both parts empty, which shows up
        // here as a bare "=".
        for (const auto& x : w->assignments) a << x.column + "=" + x.expression;
        EXPECT_EQ(a, c.assignments) << c.sql;
    }
    // The callback gets the name without its colon and runs for both uses of :a; the quoted :b and
    // the commented :c stay.
    EXPECT_EQ(db::RenameParams(QStringLiteral("f(:a, ':b', :a::int) -- :c"), [](const QString& n) { return "OLD_" + n; }),
              QStringLiteral("f(:OLD_a, ':b', :OLD_a::int) -- :c"));
}

TEST(SqlText, IdentifierChecks) {
    EXPECT_TRUE(db::IsPlainIdentifier("ORVEX_FIS.EMPRESA"));
    EXPECT_TRUE(db::IsPlainIdentifier("SQ_PRODUTO"));
    EXPECT_TRUE(db::IsPlainIdentifier("orvex.sq_x$1"));
    EXPECT_FALSE(db::IsPlainIdentifier("t; drop table x"));
    EXPECT_FALSE(db::IsPlainIdentifier("t where 1=1"));
    EXPECT_FALSE(db::IsPlainIdentifier(""));
    // With false as second argument a schema prefix is refused.
    EXPECT_FALSE(db::IsPlainIdentifier("a.b", false));
    // Aliases pass with or without AS, but parentheses and comment marks do not.
    EXPECT_TRUE(db::IsPlainColumnList("A, B.C, D AS E, F G"));
    EXPECT_FALSE(db::IsPlainColumnList("A, (select 1)"));
    EXPECT_FALSE(db::IsPlainColumnList("A -- x"));
}

}  // namespace
