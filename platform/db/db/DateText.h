#pragma once
// Reading the server's text of a date or a timestamp whatever the session's DateStyle: ISO
// ("2024-05-01 13:45:00[.123][+03]"), SQL ("01/05/2024 13:45:00 UTC"), Postgres ("Wed 01 May
// 13:45:00 2024 UTC") and German ("01.05.2024 13:45:00 UTC"); years of more than four digits,
// dates before Christ (" BC": year 44 BC is year -44, as QDate counts) and the special values
// "infinity" and "-infinity". The session is never asked to change its settings: the order of
// day and month, which the text alone does not tell, comes from the DateStyle the server
// reports on the connection. A zone or offset in the text is skipped (the time reads as
// written).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <string_view>

struct pg_conn;
typedef struct pg_conn PGconn;

namespace db {

struct DateText {
    enum class Kind { Value, PlusInfinity, MinusInfinity, Invalid };
    Kind kind = Kind::Invalid;
    QDate date;
    QTime time{0, 0};
};

// Whether SQL and Postgres styles put the day before the month: DateStyle "..., DMY".
bool DayFirst(std::string_view dateStyle);
// The same for a connection, from the DateStyle it reports (day first when it reports none).
bool DayFirst(const PGconn* conn);

DateText ParseDateText(std::string_view text, bool dayFirst);

// The local date and time of a date or timestamp's text as the server writes it (no date when
// the text is none); "infinity" and "-infinity" are refused naming the field `campo`.
QDateTime TimestampOfText(const char* s, int len, bool dayFirst, const QString& campo);

}  // namespace db
