#include <gtest/gtest.h>

#include "db/SqlText.h"

namespace {

struct Case {
    const char* sql;
    const char* text;
    QStringList names;
};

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

TEST(SqlText, IdentifierChecks) {
    EXPECT_TRUE(db::IsPlainIdentifier("ORVEX_FIS.EMPRESA"));
    EXPECT_TRUE(db::IsPlainIdentifier("SQ_PRODUTO"));
    EXPECT_TRUE(db::IsPlainIdentifier("orvex.sq_x$1"));
    EXPECT_FALSE(db::IsPlainIdentifier("t; drop table x"));
    EXPECT_FALSE(db::IsPlainIdentifier("t where 1=1"));
    EXPECT_FALSE(db::IsPlainIdentifier(""));
    EXPECT_FALSE(db::IsPlainIdentifier("a.b", false));
    EXPECT_TRUE(db::IsPlainColumnList("A, B.C, D AS E, F G"));
    EXPECT_FALSE(db::IsPlainColumnList("A, (select 1)"));
    EXPECT_FALSE(db::IsPlainColumnList("A -- x"));
}

}  // namespace
